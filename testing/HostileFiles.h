#pragma once

// Files that are no plain files, made at test time. A named pipe blocks whoever opens it for
// reading until a writer comes: code that opens one by mistake would hang its test rather than
// fail it, so PipeWatch comes as that writer once the work has had its time, which releases the
// reader with an end of file and lets the test report the fault. A watched path may be one a pipe
// is renamed over while the test runs.
//
// Threading: a PipeWatch runs one thread of its own between its construction and destruction.
// Linux and macOS only, like the pipes themselves.

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qv::qtest
{
/** A named pipe at file (its folder made); false when the system refused. */
inline bool makePipe (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}

/** A 44-byte WAV header before data: format tag 1 (integer) or 3 (float), channels, rate, bits. */
inline juce::MemoryBlock waveBytes (int formatTag, int channels, int rate, int bits, const void* data, size_t bytes)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt ((int) (36 + bytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort ((short) formatTag);
    out.writeShort ((short) channels);
    out.writeInt (rate);
    out.writeInt (rate * channels * bits / 8);
    out.writeShort ((short) (channels * bits / 8));
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) bytes);
    out.write (data, bytes);
    return out.getMemoryBlock();
}

class PipeWatch
{
public:
    /** Watches pipes; after patience seconds, every reader still blocked on one is released. */
    explicit PipeWatch (std::vector<juce::File> pipesToWatch, double patience = 5.0)
        : pipes (std::move (pipesToWatch)),
          thread ([this, patience] { watch (patience); })
    {
    }

    ~PipeWatch()
    {
        {
            const std::lock_guard<std::mutex> hold (mutex);
            finished = true;
        }
        wake.notify_all();
        thread.join();
    }

    /** Whether a reader had to be released: the code under test opened a pipe and waited on it. */
    bool released() const { return releasedOne.load(); }

private:
    void watch (double patience)
    {
        std::unique_lock<std::mutex> hold (mutex);
        if (wake.wait_for (hold, std::chrono::duration<double> (patience), [this] { return finished; }))
            return;
        // Opening the writing end succeeds only while a reader waits on the other; closing it
        // again gives that reader an end of file. A watched path may hold a plain file for a
        // while (a pipe is renamed over it later): only a pipe there is opened.
        while (! wake.wait_for (hold, std::chrono::milliseconds (20), [this] { return finished; }))
            for (const auto& p : pipes)
            {
                struct stat info;
                if (::stat (p.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISFIFO (info.st_mode))
                    continue;
                if (const int fd = ::open (p.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
                {
                    ::close (fd);
                    releasedOne = true;
                }
            }
    }

    std::vector<juce::File> pipes;
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    std::atomic<bool> releasedOne { false };
    std::thread thread;
};
} // namespace qv::qtest
