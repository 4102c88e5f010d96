/*
 * Shapes the whole input, not just its upper part, and removes the lows from the result
 * afterwards, while a crossover splits the same input into clean low and high bands. process
 * follows the input's peak, drives the normalised signal through shape at 8 times the rate,
 * restores the level and mixes the result against the clean high band. Filters, envelopes and
 * gains carry over between blocks, so the blocks must arrive in order. The scratch buffers are
 * sized in prepare, and before that process does nothing.
 */
#include "bass/dsp/Distortion.h"

#include <algorithm>
#include <cmath>

namespace qv::bass
{
Distortion::Distortion() = default;
Distortion::~Distortion() = default;

float Distortion::shape (int style, float s) noexcept
{
    switch (style)
    {
        // The offset makes the curve lopsided, which adds even harmonics; the subtracted constant
        // is tanh (0.25), so 0 still gives 0. The default case does the same with 0.1.
        case warm:   return std::tanh (s + 0.25f) - 0.24491866f;
        // 0.4096 is 0.8 to the fourth power, so the curve has slope 0.8 at 0 and levels out at -1
        // and 1.
        case crunch: return 0.8f * s / std::sqrt (std::sqrt (1.0f + 0.4096f * s * s * s * s));
        // Strongly lopsided: large positive inputs approach 1.05, large negative ones -0.395.
        case fuzz:   return 0.85f * (s > 0.0f ? std::tanh (s) : 0.7f * std::tanh (1.6f * s)) + 0.2f * std::abs (std::tanh (0.5f * s));
        default:     return std::tanh (s + 0.1f) - 0.099668f;
    }
}

void Distortion::prepare (double sampleRate, int maxBlock)
{
    rate = sampleRate;
    const int length = std::max (16, maxBlock);
    const juce::dsp::ProcessSpec setup { sampleRate, (juce::uint32) length, 1 };
    crossover.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    postHighPass.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
    crossover.prepare (setup);
    postHighPass.prepare (setup);
    crossover.setCutoffFrequency (150.0f);
    postHighPass.setCutoffFrequency (150.0f);
    // One channel and three doubling stages, hence 8 times the rate.
    oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        1, 3, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    oversampler->initProcessing ((size_t) length);
    shaperIn.assign ((size_t) length, 0.0f);
    cleanLow.assign ((size_t) length, 0.0f);
    cleanHigh.assign ((size_t) length, 0.0f);
    reset();
}

void Distortion::reset() noexcept
{
    crossover.reset();
    postHighPass.reset();
    if (oversampler != nullptr)
        oversampler->reset();
    for (auto* f : { &preLow, &colour, &formantLow, &formantHigh, &outLow1, &outLow2 })
        f->clear();
    envelope = highMs = inputMs = wetMs = 0.0f;
    wetGain = 1.0f;
    onFade = 0.0f;
    // Negative marks that there is no earlier gain, so the next block starts at its target without
    // a ramp.
    previousGain = -1.0f;
    smoothLow = 150.0f;
    smoothHigh = 5000.0f;
}

void Distortion::process (float drive, int style, float lowHz, float highHz, float mix, float on, float* x,
                          int n) noexcept
{
    n = std::min (n, scratchLength());
    if (n <= 0)
        return;
    // Keeps the index within the four entries of styleDb.
    style &= 3;

    // The glide is taken once per block and depends on n, so its speed stays the same at any block
    // size: 480 samples at 48000 Hz cover about 28 % of the distance.
    const float c = (float) std::exp (-n / (rate * 0.03));
    smoothLow += (std::clamp (lowHz, 20.0f, 2000.0f) - smoothLow) * (1.0f - c);
    smoothHigh += (std::clamp (highHz, 500.0f, 20000.0f) - smoothHigh) * (1.0f - c);
    crossover.setCutoffFrequency (smoothLow);
    postHighPass.setCutoffFrequency (smoothLow);
    preLow.design (rate, 3000.0, 0.6);
    colour.design (rate, 700.0, 1.2);
    formantLow.design (rate, 480.0, 3.0);
    formantHigh.design (rate, 1050.0, 4.0);
    outLow1.design (rate, smoothHigh, 0.54);
    outLow2.design (rate, smoothHigh, 1.31);

    for (int i = 0; i < n; ++i)
        crossover.processSample (0, x[i], cleanLow[(size_t) i], cleanHigh[(size_t) i]);

    static constexpr float styleDb[4] = { 24.0f, 26.0f, 32.0f, 26.0f };
    // Drive 0.5 in the warm style gives 12 dB, a gain of about 3.98.
    const float gainDb = drive * styleDb[style];
    const float target = gainDb <= -100.0f ? 0.0f : std::pow (10.0f, gainDb / 20.0f);
    if (previousGain < 0.0f)
        previousGain = target;
    const float step = (target - previousGain) / (float) n;

    // The shaper hears the signal normalised to its own peak, so the drive, not the note's
    // loudness, sets how hard it is pushed; the envelope puts the level back afterwards.
    const float envelopeFall = (float) std::exp (-1.0 / (rate * 0.3));
    for (int i = 0; i < n; ++i)
    {
        envelope = std::max (envelope * envelopeFall, std::abs (x[i]));
        // The floor stops near-silence from being blown up to full level.
        const float lp = preLow.low (x[i] / std::max (0.0003f, envelope));
        const float pre = style == growl ? lp + colour.band (lp) * (1.0f / 1.2f) * (drive + 0.5f) : lp;
        // i + 1 makes the ramp reach the target exactly on the last sample, where the next block
        // picks it up.
        shaperIn[(size_t) i] = (previousGain + (float) (i + 1) * step) * pre;
    }
    previousGain = target;

    if (oversampler != nullptr)
    {
        float* channels[1] = { shaperIn.data() };
        juce::dsp::AudioBlock<float> block (channels, 1, (size_t) n);
        // The returned block belongs to the oversampler; shaping happens there, and the down step
        // writes the result back into shaperIn.
        auto up = oversampler->processSamplesUp (block);
        float* s = up.getChannelPointer (0);
        for (size_t i = 0, m = up.getNumSamples(); i < m; ++i)
            s[i] = shape (style, s[i]);
        oversampler->processSamplesDown (block);
    }
    else
        for (int i = 0; i < n; ++i)
            shaperIn[(size_t) i] = shape (style, shaperIn[(size_t) i]);

    const float E = (float) std::exp (-1.0 / (rate * 0.08));
    const float wetGlide = (float) (1.0 - std::exp (-1.0 / (rate * 0.03)));
    const float fadeGlide = (float) (1.0 - std::exp (-1.0 / (rate * 0.02)));
    const float formantAmount = drive * 1.2f + 0.8f;
    for (int i = 0; i < n; ++i)
    {
        float m = shaperIn[(size_t) i] * envelope;
        // 1/3 and 1/4 are the reciprocals of the 3.0 and 4.0 given to design above; change them
        // together.
        if (style == growl)
            m += (formantLow.band (m) * (1.0f / 3.0f) + formantHigh.band (m) * (1.0f / 4.0f) * 0.7f) * formantAmount;
        const float wet = outLow2.low (outLow1.low (postHighPass.processSample (0, m)));

        const float in = x[i], high = cleanHigh[(size_t) i], low = cleanLow[(size_t) i];
        highMs += (high * high - highMs) * (1.0f - E);
        inputMs += (in * in - inputMs) * (1.0f - E);
        wetMs += (wet * wet - wetMs) * (1.0f - E);
        if (wetMs > 1e-9f)
        {
            const float boost = (1.0f + 0.4f * drive);
            // The wet signal aims for the clean high band's level, raised by up to 1.4 at full
            // drive, or for a share of the whole input if that is more. With drive 1, inputMs 0.04
            // and highMs 0.001 the target is 0.02, so a low note with little above the crossover
            // still yields audible distortion.
            const float want = std::max (0.5f * drive * drive * inputMs, highMs * boost * boost);
            // The cap of 4 limits how far a faint wet signal is lifted; in silence the last gain
            // is held.
            if (want > 1e-9f)
                wetGain += (std::min (4.0f, std::sqrt (want / wetMs)) - wetGain) * wetGlide;
        }

        onFade += (on - onFade) * fadeGlide;
        const float t = onFade * mix;
        // With onFade at 0 this is exactly the input. At 1 the low band stays whole and mix trades
        // the clean high band for the wet signal.
        x[i] = in + onFade * ((1.0f - t) * high + low + t * wetGain * wet - in);
    }
}
} // namespace qv::bass
