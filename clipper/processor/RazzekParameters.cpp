/*
 * Builds the parameter set the processor's constructor passes to its base class, and converts
 * values to and from text. createParameterLayout() registers the short names, adds each parameter
 * with its range, default and text functions, then sorts them into groups. The band edges use
 * their range ends as "off", so the text functions and the ranges have to agree on 20 and 20000
 * Hz.
 */
#include "clipper/processor/RazzekParameters.h"

#include "framework/params/Parameters.h"
#include "framework/params/ValueTexts.h"

namespace qv::clipper
{
juce::String dbText (float v) { return params::signedDbText (v, "0.0 dB"); }

juce::String bandLowText (float hz) { return hz <= 20.5f ? juce::String ("off") : params::hzText (hz, params::spacedKhz); }

juce::String bandHighText (float hz) { return hz >= 19500.0f ? juce::String ("off") : params::hzText (hz, params::spacedKhz); }

juce::String densityText (float pct) { return juce::String (juce::roundToInt (pct)) + " %"; }

// "6.0 kHz" reads as 6 and, because of the k, becomes 6000; "150 Hz" stays 150. Text without a
// leading number gives 0, and nothing is clamped here.
float hzFromText (const juce::String& text, float offValue)
{
    const auto t = text.trim().toLowerCase();
    if (t.startsWith ("off"))
        return offValue;
    const float number = t.getFloatValue();
    const bool kilo = t.containsChar ('k');
    return kilo ? number * 1000.0f : number;
}

namespace
{
// An empty fromText leaves JUCE's default parsing in place.
params::Float& addFloat (params::Layout& layout, const char* id, const char* name, juce::NormalisableRange<float> range,
                     float defaultValue, juce::String (*toText) (float),
                     std::function<float (const juce::String&)> fromText = {})
{
    auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
        [toText] (float v, int) { return toText (v); });
    if (fromText)
        attributes = attributes.withValueFromStringFunction (std::move (fromText));
    auto p = std::make_unique<params::Float> (juce::ParameterID (id, 1), name, range,
                                          params::stableDefault (range, defaultValue), attributes);
    // Taken before the move, since p is empty afterwards; the reference lasts as long as the
    // parameter, which the layout now owns.
    auto& ref = *p;
    layout.push_back (std::move (p));
    return ref;
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    // The table swaps whole, so all six pairs go in one call, before any name is asked for.
    params::setShortNames ({ { ids::bandlo, "Band Lo" },
                         { ids::bandhi, "Band Hi" },
                         { ids::hard, "Hard" },
                         { ids::density, "Density" },
                         { ids::release, "Release" },
                         { ids::volume, "Volume" } });

    // 632 is close to the geometric mean of the ends, sqrt (20 * 20000) = 632.5, the middle of the
    // band by ear.
    const auto band = params::rangeWithCentre (20.0f, 20000.0f, 632.0f);
    // getFloatValue stops at the unit, so "-6.0 dB" gives -6.
    const auto dbFromText = [] (const juce::String& t) { return t.getFloatValue(); };

    params::Layout layout;
    addFloat (layout, ids::drive, "Drive", { 0.0f, 18.0f, 0.1f }, 0.0f, dbText, dbFromText);
    // The limits -24 and 0 are repeated in programVolume() and in the processor's applyLinkRule();
    // change all three together.
    addFloat (layout, ids::volume, "Volume", { -24.0f, 0.0f, 0.1f }, 0.0f, dbText, dbFromText);
    params::addBool (layout, ids::link, "Link", true);
    addFloat (layout, ids::bandlo, "Band From", band, 20.0f, bandLowText,
              [] (const juce::String& t) { return hzFromText (t, 20.0f); });
    addFloat (layout, ids::bandhi, "Band To", band, 20000.0f, bandHighText,
              [] (const juce::String& t) { return hzFromText (t, 20000.0f); });
    params::addBool (layout, ids::hard, "Hard Clip", false);
    params::addBool (layout, ids::limit, "Limit", false);
    addFloat (layout, ids::release, "Release", params::rangeWithCentre (5.0f, 500.0f, 60.0f), 60.0f, params::wholeMsText);
    addFloat (layout, ids::density, "Density", { 0.0f, 100.0f, 0.1f }, 0.0f, densityText);
    params::addBool (layout, ids::bypass, "Bypass", false);

    // Every id belongs to exactly one group, seven, two and one of them. The layout is moved away
    // here, so parameters have to be added above.
    return params::groupParameters (std::move (layout),
                                { { "main", "Clip", { ids::drive, ids::volume, ids::density, ids::hard, ids::limit,
                                                      ids::release, ids::link } },
                                  { "band", "Band", { ids::bandlo, ids::bandhi } },
                                  { "power", "Power", { ids::bypass } } });
}
} // namespace qv::clipper
