// fx::FirOversampler against the oversampler it stands in for: juce::dsp::Oversampling<float> with
// half-band equiripple FIR stages, run on the same signals in the same blocks.

#include "framework/fx/FirOversampler.h"

#include "testing/Measure.h"
#include "testing/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace qv
{
namespace
{
using Juce = juce::dsp::Oversampling<float>;

struct Config
{
    bool maxQuality;
    bool integerLatency;
    int stages;

    std::string name() const
    {
        return std::string (maxQuality ? "max" : "normal") + (integerLatency ? " integer" : " fractional") + " x"
               + std::to_string (1 << stages);
    }
};

std::vector<Config> allConfigs()
{
    std::vector<Config> configs;
    for (bool quality : { false, true })
        for (bool integer : { true, false })
            for (int stages = 1; stages <= fx::FirOversampler::maxStages; ++stages)
                configs.push_back ({ quality, integer, stages });
    return configs;
}

constexpr int maxBlock = 512;

// Block lengths, cycled until the signal is used up.
struct Schedule
{
    const char* name;
    std::vector<int> lengths;
};

std::vector<Schedule> schedules()
{
    std::vector<int> varying;
    juce::Random random (17);
    for (int i = 0; i < 64; ++i)
        varying.push_back (1 + random.nextInt (maxBlock));
    return { { "1", { 1 } }, { "7", { 7 } }, { "full", { maxBlock } }, { "varying", varying }, { "odd mix", { 3, 250, 1, 511, 17 } } };
}

struct Signal
{
    const char* name;
    std::vector<float> left, right;
};

std::vector<Signal> signals (int n)
{
    std::vector<float> sines (qtest::sine (997.0, 48000.0, n, 0.5));
    const auto high = qtest::sine (17000.0, 48000.0, n, 0.4);
    for (int i = 0; i < n; ++i)
        sines[(size_t) i] += high[(size_t) i];
    return { { "impulses", qtest::impulse (n, 3), qtest::impulse (n, 700, -0.8f) },
             { "noise", qtest::noise (n, 0.9, 4), qtest::noise (n, 0.5, 9) },
             { "sines", sines, qtest::sine (21000.0, 48000.0, n, 0.9) } };
}

// What happens at the oversampled rate between the two paths: a clip at 0.3, so that the down
// path sees a signal of its own rather than the up path's output.
void shape (float* x, int n)
{
    for (int i = 0; i < n; ++i)
        x[i] = juce::jlimit (-0.3f, 0.3f, x[i]);
}

// Runs both oversamplers over the signal block by block and returns the largest difference of
// the oversampled signals and (when `down`) of the host-rate outputs.
struct Difference
{
    double up = 0.0, down = 0.0, upPeak = 0.0, downPeak = 0.0;
};

Difference compare (const Config& config, const Signal& signal, const Schedule& schedule, bool down,
                    const std::function<void (fx::FirOversampler&, Juce&)>& midway = {})
{
    Juce theirs (2, (size_t) config.stages, Juce::filterHalfBandFIREquiripple, config.maxQuality, config.integerLatency);
    theirs.initProcessing ((size_t) maxBlock);
    fx::FirOversampler ours;
    ours.prepare (2, maxBlock, config.maxQuality, config.integerLatency, config.stages);
    const int factor = ours.getFactor();

    Difference d;
    const int total = (int) signal.left.size();
    std::vector<float> a[2], b[2];
    size_t next = 0;
    bool midwayDone = false;
    for (int pos = 0; pos < total;)
    {
        if (midway && ! midwayDone && pos >= total / 2)
        {
            midway (ours, theirs);
            midwayDone = true;
        }
        const int n = std::min (schedule.lengths[next++ % schedule.lengths.size()], total - pos);
        for (int c = 0; c < 2; ++c)
        {
            const auto& x = c == 0 ? signal.left : signal.right;
            a[c].assign (x.begin() + pos, x.begin() + pos + n);
            b[c] = a[c];
        }
        float* pa[] = { a[0].data(), a[1].data() };
        float* pb[] = { b[0].data(), b[1].data() };

        ours.processUp (pa, 2, n);
        juce::dsp::AudioBlock<float> block (pb, 2, (size_t) n);
        auto up = theirs.processSamplesUp (block);
        for (int c = 0; c < 2; ++c)
        {
            const float* mine = ours.oversampled (c);
            const float* ref = up.getChannelPointer ((size_t) c);
            for (int i = 0; i < n * factor; ++i)
            {
                d.up = std::max (d.up, (double) std::abs (mine[i] - ref[i]));
                d.upPeak = std::max (d.upPeak, (double) std::abs (ref[i]));
            }
        }
        if (down)
        {
            for (int c = 0; c < 2; ++c)
            {
                shape (ours.oversampled (c), n * factor);
                shape (up.getChannelPointer ((size_t) c), n * factor);
            }
            ours.processDown (pa, 2, n);
            theirs.processSamplesDown (block);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                {
                    d.down = std::max (d.down, (double) std::abs (a[c][(size_t) i] - b[c][(size_t) i]));
                    d.downPeak = std::max (d.downPeak, (double) std::abs (b[c][(size_t) i]));
                }
        }
        pos += n;
    }
    return d;
}
} // namespace

TEST (FirOversampler, EqualsJuceOversamplerUpAndDownForEveryQualityLatencyAndFactorInAnyBlocks)
{
    const auto sigs = signals (6000);
    for (const auto& config : allConfigs())
        for (const auto& signal : sigs)
            for (const auto& schedule : schedules())
            {
                SCOPED_TRACE (config.name() + ", " + signal.name + ", blocks " + schedule.name);
                const auto d = compare (config, signal, schedule, true);
                EXPECT_LT (d.up, 1.0e-6);
                EXPECT_LT (d.down, 1.0e-6);
                // Both produced a signal to compare, and the clip was reached.
                EXPECT_GT (d.upPeak, 0.2);
                EXPECT_GT (d.downPeak, 0.1);
            }
}

TEST (FirOversampler, UpAloneEqualsJuceUpPathAtMaximumQuality)
{
    // The true-peak meters' use: only ever up, never down.
    const auto sigs = signals (20000);
    for (bool integer : { false, true })
        for (const auto& signal : sigs)
            for (const auto& schedule : schedules())
            {
                const Config config { true, integer, 2 };
                SCOPED_TRACE (config.name() + ", " + signal.name + ", blocks " + schedule.name);
                const auto d = compare (config, signal, schedule, false);
                EXPECT_LT (d.up, 1.0e-6);
                EXPECT_GT (d.upPeak, 0.2);
            }
}

TEST (FirOversampler, ResetReturnsToTheStateOfAFreshPrepareLikeJuces)
{
    const auto sigs = signals (8000);
    for (const Config config : { Config { false, true, 2 }, Config { true, true, 2 }, Config { true, false, 3 } })
        for (const auto& signal : sigs)
        {
            SCOPED_TRACE (config.name() + ", " + signal.name);
            bool didReset = false;
            const auto d = compare (config, signal, schedules()[3], true, [&] (fx::FirOversampler& ours, Juce& theirs)
            {
                ours.reset();
                theirs.reset();
                didReset = true;
            });
            EXPECT_TRUE (didReset);
            EXPECT_LT (d.up, 1.0e-6);
            EXPECT_LT (d.down, 1.0e-6);
        }

    // And a reset really clears: after one, an impulse comes out as from a fresh oversampler.
    fx::FirOversampler used, fresh;
    used.prepare (1, 64, false, true);
    fresh.prepare (1, 64, false, true);
    auto noise = qtest::noise (64, 0.9, 2);
    used.processUp (0, noise.data(), 64);
    used.processDown (0, noise.data(), 64);
    used.reset();
    auto x = qtest::impulse (64, 5), y = x;
    const std::vector<float> upUsed (used.processUp (0, x.data(), 64), used.oversampled (0) + 256);
    const std::vector<float> upFresh (fresh.processUp (0, y.data(), 64), fresh.oversampled (0) + 256);
    EXPECT_EQ (upUsed, upFresh);
}

TEST (FirOversampler, LatencyIsJucesForEverySettingAndTheMeasuredDelay)
{
    for (const auto& config : allConfigs())
    {
        SCOPED_TRACE (config.name());
        Juce theirs (1, (size_t) config.stages, Juce::filterHalfBandFIREquiripple, config.maxQuality, config.integerLatency);
        theirs.initProcessing ((size_t) maxBlock);
        fx::FirOversampler ours;
        ours.prepare (1, maxBlock, config.maxQuality, config.integerLatency, config.stages);
        EXPECT_EQ (ours.latencySamples(), theirs.getLatencyInSamples());
        EXPECT_EQ (ours.getFactor(), (int) theirs.getOversamplingFactor());
        if (config.integerLatency)
        {
            EXPECT_EQ (ours.latencySamples(), std::floor (ours.latencySamples()));
        }

        // Noise through up and down comes out delayed by the latency (to within half a sample
        // when it is fractional).
        auto in = qtest::noise (8192, 0.5, 8);
        std::vector<float> out (in);
        for (int pos = 0; pos < (int) out.size(); pos += maxBlock)
        {
            ours.processUp (0, out.data() + pos, maxBlock);
            ours.processDown (0, out.data() + pos, maxBlock);
        }
        const std::vector<float> tail (out.begin() + 2048, out.end());
        const std::vector<float> source (in.begin() + 2048, in.end());
        EXPECT_LE (std::abs (qtest::bestLag (source, tail, 200) - ours.latencySamples()), 0.5f);
    }

    // The clipper's settings: two normal-quality stages with integer latency.
    fx::FirOversampler clipper;
    clipper.prepare (2, 256, false, true);
    EXPECT_EQ (clipper.latencySamples(), 38.0f);
    EXPECT_EQ (clipper.fractionalDelay(), 0.0f);
    fx::FirOversampler best;
    best.prepare (2, 256, true, true);
    EXPECT_GT (best.fractionalDelay(), 0.6f);
    EXPECT_EQ (best.tapsUp (0) % 4, 3);
    EXPECT_GT (best.tapsUp (0), best.tapsUp (1));
    EXPECT_GT (best.tapsUp (0), clipper.tapsUp (0));
}

TEST (FirOversampler, MeasuredPassBandIsFlatAndImagesAndAliasesAreDeepInTheStopBand)
{
    // 48 kHz host rate, 4x. Up: a tone at f leaves images at 48k - f (the first stage's stop band)
    // and 96k - f (the second's); down: a tone written at the oversampled rate above 24 kHz folds
    // to 48k - f. Each window holds whole cycles of every frequency read, so no leakage of the
    // tone reaches the images' readings. The designs aim at 70 / 62 dB up and 60 dB down for
    // normal quality, 90 / 80 and 75 at maximum.
    const double rate = 48000.0, fast = 4 * rate;
    const int n = 16384, window = 49152;
    for (bool maxQuality : { false, true })
    {
        SCOPED_TRACE (maxQuality ? "max" : "normal");
        fx::FirOversampler os;
        os.prepare (1, n, maxQuality, true);

        for (double f : { 1500.0, 9000.0, 18000.0 })
        {
            os.reset();
            const auto in = qtest::sine (f, rate, n, 0.5);
            const float* up = os.processUp (0, in.data(), n);
            const std::vector<float> y (up + 4096, up + 4096 + window);
            const double tone = qtest::toneAmplitude (y, f, fast);
            EXPECT_NEAR (20.0 * std::log10 (tone / 0.5), 0.0, 0.01) << f;
            const double firstImage = 20.0 * std::log10 (qtest::toneAmplitude (y, rate - f, fast) / tone);
            const double secondImage = 20.0 * std::log10 (qtest::toneAmplitude (y, 2 * rate - f, fast) / tone);
            EXPECT_LT (firstImage, maxQuality ? -88.0 : -68.0) << f;
            EXPECT_LT (secondImage, maxQuality ? -78.0 : -60.0) << f;
        }

        for (double f : { 30000.0, 42000.0 })
        {
            os.reset();
            const auto x = qtest::sine (f, fast, 4 * n, 0.5);
            std::copy (x.begin(), x.end(), os.oversampled (0));
            std::vector<float> out ((size_t) n);
            os.processDown (0, out.data(), n);
            const std::vector<float> settled (out.begin() + 1024, out.begin() + 1024 + window / 4);
            const double alias = 20.0 * std::log10 (qtest::toneAmplitude (settled, rate - f, rate) / 0.5);
            EXPECT_LT (alias, maxQuality ? -73.0 : -58.0) << f;
        }
    }
}

TEST (FirOversampler, SilenceAfterAnyInputEndsInExactZerosWithoutDenormals)
{
    // The all-pass of the integer latency is the only recursive state; it runs at maximum quality.
    for (float spike : { 1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (spike);
        fx::FirOversampler os;
        os.prepare (1, 128, true, true);
        ASSERT_GT (os.fractionalDelay(), 0.0f);
        std::vector<float> x = qtest::impulse (128, 10, spike);
        os.processUp (0, x.data(), 128);
        os.processDown (0, x.data(), 128);
        int denormals = 0;
        std::vector<float> last;
        for (int b = 0; b < 8; ++b)
        {
            x.assign (128, 0.0f);
            const float* up = os.processUp (0, x.data(), 128);
            for (int i = 0; i < 4 * 128; ++i)
                denormals += std::fpclassify (up[i]) == FP_SUBNORMAL ? 1 : 0;
            os.processDown (0, x.data(), 128);
            for (float v : x)
                denormals += std::fpclassify (v) == FP_SUBNORMAL ? 1 : 0;
            last = x;
        }
        EXPECT_EQ (denormals, 0);
        EXPECT_EQ (qtest::peak (last), 0.0);
        EXPECT_TRUE (qtest::allFinite (last.data(), (int) last.size()));
    }
}

TEST (FirOversampler, BlocksLongerThanPreparedAndExtraChannelsAreClampedNotOverrun)
{
    fx::FirOversampler os;
    os.prepare (1, 32, false, true);
    std::vector<float> a (64, 0.25f), b (64, 0.5f);
    float* both[] = { a.data(), b.data() };
    os.processUp (both, 2, 64); // one channel, 32 samples
    os.processDown (both, 2, 64);
    EXPECT_EQ (b, std::vector<float> (64, 0.5f));
    EXPECT_EQ (std::vector<float> (a.begin() + 32, a.end()), std::vector<float> (32, 0.25f));
    EXPECT_TRUE (qtest::allFinite (a.data(), 32));
}
} // namespace qv
