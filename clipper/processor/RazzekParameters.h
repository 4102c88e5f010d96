#pragma once

// The clipper's ten parameters: ids, ranges, defaults, value texts, short names and groups.
// createParameterLayout replaces the process-wide short-name table (see framework/params).

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::clipper
{
namespace ids
{
inline constexpr const char* drive = "drive";
inline constexpr const char* volume = "volume";
inline constexpr const char* link = "link";
inline constexpr const char* bandlo = "bandlo";
inline constexpr const char* bandhi = "bandhi";
inline constexpr const char* hard = "hard";
inline constexpr const char* limit = "limit";
inline constexpr const char* release = "release";
inline constexpr const char* density = "density";
inline constexpr const char* bypass = "bypass";
} // namespace ids

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// The value texts, and their inverses for hosts that let the user type a value.
juce::String dbText (float v);           // "+3.0 dB", "0.0 dB", "-6.0 dB"
juce::String bandLowText (float hz);     // "off" at or below 20.5 Hz, else "150 Hz", "1.2 kHz"
juce::String bandHighText (float hz);    // "off" at or above 19500 Hz
juce::String densityText (float pct);    // "80 %"
/** Reads "150", "150 Hz", "6.0 kHz", "6k"; "off" gives offValue. */
float hzFromText (const juce::String& text, float offValue);
} // namespace qv::clipper
