// The bass synthesizer's host state: what a save holds and a restore gives back byte for byte,
// blocks that change nothing, and the migration of states older builds wrote.

#include "GruntelTestSupport.h"

#include "bass/processor/GruntelParameters.h"
#include "framework/editguard/ValueLists.h"
#include "testing/StateBlobs.h"

#include <gtest/gtest.h>

namespace qv::bass
{
using namespace gtest;

namespace
{
// Reads the value in the parameter's own units, as the engine sees it. The id must exist: JUCE
// returns a null pointer for an unknown one.
float plain (GruntelProcessor& p, const juce::String& id) { return p.parameters().getRawParameterValue (id)->load(); }

// JUCE keeps the default as a normalised position, so it is converted to the units that plain()
// returns before the two are compared.
float defaultOf (GruntelProcessor& p, const juce::String& id)
{
    auto* param = p.parameters().getParameter (id);
    return param->convertFrom0to1 (param->getDefaultValue());
}

/** A state as an older build wrote it: the given attributes and PARAM children only. */
juce::MemoryBlock stateWith (const juce::String& attributes, const juce::String& children)
{
    // Both strings go into the XML as they are, so callers write their own quotes and tags.
    // Whatever they leave out is really absent from the state, which is what the migration tests
    // need.
    return qtest::vc2Blob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><PARAMS " + attributes + ">" + children + "</PARAMS>");
}

// The value is in the parameter's own units, such as 500 for cutoff, not a position from 0 to 1.
juce::String param (const juce::String& id, float value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + juce::String (value) + "\"/>";
}

/** A processor with something in every part of its state. */
void dressUp (GruntelProcessor& p)
{
    set (p, "cutoff", 640.0f);
    set (p, "octave", -1.0f);
    set (p, "volume", -9.0f);
    // A failed ASSERT returns from this helper only, and the calling test carries on with its
    // failure recorded. Such checks also need a function that returns void.
    ASSERT_TRUE (p.applyFactoryMacroSet (2));
    ASSERT_TRUE (p.addLfoRoute (1, "emphasis", 0.3f));
    p.setLayerLockText ("u=90.0;d=-35.5;40=-20.0,43=12.5");
    p.uiScale() = 1.4f;
    p.window().keysOpen = true;
    p.window().simpleView = false;
    // The program change clears the macro set and the route added above, while octave, volume and
    // the layer lock text outlive it.
    p.setCurrentProgram (5);
    set (p, "drive", 0.7f); // edited after the program: remembered on the next load
    // Leaving the edited program 5 is what puts it into the edit guard as the remembered sound.
    // The edit after this line makes program 4 differ from its baseline, so the state is saved as
    // edited.
    p.setCurrentProgram (4);
    set (p, "emphasis", 0.1f);
}
} // namespace

TEST (GruntelState, ASavedStateComesBackWholeAndSavesTheSameBytes)
{
    GruntelProcessor a;
    dressUp (a);
    const auto first = qtest::stateOf (a);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (first.getData(), (int) first.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    // The mark tells a restore that the baseline list is in today's parameter order. A list
    // without it is taken to be in the creation order and rearranged, as a later test shows.
    EXPECT_EQ (xml->getIntAttribute ("paramLayout"), 2);
    EXPECT_EQ (xml->getIntAttribute ("program"), 4);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Wobble");
    EXPECT_EQ (xml->getStringAttribute ("layerLock"), "u=90.0;d=-35.5;40=-20.0,43=12.5");
    EXPECT_NE (xml->getChildByName ("MACROS"), nullptr);
    EXPECT_NE (xml->getChildByName ("LFOS"), nullptr);
    ASSERT_NE (xml->getChildByName ("EditGuard"), nullptr);
    EXPECT_NE (xml->getChildByName ("EditGuard")->getChildByName ("Kept"), nullptr);

    GruntelProcessor b;
    qtest::restore (b, first);
    EXPECT_EQ (b.getCurrentProgram(), 4);
    EXPECT_EQ (b.getPresetName(), "Wobble");
    EXPECT_NEAR (plain (b, "cutoff"), plain (a, "cutoff"), 1e-3f);
    EXPECT_NEAR (plain (b, "emphasis"), 0.1f, 1e-5f);
    EXPECT_NEAR (plain (b, "octave"), -1.0f, 1e-6f);
    EXPECT_NEAR (plain (b, "volume"), -9.0f, 1e-4f);
    EXPECT_FLOAT_EQ (b.uiScale().load(), 1.4f);
    EXPECT_TRUE (b.window().keysOpen.load());
    EXPECT_FALSE (b.window().simpleView.load());
    // dressUp leaves dark mode alone, so this is the value a new instance has.
    EXPECT_TRUE (b.darkMode().load());
    EXPECT_EQ (b.lfoRoutesToText(), a.lfoRoutesToText());
    EXPECT_EQ (b.layerLockText(), a.layerLockText());
    EXPECT_EQ (b.macroName (0), "macro 1") << "the program cleared the set's names";
    // The sizes must agree before the loop, which indexes both lists with the same counter.
    ASSERT_EQ (b.presetService().guard().baseline.size(), a.presetService().guard().baseline.size());
    for (size_t i = 0; i < a.presetService().guard().baseline.size(); ++i)
        EXPECT_NEAR (b.presetService().guard().baseline[i], a.presetService().guard().baseline[i], 1e-6f) << i;
    EXPECT_TRUE (b.hasUnsavedEdits()) << "an edited sound reopens edited";
    ASSERT_TRUE (b.presetService().guard().hasKept());
    EXPECT_EQ (b.presetService().guard().keptName, "Poly Pad");

    // The byte comparison starts from b's save, not from a's: b has already been through a
    // restore, so its state must be a fixed point that c reproduces exactly.
    const auto second = qtest::stateOf (b);
    GruntelProcessor c;
    qtest::restore (c, second);
    EXPECT_EQ (qtest::stateOf (c), second) << "restore, save, restore, save gives the same bytes";

    // By now the remembered edit has been through two saves and two restores. Bringing it back
    // must still give the drive set by hand on program 5.
    ASSERT_TRUE (c.restoreLastEdit());
    EXPECT_EQ (c.getPresetName(), "Poly Pad");
    EXPECT_NEAR (plain (c, "drive"), 0.7f, 1e-4f);
}

TEST (GruntelState, MacrosAndLanesComeBack)
{
    GruntelProcessor a;
    // No program is chosen after the macro set, since a program change would clear the links and
    // lanes this test compares.
    ASSERT_TRUE (a.applyFactoryMacroSet (3));
    GruntelProcessor b;
    qtest::restore (b, qtest::stateOf (a));
    EXPECT_EQ (b.macroName (1), "VOWEL");
    const auto la = a.modulation().copyMacroLinks(), lb = b.modulation().copyMacroLinks();
    ASSERT_EQ (la.size(), lb.size());
    for (size_t i = 0; i < la.size(); ++i)
    {
        EXPECT_EQ (la[i].param, lb[i].param);
        EXPECT_NEAR (la[i].from, lb[i].from, 1e-6f);
        EXPECT_NEAR (la[i].to, lb[i].to, 1e-6f);
    }
    for (size_t k = 0; k < 3; ++k)
        EXPECT_TRUE (a.modulation().lanes()[k].snapshot() == b.modulation().lanes()[k].snapshot()) << k;
}

TEST (GruntelState, BlocksThatCannotBeReadChangeNothingButEmptyTheUndoHistory)
{
    const auto good = [] { GruntelProcessor p; return qtest::stateOf (p); }();
    // A state block holds four bytes of magic, a four-byte little-endian count, the text and a
    // closing zero byte. Each damaged copy spoils one part and leaves the others as they were.
    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    auto zeroCount = good;
    static_cast<char*> (zeroCount.getData())[4] = 0;
    static_cast<char*> (zeroCount.getData())[5] = 0;
    static_cast<char*> (zeroCount.getData())[6] = 0;
    static_cast<char*> (zeroCount.getData())[7] = 0;
    // Eight bytes are the magic and the count alone, with no text after them.
    juce::MemoryBlock eight (good.getData(), 8);
    juce::MemoryBlock notUtf8;
    {
        // The byte c3 opens a two-byte UTF-8 sequence, but 28 cannot continue one, since a
        // continuation byte lies between 80 and bf.
        const char text[] = "<PARAMS presetName=\"\xc3\x28\"/>";
        // The stream settles the block's final size when it is destroyed, so the block may be used
        // only after this scope has closed.
        juce::MemoryOutputStream out (notUtf8, false);
        out.write ("VC2!", 4);
        // sizeof counts the literal's closing zero, hence the minus one here and in the write; the
        // zero is then written separately.
        out.writeInt ((int) sizeof (text) - 1);
        out.write (text, sizeof (text) - 1);
        out.writeByte (0);
    }

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", eight },
        { "wrong magic", wrongMagic },
        { "count of zero", zeroCount },
        { "not XML", qtest::vc2Blob ("<PARAMS <<< nope") },
        { "another root", qtest::vc2Blob ("<?xml version=\"1.0\"?><STATE><PARAM id=\"cutoff\" value=\"100\"/></STATE>") },
        { "not UTF-8", notUtf8 },
    };
    for (const auto& [what, block] : cases)
    {
        GruntelProcessor p;
        // Bracketing the change and committing it puts a real step into the history. Without one,
        // the check that undo is gone after the bad block would pass for nothing.
        p.history().beginEdit();
        set (p, "cutoff", 321.0f);
        ASSERT_TRUE (p.addLfoRoute (0, "drive", 0.2f));
        p.history().endEdit();
        p.history().commit();
        ASSERT_TRUE (p.history().canUndo()) << what;
        const auto before = qtest::stateOf (p);

        p.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_FALSE (p.history().canUndo()) << what;
        EXPECT_FALSE (p.history().canRedo()) << what;
        EXPECT_NEAR (plain (p, "cutoff"), 321.0f, 0.5f) << what;
        EXPECT_EQ (p.lfoRoutesToText(), "0:drive:0.2000") << what;
        // Comparing whole saves covers what the single checks above do not name, such as the
        // baseline and the window settings.
        EXPECT_EQ (qtest::stateOf (p), before) << what;
    }

    // A count beyond the block reads the bytes that are there.
    GruntelProcessor source;
    set (source, "cutoff", 555.0f);
    auto longCount = qtest::stateOf (source);
    // Byte 6 is the third byte of the count, worth 65536 a unit. Setting it to 7f makes the count
    // at least 127 x 65536 = 8323072, far more than the block holds.
    static_cast<unsigned char*> (longCount.getData())[6] = 0x7f;
    GruntelProcessor p;
    p.setStateInformation (longCount.getData(), (int) longCount.getSize());
    EXPECT_NEAR (plain (p, "cutoff"), 555.0f, 1.0f);
}

TEST (GruntelState, OldEnvelopeIdsMissingEntriesAndPreferencesMigrate)
{
    {
        GruntelProcessor p;
        // 0.3 ms lies below the attack's range: all three layers take it alike, at the range's floor.
        qtest::restore (p, stateWith ("", param ("aatk", 0.3f)));
        // The floor is read from the parameter, so the test follows the range should it change.
        const auto floor = p.parameters().getParameter ("l1atk")->getNormalisableRange().start;
        for (const auto* id : { "l1atk", "l2atk", "l3atk" })
            EXPECT_NEAR (plain (p, id), std::max (0.3f, floor), 1e-4f) << id;
        qtest::restore (p, stateWith ("", param ("aatk", 30.0f)));
        for (const auto* id : { "l1atk", "l2atk", "l3atk" })
            EXPECT_NEAR (plain (p, id), 30.0f, 1e-3f) << id;
    }
    {
        GruntelProcessor p;
        // The shared aatk entry gives all three layers 40, and l2atk then keeps its own 7: the
        // result is 40, 7, 40. asus has no rival entry, so it reaches layer two unchanged.
        qtest::restore (p, stateWith ("", param ("aatk", 40.0f) + param ("l2atk", 7.0f) + param ("asus", 0.5f)));
        EXPECT_NEAR (plain (p, "l1atk"), 40.0f, 1e-3f);
        EXPECT_NEAR (plain (p, "l2atk"), 7.0f, 1e-3f) << "an entry of its own wins";
        EXPECT_NEAR (plain (p, "l3atk"), 40.0f, 1e-3f);
        EXPECT_NEAR (plain (p, "l2sus"), 0.5f, 1e-4f);
    }
    {
        GruntelProcessor p;
        // Both values are moved off their defaults first; otherwise falling back to the default
        // and staying as it was would look the same.
        set (p, "volume", -20.0f);
        set (p, "bypass", 1.0f);
        qtest::restore (p, stateWith ("", param ("cutoff", 500.0f)));
        EXPECT_NEAR (plain (p, "volume"), defaultOf (p, "volume"), 1e-4f) << "missing volume: its default";
        EXPECT_GT (plain (p, "bypass"), 0.5f) << "missing bypass: as it was";
        qtest::restore (p, stateWith ("", param ("bypass", 0.0f)));
        EXPECT_LT (plain (p, "bypass"), 0.5f);
    }
    {
        // A new instance plays with Tight on, but a sound saved without it was made with it off.
        GruntelProcessor p;
        // If Tight were already off here, finding it off after the restore would prove nothing.
        ASSERT_GT (plain (p, "tight"), 0.5f);
        qtest::restore (p, stateWith ("", param ("cutoff", 500.0f)));
        EXPECT_LT (plain (p, "tight"), 0.5f) << "missing tight: off";
        qtest::restore (p, stateWith ("", param ("tight", 1.0f)));
        EXPECT_GT (plain (p, "tight"), 0.5f);
    }

    struct Prefs
    {
        const char* attributes;
        float scale;
        bool keys, simple, dark;
        int program;
        const char* name;
    };
    // The scale is held between 0.6 and 2.0 and falls back to 1.0 when it is not a number. Program
    // 99 becomes 36, the last of 37, and a negative one 0. The name loses its parent-folder parts,
    // the space after the slash and the colon. Attributes that are absent take a new instance's
    // values.
    const Prefs prefs[] = {
        { "uiScale=\"3.5\"", 2.0f, false, true, true, 0, "Init" },
        { "uiScale=\"0.2\" keysOpen=\"1\" darkMode=\"0\"", 0.6f, true, true, false, 0, "Init" },
        { "uiScale=\"nan\" simpleView=\"0\" program=\"5\" presetName=\"Poly Pad\"", 1.0f, false, false, true, 5, "Poly Pad" },
        { "program=\"99\" presetName=\"../../x/ Bad:Name\"", 1.0f, false, true, true, 36, "x/BadName" },
        { "program=\"1.2e13\"", 1.0f, false, true, true, 36, "Init" }, // beyond an int: clamped before it becomes one
        { "program=\"-7e12\"", 1.0f, false, true, true, 0, "Init" },
    };
    for (const auto& c : prefs)
    {
        GruntelProcessor p;
        // Cutoff is moved away first, so finding the default afterwards shows that the restore
        // reset it and that the stored program number did not load that program's cutoff.
        set (p, "cutoff", 444.0f);
        qtest::restore (p, stateWith (c.attributes, ""));
        EXPECT_FLOAT_EQ (p.uiScale().load(), c.scale) << c.attributes;
        EXPECT_EQ (p.window().keysOpen.load(), c.keys) << c.attributes;
        EXPECT_EQ (p.window().simpleView.load(), c.simple) << c.attributes;
        EXPECT_EQ (p.darkMode().load(), c.dark) << c.attributes;
        EXPECT_EQ (p.getCurrentProgram(), c.program) << c.attributes;
        EXPECT_EQ (p.getPresetName(), c.name) << c.attributes;
        EXPECT_NEAR (plain (p, "cutoff"), defaultOf (p, "cutoff"), 1e-2f) << "no program is applied, only stored";
    }
}

TEST (GruntelState, TheEditGuardComesBackMendedOrNotAtAll)
{
    GruntelProcessor fresh;
    const auto defaults = fresh.presetService().guard().defaultValues (fresh);
    // The cases below compare sizes with this list and read its last element, which needs at least
    // one entry.
    ASSERT_FALSE (defaults.empty());

    {
        // Without an EditGuard child the restored sound is its own baseline.
        GruntelProcessor p;
        qtest::restore (p, stateWith ("", param ("cutoff", 300.0f)));
        EXPECT_FALSE (p.hasUnsavedEdits());
        EXPECT_FALSE (p.presetService().guard().hasKept());
    }
    {
        // A short baseline is padded with the defaults; an empty one stays empty.
        GruntelProcessor p;
        qtest::restore (p, stateWith ("paramLayout=\"2\"", "<EditGuard base=\"0.250000 0.500000\"/>"));
        ASSERT_EQ (p.presetService().guard().baseline.size(), defaults.size());
        EXPECT_FLOAT_EQ (p.presetService().guard().baseline[0], 0.25f);
        EXPECT_FLOAT_EQ (p.presetService().guard().baseline[1], 0.5f);
        EXPECT_FLOAT_EQ (p.presetService().guard().baseline.back(), defaults.back());
        // An empty list is not the same as a missing EditGuard: the first case took the restored
        // sound as its baseline, while here there is none at all. It also replaces the padded list
        // restored just before.
        qtest::restore (p, stateWith ("paramLayout=\"2\"", "<EditGuard base=\"\"/>"));
        EXPECT_TRUE (p.presetService().guard().baseline.empty());
    }
    {
        // A Kept with two children is no remembered edit; its baseline still comes back.
        GruntelProcessor p;
        const auto base = editguard::valuesToText (defaults);
        qtest::restore (p, stateWith ("paramLayout=\"2\"", "<EditGuard base=\"" + base + "\"><Kept name=\"A\" user=\"1\" base=\"" + base
                                                               + "\"><PARAMS/><PARAMS/></Kept></EditGuard>"));
        EXPECT_FALSE (p.presetService().guard().hasKept());
        EXPECT_EQ (p.presetService().guard().baseline.size(), defaults.size());
    }
    {
        // Without lfoBase the restored routes are the baseline's (the sound is the defaults', as
        // the baseline is, Tight named since a state without it plays it off).
        GruntelProcessor p;
        qtest::restore (p, stateWith ("paramLayout=\"2\"", param ("tight", 1.0f) + "<LFOS><ROUTE lfo=\"1\" target=\"cutoff\" depth=\"0.5\"/></LFOS><EditGuard base=\""
                                                               + editguard::valuesToText (defaults) + "\"/>"));
        EXPECT_EQ (p.lfoRoutesToText(), "1:cutoff:0.5000");
        // Had the baseline's routes stayed empty, the restored route would count as a difference
        // and the sound would open as edited.
        EXPECT_EQ (p.lfoBaseline(), "1:cutoff:0.5000");
        EXPECT_FALSE (p.hasUnsavedEdits());
    }
}

TEST (GruntelState, ABaselineInTheCreationOrderIsPutIntoTodaysOrder)
{
    GruntelProcessor p;
    const auto& legacy = legacyParamIds();
    const auto& kept = keptParamIds();
    std::vector<float> oldList;
    // Kept parameters are left out of the list, as they are from the baseline. Every other id must
    // still name a parameter, because its default is read through the pointer. The values 0.125
    // and 0.875 mark two entries whose places can then be followed.
    for (const auto& id : legacy)
        if (! kept.contains (id))
            oldList.push_back (id == "cutoff" ? 0.125f : id == "drive" ? 0.875f : p.parameters().getParameter (id)->getDefaultValue());

    // The state carries no paramLayout mark, and that alone makes the restore read the list in the
    // creation order.
    qtest::restore (p, stateWith ("", "<EditGuard base=\"" + editguard::valuesToText (oldList) + "\"/>"));
    std::vector<juce::String> compared;
    // Rebuilds the order the baseline should have now: the processor's own parameter order with
    // the kept ids skipped. Entry i of the baseline then belongs to compared[i].
    for (auto* param : p.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID();
        if (! kept.contains (id))
            compared.push_back (id);
    }
    ASSERT_EQ (p.presetService().guard().baseline.size(), compared.size());
    for (size_t i = 0; i < compared.size(); ++i)
    {
        const float expected = compared[i] == "cutoff" ? 0.125f : compared[i] == "drive" ? 0.875f
                                                                                         : p.parameters().getParameter (compared[i])->getDefaultValue();
        EXPECT_NEAR (p.presetService().guard().baseline[i], expected, 1e-5f) << compared[i];
    }
}

TEST (GruntelState, UndoTakesRoutesBackAndAPresetLoadAsOneStep)
{
    GruntelProcessor p;
    // This route is added before the edit begins, so it belongs to the state that undo returns to
    // and must survive it.
    ASSERT_TRUE (p.addLfoRoute (2, "drive", 0.4f));
    // A route edit moves no parameter: the label carries it into the history.
    p.history().beginEdit();
    ASSERT_TRUE (p.addLfoRoute (0, "cutoff", 0.5f));
    p.history().endEdit();
    p.history().commit();
    ASSERT_TRUE (p.history().canUndo());
    p.history().undo();
    EXPECT_EQ (p.lfoRoutesToText(), "2:drive:0.4000");
    p.history().redo();
    EXPECT_EQ (p.lfoRoutesToText(), "2:drive:0.4000;0:cutoff:0.5000");

    // A label of fewer than three lines empties the baseline; malformed routes are skipped.
    p.undoRestore ("Name\n0");
    EXPECT_EQ (p.getPresetName(), "Name");
    EXPECT_TRUE (p.presetService().guard().baseline.empty());
    EXPECT_EQ (p.lfoRoutesToText(), "");
    // The third line, the baseline, is empty. On the route line the first entry is taken as it is
    // and "bad" is dropped; 9:cutoff:7 is brought into range, with the LFO index held to 2 and the
    // depth to 1. The baseline's routes have a line of their own.
    p.undoRestore ("X\n0\n\nlfo:1:tune:0.3;bad;9:cutoff:7\nlfobase:1:tune:0.3000");
    EXPECT_EQ (p.lfoRoutesToText(), "1:tune:0.3000;2:cutoff:1.0000");
    EXPECT_EQ (p.lfoBaseline(), "1:tune:0.3000");
}
} // namespace qv::bass
