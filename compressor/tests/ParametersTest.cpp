// The 36 parameters as a host sees them: order, groups, ranges, defaults, texts, short names,
// the preset order, the buses and layouts, and the undo label that carries the preset identity.

#include "SquovalTestSupport.h"

#include "framework/editguard/ValueLists.h"
#include "framework/params/Parameters.h"

#include <gtest/gtest.h>

namespace qv::compressor
{
namespace
{
// Checks a processor built directly, without a host, against literal tables, so a changed id,
// order, range or text shows up as a failed comparison. hostOrder reads the ids in the order the
// processor lists its parameters, while param and textAt look one up by id and work on its
// normalised scale. The later tests cover the basic answers given to a host, the accepted bus
// layouts, and the undo label written and read back.
juce::StringArray hostOrder (juce::AudioProcessor& p)
{
    juce::StringArray ids;
    for (auto* param : p.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param))
            ids.add (withId->getParameterID());
    return ids;
}

// The reference points into the processor's own parameter tree, so it is valid only as long as p
// lives.
juce::RangedAudioParameter& param (SquovalProcessor& p, const char* id)
{
    auto* r = p.parameters().getParameter (id);
    EXPECT_NE (r, nullptr) << id;
    return *r;
}

// getText expects a normalised value, so the plain one is converted first; 64 is the longest text
// allowed.
juce::String textAt (SquovalProcessor& p, const char* id, float plain)
{
    auto& r = param (p, id);
    return r.getText (r.convertTo0to1 (plain), 64);
}

TEST (SquovalParameters, HostOrderFollowsTheGroups)
{
    SquovalProcessor p;
    const auto ids = hostOrder (p);
    ASSERT_EQ (ids.size(), 36);
    const juce::StringArray expected { "thresh", "ratio", "attack", "release", "makeup", "mix", "range", "output",
                                       "hpf", "warmth", "autogain", "softclip", "extkey", "bands", "xlow", "xhigh",
                                       "band1", "thresh1", "ratio1", "attack1", "release1", "makeup1",
                                       "band2", "thresh2", "ratio2", "attack2", "release2", "makeup2",
                                       "band3", "thresh3", "ratio3", "attack3", "release3", "makeup3",
                                       "bandsolo", "bypass" };
    EXPECT_EQ (ids, expected);

    // False means not recursive: these are the top-level groups, and one nested inside another
    // would not be listed.
    const auto& groups = p.getParameterTree().getSubgroups (false);
    juce::StringArray names;
    for (auto* g : groups)
        names.add (g->getName());
    EXPECT_EQ (names, (juce::StringArray { "Comp", "Character", "Low Band", "Mid Band", "High Band", "Power" }));

    // Presets have an order of their own: range comes before mix here but after it in the host
    // order, and output moves from eighth place to next to last.
    const auto& preset = presetParamIds();
    ASSERT_EQ (preset.size(), 36);
    // The 46 characters end on the first letter of the eighth id, so seven whole ids and their
    // separators are pinned down.
    EXPECT_EQ (preset.joinIntoString (" ").substring (0, 46), "thresh ratio attack release makeup range mix h");
    EXPECT_TRUE (preset.joinIntoString (" ").endsWith ("makeup3 output bypass"));
    // Both lists have 36 entries and the host ids are distinct, so finding each of them here means
    // that the preset order is a permutation of the host order, with nothing missing or doubled.
    for (const auto& id : ids)
        EXPECT_TRUE (preset.contains (id)) << id;
}

TEST (SquovalParameters, RangesDefaultsAndTexts)
{
    SquovalProcessor p;
    // One expected parameter, in plain units. For choices the plain value is an index: ratio 0
    // reads "2:1", attack 5 reads "10 ms" and release3 6 reads "auto".
    struct Row
    {
        const char* id;
        float min, max, def;
        const char* defaultText;
    };
    for (const auto& r : { Row { "thresh", -40.0f, 0.0f, -12.0f, "-12.0 dB" }, Row { "makeup", -12.0f, 20.0f, 0.0f, "0.0 dB" },
                           Row { "range", 1.0f, 40.0f, 40.0f, "40.0 dB" }, Row { "mix", 0.0f, 100.0f, 100.0f, "100 %" },
                           Row { "hpf", 20.0f, 2000.0f, 20.0f, "Off" }, Row { "warmth", 0.0f, 100.0f, 35.0f, "35 %" },
                           Row { "xlow", 40.0f, 1000.0f, 200.0f, "200 Hz" }, Row { "xhigh", 800.0f, 12000.0f, 3000.0f, "3.0 kHz" },
                           Row { "thresh2", -40.0f, 0.0f, -12.0f, "-12.0 dB" }, Row { "output", -24.0f, 6.0f, 0.0f, "0.0 dB" },
                           Row { "ratio", 0.0f, 2.0f, 0.0f, "2:1" }, Row { "attack", 0.0f, 6.0f, 5.0f, "10 ms" },
                           Row { "release3", 0.0f, 6.0f, 6.0f, "auto" }, Row { "bandsolo", 0.0f, 3.0f, 0.0f, "off" } })
    {
        auto& q = param (p, r.id);
        const auto& range = q.getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, r.min) << r.id;
        EXPECT_FLOAT_EQ (range.end, r.max) << r.id;
        // getDefaultValue is normalised, so it is converted back before it is compared with the
        // plain default.
        EXPECT_NEAR (q.convertFrom0to1 (q.getDefaultValue()), r.def, 1.0e-4) << r.id;
        EXPECT_EQ (q.getText (q.getDefaultValue(), 64), r.defaultText) << r.id;
        // Also shows that a fresh processor stands at its defaults, not merely that the defaults
        // are declared.
        EXPECT_NEAR (p.plainValue (r.id), r.def, 1.0e-4) << r.id;
    }
    // Centred ranges put their centre at mid-travel.
    EXPECT_NEAR (param (p, "hpf").convertFrom0to1 (0.5f), 200.0f, 1.0f);
    // A linear range from 800 to 12000 would have 6400 at mid-travel, so 3000 shows that the skew
    // is in place.
    EXPECT_NEAR (param (p, "xhigh").convertFrom0to1 (0.5f), 3000.0f, 1.0f);

    // One step above the minimum: 20 reads "Off", 21 already reads as a frequency.
    EXPECT_EQ (textAt (p, "hpf", 21.0f), "21 Hz");
    EXPECT_EQ (textAt (p, "xlow", 999.0f), "999 Hz");
    // Frequencies change unit on the way up: 999 is still in whole hertz, 3000 and 12000 are in
    // kilohertz with one decimal.
    EXPECT_EQ (textAt (p, "xhigh", 12000.0f), "12.0 kHz");
    // Percentages are cut, not rounded, so 99.9 does not yet read as 100.
    EXPECT_EQ (percentText (99.9f), "99 %");
    EXPECT_EQ (param (p, "thresh").getLabel(), "dB");
    EXPECT_EQ (param (p, "mix").getLabel(), "");
    EXPECT_EQ (param (p, "ratio1").getName (64), "Low Ratio");
    EXPECT_EQ (param (p, "makeup3").getName (64), "High Makeup");
    EXPECT_EQ (param (p, "attack").getName (64), "Attack (ms)");
}

TEST (SquovalParameters, ShortNames)
{
    SquovalProcessor p;
    // These names are written for narrow displays and differ from the long ones: ratio2 gives "Md
    // Ratio", exactly the eight characters asked for.
    for (const auto& [id, expected] : { std::pair { "ratio2", "Md Ratio" }, std::pair { "thresh2", "Mid Thr" },
                                        std::pair { "hpf", "No Lows" }, std::pair { "bandsolo", "Solo" },
                                        std::pair { "makeup1", "Lo Gain" }, std::pair { "xhigh", "Mid/Hi" } })
        EXPECT_EQ (param (p, id).getName (8), expected) << id;
    // These have no short name of their own, yet what they return for a limit of eight must still
    // fit in it.
    for (const char* id : { "mix", "makeup", "range", "warmth", "bands", "ratio", "output" })
    {
        EXPECT_TRUE (params::shortNameFor (id).isEmpty()) << id;
        EXPECT_LE (param (p, id).getName (8).length(), 8) << id;
    }
}

TEST (SquovalProcessorBasics, NameTailMidiEditorBypass)
{
    SquovalProcessor p;
    EXPECT_EQ (p.getName(), "Squoval");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    ASSERT_NE (p.getBypassParameter(), nullptr);
    // The host's bypass has to be the same object as the "bypass" parameter, so that both routes
    // change one value.
    EXPECT_EQ (p.getBypassParameter(), p.parameters().getParameter ("bypass"));
    EXPECT_FALSE (p.editGuard().isEdited (p)); // a new instance is not edited
    EXPECT_EQ (p.editGuard().baseline, p.editGuard().defaultValues (p));
}

TEST (SquovalProcessorBasics, LayoutsItAccepts)
{
    SquovalProcessor p;
    using Set = juce::AudioChannelSet;
    // Bus order matters: the main input is added first and the key second, which makes the key
    // input bus 1, the one looked up below as the side chain.
    const auto layout = [] (Set in, Set out, Set key)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.inputBuses.add (key);
        l.outputBuses.add (out);
        return l;
    };
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo(), Set::disabled())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo(), Set::mono())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo(), Set::stereo())));
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout (Set::mono(), Set::mono(), Set::disabled())));
    // Main input and output must match, so neither a fold-down to mono nor a spread to stereo is
    // accepted.
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::stereo(), Set::mono(), Set::disabled())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::mono(), Set::stereo(), Set::disabled())));
    // Matching is not enough: 5.1 in and out is refused as well, and so is a three-channel key
    // beside a stereo main bus.
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1(), Set::disabled())));
    EXPECT_FALSE (p.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo(), Set::createLCR())));
    EXPECT_FALSE (p.getBus (true, 1)->isEnabled()); // the side chain starts off
    EXPECT_EQ (p.getBus (true, 1)->getName(), "Side Chain");
}

TEST (SquovalUndoLabel, CarriesThePresetIdentityAndBaseline)
{
    SquovalProcessor p;
    p.setPresetIdentity ("Drums/My Glue", true);
    juce::StringArray lines;
    lines.addLines (p.undoLabel());
    // Three lines are expected: name, user flag, baseline values. The count is asserted first
    // because the lines are then read by index.
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (lines[0], "Drums/My Glue");
    EXPECT_EQ (lines[1], "1");
    const auto written = editguard::valuesFromText (lines[2]);
    // Stops the test on a length mismatch, since the loop below indexes both lists with one
    // counter.
    ASSERT_EQ (written.size(), p.editGuard().baseline.size());
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_NEAR (written[i], p.editGuard().baseline[i], 1.0e-6) << i; // six decimals

    // A label holding just a name is accepted. The parts it lacks are cleared, not kept: the user
    // flag set above goes back to false and the baseline becomes empty.
    p.restoreUndoLabel ("Init");
    EXPECT_EQ (p.getPresetName(), "Init");
    EXPECT_FALSE (p.isPresetUser());
    EXPECT_TRUE (p.editGuard().baseline.empty());
}
} // namespace
} // namespace qv::compressor
