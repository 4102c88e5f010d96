#pragma once

// What the process writes to its standard error while a tap is open: a loaded bundle tells its
// faults there (JUCE's debug output), out of reach of the test's own variables. The descriptor is
// pointed at a file of the tap's own and put back as the tap ends, and what was caught is passed
// on to the real standard error, so nothing is hidden from the test's log.

#include <juce_core/juce_core.h>

#include <cstdio>
#include <iostream>

#include <unistd.h>

namespace qv::qtest
{
class StandardErrorTap
{
public:
    StandardErrorTap()
    {
        flushAll();
        char name[] = "/tmp/quorvel-stderr-XXXXXX";
        file = mkstemp (name);
        if (file < 0)
            return;
        unlink (name);
        saved = dup (2);
        if (saved < 0 || dup2 (file, 2) < 0)
            close();
    }

    ~StandardErrorTap() { finish(); }

    StandardErrorTap (const StandardErrorTap&) = delete;
    StandardErrorTap& operator= (const StandardErrorTap&) = delete;

    /** Whether standard error is caught (false: the descriptors could not be had). */
    bool catching() const noexcept { return saved >= 0; }

    /** Puts standard error back and answers what was written to it since the tap opened. */
    juce::String finish()
    {
        if (saved < 0)
            return caught;
        flushAll();
        dup2 (saved, 2);
        juce::MemoryBlock bytes;
        char buffer[4096];
        for (off_t at = 0;;)
        {
            const auto got = pread (file, buffer, sizeof (buffer), at);
            if (got <= 0)
                break;
            bytes.append (buffer, (size_t) got);
            at += got;
        }
        close();
        if (bytes.getSize() > 0)
        {
            (void) ::write (2, bytes.getData(), bytes.getSize());
            caught = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
        }
        return caught;
    }

private:
    static void flushAll()
    {
        std::cerr.flush();
        std::fflush (stderr);
    }

    void close()
    {
        if (saved >= 0)
            ::close (saved);
        if (file >= 0)
            ::close (file);
        saved = file = -1;
    }

    int file = -1, saved = -1;
    juce::String caught;
};
} // namespace qv::qtest
