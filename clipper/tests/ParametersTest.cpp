// The parameter set as a host sees it: ids, names, short names, groups, ranges, defaults, texts.

#include "ClipTestSupport.h"
#include "framework/params/Parameters.h"

#include <gtest/gtest.h>

namespace qv::clipper
{
namespace
{
// Looks the parameter up by its id, so the tables below need not follow the host's order, which
// GroupsInTheirOrder checks by itself.
juce::RangedAudioParameter& param (RazzekProcessor& p, const char* id)
{
    auto* r = p.parameters().getParameter (id);
    EXPECT_NE (r, nullptr) << id;
    return *r;
}
} // namespace

TEST (RazzekParameters, IdsNamesShortNamesRangesAndDefaults)
{
    RazzekProcessor p;
    struct Row
    {
        const char* id;
        const char* name;
        const char* shortName; // the registered short name, or none
        // Plain units, not the 0..1 a host sends; def is compared after convertFrom0to1.
        float start, end, def;
        // nullptr for the switches, whose text is then not checked.
        const char* defaultText;
    };
    // Both band edges share one range and rest at opposite ends of it, 20 Hz and 20000 Hz, and
    // each reads "off" there.
    const Row rows[] = {
        { "drive", "Drive", "", 0.0f, 18.0f, 0.0f, "0.0 dB" },
        { "volume", "Volume", "Volume", -24.0f, 0.0f, 0.0f, "0.0 dB" },
        { "link", "Link", "", 0.0f, 1.0f, 1.0f, nullptr },
        { "bandlo", "Band From", "Band Lo", 20.0f, 20000.0f, 20.0f, "off" },
        { "bandhi", "Band To", "Band Hi", 20.0f, 20000.0f, 20000.0f, "off" },
        { "hard", "Hard Clip", "Hard", 0.0f, 1.0f, 0.0f, nullptr },
        { "limit", "Limit", "", 0.0f, 1.0f, 0.0f, nullptr },
        { "release", "Release", "Release", 5.0f, 500.0f, 60.0f, "60 ms" },
        { "density", "Density", "Density", 0.0f, 100.0f, 0.0f, "0 %" },
        { "bypass", "Bypass", "", 0.0f, 1.0f, 0.0f, nullptr },
    };
    // Catches a parameter added to the plug-in without a row here, since the loop below visits the
    // rows and not the parameters.
    ASSERT_EQ (p.getParameters().size(), 10);
    for (const auto& r : rows)
    {
        auto& prm = param (p, r.id);
        EXPECT_EQ (prm.getName (100), r.name) << r.id;
        EXPECT_EQ (params::shortNameFor (r.id), r.shortName) << r.id;
        // A host with 8 characters of room gets the short name where the full one is longer.
        EXPECT_EQ (prm.getName (8), juce::String (r.name).length() > 8 ? r.shortName : r.name) << r.id;
        // By length, "Band From" and "Hard Clip" (9 characters) are the two that shorten at 8;
        // "Band To" (7) keeps its full name although it has a short one registered.
        const auto& range = prm.getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, r.start) << r.id;
        EXPECT_FLOAT_EQ (range.end, r.end) << r.id;
        EXPECT_NEAR (range.convertFrom0to1 (prm.getDefaultValue()), r.def, 1.0e-3f) << r.id;
        // The live value of a fresh processor must agree with the declared default, so nothing in
        // the constructor may move a parameter.
        EXPECT_NEAR (p.plainValue (r.id), r.def, 1.0e-3f) << r.id;
        if (r.defaultText != nullptr)
        {
            EXPECT_EQ (prm.getCurrentValueAsText(), r.defaultText) << r.id;
        }
        EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID&> (prm).getVersionHint(), 1) << r.id;
    }
    // Compares addresses: the bypass the host drives must be the listed parameter itself and not a
    // second one with the same meaning.
    EXPECT_EQ (p.getBypassParameter(), &param (p, "bypass"));

    // Centred skews: the band edges put 632 Hz mid-travel, release 60 ms.
    EXPECT_NEAR (param (p, "bandlo").getNormalisableRange().convertFrom0to1 (0.5f), 632.0f, 0.5f);
    // 632 is the geometric middle of the range, sqrt (20 * 20000) = 632.46. For release that would
    // be 50 ms, so its centre of 60 ms is a choice of its own, equal to its default.
    EXPECT_NEAR (param (p, "bandhi").getNormalisableRange().convertFrom0to1 (0.5f), 632.0f, 0.5f);
    EXPECT_NEAR (param (p, "release").getNormalisableRange().convertFrom0to1 (0.5f), 60.0f, 0.05f);
    EXPECT_FLOAT_EQ (param (p, "drive").getNormalisableRange().interval, 0.1f);
    EXPECT_FLOAT_EQ (param (p, "density").getNormalisableRange().interval, 0.1f);
}

TEST (RazzekParameters, ValueTextsAndTypedValues)
{
    RazzekProcessor p;
    struct Row
    {
        const char* id;
        float value;
        const char* text;
    };
    // The values sit at the edges of the formatting: 20.5 Hz still reads "off" while 20.6 rounds
    // to "21 Hz", and 19499 Hz reads "19.5 kHz" while 19500 is already "off". A drive of 0.04 must
    // lose its plus sign along with its digits.
    const Row rows[] = {
        { "drive", 3.0f, "+3.0 dB" },    { "drive", 0.0f, "0.0 dB" },       { "drive", 0.04f, "0.0 dB" },
        { "volume", -24.0f, "-24.0 dB" }, { "volume", -6.0f, "-6.0 dB" },   { "release", 60.0f, "60 ms" },
        { "release", 5.4f, "5 ms" },     { "density", 80.0f, "80 %" },      { "bandlo", 20.0f, "off" },
        { "bandlo", 20.5f, "off" },      { "bandlo", 20.6f, "21 Hz" },      { "bandlo", 150.0f, "150 Hz" },
        { "bandlo", 1234.0f, "1.2 kHz" }, { "bandhi", 6000.0f, "6.0 kHz" }, { "bandhi", 19499.0f, "19.5 kHz" },
        { "bandhi", 19500.0f, "off" },   { "bandhi", 20000.0f, "off" },
    };
    for (const auto& r : rows)
    {
        auto& prm = param (p, r.id);
        // getText takes the normalised value, hence the conversion; 100 characters leave the text
        // room to come back whole.
        EXPECT_EQ (prm.getText (prm.convertTo0to1 (r.value), 100), r.text) << r.id << " " << r.value;
    }

    // What a host's text field sends back lands on the value it shows.
    struct Typed
    {
        const char* id;
        const char* text;
        float value;
    };
    // "off" must land on the end of the range that belongs to its edge, 20 for bandlo and 20000
    // for bandhi, and "6k" shows that the unit may be left out.
    const Typed typed[] = {
        { "bandlo", "150 Hz", 150.0f }, { "bandlo", "off", 20.0f }, { "bandhi", "6.0 kHz", 6000.0f },
        { "bandhi", "6k", 6000.0f },    { "bandhi", "off", 20000.0f }, { "drive", "+3.0 dB", 3.0f },
        { "volume", "-12.5 dB", -12.5f },
    };
    for (const auto& t : typed)
    {
        auto& prm = param (p, t.id);
        EXPECT_NEAR (prm.convertFrom0to1 (prm.getValueForText (t.text)), t.value, 0.05f) << t.id << " " << t.text;
    }

    // Every default and every text round-trips through its own text.
    for (auto* raw : p.getParameters())
    {
        auto& prm = *dynamic_cast<juce::RangedAudioParameter*> (raw);
        for (float v : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        {
            const auto text = prm.getText (v, 100);
            // Texts are compared and not values, because a text rounds: 5.4 ms shows as "5 ms" and
            // can only come back as 5, which must then show the same text again.
            EXPECT_EQ (prm.getText (prm.getValueForText (text), 100), text) << prm.getName (100) << " " << v;
        }
    }
}

TEST (RazzekParameters, GroupsInTheirOrder)
{
    RazzekProcessor p;
    const auto& tree = p.getParameterTree();
    // false keeps the search to the direct children of the tree, so a nested group would not be
    // counted.
    const auto groups = tree.getSubgroups (false);
    ASSERT_EQ (groups.size(), 3);
    const std::pair<const char*, const char*> names[] = { { "main", "Clip" }, { "band", "Band" }, { "power", "Power" } };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (groups[i]->getID(), names[i].first);
        EXPECT_EQ (groups[i]->getName(), names[i].second);
        EXPECT_EQ (groups[i]->getSeparator(), " | ");
    }

    juce::StringArray order;
    for (auto* prm : p.getParameters())
        order.add (dynamic_cast<juce::AudioProcessorParameterWithID*> (prm)->getParameterID());
    // Hosts that address parameters by index depend on this order, so a reordering has to fail
    // here even when the ids stay the same.
    EXPECT_EQ (order.joinIntoString (" "), "drive volume density hard limit release link bandlo bandhi bypass");
}
} // namespace qv::clipper
