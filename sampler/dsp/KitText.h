#pragma once

// A kit's sounds as a tree of ZONE elements: what the host state keeps, what kit files hold and
// what the processor compares to tell whether the kit was edited. Attributes bear the names of
// the Zone fields and come in one fixed order; runtime fields are never written, attributes that
// hold their neutral value are left out, the five chop settings go together as "chop", the cuts
// as one text of numbers and the own settings as "own_" + name for each one in use.
//
// Elements from older versions are brought forward on read: without "touchv" a sound gets its
// own touch of 0 (it played without velocity then), without "chopv" a chop still at the old
// default method (beat steps, 1/16, no cuts, not a source) becomes "at each hit", and a stored
// trigger of 0 plays until let go.
//
// Threading: plain functions over values; the processor calls them on the message thread.

#include "sampler/dsp/Zone.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace qv::sampler::kits
{
/** A "KIT" tree holding one ZONE child per zone in list order; the browsing sound is left out. */
juce::ValueTree writeZones (const std::vector<Zone>& zones);

/** The zones of a KIT tree, at most 512. Missing attributes keep the zone defaults, the output is
    kept to 0..15 and values an edit could not make are brought into range; an id met twice
    becomes 0, so installing the list gives it a new one. A zone whose path a zone of current
    names, and which holds its sample, shares that sample. */
std::vector<Zone> readZones (const juce::ValueTree& kit, const std::vector<Zone>* current = nullptr);

/** The tree as one line of XML without the declaration: equal kits give equal texts. */
juce::String asText (const std::vector<Zone>& zones);
/** The same for a tree writeZones made. */
juce::String asText (const juce::ValueTree& kit);
} // namespace qv::sampler::kits
