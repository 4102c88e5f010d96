#pragma once

// A probe program of the sanitizer checks run to its end, under /usr/bin/env so that a case can
// put the runtime's options before it: what it printed on either stream and how it exited (-1
// when it could not start or did not end in five minutes).

#include <juce_core/juce_core.h>

namespace qv::sanitizers
{
struct Run
{
    int exitCode = -1;
    juce::String output;
};

inline Run runProbe (const juce::String& program, const juce::StringArray& environment, const juce::StringArray& cases)
{
    juce::StringArray args { "/usr/bin/env" };
    args.addArray (environment);
    args.add (program);
    args.addArray (cases);
    juce::ChildProcess child;
    Run run;
    if (! child.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    run.output = child.readAllProcessOutput();
    if (child.waitForProcessToFinish (300000))
        run.exitCode = (int) child.getExitCode();
    return run;
}
} // namespace qv::sanitizers
