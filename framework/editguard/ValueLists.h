#pragma once

// The text form in which value lists (edit-guard baselines, undo labels) are stored: every value
// with 6 decimals, separated by single spaces, for example "0.500000 1.000000 0.250000".

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::editguard
{
/** The longest list read back: one value per parameter, and no product has a tenth of these. */
inline constexpr size_t maxValues = 4096;

juce::String valuesToText (const std::vector<float>& values);

/** Whether a stored list holds more than maxValues pieces: no list of ours does, and such a
    list is read as none at all. Counted on the bytes, before any piece is made of them. */
bool isOverlongList (const juce::String& text);

/** Splits at every single space and reads each piece as a number: an empty text gives an empty
    list, an empty piece (two spaces in a row) and a piece that is not a number read as 0, and so
    does a piece that reads as infinite or NaN. An overlong list (see above) reads as an empty
    list. */
std::vector<float> valuesFromText (const juce::String& text);
} // namespace qv::editguard
