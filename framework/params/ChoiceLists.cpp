/*
 * Pairs the names of the rate divisions with their lengths in beats, so that one index is good for
 * both lists.
 */
#include "framework/params/ChoiceLists.h"

namespace qv::mod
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
    // Row for row with divisionNames: index 8 is "1/4 dot", 1.5 beats. A bar counts as four beats.
    static constexpr double beats[] = { 32.0, 16.0, 8.0, 4.0, 2.0, 3.0, 4.0 / 3.0, 1.0, 1.5,
                                        2.0 / 3.0, 0.5, 0.75, 1.0 / 3.0, 0.25, 0.375, 1.0 / 6.0, 0.125 };
    if (index < 0)
        return beats[0];
    if (index > 16)
        return beats[16];
    return beats[index];
}
} // namespace qv::mod
