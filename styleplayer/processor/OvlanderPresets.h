#pragma once

// The factory sound table of the chord and style player: the eight style default lists, the 51
// factory presets (each a style's list followed by values of its own, in the family's factory
// table with its style as the category) and the helpers read from them. It is the one table
// behind the parameters' start values (the first preset's), the programs a host lists and the
// factory presets the preset page writes out, so none of them can drift apart.
//
// Threading: every table is a function-local static built on first use (thread-safe) and never
// changed afterwards; any thread may read them.

#include "framework/presets/Factory.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace qv::styleplayer
{
/** (parameter id, plain value): a choice's value is its index, a switch's 0 or 1. */
using ValueList = std::vector<std::pair<const char*, float>>;

inline constexpr int styleCount = 8;

/** "Keys", "Pad", "Bell", "Strings", "Brass", "Organ", "Lead", "Pluck". */
const juce::StringArray& styleNames();
/** A style's default list; below 0 gives Keys, above 7 Pluck. */
const ValueList& styleDefaults (int style);
/** The factory presets: each row's values are the style's default list, then the preset's own
    (a later pair for an id wins); its category is its style's name in lower case. */
const presets::FactoryTable& factoryTable();
const std::vector<presets::FactoryPreset>& factoryPresets();
const juce::StringArray& factoryPresetNames();
/** The last "style" value of the preset's list, truncated; 0 for none or an index out of range. */
int factoryPresetStyle (int index);

struct Envelope
{
    float attackMs, decayMs, sustain, releaseMs;
};
/** A style's envelope from its default list, 2 ms, 1500 ms, 0.5 and 400 ms where it has none. */
Envelope styleEnvelope (int style);

/** The performance settings that programs and preset files leave alone, in their fixed order. */
const std::vector<juce::String>& keptParameterIds();
bool isKeptParameter (const juce::String& id);

/** The value of the last entry for an id in a list, or fallback when the id is not in it. */
float lastValueIn (const ValueList& list, const juce::String& id, float fallback);
float lastValueIn (const std::vector<std::pair<juce::String, float>>& list, const juce::String& id, float fallback);
} // namespace qv::styleplayer
