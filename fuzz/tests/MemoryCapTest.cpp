// The fuzz runs' memory cap: an input that takes more than the cap ends the run, named and kept;
// one that stays below it runs as usual. The cap of the real runs is gigabytes: these set theirs a
// little above what the process holds already, so that the check costs a few megabytes.

#include "fuzz/tests/MemoryCap.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace qv::fuzz
{
namespace
{
constexpr std::size_t chunk = 8 << 20;

// Touched, so that the pages are resident and not only promised.
std::unique_ptr<char[]> touched (std::size_t bytes)
{
    std::unique_ptr<char[]> block (new char[bytes]);
    std::memset (block.get(), 0x5a, bytes);
    return block;
}

juce::File keptAs (const char* name) { return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String ("fuzz-") + name); }

TEST (FuzzMemoryCap, AnInputPastTheCapEndsTheRunAndIsKept)
{
    // Threadsafe: the test runs again in a process of its own, so the cap's thread is its own.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto kept = keptAs ("greedy_reader-7");
    kept.deleteFile();

    EXPECT_EXIT (
        {
            MemoryCap cap (residentMegabytes() + 48);
            static const std::uint8_t input[] = "<PARAMS huge=\"1e999\"/>";
            const MemoryCap::Running running (cap, "greedy_reader-7", input, sizeof input - 1);
            // Up to four times the room the cap leaves, then a generous wait for the watch.
            std::vector<std::unique_ptr<char[]>> held;
            for (int i = 0; i < 24; ++i)
                held.push_back (touched (chunk));
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
            while (std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            std::exit (0);
        },
        ::testing::ExitedWithCode (MemoryCap::exitCode), "memory cap of [0-9]+ MB was passed .* by the input greedy_reader-7, kept in fuzz-greedy_reader-7");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (kept.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), "<PARAMS huge=\"1e999\"/>");
    kept.deleteFile();
}

TEST (FuzzMemoryCap, AnInputBelowTheCapRunsAndTheCapLetsGo)
{
    const auto kept = keptAs ("modest_reader-1");
    kept.deleteFile();
    {
        MemoryCap cap (residentMegabytes() + 256);
        static const std::uint8_t input[] = "x";
        const MemoryCap::Running running (cap, "modest_reader-1", input, 1);
        const auto block = touched (2 * chunk);
        EXPECT_EQ (block[chunk], 0x5a);
    }
    EXPECT_FALSE (kept.exists());
}
} // namespace
} // namespace qv::fuzz
