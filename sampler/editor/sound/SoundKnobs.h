#pragma once

// The table of the picked sound's knobs: its own fields (tune, edges, loop, freeze, time, keys,
// sends) and its own settings, the values that replace a kit-wide setting for this sound only.
// Each row gives the knob's range and text, how the value is read from a sound and how it is
// written; the own settings' setters also set the setting's override bit, so the voice of this sound
// follows its own value while the others keep following the kit.
//
// Threading: message thread only (the getters read kit parameters through their atomics).

#include "sampler/dsp/Zone.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <vector>

namespace qv::sampler
{
struct SoundKnobSpec
{
    juce::String key, caption, hint;
    double minimum = 0.0, maximum = 1.0, start = 0.0, centre = 0.0, step = 0.0;
    /** The value's text; the sound (null without one) gives the positions their length. */
    std::function<juce::String (double, const Zone*)> text;
    std::function<double (const Zone&)> get;
    std::function<void (Zone&, double)> set;
    /** The own setting the knob writes, none for a field of the sound. */
    std::optional<OwnSetting> setting;
};

/** The sound's own fields, in the order they are made. */
std::vector<SoundKnobSpec> soundFieldKnobs();
/** The sound's own settings; the ten that stand for a kit parameter take its range, start and
    text, and show its current value while the setting is not the sound's own. */
std::vector<SoundKnobSpec> ownSettingKnobs (juce::AudioProcessorValueTreeState& parameters);

/** The own settings that stand for one of the kit's envelope, filter, drive and touch knobs: the
    kit's pages carry them, the sound page the rest. */
inline bool standsForKitKnob (const SoundKnobSpec& s) { return s.setting.has_value() && replacesKitKnob (*s.setting); }

/** The length of the sound's sample in seconds, 0 without sample data. */
double soundSeconds (const Zone& zone);
} // namespace qv::sampler
