#pragma once

#include <juce_core/juce_core.h>

namespace qv::qtest
{
/** The private home folder the running test has to itself (HOME points here). */
juce::File testHome();

/** A folder under the build tree for pictures and renders a test writes for people to look at. */
juce::File outputFolder (const juce::String& sub = {});

/** Runs the message loop for about the given time. Only for letting time itself pass: a test
    that needs something to have happened waits for it with pumpUntil or settle, since on a busy
    machine nothing is done within any fixed time. */
void pumpMessages (int milliseconds);

/** Pumps the message loop until the predicate holds or the time runs out; returns the predicate. */
bool pumpUntil (const std::function<bool()>& done, int timeoutMs);

/** Pumps the message loop until a message posted now has been delivered, so that everything
    posted before it has run too; false when that took longer than the time-out. */
bool settle (int timeoutMs);
} // namespace qv::qtest
