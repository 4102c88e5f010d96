#pragma once

// A stand-in for the desktop opener (xdg-open) that appends each address it is started with to a
// log in the test's private home, so a test can see what a click would have opened.

#include "platform/Shell.h"
#include "testing/TestSupport.h"

#include <juce_core/juce_core.h>

namespace qv::qtest
{
struct StubOpener
{
    StubOpener()
    {
        program.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.getFullPathName() + "'\n", false, false, "\n");
        program.setExecutePermission (true);
        platform::setOpenerForTesting (program.getFullPathName());
    }
    ~StubOpener() { platform::setOpenerForTesting ({}); }

    /** What was opened once count addresses were (or the time ran out). */
    juce::StringArray waitFor (int count, int ms = 20000)
    {
        qtest::pumpUntil ([&] { return opened().size() >= count; }, ms);
        return opened();
    }
    juce::StringArray opened() const { return juce::StringArray::fromLines (log.loadFileAsString().trim()); }

    juce::File program = qtest::testHome().getChildFile ("opener.sh");
    juce::File log = qtest::testHome().getChildFile ("opened.txt");
};
} // namespace qv::qtest
