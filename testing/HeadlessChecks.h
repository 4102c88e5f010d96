#pragma once

// A product's processor leaves the window system alone: made, played, through every program, its
// state and its undo history, with no editor, it never connects to the X display. Once per test
// process, since the check ends by opening the window system to show the watch would have seen it;
// a program run whole runs it again in a process of its own.

#include "tools/vst3host/DisplayWatch.h"
#include "tools/vst3host/Headless.h"

#include <gtest/gtest.h>

namespace qv::qtest
{
/** True once this process has made JUCE's window system, connected or not (WindowSystem.cpp). */
bool windowSystemOpened();

/** Runs the current test again, alone, in a new process of this program, and expects it to pass
    there, run and not skipped. */
inline void expectPassesInAProcessOfItsOwn()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE (test, nullptr);
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const juce::StringArray command { self.getFullPathName(),
                                      juce::String ("--gtest_filter=") + test->test_suite_name() + "." + test->name() };
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    juce::String output;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 300000.0;
    while (child.isRunning() && juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        char buffer[4096];
        const int n = child.readProcessOutput (buffer, (int) sizeof (buffer));
        if (n > 0)
            output += juce::String::fromUTF8 (buffer, n);
    }
    ASSERT_FALSE (child.isRunning()) << "the test alone did not finish in five minutes";
    output += child.readAllProcessOutput();
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    EXPECT_FALSE (output.contains ("[  SKIPPED ]")) << output;
}

/** Makes a Processor under a display watch and exercises it without an editor, with edit (given
    the processor) as the product's own edits between the rounds. */
template <typename Processor, typename Edit>
void expectNoDisplayWithoutEditor (Edit&& edit)
{
    // JUCE opens the window system once per process. After an earlier test of this process did
    // (any editor or look does, and a headless one never connects again), neither half of the
    // check can be seen
    // here: the test runs again alone, in a process of its own (as ctest runs every test).
    if (windowSystemOpened())
    {
        expectPassesInAProcessOfItsOwn();
        return;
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
