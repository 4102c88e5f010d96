#pragma once

// Feels: the timing shift and velocity factor of each sixteenth of a 4/4 bar. The built-in
// table, the "FEEL" element and its ".tbfeel" file, and the listing of the feels folder.
//
// Threading: feelTable from any thread (built once on first use); the rest on the message thread.

#include "steps/Step.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace qv::steps
{
const std::vector<Feel>& feelTable();
std::vector<Feel> buildFeelTable();

/** In every beat the sixteenths get shifts 0, offShift, andShift, offShift and factors downVel
    (beats 1 and 3) or 1 (beats 2 and 4), offVel, andVel, offVel. */
Feel makeFeel (const juce::String& name, float andShift, float offShift, float downVel, float andVel, float offVel);

juce::ValueTree feelToTree (const Feel& feel);
Feel feelFromTree (const juce::ValueTree& tree);

/** The feel as an XML document (lines wrapped at 60 characters, CR LF); false when the folder or
    the file could not be written. */
bool writeFeelFile (const Feel& feel, const juce::File& file);
/** A feel saved without a name is called after its file; an unreadable path gives an empty name. */
Feel readFeelFile (const juce::File& file);
/** The ".tbfeel" files directly in the folder, hidden ones left out, in natural order. */
juce::StringArray listFeelFiles (const juce::File& folder);
} // namespace qv::steps
