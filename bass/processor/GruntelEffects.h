#pragma once

// The stages of Gruntel's render that have units of their own: the transient shaper and the
// distortion on the dry voice signal, the fit to a bass on the side chain after the cuts, and the
// equaliser and the framework's three-band compressor on the output pair. The processor hands them
// their settings once per control period (setSettings), so the per-sample code sees plain
// values; the render calls the stages at their places in its chain.
//
// Threading contract: the audio thread runs everything here after prepare (which allocates, with
// no audio running). The editor reads and requests through fitUnit and bandComp, whose shared
// values are atomics (see bass/dsp/FitUnit.h and framework/fx/BandComp.h).

#include "bass/dsp/Distortion.h"
#include "bass/dsp/Eq.h"
#include "bass/dsp/FitUnit.h"
#include "bass/dsp/TransientShaper.h"
#include "framework/fx/BandComp.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace qv::bass
{
class GruntelEffects
{
public:
    struct Settings
    {
        bool fxon = true;
        float attack = 0.0f, sustain = 0.0f; // 0 unless the transient shaper is on
        bool distortionOn = false;
        float drive = 0.0f, mix = 0.7f, lowHz = 150.0f, highHz = 5000.0f;
        int style = Distortion::growl;
        FitSettings fit;
        EqSettings eq;
        fx::BandCompParams bands;
    };

    void prepare (double sampleRate, int maxBlock);
    /** The engine reset: every unit's states cleared for the current rate. */
    void reset() noexcept;

    /** The effect settings of this control period. */
    void setSettings (const Settings& s) noexcept { set = s; }
    /** Where the side chain lies in this block's buffer (none when its bus is off or missing). */
    void findSideChain (const juce::AudioProcessor& p, const juce::AudioBuffer<float>& buffer) noexcept;
    /** The side chain of samples [start, start + n), averaged to mono. Runs before the render
        writes the output, which shares the buffer's channels with the input. */
    void takeSideChain (const juce::AudioBuffer<float>& buffer, int start, int n) noexcept;
    /** The voice code marks samples [start, start + count) of the call with the current note. */
    void markNotes (int start, int count) noexcept;

    /** Transient shaper, then distortion, in place on the dry voice buffer. */
    void shapeDry (float* dry, int n) noexcept;
    /** The fit stage on the output (right null for a mono output). */
    void fit (float* left, float* right, int n) noexcept;
    /** Equaliser, then band compressor, on the output pair. */
    void tone (float* left, float* right, int n) noexcept;

    /** A fit waits to start or is listening: the engine must not sleep. */
    bool needsAudio() const noexcept { return fitUnit.needsAudio(); }

    const Settings& settings() const noexcept { return set; }

    /** The most recent note (-1 before the first); not reset by all-notes-off or the engine
        reset. */
    int currentNote = -1;

    FitUnit fitUnit;
    fx::BandComp bandComp;

private:
    double rate = 48000.0;
    Settings set;
    TransientShaper transient;
    Distortion distortion;
    Eq eq;
    std::vector<float> side;
    std::vector<int> notes;
    bool sideValid = false;
    int sideFirst = 0, sideChannels = 0;
};
} // namespace qv::bass
