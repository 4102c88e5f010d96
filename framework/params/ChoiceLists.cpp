#include "framework/params/ChoiceLists.h"

namespace mod
{
const juce::StringArray& divisionNames()
{
    static const juce::StringArray names { "8 bars", "4 bars", "2 bars", "1 bar", "1/2", "1/2 dot",
                                           "1/2 trip", "1/4", "1/4 dot", "1/4 trip", "1/8", "1/8 dot",
                                           "1/8 trip", "1/16", "1/16 dot", "1/16 trip", "1/32" };
    return names;
}

double divisionBeats (int index)
{
    static constexpr double beats[] = { 32.0, 16.0, 8.0, 4.0, 2.0, 3.0, 4.0 / 3.0, 1.0, 1.5,
                                        2.0 / 3.0, 0.5, 0.75, 1.0 / 3.0, 0.25, 0.375, 1.0 / 6.0, 0.125 };
    if (index < 0)
        return beats[0];
    if (index > 16)
        return beats[16];
    return beats[index];
}
} // namespace mod

namespace fx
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
    return isAutoRelease (index) ? times[0] : times[juce::jlimit (0, 5, index)];
}
} // namespace fx
