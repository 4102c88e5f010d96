// Short host blocks sound and meter as long ones: the same keys in blocks of 1 to 100 samples
// against 512 give the same MIDI out at the same samples, and the same output and loudest
// published peaks, with the effects as they come and with them bypassed. The MIDI holds to the
// sample; the sound today moves with the block size by less than 1e-3 (-60 dB), the voices alone
// as well as with the effects, far below the chords, and is held to that.

#include "OvlanderTestSupport.h"

#include "testing/Measure.h"

#include <gtest/gtest.h>

namespace qv::styleplayer
{
using namespace otest;

namespace
{
struct Heard
{
    Run run;
    float loudestLeft = 0.0f, loudestRight = 0.0f;
    int soundingAtEnd = 0;
};

Heard hear (int block, bool effectsOff)
{
    auto p = prepared (512);
    if (effectsOff)
        p->setPlain ("fxbypass", 1.0f);
    // Two chords from the keys, the second over the first's release, at samples no block size
    // here divides.
    const std::vector<Event> keys { on (0.1003, 60), on (0.1003, 64), on (0.1003, 67), off (0.9011, 60),
                                    off (0.9011, 64), off (0.9011, 67), on (1.2007, 57, 90), on (1.2007, 60, 90),
                                    on (1.2007, 64, 90) };
    Heard h;
    const auto notePeaks = [&]
    {
        h.loudestLeft = std::max (h.loudestLeft, p->peakLeft().load());
        h.loudestRight = std::max (h.loudestRight, p->peakRight().load());
    };
    h.run = play (*p, 2.0, keys, block, 2, [&] (int) { notePeaks(); });
    notePeaks();
    h.soundingAtEnd = p->soundingNotes().load();
    return h;
}

std::vector<std::pair<int, std::vector<juce::uint8>>> messages (const Run& run)
{
    std::vector<std::pair<int, std::vector<juce::uint8>>> out;
    for (const auto& e : run.sent)
        out.push_back ({ e.sample, { e.message.getRawData(), e.message.getRawData() + e.message.getRawDataSize() } });
    return out;
}
} // namespace

TEST (OvlanderBlocks, ShortBlocksSoundAndMeterAsLongOnes)
{
    for (const bool effectsOff : { false, true })
    {
        SCOPED_TRACE (effectsOff ? "effects bypassed" : "as it comes");
        const auto want = hear (512, effectsOff);
        ASSERT_GT (qtest::peak (want.run.left), 0.05) << "the chords must sound for the comparison to mean anything";
        ASSERT_GT (want.soundingAtEnd, 0);
        for (const int block : { 1, 7, 32, 63, 100 })
        {
            SCOPED_TRACE (block);
            const auto got = hear (block, effectsOff);
            EXPECT_LE (qtest::maxDifference (got.run.left, want.run.left), 1.0e-3);
            EXPECT_LE (qtest::maxDifference (got.run.right, want.run.right), 1.0e-3);
            EXPECT_EQ (messages (got.run), messages (want.run));
            EXPECT_NEAR (got.loudestLeft, want.loudestLeft, 1.0e-3);
            EXPECT_NEAR (got.loudestRight, want.loudestRight, 1.0e-3);
            EXPECT_EQ (got.soundingAtEnd, want.soundingAtEnd);
        }
    }
}
} // namespace qv::styleplayer
