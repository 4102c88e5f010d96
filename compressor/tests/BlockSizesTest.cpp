// Short host blocks sound and meter as long ones: the same input in blocks of 1 to 100 samples
// against 512 gives the same output to the float (past the first block after prepare, which
// starts differently) and the same published values, with the character stages as they come
// and in three bands.

#include "SquovalTestSupport.h"

#include <gtest/gtest.h>

namespace qv::compressor
{
using namespace sqtest;

namespace
{
/** A chord with noise whose level steps every 0.3 s (quiet, loud, middling), so the detector
    attacks and releases across many block boundaries; a different mix on each channel. */
juce::AudioBuffer<float> steppedMusic (double rate)
{
    const int n = (int) (1.8 * rate);
    juce::AudioBuffer<float> b (2, n);
    juce::Random random (5);
    const double tau = juce::MathConstants<double>::twoPi;
    constexpr double levels[] = { 0.03, 0.6, 0.15 };
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double level = levels[(i / (int) (0.3 * rate)) % 3];
        const double tone = 0.5 * std::sin (tau * 110.0 * t) + 0.3 * std::sin (tau * 277.0 * t);
        b.setSample (0, i, (float) (level * tone) + 0.02f * (random.nextFloat() - 0.5f));
        b.setSample (1, i, (float) (level * (0.7 * tone + 0.3 * std::sin (tau * 1500.0 * t))));
    }
    return b;
}

/** Everything from sample `from` on. */
juce::AudioBuffer<float> after (const juce::AudioBuffer<float>& b, int from)
{
    juce::AudioBuffer<float> rest (b.getNumChannels(), b.getNumSamples() - from);
    for (int c = 0; c < b.getNumChannels(); ++c)
        rest.copyFrom (c, 0, b, c, from, rest.getNumSamples());
    return rest;
}

struct Readings
{
    float gr, out0, out1, clip, autoGain, inEnergy, outEnergy;
    int samples;
};

Readings take (SquovalProcessor& p)
{
    auto& pub = p.published();
    return { pub.grPeak.load(),   pub.outPeak[0].load(), pub.outPeak[1].load(), pub.clipFlag.load(),
             pub.autoGainDb.load(), pub.inEnergy.load(), pub.outEnergy.load(), pub.meterSamples.load() };
}
} // namespace

TEST (SquovalBlocks, ShortBlocksSoundAndMeterAsLongOnes)
{
    const struct
    {
        const char* name;
        Values values;
    } cases[] = {
        { "as it comes", { { "thresh", -20.0f }, { "ratio", 1.0f } } },
        { "three bands", { { "thresh", -24.0f }, { "bands", 1.0f }, { "mix", 70.0f } } },
    };
    const auto input = steppedMusic (48000.0);
    constexpr int settled = 1024;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig reference (48000.0, 512, c.values, false);
        const auto expected = reference.render (input);
        const auto want = take (*reference.processor);
        ASSERT_GT (std::abs (want.gr), 3.0f) << "the compressor must be working for the comparison to mean anything";
        for (const int block : { 1, 7, 32, 63, 100 })
        {
            SCOPED_TRACE (block);
            Rig rig (48000.0, 512, c.values, false);
            const auto out = rig.render (input, block);
            // A freshly prepared engine's first block differs: its opening samples are left out.
            EXPECT_LE (qtest::maxDifference (after (out, settled), after (expected, settled)), 1.0e-5);
            const auto got = take (*rig.processor);
            EXPECT_FLOAT_EQ (got.gr, want.gr);
            EXPECT_FLOAT_EQ (got.out0, want.out0);
            EXPECT_FLOAT_EQ (got.out1, want.out1);
            EXPECT_EQ (got.clip, want.clip);
            EXPECT_NEAR (got.autoGain, want.autoGain, 1.0e-4);
            EXPECT_NEAR (got.inEnergy, want.inEnergy, 1.0e-4 * want.inEnergy);
            EXPECT_NEAR (got.outEnergy, want.outEnergy, 1.0e-4 * want.outEnergy);
            EXPECT_EQ (got.samples, want.samples);
        }
    }
}
} // namespace qv::compressor
