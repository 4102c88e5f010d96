#pragma once

// The text form in which value lists (edit-guard baselines, undo labels) are stored: every value
// with 6 decimals, separated by single spaces, for example "0.500000 1.000000 0.250000".

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::hw
{
juce::String valuesToText (const std::vector<float>& values);

/** Splits at every single space and reads each piece as a number: an empty text gives an empty
    list, an empty piece (two spaces in a row) and a piece that is not a number read as 0, and so
    does a piece that reads as infinite or NaN. */
std::vector<float> valuesFromText (const juce::String& text);
} // namespace qv::hw
