/*
 * Shapes audio in place and measures what the shaping took away. process applies the drive at the
 * host rate, raises the rate by 4, optionally splits off the outer bands, limits or clips the
 * rest, comes back down and applies the volume. Because the oversampler delays the signal, input
 * peaks and drive gains wait in rings until their output arrives; finishColumn then publishes the
 * matching pairs. prepare must come first, since it sizes the arrays that process indexes.
 * Limiter, ramps, rings and the column being collected carry over from one call to the next.
 */
#include "clipper/dsp/ClipCore.h"

#include "clipper/dsp/ClipCurves.h"

#include <algorithm>
#include <cmath>

namespace qv::clipper
{
void ScopeColumns::clear() noexcept
{
    for (int i = 0; i < size; ++i)
    {
        inputPositive[(size_t) i].store (0.0f, std::memory_order_relaxed);
        inputNegative[(size_t) i].store (0.0f, std::memory_order_relaxed);
        outputPositive[(size_t) i].store (0.0f, std::memory_order_relaxed);
        outputNegative[(size_t) i].store (0.0f, std::memory_order_relaxed);
    }
    writeIndex.store (0, std::memory_order_relaxed);
}

// process hands the crossovers up to maxShapedChannels channels in one call, so they must have
// state for that many.
static_assert (fx::Crossovers::maxChannels >= ClipCore::maxShapedChannels);

ClipCore::ClipCore()
{
    // These ramps move by ratios, so a gain of 0 can be neither start nor target; unity is the
    // neutral start.
    driveRamp.setCurrentAndTargetValue (1.0f);
    volumeRamp.setCurrentAndTargetValue (1.0f);
}

ClipCore::~ClipCore() = default;

void ClipCore::prepare (double newSampleRate, int newMaxBlock, int numChannels)
{
    const double sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    maxBlock = std::max (1, newMaxBlock);
    channels = std::max (1, numChannels);

    oversampler.prepare (channels, maxBlock, /* maxQuality */ false, /* integerLatency */ true);
    jassert (oversampler.getFactor() == factor);
    latency = (int) oversampler.latencySamples();
    oversampledRate = sampleRate * factor;
    // The old block refers to storage of the oversampler that has just been prepared again, so it
    // must not outlive this point.
    shapedBlock = {};

    limiterGain = 1.0f;
    limiterDistance = 0.0f;
    limiterHold = 0;

    crossovers.prepare (oversampledRate); // recomputes the coefficients of the current cutoffs

    // One column covers 8 ms of host samples: 384 at 48 kHz.
    columnLength = std::max (1, (int) std::lround (sampleRate * 0.008));

    // The gains start at 1 rather than 0 because process divides by them, also for the first
    // samples, before the ring has filled.
    ringGain.assign ((size_t) latency + 1, 1.0f);
    ringPos.assign ((size_t) latency + 1, 0.0f);
    ringNeg.assign ((size_t) latency + 1, 0.0f);
    ringPosition = 0;
    alignedGain.assign ((size_t) maxBlock, 1.0f);
    alignedPos.assign ((size_t) maxBlock, 0.0f);
    alignedNeg.assign ((size_t) maxBlock, 0.0f);

    for (int c = 0; c < maxShapedChannels; ++c)
    {
        // Channels that are not prepared get an empty array; process stays below the prepared
        // count, so it does not touch them. The pointers are taken after the resize, which may
        // move the storage.
        restBands[(size_t) c].assign (c < channels ? (size_t) (maxBlock * factor) : 0, 0.0f);
        restPointers[(size_t) c] = restBands[(size_t) c].data();
    }
    limiterGains.assign ((size_t) (maxBlock * factor), 1.0f);
    channelPointers.assign ((size_t) channels, nullptr);

    colInPos = colInNeg = colOutPos = colOutNeg = 0.0f;
    columnCount = 0;

    // 20 ms is 960 steps at 48 kHz. reset also puts each ramp on its target, ending one that was
    // under way.
    const int steps = (int) std::floor (sampleRate * 0.02);
    driveRamp.reset (steps);
    volumeRamp.reset (steps);
}

void ClipCore::resetFilters() noexcept
{
    // Ramps, rings and the column being collected are left as they are; jumpRamps sets the ramps.
    oversampler.reset();
    crossovers.reset();
    limiterGain = 1.0f;
    limiterDistance = 0.0f;
    limiterHold = 0;
}

void ClipCore::setRampTargets (float driveGain, float volumeGain) noexcept
{
    driveRamp.setTargetValue (driveGain);
    volumeRamp.setTargetValue (volumeGain);
}

void ClipCore::jumpRamps (float driveGain, float volumeGain) noexcept
{
    driveRamp.setCurrentAndTargetValue (driveGain);
    volumeRamp.setCurrentAndTargetValue (volumeGain);
}

bool ClipCore::isSettled (float driveGain, float volumeGain) const noexcept
{
    // The exact comparison with 1 can succeed because the release shrinks limiterDistance until 1
    // - limiterDistance rounds to 1. The hold is tested as well, since a tiny reduction may still
    // be waiting to release.
    return limiterGain == 1.0f && limiterHold == 0 && ! driveRamp.isSmoothing() && ! volumeRamp.isSmoothing()
           && driveRamp.getTargetValue() == driveGain && volumeRamp.getTargetValue() == volumeGain;
}

void ClipCore::updateCrossovers (bool lowOn, bool highOn, float lo, float hi) noexcept
{
    // A crossover that is off keeps its cutoff and state; one that is on follows its edge at once.
    if (lowOn && lo != lowCutoff)
    {
        crossovers.setLowCutoff (lo);
        lowCutoff = lo;
    }
    if (highOn && hi != highCutoff)
    {
        crossovers.setHighCutoff (hi);
        highCutoff = hi;
    }
}

void ClipCore::runLimiter (int count, int shaped, float releaseMs) noexcept
{
    // The share of the remaining distance covered per oversampled sample. At 48 kHz and 60 ms the
    // time constant is 11520 samples, so r is about 0.000087.
    const float r = (float) (1.0 - std::exp (-1.0 / (releaseMs * 0.001 * oversampledRate)));
    const int holdLength = (int) (oversampledRate * 0.01);

    for (int j = 0; j < count; ++j)
    {
        // The loudest shaped channel sets one gain for all of them, which keeps the balance
        // between channels.
        float peak = 0.0f;
        for (int c = 0; c < shaped; ++c)
            peak = std::max (peak, std::abs (channelPointers[(size_t) c][j]));

        // Instant attack to exactly the gain that brings the peak to full scale, a 10 ms hold
        // after the last reduction, then back toward unity with the release time constant:
        // gain += (1 - gain) r. The state is the distance to unity, 1 - gain, because a gain
        // kept near 1 in floats stalls a hair below it once the step drops under half an ulp,
        // and the limiter would never come to rest.
        const float target = peak > 1.0f ? 1.0f / peak : 1.0f;
        // A peak of 2 gives a target of 0.5, so gain and distance both become 0.5 and, at 48 kHz,
        // the hold is 1920 oversampled samples. A later peak needing exactly this gain does not
        // restart the hold; a higher one does.
        if (limiterGain > target)
        {
            limiterGain = target;
            limiterDistance = 1.0f - target;
            limiterHold = holdLength;
        }
        else if (limiterHold > 0)
        {
            --limiterHold;
        }
        else
        {
            // The distance may not fall below what the present peak needs, so the gain recovers
            // without letting this sample pass full scale.
            limiterDistance = std::max (1.0f - target, limiterDistance * (1.0f - r));
            limiterGain = std::min (target, 1.0f - limiterDistance);
        }
        limiterGains[(size_t) j] = limiterGain;
    }
}

namespace
{
// One tight loop per mode and density setting, so no loop carries a branch it does not need.
template <typename Shape>
void shapeLoop (float* x, int count, float density, const float* gains, Shape&& shapeOf) noexcept
{
    if (density > 0.0f)
    {
        for (int j = 0; j < count; ++j)
        {
            const float mid = x[j];
            const float c = shapeOf (mid, j);
            // The limiter's blend starts from the limited value, the clippers' from the unshaped one.
            const float s = gains != nullptr ? c : mid;
            // A linear blend: with density 0.5, a shaped value of 0.8 and a curve value of 0.9
            // give 0.85.
            x[j] = c + (densityCurve (s) - c) * density;
        }
    }
    else
    {
        for (int j = 0; j < count; ++j)
            x[j] = shapeOf (x[j], j);
    }
}
} // namespace

void ClipCore::shape (float* x, const float* rest, int count, const Settings& s, bool split) noexcept
{
    const float density = std::clamp (s.densityPercent / 100.0f, 0.0f, 1.0f);
    // Staying below 1 keeps the divisor of q above 0: a knee at 0.999 gives q = 250, one at 0.5
    // gives 0.5.
    const float knee = std::clamp (kneeStart (s.driveDb), 0.0f, 0.999f);
    const float q = 1.0f / (4.0f * (1.0f - knee));
    const float* gains = limiterGains.data();

    if (s.limit)
        // The gain is 1 / peak, so this bound only catches the last bit of rounding.
        shapeLoop (x, count, density, gains, [gains] (float mid, int j) { return std::clamp (mid * gains[j], -1.0f, 1.0f); });
    else if (s.hard)
        shapeLoop (x, count, density, nullptr, [] (float mid, int) { return std::clamp (mid, -1.0f, 1.0f); });
    else
        shapeLoop (x, count, density, nullptr, [knee, q] (float mid, int) { return softKneePrepared (mid, knee, q); });

    if (split)
        for (int j = 0; j < count; ++j)
            x[j] += rest[j];
}

void ClipCore::process (juce::AudioBuffer<float>& buffer, int start, int length, const Settings& s,
                        Published& out) noexcept
{
    if (! oversampler.isPrepared() || length <= 0)
        return;
    // The aligned arrays, rest bands and limiter gains hold maxBlock samples' worth, so a longer
    // request is processed only up to there.
    length = std::min (length, maxBlock);
    const int n = std::min (buffer.getNumChannels(), channels);
    if (n <= 0)
        return;

    float* const* io = buffer.getArrayOfWritePointers();

    // Drive, and the input peaks and drive gain delayed to meet their processed output.
    const int ringSize = latency + 1;
    for (int i = 0; i < length; ++i)
    {
        // Drawn once per sample, outside the channel loop, so all channels share one gain and the
        // ramp keeps its length whatever the channel count.
        const float gain = driveRamp.getNextValue();
        float pos = 0.0f, neg = 0.0f;
        for (int c = 0; c < n; ++c)
        {
            float& sample = io[c][start + i];
            const float x = sample;
            pos = std::max (pos, x);
            neg = std::max (neg, -x);
            sample = x * gain;
        }
        ringPos[(size_t) ringPosition] = pos;
        ringNeg[(size_t) ringPosition] = neg;
        ringGain[(size_t) ringPosition] = gain;
        // After the step the position is at the oldest entry, written latency samples ago. With a
        // latency of 2 the ring has 3 slots: slot 0 is written, then slot 1 is read, last written
        // two samples earlier. The next sample overwrites it.
        if (++ringPosition == ringSize)
            ringPosition = 0;
        alignedPos[(size_t) i] = ringPos[(size_t) ringPosition];
        alignedNeg[(size_t) i] = ringNeg[(size_t) ringPosition];
        alignedGain[(size_t) i] = ringGain[(size_t) ringPosition];
    }

    // Band edges.
    const float lo = s.bandLoHz;
    // Keeps the upper edge at least 5 % above the lower one: edges of 4000 and 3000 Hz act as 4000
    // and 4200 Hz.
    const float hi = std::max (1.05f * lo, s.bandHiHz);
    const bool lowOn = lo > bandLowOffHz;
    const bool highOn = hi < bandHighOffHz;
    const bool split = lowOn || highOn;
    updateCrossovers (lowOn, highOn, lo, hi);

    // Up-sampling by 4.
    for (int c = 0; c < n; ++c)
        oversampler.processUp (c, io[c] + start, length);
    const int count = length * factor;
    // Unshaped channels still go through the up- and down-sampling, so their delay matches that of
    // the shaped ones.
    const int shaped = std::min (n, maxShapedChannels);

    for (int c = 0; c < shaped; ++c)
        channelPointers[(size_t) c] = oversampler.oversampled (c);

    // Bands, limiter, shaping; channels past the eighth pass unshaped.
    if (split)
        crossovers.process (channelPointers.data(), restPointers.data(), shaped, count, lowOn, highOn);

    if (s.limit)
    {
        runLimiter (count, shaped, s.releaseMs);
    }
    else
    {
        // With the limiter off its state returns to rest at once, so isSettled does not wait for a
        // release and switching it on again starts from unity.
        limiterGain = 1.0f;
        limiterDistance = 0.0f;
        limiterHold = 0;
    }

    for (int c = 0; c < shaped; ++c)
        shape (channelPointers[(size_t) c], restBands[(size_t) c].data(), count, s, split);

    // Down-sampling back into the block.
    for (int c = 0; c < n; ++c)
        oversampler.processDown (c, io[c] + start, length);
    shapedBlock = juce::dsp::AudioBlock<float> (oversampler.oversampledChannels(), (size_t) n, (size_t) count);

    // Bound to full scale, volume, meter values, columns and output peaks.
    float peakLeft = 0.0f, peakRight = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        const float v = volumeRamp.getNextValue();
        // Dividing by the drive gain this sample received puts the output peaks on the scale of
        // the undriven input. An input of 0.8 driven by 2 and clipped to 1 counts as 0.5.
        const float d = alignedGain[(size_t) i];
        float outPos = 0.0f, outNeg = 0.0f;
        for (int c = 0; c < n; ++c)
        {
            float& sample = io[c][start + i];
            const float x = sample;
            float m, y;
            if (split)
            {
                // The bands sum back above the clipped middle, so the bound is a narrow knee
                // (untouched to 0.98) rather than a flat cut.
                m = x / d;
                y = softKneePrepared (x * v, 0.98f, 12.5f);
            }
            else
            {
                // The down-sampling filter can overshoot the shaped level, so it is cut again
                // here. The cut comes before the volume, while the split branch bounds x * v.
                m = std::copysign (std::min (std::abs (x), 1.0f), x) / d;
                y = std::clamp (x, -1.0f, 1.0f) * v;
            }
            sample = y;
            outPos = std::max (outPos, m);
            outNeg = std::max (outNeg, -m);
            const float a = std::abs (y);
            if (c == 0)
                peakLeft = std::max (peakLeft, a);
            if (c == 1)
                peakRight = std::max (peakRight, a);
        }

        colInPos = std::max (colInPos, alignedPos[(size_t) i]);
        colInNeg = std::max (colInNeg, alignedNeg[(size_t) i]);
        colOutPos = std::max (colOutPos, outPos);
        colOutNeg = std::max (colOutNeg, outNeg);
        // The count runs on across calls, so a column may gather samples from several blocks, or
        // one block may finish several columns.
        if (++columnCount >= columnLength)
            finishColumn (out);
    }

    // Mono shows the same level on both meters.
    if (n == 1)
        peakRight = peakLeft;
    raiseMax (out.outputPeakLeft, peakLeft);
    raiseMax (out.outputPeakRight, peakRight);
}

void ClipCore::finishColumn (Published& out) noexcept
{
    const float inPeak = std::max (colInPos, colInNeg);
    const float outPeak = std::max (colOutPos, colOutNeg);
    // Near silence is skipped, and only a loss is reported: peaks of 0.8 in and 0.5 out give about
    // 4.1 dB.
    if (inPeak > 1.0e-5f && outPeak < inPeak)
    {
        const float shaved = std::max (-100.0f, 20.0f * std::log10 (inPeak / std::max (1.0e-9f, outPeak)));
        raiseMax (out.shavedDb, shaved);
    }

    auto& cols = out.columns;
    const int index = cols.writeIndex.load (std::memory_order_relaxed);
    cols.inputPositive[(size_t) index].store (colInPos, std::memory_order_relaxed);
    cols.inputNegative[(size_t) index].store (colInNeg, std::memory_order_relaxed);
    cols.outputPositive[(size_t) index].store (colOutPos, std::memory_order_relaxed);
    cols.outputNegative[(size_t) index].store (colOutNeg, std::memory_order_relaxed);
    // Stored last and with release order, so a reader that loads the index with acquire also sees
    // the four values before it. The index names the next column to write; the newest finished one
    // lies just before it, wrapping at size.
    cols.writeIndex.store ((index + 1) % ScopeColumns::size, std::memory_order_release);

    colInPos = colInNeg = colOutPos = colOutNeg = 0.0f;
    columnCount = 0;
}
} // namespace qv::clipper
