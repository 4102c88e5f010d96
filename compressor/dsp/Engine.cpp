#include "compressor/dsp/Engine.h"

#include "compressor/dsp/Curve.h"
#include "framework/fx/CompressorSteps.h"
#include "framework/shell/Maximum.h"

#include <algorithm>
#include <cmath>

namespace qv::compressor
{
namespace
{
std::unique_ptr<juce::dsp::Oversampling<float>> makeOversampler (int channels, int maxBlock)
{
    // One 2x half-band polyphase IIR stage at JUCE's normal quality (0.06 / -70 dB up,
    // 0.075 / -60 dB down), with integer latency so the plug-in's delay is whole samples.
    auto os = std::make_unique<juce::dsp::Oversampling<float>> (
        (size_t) channels, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, true);
    os->initProcessing ((size_t) maxBlock);
    return os;
}
} // namespace

float Engine::outputGainFor (float outputDb) noexcept
{
    return outputDb <= -100.0f ? 0.0f : std::pow (10.0f, 0.05f * outputDb);
}

void Engine::prepare (double sampleRate, int maxBlock, int channels, const Settings& s)
{
    rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    preparedChannels = juce::jlimit (1, maxChannels, channels);
    maxBlock = std::max (1, maxBlock);

    wetOversampler = makeOversampler (preparedChannels, maxBlock);
    dryOversampler = makeOversampler (preparedChannels, maxBlock);
    latency = (int) wetOversampler->getLatencyInSamples();

    if (dryBuffer.getNumChannels() != preparedChannels || dryBuffer.getNumSamples() != maxBlock)
        dryBuffer.setSize (preparedChannels, maxBlock);
    dryBuffer.clear();
    chunkSize = maxBlock;

    std::fill (std::begin (dcX1), std::end (dcX1), 0.0f);
    std::fill (std::begin (dcY1), std::end (dcY1), 0.0f);
    std::fill (std::begin (hpfX1), std::end (hpfX1), 0.0f);
    std::fill (std::begin (hpfY1), std::end (hpfY1), 0.0f);
    detectorMs = grEnv = grEnvSlow = gainReduction = autoGain = 0.0f;

    threeBand.prepare (rate, s);
    bandMode = s.bands;
    switchFade = 1.0f;
    switchFadeDir = 0;

    const int rampSteps = (int) std::floor (0.05 * rate);
    makeupSmooth.reset (rampSteps);
    mixSmooth.reset (rampSteps);
    outputSmooth.reset (rampSteps);
    makeupSmooth.setCurrentAndTargetValue (s.makeupDb);
    mixSmooth.setCurrentAndTargetValue (s.mixPercent * 0.01f);
    outputSmooth.setCurrentAndTargetValue (outputGainFor (s.outputDb));
}

void Engine::process (float* const* io, int channels, int n, const Settings& s, const Key& key, Published& out) noexcept
{
    channels = std::min (channels, preparedChannels);
    if (channels <= 0 || wetOversampler == nullptr)
        return;

    const float step = (float) (1.0 / std::max (0.004 * rate, 1.0));
    for (int start = 0; start < n;)
    {
        int count = std::min (n - start, chunkSize);
        const bool target = s.bands;
        // A change that arrives while the new mode fades in waits for the fade-in to end.
        if (target != bandMode && switchFadeDir == 0)
            switchFadeDir = -1;
        if (switchFadeDir < 0)
        {
            if (switchFade <= 0.0f)
            {
                bandMode = target;
                switchFadeDir = 1;
            }
            else
            {
                // End the chunk where the fade-out reaches silence, so the mode changes there.
                count = std::min (count, std::max (1, (int) std::ceil (switchFade / step)));
            }
        }
        processChunk (io, start, count, channels, s, key, out);
        start += count;
    }
}

float Engine::compressSingle (float* const* io, int start, int count, int channels, const Settings& s, const Key& key,
                              const ChunkCommon& common) noexcept
{
    const float slope = 1.0f - 1.0f / fx::ratioValue (s.ratio);
    const int release = juce::jlimit (0, 6, s.release);
    const bool autoRelease = fx::isAutoRelease (release);
    const float attackCoef = onePoleCoefficient (fx::attackMs (s.attack) * 0.001f, rate);
    const float releaseCoef = onePoleCoefficient (fx::releaseSeconds (release), rate);
    const bool hpfOn = s.hpfHz > 20.5f;
    const float h = 1.0f / (2.0f * juce::MathConstants<float>::pi * s.hpfHz / (float) rate + 1.0f);
    // Below the knee (3 dB under the threshold) there is no reduction to compute.
    const float kneeMs = std::pow (10.0f, (common.threshDb - 3.0f) * 0.1f);
    const float dc = common.detectorCoef;
    float* const* dry = dryBuffer.getArrayOfWritePointers();
    const bool keyed = key.count > 0;
    float chunkMax = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        const int n = start + i;
        float detector = 0.0f;
        for (int c = 0; c < channels; ++c)
        {
            const float x = io[c][n];
            dry[c][i] = x;
            float d = keyed ? key.channels[std::min (key.count - 1, c)][n] : x;
            if (hpfOn)
            {
                const float y = h * (hpfY1[c] + d - hpfX1[c]);
                hpfX1[c] = d;
                hpfY1[c] = y;
                d = y;
            }
            detector = std::max (detector, d * d); // the loudest channel, not the sum
        }

        detectorMs = dc * detectorMs + (1.0f - dc) * detector;
        const float g = detectorMs < kneeMs
                            ? 0.0f
                            : std::min (common.rangeDb, kneeReduction (meanSquareDb (detectorMs) - common.threshDb, slope));

        const float c1 = g > grEnv ? attackCoef : releaseCoef;
        grEnv = (1.0f - c1) * g + c1 * grEnv;
        float reduction = grEnv;
        if (autoRelease)
        {
            // Short peaks release at the fast envelope's pace; sustained compression builds the
            // slow one up, which then holds the release back.
            const float c2 = g > grEnvSlow ? common.riseCoef : common.fallCoef;
            grEnvSlow = (1.0f - c2) * g + c2 * grEnvSlow;
            reduction = std::max (grEnv, grEnvSlow);
        }
        gainReduction = reduction;

        const float target = common.autoGainOn ? autoGainTarget (reduction) : 0.0f;
        autoGain = common.autoGainCoef * autoGain + (1.0f - common.autoGainCoef) * target;
        chunkMax = std::max (chunkMax, reduction);

        const float m = makeupSmooth.getNextValue();
        const float gain = dbToGain (m + autoGain - reduction);
        for (int c = 0; c < channels; ++c)
            io[c][n] *= gain;
    }

    if (! (std::isfinite (detectorMs) && std::isfinite (grEnv) && std::isfinite (grEnvSlow) && std::isfinite (autoGain)))
    {
        detectorMs = grEnv = grEnvSlow = gainReduction = autoGain = 0.0f;
        std::fill (std::begin (hpfX1), std::end (hpfX1), 0.0f);
        std::fill (std::begin (hpfY1), std::end (hpfY1), 0.0f);
    }
    return chunkMax;
}

void Engine::saturate (float* const* io, int start, int count, int channels, const Settings& s, Published& out) noexcept
{
    const float w = juce::jlimit (0.0f, 1.0f, s.warmthPercent / 100.0f);
    const bool clipOn = s.softClip;
    const float bias = 0.3f * w;
    const float drive = 1.0f + 0.8f * w;
    const float t0 = tanhApprox (bias);
    const float invSlope = 1.0f / ((1.0f - t0 * t0) * drive);

    juce::dsp::AudioBlock<float> block (io, (size_t) channels, (size_t) start, (size_t) count);
    auto up = wetOversampler->processSamplesUp (block);
    float warmPeak = 0.0f;
    for (size_t c = 0; c < up.getNumChannels(); ++c)
    {
        float* x = up.getChannelPointer (c);
        const size_t len = up.getNumSamples();
        if (w > 0.0f)
        {
            // The bias makes the curve asymmetric (even harmonics); t0 keeps silence at 0 and
            // the slope keeps quiet signals unchanged, so w only blends toward saturation.
            for (size_t i = 0; i < len; ++i)
            {
                const float u = std::clamp (x[i] * drive + bias, -20.0f, 20.0f);
                x[i] += w * ((tanhApprox (u) - t0) * invSlope - x[i]);
            }
        }
        warmPeak = std::max (warmPeak, juce::FloatVectorOperations::findMaximum (x, (int) len));
        warmPeak = std::max (warmPeak, -juce::FloatVectorOperations::findMinimum (x, (int) len));
        if (clipOn && warmPeak > 0.7f)
            for (size_t i = 0; i < len; ++i)
                x[i] = softClip (x[i], 0.7f);
    }
    wetOversampler->processSamplesDown (block);

    if (clipOn && warmPeak > 0.7f)
        out.clipFlag.store (1.0f, std::memory_order_relaxed);
}

void Engine::processChunk (float* const* io, int start, int count, int channels, const Settings& s, const Key& key,
                           Published& out) noexcept
{
    ChunkCommon common;
    common.threshDb = s.threshDb;
    common.rangeDb = s.rangeDb;
    common.detectorCoef = onePoleCoefficient ((double) 0.005f, rate);
    common.riseCoef = onePoleCoefficient ((double) 0.4f, rate);
    common.fallCoef = onePoleCoefficient ((double) 1.2f, rate);
    common.autoGainCoef = onePoleCoefficient ((double) 0.8f, rate);
    common.autoGainOn = s.autoGain;

    makeupSmooth.setTargetValue (s.makeupDb);
    mixSmooth.setTargetValue (s.mixPercent * 0.01f);
    outputSmooth.setTargetValue (outputGainFor (s.outputDb));

    float* const* dry = dryBuffer.getArrayOfWritePointers();
    float chunkMax = 0.0f;
    if (bandMode)
    {
        chunkMax = threeBand.process (io, dry, start, count, channels, s, common, key,
                                      [this] { return makeupSmooth.getNextValue(); });
        autoGain = threeBand.largestAutoGain();
        for (int b = 0; b < 3; ++b)
        {
            shell::raiseMax (out.bandGrPeak[(size_t) b], threeBand.reductionDb (b));
            out.bandAutoGainDb[(size_t) b].store (threeBand.autoGainDb (b), std::memory_order_relaxed);
        }
        grEnv = grEnvSlow = gainReduction = 0.0f;
    }
    else
    {
        chunkMax = compressSingle (io, start, count, channels, s, key, common);
        threeBand.leave();
    }

    saturate (io, start, count, channels, s, out);

    // The dry copy goes through the same filters as the wet signal, so the mix lines up; at a
    // steady 100 % there is no dry signal to line up.
    if (mixSmooth.isSmoothing() || mixSmooth.getTargetValue() < 1.0f)
    {
        juce::dsp::AudioBlock<float> dryBlock (dry, (size_t) channels, 0, (size_t) count);
        dryOversampler->processSamplesUp (dryBlock);
        dryOversampler->processSamplesDown (dryBlock);
    }

    const bool clipOn = s.softClip;
    const float k = 1.0f - 62.831856f / (float) rate; // a 10 Hz DC blocker
    const float fadeStep = (float) (1.0 / std::max (0.004 * rate, 1.0));
    for (int i = 0; i < count; ++i)
    {
        if (switchFadeDir != 0)
        {
            switchFade = juce::jlimit (0.0f, 1.0f, switchFade + (float) switchFadeDir * fadeStep);
            if (switchFadeDir > 0 && switchFade >= 1.0f)
                switchFadeDir = 0;
        }
        const float wet = mixSmooth.getNextValue();
        const float v = outputSmooth.getNextValue() * switchFade;
        const int n = start + i;
        for (int c = 0; c < channels; ++c)
        {
            const float x = io[c][n];
            float y = x - dcX1[c] + k * dcY1[c];
            dcX1[c] = x;
            dcY1[c] = y;
            if (clipOn)
                y = softClip (y, 0.94f);
            io[c][n] = ((1.0f - wet) * dry[c][i] + wet * y) * v;
        }
    }
    for (int c = 0; c < channels; ++c)
        if (! (std::isfinite (dcX1[c]) && std::isfinite (dcY1[c])))
            dcX1[c] = dcY1[c] = 0.0f;

    shell::raiseMax (out.grPeak, chunkMax);
    out.autoGainDb.store (autoGain, std::memory_order_relaxed);
}

bool Engine::isSettled (const Settings& s) const noexcept
{
    if (std::abs (gainReduction) >= 0.001f || std::abs (grEnv) >= 0.001f || std::abs (grEnvSlow) >= 0.001f
        || std::abs (autoGain) >= 0.001f || detectorMs >= 1.0e-12f)
        return false;
    if (bandMode && ! threeBand.isSettled (s))
        return false;
    if (makeupSmooth.isSmoothing() || mixSmooth.isSmoothing() || outputSmooth.isSmoothing() || switchFadeDir != 0
        || bandMode != s.bands)
        return false;
    return makeupSmooth.getTargetValue() == s.makeupDb && mixSmooth.getTargetValue() == s.mixPercent * 0.01f
           && outputSmooth.getTargetValue() == outputGainFor (s.outputDb);
}
} // namespace qv::compressor
