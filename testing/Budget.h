#pragma once

// What one piece of work costs: its wall time and the most memory the process held above what it
// held when the work began (the kernel's resident high-water mark, reset just before), with the
// address space capped meanwhile, so that a reader gone wrong fails its test in a moment instead
// of taking the shared machine's memory. Linux only, like the tests' main.
//
// Under a sanitizer, and in an unoptimised debug build, the times are stretched. Under a sanitizer memory goes unmeasured: its runtime keeps freed
// memory in quarantine and maps its shadow as it goes, which says nothing of the reader's own use.
//
// Threading: the calling thread; the work may start threads of its own.

#include <juce_core/juce_core.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #define QUORVEL_BUDGET_SANITIZED 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
        #define QUORVEL_BUDGET_SANITIZED 1
    #endif
#endif

namespace qv::qtest
{
struct Cost
{
    /** The wall time, or the process's processor time where that is less: a busy machine
        stretches the one and not the other, and no budget should fail for another program's load. */
    double seconds = 0.0;
    double wallSeconds = 0.0;
    juce::int64 peakBytes = 0;    // above the resident size at the start; 0 when unmeasured
    bool ranOutOfMemory = false;  // an allocation met the address-space cap
};

/** The budget every hostile input must keep: a reader finishes inside it or refuses. */
struct Budget
{
    double seconds = 2.0;
    juce::int64 bytes = (juce::int64) 256 << 20;
};

#ifdef QUORVEL_BUDGET_SANITIZED
inline constexpr bool memoryIsMeasured = false;
inline constexpr double timeStretch = 20.0;
#elif ! defined(__OPTIMIZE__)
// A debug build, unoptimised, for its assertions: its times say nothing of the product's either.
inline constexpr bool memoryIsMeasured = true;
inline constexpr double timeStretch = 20.0;
#else
inline constexpr bool memoryIsMeasured = true;
inline constexpr double timeStretch = 1.0;
#endif

namespace budget_detail
{
/** A "VmXxx:" line of /proc/self/status in bytes; 0 when absent. */
inline juce::int64 statusBytes (const char* field)
{
    juce::int64 kb = 0;
    if (auto* f = std::fopen ("/proc/self/status", "r"))
    {
        char line[256];
        const auto length = std::strlen (field);
        while (std::fgets (line, sizeof (line), f) != nullptr)
            if (std::strncmp (line, field, length) == 0)
                kb = std::atoll (line + length);
        std::fclose (f);
    }
    return kb * 1024;
}

inline bool resetHighWaterMark()
{
    auto* f = std::fopen ("/proc/self/clear_refs", "w");
    if (f == nullptr)
        return false;
    const bool ok = std::fputs ("5", f) >= 0;
    return std::fclose (f) == 0 && ok;
}

/** What every thread of the process has spent on the processor so far, user and system. */
inline double processorSeconds()
{
    rusage used {};
    if (getrusage (RUSAGE_SELF, &used) != 0)
        return 0.0;
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (used.ru_utime) + seconds (used.ru_stime);
}

inline std::atomic<bool>& allocationRefused()
{
    static std::atomic<bool> refused { false };
    return refused;
}
} // namespace budget_detail

/** Runs work once and measures it. addressRoom is how far the address space may grow meanwhile:
    far above the budget (new threads reserve stacks and heaps they never touch), far below what
    the machine holds. */
inline Cost costOf (const std::function<void()>& work, juce::int64 addressRoom = (juce::int64) 3 << 30)
{
    using namespace budget_detail;
    Cost cost;
    allocationRefused() = false;

    // Memory freed earlier but still held by the allocator would hide what the work takes again.
    malloc_trim (0);
    const bool measured = memoryIsMeasured && resetHighWaterMark();
    const auto residentBefore = statusBytes ("VmRSS:");
    rlimit before {};
    const bool capped = memoryIsMeasured && getrlimit (RLIMIT_AS, &before) == 0;
    if (capped)
    {
        auto limited = before;
        const auto wanted = (rlim_t) (statusBytes ("VmSize:") + addressRoom);
        limited.rlim_cur = before.rlim_max == RLIM_INFINITY ? wanted : std::min (before.rlim_max, wanted);
        setrlimit (RLIMIT_AS, &limited);
    }
    const auto previousHandler = std::set_new_handler ([] {
        allocationRefused() = true;
        throw std::bad_alloc();
    });

    const auto start = std::chrono::steady_clock::now();
    const auto processorStart = processorSeconds();
    try
    {
        work();
    }
    catch (const std::bad_alloc&)
    {
        allocationRefused() = true;
    }
    cost.wallSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    cost.seconds = std::min (cost.wallSeconds, processorSeconds() - processorStart);

    std::set_new_handler (previousHandler);
    if (capped)
        setrlimit (RLIMIT_AS, &before);
    if (measured)
        cost.peakBytes = std::max ((juce::int64) 0, statusBytes ("VmHWM:") - residentBefore);
    cost.ranOutOfMemory = allocationRefused().load();
    return cost;
}

/** Whether the cost keeps the budget, and if not, what it spent. */
inline bool keeps (const Cost& cost, const Budget& budget, juce::String& spent)
{
    spent = juce::String (cost.seconds, 3) + " s (" + juce::String (cost.wallSeconds, 3) + " s of wall time), " + juce::String (cost.peakBytes >> 20) + " MB"
            + (cost.ranOutOfMemory ? ", ran out of address space" : "");
    return ! cost.ranOutOfMemory && cost.seconds <= budget.seconds * timeStretch && cost.peakBytes <= budget.bytes;
}
} // namespace qv::qtest
