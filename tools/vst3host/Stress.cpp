/*
 * Runs the stress checks by name, either in this process or each in a child process, and collects
 * their results in a Report. runStress picks the names and sends each one to isolated when a child
 * program is set, else to runStressCheck. isolated starts that program through runChild, reads its
 * standard output until it closes or the time runs out, then combines the result line found there
 * with the way the process ended. runStressCheck looks the name up in the table from stressChecks,
 * loads the plug-in into a new Session and runs the check on it.
 */
#include "tools/vst3host/Stress.h"
#include "tools/vst3host/StressSession.h"

#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment is a C global; it must stay outside our namespace.
extern char** environ;

namespace qv::host
{
// Starts the line that carries a child's JSON report, so isolated can tell it from other text on
// the same output. Stress.h declares it extern, without which a const at namespace scope would be
// local to this file.
const char* const childResultMarker = "QVHOST-CHECK-RESULT ";

namespace
{
struct ChildOutcome
{
    bool started = false;
    bool timedOut = false;
    // Stays -1 unless the process exited by itself; after a death by signal, signal is set
    // instead.
    int exitCode = -1;
    int signal = 0;
    juce::String output;
};

// Runs a program with an argument list (never through a shell), capturing its standard output.
ChildOutcome runChild (const juce::StringArray& args, double timeoutSeconds)
{
    ChildOutcome out;
    int pipeFds[2];
    if (pipe (pipeFds) != 0)
        return out;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The order matters: the write end must become standard output before the two original
    // descriptors are closed.
    posix_spawn_file_actions_adddup2 (&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose (&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose (&actions, pipeFds[1]);

    std::vector<std::string> storage;
    for (auto& a : args)
        storage.push_back (a.toStdString());
    // argv points into the strings of storage, so storage has to be complete first: growing it
    // could move the strings and leave the pointers dangling.
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    pid_t pid = 0;
    const int rc = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    // While the parent kept its own write end open, read would never report the end of the output.
    close (pipeFds[1]);
    if (rc != 0)
    {
        close (pipeFds[0]);
        return out;
    }
    out.started = true;

    // One deadline for the whole run; output that keeps arriving doesn't extend it.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutSeconds * 1000.0;
    std::string text;
    char chunk[4096];
    for (;;)
    {
        const auto left = deadline - juce::Time::getMillisecondCounterHiRes();
        if (left <= 0)
        {
            out.timedOut = true;
            kill (pid, SIGKILL);
            break;
        }
        pollfd pfd { pipeFds[0], POLLIN, 0 };
        const int ready = poll (&pfd, 1, (int) std::min (left, 200.0));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0)
        {
            const auto n = read (pipeFds[0], chunk, sizeof (chunk));
            if (n <= 0)
                break;
            text.append (chunk, (size_t) n);
        }
    }
    close (pipeFds[0]);

    // Runs after a timeout too, so that the killed child is reaped. The wait is repeated when a
    // signal interrupts it.
    int status = 0;
    while (waitpid (pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (WIFEXITED (status))
        out.exitCode = WEXITSTATUS (status);
    else if (WIFSIGNALED (status))
        out.signal = WTERMSIG (status);
    out.output = juce::String (text);
    return out;
}

CheckResult isolated (const juce::String& name, const juce::String& source, const StressOptions& options)
{
    juce::StringArray args { options.childProgram.getFullPathName(), "stress", "--child", "--check", name,
                             "--seed", juce::String (options.seed), source };
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto outcome = runChild (args, options.childTimeoutSeconds);
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

    // Starts out as a failure, so the paths below that find no result just fill in the reason.
    CheckResult r = CheckResult::failed (name, {});
    r.seconds = seconds;
    if (! outcome.started)
    {
        r.reason = "could not start " + options.childProgram.getFullPathName();
        return r;
    }

    for (auto& line : juce::StringArray::fromLines (outcome.output))
    {
        if (! line.startsWith (childResultMarker))
            continue;
        Report one;
        if (Report::fromJson (line.fromFirstOccurrenceOf (childResultMarker, false, false), one) && ! one.checks.empty())
        {
            auto got = one.checks.front();
            // The time of the whole child process, its start and the loading of the plug-in
            // included, replaces what the child measured.
            got.seconds = seconds;
            if (outcome.signal == 0 && outcome.exitCode == 0)
                return got;
            // A check that failed by itself keeps its own reason, however the process ended.
            if (got.status != Status::fail)
            {
                // It finished the check but died on the way out (the plug-in's teardown).
                got.status = Status::fail;
                got.reason = "the check passed, then the process ";
                got.reason << (outcome.signal != 0 ? "crashed on shutdown (signal " + juce::String (outcome.signal) + ": "
                                                         + juce::String (strsignal (outcome.signal)) + ")"
                                                   : "exited with code " + juce::String (outcome.exitCode));
            }
            return got;
        }
    }

    // The timeout is tested first because the kill in runChild also leaves a signal, which would
    // otherwise read as a crash.
    if (outcome.timedOut)
        r.reason = "timed out after " + juce::String (options.childTimeoutSeconds) + " s (hung or far too slow)";
    else if (outcome.signal != 0)
        r.reason = "crashed (signal " + juce::String (outcome.signal) + ": " + juce::String (strsignal (outcome.signal)) + ")";
    else
        r.reason = "the check process exited with code " + juce::String (outcome.exitCode) + " and no result";
    return r;
}
} // namespace

juce::StringArray stressCheckNames()
{
    juce::StringArray names;
    for (auto& c : stressChecks())
        names.add (c.name);
    return names;
}

CheckResult runStressCheck (const juce::String& name, const juce::String& source, const StressOptions& options)
{
    for (auto& c : stressChecks())
    {
        if (juce::String (c.name) != name)
            continue;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        juce::String error;
        Session session (source, options.seed);
        // The checks return results without a name; name and time are filled in below. The time
        // includes loading the plug-in.
        CheckResult r = session.load (error) ? c.run (session) : CheckResult::failed (name, error);
        r.name = name;
        r.seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        return r;
    }
    return CheckResult::failed (name, "no such check (known: " + stressCheckNames().joinIntoString (", ") + ")");
}

Report runStress (const juce::String& source, const StressOptions& options)
{
    Report report;
    report.plugin = source;
    report.command = "stress";
    for (auto& name : stressCheckNames())
    {
        if (! options.only.isEmpty() && ! options.only.contains (name))
            continue;
        std::cerr << "  running " << name << std::endl;
        report.checks.push_back (options.childProgram != juce::File() ? isolated (name, source, options)
                                                                      : runStressCheck (name, source, options));
    }
    // The loop above goes by the known names, so a misspelt one would vanish without this entry.
    for (auto& wanted : options.only)
        if (! stressCheckNames().contains (wanted))
            report.checks.push_back (CheckResult::failed (wanted, "no such check"));
    if (options.childProgram == juce::File())
        noteUnwatchedAudio (report);
    return report;
}
} // namespace qv::host
