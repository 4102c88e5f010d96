/*
 * Turns plain parameter values into short display texts and builds a skewed range from a chosen
 * midpoint. Many of the text functions first test whether the value lies at an end of the range
 * that has its own word, then format the number through shared rounding and sign helpers or
 * through a more general text function. Nothing is kept between calls, so their order does not
 * matter.
 */
#include "framework/params/ValueTexts.h"

#include <cmath>

namespace qv::params
{
namespace
{
juce::String whole (double v) { return juce::String (juce::roundToInt (v)); }
juce::String decimals (double v, int n) { return juce::String (v, n); }
// A negative number prints its own minus sign, so only the plus has to be added.
juce::String plusIfPositive (float v) { return v > 0.0f ? "+" : ""; }
} // namespace

juce::String hzText (float hz, HzWords words)
{
    if (hz < 1000.0f)
        return whole (hz) + words.hz;
    return decimals (hz / 1000.0, 1) + words.khz;
}

juce::String msText (float ms)
{
    if (ms < 1000.0f)
        return whole (ms) + " ms";
    return decimals (ms / 1000.0, 2) + " s";
}

juce::NormalisableRange<float> rangeWithCentre (float start, float end, float centre)
{
    juce::NormalisableRange<float> range (start, end, 0.0f);
    // JUCE raises the proportion along the range to the power of skew, so this solves
    // proportion^skew = 0.5 for the centre. For 20 to 20000 with centre 1000 the proportion is 980
    // / 19980 = 0.049 and the skew about 0.23. The centre must lie strictly between start and end,
    // or the logarithms give no usable skew.
    range.skew = (float) (std::log (0.5) / std::log ((centre - start) / (end - start)));
    range.symmetricSkew = false;
    return range;
}

juce::String percentText (float v) { return whole (v * 100.0) + " %"; }
juce::String percentOrOffText (float v) { return v < 0.005f ? juce::String ("off") : percentText (v); }
juce::String percentOrSwitchText (float v) { return v < 0.005f ? juce::String ("switch") : percentText (v); }

juce::String signedPercentOrOffText (float v)
{
    if (std::abs (v) < 0.005f)
        return "off";
    return plusIfPositive (v) + whole (v * 100.0) + " %";
}

juce::String signedDbText (float v, const char* zero, const char* unit)
{
    if (std::abs (v) < 0.05f)
        return zero;
    return plusIfPositive (v) + decimals (v, 1) + unit;
}

juce::String dbOrOffText (float v) { return v <= -59.9f ? juce::String ("off") : decimals (v, 1) + " dB"; }

juce::String semitoneText (float v)
{
    if (std::abs (v) < 0.005f)
        return "0 st";
    // A value within 0.005 of a whole semitone drops its decimals: 2.997 prints "+3 st", while 2.5
    // prints "+2.50 st".
    const bool nearWhole = std::abs (v - std::round (v)) < 0.005f;
    return plusIfPositive (v) + (nearWhole ? whole (v) : decimals (v, 2)) + " st";
}

juce::String semitoneOrOffText (int v) { return v == 0 ? juce::String ("off") : juce::String (v) + " st"; }
juce::String openOrHzText (float v) { return v >= 19500.0f ? juce::String ("open") : hzText (v); }
juce::String rateHzText (float v) { return decimals (v, v < 10.0f ? 2 : 1) + " Hz"; }
juce::String oneDecimalHzText (float v) { return decimals (v, 1) + " Hz"; }
juce::String lowCutText (float v) { return v < 20.5f ? juce::String ("off") : whole (v) + " hz"; }

juce::String highCutText (float v)
{
    if (v > 19900.0f)
        return "off";
    if (v >= 1000.0f)
        return decimals (v / 1000.0, 1) + " khz";
    return whole (v) + " hz";
}

juce::String khzOrOffText (float v) { return v > 19900.0f ? juce::String ("off") : decimals (v / 1000.0, 1) + " khz"; }

double reducedRateHz (float v)
{
    // Full control means no reduction: v = 1 gives 48000 Hz, 0.5 gives about 4874 Hz and 0 about
    // 495 Hz. The clamp keeps values outside 0..1 at these ends.
    const double c = juce::jlimit (0.0, 1.0, 1.0 - (double) v);
    return 48000.0 * std::pow (2.0, -6.6 * c);
}

juce::String sampleRateText (float v)
{
    if (v > 0.995f)
        return "off";
    const double f = reducedRateHz (v);
    if (f >= 10000.0)
        return whole (f / 1000.0) + " khz";
    if (f >= 1000.0)
        return decimals (f / 1000.0, 1) + " khz";
    return whole (f) + " hz";
}

juce::String lofiText (float v)
{
    if (v < 0.005f)
        return "off";
    // Both numbers fall linearly with v: 0.5 prints "11 bit 28k" and 1 prints "6 bit 8k".
    return whole (16.0 - 10.0 * v) + " bit " + whole (48.0 * (1.0 - 0.83 * v)) + "k";
}

juce::String quickOrMsText (float v) { return v < 0.5f ? juce::String ("quick") : msText (v); }
juce::String offOrMsText (float v) { return v < 1.0f ? juce::String ("off") : msText (v); }
juce::String glideOrMsText (float v) { return v < 0.5f ? juce::String ("glide") : whole (v) + " ms"; }
juce::String wholeMsText (float v) { return whole (v) + " ms"; }
juce::String strumText (float v) { return v < 0.005f ? juce::String ("off") : whole (v * 40.0) + " ms"; }
juce::String degreesText (float v) { return whole (v * 360.0) + " deg"; }
juce::String againOrOffText (float v) { return v > 0.5f ? juce::String ("again") : juce::String ("off"); }
juce::String speedText (float v) { return "x " + decimals (v, 2); }
juce::String widthText (float v) { return "q " + decimals (v, 2); }
} // namespace qv::params
