#include "meters/dsp/MeterAnalyser.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace qv::meters
{
namespace
{
constexpr float startValues[MeterAnalyser::numReadings] = { -200, -200, -200, -200, -200, -200, -200, -200,
                                                            -200, -200, -200, -200, -200, 0,    -2,   -18 };

void raise (std::atomic<float>& target, float value) noexcept
{
    auto current = target.load (std::memory_order_relaxed);
    while (value > current && ! target.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}

void publish (std::atomic<float>& target, double value) noexcept
{
    target.store ((float) value, std::memory_order_relaxed);
}

// BS.1770's loudness offset: a 997 Hz sine through the K-weighting reads its own level.
constexpr double loudnessOffset = -0.691;
} // namespace

double amplitudeToDb (double amplitude) noexcept
{
    return amplitude > 1.0e-10 ? 20.0 * std::log10 (amplitude) : -200.0;
}

double powerToDb (double meanSquare) noexcept
{
    return meanSquare > 1.0e-20 ? 10.0 * std::log10 (meanSquare) : -200.0;
}

KWeighting KWeighting::forSampleRate (double sampleRate) noexcept
{
    // The shelf and high-pass prototypes of BS.1770, re-derived for any rate; at 48 kHz they give
    // the standard's own coefficient table.
    KWeighting k;
    {
        const double K = std::tan (5284.078578647628 / sampleRate); // pi x 1681.97 Hz / fs
        const double vh = std::pow (10.0, 0.19999219269866736);       // +3.999843853973347 dB
        const double vb = std::pow (vh, 0.4996667741545416);
        const double q = 0.7071752369554196;
        const double a0 = 1.0 + K / q + K * K;
        k.shelfB0 = (vh + vb * K / q + K * K) / a0;
        k.shelfB1 = 2.0 * (K * K - vh) / a0;
        k.shelfB2 = (vh - vb * K / q + K * K) / a0;
        k.shelfA1 = 2.0 * (K * K - 1.0) / a0;
        k.shelfA2 = (1.0 - K / q + K * K) / a0;
    }
    {
        const double K = std::tan (119.8061151453059 / sampleRate); // pi x 38.135 Hz / fs
        const double q = 0.5003270373238773;
        const double a0 = 1.0 + K / q + K * K;
        k.highPassA1 = 2.0 * (K * K - 1.0) / a0;
        k.highPassA2 = (1.0 - K / q + K * K) / a0;
    }
    return k;
}

MeterAnalyser::MeterAnalyser()
{
    for (int i = 0; i < numReadings; ++i)
        readings[(size_t) i].store (startValues[i]);
}

MeterAnalyser::~MeterAnalyser() = default;

void MeterAnalyser::prepare (double sampleRate, int maxBlockSize, bool vectorLoops)
{
    fs = sampleRate > 0.0 ? sampleRate : 48000.0;
    LoudnessHistogram::energies();
    loop.k = KWeighting::forSampleRate (fs);
    clearFilters();

    juce::ignoreUnused (maxBlockSize); // the up-sampler works in chunks of its own, any block size
    upsampler.prepare (vectorLoops);
    pairedLoops = vectorLoops && hasPairedLoop();
    prepared = true;

    blockLength = std::max (1, (int) std::lround (fs * 0.1));
    rmsLength = std::max (1, (int) std::lround (fs * 0.01));
    loop.vuCoefficient = 1.0 - std::exp (-1.0 / (fs * 0.045));
    loop.corrCoefficient = 1.0 - std::exp (-1.0 / (fs * 0.3));
    windowLength = std::max (1, (int) (fs * 0.05));

    blockSum = 0.0;
    blockCount = 0;
    for (int c = 0; c < 2; ++c)
    {
        rmsSum[c] = 0.0;
        rmsRing[c].fill (0.0);
        rmsMeanSquare[c] = 0.0;
        peakNow[c] = peakBefore[c] = truePeakNow[c] = truePeakBefore[c] = 0.0f;
    }
    rmsCount = 0;
    rmsPosition = 0;
    windowCount = 0;
    sincePublish = 0;
    pendingSamplePeak = pendingTruePeak = 0.0f;
    held = 0;
    blockTruePeak[0] = blockTruePeak[1] = 0.0f;
    blockUpsampled = false;
    followed = 0;

    for (int i = 0; i < numReadings; ++i)
        if (i != truePeakMaxIndex && i != integratedIndex && i != rangeIndex && i != vuRefIndex)
            readings[(size_t) i].store (startValues[i], std::memory_order_relaxed);
    reset();
}

void MeterAnalyser::clearFilters() noexcept
{
    running = RunningState {};
}

void MeterAnalyser::restartLoudness() noexcept
{
    momentaryValues.clear();
    shortTermValues.clear();
    blockRing.fill (0.0);
    ringPosition = 0;
    blocksSinceReset = 0;
    integrated.store (-200.0f, std::memory_order_relaxed);
    range.store (0.0f, std::memory_order_relaxed);
}

void MeterAnalyser::reset() noexcept
{
    restartLoudness();
    truePeakMax.store (-200.0f, std::memory_order_relaxed);
    pendingTruePeak = 0.0f;
    resetRequest.store (0, std::memory_order_relaxed);
}

void MeterAnalyser::serviceResetRequest() noexcept
{
    if (resetRequest.load (std::memory_order_relaxed) == 0)
        return;
    const int request = resetRequest.exchange (0);
    if ((request & ~resetTruePeak) != 0)
        restartLoudness();
    if ((request & ~resetLoudness) != 0)
    {
        truePeakMax.store (-200.0f, std::memory_order_relaxed);
        pendingTruePeak = 0.0f;
    }
}

void MeterAnalyser::process (const float* left, const float* right, int numSamples, const MeterAnalyser* sameInput) noexcept
{
    serviceResetRequest();
    if (left == nullptr)
        numSamples = 0;
    numSamples = std::max (0, numSamples);

    float blockMax[2] { 0.0f, 0.0f };
    if (numSamples > 0)
    {
        if (right != nullptr)
            measure<true> (left, right, numSamples);
        else
            measure<false> (left, nullptr, numSamples);

        if (sameInput != nullptr)
        {
            // The same samples: the same largest ones.
            blockMax[0] = sameInput->blockSamplePeak[0];
            blockMax[1] = sameInput->blockSamplePeak[1];
        }
        else
        {
            const auto l = juce::FloatVectorOperations::findMinAndMax (left, numSamples);
            blockMax[0] = std::max (-l.getStart(), l.getEnd());
            if (right != nullptr)
            {
                const auto r = juce::FloatVectorOperations::findMinAndMax (right, numSamples);
                blockMax[1] = std::max (-r.getStart(), r.getEnd());
            }
            else
            {
                blockMax[1] = blockMax[0];
            }
        }
    }
    blockSamplePeak[0] = blockMax[0];
    blockSamplePeak[1] = blockMax[1];

    for (int c = 0; c < 2; ++c)
        peakNow[c] = std::max (peakNow[c], blockMax[c]);
    pendingSamplePeak = std::max ({ pendingSamplePeak, blockMax[0], blockMax[1] });

    if (numSamples > 0 && prepared && (sameInput == nullptr || ! followTruePeak (*sameInput)))
        measureTruePeak (left, right, numSamples);

    // The readings are published once per publishEvery samples or less often: over short host
    // blocks their logarithms would cost more than the measuring. The maxima wait in pending
    // values, so no peak is lost between two publications.
    sincePublish += numSamples;
    if (sincePublish >= publishEvery)
    {
        sincePublish = 0;
        publishReadings();
    }

    windowCount += numSamples;
    if (windowCount >= windowLength)
    {
        for (int c = 0; c < 2; ++c)
        {
            peakBefore[c] = peakNow[c];
            truePeakBefore[c] = truePeakNow[c];
            peakNow[c] = truePeakNow[c] = 0.0f;
        }
        windowCount = 0;
    }
}

void MeterAnalyser::raiseMaximum (std::atomic<float>& target, float amplitude, HeldDb& raised) noexcept
{
    // Not above what was raised before, while the maximum still holds at least that: the new
    // value, in dB, could not raise it (the logarithm and the rounding to float keep the order).
    if (amplitude <= raised.amplitude && target.load (std::memory_order_relaxed) >= (float) raised.db)
        return;
    raised.amplitude = amplitude;
    raised.db = (float) amplitudeToDb (amplitude);
    raise (target, (float) raised.db);
}

void MeterAnalyser::publishReadings() noexcept
{
    // VU: the smoothed rectified level against the rectified mean of a sine peaking at vuRef.
    if (const float ref = vuRef.load (std::memory_order_relaxed); ref != vuRefSeen)
    {
        vuRefSeen = ref;
        vuReference = std::pow (10.0, ref / 20.0) * 0.6366198;
    }
    const double reference = vuReference;
    publish (vuLeft, amplitudeToDb (running.vu2[0] / reference));
    publish (vuRight, amplitudeToDb (running.vu2[1] / reference));

    const double ll = running.avgLL, rr = running.avgRR;
    const bool leftSilent = rmsMeanSquare[0] < 1.0e-10 || ll < 1.0e-20;
    const bool rightSilent = rmsMeanSquare[1] < 1.0e-10 || rr < 1.0e-20;
    double corr = -2.0;
    if (leftSilent != rightSilent)
        corr = 0.0;
    else if (! leftSilent)
        corr = std::clamp (running.avgLR / std::sqrt (ll * rr), -1.0, 1.0);
    publish (correlation, corr);

    if (pendingSamplePeak > 1.0e-10f)
        raiseMaximum (samplePeakMax, pendingSamplePeak, heldMaxima[0]);
    if (pendingTruePeak > 1.0e-10f)
        raiseMaximum (truePeakMax, pendingTruePeak, heldMaxima[1]);
    pendingSamplePeak = pendingTruePeak = 0.0f;

    publish (peakLeft, heldDb[0].of (std::max (peakNow[0], peakBefore[0])));
    publish (peakRight, heldDb[1].of (std::max (peakNow[1], peakBefore[1])));
    publish (truePeakLeft, heldDb[2].of (std::max (truePeakNow[0], truePeakBefore[0])));
    publish (truePeakRight, heldDb[3].of (std::max (truePeakNow[1], truePeakBefore[1])));
}

template <bool stereo>
void MeterAnalyser::measure (const float* left, const float* right, int numSamples) noexcept
{
    // The block is cut where a 10 ms RMS sub-block or a 100 ms loudness block closes, so the
    // loops within a run are straight-line arithmetic.
    int done = 0;
    while (done < numSamples)
    {
        const int run = std::min ({ numSamples - done, rmsLength - rmsCount, blockLength - blockCount });
        const float* l = left + done;
        const float* r = stereo ? right + done : l;
        RunSums sums = measureRun<stereo> (l, r, run, loop, running, pairedLoops);

        // NaN or infinity in the input would stay in the recursive filters for good: drop the
        // run and start those filters again, so the meters recover when the input does.
        const auto& st = running;
        if (! std::isfinite (sums.weighted + sums.left + sums.right + st.vu2[0] + st.vu2[1] + st.avgLR + st.avgLL + st.avgRR))
        {
            sums = RunSums {};
            running = RunningState {};
        }

        rmsSum[0] += sums.left;
        rmsSum[1] += sums.right;
        rmsCount += run;
        blockSum += sums.weighted;
        blockCount += run;
        done += run;

        if (rmsCount >= rmsLength)
            closeRmsSubBlock();
        if (blockCount >= blockLength)
            closeLoudnessBlock();
    }
}

void MeterAnalyser::closeRmsSubBlock() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        rmsRing[c][(size_t) rmsPosition] = rmsSum[c] / rmsCount;
        rmsSum[c] = 0.0;
    }
    rmsPosition = (rmsPosition + 1) % rmsSubBlocks;
    rmsCount = 0;

    for (int c = 0; c < 2; ++c)
    {
        double sum = 0.0;
        for (const double p : rmsRing[c])
            sum += p;
        rmsMeanSquare[c] = sum / rmsSubBlocks;
    }
    publish (rmsLeft, powerToDb (rmsMeanSquare[0]));
    publish (rmsRight, powerToDb (rmsMeanSquare[1]));
}

void MeterAnalyser::closeLoudnessBlock() noexcept
{
    blockRing[(size_t) ringPosition] = blockSum / blockCount;
    ringPosition = (ringPosition + 1) % ringBlocks;
    blockSum = 0.0;
    blockCount = 0;
    blocksSinceReset = std::min (blocksSinceReset + 1, 30000);

    const int k = std::min (blocksSinceReset, ringBlocks);
    if (k < 4)
        return;

    const auto meanOfLast = [this] (int count)
    {
        double sum = 0.0;
        for (int i = 1; i <= count; ++i)
            sum += blockRing[(size_t) ((ringPosition - i + ringBlocks) % ringBlocks)];
        return sum / count;
    };
    const auto loudnessOf = [] (double meanSquare)
    {
        return (meanSquare > 1.0e-20 ? 10.0 * std::log10 (meanSquare) : -200.0) + loudnessOffset;
    };

    const double m = loudnessOf (meanOfLast (4));
    publish (momentary, m);
    momentaryValues.add (m);
    publish (integrated, momentaryValues.integrated (-10.0));

    if (k < ringBlocks)
        return;

    const double s = loudnessOf (meanOfLast (ringBlocks));
    publish (shortTerm, s);
    shortTermValues.add (s);
    publish (range, shortTermValues.range());
}

void MeterAnalyser::measureTruePeak (const float* left, const float* right, int numSamples) noexcept
{
    // Short host blocks are gathered into runs of truePeakRun samples first: the up-sampler's
    // work per call (its histories, the search for the largest value) then comes once per run.
    if (right == nullptr)
        right = left;
    blockTruePeak[0] = blockTruePeak[1] = 0.0f;
    blockUpsampled = false;
    for (int done = 0; done < numSamples;)
    {
        if (held == 0 && numSamples - done >= truePeakRun)
        {
            upsampleForTruePeak (left + done, right + done, numSamples - done);
            return;
        }
        const int take = std::min (truePeakRun - held, numSamples - done);
        std::copy (left + done, left + done + take, heldSamples[0].begin() + held);
        std::copy (right + done, right + done + take, heldSamples[1].begin() + held);
        held += take;
        done += take;
        if (held == truePeakRun)
        {
            upsampleForTruePeak (heldSamples[0].data(), heldSamples[1].data(), truePeakRun);
            held = 0;
        }
    }
}

void MeterAnalyser::upsampleForTruePeak (const float* left, const float* right, int numSamples) noexcept
{
    const float highest[2] { upsampler.process (0, left, numSamples), upsampler.process (1, right, numSamples) };
    for (int c = 0; c < 2; ++c)
        blockTruePeak[c] = std::max (blockTruePeak[c], highest[c]);
    blockUpsampled = true;
    raiseTruePeak (highest);
}

void MeterAnalyser::raiseTruePeak (const float (&highest)[2]) noexcept
{
    for (int c = 0; c < 2; ++c)
        truePeakNow[c] = std::max (truePeakNow[c], highest[c]);
    pendingTruePeak = std::max ({ pendingTruePeak, highest[0], highest[1] });
}

bool MeterAnalyser::followTruePeak (const MeterAnalyser& other) noexcept
{
    // Its up-sampler's memory and held samples are what this one's would be after the same
    // signal; and the maxima of the block's runs raise the windows as the runs one by one would.
    if (! other.prepared || ! upsampler.canFollow (other.upsampler))
        return false;
    if (other.blockUpsampled)
        upsampler.follow (other.upsampler);
    for (size_t c = 0; c < 2; ++c)
        std::copy_n (other.heldSamples[c].begin(), other.held, heldSamples[c].begin());
    held = other.held;
    blockTruePeak[0] = other.blockTruePeak[0];
    blockTruePeak[1] = other.blockTruePeak[1];
    raiseTruePeak (blockTruePeak);
    ++followed;
    return true;
}
} // namespace qv::meters
