#pragma once

// Macro step lanes: up to 16 steps of one to four values that scale a macro in time with the
// host.
//
// Threading: `Lane` is the editing surface. Every field is an atomic written one at a time by the
// editor (message thread) and by the model's loaders (under the model's edit lock). The audio
// thread never reads a `Lane`: the model publishes a plain `LaneData` copy of all three lanes
// through a double buffer (see Model), so a load that rewrites every field reaches the audio
// thread whole. `LaneData` and the free functions here hold no shared state.

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>

namespace qv::mod
{
constexpr int laneSteps = 16;
constexpr int laneParts = 4;
constexpr int macroCount = 3;

/** One lane as plain values: what the audio thread reads and what the text forms convert. */
struct LaneData
{
    float values[laneSteps][laneParts] {};
    int parts[laneSteps] {};
    int length = 16;
    int rate = 2;
    bool on = false;
    bool glide = false;

    bool operator== (const LaneData& other) const noexcept;
    bool operator!= (const LaneData& other) const noexcept { return ! (*this == other); }
};

using LaneSet = std::array<LaneData, macroCount>;

/** One lane as the editor edits it: each field its own atomic. */
struct Lane
{
    std::array<std::atomic<float>, laneSteps> first {};
    std::array<std::array<std::atomic<float>, laneParts - 1>, laneSteps> more {};
    std::array<std::atomic<int>, laneSteps> parts {};
    std::atomic<int> length { 16 };
    std::atomic<int> rate { 2 };
    std::atomic<bool> on { false };
    std::atomic<bool> glide { false };

    /** Gives a step several equal values (its first value repeated), so it sounds the same
        until its values are edited. parts of 0 or less gives 1; above 4 gives 4. */
    void splitStep (int step, int parts);

    /** Value j (0..3) of step s: first[s] for j = 0, more[s][j - 1] otherwise. */
    float value (int step, int part) const noexcept;
    void setValue (int step, int part, float v) noexcept;

    LaneData snapshot() const noexcept;
    void assign (const LaneData& data) noexcept;
};

using Lanes = std::array<Lane, macroCount>;

/** Beats per step of a rate index (clamped to 0..3): 1, 0.5, 0.25, 0.125. */
double laneStepBeats (int rate) noexcept;

/** The default lane: values 1, 0, 1, 0 ... one per step, length 16, rate 2, off, no glide. */
LaneData defaultLane() noexcept;

/** Every lane back to the default. */
void initLanes (Lanes& lanes) noexcept;

/** The lane's value at a beat position (a quarter note is one beat); the step it is in goes to
    *step when given. Negative positions wrap to the end of the lane. */
float laneValueAt (const LaneData& lane, double beats, int* step = nullptr) noexcept;
float laneValueAt (const Lane& lane, double beats, int* step = nullptr) noexcept;

/** The steps text: 16 entries joined by ",", each its values with three decimals joined by "|". */
juce::String stepsToText (const LaneData& lane);

/** Reads a steps text into the lane's values and parts; missing entries take the default
    pattern, values are clamped to 0..1, a step with fewer than four values repeats its last. */
void stepsFromText (LaneData& lane, const juce::String& text);

/** The lane of macro k from a MACROS tree: its last LANE child whose macro is k, or the
    defaults (an invalid tree gives the defaults). */
LaneData laneFromTree (const juce::ValueTree& macros, int k);

/** A LANE element for macro k. */
juce::ValueTree laneToTree (const LaneData& lane, int k);
} // namespace qv::mod
