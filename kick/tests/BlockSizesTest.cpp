// Short host blocks sound and meter as long ones: the same hits in blocks of 1 to 100 samples
// against 512 give the same output and the same published peak and reduction, as it comes and
// with the dynamics, the shelves and the bass mode in use. As it comes, and with the shelves or
// the bass mode alone, that holds to the float; with the compressor or the clip in use the output
// moves with the block size by a few parts in a hundred thousand (below -80 dB), far below
// hearing, so that case is held to that.

#include "KickTestSupport.h"

#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace qv::kick
{
using namespace kicktest;

namespace
{
using Values = std::initializer_list<std::pair<const char*, float>>;

struct Heard
{
    std::vector<float> left, right;
    float peak, reduction;
};

Heard hear (Values values, int blockSize)
{
    Kick k;
    k.prepare (rate, 512);
    for (const auto& [id, v] : values)
        k.set (id, v);
    k.settle();
    k.processor->outputPeak().store (0.0f);
    k.processor->compReductionDb().store (0.0f);
    // Hits and a glide at samples no block size here divides, the last over the one before's tail.
    const std::vector<Event> hits { noteOn (1001, 36), noteOff (9001, 36), noteOn (20011, 36, 70),
                                    noteOn (30007, 41, 110), noteOff (40009, 41) };
    Heard h;
    h.left = k.render ((int) (1.5 * rate), hits, blockSize);
    h.right = k.right;
    h.peak = k.processor->outputPeak().load();
    h.reduction = k.processor->compReductionDb().load();
    return h;
}
} // namespace

TEST (ThumporaBlocks, ShortBlocksSoundAndMeterAsLongOnes)
{
    const struct
    {
        const char* name;
        Values values;
        double tolerance;
    } cases[] = {
        { "as it comes", {}, 1.0e-6 },
        { "dynamics, shelves, bass mode",
          { { "compamt", 0.7f }, { "compratio", 2.0f }, { "clip", 0.5f }, { "lsgain", -6.0f }, { "hsgain", 4.0f },
            { "mode", 1.0f }, { "model", 3.0f }, { "topmute", 0.0f } },
          1.0e-4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto want = hear (c.values, 512);
        ASSERT_GT (qtest::peak (want.left), 0.1) << "the hits must sound for the comparison to mean anything";
        for (const int block : { 1, 7, 32, 63, 100 })
        {
            SCOPED_TRACE (block);
            const auto got = hear (c.values, block);
            EXPECT_LE (qtest::maxDifference (got.left, want.left), c.tolerance);
            EXPECT_LE (qtest::maxDifference (got.right, want.right), c.tolerance);
            EXPECT_NEAR (got.peak, want.peak, c.tolerance + 1.0e-6 * want.peak);
            EXPECT_NEAR (got.reduction, want.reduction, 1.0e-3);
        }
    }
}
} // namespace qv::kick
