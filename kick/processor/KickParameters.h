#pragma once

// The kick's 34 parameters: ranges, defaults, value texts, short names and groups.
// Built on the message thread (or whichever thread the host constructs on); the short-name table
// it installs is the process-wide one of params::setShortNames.

#include "framework/params/Parameters.h"

namespace qv::kick
{
/** The value-text rules of the kick's float parameters. */
enum class TextRule
{
    tuneNote,    // "55.0 Hz A0"
    semitones,   // "12.0 st"
    ms,          // params::msText
    percent,     // "25 %"
    signedDb,    // "+1.0 dB" above 0.04
    quickOrMs,   // "quick" below 0.5 ms
    offOrPercent,
    hz,          // "350 Hz", "6.0k"
    offOrMsGlide,
    volume,      // "off" at -59.9 dB and below
    compAttack,  // one decimal below 10 ms
    shelfDb,     // "+3.0 dB" above 0
    clipDb,      // "+12.0 dB" for 0.5
};

juce::String valueText (TextRule rule, float value);

params::Float& addFloat (params::Layout& layout, const juce::String& id, const juce::String& name,
                     juce::NormalisableRange<float> range, float defaultValue, TextRule rule);
params::Choice& addChoice (params::Layout& layout, const juce::String& id, const juce::String& name,
                       const juce::StringArray& choices, int defaultIndex);
/** The kick's switches: "bodymute", "topmute", "tight" and "bypass", each with its fixed name. */
params::Bool& makeBool (params::Layout& layout, const juce::String& id, bool defaultValue);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** The 34 ids in creation order (the first layout's order, used by old value lists). */
const juce::StringArray& legacyParamIds();

/** The ids in the processor's order (the group order). */
const juce::StringArray& processorParamIds();
} // namespace qv::kick
