#pragma once

// The factory sound table of the chord and style player: the eight style default lists, the 51
// factory presets (each a style's list followed by values of its own) and the helpers read from
// them. It is the one table behind both the parameters' start values (the first preset's) and
// the programs a host lists, so the two cannot drift apart.
//
// Threading: every table is a function-local static built on first use (thread-safe) and never
// changed afterwards; any thread may read them.

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace qv::styleplayer
{
/** (parameter id, plain value): a choice's value is its index, a switch's 0 or 1. */
using ValueList = std::vector<std::pair<const char*, float>>;

struct FactoryPreset
{
    FactoryPreset (const char* name, int style, ValueList own);

    const char* name;
    /** The style's default list, then the preset's own values; a later pair for an id wins. */
    ValueList values;
};

inline constexpr int styleCount = 8;

/** "Keys", "Pad", "Bell", "Strings", "Brass", "Organ", "Lead", "Pluck". */
const juce::StringArray& styleNames();
/** A style's default list; below 0 gives Keys, above 7 Pluck. */
const ValueList& styleDefaults (int style);
const std::vector<FactoryPreset>& factoryPresets();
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
} // namespace qv::styleplayer
