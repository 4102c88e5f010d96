/*
 * Turns a knob's number into the short text shown for it. The functions hold no state and pick
 * their wording from the value alone, or for positions from the length too. Where a word stands
 * for zero, such as "off" or "centre", the test works on the rounded value or on a margin that one
 * decimal would hide, so tiny leftovers don't show as a signed zero.
 */
#include "sampler/editor/sound/SoundTexts.h"

#include "sampler/editor/Palettes.h"

namespace qv::sampler::soundtext
{
namespace
{
int rounded (double v) { return juce::roundToInt (v); }
// Only a positive number needs its sign added: a negative one brings its own minus, and zero stays
// bare.
juce::String plus (int n) { return n > 0 ? "+" + juce::String (n) : juce::String (n); }
} // namespace

juce::String semitones (double v)
{
    const int n = rounded (v);
    return n == 0 ? juce::String ("0 st") : plus (n) + " st";
}

juce::String cents (double v) { return plus (rounded (v)) + " ct"; }

// The plus waits until 0.04, so 0.03 reads "0.0 dB" and not "+0.0 dB".
juce::String gain (double v) { return (v > 0.04 ? "+" : "") + juce::String (v, 1) + " dB"; }

juce::String pan (double v)
{
    // The side comes from the sign and the number from the size: -0.25 gives -25 and reads "L 25",
    // while 0.004 rounds to 0 and reads "centre".
    const int n = rounded (100.0 * v);
    if (n == 0)
        return "centre";
    return (n < 0 ? "L " : "R ") + juce::String (std::abs (n));
}

juce::String group (double v)
{
    const int n = rounded (v);
    return n == 0 ? juce::String ("off") : "group " + juce::String (n);
}

juce::String position (double v, double lengthSeconds)
{
    // v is a fraction of the sample: 0.5 of 3 seconds formats 1.5 seconds, and without a length it
    // reads "50 %".
    return lengthSeconds > 0.0 ? kitui::formatSeconds (lengthSeconds * v) : juce::String (rounded (100.0 * v)) + " %";
}

juce::String percent (double v) { return juce::String (rounded (100.0 * v)) + " %"; }

juce::String signedPercent (double v) { return plus (rounded (100.0 * v)) + " %"; }

juce::String milliseconds (double v)
{
    // Precision falls as the time grows: 9.5 reads "9.5 ms", 250 reads "250 ms" and 1500 reads
    // "1.50 s".
    if (v < 10.0)
        return juce::String (v, 1) + " ms";
    if (v < 1000.0)
        return juce::String (rounded (v)) + " ms";
    return juce::String (v / 1000.0, 2) + " s";
}

juce::String fade (double v) { return v <= 0.0 ? juce::String ("off") : milliseconds (v); }

juce::String note (double v) { return kitui::noteName (juce::roundToInt (v)); }

juce::String whole (double v) { return juce::String (rounded (v)); }

juce::String fitBars (double v)
{
    static const char* words[] = { "its length", "1 bar", "2 bars", "4 bars", "8 bars" };
    // The value is an index, not a count of bars: 3 reads "4 bars". The limit keeps a value
    // outside 0 to 4 from reading past the table.
    return words[juce::jlimit (0, 4, rounded (v))];
}

juce::String ratio (double v) { return "x " + juce::String (v, 2); }

juce::String bpm (double v) { return juce::String (v, 1) + " bpm"; }

juce::String bars (double v)
{
    // A count within 0.01 of a whole one is shown whole: 3.996 reads "4 bars", 2.5 reads "2.50
    // bars".
    const bool whole = std::abs (v - std::round (v)) < 0.01;
    return (whole ? juce::String (rounded (v)) : juce::String (v, 2)) + " bars";
}

juce::String decibels (double v)
{
    if (std::abs (v) < 0.05)
        return "0 db";
    return (v > 0.0 ? "+" : "") + juce::String (v, 1) + " db";
}

juce::String hertz (double v)
{
    return v < 1000.0 ? juce::String (rounded (v)) + " hz" : juce::String (v / 1000.0, 1) + " khz";
}

// The top of the range stands for no squeeze: -0.03 reads "off", -12 reads "-12.0 db".
juce::String threshold (double v) { return v > -0.05 ? juce::String ("off") : juce::String (v, 1) + " db"; }

juce::String squeezeRatio (double v) { return juce::String (v, 1) + ":1"; }

juce::String squeezeTime (double v)
{
    if (v < 1.0)
        return juce::String (v, 2) + " ms";
    if (v < 100.0)
        return juce::String (v, 1) + " ms";
    return juce::String (rounded (v)) + " ms";
}

juce::String punch (double v)
{
    // Less than half a percent either way is a bare "0"; 0.3 reads "+30 %".
    if (std::abs (v) < 0.005)
        return "0";
    return plus (rounded (100.0 * v)) + " %";
}
} // namespace qv::sampler::soundtext
