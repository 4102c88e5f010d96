#pragma once

// The chord and style player's 108 parameters: ids, names, ranges, value texts, the short names
// hosts fall back to, and the ten groups hosts show them in. Each parameter has two defaults:
// its declared one, which a program change resets the sound to, and the one it starts with and
// reports to the host, which is the first factory preset's value where that preset sets one.
//
// Threading: createParameterLayout runs on the thread that constructs a processor; it replaces the
// process-wide short-name table (params::setShortNames, swapped whole under its own lock) with the
// same contents every time. The declared defaults, the id lists and the choice lists are
// function-local statics, built on first use (thread-safe) and read-only afterwards.

#include "styleplayer/processor/OvlanderTexts.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::styleplayer
{
inline constexpr int numParameters = 108;

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (VerbTypeLink verbType);

/** The declared default of an id (a choice's index, a switch's 0; "macroson" 1); 0 for an id
    without an entry ("progsync", "progonce", "bypass", "mpe" and unknown ids). */
float declaredDefault (const juce::String& id);
/** The first factory preset's last value for the id, else fallback. */
float presetDefault (const juce::String& id, float fallback);

/** The 108 ids in creation order ("style" first, "mpe" last). */
const juce::StringArray& parameterIds();
/** "lkeys" .. "lpluck" in style order. */
const juce::StringArray& layerIds();
/** The short names hosts and MIDI learn fall back to, id first. */
const std::vector<std::pair<juce::String, juce::String>>& shortNameTable();
} // namespace qv::styleplayer
