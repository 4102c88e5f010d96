/*
 * Polls resident memory on a background thread and ends the process once it exceeds the limit.
 * Running publishes the current input under the mutex and clears it on destruction. The watch
 * holds that mutex except while it waits, so an input cannot be withdrawn while it is being
 * written out.
 */
#include "MemoryCap.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace qv::fuzz
{
namespace
{
// Often enough that no reader can touch a gigabyte between two looks.
constexpr auto interval = std::chrono::milliseconds (5);
} // namespace

std::size_t residentMegabytes()
{
    // The second field of statm: resident pages.
    std::FILE* f = std::fopen ("/proc/self/statm", "r");
    if (f == nullptr)
        return 0;
    unsigned long total = 0, resident = 0;
    const bool read = std::fscanf (f, "%lu %lu", &total, &resident) == 2;
    std::fclose (f);
    // Rounds down: 25,700 pages of 4096 bytes give 100.
    return read ? (std::size_t) resident * (std::size_t) sysconf (_SC_PAGESIZE) / (1024 * 1024) : 0;
}

// The thread is the last member declared, so the lock, flag and condition variable exist before
// watch() uses them.
MemoryCap::MemoryCap (std::size_t limitMegabytes) : limitMb (limitMegabytes), thread ([this] { watch(); }) {}

MemoryCap::~MemoryCap()
{
    {
        const std::lock_guard<std::mutex> l (lock);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

MemoryCap::Running::Running (MemoryCap& c, const std::string& name, const std::uint8_t* data, std::size_t size) : cap (c)
{
    const std::lock_guard<std::mutex> l (cap.lock);
    cap.inputName = name;
    cap.inputData = data;
    cap.inputSize = size;
}

MemoryCap::Running::~Running()
{
    const std::lock_guard<std::mutex> l (cap.lock);
    cap.inputName.clear();
    cap.inputData = nullptr;
    cap.inputSize = 0;
}

void MemoryCap::watch()
{
    std::unique_lock<std::mutex> l (lock);
    // A timeout with stopping still false yields false and runs another check; the destructor's
    // wake-up ends the loop.
    while (! wake.wait_for (l, interval, [this] { return stopping; }))
    {
        const auto now = residentMegabytes();
        if (now > limitMb)
            passed (now);
    }
}

void MemoryCap::passed (std::size_t megabytes)
{
    // Called with the lock held, so the input stays while it is written; the process ends here.
    std::string what = "while no input was running";
    if (! inputName.empty())
    {
        const auto path = "fuzz-" + inputName;
        bool kept = false;
        if (std::FILE* f = std::fopen (path.c_str(), "wb"))
        {
            kept = std::fwrite (inputData, 1, inputSize, f) == inputSize;
            // fclose comes first so that it runs even after a short write; buffered data may fail
            // only here.
            kept = std::fclose (f) == 0 && kept;
        }
        what = "by the input " + inputName + (kept ? ", kept in " : ", which could not be kept in ") + path;
    }
    std::fprintf (stderr, "the memory cap of %zu MB was passed (%zu MB) %s\n", limitMb, megabytes, what.c_str());
    std::fflush (stderr);
    // Skips static destructors: fuzzRunCap's would wait for the lock this thread holds.
    std::_Exit (exitCode);
}

MemoryCap& fuzzRunCap()
{
    static MemoryCap cap (QUORVEL_FUZZ_RSS_LIMIT_MB);
    return cap;
}
} // namespace qv::fuzz
