/*
 * Builds the parameter layout, with the texts that show each value, and the factory presets in the
 * forms their callers need. factoryPresets is the one source: names, value lists, the index lookup
 * and factoryTable are derived from it, so a row's position is its program number. A row names a
 * profile style, and factoryPresetValues finds that style among the built-in ones to add the two
 * targets. The tables are local statics, built on first use and shared afterwards.
 */
#include "ducker/processor/NebbitParameters.h"

#include "ducker/dsp/Profile.h"
#include "framework/params/Parameters.h"

#include <cmath>

namespace qv::ducker
{
namespace
{
juce::String fixed (float v, int places) { return juce::String ((double) v, places); }

juce::String wholeText (float v, const char* unit) { return juce::String (juce::roundToInt (v)) + unit; }

// The NaN default stands for "no centre" and leaves the range linear.
juce::NormalisableRange<float> range (float start, float end, float step, float centre = std::nanf (""))
{
    juce::NormalisableRange<float> r (start, end, step);
    // Solves proportion ^ skew = 0.5, which puts centre at the middle of the control. For 20 to
    // 500 with centre 150 the proportion is 130 / 480 = 0.271 and the skew about 0.53. The centre
    // must lie strictly between start and end, or the logarithms break down.
    if (std::isfinite (centre))
        r.skew = (float) (std::log (0.5) / std::log ((centre - start) / (end - start)));
    return r;
}
} // namespace

// The plus sign needs more than 0.04, so float noise just above zero still reads "0.0 dB".
// Negative values bring their own sign.
juce::String signedDbText (float v) { return (v > 0.04f ? "+" : "") + fixed (v, 1) + " dB"; }

// Anything below 0.005 would round to "0.00 ms", so it reads "off" instead.
juce::String delayMsText (float v) { return v < 0.005f ? juce::String ("off") : fixed (v, 2) + " ms"; }

// The value is a positive amount of reduction, shown as a cut: 8 reads "-8.0 dB".
juce::String dipDbText (float v) { return v < 0.05f ? juce::String ("off") : "-" + fixed (v, 1) + " dB"; }

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    params::setShortNames ({ { ids::trim, "Trim" },
                         { ids::delay, "Delay" },
                         { ids::depth, "Duck" },
                         { ids::length, "Length" },
                         { ids::lowsonly, "Lows" },
                         { ids::split, "Split" },
                         { ids::gaptarget, "Kick Gap" },
                         { ids::diptarget, "Bass Dip" } });

    params::Layout layout;
    params::addFloat (layout, ids::trim, "Bass Trim", range (-24.0f, 24.0f, 0.1f), 0.0f, signedDbText);
    params::addFloat (layout, ids::delay, "Bass Delay", range (0.0f, 20.0f, 0.01f), 0.0f, delayMsText);
    params::addFloat (layout, ids::depth, "Duck", range (0.0f, 24.0f, 0.1f), 8.0f, dipDbText);
    params::addFloat (layout, ids::length, "Duck Length", range (20.0f, 500.0f, 1.0f, 150.0f), 150.0f,
                  [] (float v) { return wholeText (v, " ms"); });
    params::addBool (layout, ids::lowsonly, "Duck Lows Only", true);
    params::addFloat (layout, ids::split, "Low End Below", range (50.0f, 250.0f, 1.0f, 120.0f), 120.0f,
                  [] (float v) { return wholeText (v, " Hz"); });
    params::addFloat (layout, ids::gaptarget, "Kick Over Bass", range (-6.0f, 20.0f, 0.5f), 8.0f, signedDbText);
    params::addFloat (layout, ids::diptarget, "Bass Under Kick", range (-24.0f, 0.0f, 0.5f), -6.0f, signedDbText);
    params::addBool (layout, ids::bypass, "Bypass", false);

    // Each parameter added above appears in exactly one group. Trim and delay come last here but
    // first in legacyParamIds, so the two orders must not be mixed up.
    return params::groupParameters (std::move (layout),
                                { { "main", "Duck", { ids::depth, ids::length, ids::lowsonly, ids::split, ids::gaptarget,
                                                      ids::diptarget, ids::trim, ids::delay } },
                                  { "power", "Power", { ids::bypass } } });
}

const std::vector<FactoryRow>& factoryPresets()
{
    // After the category come depth, length, delay, lows only, split and the profile's name. Trim
    // and bypass have no column, so choosing a preset brings no value for them.
    static const std::vector<FactoryRow> table {
        { "Init", "init", 8.0f, 150.0f, 0.0f, true, 120.0f, "House / Techno" },
        { "House Kick + Bass", "house", 8.0f, 140.0f, 0.0f, true, 120.0f, "House / Techno" },
        { "Deep + Gentle", "house", 5.0f, 180.0f, 0.0f, true, 110.0f, "Deep / Minimal" },
        { "Log Bass", "afro", 7.0f, 120.0f, 0.0f, true, 140.0f, "Afro / Amapiano" },
        { "Reese Under Kick", "dnb", 9.0f, 90.0f, 0.0f, true, 150.0f, "Drum & Bass" },
        { "Sub Room", "trap", 10.0f, 220.0f, 0.0f, true, 100.0f, "Hip-hop / Trap Sub" },
        { "Late Bass", "tricks", 6.0f, 150.0f, 4.0f, true, 120.0f, "House / Techno" },
        { "Full Pump", "tricks", 12.0f, 250.0f, 0.0f, false, 120.0f, "Pop" },
    };
    return table;
}

juce::StringArray factoryPresetNames()
{
    juce::StringArray names;
    for (const auto& p : factoryPresets())
        names.add (p.name);
    return names;
}

std::vector<std::pair<juce::String, float>> factoryPresetValues (int index)
{
    const auto& table = factoryPresets();
    const auto& row = table[(size_t) juce::jlimit (0, (int) table.size() - 1, index)];
    std::vector<std::pair<juce::String, float>> values { { ids::depth, row.depth },
                                                         { ids::length, row.length },
                                                         { ids::delay, row.delay },
                                                         { ids::lowsonly, row.lowsonly ? 1.0f : 0.0f },
                                                         { ids::split, row.split } };
    // The profile column must match a style's name exactly, as that is the only way the targets
    // get in. Without a match the list ends after the five values above.
    for (const auto& style : builtInStyles())
    {
        if (style.name == row.profile)
        {
            values.emplace_back (ids::gaptarget, style.gap);
            values.emplace_back (ids::diptarget, style.dip);
        }
    }
    return values;
}

const presets::FactoryTable& factoryTable()
{
    // The lambda is called on the spot and only once, when the static is first initialised.
    static const presets::FactoryTable table { []
    {
        std::vector<presets::FactoryPreset> rows;
        for (int i = 0; i < (int) factoryPresets().size(); ++i)
        {
            const auto& row = factoryPresets()[(size_t) i];
            rows.push_back ({ row.name, row.category, factoryPresetValues (i), { { "profile", row.profile } } });
        }
        return rows;
    }() };
    return table;
}

int factoryIndexOf (const juce::String& name)
{
    const auto& table = factoryPresets();
    for (size_t i = 0; i < table.size(); ++i)
        if (name == table[i].name)
            return (int) i;
    return -1;
}

// The order is the content here. It has to stay as it is when the groups in createParameterLayout
// change, or older states would be matched to the wrong parameters.
const juce::StringArray& legacyParamIds()
{
    static const juce::StringArray list { ids::trim, ids::delay, ids::depth, ids::length, ids::lowsonly,
                                          ids::split, ids::gaptarget, ids::diptarget, ids::bypass };
    return list;
}
} // namespace qv::ducker
