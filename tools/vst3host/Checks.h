#pragma once

// Results of the host's checks: each check has a name ("blocks.odd", "state.roundtrip", ...), a
// status and, when it did not pass, one reason. Reports print as text for people and as JSON for
// the ctest entries that expect a given check to fail for a given reason.

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::host
{
enum class Status
{
    pass,
    fail,
    skip // the check does not apply to this plug-in (the reason says why)
};

struct CheckResult
{
    juce::String name;
    Status status = Status::pass;
    juce::String reason;
    double seconds = 0;

    static CheckResult passed (juce::String name) { return { std::move (name), Status::pass, {}, 0 }; }
    static CheckResult failed (juce::String name, juce::String why) { return { std::move (name), Status::fail, std::move (why), 0 }; }
    static CheckResult skipped (juce::String name, juce::String why) { return { std::move (name), Status::skip, std::move (why), 0 }; }
};

struct Report
{
    juce::String plugin;
    juce::String command;
    std::vector<CheckResult> checks;

    bool passed() const;
    const CheckResult* find (const juce::String& name) const;
    juce::var toJson() const;
    juce::String toText() const;
    static bool fromJson (const juce::String& json, Report& out);
};

juce::String statusName (Status);

/** Adds a skipped "realtime.watch" entry when this program does not link qv_rtwatch, so that a
    report says what it could not see. */
void noteUnwatchedAudio (Report&);
} // namespace qv::host
