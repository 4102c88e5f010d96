#pragma once

// Work that may abort, hang or take all memory, run in a child process of its own: a forked
// child with its address space capped, ended (SIGKILL) once a time-out passes, so that a fault
// in the work fails the test or the measurement that asked for it instead of ending it. The
// child answers in text through a pipe; how it ended, its wall time and the most memory it held
// come from the system.
//
// runMeasured measures the work inside the child (Budget.h's costOf) and hands the parent its
// figures with the work's own answer.
//
// Threading: call from one thread. The child runs body and leaves at once (_exit), so nothing of
// the parent's state is torn down twice. Linux only, like the tests' main.

#include "testing/Budget.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qv::qtest
{
struct ChildEnd
{
    enum class How { answered, died, timedOut, notStarted } how = How::notStarted;
    std::string said;        // what the child wrote before it ended
    int signal = 0;          // what ended it, when it died
    double wallSeconds = 0.0;
    juce::int64 residentPeakBytes = 0; // the child's resident high-water mark, its parent's pages it held included

    /** "did not return in 20 s", "died of signal 6 (Aborted) after 2.1 s at 1,500 MB", or empty when it answered. */
    juce::String describe (double timeoutSeconds) const
    {
        if (how == How::timedOut)
            return "did not return in " + juce::String (timeoutSeconds, 0) + " s";
        if (how == How::died)
            return "died of signal " + juce::String (signal) + " (" + juce::String (::strsignal (signal)) + ") after "
                   + juce::String (wallSeconds, 1) + " s at " + juce::String (residentPeakBytes >> 20) + " MB";
        if (how == How::notStarted)
            return "could not start";
        return {};
    }
};

/** body's answer, run in a forked child whose address space may grow by addressRoom (unless a
    sanitizer's runtime holds it, see Budget.h; 0: as the parent's) and which is ended after
    timeoutSeconds. */
inline ChildEnd runContained (const std::function<std::string()>& body, double timeoutSeconds,
                              juce::int64 addressRoom = (juce::int64) 1 << 30)
{
    ChildEnd end;
    int ends[2];
    if (::pipe (ends) != 0)
        return end;
    const auto start = std::chrono::steady_clock::now();
    const auto pid = ::fork();
    if (pid < 0)
    {
        ::close (ends[0]);
        ::close (ends[1]);
        return end;
    }
    if (pid == 0)
    {
        ::close (ends[0]);
        if (memoryIsMeasured && addressRoom > 0)
        {
            rlimit limit {};
            if (::getrlimit (RLIMIT_AS, &limit) == 0)
            {
                const auto wanted = (rlim_t) (budget_detail::statusBytes ("VmSize:") + addressRoom);
                limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min (limit.rlim_max, wanted);
                ::setrlimit (RLIMIT_AS, &limit);
            }
        }
        const auto said = body();
        for (size_t done = 0; done < said.size();)
        {
            const auto n = ::write (ends[1], said.data() + done, said.size() - done);
            if (n <= 0)
                break;
            done += (size_t) n;
        }
        ::_exit (0);
    }
    ::close (ends[1]);
    const auto deadline = start + std::chrono::duration<double> (timeoutSeconds);
    bool timedOut = false;
    for (;;)
    {
        const auto left = std::chrono::duration<double> (deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0.0)
        {
            timedOut = true;
            break;
        }
        pollfd wait { ends[0], POLLIN, 0 };
        const auto ready = ::poll (&wait, 1, (int) std::ceil (left * 1000.0));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[4096];
        const auto n = ::read (ends[0], buffer, sizeof (buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        end.said.append (buffer, (size_t) n);
    }
    if (timedOut)
        ::kill (pid, SIGKILL);
    ::close (ends[0]);
    int status = 0;
    rusage used {};
    while (::wait4 (pid, &status, 0, &used) < 0 && errno == EINTR) {}
    end.wallSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    end.residentPeakBytes = (juce::int64) used.ru_maxrss * 1024;
    if (timedOut)
        end.how = ChildEnd::How::timedOut;
    else if (WIFSIGNALED (status))
    {
        end.how = ChildEnd::How::died;
        end.signal = WTERMSIG (status);
    }
    else
        end.how = WIFEXITED (status) && WEXITSTATUS (status) == 0 ? ChildEnd::How::answered : ChildEnd::How::died;
    return end;
}

/** What work measured in a child came to: how the child ended, its answer, and what the work
    cost there (costOf), when it answered. */
struct Measured
{
    ChildEnd end;
    bool answered = false;
    std::string said; // the answer, when the child gave one
    Cost cost;

    /** "0.012 s, 3 MB: <outcome>", or how the child ended. */
    juce::String describe (double timeoutSeconds, const juce::String& outcome) const
    {
        if (! answered)
            return end.describe (timeoutSeconds);
        return juce::String (cost.seconds, 3) + " s, " + juce::String ((double) cost.peakBytes / (1 << 20), 1) + " MB"
               + (cost.ranOutOfMemory ? " (ran out of address space)" : "") + ": " + outcome;
    }
};

/** work measured in a child as runContained runs it, then (outside the measure, in the child)
    answer's text of what it made. */
inline Measured runMeasured (const std::function<void()>& work, const std::function<std::string (const Cost&)>& answer,
                             double timeoutSeconds, juce::int64 addressRoom = (juce::int64) 1 << 30)
{
    Measured m;
    m.end = runContained ([&] {
        const auto cost = costOf (work, addressRoom);
        return std::to_string (cost.seconds) + ' ' + std::to_string (cost.wallSeconds) + ' ' + std::to_string (cost.peakBytes) + ' '
               + (cost.ranOutOfMemory ? '1' : '0') + ' ' + answer (cost);
    }, timeoutSeconds, addressRoom);
    if (m.end.how != ChildEnd::How::answered)
        return m;
    std::istringstream in (m.end.said);
    int ranOut = 0;
    in >> m.cost.seconds >> m.cost.wallSeconds >> m.cost.peakBytes >> ranOut;
    m.cost.ranOutOfMemory = ranOut != 0;
    m.answered = ! in.fail();
    in.get();
    m.said.assign (std::istreambuf_iterator<char> (in), {});
    return m;
}
} // namespace qv::qtest
