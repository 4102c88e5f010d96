// The processor leaves the window system alone: made, played, through every program, its state
// and its undo history, with no editor, it never connects to the X display.

#include "clipper/processor/RazzekProcessor.h"
#include "tools/vst3host/DisplayWatch.h"
#include "tools/vst3host/Headless.h"

#include <gtest/gtest.h>

namespace qv::clipper
{
TEST (RazzekHeadless, NoConnectionToTheDisplayWithoutAnEditor)
{
    host::DisplayWatch watch;
    ASSERT_TRUE (watch.ok()) << watch.error();
    watch.useForThisProcess();
    {
        RazzekProcessor p;
        host::exerciseWithoutEditor (p, [&] {
            p.setParameterValue ("drive", 6.0f); // the link moves the volume, told by a timer
            p.history.commit();
            p.history.undo();
            p.history.redo();
        });
    }
    EXPECT_EQ (watch.connections(), 0);

    // The watch would have seen it: the window system had not been opened before.
    juce::Desktop::getInstance().getDisplays();
    EXPECT_GT (watch.connections(), 0);
}
} // namespace qv::clipper
