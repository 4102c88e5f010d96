#pragma once

// A headless style synthesizer for the engine tests: settings for one style, note helpers and
// renders into plain vectors.

#include "styleplayer/dsp/OvlanderEngine.h"

#include <vector>

namespace qv::styleplayer::test
{
constexpr double rate = 48000.0;

/** Settings for one style with the defaults a new engine starts from; no layers. */
inline StyleSettings settingsFor (int style)
{
    StyleSettings s;
    s.sampleRate = rate;
    s.style = style;
    return s;
}

/** A pure tone: Lead at colour 0 is a sine, and with width 0 both channels carry it undetuned. */
inline StyleSettings sineSettings()
{
    auto s = settingsFor (leadStyle);
    s.colour = 0.0f;
    s.width = 0.0f;
    s.frontlvl = 0.0f;
    s.sweep = 0.0f;
    s.bright = 1.0f;
    s.sustain = 1.0f;
    return s;
}

struct Stereo
{
    std::vector<float> left, right;
};

struct Synth
{
    OvlanderEngine engine;
    StyleSettings settings;

    explicit Synth (const StyleSettings& s) : settings (s) { engine.prepare (rate); }

    void on (int note, float velocity = 0.8f, int channel = 0) { engine.noteOn (settings, note, velocity, channel); }
    void off (int note, int channel = 0) { engine.noteOff (note, channel); }

    /** Renders n samples in blocks of `block`, appended to out when given. */
    Stereo render (int n, int block = 256)
    {
        Stereo out { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
        for (int pos = 0; pos < n; pos += block)
            engine.render (settings, out.left.data() + pos, out.right.data() + pos, std::min (block, n - pos));
        return out;
    }

    Stereo seconds (double s) { return render ((int) (s * rate)); }

    int activeVoices() const
    {
        int count = 0;
        for (int i = 0; i < OvlanderEngine::maxVoices; ++i)
            count += engine.voice (i).active;
        return count;
    }

    /** Active voices playing note that are not fading out. */
    int liveVoicesOf (int note) const
    {
        int count = 0;
        for (int i = 0; i < OvlanderEngine::maxVoices; ++i)
        {
            const auto& v = engine.voice (i);
            count += v.active && ! v.killed && v.note == note;
        }
        return count;
    }

    const OvlanderVoice* mainVoiceOf (int note) const
    {
        for (int i = 0; i < OvlanderEngine::maxVoices; ++i)
        {
            const auto& v = engine.voice (i);
            if (v.active && ! v.killed && ! v.layer && v.note == note)
                return &v;
        }
        return nullptr;
    }
};
} // namespace qv::styleplayer::test
