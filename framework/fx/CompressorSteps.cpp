/*
 * Turns a choice's index into the text to show or the value to run on, from lists in the same
 * order, so a step added, moved or dropped has to change in both lists and in the clamp's upper
 * limit.
 */
#include "framework/fx/CompressorSteps.h"

namespace qv::fx
{
const juce::StringArray& attackNames()
{
    static const juce::StringArray names { "0.01 ms", "0.1 ms", "0.3 ms", "1 ms", "3 ms", "10 ms", "30 ms" };
    return names;
}

const juce::StringArray& releaseNames()
{
    static const juce::StringArray names { "0.1 s", "0.2 s", "0.4 s", "0.6 s", "0.8 s", "1.2 s", "auto" };
    return names;
}

const juce::StringArray& ratioNames()
{
    static const juce::StringArray names { "2:1", "4:1", "10:1" };
    return names;
}

float ratioValue (int index) noexcept
{
    static constexpr float ratios[] = { 2.0f, 4.0f, 10.0f };
    return ratios[juce::jlimit (0, 2, index)];
}

float attackMs (int index) noexcept
{
    static constexpr float times[] = { 0.01f, 0.1f, 0.3f, 1.0f, 3.0f, 10.0f, 30.0f };
    return times[juce::jlimit (0, 6, index)];
}

bool isAutoRelease (int index) noexcept { return index >= autoReleaseIndex; }

float releaseSeconds (int index) noexcept
{
    static constexpr float times[] = { 0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.2f };
    // Index 5 gives 1.2 s, index 6 and above give 0.1 s, and a negative index is held at 0.
    return isAutoRelease (index) ? times[0] : times[juce::jlimit (0, 5, index)];
}
} // namespace qv::fx
