// The leak check at exit, in a process that has loaded a library with thread-locals and still has
// the threads that touched them, as every in-process host of a plug-in bundle has: it finishes,
// and it still reports a block nothing holds. Defaults.cpp.in says why the runtime's watch on
// __tls_get_addr is off for that.

#include "ProbeRun.h"

#include <gtest/gtest.h>

namespace
{
qv::sanitizers::Run probe (const juce::StringArray& environment, const juce::StringArray& cases)
{
    return qv::sanitizers::runProbe (QV_LEAK_PROBE, environment, cases);
}

constexpr const char* crashed = "LeakSanitizer has encountered a fatal error";
} // namespace

TEST (LeakCheck, ThreadLocalsOfALoadedLibraryNeitherCrashTheCheckNorHideALeak)
{
    struct Case
    {
        const char* probeCase;
        bool leaks;
    };
    for (const auto& c : { Case { "", false }, Case { "leak", true } })
    {
        SCOPED_TRACE (c.leaks ? "a block dropped" : "nothing dropped");
        // Several runs: where a thread-local block lands differs from run to run.
        for (int i = 0; i < 3; ++i)
        {
            const auto run = probe ({}, c.probeCase[0] != 0 ? juce::StringArray { c.probeCase } : juce::StringArray {});
            EXPECT_TRUE (run.output.contains ("done")) << run.output;
            EXPECT_FALSE (run.output.contains (crashed)) << run.output;
            if (c.leaks)
            {
                EXPECT_NE (run.exitCode, 0) << run.output;
                EXPECT_TRUE (run.output.contains ("Direct leak of 333 byte(s) in 1 object(s)")) << run.output;
            }
            else
            {
                EXPECT_EQ (run.exitCode, 0) << run.output;
                EXPECT_FALSE (run.output.contains ("leaked")) << run.output;
            }
        }
    }
}

// gcc 12's runtime takes a dynamic thread-local block for one of glibc's before 2.25 by where it
// lies; with its watch on __tls_get_addr back on, the same run crashes the check.
TEST (LeakCheck, WithTheRuntimesThreadLocalWatchOnTheSameRunCrashesTheCheck)
{
#if defined(__clang__) || __GNUC__ != 12
    GTEST_SKIP() << "only gcc 12's runtime is known to misread thread-local blocks";
#else
    const auto run = probe ({ "ASAN_OPTIONS=intercept_tls_get_addr=1" }, {});
    EXPECT_TRUE (run.output.contains ("done")) << run.output;
    EXPECT_TRUE (run.output.contains (crashed)) << run.output;
    EXPECT_NE (run.exitCode, 0) << run.output;
#endif
}
