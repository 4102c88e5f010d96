/*
 * Formats parameter values as display strings, without any state, so the functions can be called
 * in any order. Numbers go through two helpers, one for rounded integers and one for a fixed count
 * of decimals, or are handed to the shared params formatters. Several functions first test for an
 * end of the range or a value near zero, and return a word or a bare zero instead of a number.
 */
#include "bass/processor/GruntelTexts.h"

#include "bass/dsp/FmVoice.h"
#include "framework/params/ValueTexts.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

namespace qv::bass
{
namespace
{
// Nearest integer, halfway to even (the default rounding mode), never "-0".
long roundEven (double x)
{
    // The integer conversion drops the sign of a negative zero: -0.3 rounds to -0.0 and becomes 0.
    // Ties give 2 for 2.5 and 4 for 3.5.
    const long n = (long) std::nearbyint (x);
    return n;
}

juce::String whole (double x) { return juce::String (roundEven (x)); }

juce::String fixed (double x, int decimals)
{
    // The largest float has 39 digits before the point, so sign, point and three decimals still
    // fit.
    char text[64];
    std::snprintf (text, sizeof (text), "%.*f", decimals, x);
    return text;
}
} // namespace

juce::String percentText (float v) { return whole (v * 100.0f) + " %"; }

juce::String drivePercentText (float v) { return v < 0.005f ? juce::String ("off") : percentText (v); }

juce::String signedPercentText (float v)
{
    // Zero is tested after rounding, so 0.004 shows "0 %" without a plus; negative numbers bring
    // their own minus.
    const long n = roundEven (v * 100.0f);
    if (n == 0)
        return "0 %";
    return (n > 0 ? "+" : "") + juce::String (n) + " %";
}

juce::String modMixText (float v)
{
    if (v < 0.02f)
        return "Osc3";
    if (v > 0.98f)
        return "Noise";
    return percentText (v);
}

juce::String detuneText (float v) { return (v >= 0.0f ? "+" : "") + fixed (v, 2) + " st"; }

juce::String pitchDropText (float v) { return v < 0.05f ? juce::String ("Off") : "+" + fixed (v, 1) + " st"; }

juce::String scoopText (float v)
{
    if (v < 0.05f)
        return "Off";
    // Tested on the unrounded value: 6 gives "6 st", 6.5 gives "6.5 st".
    const bool isWhole = std::floor (v) == v;
    return (isWhole ? fixed (v, 0) : fixed (v, 1)) + " st";
}

juce::String centsText (float v) { return whole (v) + " ct"; }

// Maps 0..1 to -100..100 cents, with 0.5 at zero.
juce::String fmTuneText (float v) { return whole (200.0f * v - 100.0f) + " ct"; }

juce::String octaveText (int v) { return v == 0 ? juce::String ("0") : (v > 0 ? "+" : "") + juce::String (v); }

juce::String volumeText (float v) { return v <= -59.9f ? juce::String ("off") : fixed (v, 1) + " dB"; }

juce::String gainText (float v)
{
    if (std::abs (v) < 0.05f)
        return "0 dB";
    return (v > 0.0f ? "+" : "") + fixed (v, 1) + " dB";
}

juce::String layerLevelText (float v) { return (v > 0.05f ? "+" : "") + fixed (v, 1) + " dB"; }

juce::String clipDriveText (float v) { return v < 0.005f ? juce::String ("off") : "+" + fixed (v * 18.0f, 1) + " dB"; }

// Exactly 0.5 rounds to 0, so the strict test keeps a plus off zero.
juce::String alignText (float v) { return (v > 0.5f ? "+" : "") + whole (v) + juce::String::fromUTF8 ("\xc2\xb0"); }

juce::String phaseText (float v) { return whole (v * 360.0f) + " deg"; }

juce::String freqText (float v) { return v < 1000.0f ? whole (v) + " Hz" : fixed (v / 1000.0f, 1) + " kHz"; }

juce::String lowEdgeText (float v) { return v <= 20.5f ? juce::String ("off") : params::hzText (v); }

juce::String highEdgeText (float v) { return v >= 19500.0f ? juce::String ("off") : params::hzText (v); }

juce::String rateHzText (float v) { return fixed (v, 2) + " Hz"; }

juce::String lfoHzText (float v) { return fixed (v, v < 10.0f ? 2 : 1) + " Hz"; }

juce::String fmLfoRateText (float v) { return fixed (25.0f * v * v, 2) + " Hz"; }

juce::String glideText (float v) { return v < 0.5f ? juce::String ("Off") : params::msText (v); }

juce::String fadeText (float v) { return v < 1.0f ? juce::String ("off") : params::msText (v); }

juce::String holdTimeText (float v)
{
    if (v >= 4990.0f)
        return "hold";
    if (v < 1000.0f)
        return whole (v) + " ms";
    return fixed (v / 1000.0f, 2) + " s";
}

// The ratio steps in whole numbers: 0.5 gives 10.025, shown as "10", and 1 gives "40".
juce::String fmRatioText (float v) { return fixed (std::floor (40.1f * v * v), 0); }

juce::String fmFineText (float v) { return fixed (fmFineRatio (v), 3); }
} // namespace qv::bass
