// The parameter layout as a host sees it: the grouped order, the groups, the two defaults (the
// first factory preset's and the declared one), the short names a narrow host gets, and the
// choices built from counts.

#include "OvlanderTestSupport.h"

#include "framework/params/Parameters.h"
#include "styleplayer/processor/OvlanderParameters.h"

#include <gtest/gtest.h>

namespace qv::styleplayer
{
using otest::param;
using otest::plain;

namespace
{
// JUCE flattens the parameter tree into getParameters(), so these ids come in the order the groups
// were added, not in creation order. A parameter that is no RangedAudioParameter is skipped here
// and would show up as a wrong count in the caller.
juce::StringArray hostOrder (OvlanderProcessor& p)
{
    juce::StringArray ids;
    for (auto* q : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (q))
            ids.add (ranged->getParameterID());
    return ids;
}
} // namespace

TEST (OvlanderParameters, HostsSeeTheGroupedOrderBrightFirstMpeLast)
{
    OvlanderProcessor p;
    const auto ids = hostOrder (p);
    // Nine groups of eight make 72, and the 36 in "More" bring it to 108. That is why the last
    // named group ends at index 71 and "More" begins at 72.
    ASSERT_EQ (ids.size(), 108);
    EXPECT_EQ (ids[0], "bright");
    EXPECT_EQ (ids[7], "volume");
    EXPECT_EQ (ids[8], "attack");
    EXPECT_EQ (ids[71], "lpluck");   // the last of the nine named groups
    EXPECT_EQ (ids[72], "scoopshape"); // "More" begins, in creation order
    EXPECT_EQ (ids[74], "lkeysoct");
    EXPECT_EQ (ids[97], "lplucktone");
    EXPECT_EQ (ids[107], "mpe");

    // Every id once, and the same set as the creation order.
    auto sorted = ids;
    // Sorting both lists takes the order out of the comparison, so a missing, extra or doubled id
    // on one side is what fails it.
    sorted.sort (false);
    auto created = parameterIds();
    created.sort (false);
    EXPECT_EQ (sorted, created);
    // The creation order is a second, separate order: "style" leads it while the host sees
    // "bright" first, and "lkeysoct" is 30 here but 74 for the host.
    EXPECT_EQ (parameterIds()[0], "style");
    EXPECT_EQ (parameterIds()[30], "lkeysoct");
    EXPECT_EQ (parameterIds()[53], "lplucktone");
    EXPECT_EQ (parameterIds()[107], "mpe");
}

TEST (OvlanderParameters, GroupsTakeTheirEightMembersAndMoreTheRest)
{
    OvlanderProcessor p;
    // The rows are matched to the subgroups by index, so their order is part of what is checked,
    // as is the order of the ids within a row.
    const struct
    {
        const char* id;
        const char* name;
        std::vector<juce::String> members;
    } groups[] = {
        { "main", "Main", { "bright", "space", "colour", "bite", "sweep", "drive", "width", "volume" } },
        { "shape", "Shape", { "attack", "decay", "sustain", "release", "vibrato", "scoop", "glide", "chorus" } },
        { "sound", "Sound", { "style", "filter", "rate", "velsens", "front", "frontlvl", "frontlen", "crackle" } },
        { "chords", "Chords", { "chordmode", "chordtype", "chordkey", "chordscale", "chordsize", "strum", "humanize", "basssplit" } },
        { "echo", "Echo", { "echo", "echomix", "echotype", "echotime", "echofb", "echolow", "echohigh", "echoaux" } },
        { "room", "Room", { "size", "verbmix", "verbtype", "predelay", "verblow", "verbhigh", "verbaux", "octave" } },
        { "eq", "EQ And Mod", { "lowcut", "eqlow", "eqmid", "eqmidhz", "eqhigh", "highcut", "modtype", "modrate" } },
        { "macros", "Macros", { "macro1", "macro2", "macro3", "macroson", "moddepth", "transpose", "progsync", "progonce" } },
        { "layers", "Layers", { "lkeys", "lpad", "lbell", "lstrings", "lbrass", "lorgan", "llead", "lpluck" } },
    };
    const auto& tree = p.getParameterTree();
    // Passing false keeps the search to the top level, so a group nested inside another would not
    // be counted.
    const auto subgroups = tree.getSubgroups (false);
    ASSERT_EQ (subgroups.size(), 10);
    for (int g = 0; g < 9; ++g)
    {
        const auto* group = subgroups[g];
        EXPECT_EQ (group->getID(), groups[g].id);
        EXPECT_EQ (group->getName(), groups[g].name);
        EXPECT_EQ (group->getSeparator(), " | ");
        std::vector<juce::String> members;
        for (auto* q : group->getParameters (false))
            members.push_back (dynamic_cast<juce::RangedAudioParameter*> (q)->getParameterID());
        // Whole vectors are compared, so a parameter that changes place within its group fails
        // just as one that moves to another group does.
        EXPECT_EQ (members, groups[g].members) << groups[g].id;
    }
    const auto* more = subgroups[9];
    EXPECT_EQ (more->getID(), "more");
    EXPECT_EQ (more->getName(), "More");
    const auto rest = more->getParameters (false);
    ASSERT_EQ (rest.size(), 36);
    const juce::StringArray tail { "progfeel", "progbass", "modbypass", "fxbypass", "echobypass",
                                   "verbbypass", "layersbypass", "mono", "bypass", "mpe" };
    // The ten names fill rest[26] to rest[35], the end of the 36. As rest[0] is host index 72,
    // rest[26] is host index 98, right after "lplucktone" at 97.
    for (int i = 0; i < tail.size(); ++i)
        EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (rest[26 + i])->getParameterID(), tail[i]);
}

TEST (OvlanderParameters, StartsWithTheFirstPresetsValuesButDeclaresItsOwn)
{
    OvlanderProcessor p;
    // Start is the default the parameter reports and the value a new processor holds; declared is
    // what declaredDefault() returns. They part where the first preset sets something else:
    // "attack" starts at 13.9492 but declares 2.
    const struct
    {
        const char* id;
        float start, declared;
    } cases[] = {
        { "echobypass", 1.0f, 0.0f }, { "frontlvl", 0.0f, 0.25f },   { "attack", 13.9492f, 2.0f },
        { "eqhigh", 2.2193f, 0.0f },  { "colour", 0.2666f, 0.45f },  { "width", 0.8416f, 0.5f },
        { "decay", 3500.0f, 3500.0f }, { "sustain", 0.4265f, 0.0f }, { "release", 641.5348f, 450.0f },
        { "vibrato", 0.3907f, 0.0f }, { "chorus", 0.6495f, 0.45f },  { "echo", 0.1175f, 0.0f },
        { "verbmix", 0.3656f, 0.5f }, { "moddepth", 0.2121f, 0.0f }, { "echohigh", 4500.0f, 4500.0f },
        { "glideshape", 2.0f, 2.0f }, { "transpose", 12.0f, 12.0f }, { "volume", -3.0f, -3.0f },
        { "chordtype", 3.0f, 3.0f },  { "echotime", 2.0f, 2.0f },    { "mono", 0.0f, 0.0f },
        { "macroson", 1.0f, 1.0f },   { "progsync", 1.0f, 0.0f },    { "progonce", 0.0f, 0.0f },
        { "bypass", 0.0f, 0.0f },     { "mpe", 0.0f, 0.0f },         { "nosuch", 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        // This runs for "nosuch" too, and shows that an unknown id gives 0 rather than failing.
        EXPECT_NEAR (declaredDefault (c.id), c.declared, 1.0e-4f) << c.id;
        // An unknown id gives a null parameter, so "nosuch" skips the two checks of the start
        // value.
        if (auto* q = p.parameters().getParameter (c.id))
        {
            // getDefaultValue() is normalised to 0..1 and has to be converted back to plain units.
            // The tolerance is wider than for the declared value, as the start figures are written
            // to four decimals and pass through that conversion.
            EXPECT_NEAR (q->convertFrom0to1 (q->getDefaultValue()), c.start, 2.0e-3f) << c.id;
            EXPECT_NEAR (plain (p, c.id), c.start, 2.0e-3f) << c.id;
        }
    }
}

TEST (OvlanderParameters, NarrowHostsGetTheRegisteredShortNames)
{
    OvlanderProcessor p;
    const auto& table = shortNameTable();
    EXPECT_EQ (table.size(), 47u);
    for (const auto& [id, shortName] : table)
    {
        EXPECT_EQ (params::shortNameFor (id), shortName) << id;
        auto& q = param (p, id);
        // Nine is the longest a registered short name may be, one more than the eight characters
        // asked for below.
        EXPECT_LE (shortName.length(), 9) << id;
        // A host with room for the short name but not the display name gets the short name.
        if (q.getName (100).length() > shortName.length())
        {
            // The room asked for is exactly the short name's length, the tightest fit at which it
            // must still come back whole.
            EXPECT_EQ (q.getName (shortName.length()), shortName) << id;
        }
        // At eight characters a nine-letter short name is too long as well, so the name has to be
        // shortened once more to keep within the host's limit.
        EXPECT_LE (q.getName (8).length(), 8) << id;
    }
    // The same id can give different names by room: "progsync" is "Prog DAW" in 8 characters and
    // its full display name in 20.
    const struct
    {
        const char* id;
        int room;
        const char* name;
    } cases[] = {
        { "echotime", 8, "Echo Tm" },  { "progsync", 8, "Prog DAW" }, { "progsync", 20, "Progression With DAW" },
        { "lstrings", 8, "Strings" },  { "velsens", 100, "Velocity" }, { "frontlvl", 10, "Front Lv" },
        { "lkeysoct", 100, "Keys Layer Octave" }, { "macro2", 100, "Macro 2" },
        { "progbass", 8, "ProgBass" }, // the short name does not fit either: its spaces go
    };
    for (const auto& c : cases)
        EXPECT_EQ (param (p, c.id).getName (c.room), c.name) << c.id << " in " << c.room;
}

TEST (OvlanderParameters, ChoicesReadTheirItems)
{
    OvlanderProcessor p;
    // The index is the stored value of the parameter, so moving an item in a list would change
    // what saved settings mean. For "transpose" the index is the semitones plus 12: 0 reads "-12",
    // 12 reads "0" and 24 reads "+12".
    const struct
    {
        const char* id;
        int index;
        const char* text;
    } cases[] = {
        { "transpose", 0, "-12" }, { "transpose", 12, "0" },      { "transpose", 24, "+12" },
        { "transpose", 13, "+1" }, { "style", 7, "Pluck" },       { "chordtype", 13, "Sus 4" },
        { "chordscale", 11, "Blues" }, { "chordsize", 3, "11th" }, { "lpadoct", 0, "-2" },
        { "octave", 4, "+2" },     { "echotime", 2, "1/8 D" },    { "verbtype", 3, "Big 80s" },
        { "modtype", 2, "Phaser" }, { "basssplit", 4, "C3" },     { "chordkey", 11, "B" },
        { "chordmode", 4, "Progression" }, { "filter", 1, "Low 24" }, { "scoopshape", 3, "Late" },
    };
    for (const auto& c : cases)
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&param (p, c.id));
        // The assert stops the test before a parameter that is not a choice is used through a null
        // pointer.
        ASSERT_NE (choice, nullptr) << c.id;
        EXPECT_EQ (choice->choices[c.index], c.text) << c.id;
    }
    // Twelve steps down, zero and twelve up make 25.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (&param (p, "transpose"))->choices.size(), 25);
    // The "modtype" position the phaser move sets is the phaser's.
    auto& modtype = param (p, "modtype");
    // A choice spreads its indices evenly over 0..1, so two thirds is index 2 only with four items
    // (2/3 x 3). A fifth item would make it 2.67, which rounds to 3, and the move would pick the
    // wrong one.
    EXPECT_EQ ((int) modtype.convertFrom0to1 (0.6666667f), 2);
}

TEST (OvlanderParameters, RingOutFollowsTheEchoTimeAtTheHostsTempo)
{
    struct SlowHost : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setIsPlaying (true);
            return info;
        }
        double bpm = 30.0;
    } host;

    auto p = otest::prepared();
    // A dotted eighth is 0.75 beat, 0.5 s at 90 bpm, so 2 x 0.5 + 1 gives 2 s and the lower limit
    // of 4.5 s holds.
    EXPECT_DOUBLE_EQ (p->ringOutSeconds(), 4.5); // 1/8 D at the first 90 bpm is far below
    p->setPlayHead (&host);
    // The tempo is taken from the play head while a block is processed, so a short silent run has
    // to come before the new figure can be read.
    otest::play (*p, 0.01, {});
    EXPECT_DOUBLE_EQ (p->ringOutSeconds(), 4.5); // 1/8 D at 30 bpm: 2 x 1.5 s + 1 s
    p->setPlain ("echotime", 5.0f);               // 1/2: 2 x 4 s + 1 s
    // This is the check that proves the 30 bpm was taken: two beats last 4 s, giving 9 s. At 90
    // bpm the same setting would come to 3.67 s and stay at the 4.5 s limit.
    EXPECT_NEAR (p->ringOutSeconds(), 9.0, 1.0e-9);
    EXPECT_DOUBLE_EQ (p->getTailLengthSeconds(), 8.0) << "outside the VST3 wrapper the tail is fixed";
    host.bpm = 500.0; // beyond what is taken: the tempo stays
    // Had 500 bpm been taken, two beats would last 0.24 s and the figure would fall back to 4.5 s.
    otest::play (*p, 0.01, {});
    EXPECT_NEAR (p->ringOutSeconds(), 9.0, 1.0e-9);
    p->setPlayHead (nullptr);
}
} // namespace qv::styleplayer
