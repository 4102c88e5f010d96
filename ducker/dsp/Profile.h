#pragma once

// A kick-over-bass profile: the target balance of the kick over the bass between hits (gap), of
// the bass under each kick (dip), the duck length, and, for a learned one, both pitches. The
// eight built-in styles are a process-wide table, built once and never changed.

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::ducker
{
struct Profile
{
    juce::String name;   // the key profiles are found by: exact, case-sensitive
    float gap = 8.0f;    // dB
    float dip = -6.0f;   // dB, normally 0 or below
    float length = 150.0f; // ms
    float kickHz = 0.0f; // 0: not measured
    float bassHz = 0.0f;
};

/** "House / Techno", "Deep / Minimal", ... in menu order. Thread-safe first use. */
const std::vector<Profile>& builtInStyles();

/** The style of exactly that name, or nullptr. */
const Profile* findBuiltInStyle (const juce::String& name);
} // namespace qv::ducker
