// The chord and style player's host state: the wrapper and the saved properties, every property
// brought back, the defaults and clamps of older or damaged states, the conversion of states
// from before the rate's change of direction and before the parameter layout's, and the bytes a
// second round trip gives.

#include "OvlanderTestSupport.h"

#include "styleplayer/processor/OvlanderParameters.h"
#include "styleplayer/processor/OvlanderState.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv::styleplayer
{
namespace
{
// Hands back the exact bytes a host would store, so tests can compare two states byte for byte as
// well as parse them through xmlOf.
juce::MemoryBlock stateOf (OvlanderProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

// Yields null when the block has no valid JUCE header, so a caller that can't rule that out has to
// check before using the result.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& m)
{
    return juce::AudioProcessor::getXmlFromBinary (m.getData(), (int) m.getSize());
}

// The reverse of xmlOf. Tests parse a saved state, alter the tree and wrap it again, so the
// header's length matches the altered text.
juce::MemoryBlock wrap (const juce::XmlElement& xml)
{
    juce::MemoryBlock m;
    juce::AudioProcessor::copyXmlToBinary (xml, m);
    return m;
}

void restore (OvlanderProcessor& p, const juce::MemoryBlock& m) { p.setStateInformation (m.getData(), (int) m.getSize()); }

/** A fresh processor's state with some attributes replaced (or removed, for an empty value). */
juce::MemoryBlock edited (const std::vector<std::pair<const char*, juce::String>>& attributes)
{
    // The source is a fresh processor, so whatever the caller doesn't name keeps its default
    // value, and a test sees the effect of its own edits alone.
    OvlanderProcessor source;
    auto xml = xmlOf (stateOf (source));
    for (const auto& [name, value] : attributes)
    {
        if (value.isEmpty())
            xml->removeAttribute (name);
        else
            xml->setAttribute (name, value);
    }
    return wrap (*xml);
}

// Takes the value in the parameter's own units and converts it, because setValueNotifyingHost
// expects the 0 to 1 form.
void setPlainValue (OvlanderProcessor& p, const juce::String& id, float value)
{
    auto& q = otest::param (p, id);
    q.setValueNotifyingHost (q.convertTo0to1 (value));
}

// The steps text has three pieces split by semicolons, one with a letter in place of numbers and
// one with a negative number, so a round trip has to carry those forms too. Several tests look for
// the name "Night Drive" to tell whether this progression is the current one.
chords::prog::Progression someProgression()
{
    chords::prog::Progression prog;
    prog.genre = "Yours";
    prog.name = "Night Drive";
    prog.steps = chords::prog::stepsFromText ("4:0,4,7;2:r;2:-3,0,4");
    prog.style = "Soul";
    return prog;
}
} // namespace

TEST (OvlanderState, IsTheWrappedParameterTreeWithItsPropertiesInOrder)
{
    OvlanderProcessor p;
    const auto m = stateOf (p);
    const auto* bytes = static_cast<const char*> (m.getData());
    // The wrapper alone takes nine bytes: four of mark, four of length and one closing zero.
    // Checking this first keeps the reads below inside the block.
    ASSERT_GT (m.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    juce::uint32 length = 0;
    std::memcpy (&length, bytes + 4, 4);
    // The length is stored little-endian and counts the XML text without the eight header bytes
    // and the closing zero, hence the size less nine. The copy through memcpy above avoids reading
    // an integer from an address that may not be aligned.
    EXPECT_EQ (juce::ByteOrder::swapIfBigEndian (length), (juce::uint32) m.getSize() - 9);
    EXPECT_EQ (bytes[m.getSize() - 1], 0);
    EXPECT_FALSE (juce::String (bytes + 8).containsChar ('\n'));

    const auto xml = xmlOf (m);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_EQ (xml->getIntAttribute ("paramLayout"), 2);
    EXPECT_TRUE (xml->getBoolAttribute ("rateUp"));
    // A fresh processor's values.
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Slow Jam Keys");
    EXPECT_EQ (xml->getDoubleAttribute ("uiScale"), 1.0);
    // The fallback passed here is the opposite of the expected value, so a missing attribute fails
    // the test instead of passing as the default. The darkMode and catching checks do the same.
    EXPECT_FALSE (xml->getBoolAttribute ("keysOpen", true));
    EXPECT_EQ (xml->getIntAttribute ("takeGrid"), 1);
    EXPECT_TRUE (xml->getBoolAttribute ("darkMode", false));
    EXPECT_FALSE (xml->getBoolAttribute ("catching", true));
    EXPECT_EQ (p.getCurrentProgram(), 0);

    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add (xml->getAttributeName (i));
    const juce::StringArray inOrder { "rateUp", "presetName", "uiScale", "keysOpen", "takeGrid", "darkMode", "caught",
                                      "catching", "progGenre", "progName", "progSteps", "progFeel" };
    // A missing name has index -1, which can't be greater than the index before it, so this loop
    // also catches an attribute that was dropped. The first name has no predecessor, but rateUp
    // was already checked above.
    for (int i = 1; i < inOrder.size(); ++i)
        EXPECT_LT (names.indexOf (inOrder[i - 1]), names.indexOf (inOrder[i])) << inOrder[i];
    EXPECT_EQ (names.indexOf ("paramLayout"), names.size() - 1);

    int params = 0;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        params += child != nullptr ? 1 : 0;
    EXPECT_EQ (params, numParameters);
    ASSERT_NE (xml->getChildByName ("MACROS"), nullptr);
    ASSERT_NE (xml->getChildByName ("EditGuard"), nullptr);
    juce::StringArray children;
    for (auto* child : xml->getChildIterator())
        children.add (child->getTagName());
    // Both children were asserted to exist, so neither index can be -1 here and the comparison is
    // purely about order.
    EXPECT_LT (children.indexOf ("MACROS"), children.indexOf ("EditGuard"));
}

TEST (OvlanderState, BringsBackEveryPropertyTheMacrosAndTheEditGuard)
{
    OvlanderProcessor a;
    // This edit has to come before the program change further down. The guard then keeps a sound
    // with bright at 0.9, which is the number looked up in keptState at the end.
    setPlainValue (a, "bright", 0.9f);
    a.uiScale() = 1.5f;
    a.keysOpen() = true;
    a.takeGrid() = 3;
    a.darkMode() = false;
    a.chordPlayer().catchList.caught = { { 60, 64, 67 }, { 62, 65, 69 } };
    a.chordPlayer().catching = true;
    a.setProgression (someProgression());
    // An edited sound replaced by a program: the edit guard remembers it.
    a.setCurrentProgram (3);
    a.macros().setMacroName (1, "Swell");

    OvlanderProcessor b;
    restore (b, stateOf (a));
    EXPECT_EQ (b.getPresetName(), a.getPresetName());
    EXPECT_FLOAT_EQ (b.uiScale().load(), 1.5f);
    EXPECT_TRUE (b.keysOpen().load());
    EXPECT_EQ (b.takeGrid().load(), 3);
    EXPECT_FALSE (b.darkMode().load());
    EXPECT_EQ (b.chordPlayer().catchList.caught, a.chordPlayer().catchList.caught);
    EXPECT_TRUE (b.chordPlayer().catching);
    EXPECT_EQ (b.currentProgression().name, "Night Drive");
    EXPECT_EQ (b.currentProgression().genre, "Yours");
    EXPECT_EQ (b.currentProgression().style, "Soul");
    EXPECT_EQ (b.currentProgression().steps, someProgression().steps);
    EXPECT_EQ (b.macros().macroName (1), "Swell");
    // Without this check, two empty baselines would compare equal and the next line would prove
    // nothing.
    EXPECT_FALSE (a.editGuard().baseline.empty());
    // The comparison goes through text with six decimals, so smaller float differences left by the
    // round trip don't count.
    EXPECT_EQ (floatsToText (b.editGuard().baseline), floatsToText (a.editGuard().baseline));
    ASSERT_TRUE (b.editGuard().hasKept());
    EXPECT_EQ (b.editGuard().keptName, a.editGuard().keptName);
    EXPECT_NEAR ((float) b.editGuard().keptState.getChildWithProperty ("id", "bright").getProperty ("value"), 0.9f, 1.0e-5f);
    EXPECT_NEAR (otest::plain (b, "bright"), otest::plain (a, "bright"), 1.0e-6f);

    // Restore, save, restore, save: the same bytes.
    const auto first = stateOf (b);
    OvlanderProcessor c;
    restore (c, first);
    EXPECT_EQ (stateOf (c), first);
}

TEST (OvlanderState, MissingAndOutOfRangePropertiesTakeTheirDefaultsAndClamps)
{
    // The attributes go to edited(), where an empty string removes the attribute. The other two
    // fields are the values expected after the restore. For example, a scale of 3.5 is held to 2.0
    // and a grid of -1 to 0, while unreadable text such as "two" gives the default 1.
    struct Case
    {
        std::vector<std::pair<const char*, juce::String>> attributes;
        float scale;
        int grid;
    };
    const Case cases[] = {
        { { { "uiScale", "3.5" }, { "takeGrid", "-1" } }, 2.0f, 0 },
        { { { "uiScale", "0.2" }, { "takeGrid", "7" } }, 0.6f, 3 },
        { { { "uiScale", "" }, { "takeGrid", "" } }, 1.0f, 1 },
        { { { "uiScale", "nan" }, { "takeGrid", "two" } }, 1.0f, 1 },
    };
    for (const auto& c : cases)
    {
        OvlanderProcessor p;
        // Neither 1.3 nor 2 is an expected result in the table, so a property that the restore
        // left untouched would show up as a failure.
        p.uiScale() = 1.3f;
        p.takeGrid() = 2;
        restore (p, edited (c.attributes));
        EXPECT_FLOAT_EQ (p.uiScale().load(), c.scale) << c.attributes[0].second;
        EXPECT_EQ (p.takeGrid().load(), c.grid) << c.attributes[1].second;
    }

    OvlanderProcessor p;
    // Both flags are set against their defaults first, so the missing attributes must actively
    // reset them.
    p.keysOpen() = true;
    p.darkMode() = false;
    restore (p, edited ({ { "presetName", "" }, { "keysOpen", "" }, { "darkMode", "" }, { "catching", "" } }));
    EXPECT_EQ (p.getPresetName(), "Slow Jam Keys");
    EXPECT_FALSE (p.keysOpen().load());
    EXPECT_TRUE (p.darkMode().load());
    EXPECT_FALSE (p.chordPlayer().catching);
}

TEST (OvlanderState, CaughtChordsAreClampedAndShortOnesDropped)
{
    OvlanderProcessor p;
    // This chord must be gone afterwards: a restore replaces the list and doesn't add to it.
    p.chordPlayer().catchList.caught = { { 50, 53 } };
    // Piece by piece: "60 64 67" is kept, "61" has one note and is dropped, "300 -5 62" is clamped
    // to 127, 0 and 62, the empty piece is dropped, and in "x 70" the unreadable note reads as 0,
    // which leaves two notes and keeps the chord.
    restore (p, edited ({ { "caught", "60 64 67|61|300 -5 62||x 70" } }));
    const std::vector<std::vector<int>> expected { { 60, 64, 67 }, { 127, 0, 62 }, { 0, 70 } };
    EXPECT_EQ (p.chordPlayer().catchList.caught, expected);
    EXPECT_EQ (caughtToText (expected), "60 64 67|127 0 62|0 70");
}

TEST (OvlanderState, AProgressionWithoutStepsLeavesTheCurrentOneAlone)
{
    // Genre and name are present in both rows, so "Other" would appear if the restore took the
    // names without having steps. The first row removes progSteps, and the second has separators
    // with no notes between them.
    const std::vector<std::pair<const char*, juce::String>> withoutSteps[] = {
        { { "progGenre", "Yours" }, { "progName", "Other" }, { "progSteps", "" } },
        { { "progGenre", "Yours" }, { "progName", "Other" }, { "progSteps", ";;4:,;," } },
    };
    for (const auto& attributes : withoutSteps)
    {
        OvlanderProcessor p;
        p.setProgression (someProgression());
        auto xml = xmlOf (edited (attributes));
        restore (p, wrap (*xml));
        EXPECT_EQ (p.currentProgression().name, "Night Drive");
    }

    // An empty "progSteps" attribute is there and reads no steps either.
    OvlanderProcessor source;
    auto xml = xmlOf (stateOf (source));
    xml->setAttribute ("progName", "Other");
    // Set by hand because edited() would turn an empty value into a removed attribute, which is
    // the case already covered above.
    xml->setAttribute ("progSteps", juce::String());
    OvlanderProcessor p;
    p.setProgression (someProgression());
    restore (p, wrap (*xml));
    EXPECT_EQ (p.currentProgression().name, "Night Drive");
}

TEST (OvlanderState, FloatListsHaveSixDecimalsAndReadEmptyPiecesAsZero)
{
    EXPECT_EQ (floatsToText ({ 0.5f, 1.0f }), "0.500000 1.000000");
    EXPECT_EQ (floatsToText ({}), "");
    // Two spaces in a row enclose an empty piece, so the text splits into "1", "" and "2" and
    // gives three floats. Keeping the empty piece as a zero holds later values at their positions.
    EXPECT_EQ (floatsFromText ("1  2"), (std::vector<float> { 1.0f, 0.0f, 2.0f }));
    EXPECT_TRUE (floatsFromText ("").empty());
}

TEST (OvlanderState, BadDataChangesNothingButTheUndoHistory)
{
    OvlanderProcessor source;
    auto otherRoot = xmlOf (stateOf (source));
    otherRoot->setTagName ("PARAMSX");
    const auto wrongRoot = wrap (*otherRoot);
    auto shortLength = stateOf (source);
    // Zeroes the length field behind the four-byte mark, so the mark still matches but the header
    // announces no text.
    std::memset (static_cast<char*> (shortLength.getData()) + 4, 0, 4);
    const juce::MemoryBlock notWrapped ("<PARAMS/>", 9);

    for (const auto* bad : std::vector<const juce::MemoryBlock*> { &wrongRoot, &shortLength, &notWrapped })
    {
        OvlanderProcessor p;
        p.history().beginEdit();
        setPlainValue (p, "bright", 0.2f);
        p.history().endEdit();
        p.history().commit();
        // The history must have something to undo beforehand, or the later check that it was
        // cleared would pass without the restore doing anything.
        ASSERT_TRUE (p.history().canUndo());
        p.uiScale() = 1.7f;
        const auto before = stateOf (p);
        restore (p, *bad);
        EXPECT_FALSE (p.history().canUndo());
        EXPECT_EQ (stateOf (p), before);
    }
}

TEST (OvlanderState, AStateFromBeforeTheRateTurnedRoundIsConvertedOnce)
{
    // Removing rateUp is what marks the state as an old one. Its rate of 0.25 is then mirrored to
    // 1 - 0.25 = 0.75.
    auto xml = xmlOf (edited ({ { "rateUp", "" } }));
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == "rate")
            child->setAttribute ("value", 0.25);

    OvlanderProcessor p;
    restore (p, wrap (*xml));
    EXPECT_NEAR (otest::plain (p, "rate"), 0.75f, 1.0e-5f);

    // Saved again it carries the mark, and a second restore leaves the value as it is.
    const auto saved = stateOf (p);
    EXPECT_TRUE (xmlOf (saved)->getBoolAttribute ("rateUp"));
    OvlanderProcessor q;
    // If the saved state lacked the mark, this restore would mirror the rate again and bring back
    // 0.25.
    restore (q, saved);
    EXPECT_NEAR (otest::plain (q, "rate"), 0.75f, 1.0e-5f);
}

TEST (OvlanderState, AStateOfTheFirstLayoutKeepsItsEditGuardMeaningful)
{
    // The first layout listed the compared values in creation order; the processor lists them
    // by group. A baseline written in the old order must still say "unedited" for its sound.
    OvlanderProcessor source;
    source.setCurrentProgram (5);
    auto xml = xmlOf (stateOf (source));
    xml->removeAttribute ("paramLayout");

    juce::StringArray values;
    const auto leftOut = editGuardLeftOutIds();
    // Builds the old baseline: the 0 to 1 values in legacy order with six decimals, skipping the
    // ids the guard doesn't compare.
    for (const auto& id : legacyParamIds())
        if (! leftOut.contains (id))
            values.add (juce::String (source.parameters().getParameter (id)->getValue(), 6));
    xml->getChildByName ("EditGuard")->setAttribute ("base", values.joinIntoString (" "));
    // If the two orders were equal, the test would pass without any reordering.
    ASSERT_NE (legacyParamIds(), source.parameterOrder());

    OvlanderProcessor p;
    restore (p, wrap (*xml));
    EXPECT_FALSE (p.editGuard().isEdited (p));
    // Picks the far side of 0.5, so bright moves by at least 0.4 wherever the program left it.
    setPlainValue (p, "bright", otest::plain (p, "bright") > 0.5f ? 0.1f : 0.9f);
    EXPECT_TRUE (p.editGuard().isEdited (p));
}

TEST (OvlanderState, ARestoreOffTheMessageThreadBringsTheEditorsPartOnceItRuns)
{
    OvlanderProcessor a;
    a.chordPlayer().catchList.caught = { { 60, 63, 67 } };
    a.setProgression (someProgression());
    a.takeGrid() = 0;
    const auto saved = stateOf (a);

    OvlanderProcessor b;
    std::thread host ([&] { restore (b, saved); });
    // The thread works on b and saved by reference, so it must finish before the test reads them.
    host.join();
    // The shared part is there at once; the caught chords and the progression come on the
    // message thread.
    EXPECT_EQ (b.takeGrid().load(), 0);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return b.currentProgression().name == "Night Drive"; }, 20000));
    EXPECT_EQ (b.chordPlayer().catchList.caught, a.chordPlayer().catchList.caught);
    EXPECT_EQ (stateOf (b), saved);
}

TEST (OvlanderState, UndoCarriesThePresetNameAndTheBaseline)
{
    OvlanderProcessor p;
    p.history().beginEdit();
    p.setCurrentProgram (2);
    p.history().endEdit();
    p.history().commit();
    const auto name = p.getPresetName();
    p.history().beginEdit();
    p.setCurrentProgram (7);
    p.history().endEdit();
    p.history().commit();
    // The two programs need different names, or the undo check below couldn't tell them apart.
    ASSERT_NE (p.getPresetName(), name);
    p.history().undo();
    EXPECT_EQ (p.getPresetName(), name);
    // Undo has to bring back the baseline along with the values, since program 2's values are
    // compared with it here.
    EXPECT_FALSE (p.editGuard().isEdited (p));
}
} // namespace qv::styleplayer
