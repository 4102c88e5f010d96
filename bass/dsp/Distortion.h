#pragma once

// The distortion of the dry mono voice signal: the part above a crossover is normalised to its
// own level, shaped in one of four styles at 8 times the rate, brought back to the clean level,
// low-passed and crossfaded with the clean part by the mix; the part below the crossover stays
// clean. Only the shaping is oversampled (JUCE's polyphase IIR half-band stages, without the
// integer-latency compensation: the plug-in reports no latency).
//
// Threading: audio thread only; prepare (which builds the oversampler) runs while no audio is
// processed.

#include "bass/dsp/Svf.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace qv::bass
{
class Distortion
{
public:
    enum Style
    {
        warm = 0,
        crunch = 1,
        fuzz = 2,
        growl = 3
    };

    Distortion();
    ~Distortion();

    void prepare (double sampleRate, int maxBlock);
    void reset() noexcept;

    /** In place on one mono buffer of at most scratchLength() samples. drive and mix 0..1, the
        corners in Hz (held to 20..2000 and 500..20000), on 1 or 0 (the fade's target). */
    void process (float drive, int style, float lowHz, float highHz, float mix, float on, float* x, int n) noexcept;

    int scratchLength() const noexcept { return (int) shaperIn.size(); }
    float fade() const noexcept { return onFade; }
    /** Ends a finished fade-out: the unit is skipped from now on. */
    void settleOff() noexcept { onFade = 0.0f; }
    /** The next active call takes its input gain without a ramp. */
    void forgetGain() noexcept { previousGain = -1.0f; }

    /** One oversampled value through a style's curve; silence maps to silence. */
    static float shape (int style, float s) noexcept;

private:
    double rate = 48000.0;
    juce::dsp::LinkwitzRileyFilter<float> crossover, postHighPass;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    std::vector<float> shaperIn, cleanLow, cleanHigh;
    SvfFilter preLow, colour, formantLow, formantHigh, outLow1, outLow2;
    float envelope = 0.0f, highMs = 0.0f, inputMs = 0.0f, wetMs = 0.0f, wetGain = 1.0f;
    float onFade = 0.0f, previousGain = -1.0f, smoothLow = 150.0f, smoothHigh = 5000.0f;
};
} // namespace qv::bass
