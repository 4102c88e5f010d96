// Short host blocks sound and meter as long ones: the same hot signal in blocks of 1 to 100
// samples against 512 gives the same output to the float and the same published peaks and scope
// columns, in soft clip, with the limiter and density, and with the band split.

#include "ClipTestSupport.h"

#include <gtest/gtest.h>

namespace qv::clipper
{
using namespace cliptest;

namespace
{
/** A chord and a low note, 1.5 s, whose level swells from half to twice full scale. */
juce::AudioBuffer<float> swellingChord (double rate)
{
    const int n = (int) (1.5 * rate);
    juce::AudioBuffer<float> b (2, n);
    const double tau = juce::MathConstants<double>::twoPi;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double swell = 0.5 + 1.5 * t / 1.5;
        const double v = 0.3 * std::sin (tau * 220.0 * t) + 0.25 * std::sin (tau * 277.2 * t) + 0.3 * std::sin (tau * 55.0 * t);
        b.setSample (0, i, (float) (swell * v));
        b.setSample (1, i, (float) (swell * (0.8 * v + 0.1 * std::sin (tau * 3100.0 * t))));
    }
    return b;
}

struct Readings
{
    float shaved, left, right;
    int column;
    std::vector<float> columns;
};

Readings take (RazzekProcessor& p)
{
    auto& pub = p.published();
    Readings r { pub.shavedDb.load(), pub.outputPeakLeft.load(), pub.outputPeakRight.load(), pub.columns.writeIndex.load(), {} };
    for (const auto* ring : { &pub.columns.inputPositive, &pub.columns.inputNegative, &pub.columns.outputPositive,
                              &pub.columns.outputNegative })
        for (const auto& v : *ring)
            r.columns.push_back (v.load());
    return r;
}
} // namespace

TEST (RazzekBlocks, ShortBlocksSoundAndMeterAsLongOnes)
{
    const struct
    {
        const char* name;
        cliptest::Settings settings;
    } cases[] = {
        { "soft", { { "drive", 6.0f }, { "volume", -6.0f } } },
        { "limit with density", { { "drive", 9.0f }, { "limit", 1.0f }, { "density", 50.0f } } },
        { "band split", { { "drive", 6.0f }, { "bandlo", 120.0f }, { "bandhi", 4000.0f } } },
    };
    const auto input = swellingChord (48000.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig reference (48000.0, 512, c.settings);
        const auto expected = reference.render (input);
        const auto want = take (*reference.processor);
        ASSERT_GT (want.shaved, 1.0f) << "the clipper must be working for the comparison to mean anything";
        for (const int block : { 1, 7, 32, 63, 100 })
        {
            SCOPED_TRACE (block);
            Rig rig (48000.0, 512, c.settings);
            const auto out = rig.render (input, block);
            EXPECT_LE (qtest::maxDifference (out, expected), 1.0e-6);
            const auto got = take (*rig.processor);
            EXPECT_FLOAT_EQ (got.shaved, want.shaved);
            EXPECT_FLOAT_EQ (got.left, want.left);
            EXPECT_FLOAT_EQ (got.right, want.right);
            EXPECT_EQ (got.column, want.column);
            EXPECT_LE (qtest::maxDifference (got.columns, want.columns), 1.0e-6);
        }
    }
}
} // namespace qv::clipper
