// A fork that never reaches its exec (the window system's settings probe, hung under a sanitizer)
// must not outlive the process that made it; a child that runs another program is not ours to end.

#include "testing/TestSupport.h"
#include "tools/vst3host/StrayForks.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace qv::host
{
namespace
{
// The child only waits for its signal: nothing it does after the fork may allocate. It lets go
// of the output, so that a run whose fork outlives it still ends for whoever reads that output.
pid_t forkThatNeverExecs()
{
    const pid_t child = fork();
    if (child == 0)
    {
        close (1);
        close (2);
        for (;;)
            pause();
    }
    return child;
}

pid_t forkRunning (const char* program, const char* argument)
{
    const pid_t child = fork();
    if (child == 0)
    {
        execl (program, program, argument, (char*) nullptr);
        _exit (127);
    }
    return child;
}

bool running (pid_t child)
{
    return juce::File ("/proc/" + juce::String (child) + "/exe").exists();
}

bool imageIsNotOurs (pid_t child)
{
    const auto self = strayforks::imageOf ("self");
    return strayforks::imageOf (std::to_string (child)) != self && ! strayforks::imageOf (std::to_string (child)).empty();
}

constexpr const char* pidFileVariable = "QV_STRAY_FORK_PID_FILE";
} // namespace

TEST (StrayForks, OnlyTheForksStillRunningThisProgramAreEnded)
{
    const pid_t stray = forkThatNeverExecs();
    const pid_t other = forkRunning ("/bin/sleep", "60");
    ASSERT_GT (stray, 0);
    ASSERT_GT (other, 0);
    // The other child is ours until its exec has happened: until then it still runs our image.
    ASSERT_TRUE (qtest::pumpUntil ([other] { return imageIsNotOurs (other); }, 10000));

    const auto ended = endStrayForks();
    EXPECT_NE (std::find (ended.begin(), ended.end(), stray), ended.end());
    EXPECT_EQ (std::find (ended.begin(), ended.end(), other), ended.end());
    EXPECT_FALSE (running (stray)) << "the fork was ended and reaped";
    EXPECT_TRUE (running (other)) << "a child running another program is left alone";

    kill (other, SIGKILL);
    waitpid (other, nullptr, 0);
    if (running (stray))
    {
        kill (stray, SIGKILL);
        waitpid (stray, nullptr, 0);
    }
}

// The test main does it as the process ends: the test runs again in a process of its own, which
// leaves a fork behind as it returns, and that fork must be gone once the process is.
TEST (StrayForks, TheTestMainEndsAForkLeftBehindAsTheProcessEnds)
{
    if (const char* file = std::getenv (pidFileVariable))
    {
        const pid_t stray = forkThatNeverExecs();
        ASSERT_GT (stray, 0);
        ASSERT_TRUE (juce::File (file).replaceWithText (juce::String (stray)));
        return;
    }

    const auto file = qtest::testHome().getChildFile ("stray.pid");
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    setenv (pidFileVariable, file.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess run;
    const bool started = run.start (juce::StringArray { self.getFullPathName(),
                                                        juce::String ("--gtest_filter=") + test->test_suite_name() + "." + test->name() },
                                    juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    unsetenv (pidFileVariable);
    ASSERT_TRUE (started);
    const auto output = run.readAllProcessOutput();
    ASSERT_TRUE (run.waitForProcessToFinish (300000)) << output;
    EXPECT_EQ (run.getExitCode(), 0u) << output;

    const auto stray = (pid_t) file.loadFileAsString().getIntValue();
    ASSERT_GT (stray, 0) << output;
    // Once its parent is gone the child is reparented; ended, it is reaped by whoever has it now.
    const bool gone = qtest::pumpUntil ([stray] { return ! running (stray); }, 10000);
    EXPECT_TRUE (gone) << "the fork outlived the process that made it";
    if (! gone)
        kill (stray, SIGKILL);
}
} // namespace qv::host
