#pragma once

// The fuzz test program's memory cap, its counterpart of libFuzzer's -rss_limit_mb: a thread of
// its own looks at the process's resident memory every few milliseconds, and once past the cap
// it keeps the input being run as a file, says so, and ends the process with exitCode, so that an
// input that makes a reader take gigabytes fails the run with any compiler, before it can take
// the machine.
//
// Threading: the watch runs on its own thread; Running is made and ended on the thread that runs
// the input, and the input's bytes must stay as they are while it lives.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace qv::fuzz
{
class MemoryCap
{
public:
    static constexpr int exitCode = 3;

    /** Starts watching; the cap is in megabytes of resident memory. */
    explicit MemoryCap (std::size_t limitMegabytes);
    ~MemoryCap();

    /** The input being run meanwhile: past the cap it is kept as "fuzz-<name>" in the working
        folder, where the test's other faults are kept. */
    class Running
    {
    public:
        Running (MemoryCap& cap, const std::string& name, const std::uint8_t* data, std::size_t size);
        ~Running();

    private:
        MemoryCap& cap;
    };

    std::size_t limit() const noexcept { return limitMb; }

private:
    void watch();
    void passed (std::size_t megabytes);

    const std::size_t limitMb;
    std::mutex lock; // guards the input below, and the wake-up
    std::string inputName;
    const std::uint8_t* inputData = nullptr;
    std::size_t inputSize = 0;
    bool stopping = false;
    std::condition_variable wake;
    std::thread thread;
};

/** The process's resident memory now, in megabytes (0 where the system does not say). */
std::size_t residentMegabytes();

/** The cap of the fuzz runs (QUORVEL_FUZZ_RSS_LIMIT_MB, the clang runs' -rss_limit_mb), made and
    started on first use and kept for the whole process. */
MemoryCap& fuzzRunCap();
} // namespace qv::fuzz
