// The processor leaves the window system alone: made, played, through every program, its state
// and its undo history, with no editor, it never connects to the X display.

#include "meters/processor/LumetraProcessor.h"
#include "tools/vst3host/DisplayWatch.h"
#include "tools/vst3host/Headless.h"

#include <gtest/gtest.h>

namespace qv::meters
{
TEST (LumetraHeadless, NoConnectionToTheDisplayWithoutAnEditor)
{
    host::DisplayWatch watch;
    ASSERT_TRUE (watch.ok()) << watch.error();
    watch.useForThisProcess();
    {
        LumetraProcessor p;
        host::exerciseWithoutEditor (p, [&] {
            auto* first = p.getParameters()[0];
            first->beginChangeGesture();
            first->setValueNotifyingHost (0.3f);
            first->endChangeGesture();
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
} // namespace qv::meters
