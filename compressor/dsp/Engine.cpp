#include "compressor/dsp/Engine.h"

#include "compressor/dsp/Curve.h"
#include "framework/fx/CompressorSteps.h"
#include "framework/shell/Maximum.h"

#include <algorithm>
#include <cmath>

namespace qv::compressor
{
float Engine::outputGainFor (float outputDb) noexcept
{
    return outputDb <= -100.0f ? 0.0f : std::pow (10.0f, 0.05f * outputDb);
}

float Engine::outputGain (float outputDb) const noexcept
{
    if (! gainKnown || outputDb != gainDb)
    {
        gainDb = outputDb;
        gainOfDb = outputGainFor (outputDb);
        gainKnown = true;
    }
    return gainOfDb;
}

void Engine::prepare (double sampleRate, int maxBlock, int channels, const Settings& s)
{
    rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    detectorCoef = onePoleCoefficient ((double) 0.005f, rate);
    riseCoef = onePoleCoefficient ((double) 0.4f, rate);
    fallCoef = onePoleCoefficient ((double) 1.2f, rate);
    autoGainCoef = onePoleCoefficient ((double) 0.8f, rate);
    attackIndex = releaseIndex = -1;
    kneeKnown = gainKnown = false;
    preparedChannels = juce::jlimit (1, maxChannels, channels);
    maxBlock = std::max (1, maxBlock);

    character.prepare (rate, preparedChannels, maxBlock);
    latency = character.getLatency();

    if (dryBuffer.getNumChannels() != preparedChannels || dryBuffer.getNumSamples() != maxBlock)
        dryBuffer.setSize (preparedChannels, maxBlock);
    dryBuffer.clear();
    steps.assign ((size_t) maxBlock, 0.0f);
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
    if (channels <= 0 || dryBuffer.getNumSamples() == 0)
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
    if (s.attack != attackIndex)
    {
        attackIndex = s.attack;
        attackCoef = onePoleCoefficient (fx::attackMs (s.attack) * 0.001f, rate);
    }
    if (release != releaseIndex)
    {
        releaseIndex = release;
        releaseCoef = onePoleCoefficient (fx::releaseSeconds (release), rate);
    }
    const bool hpfOn = s.hpfHz > 20.5f;
    const float h = 1.0f / (2.0f * juce::MathConstants<float>::pi * s.hpfHz / (float) rate + 1.0f);
    // Below the knee (3 dB under the threshold) there is no reduction to compute.
    if (! kneeKnown || common.threshDb != kneeThreshDb)
    {
        kneeThreshDb = common.threshDb;
        kneeMs = std::pow (10.0f, (common.threshDb - 3.0f) * 0.1f);
        kneeKnown = true;
    }
    const float knee = kneeMs, attack = attackCoef, releasing = releaseCoef;
    const float dc = common.detectorCoef;
    float* const* dry = dryBuffer.getArrayOfWritePointers();
    const bool keyed = key.count > 0;
    float chunkMax = 0.0f;

    // The recursions run in locals and are stored back after the loop: written through the
    // sample pointers, which the compiler must assume may point at them, they would go through
    // memory every sample and lengthen every recursion's step.
    float detectorState = detectorMs, fast = grEnv, slow = grEnvSlow, reduction = gainReduction, makeup = autoGain;
    float hx[maxChannels] {}, hy[maxChannels] {};
    for (int c = 0; c < maxChannels; ++c)
    {
        hx[c] = hpfX1[c];
        hy[c] = hpfY1[c];
    }
    const bool smoothing = makeupSmooth.isSmoothing();
    const float steadyMakeup = makeupSmooth.getTargetValue();
    float* step = steps.data();

    // In four passes over the chunk, each sample going through the same arithmetic as in one:
    // only the detector and the envelopes carry from sample to sample, so the level's logarithm
    // and the gain's exponential, which do not, run in passes of their own, free to overlap
    // from sample to sample (the gain's in vector registers) instead of waiting in line.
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
                const float y = h * (hy[c] + d - hx[c]);
                hx[c] = d;
                hy[c] = y;
                d = y;
            }
            detector = std::max (detector, d * d); // the loudest channel, not the sum
        }
        detectorState = dc * detectorState + (1.0f - dc) * detector;
        step[i] = detectorState;
    }

    for (int i = 0; i < count; ++i)
        step[i] = step[i] < knee ? 0.0f
                                   : std::min (common.rangeDb, kneeReduction (meanSquareDb (step[i]) - common.threshDb, slope));

    for (int i = 0; i < count; ++i)
    {
        const float g = step[i];
        const float c1 = g > fast ? attack : releasing;
        fast = (1.0f - c1) * g + c1 * fast;
        reduction = fast;
        if (autoRelease)
        {
            // Short peaks release at the fast envelope's pace; sustained compression builds the
            // slow one up, which then holds the release back.
            const float c2 = g > slow ? common.riseCoef : common.fallCoef;
            slow = (1.0f - c2) * g + c2 * slow;
            reduction = std::max (fast, slow);
        }

        const float target = common.autoGainOn ? autoGainTarget (reduction) : 0.0f;
        makeup = common.autoGainCoef * makeup + (1.0f - common.autoGainCoef) * target;
        chunkMax = std::max (chunkMax, reduction);

        const float m = smoothing ? makeupSmooth.getNextValue() : steadyMakeup;
        step[i] = m + makeup - reduction;
    }

    for (int i = 0; i < count; ++i)
        step[i] = dbToGain (step[i]);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::multiply (io[c] + start, step, count);

    detectorMs = detectorState;
    grEnv = fast;
    grEnvSlow = slow;
    gainReduction = reduction;
    autoGain = makeup;
    for (int c = 0; c < maxChannels; ++c)
    {
        hpfX1[c] = hx[c];
        hpfY1[c] = hy[c];
    }

    if (! (std::isfinite (detectorMs) && std::isfinite (grEnv) && std::isfinite (grEnvSlow) && std::isfinite (autoGain)))
    {
        detectorMs = grEnv = grEnvSlow = gainReduction = autoGain = 0.0f;
        std::fill (std::begin (hpfX1), std::end (hpfX1), 0.0f);
        std::fill (std::begin (hpfY1), std::end (hpfY1), 0.0f);
    }
    return chunkMax;
}

void Engine::processChunk (float* const* io, int start, int count, int channels, const Settings& s, const Key& key,
                           Published& out) noexcept
{
    ChunkCommon common;
    common.threshDb = s.threshDb;
    common.rangeDb = s.rangeDb;
    common.detectorCoef = detectorCoef;
    common.riseCoef = riseCoef;
    common.fallCoef = fallCoef;
    common.autoGainCoef = autoGainCoef;
    common.autoGainOn = s.autoGain;

    makeupSmooth.setTargetValue (s.makeupDb);
    mixSmooth.setTargetValue (s.mixPercent * 0.01f);
    outputSmooth.setTargetValue (outputGain (s.outputDb));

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

    character.processWet (io, start, count, channels, s, out);
    // The dry copy goes through the same filters or delay as the wet signal, so the mix lines up.
    character.lineUpDry (dry, count, channels, mixSmooth.isSmoothing() || mixSmooth.getTargetValue() < 1.0f);

    const bool clipOn = s.softClip;
    const float k = 1.0f - 62.831856f / (float) rate; // a 10 Hz DC blocker
    const float fadeStep = (float) (1.0 / std::max (0.004 * rate, 1.0));
    // In locals for the loop, as in compressSingle: the output stores could otherwise alias them.
    float x1[maxChannels] {}, y1[maxChannels] {};
    for (int c = 0; c < maxChannels; ++c)
    {
        x1[c] = dcX1[c];
        y1[c] = dcY1[c];
    }
    float fade = switchFade;
    int fadeDir = switchFadeDir;
    const bool mixMoving = mixSmooth.isSmoothing(), outputMoving = outputSmooth.isSmoothing();
    const float steadyMix = mixSmooth.getTargetValue(), steadyOutput = outputSmooth.getTargetValue();
    for (int i = 0; i < count; ++i)
    {
        if (fadeDir != 0)
        {
            fade = juce::jlimit (0.0f, 1.0f, fade + (float) fadeDir * fadeStep);
            if (fadeDir > 0 && fade >= 1.0f)
                fadeDir = 0;
        }
        const float wet = mixMoving ? mixSmooth.getNextValue() : steadyMix;
        const float v = (outputMoving ? outputSmooth.getNextValue() : steadyOutput) * fade;
        const int n = start + i;
        for (int c = 0; c < channels; ++c)
        {
            const float x = io[c][n];
            float y = x - x1[c] + k * y1[c];
            x1[c] = x;
            y1[c] = y;
            if (clipOn)
                y = softClip (y, 0.94f);
            io[c][n] = ((1.0f - wet) * dry[c][i] + wet * y) * v;
        }
    }
    switchFade = fade;
    switchFadeDir = fadeDir;
    for (int c = 0; c < channels; ++c)
    {
        dcX1[c] = x1[c];
        dcY1[c] = y1[c];
        if (! (std::isfinite (dcX1[c]) && std::isfinite (dcY1[c])))
            dcX1[c] = dcY1[c] = 0.0f;
    }

    shell::raiseMax (out.grPeak, chunkMax);
    out.autoGainDb.store (autoGain, std::memory_order_relaxed);
}

bool Engine::isMoving (const Settings& s) const noexcept
{
    if (! character.isSettled (s) || (bandMode && ! threeBand.isSettled (s)))
        return true;
    if (makeupSmooth.isSmoothing() || mixSmooth.isSmoothing() || outputSmooth.isSmoothing() || switchFadeDir != 0
        || bandMode != s.bands)
        return true;
    return ! (makeupSmooth.getTargetValue() == s.makeupDb && mixSmooth.getTargetValue() == s.mixPercent * 0.01f
              && outputSmooth.getTargetValue() == outputGain (s.outputDb));
}

bool Engine::isSettled (const Settings& s) const noexcept
{
    if (std::abs (gainReduction) >= 0.001f || std::abs (grEnv) >= 0.001f || std::abs (grEnvSlow) >= 0.001f
        || std::abs (autoGain) >= 0.001f || detectorMs >= 1.0e-12f)
        return false;
    return ! isMoving (s);
}

bool Engine::canSkipSilence (const Settings& s) const noexcept
{
    // The three bands keep their envelopes to themselves, so they wait until they are at rest.
    return ! isMoving (s) && (bandMode || ! s.bands);
}

void Engine::skipSilence (int n, const Settings& s, Published& out) noexcept
{
    if (bandMode)
        return; // at rest already (see canSkipSilence)
    constexpr int step = 64;
    const int release = juce::jlimit (0, 6, s.release);
    const bool autoRelease = fx::isAutoRelease (release);
    const auto power = [] (double seconds, double r, int samples)
    { return (float) std::exp (-(double) samples / (std::max (seconds, 1.0e-6) * r)); };
    // The same time constants as processing: the detector, the release (the input below the
    // knee asks for no reduction), the slow envelope and the makeup, each over one step.
    const float detector = power ((double) 0.005f, rate, step);
    const float releaseStep = power ((double) fx::releaseSeconds (release), rate, step);
    const float fall = power ((double) 1.2f, rate, step);
    const float makeup = power ((double) 0.8f, rate, step);
    skipCarry += n;
    for (; skipCarry >= step; skipCarry -= step)
    {
        detectorMs *= detector;
        grEnv *= releaseStep;
        if (autoRelease)
            grEnvSlow *= fall;
        const float reduction = autoRelease ? std::max (grEnv, grEnvSlow) : grEnv;
        gainReduction = reduction;
        const float target = s.autoGain ? autoGainTarget (reduction) : 0.0f;
        autoGain = target + (autoGain - target) * makeup;
    }
    for (auto* v : { &detectorMs, &grEnv, &grEnvSlow, &gainReduction, &autoGain })
        if (std::abs (*v) < 1.0e-20f)
            *v = 0.0f;
    // Filters fed zeros: the inputs' memories are zero, the outputs decay.
    const float k = 1.0f - 62.831856f / (float) rate;
    const float h = 1.0f / (2.0f * juce::MathConstants<float>::pi * s.hpfHz / (float) rate + 1.0f);
    const float dcDecay = std::pow (k, (float) n), hpfDecay = std::pow (h, (float) n);
    for (int c = 0; c < maxChannels; ++c)
    {
        dcX1[c] = hpfX1[c] = 0.0f;
        dcY1[c] *= dcDecay;
        hpfY1[c] *= hpfDecay;
    }
    makeupSmooth.skip (n);
    mixSmooth.skip (n);
    outputSmooth.skip (n);
    out.autoGainDb.store (autoGain, std::memory_order_relaxed);
}
} // namespace qv::compressor
