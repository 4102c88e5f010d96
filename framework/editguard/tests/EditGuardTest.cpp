/*
 * Exercises the edit guard, the text form of its value lists and the repair of lists saved in an
 * older parameter order, all against a small processor with grouped parameters. The guard tests
 * move parameters, ask whether the sound is edited, and follow a remembered edit through loading,
 * swapping, saving and restoring. PresetScene plays the product's part and holds the processor,
 * guard, name and user flag that a swap changes together. The list tests fix how text splits and
 * rounds, and the remap tests feed hand-built old states through the repair and then read the
 * lists back.
 */
#include "framework/editguard/EditGuard.h"
#include "framework/editguard/ValueLists.h"
#include "framework/undo/tests/GroupedProcessor.h"

#include <gtest/gtest.h>

#include <string>

namespace qv
{
namespace
{
using fwtest::GroupedProcessor;

// The kick's choice: the performance parameters take no part.
EditGuard makeGuard() { return EditGuard ({ "volume", "bypass" }); }

// The compared parameters in processor order: the grouping puts tone and drive first.
const juce::StringArray compared { "tone", "drive", "gain", "mode", "steps" };

// Sets the values in the order listed; a parameter that is not listed keeps the value it had, so
// tests can rely on earlier settings surviving a call.
void setAll (GroupedProcessor& p, std::initializer_list<std::pair<const char*, float>> values)
{
    for (const auto& v : values)
        p.set (v.first, v.second);
}

// Each parameter set here gets a value of its own, so two entries in the wrong order cannot pass
// by coincidence. Volume is set as well: if the exclusion failed, the list would be longer than
// the five compared ids and the size check would stop the test.
TEST (EditGuard, ComparesNonExcludedParametersInProcessorOrder)
{
    GroupedProcessor p;
    auto guard = makeGuard();
    setAll (p, { { "gain", 0.11f }, { "drive", 0.22f }, { "tone", 0.33f }, { "volume", 0.44f }, { "steps", 0.6f } });

    const auto current = guard.currentValues (p);
    ASSERT_EQ ((int) current.size(), compared.size());
    for (int i = 0; i < compared.size(); ++i)
        EXPECT_FLOAT_EQ (current[(size_t) i], p.value (compared[i])) << compared[i];
    // Ties the first slot to tone by a plain number, independent of the loop above: gain is set
    // first, yet tone leads because of the grouping.
    EXPECT_FLOAT_EQ (current[0], 0.33f);

    const auto defaults = guard.defaultValues (p);
    ASSERT_EQ (defaults.size(), current.size());
    for (int i = 0; i < compared.size(); ++i)
        EXPECT_FLOAT_EQ (defaults[(size_t) i], p.param (compared[i]).getDefaultValue()) << compared[i];
}

TEST (EditGuard, EditedMeansAComparedValueMovedBeyondTheTolerance)
{
    // One parameter moved by a normalised offset from its reference, and the answer expected. The
    // offsets 0.6e-4 and 2.0e-4 lie on either side of the 1e-4 tolerance, far enough from it that
    // float rounding cannot tip the result.
    struct Case
    {
        const char* what;
        const char* id;
        float offset; // from the reference value, normalised
        bool edited;
    };
    const Case cases[] = {
        { "nothing moved", "tone", 0.0f, false },
        { "within 1e-4", "tone", 0.6e-4f, false },
        { "beyond 1e-4", "tone", 2.0e-4f, true },
        { "a later parameter", "gain", -0.01f, true },
        { "one integer step", "steps", 1.0f / 15.0f, true },
        { "excluded volume", "volume", 0.4f, false },
        { "excluded bypass", "bypass", 1.0f, false },
    };
    // Runs the table twice. A fresh guard has an empty baseline, so the first pass measures from
    // the parameter defaults; the second measures from a baseline taken from set values.
    for (const bool withBaseline : { false, true })
    {
        for (const auto& c : cases)
        {
            // A new processor and guard for each case keep one case's move from counting as an
            // edit in the next.
            GroupedProcessor p;
            auto guard = makeGuard();
            if (withBaseline)
            {
                setAll (p, { { "tone", 0.3f }, { "gain", 0.7f }, { "steps", 0.2f } });
                guard.setBaseline (p);
                EXPECT_FALSE (guard.isEdited (p));
            }
            auto& param = p.param (c.id);
            // The offset is added to whatever the parameter holds, which at this point is its
            // reference. With the baseline, gain goes from 0.7 to 0.69, and steps from 0.2 (3/15)
            // to 4/15.
            param.setValueNotifyingHost (param.getValue() + c.offset);
            EXPECT_EQ (guard.isEdited (p), c.edited) << c.what << (withBaseline ? " (baseline)" : " (defaults)");

            // Undoing the move must clear the edited answer, because it is worked out from the
            // present values and no flag stays set. Adding and subtracting may leave a tiny
            // rounding rest, which the tolerance absorbs.
            param.setValueNotifyingHost (param.getValue() - c.offset);
            EXPECT_FALSE (guard.isEdited (p)) << c.what << " moved back";
        }
    }
}

// A list can only be matched to parameters by position, so a list of another length must not be
// compared at all, not even over the part both have in common.
TEST (EditGuard, ABaselineOfAnotherLayoutIsNoBaseline)
{
    GroupedProcessor p;
    auto guard = makeGuard();
    p.set ("tone", 0.9f);
    // The present layout compares five values, so the lengths 4 and 6 miss it by one on either
    // side. Tone stands at 0.9, which differs from the first value of each list: comparing only
    // the shared front part would answer true.
    for (const auto& stale : { std::vector<float> { 0.1f }, std::vector<float> (4, 0.0f), std::vector<float> (6, 0.0f),
                               std::vector<float> (200, 1.0f) })
    {
        guard.baseline = stale;
        EXPECT_FALSE (guard.isEdited (p)) << stale.size() << " values";
    }
    // A baseline of the right length makes the guard answer again: tone goes from 0.9 to 0.1, well
    // past the tolerance.
    guard.setBaseline (p);
    p.set ("tone", 0.1f);
    EXPECT_TRUE (guard.isEdited (p));

    // Setting from text takes the list as it comes, without checking its length against a
    // processor. Two values are stored, and isEdited then answers false although tone has moved.
    guard.setBaselineFromText ("0.100000 0.200000");
    EXPECT_EQ (guard.baseline, (std::vector<float> { 0.1f, 0.2f }));
    EXPECT_FALSE (guard.isEdited (p));
}

TEST (EditGuard, RememberKeepsOnlyEditedSoundsWithoutNestedGuards)
{
    GroupedProcessor p;
    auto guard = makeGuard();
    guard.setBaseline (p);

    // The baseline was taken a moment ago and nothing has moved, so the call must neither keep the
    // state nor raise the count.
    guard.rememberIfEdited (p, p.tree.copyState(), "Tight Warm", false);
    EXPECT_FALSE (guard.hasKept());
    EXPECT_EQ (guard.keptCount, 0);

    p.set ("drive", 0.9f);
    auto state = p.tree.copyState();
    state.appendChild (makeGuard().toTree(), nullptr); // a state that carries a guard of its own
    guard.rememberIfEdited (p, state, "Mine/Kick 2", true);
    ASSERT_TRUE (guard.hasKept());
    EXPECT_EQ (guard.keptCount, 1);
    EXPECT_EQ (guard.keptName, "Mine/Kick 2");
    EXPECT_TRUE (guard.keptUser);
    EXPECT_EQ (guard.keptBaseline, guard.baseline);
    // The saved guard holds the remembered tree as a child, so a guard left inside that tree would
    // nest one saved form within the next.
    EXPECT_FALSE (guard.keptState.getChildWithName ("EditGuard").isValid());
    EXPECT_TRUE (state.getChildWithName ("EditGuard").isValid()); // the caller's tree is untouched

    // The kept copy is deep: later changes of the live tree do not reach it.
    p.set ("drive", 0.1f);
    // Drive is 0.1 in the live tree and 0.9 in the kept one. Had the two shared nodes, they would
    // still be equal here.
    auto live = p.tree.copyState();
    EXPECT_FALSE (live.isEquivalentTo (guard.keptState));

    // An invalid tree clears the remembered edit instead of being kept, and the count stays as it
    // was.
    guard.store ({}, "gone", false, {});
    EXPECT_FALSE (guard.hasKept());
    EXPECT_EQ (guard.keptCount, 1); // only rememberIfEdited counts
}

// The state a product keeps around its guard. It starts as preset A with an empty baseline, so the
// first load judges the sound against the parameter defaults.
struct PresetScene
{
    GroupedProcessor p;
    EditGuard guard = makeGuard();
    juce::String name = "A";
    bool user = false;

    // Loading a preset the way the products do: remember the edited sound, apply, new baseline.
    void load (const juce::String& preset, bool isUser, float drive)
    {
        // Must come before the values, name and user flag change: the guard has to see the
        // outgoing sound and file it under the outgoing preset's name.
        guard.rememberIfEdited (p, p.tree.copyState(), name, user);
        setAll (p, { { "drive", drive }, { "tone", 0.5f } });
        name = preset;
        user = isUser;
        // Must come last, once the new values are in place; taken earlier, the freshly loaded
        // preset would count as edited.
        guard.setBaseline (p);
    }
};

// A is loaded with drive 0.2 and edited to 0.8, then B is loaded with drive 0.4 and tone 0.5. The
// two passes differ in whether B is edited too, which decides whether the first swap leaves
// anything to return to.
TEST (EditGuard, SwapGoesBackAndForthBetweenAPresetAndItsEdits)
{
    for (const bool editB : { false, true })
    {
        PresetScene s;
        s.load ("A", true, 0.2f);
        // A copy is needed because loading B replaces the guard's own baseline.
        const auto baselineA = s.guard.baseline;
        s.p.set ("drive", 0.8f); // edit A
        s.load ("B", false, 0.4f);
        // Only the load of B counts. The load of A found the processor at its defaults and had
        // nothing to remember.
        EXPECT_EQ (s.guard.keptCount, 1);
        if (editB)
            s.p.set ("tone", 0.9f);

        // The present state is copied before the swap replaces the live tree, since it may itself
        // become the remembered edit.
        ASSERT_TRUE (s.guard.swap (s.p, s.p.tree, s.p.tree.copyState(), s.name, s.user));
        EXPECT_FLOAT_EQ (s.p.value ("drive"), 0.8f);
        EXPECT_FLOAT_EQ (s.p.value ("tone"), 0.5f);
        EXPECT_EQ (s.name, "A");
        EXPECT_TRUE (s.user);
        EXPECT_EQ (s.guard.baseline, baselineA);
        // A's baseline came back with the sound: drive is 0.8 against 0.2, so the restored edit
        // still counts as one.
        EXPECT_TRUE (s.guard.isEdited (s.p));

        if (! editB)
        {
            EXPECT_FALSE (s.guard.hasKept()); // B was as loaded: nothing to go back to
            // With nothing kept, swap returns false and must leave name, user flag and values
            // alone.
            EXPECT_FALSE (s.guard.swap (s.p, s.p.tree, s.p.tree.copyState(), s.name, s.user));
            EXPECT_EQ (s.name, "A");
            EXPECT_FLOAT_EQ (s.p.value ("drive"), 0.8f);
            continue;
        }

        ASSERT_TRUE (s.guard.hasKept());
        EXPECT_EQ (s.guard.keptName, "B");
        // The second swap brings back B with its edit, tone 0.9 beside the loaded drive 0.4, and
        // files A's edit in its place.
        ASSERT_TRUE (s.guard.swap (s.p, s.p.tree, s.p.tree.copyState(), s.name, s.user));
        EXPECT_FLOAT_EQ (s.p.value ("tone"), 0.9f);
        EXPECT_FLOAT_EQ (s.p.value ("drive"), 0.4f);
        EXPECT_EQ (s.name, "B");
        EXPECT_FALSE (s.user);
        EXPECT_EQ (s.guard.keptName, "A"); // and back again is one more swap away
        EXPECT_EQ (s.guard.keptCount, 1);  // swapping is not remembering
    }
}

TEST (EditGuard, SwapThroughTheProductsOwnApplyStep)
{
    PresetScene s;
    // Moves gain off its default so that the load below finds an edited sound and remembers it
    // under the name A.
    s.p.set ("gain", 0.9f);
    s.load ("B", false, 0.3f);

    juce::ValueTree applied;
    auto apply = [&] (const juce::ValueTree& tree)
    {
        applied = tree;
        // Installs a copy, so that the live parameter tree shares no nodes with the tree handed in
        // and later parameter moves cannot write into it.
        s.p.tree.replaceState (tree.createCopy());
    };
    juce::String name = s.name;
    // Starts as true so that the swap visibly overwrites it with the remembered false.
    bool user = true;
    EXPECT_TRUE (s.guard.swap (s.p, s.p.tree.copyState(), name, user, apply));
    ASSERT_TRUE (applied.isValid());
    EXPECT_TRUE (applied.hasType ("PARAMS"));
    EXPECT_FLOAT_EQ (s.p.value ("gain"), 0.9f);
    EXPECT_EQ (name, "A");
    EXPECT_FALSE (user);

    bool called = false;
    // Nothing is kept now, because B was unedited at the first swap. The apply step must then not
    // run at all, or the product would install a tree for a swap that did not happen.
    EXPECT_FALSE (s.guard.swap (s.p, s.p.tree.copyState(), name, user, [&] (const juce::ValueTree&) { called = true; }));
    EXPECT_FALSE (called);
}

TEST (EditGuard, SavedFormRoundTripsThroughXml)
{
    PresetScene s;
    s.p.set ("steps", 0.6f);
    s.user = true;
    s.name = "Drums/Deep";
    s.load ("Init", false, 0.3f);
    s.p.set ("gain", 0.123456f);
    ASSERT_TRUE (s.guard.hasKept());

    // What a product's getStateInformation writes: the parameter tree with the guard appended.
    auto state = s.p.tree.copyState();
    state.appendChild (s.guard.toTree(), nullptr);
    // Going through real text turns numbers and flags into strings, as a saved session does, so
    // the reading side has to cope with that.
    const auto text = state.toXmlString();
    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    auto* guardXml = xml->getChildByName ("EditGuard");
    ASSERT_NE (guardXml, nullptr);
    EXPECT_EQ (guardXml->getStringAttribute ("base"), editguard::valuesToText (s.guard.baseline));
    auto* keptXml = guardXml->getChildByName ("Kept");
    ASSERT_NE (keptXml, nullptr);
    EXPECT_EQ (keptXml->getStringAttribute ("name"), "Drums/Deep");
    EXPECT_EQ (keptXml->getStringAttribute ("user"), "1");
    EXPECT_EQ (keptXml->getStringAttribute ("base"), editguard::valuesToText (s.guard.keptBaseline));
    ASSERT_EQ (keptXml->getNumChildElements(), 1);
    EXPECT_EQ (keptXml->getChildElement (0)->getTagName(), "PARAMS");
    EXPECT_EQ (keptXml->getChildElement (0)->getChildByName ("EditGuard"), nullptr);

    // What its setStateInformation reads back.
    auto restored = juce::ValueTree::fromXml (*xml);
    // The excluded ids are not part of the saved form. The new guard must be made with the same
    // ones, or its compared values would not line up with the restored lists.
    auto again = makeGuard();
    again.keptName = "stale";
    ASSERT_TRUE (again.readFrom (restored));
    EXPECT_FALSE (restored.getChildWithName ("EditGuard").isValid());
    ASSERT_EQ (again.baseline.size(), s.guard.baseline.size());
    // Six decimals round a value by at most half of the last place, 5e-7, so exact equality cannot
    // be asked for.
    for (size_t i = 0; i < again.baseline.size(); ++i)
        EXPECT_NEAR (again.baseline[i], s.guard.baseline[i], 5e-7f);
    ASSERT_TRUE (again.hasKept());
    EXPECT_EQ (again.keptName, "Drums/Deep");
    EXPECT_TRUE (again.keptUser);
    EXPECT_EQ (again.keptBaseline.size(), s.guard.keptBaseline.size());
    EXPECT_TRUE (again.keptState.isEquivalentTo (s.guard.keptState));

    // The restored guard works on: the restored sound counts as edited, and swaps back.
    s.p.tree.replaceState (restored);
    EXPECT_TRUE (again.isEdited (s.p));
    juce::String name = "Init";
    bool user = false;
    ASSERT_TRUE (again.swap (s.p, s.p.tree, s.p.tree.copyState(), name, user));
    EXPECT_FLOAT_EQ (s.p.value ("steps"), 0.6f);
    EXPECT_EQ (name, "Drums/Deep");
}

/** A state whose guard's base lists count zeros. */
std::string guardWithZeros (size_t count)
{
    // A count of 3 gives "0 0 0", one space fewer than pieces. The overlong check counts spaces:
    // 4097 pieces have 4096 and are refused, 4096 pieces have 4095 and are read.
    std::string base;
    for (size_t i = 0; i < count; ++i)
        base += i == 0 ? "0" : " 0";
    return "<PARAMS><EditGuard base=\"" + base + "\"/></PARAMS>";
}

TEST (EditGuard, ReadingIgnoresKeptWithoutExactlyOneChildAndMissingGuards)
{
    // Here found is what readFrom returns. It tells a missing or damaged guard, after which the
    // product sets a baseline itself, from a guard that merely has no values.
    struct Case
    {
        const char* what;
        std::string xml;
        bool found;
        std::vector<float> baseline;
        bool kept;
    };
    const Case cases[] = {
        { "no guard", "<PARAMS/>", false, {}, false },
        { "empty base", "<PARAMS><EditGuard base=\"\"/></PARAMS>", true, {}, false },
        { "no base", "<PARAMS><EditGuard/></PARAMS>", true, {}, false },
        { "kept without child", "<PARAMS><EditGuard base=\"0.5\"><Kept name=\"x\" user=\"1\" base=\"0.5\"/></EditGuard></PARAMS>",
          true, { 0.5f }, false },
        { "kept with two children",
          "<PARAMS><EditGuard base=\"0.5 0.25\"><Kept name=\"x\" base=\"\"><PARAMS/><PARAMS/></Kept></EditGuard></PARAMS>",
          true, { 0.5f, 0.25f }, false },
        { "kept with one child", "<PARAMS><EditGuard base=\"1\"><Kept name=\"x\" user=\"0\" base=\"0.1\"><PARAMS a=\"1\"/></Kept></EditGuard></PARAMS>",
          true, { 1.0f }, true },
        // A list no layout of ours writes is damage: no guard at all, so the product takes the
        // restored sound as its baseline; one of the longest length read is a list like any other.
        { "base over the longest list", guardWithZeros (editguard::maxValues + 1), false, {}, false },
        { "base of the longest list", guardWithZeros (editguard::maxValues), true, std::vector<float> (editguard::maxValues, 0.0f), false },
    };
    for (const auto& c : cases)
    {
        auto tree = juce::ValueTree::fromXml (juce::String (c.xml));
        ASSERT_TRUE (tree.isValid()) << c.what;
        auto guard = makeGuard();
        // The guard starts with a baseline and a remembered edit of its own, so anything that
        // readFrom fails to clear shows up in the checks.
        guard.baseline = { 9.0f };
        guard.store (juce::ValueTree ("PARAMS"), "old", true, { 1.0f });
        EXPECT_EQ (guard.readFrom (tree), c.found) << c.what;
        EXPECT_EQ (guard.baseline, c.baseline) << c.what;
        EXPECT_EQ (guard.hasKept(), c.kept) << c.what;
        // The guard child must be gone in every case, the overlong one included, so that it does
        // not end up in the product's parameter tree.
        EXPECT_FALSE (tree.getChildWithName ("EditGuard").isValid()) << c.what;
        if (c.kept)
        {
            EXPECT_EQ (guard.keptName, "x");
            EXPECT_FALSE (guard.keptUser);
            EXPECT_EQ (guard.keptState.getProperty ("a").toString(), "1");
        }
    }
}

TEST (ValueLists, TextFormHasSixDecimalsAndSingleSpaces)
{
    EXPECT_EQ (editguard::valuesToText ({}), "");
    EXPECT_EQ (editguard::valuesToText ({ 0.5f, 1.0f, 0.25f }), "0.500000 1.000000 0.250000");
    EXPECT_EQ (editguard::valuesToText ({ 0.0f }), "0.000000");
    EXPECT_EQ (editguard::valuesToText ({ 1.0f / 3.0f, -0.125f }), "0.333333 -0.125000");

    // A fixed seed repeats the same 300 values on each run. The limit below is half of the sixth
    // decimal plus a little room for float rounding.
    juce::Random random (7);
    std::vector<float> values;
    for (int i = 0; i < 300; ++i)
        values.push_back (random.nextFloat());
    const auto back = editguard::valuesFromText (editguard::valuesToText (values));
    ASSERT_EQ (back.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR (back[i], values[i], 5.1e-7f);
}

// The position of a piece says which parameter it belongs to, so junk and empty pieces must hold
// their place as 0; dropping one would shift every value after it.
TEST (ValueLists, ReadingSplitsAtEverySpaceAndReadsJunkAsZero)
{
    struct Case
    {
        const char* text;
        std::vector<float> values;
    };
    // In "0.5  0.25" the second space leaves an empty piece, hence the 0 between the numbers.
    // 1e300 is a valid double but too large for a float, so it reads as 0. With a tab there is one
    // piece, and number reading stops at the tab.
    const Case cases[] = {
        { "", {} },
        { "0.5", { 0.5f } },
        { "0.500000 1.000000 0.250000", { 0.5f, 1.0f, 0.25f } },
        { "0.5  0.25", { 0.5f, 0.0f, 0.25f } },
        { " 0.5", { 0.0f, 0.5f } },
        { "0.5 ", { 0.5f, 0.0f } },
        { " ", { 0.0f, 0.0f } },
        { "abc 0.5 x", { 0.0f, 0.5f, 0.0f } },
        { "1.5x -2 +0.25", { 1.5f, -2.0f, 0.25f } },
        { "nan inf -inf 1e300", { 0.0f, 0.0f, 0.0f, 0.0f } },
        { "1e-3 2E1", { 0.001f, 20.0f } },
        { "0.5\t0.25", { 0.5f } }, // only the space separates
    };
    for (const auto& c : cases)
        EXPECT_EQ (editguard::valuesFromText (c.text), c.values) << '"' << c.text << '"';
}

// Builds a state without "paramLayout", which is what marks it as old for the repair. "Kept" is
// added only when a list for it is given, and its tree carries a marker that shows whether the
// repair touched it.
juce::ValueTree oldState (const juce::String& base, const juce::String& keptBase)
{
    juce::ValueTree state ("PARAMS");
    juce::ValueTree guard ("EditGuard");
    guard.setProperty ("base", base, nullptr);
    if (keptBase.isNotEmpty())
    {
        juce::ValueTree kept ("Kept");
        kept.setProperty ("base", keptBase, nullptr);
        juce::ValueTree keptTree ("PARAMS");
        keptTree.setProperty ("marker", "untouched", nullptr);
        kept.appendChild (keptTree, nullptr);
        guard.appendChild (kept, nullptr);
    }
    state.appendChild (guard, nullptr);
    return state;
}

// In the first case, dropping bypass and volume from the legacy ids leaves gain, drive, mode,
// steps, tone for 0.1 to 0.5. Read in the present order, tone takes 0.5, drive 0.2, gain 0.1, mode
// 0.3 and steps 0.4.
TEST (RemapEditGuard, ReordersOldListsIntoThePresentLayout)
{
    GroupedProcessor p;
    const juce::StringArray untouched { "volume", "bypass" };
    const auto stepsDefault = juce::String (p.param ("steps").getDefaultValue(), 6);
    ASSERT_EQ (stepsDefault, "0.200000");

    struct Case
    {
        const char* what;
        juce::StringArray legacy;
        juce::String base;
        juce::String expected; // present order: tone drive gain mode steps
    };
    // Values move as text, not as numbers: "junk" follows gain to third place, and the empty piece
    // of mode leaves two spaces in a row. Only defaults filled in by the repair are written with
    // six decimals.
    const Case cases[] = {
        { "creation order", { "gain", "drive", "bypass", "mode", "steps", "tone", "volume" },
          "0.1 0.2 0.3 0.4 0.5", "0.5 0.2 0.1 0.3 0.4" },
        { "an id the old layout lacked takes its default, a removed one is dropped",
          { "gain", "oldknob", "drive", "mode", "tone" }, "0.1 0.9 0.2 0.3 0.5", "0.5 0.2 0.1 0.3 " + stepsDefault },
        { "fewer values than old ids", { "gain", "drive", "mode", "steps", "tone" }, "0.1 0.2",
          juce::String (p.param ("tone").getDefaultValue(), 6) + " 0.2 0.1 "
              + juce::String (p.param ("mode").getDefaultValue(), 6) + " " + stepsDefault },
        { "tokens are kept as written", { "gain", "drive", "mode", "steps", "tone" }, "junk 0.2  0.4 1",
          "1 0.2 junk  0.4" },
        { "same order: nothing to do", { "tone", "drive", "volume", "gain", "mode", "steps" }, "1 2 3 4 5",
          "1 2 3 4 5" },
    };
    for (const auto& c : cases)
    {
        // The same list goes into the guard and its "Kept", so one expected text serves for both.
        auto state = oldState (c.base, c.base);
        editguard::remapEditGuard (state, c.legacy, p, untouched);
        const auto guard = state.getChildWithName ("EditGuard");
        EXPECT_EQ (guard.getProperty ("base").toString(), c.expected) << c.what;
        const auto kept = guard.getChildWithName ("Kept");
        EXPECT_EQ (kept.getProperty ("base").toString(), c.expected) << c.what << " (kept)";
        EXPECT_EQ (kept.getChild (0).getProperty ("marker").toString(), "untouched") << c.what;
    }
}

TEST (RemapEditGuard, LeavesNewStatesAndEmptyListsAlone)
{
    GroupedProcessor p;
    const juce::StringArray legacy { "gain", "drive", "bypass", "mode", "steps", "tone", "volume" };

    // This list would be reordered if it were taken for an old one. The "paramLayout" property
    // alone must stop that, since a second reordering would scramble a list already in the present
    // order.
    auto marked = oldState ("0.1 0.2 0.3 0.4 0.5", {});
    marked.setProperty ("paramLayout", 2, nullptr);
    editguard::remapEditGuard (marked, legacy, p, { "volume", "bypass" });
    EXPECT_EQ (marked.getChildWithName ("EditGuard").getProperty ("base").toString(), "0.1 0.2 0.3 0.4 0.5");

    auto empty = oldState ("", {});
    editguard::remapEditGuard (empty, legacy, p, { "volume", "bypass" });
    EXPECT_EQ (empty.getChildWithName ("EditGuard").getProperty ("base").toString(), "");

    // Without a guard child there is nothing to repair, and the call must not create one.
    juce::ValueTree bare ("PARAMS");
    editguard::remapEditGuard (bare, legacy, p, { "volume", "bypass" });
    EXPECT_EQ (bare.getNumChildren(), 0);
}

TEST (RemapEditGuard, ARepairedOldStateComparesAgainstTheRightParameters)
{
    // An old state saved while only "tone" was edited, its lists in creation order.
    GroupedProcessor p;
    p.set ("tone", 0.9f);
    auto guard = makeGuard();
    const juce::StringArray legacy { "gain", "drive", "bypass", "mode", "steps", "tone", "volume" };
    const auto defaults = guard.defaultValues (p); // tone drive gain mode steps
    // Picks from the present order (tone 0, drive 1, gain 2, mode 3, steps 4) to write gain,
    // drive, mode, steps, tone. Only tone differs from its default, and it matches the processor's
    // 0.9.
    const std::vector<float> oldOrder { defaults[2], defaults[1], defaults[3], defaults[4], 0.9f };
    auto state = oldState (editguard::valuesToText (oldOrder), {});

    // readFrom removes the guard from the tree it reads, so the unrepaired reading needs a copy of
    // its own.
    auto unrepaired = state.createCopy();
    auto naive = makeGuard();
    ASSERT_TRUE (naive.readFrom (unrepaired));
    // The old list also has five values, so the length check cannot tell that its order is wrong;
    // only the repair can.
    EXPECT_TRUE (naive.isEdited (p)); // "tone" compared against gain's old value, and so on

    editguard::remapEditGuard (state, legacy, p, { "volume", "bypass" });
    ASSERT_TRUE (guard.readFrom (state));
    // Each value now meets its own parameter. The rounding to six decimals, at most 5e-7, stays
    // far below the tolerance.
    EXPECT_FALSE (guard.isEdited (p));
    p.set ("gain", 0.0f);
    EXPECT_TRUE (guard.isEdited (p));
}
} // namespace
} // namespace qv
