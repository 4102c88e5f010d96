#pragma once

// A kit's sounds as a tree of ZONE elements: what the host state keeps and what the processor
// compares to tell whether the kit was edited. Attributes bear the names of the Zone fields;
// runtime fields are never written, the five chop settings go together as "chop", the cuts as
// one text of numbers and the own settings as "own_" + name for each one in use.
//
// Threading: plain functions over values; the processor calls them on the message thread.

#include "sampler/dsp/Zone.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace qv::sampler::kits
{
/** A "KIT" tree holding one ZONE child per zone, in list order. */
juce::ValueTree writeZones (const std::vector<Zone>& zones);

/** The zones of a KIT tree. Missing attributes keep the zone defaults and values are clamped as
    an edit would clamp them; an id met twice becomes 0, so installing the list gives it a new one. */
std::vector<Zone> readZones (const juce::ValueTree& kit);

/** The tree as XML text: equal kits give equal texts. */
juce::String asText (const std::vector<Zone>& zones);
} // namespace qv::sampler::kits
