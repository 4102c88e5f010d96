#pragma once

// The bass synthesizer's 37 built-in sounds: the host's programs and the factory rows of the
// preset pages. Each is a name and the plain values it sets; everything it leaves out takes its
// default. The old loudness-envelope ids "aatk", "adec" and "asus" stand for the stage of all
// three layer envelopes at once.
//
// Threading contract: the tables are built once (thread-safe static initialisation) and never
// change; any thread but the audio thread may read them.

#include "framework/presets/Factory.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::bass
{
/** The 37 built-in sounds in program order, as they are written: the pairs each sets, the old
    envelope ids among them, and its category on the preset pages. */
const std::vector<presets::FactoryPreset>& factoryPresets();

/** Tight in a sound that does not name it: off. The parameter is declared on only so that a
    host's control agrees with a new instance, which plays with it on; a built-in sound, one
    written out as a file, and a state or preset file without a value for it keep it off, so that
    their oscillators' detune and drift sound. */
inline constexpr const char* tightId = "tight";
inline constexpr float unnamedTight = 0.0f;

/** The plain values a built-in sound sets over the defaults, in order: Tight off first where the
    sound does not name it, then its own pairs. */
std::vector<std::pair<juce::String, float>> soundValues (const presets::FactoryPreset& preset);

/** The same sounds as the preset service and the shell apply them (the host's programs): Tight
    as soundValues gives it and the old envelope ids expanded to their layers. */
const presets::FactoryTable& factoryTable();

/** The names of factoryPresets() in order. */
const juce::StringArray& factoryPresetNames();

/** The index of a built-in sound's name (exact, case-sensitive), -1 for any other name. */
int factoryIndexOf (const juce::String& name);

/** A name's category, by its start (case-sensitive): "Log " or exactly "Classic Log Drum" a log
    drum, "Sine Sub" or exactly "Pure Sine" a sub, "Reese" a reese, anything else a bass. */
juce::String presetCategory (const juce::String& name);

/** "l" + (oscillator + 1) + "atk", "dec" or "sus" for stage 0, 1 or 2. */
juce::String envelopeParamId (int oscillator, int stage);

/** The ids a preset pair sets: the three layer ids for "aatk", "adec" and "asus", else the id. */
juce::StringArray expandedParamIds (const juce::String& id);
} // namespace qv::bass
