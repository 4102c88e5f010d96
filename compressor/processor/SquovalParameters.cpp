/*
 * Defines the plugin's parameters, the text shown for their values and the id lists that other
 * code selects them by. createParameterLayout adds them one by one to a flat list, registers short
 * names and finally sorts the list into groups. Parameters are tied together by id strings alone,
 * so a new or renamed one has to be changed in the layout, the groups, presetParamIds and, where
 * it has one, its short name.
 */
#include "compressor/processor/SquovalParameters.h"

#include "framework/fx/CompressorSteps.h"
#include "framework/params/Parameters.h"

#include <cmath>

namespace qv::compressor
{
namespace
{
const char* const bandWords[] = { "Low", "Mid", "High" };

juce::NormalisableRange<float> linear (float start, float end, float step) { return { start, end, step }; }

// Picks the skew that puts centre at the middle of the control's travel: JUCE raises the
// proportion to this power, and the logarithms solve for a result of 0.5. For 20 to 2000 with
// centre 200 the proportion is 0.091 and the skew about 0.289. centre must lie strictly between
// start and end, or the logarithm or the division breaks down.
juce::NormalisableRange<float> centred (float start, float end, float step, float centre)
{
    const float skew = (float) (std::log (0.5) / std::log ((centre - start) / (end - start)));
    return { start, end, step, skew };
}

void addFloat (params::Layout& layout, const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range,
               float defaultValue, juce::String (*toText) (float, int), bool decibels)
{
    auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (toText);
    if (decibels)
        attributes = attributes.withLabel ("dB");
    layout.push_back (std::make_unique<params::Float> (juce::ParameterID (id, 1), name, range,
                                                   params::stableDefault (range, defaultValue), attributes));
}

// The 0.1 step matches the single decimal of dbText, so neighbouring steps never read the same.
void addDb (params::Layout& layout, const juce::String& id, const juce::String& name, float start, float end, float def)
{
    addFloat (layout, id, name, linear (start, end, 0.1f), def, dbText, true);
}
} // namespace

juce::String dbText (float value, int) { return juce::String (value, 1) + " dB"; }

// The cast cuts the fraction instead of rounding, so 35.9 reads "35 %".
juce::String percentText (float value, int) { return juce::String ((int) value) + " %"; }

juce::String hpfText (float value, int)
{
    // The range moves in steps of 1 from 20, so only its lowest position reads "Off" and 21 is the
    // first shown in Hz. The half step of margin absorbs float error from the skewed range.
    if (value <= 20.5f)
        return "Off";
    return juce::String ((int) value) + " Hz";
}

juce::String crossoverText (float value, int)
{
    // 999 reads "999 Hz" and 1000 reads "1.0 kHz".
    if (value < 1000.0f)
        return juce::String ((int) value) + " Hz";
    return juce::String (value / 1000.0f, 1) + " kHz";
}

// Bands count from 0 in code but from 1 in ids: bandId ("ratio", 0) is "ratio1".
juce::String bandId (const char* stem, int band) { return juce::String (stem) + juce::String (band + 1); }

const juce::StringArray& presetParamIds()
{
    // Holds all 36 ids of the layout, in the order it adds them, including those in
    // performanceIds.
    static const juce::StringArray ids { "thresh",  "ratio",    "attack",  "release",  "makeup",   "range",
                                         "mix",     "hpf",      "warmth",  "autogain", "softclip", "bands",
                                         "extkey",  "xlow",     "xhigh",   "band1",    "band2",    "band3",
                                         "bandsolo", "thresh1", "ratio1",  "attack1",  "release1", "makeup1",
                                         "thresh2", "ratio2",   "attack2", "release2", "makeup2",  "thresh3",
                                         "ratio3",  "attack3",  "release3", "makeup3", "output",   "bypass" };
    return ids;
}

const juce::StringArray& performanceIds()
{
    // A subset of presetParamIds; presetValues sets none of these three.
    static const juce::StringArray ids { "output", "bypass", "bandsolo" };
    return ids;
}

// The defaults are the same values as the Init row of the factory table, band settings included,
// so a change to one calls for the same change in the other.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    params::Layout layout;
    addDb (layout, "thresh", "Threshold", -40.0f, 0.0f, -12.0f);
    params::addChoice (layout, "ratio", "Ratio", fx::ratioNames(), 0);
    params::addChoice (layout, "attack", "Attack (ms)", fx::attackNames(), 5);
    params::addChoice (layout, "release", "Release (s)", fx::releaseNames(), 6);
    addDb (layout, "makeup", "Makeup", -12.0f, 20.0f, 0.0f);
    addDb (layout, "range", "Range", 1.0f, 40.0f, 40.0f);
    addFloat (layout, "mix", "Mix", linear (0.0f, 100.0f, 0.1f), 100.0f, percentText, false);
    addFloat (layout, "hpf", "Ignore Lows", centred (20.0f, 2000.0f, 1.0f, 200.0f), 20.0f, hpfText, false);
    addFloat (layout, "warmth", "Warmth", linear (0.0f, 100.0f, 0.1f), 35.0f, percentText, false);
    params::addBool (layout, "autogain", "Auto Gain", true);
    params::addBool (layout, "softclip", "Soft Clip", true);
    params::addBool (layout, "bands", "3 Bands", false);
    params::addBool (layout, "extkey", "Side Chain", false);
    addFloat (layout, "xlow", "Low / Mid", centred (40.0f, 1000.0f, 1.0f, 200.0f), 200.0f, crossoverText, false);
    addFloat (layout, "xhigh", "Mid / High", centred (800.0f, 12000.0f, 1.0f, 3000.0f), 3000.0f, crossoverText, false);
    params::addBool (layout, "band1", "Compress Low", true);
    params::addBool (layout, "band2", "Compress Mid", true);
    params::addBool (layout, "band3", "Compress High", true);
    // Index 0 means no solo, so band b is choice b + 1.
    params::addChoice (layout, "bandsolo", "Band Solo", { "off", "low", "mid", "high" }, 0);
    for (int b = 0; b < 3; ++b)
    {
        const juce::String word = bandWords[b];
        addDb (layout, bandId ("thresh", b), word + " Threshold", -40.0f, 0.0f, -12.0f);
        params::addChoice (layout, bandId ("ratio", b), word + " Ratio", fx::ratioNames(), 0);
        params::addChoice (layout, bandId ("attack", b), word + " Attack", fx::attackNames(), 5);
        params::addChoice (layout, bandId ("release", b), word + " Release", fx::releaseNames(), 6);
        addDb (layout, bandId ("makeup", b), word + " Makeup", -12.0f, 20.0f, 0.0f);
    }
    addDb (layout, "output", "Output", -24.0f, 6.0f, 0.0f);
    params::addBool (layout, "bypass", "Bypass", false);

    // No short name exceeds eight characters; "Mid Ratio" would have nine, hence "Md Ratio". Ids
    // such as mix and output get no entry.
    params::setShortNames ({ { "thresh", "Thresh" },    { "attack", "Attack" },    { "release", "Release" },
                         { "hpf", "No Lows" },      { "autogain", "Auto Gn" }, { "softclip", "Soft Clp" },
                         { "extkey", "Side Ch" },   { "xlow", "Lo/Mid" },      { "xhigh", "Mid/Hi" },
                         { "band1", "Low On" },     { "band2", "Mid On" },     { "band3", "High On" },
                         { "bandsolo", "Solo" },    { "thresh1", "Lo Thr" },   { "ratio1", "Lo Ratio" },
                         { "attack1", "Lo Atk" },   { "release1", "Lo Rel" },  { "makeup1", "Lo Gain" },
                         { "thresh2", "Mid Thr" },  { "ratio2", "Md Ratio" },  { "attack2", "Mid Atk" },
                         { "release2", "Mid Rel" }, { "makeup2", "Mid Gain" }, { "thresh3", "Hi Thr" },
                         { "ratio3", "Hi Ratio" },  { "attack3", "Hi Atk" },   { "release3", "Hi Rel" },
                         { "makeup3", "Hi Gain" } });

    const auto bandMembers = [] (int b)
    {
        return juce::StringArray { bandId ("band", b),    bandId ("thresh", b),  bandId ("ratio", b),
                                   bandId ("attack", b),  bandId ("release", b), bandId ("makeup", b) };
    };
    // The groups hold 8, 8, 6, 6, 6 and 2 ids, which places each of the 36 parameters exactly
    // once. The list is moved in, so layout must not be used after this call.
    return params::groupParameters (
        std::move (layout),
        { { "main", "Comp", { "thresh", "ratio", "attack", "release", "makeup", "mix", "range", "output" } },
          { "character", "Character", { "hpf", "warmth", "autogain", "softclip", "extkey", "bands", "xlow", "xhigh" } },
          { "low", "Low Band", bandMembers (0) },
          { "mid", "Mid Band", bandMembers (1) },
          { "high", "High Band", bandMembers (2) },
          { "power", "Power", { "bandsolo", "bypass" } } });
}
} // namespace qv::compressor
