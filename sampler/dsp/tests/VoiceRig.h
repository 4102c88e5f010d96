#pragma once

// A small stand for the voice engine's tests: an engine at 48 kHz with its zone mailbox, sounds
// made from a function of time, renders into stereo (and bus) buffers in 256-sample chunks with
// callbacks at chosen times, and the measures the tests read off what comes out.

#include "sampler/dsp/VoiceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace qv::sampler::voicetest
{
constexpr double rate = 48000.0;
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

inline SamplePtr makeSound (double seconds, const std::function<float (double)>& at, int channels = 1)
{
    auto s = std::make_shared<Sample>();
    s->sampleRate = rate;
    s->audio.setSize (channels, (int) (seconds * rate));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < s->audio.getNumSamples(); ++i)
            s->audio.setSample (c, i, at (i / rate));
    return s;
}

inline SamplePtr sine (double hz, double seconds, float amplitude = 0.5f)
{
    return makeSound (seconds, [=] (double t) { return amplitude * (float) std::sin (twoPi * hz * t); });
}

inline Zone zoneOf (SamplePtr sample, int id, int lo = 0, int hi = 127, int root = 60)
{
    Zone z;
    z.id = id;
    z.path = "/test/" + juce::String (id) + ".wav";
    z.sample = std::move (sample);
    z.keyLow = lo;
    z.keyHigh = hi;
    z.root = root;
    z.fadeIn = 0.0f;
    return z;
}

struct Take
{
    std::vector<float> left, right;
    std::array<std::vector<float>, 16> busLeft, busRight;
};

struct Rig
{
    SamplerEngine engine;
    ZoneMailbox mailbox;
    CompressorSlots slots;
    EngineParams params;

    Rig()
    {
        engine.prepare (rate);
        params.velocitySensitivity = 0.0f;
        params.attack = 0.0f;
    }
    ~Rig()
    {
        engine.letGo (mailbox);
        mailbox.freeRetired();
    }

    /** Publishes the sounds (with their compressor slots) and takes them as a block would. */
    void publish (std::vector<Zone> zones)
    {
        auto s = std::make_unique<ZoneSnapshot>();
        s->zones = std::move (zones);
        slots.assign (*s, [this] (int slot) { engine.makeCompressorSlot (slot); });
        mailbox.publish (std::move (s));
        engine.takeSnapshot (mailbox);
    }

    /** Renders samples frames in chunks of 256; at(pos) runs before the block that starts at
        pos (before it takes its list and requests). Buses listed in busesOn are switched on. */
    Take render (int samples, const std::function<void (int)>& at = {}, std::vector<int> busesOn = {})
    {
        Take t;
        t.left.assign ((size_t) samples, 0.0f);
        t.right.assign ((size_t) samples, 0.0f);
        for (int b : busesOn)
        {
            t.busLeft[(size_t) b].assign ((size_t) samples, 0.0f);
            t.busRight[(size_t) b].assign ((size_t) samples, 0.0f);
        }
        for (int pos = 0; pos < samples; pos += 256)
        {
            if (at)
                at (pos);
            engine.takeSnapshot (mailbox);
            const int n = std::min (256, samples - pos);
            OutputBuses buses;
            for (int b : busesOn)
            {
                buses.left[(size_t) b] = t.busLeft[(size_t) b].data() + pos;
                buses.right[(size_t) b] = t.busRight[(size_t) b].data() + pos;
            }
            engine.render (params, t.left.data() + pos, t.right.data() + pos, n, {}, busesOn.empty() ? nullptr : &buses, nullptr);
        }
        return t;
    }
};

inline double rmsOf (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return std::sqrt (sum / std::max (1, to - from));
}

inline double dB (double gain) { return 20.0 * std::log10 (std::max (gain, 1.0e-12)); }

/** Frequency from upward zero crossings between from and to, interpolated. */
inline double crossingsHz (const std::vector<float>& x, int from, int to)
{
    std::vector<double> at;
    for (int i = from + 1; i < to; ++i)
        if (x[(size_t) i - 1] < 0.0f && x[(size_t) i] >= 0.0f)
            at.push_back (i - 1 + x[(size_t) i - 1] / (x[(size_t) i - 1] - x[(size_t) i]));
    return at.size() < 2 ? 0.0 : (double) (at.size() - 1) * rate / (at.back() - at.front());
}

inline double semitonesBetween (double hz, double reference) { return 12.0 * std::log2 (hz / reference); }
} // namespace qv::sampler::voicetest
