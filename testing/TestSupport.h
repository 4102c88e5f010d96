#pragma once

#include <juce_core/juce_core.h>

namespace qv::qtest
{
/** The private home folder this test process runs in (HOME points here). */
juce::File testHome();

/** A folder under the build tree for pictures and renders a test writes for people to look at. */
juce::File outputFolder (const juce::String& sub = {});

/** Runs the message loop for about the given time, so timers and posted calls run. */
void pumpMessages (int milliseconds);

/** Pumps the message loop until the predicate holds or the time runs out; returns the predicate. */
bool pumpUntil (const std::function<bool()>& done, int timeoutMs);
} // namespace qv::qtest
