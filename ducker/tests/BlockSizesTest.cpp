// Short host blocks sound and meter as long ones: the same bass and kick in blocks of 1 to 100
// samples against 512 gives the same output to the float and the same published history,
// measurements and meters, on the lows only and on the whole bass.

#include "NebbitTestSupport.h"

#include <gtest/gtest.h>

namespace qv::ducker
{
using namespace ntest;

namespace
{
struct Run
{
    std::vector<std::vector<float>> out;
    std::vector<float> cells; // every history cell's kick, bass in, bass out and gain
    int lastCell;
    bool kickSeen, bassSeen, measured;
    float gap, dip, kickHz, bassHz, meter, deepest;
};

Run run (bool lowsOnly, int block)
{
    const double rate = 48000.0;
    Rig rig (rate, 512);
    rig.set ("lowsonly", lowsOnly ? 1.0f : 0.0f);
    rig.blockSize = block; // prepared for 512, fed shorter blocks
    const int n = (int) (2.5 * rate);
    auto bass = qtest::sine (49.0, rate, n, 0.4);
    const auto upper = qtest::sine (490.0, rate, n, 0.1);
    for (int i = 0; i < n; ++i)
        bass[(size_t) i] += upper[(size_t) i];
    Run r;
    auto& e = rig.p->engine();
    // The duck meter holds the block's deepest dip: its deepest reading over the run is what a
    // panel reading after every block would show, whatever the block size.
    float deepestMeter = 0.0f;
    r.out = rig.render (bass, kickTrack (n, rate, 24000),
                        [&] (int) { deepestMeter = std::min (deepestMeter, e.duckMeter.load()); });
    deepestMeter = std::min (deepestMeter, e.duckMeter.load());
    for (const auto& cell : e.barCells)
        for (const auto* v : { &cell.kick, &cell.bassIn, &cell.bassOut, &cell.gainDb })
            r.cells.push_back (v->load());
    r.lastCell = e.lastCell.load();
    r.kickSeen = e.kickSeen.load();
    r.bassSeen = e.bassSeen.load();
    r.measured = e.measuresValid.load();
    r.gap = e.measuredGap.load();
    r.dip = e.measuredDip.load();
    r.kickHz = e.kickHzEstimate.load();
    r.bassHz = e.bassHzEstimate.load();
    r.meter = deepestMeter;
    r.deepest = e.deepestDip.load();
    return r;
}

} // namespace

TEST (NebbitBlocks, ShortBlocksSoundAndMeterAsLongOnes)
{
    for (const bool lowsOnly : { true, false })
    {
        SCOPED_TRACE (lowsOnly ? "lows only" : "whole bass");
        const auto want = run (lowsOnly, 512);
        ASSERT_LT (want.deepest, -3.0f) << "the kick must duck the bass for the comparison to mean anything";
        ASSERT_TRUE (want.kickSeen && want.bassSeen);
        for (const int block : { 1, 7, 32, 63, 100 })
        {
            SCOPED_TRACE (block);
            const auto got = run (lowsOnly, block);
            ASSERT_EQ (got.out.size(), want.out.size());
            for (size_t c = 0; c < want.out.size(); ++c)
                EXPECT_LE (qtest::maxDifference (got.out[c], want.out[c]), 1.0e-6) << "channel " << c;
            EXPECT_LE (qtest::maxDifference (got.cells, want.cells), 1.0e-6);
            EXPECT_EQ (got.lastCell, want.lastCell);
            EXPECT_EQ (got.kickSeen, want.kickSeen);
            EXPECT_EQ (got.bassSeen, want.bassSeen);
            EXPECT_EQ (got.measured, want.measured);
            EXPECT_NEAR (got.gap, want.gap, 1.0e-4);
            EXPECT_NEAR (got.dip, want.dip, 1.0e-4);
            EXPECT_NEAR (got.kickHz, want.kickHz, 1.0e-3);
            EXPECT_NEAR (got.bassHz, want.bassHz, 1.0e-3);
            EXPECT_NEAR (got.meter, want.meter, 1.0e-4 * std::abs (want.meter));
            EXPECT_FLOAT_EQ (got.deepest, want.deepest);
        }
    }
}
} // namespace qv::ducker
