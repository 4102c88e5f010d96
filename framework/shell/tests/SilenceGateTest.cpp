// The silence shortcut: it opens only once the input has been quiet past the tail, the last
// output was quiet and the engine is at rest; a tail set per block (one that follows an echo
// time or a tempo) counts against the silence already heard.

#include "framework/shell/SilenceGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qv::shell
{
TEST (SilenceGate, OpensOnlyPastTheTailWithAQuietOutputAndTheEngineAtRest)
{
    SilenceGate gate;
    gate.prepare (100, 1.0e-5f);
    EXPECT_FALSE (gate.canSkip (true)) << "nothing heard yet";

    gate.noteInput (0.0f, 100);
    gate.noteOutput (0.0f);
    EXPECT_FALSE (gate.canSkip (true)) << "exactly the tail is not past it";
    gate.noteInput (0.0f, 1);
    EXPECT_TRUE (gate.canSkip (true));
    EXPECT_FALSE (gate.canSkip (false)) << "an engine still busy keeps it shut";

    gate.noteOutput (0.5f);
    EXPECT_FALSE (gate.canSkip (true)) << "a sounding output keeps it shut";
    gate.noteOutput (0.0f);

    // A sound, a NaN or a peak at the threshold starts the count over.
    for (const float peak : { 1.0f, 1.0e-5f, std::numeric_limits<float>::quiet_NaN() })
    {
        SCOPED_TRACE (peak);
        gate.noteInput (0.0f, 500);
        ASSERT_TRUE (gate.canSkip (true));
        gate.noteInput (peak, 64);
        EXPECT_FALSE (gate.canSkip (true));
        EXPECT_EQ (gate.silentSamples(), 0u);
    }
}

TEST (SilenceGate, ATailSetEveryBlockOpensOnTheSampleItAsksFor)
{
    // How many silent samples the product wants before sleeping, and the blocks it hears.
    struct Case
    {
        double after;
        int block;
        int openAt; // silent samples heard when it first opens
    };
    for (const Case c : { Case { 1000.0, 100, 1000 }, Case { 1000.0, 64, 1024 }, Case { 999.5, 1, 1000 },
                          Case { 1.0, 1, 1 }, Case { 0.0, 16, 16 } })
    {
        SCOPED_TRACE (testing::Message() << c.after << " in blocks of " << c.block);
        SilenceGate gate;
        gate.prepare (0, 1.0e-5f);
        int heard = 0;
        for (; heard < 5000; heard += c.block)
        {
            gate.sleepAfter (c.after);
            if (gate.canSkip (true))
                break;
            gate.noteInput (0.0f, c.block);
            gate.noteOutput (0.0f);
        }
        EXPECT_EQ (heard, c.openAt);
    }

    // A longer tail arriving later (a slower tempo) shuts it again until the new length has
    // passed; a shorter one opens it at once.
    SilenceGate gate;
    gate.prepare (0, 1.0e-5f);
    gate.sleepAfter (480.0);
    gate.noteInput (0.0f, 480);
    gate.noteOutput (0.0f);
    ASSERT_TRUE (gate.canSkip (true));
    gate.sleepAfter (960.0);
    EXPECT_FALSE (gate.canSkip (true));
    gate.noteInput (0.0f, 479);
    EXPECT_FALSE (gate.canSkip (true));
    gate.noteInput (0.0f, 1);
    EXPECT_TRUE (gate.canSkip (true));
    gate.sleepAfter (10.0);
    EXPECT_TRUE (gate.canSkip (true));
}
} // namespace qv::shell
