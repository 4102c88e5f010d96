#pragma once

// A product's processor leaves the window system alone: made, played, through every program, its
// state and its undo history, with no editor, it never connects to the X display. Once per test
// process, since the check ends by opening the window system to show the watch would have seen it.

#include "tools/vst3host/DisplayWatch.h"
#include "tools/vst3host/Headless.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace qv::qtest
{
/** Makes a Processor under a display watch and exercises it without an editor, with edit (given
    the processor) as the product's own edits between the rounds. */
template <typename Processor, typename Edit>
void expectNoDisplayWithoutEditor (Edit&& edit)
{
    // JUCE opens the window system once per process, loading the X library as it does. After an
    // earlier test of this process did (any editor does), neither half of the check can be seen;
    // ctest runs every test in a process of its own.
    if (void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
    {
        dlclose (x11);
        GTEST_SKIP() << "the window system was opened by an earlier test of this process: run this test alone";
    }

    host::DisplayWatch watch;
    ASSERT_TRUE (watch.ok()) << watch.error();
    watch.useForThisProcess();
    {
        Processor p;
        host::exerciseWithoutEditor (p, [&] { edit (p); });
    }
    EXPECT_EQ (watch.connections(), 0);

    // The watch would have seen it: the window system had not been opened before.
    juce::Desktop::getInstance().getDisplays();
    EXPECT_GT (watch.connections(), 0);
}
} // namespace qv::qtest
