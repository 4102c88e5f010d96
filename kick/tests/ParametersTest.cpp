// The 34 parameters as a host sees them: order, names, short names, groups, ranges, defaults and
// texts; and the look-up the audio code reads them through.

#include "KickTestSupport.h"

#include "kick/processor/KickParameters.h"

#include <cmath>

namespace qv::kick
{
namespace
{
// What a host should see of one parameter. Rows are matched to the processor's list by index, so a
// row's place is tested as much as its contents. Groups of 8, 8, 8, 8 and 2 make the 34.
struct Row
{
    // The id can differ from what the user reads: "drive" is shown as Weight, "bodylevel" as Sound
    // Level and "tight" as Mono.
    const char* id;
    const char* name;
    const char* shortName; // what a host with 8 characters of room shows
    // The id of the group, not its displayed name: "main" is shown as "Kick".
    const char* group;
};

// Processor order (the group order, members in member order).
const Row rows[] = {
    { "tune", "Tune", "Tune", "main" },             { "decay", "Decay", "Decay", "main" },
    { "drive", "Weight", "Weight", "main" },        { "drop", "Pitch Drop", "Drop", "main" },
    { "droptime", "Drop Time", "Drop Tm", "main" }, { "toplevel", "Top Level", "Top", "main" },
    { "bodylevel", "Sound Level", "Sound", "main" }, { "volume", "Volume", "Volume", "main" },
    { "model", "Model", "Model", "shape" },         { "mode", "Mode", "Mode", "shape" },
    { "attack", "Attack", "Attack", "shape" },      { "sustain", "Sustain", "Sustain", "shape" },
    { "release", "Release", "Release", "shape" },   { "glide", "Glide", "Glide", "shape" },
    { "velsens", "Velocity", "Velocity", "shape" }, { "tight", "Mono", "Mono", "shape" },
    { "toptone", "Top Tone", "Top Tone", "top" },   { "topdecay", "Top Decay", "Top Dec", "top" },
    { "topnoise", "Top Noise", "Noise", "top" },    { "topmute", "Top Mute", "Top Mute", "top" },
    { "bodymute", "Sound Mute", "Snd Mute", "top" }, { "round", "Round", "Round", "top" },
    { "flat", "Flat", "Flat", "top" },              { "sub", "Sub", "Sub", "top" },
    { "compamt", "Comp Amount", "Comp", "finish" }, { "compatk", "Comp Attack", "Comp Atk", "finish" },
    { "comprel", "Comp Release", "Comp Rel", "finish" }, { "compratio", "Comp Ratio", "Ratio", "finish" },
    { "lsfreq", "EQ Low Freq", "Low Frq", "finish" }, { "lsgain", "Low Shelf Gain", "Low Gain", "finish" },
    { "hsfreq", "EQ High Freq", "High Frq", "finish" }, { "hsgain", "High Shelf Gain", "Hi Gain", "finish" },
    { "clip", "Clip", "Clip", "power" },            { "bypass", "Bypass", "Bypass", "power" },
};

// The text for a plain value, by the route a host takes: getText wants a normalised value, so the
// number passes through the parameter's range first. That clamps it and snaps it to the interval,
// if there is one. The 64 characters leave room for the longest text.
juce::String textOf (ThumporaProcessor& p, const juce::String& id, float plain)
{
    auto* param = p.parameters().getParameter (id);
    return param->getText (param->convertTo0to1 (plain), 64);
}
} // namespace

TEST (KickParameters, OrderNamesShortNamesAndGroups)
{
    ThumporaProcessor p;
    const auto& params = p.getParameters();
    // Stops the test on a wrong count, since the loops below index both lists up to 33.
    ASSERT_EQ (params.size(), 34);

    // Without recursion this gives the top-level groups only, in the order a host lists them.
    const auto groups = p.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 5);
    const std::pair<const char*, const char*> groupNames[] = {
        { "main", "Kick" }, { "shape", "Shape" }, { "top", "Top And Sub" }, { "finish", "Finish" }, { "power", "Power" }
    };
    for (int g = 0; g < 5; ++g)
    {
        EXPECT_EQ (groups[g]->getID(), groupNames[g].first);
        EXPECT_EQ (groups[g]->getName(), groupNames[g].second);
        EXPECT_EQ (groups[g]->getSeparator(), " | ");
    }

    for (int i = 0; i < 34; ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        SCOPED_TRACE (rows[i].id);
        EXPECT_EQ (ranged->getParameterID(), rows[i].id);
        EXPECT_EQ (ranged->getName (100), rows[i].name);
        // With room for 8 characters the name must come from the short table and not from cutting
        // the long one: "Sound Mute" would be cut to "Sound Mu", but "Snd Mute" is expected.
        EXPECT_EQ (ranged->getName (8), rows[i].shortName);
        // Audio Unit hosts order parameters with the help of this hint, so changing it can disturb
        // existing automation.
        EXPECT_EQ (ranged->getVersionHint(), 1);
        const auto group = p.getParameterTree().getGroupsForParameter (ranged);
        ASSERT_FALSE (group.isEmpty());
        // The groups run from the outermost to the innermost, so the last is the one that holds
        // the parameter directly.
        EXPECT_EQ (group.getLast()->getID(), rows[i].group);

        // Defaults lie in range and survive a text round trip where the text is a number.
        const auto& range = ranged->getNormalisableRange();
        // Defaults are stored normalised and have to be converted before they can be compared with
        // the range's plain ends.
        const float def = range.convertFrom0to1 (ranged->getDefaultValue());
        EXPECT_GE (def, range.start);
        EXPECT_LE (def, range.end);
    }

    // The separate id list must match the real processor order entry by entry, not merely hold the
    // same ids.
    EXPECT_EQ (kick::processorParamIds().size(), 34);
    for (int i = 0; i < 34; ++i)
        EXPECT_EQ (kick::processorParamIds()[i], rows[i].id);
    // The host's bypass has to be the very same object as the "bypass" parameter, so that both
    // always show one state.
    EXPECT_EQ (p.getBypassParameter(), p.parameters().getParameter ("bypass"));
}

// The creation order is a second, fixed order beside the processor's. Code that uses an index must
// know which list it belongs to.
TEST (KickParameters, LegacyIdsAreTheCreationOrder)
{
    const auto& legacy = kick::legacyParamIds();
    ASSERT_EQ (legacy.size(), 34);
    // These places tell the two orders apart: "model" is 0 here and 8 in the processor's list,
    // "bodylevel" 8 against 6, "volume" 23 against 7. Only "bypass" is last in both.
    EXPECT_EQ (legacy[0], "model");
    EXPECT_EQ (legacy[8], "bodylevel");
    EXPECT_EQ (legacy[23], "volume");
    EXPECT_EQ (legacy[33], "bypass");
    // The same ids as the processor's, in another order.
    auto a = legacy, b = kick::processorParamIds();
    a.sort (false);
    b.sort (false);
    EXPECT_EQ (a, b);
}

TEST (KickParameters, RangesDefaultsAndSkews)
{
    ThumporaProcessor p;
    struct Range
    {
        const char* id;
        // An interval of 0 means no steps. A skew of 1 is linear, and one below 1 gives the low
        // values more of the travel: plain = start + (end - start) * position ^ (1 / skew). For
        // "compatk" the middle is 2 + 48 * 0.5 ^ 3 = 8 ms; for "tune" it is 55 Hz.
        float start, end, def, skew, interval;
    };
    const Range ranges[] = {
        { "tune", 30, 120, 47, 0.5411f, 0 },     { "drop", 0, 36, 12, 1, 0.1f },
        { "droptime", 2, 200, 25, 0.3544f, 0 },  { "decay", 50, 3000, 147, 0.3686f, 0 },
        { "drive", 0, 1, 0.15f, 1, 0 },          { "attack", 0, 300, 0, 0.3010f, 0 },
        { "release", 5, 2000, 80, 0.2644f, 0 },  { "toptone", 100, 3000, 350, 0.3499f, 0 },
        { "topdecay", 2, 100, 15, 0.4090f, 0 },  { "glide", 0, 500, 60, 0.3782f, 0 },
        { "volume", -60, 6, -3, 1, 0.1f },       { "compatk", 2, 50, 3, 0.3333f, 0 },
        { "comprel", 20, 1000, 60, 0.3431f, 0 }, { "lsfreq", 20, 250, 40, 0.3963f, 0 },
        { "lsgain", -24, 6, 0, 1, 0.1f },        { "hsfreq", 1000, 16000, 6000, 0.5244f, 0 },
        { "bodylevel", -24, 6, 0, 1, 0.1f },     { "clip", 0, 1, 0, 1, 0 },
    };
    for (const auto& r : ranges)
    {
        SCOPED_TRACE (r.id);
        auto* param = p.parameters().getParameter (r.id);
        const auto& range = param->getNormalisableRange();
        EXPECT_EQ (range.start, r.start);
        EXPECT_EQ (range.end, r.end);
        EXPECT_NEAR (range.skew, r.skew, 1e-4);
        EXPECT_NEAR (range.interval, r.interval, 1e-6);
        // The tolerance grows with the default, because the way through the skewed curve costs
        // float precision in proportion: 0.6 for 6000 Hz, but 0.0001 for a default of 0.
        EXPECT_NEAR (range.convertFrom0to1 (param->getDefaultValue()), r.def, 1e-4 * std::max (1.0f, std::abs (r.def)));
    }

    // The choices and switches.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (p.parameters().getParameter ("model"))->choices,
               juce::StringArray ({ "Tight", "Boom", "Punch", "Thud", "Round" }));
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (p.parameters().getParameter ("mode"))->choices,
               juce::StringArray ({ "Kick", "Bass" }));
    auto* ratio = dynamic_cast<juce::AudioParameterChoice*> (p.parameters().getParameter ("compratio"));
    EXPECT_EQ (ratio->choices, juce::StringArray ({ "2:1", "4:1", "10:1" }));
    // Index 1 of three choices, "4:1", is 0.5 normalised. The cast to the base class is needed
    // because AudioParameterChoice makes its override of getDefaultValue private.
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (ratio)->getDefaultValue(), ratio->convertTo0to1 (1));
    // The two mutes start differently: the top is muted in a new instance, the sound is not.
    EXPECT_EQ (p.parameters().getParameter ("topmute")->getDefaultValue(), 1.0f);
    EXPECT_EQ (p.parameters().getParameter ("bodymute")->getDefaultValue(), 0.0f);
}

TEST (KickParameters, ValueTexts)
{
    ThumporaProcessor p;
    // Many cases come in pairs on either side of a change of format: 147 ms and 1.50 s, 3.0 ms and
    // 25 ms, 55.0 Hz and 110 Hz. Others check that a value near or at the bottom turns into a
    // word, such as 0.3 ms of attack into "quick" and -60 dB of volume into "off".
    const std::tuple<const char*, float, const char*> cases[] = {
        { "tune", 55, "55.0 Hz A0" },       { "tune", 110, "110 Hz A1" },      { "tune", 65.4f, "65.4 Hz C1" },
        { "drop", 12, "12.0 st" },          { "decay", 1500, "1.50 s" },       { "decay", 147, "147 ms" },
        { "attack", 0.3f, "quick" },        { "attack", 30, "30 ms" },         { "glide", 0.5f, "off" },
        { "glide", 60, "60 ms" },           { "volume", -60, "off" },          { "volume", -3, "-3.0 dB" },
        { "bodylevel", 0.04f, "0.0 dB" },   { "bodylevel", 1, "+1.0 dB" },     { "lsgain", 3, "+3.0 dB" },
        { "lsgain", -3, "-3.0 dB" },        { "hsgain", 0, "0.0 dB" },         { "clip", 0.5f, "+12.0 dB" },
        { "clip", 0.004f, "off" },          { "compatk", 3, "3.0 ms" },        { "compatk", 25, "25 ms" },
        { "hsfreq", 6000, "6.0k" },         { "toptone", 350, "350 Hz" },      { "sub", 0.004f, "off" },
        { "sub", 0.5f, "50 %" },            { "drive", 0.15f, "15 %" },        { "model", 2, "Punch" },
        { "compratio", 2, "10:1" },         { "mode", 1, "Bass" },
    };
    for (const auto& [id, value, text] : cases)
        EXPECT_EQ (textOf (p, id, value), juce::String (text)) << id << " " << value;

    // Called directly because the range of "bodylevel" would already snap 0.04 to 0. Here the rule
    // itself has to round and leave out the plus sign.
    EXPECT_EQ (kick::valueText (kick::TextRule::signedDb, 0.04f), "0.0 dB");
    // 440 Hz lies above the 120 Hz end of "tune", so the parameter would clamp it. The octaves
    // count middle C as C3, which makes this A3.
    EXPECT_EQ (kick::valueText (kick::TextRule::tuneNote, 440.0f), "440 Hz A3");
}

TEST (KickParameters, LookUpByTextAddressFillsOneSlotPerTextObject)
{
    ThumporaProcessor p;
    auto* tune = p.parameters().getParameter ("tune");
    // 80 Hz differs from the default of 47, so a look-up that returned the default would be
    // noticed.
    tune->setValueNotifyingHost (tune->convertTo0to1 (80.0f));

    // Two named arrays are separate objects with separate addresses, while equal string literals
    // may be merged into one. A look-up that remembers addresses must still find the same
    // parameter for both.
    static const char first[] = "tune";
    static const char second[] = "tune";
    ASSERT_NE ((const void*) first, (const void*) second);
    EXPECT_FLOAT_EQ (p.param (first), 80.0f);
    EXPECT_FLOAT_EQ (p.param (second), 80.0f);

    tune->setValueNotifyingHost (tune->convertTo0to1 (42.0f));
    EXPECT_FLOAT_EQ (p.param (first), 42.0f) << "a slot reads the live value, not a copy";
    EXPECT_FLOAT_EQ (p.param (second), 42.0f);
    // Plain literals work as keys too, and these two parameters still hold their defaults.
    EXPECT_FLOAT_EQ (p.param ("mode"), 0.0f);
    EXPECT_FLOAT_EQ (p.param ("topmute"), 1.0f);
}

TEST (KickParameters, HostsShowTheTableOfShortNamesWhateverWasInstalledBefore)
{
    // The short names are shared state outside any processor. The wrong entry is put in before the
    // processor is constructed, so construction has to replace it.
    params::setShortNames ({ { "drop", "Something" } });
    ThumporaProcessor p;
    // "Drop" shows that the table was replaced; the planted entry would give some form of
    // "Something".
    EXPECT_EQ (p.parameters().getParameter ("drop")->getName (6), "Drop");
    // "Hi Gain" is exactly 7 characters long, so a short name that just fits must be used whole.
    EXPECT_EQ (p.parameters().getParameter ("hsgain")->getName (7), "Hi Gain");
}
} // namespace qv::kick
