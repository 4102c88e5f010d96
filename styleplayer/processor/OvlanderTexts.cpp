/*
 * Writes parameter values as the short texts shown to the user. Each function takes the raw value,
 * and several forward to the shared params formatters while the others round and add the unit
 * here. Values at or near a range's neutral end become a word such as "off". The reverb time alone
 * also depends on a second, live value, the reverb type.
 */
#include "styleplayer/processor/OvlanderTexts.h"

#include "framework/params/ValueTexts.h"

#include <cmath>
#include <cstdio>

namespace qv::styleplayer
{
namespace
{
juce::String whole (double v) { return juce::String (juce::roundToInt (v)); }
juce::String decimals (double v, int n) { return juce::String (v, n); }
} // namespace

// 440 gives "440 hz", 1500 gives "1.5 khz" and 12600 gives "13 khz".
juce::String formatKhz (float hz)
{
    if (hz >= 10000.0f)
        return whole (hz / 1000.0) + " khz";
    if (hz >= 1000.0f)
        return decimals (hz / 1000.0, 1) + " khz";
    return whole (hz) + " hz";
}

juce::String percentText (float x) { return params::percentText (x); }
juce::String percentOrOffText (float x) { return params::percentOrOffText (x); }
juce::String timesText (float x) { return "x" + decimals (x, 2); }
juce::String sampleRateText (float x) { return x > 0.995f ? juce::String ("off") : formatKhz ((float) params::reducedRateHz (x)); }
juce::String envelopeTimeText (float ms) { return params::msText (ms); }

juce::String semitoneText (float x)
{
    if (x < 0.05f)
        return "off";
    // Whole steps drop the decimal: 2 reads "2 st", 2.5 reads "2.5 st".
    if (x == std::floor (x))
        return whole (x) + " st";
    return decimals (x, 1) + " st";
}

// Anything under half a millisecond would round to 0, so it reads as off.
juce::String glideText (float ms) { return ms < 0.5f ? juce::String ("off") : whole (ms) + " ms"; }

juce::String panText (float x)
{
    if (std::abs (x) < 0.01f)
        return "middle";
    return whole (std::abs (x) * 100.0) + (x < 0.0f ? " % left" : " % right");
}

juce::String toneText (float x)
{
    if (std::abs (x) < 0.01f)
        return "same";
    // Negative numbers bring their own sign, so only the plus is added: 0.3 gives "+30 %".
    return juce::String (x > 0.0f ? "+" : "") + whole (x * 100.0) + " %";
}

float reverbTypeFactor (float verbTypeRaw)
{
    static constexpr float factors[] = { 0.45f, 1.0f, 0.85f, 1.5f };
    // The finite check comes first because casting NaN or infinity to int is undefined; such a
    // value takes type 1, factor 1.0.
    const int type = std::isfinite (verbTypeRaw) ? juce::jlimit (0, 3, (int) verbTypeRaw) : 1;
    return factors[type];
}

juce::String reverbTimeText (float x, const VerbTypeLink& verbType)
{
    float factor = 1.0f;
    // Without a link, or with one not yet pointing at a value, the time stays unscaled. With type
    // 0, x = 0.5 gives (2.5 + 1) * 0.45, shown as "1.6 s".
    if (verbType != nullptr && *verbType != nullptr)
        factor = reverbTypeFactor ((*verbType)->load (std::memory_order_relaxed));
    return decimals ((x * 5.0 + 1.0) * factor, 1) + " s";
}

// A low cut is off at the bottom of its range, a high cut at the top.
juce::String lowCutText (float hz) { return hz <= 20.5f ? juce::String ("off") : formatKhz (hz); }
juce::String highCutText (float hz) { return hz >= 19900.0f ? juce::String ("off") : formatKhz (hz); }
juce::String preDelayText (float ms) { return params::wholeMsText (ms); }
juce::String gainText (float db) { return params::signedDbText (db, "0 db", " db"); }
juce::String strumText (float x) { return params::strumText (x); }

juce::String rateHzText (float hz)
{
    if (hz < 10.0f)
        return decimals (hz, 1) + " hz";
    // From 10 Hz the plain number: up to six significant digits, no trailing zeros.
    char text[32];
    std::snprintf (text, sizeof (text), "%g", (double) hz);
    return juce::String (text) + " hz";
}

juce::String volumeText (float db) { return params::dbOrOffText (db); }
} // namespace qv::styleplayer
