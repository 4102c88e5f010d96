#pragma once

// The family's value-to-text shapes: a number with a unit, or a word ("off", "open", "quick")
// at the end of the range where the control does nothing or acts at once. Every test is made on
// the plain value before any rounding, so 999.6 ms is "below a second" and prints "1000 ms".

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::params
{
/** The unit words of the frequency shape; products differ only in these. */
struct HzWords
{
    const char* hz = " Hz";
    const char* khz = "k";
};
inline constexpr HzWords samplerHz { " Hz", "k" };
inline constexpr HzWords spacedKhz { " Hz", " kHz" }; // the bass synthesizer and the clipper
inline constexpr HzWords upperHz { " HZ", " KHZ" };   // the compressor

juce::String hzText (float hz, HzWords words = samplerHz);
juce::String msText (float ms);
juce::NormalisableRange<float> rangeWithCentre (float start, float end, float centre);

juce::String percentText (float v);
juce::String percentOrOffText (float v);
juce::String percentOrSwitchText (float v);
juce::String signedPercentOrOffText (float v);
juce::String signedDbText (float v, const char* zero = "0 dB", const char* unit = " dB");
juce::String dbOrOffText (float v);
juce::String semitoneText (float v);
juce::String semitoneOrOffText (int v);
juce::String openOrHzText (float v);
juce::String rateHzText (float v);      // 2 decimals below 10 Hz, else 1
juce::String oneDecimalHzText (float v);
juce::String lowCutText (float v);
juce::String highCutText (float v);
juce::String khzOrOffText (float v);
juce::String sampleRateText (float v);
juce::String lofiText (float v);
juce::String quickOrMsText (float v);
juce::String offOrMsText (float v);
juce::String glideOrMsText (float v);
juce::String wholeMsText (float v);
juce::String strumText (float v);
juce::String degreesText (float v);
juce::String againOrOffText (float v);
juce::String speedText (float v);
juce::String widthText (float v);

/** The frequency the sample-rate reducer holds at for a control value (48 kHz down 6.6 octaves). */
double reducedRateHz (float v);
} // namespace qv::params
