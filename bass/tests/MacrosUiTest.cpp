// The macro step lanes and macro sets as the panel edits them: values drawn with the mouse land
// on the right step and part, fills write whole steps, the step menu names its parts by the rate,
// map captions and lane summaries follow the links, and the macro-set menu keeps its loads and
// deletes apart however many sets there are, remembering the folder the user saved into.

#include "bass/editor/MacrosUi.h"
#include "bass/processor/MacroSets.h"
#include "framework/settings/Settings.h"
#include "GruntelTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace qv::bass
{
using namespace bassui;

namespace
{
/** Every item of a menu, sub-menus included, as id -> text. */
void collect (const juce::PopupMenu& menu, std::map<int, juce::String>& items, std::vector<juce::String>* subMenus = nullptr)
{
    // Sub-menu headings are followed, not recorded, so the map holds leaf items. Entries with id
    // 0, such as separators, are dropped. The map is keyed by id, so two leaves sharing an id
    // collapse into one entry, and the counts in the macro-set tests then come out short.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            // The title goes in before the recursion, so a parent stands ahead of its children and
            // siblings keep their menu order. The factory test compares the whole vector and
            // depends on this.
            if (subMenus != nullptr)
                subMenus->push_back (item.text);
            collect (*item.subMenu, items, subMenus);
        }
        else if (item.itemID != 0)
            items[item.itemID] = item.text;
    }
}

// Gives each test a new processor. The tests edit the lanes inside its modulation model directly,
// with no panel open.
struct Lanes : ::testing::Test
{
    std::unique_ptr<GruntelProcessor> proc = gtest::sineSynth();
    // Returns a reference into the model, so writes through it are seen by splitStep and the menu
    // code. The index is zero-based and not checked here.
    mod::Lane& lane (int k) { return proc->modulation().lanes()[(size_t) k]; }
};
} // namespace

TEST_F (Lanes, DraggedValuesLandOnTheStepAndPartUnderThePointer)
{
    // Runs the same drags in both layouts. The second pass reuses the lane, so it also has to
    // overwrite what the first pass wrote.
    for (const bool all : { true, false })
    {
        const auto g = laneGeometry (all, 1);
        // The x of a point is two pixels inside its step. The value is the height above the bottom
        // edge divided by the lane's height, so 0.04 * height up reads as 0.04 before snapping.
        auto& l = lane (1);
        // Near the bottom snaps to 0, near the top to 1.
        dragStepValue (l, g, { g.x0 + 3 * g.pitch + 2, g.y0 + g.height - (int) std::lround (0.04 * g.height) });
        EXPECT_EQ (l.value (3, 0), 0.0f);
        dragStepValue (l, g, { g.x0 + 3 * g.pitch + 2, g.y0 + g.height - (int) std::lround (0.95 * g.height) });
        EXPECT_EQ (l.value (3, 0), 1.0f);
        dragStepValue (l, g, { g.x0 + 5 * g.pitch + 2, g.y0 + g.height / 2 });
        // The tolerance covers whole-pixel positions: half of an odd height lands slightly off
        // 0.5, and the middle of the lane does not snap.
        EXPECT_NEAR (l.value (5, 0), 0.5f, 0.03f);
        // Far outside the lane: the edge steps with 0 or 1.
        EXPECT_EQ (dragStepValue (l, g, { g.x0 - 500, g.y0 - 500 }), 0);
        EXPECT_EQ (l.value (0, 0), 1.0f);
        // The returned number is the step written, clamped to 0..15. Above the lane gives 1 and
        // below it gives 0.
        EXPECT_EQ (dragStepValue (l, g, { g.x0 + 5000, g.y0 + 500 }), 15);
        EXPECT_EQ (l.value (15, 0), 0.0f);
    }
}

TEST_F (Lanes, ADragInTheMiddleThirdOfATripletWritesOnlyItsMiddleValue)
{
    // Half a cell is 0.5 of its width, between 1/3 and 2/3, so the pointer is over part 1 of the
    // three. The y of the top edge gives the value 1.
    const auto g = laneGeometry (false, 0);
    auto& l = lane (0);
    proc->modulation().splitStep (0, 6, 3);
    // Read after the split, so whatever the split itself writes into the parts belongs to the
    // baseline and only the drag is judged.
    const float before0 = l.value (6, 0), before2 = l.value (6, 2);
    dragStepValue (l, g, { g.x0 + 6 * g.pitch + g.cell / 2, g.y0 });
    EXPECT_EQ (l.value (6, 1), 1.0f);
    EXPECT_EQ (l.value (6, 0), before0);
    EXPECT_EQ (l.value (6, 2), before2);
}

TEST_F (Lanes, FillsWriteEveryStepWholeWithThePattern)
{
    auto& l = lane (2);
    // The lane plays four steps and step 1 is cut in four, yet the fill has to write all 16 steps
    // and join the split one again.
    l.length.store (4);
    proc->modulation().splitStep (2, 1, 4);
    // The seed is fixed so that the random fill further down gives the same steps on each run.
    juce::Random random (7);
    struct Case
    {
        int pattern;
        std::vector<float> firstFour;
    };
    // The cases share one lane and run in this order, so each has to replace the values of the one
    // before. Pattern 99 is no known fill and follows 8, which has already set the lane to zero.
    const std::vector<Case> cases {
        { 1, { 1, 0, 1, 0 } },       { 2, { 1, 0, 0, 1 } },          { 3, { 1, 0.25f, 0.25f, 0.25f } },
        { 4, { 0.25f, 0.5f, 0.75f, 1 } }, { 5, { 1, 0.75f, 0.5f, 0.25f } }, { 7, { 1, 1, 1, 1 } }, { 8, { 0, 0, 0, 0 } },
        { 99, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
    {
        fillStepLane (l, c.pattern, random);
        for (int i = 0; i < 16; ++i)
        {
            // Pattern 2 repeats every three steps, which four listed values cannot express: step 4
            // is 0 because 4 % 3 is 1, while index 4 % 4 would pick the leading 1. The other
            // patterns repeat within four.
            const float expected = c.pattern == 2 ? (i % 3 == 0 ? 1.0f : 0.0f) : c.firstFour[(size_t) (i % 4)];
            EXPECT_FLOAT_EQ (l.value (i, 0), expected) << "pattern " << c.pattern << " step " << i;
            EXPECT_EQ (l.parts[(size_t) i].load(), 1);
            // The part slots that are not in use have to carry the step's value too, not leftovers
            // of the earlier split.
            for (int j = 1; j < 4; ++j)
                EXPECT_EQ (l.value (i, j), l.value (i, 0));
        }
    }
    // Pattern 6 is the random one, so only its range can be checked: a step is either a rest at 0
    // or at least 0.25, and at least one step has to sound.
    fillStepLane (l, 6, random);
    int zeros = 0;
    for (int i = 0; i < 16; ++i)
    {
        const float v = l.value (i, 0);
        zeros += v == 0.0f ? 1 : 0;
        EXPECT_TRUE (v == 0.0f || (v >= 0.25f && v <= 1.0f)) << v;
    }
    EXPECT_LT (zeros, 16);
}

TEST_F (Lanes, TheStepMenuNamesSplitPartsByTheRateAndSplitsThroughTheModel)
{
    struct Case
    {
        int rate;
        juce::String two, four;
    };
    // A part's length is the step's length divided by the number of parts. Rate 3 is 1/32, so
    // halves are 1/64 and quarters 1/128; at rate 0 the halves are 1/8, which makes the step a
    // quarter.
    for (const Case& c : { Case { 3, "1/64", "1/128" }, Case { 0, "1/8", "1/16" } })
    {
        lane (0).rate.store (c.rate);
        std::map<int, juce::String> items;
        collect (makeStepMenu (lane (0), 4), items);
        // Split entries use the id 100 plus the number of parts. Small ids are the fills, so 4 is
        // the rising pattern that fillStepLane writes for 4.
        EXPECT_EQ (items[102], "split in 2 (" + c.two + " each)");
        EXPECT_EQ (items[104], "split in 4 (" + c.four + " each)");
        EXPECT_EQ (items[103], "split in 3 (triplets)");
        EXPECT_EQ (items[4], "rising");
    }
    EXPECT_EQ (stepRateCaption (3), "1/32");
    ASSERT_TRUE (applyStepMenuResult (proc->modulation(), 0, 4, 103));
    EXPECT_EQ (lane (0).parts[4].load(), 3);
    // 0 is what a JUCE menu returns when it is dismissed, so it has to report that nothing was
    // applied.
    EXPECT_FALSE (applyStepMenuResult (proc->modulation(), 0, 4, 0));
}

TEST (GruntelMacrosUi, MapCaptionsAndLaneSummariesFollowTheLinks)
{
    auto proc = gtest::sineSynth();
    for (const char* id : { "cutoff", "drive", "emphasis" })
        ASSERT_TRUE (proc->toggleMacroLink (0, id)) << id;
    const auto counts = countLinks (proc->modulation().copyMacroLinks());
    EXPECT_EQ (counts[0], 3);
    // The arguments are the macro, the macro being mapped and the link count. Macro 1 is being
    // mapped, so its caption ignores the count; the others show their count, or plain "map" at
    // zero.
    EXPECT_EQ (mapButtonCaption (0, 1, counts[0]), "map  3");
    EXPECT_EQ (mapButtonCaption (1, 1, counts[1]), "mapping...");
    EXPECT_EQ (mapButtonCaption (2, 1, counts[2]), "map");
    EXPECT_EQ (laneSummary (0, 0.3f), "NOTHING MAPPED");
    EXPECT_EQ (laneSummary (2, 0.5f), "2 MAPPED . 50 %");

    const auto arcs = macroArcs (proc->modulation().copyMacroLinks(), "cutoff");
    ASSERT_EQ (arcs.size(), 1);
    // The first entry of an arc is the macro's colour as ARGB. With full alpha it exceeds a signed
    // 32-bit int, so both sides are compared as 64-bit numbers.
    EXPECT_EQ ((juce::int64) arcs[0][0], (juce::int64) juce::Colour (0xFFE25B4F).getARGB());
    EXPECT_EQ (macroArcs (proc->modulation().copyMacroLinks(), "tune").size(), 0);
    EXPECT_EQ (macroColour (2), juce::Colour (0xFF4CB87C));
    // An index past the three macros still yields a colour instead of reading out of range.
    EXPECT_EQ (macroColour (7), macroColour (2));
}

TEST (GruntelMacrosUi, MappingClicksToggleAndDragsSetTheEnd)
{
    auto proc = gtest::sineSynth();
    // Declared after the processor and so destroyed before it, while the parameters the knobs were
    // built on still exist.
    std::map<juce::String, std::unique_ptr<uikit::Knob>> knobs;
    for (const char* id : { "cutoff", "macro2" })
        knobs[id] = std::make_unique<uikit::Knob> (proc->parameters(), id, id, "");
    std::array<uikit::Button, 3> mapButtons;

    // The last argument says whether the knob was dragged. A plain click toggles the link, and the
    // result tells whether the release changed a link.
    EXPECT_TRUE (mapKnobRelease (*proc, 1, "cutoff", false));
    EXPECT_FALSE (mapKnobRelease (*proc, 1, "macro2", false)) << "a macro never drives a macro";
    EXPECT_FALSE (mapKnobRelease (*proc, 1, "nosuchid", false));
    refreshMacroMarks (knobs, proc->modulation().copyMacroLinks(), 1, mapButtons);
    EXPECT_EQ (mapButtons[1].caption, "mapping...");
    EXPECT_TRUE (mapButtons[1].on);
    EXPECT_EQ (mapButtons[0].caption, "map");
    // A reference, not a copy, so the check after the second refresh sees the properties as they
    // are then.
    const auto& props = knobs["cutoff"]->slider.getProperties();
    EXPECT_EQ (props["mods"].size(), 1);
    EXPECT_EQ ((juce::int64) props["learn"], (juce::int64) macroColour (1).getARGB());
    EXPECT_FALSE (knobs["macro2"]->slider.getProperties().contains ("mods"));

    // A drag of the knob while mapping: the link now ends where the knob was left.
    auto* cutoff = proc->parameters().getParameter ("cutoff");
    // The value has to be set before the release is reported, because the link's end is taken from
    // where the parameter stands at that moment. The link stays single: a drag moves its end and
    // does not toggle it.
    cutoff->setValueNotifyingHost (0.3f);
    EXPECT_TRUE (mapKnobRelease (*proc, 1, "cutoff", true));
    const auto links = proc->modulation().copyMacroLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_NEAR (links[0].to, 0.3f, 1e-6f);

    // -1 means no macro is being mapped, so the learn colour has to be removed and the button goes
    // back to its count.
    refreshMacroMarks (knobs, links, -1, mapButtons);
    EXPECT_FALSE (props.contains ("learn"));
    EXPECT_EQ (mapButtons[1].caption, "map  1");
    EXPECT_TRUE (mapKnobRelease (*proc, 1, "cutoff", false));
    EXPECT_TRUE (proc->modulation().copyMacroLinks().empty()) << "a second click takes the link off";
}

TEST (GruntelMacrosUi, ButtonTextShrinksThenShortens)
{
    uikit::Button b;
    b.setSize (400, 20);
    fitButtonText (b, "wobble", 9.0f, 7.5f);
    EXPECT_EQ (b.caption, "wobble");
    EXPECT_EQ (b.fontHeight, 9.0f);
    b.setSize (30, 20);
    fitButtonText (b, "a very long macro", 9.0f, 7.5f);
    EXPECT_EQ (b.fontHeight, 7.5f);
    EXPECT_TRUE (b.caption.endsWith (".")) << b.caption;
    // The room is the width less 3 and 0.35 of the height.
    EXPECT_LE (captionWidth (7.5f, b.caption), 30.0f - 3.0f - 7.0f);
    // The caption's length includes its final dot, so this substring holds one more letter than is
    // shown. Were the caption "a v.", the longer text would be "a ve.".
    const juce::String longer = juce::String ("a very long macro").substring (0, b.caption.length()) + ".";
    EXPECT_GT (captionWidth (7.5f, longer), 30.0f - 3.0f - 7.0f) << "one more character would not fit";
}

TEST (GruntelMacroSets, LoadsAndDeletesNeverShareAnIdHoweverManySetsThereAre)
{
    // 100, 101 and 250 sets show whether one range of ids runs into the next. If delete ids began
    // a fixed hundred after the load ids, set 100 would load under the id that deletes set 0.
    for (const int n : { 0, 1, 100, 101, 250 })
    {
        juce::StringArray saved;
        for (int i = 0; i < n; ++i)
            saved.add ("set " + juce::String (i).paddedLeft ('0', 3));
        std::map<int, juce::String> items;
        std::vector<juce::String> subs;
        collect (makeMacroSetMenu (saved), items, &subs);
        // These hold decoded positions, not menu ids. A set missing from the menu, or one whose id
        // decodes to another position, leaves the size below n.
        std::set<int> loads, deletes;
        for (const auto& [id, text] : items)
        {
            const auto choice = decodeMacroSetChoice (saved, id);
            if (choice.kind == MacroSetChoice::load)
            {
                loads.insert (choice.index);
                EXPECT_EQ (saved[choice.index], text);
            }
            if (choice.kind == MacroSetChoice::remove)
            {
                deletes.insert (choice.index);
                EXPECT_EQ (saved[choice.index], text);
            }
        }
        EXPECT_EQ ((int) loads.size(), n) << "every set loads by its own id";
        EXPECT_EQ ((int) deletes.size(), n) << "and is deleted by another";
        EXPECT_EQ (decodeMacroSetChoice (saved, MacroSetIds::showFolder).kind, MacroSetChoice::showFolder);
        for (int j = 0; j < 12; ++j)
        {
            const auto c = decodeMacroSetChoice (saved, MacroSetIds::factoryBase + j);
            EXPECT_EQ (c.kind, MacroSetChoice::factory);
            EXPECT_EQ (c.index, j);
        }
        EXPECT_EQ (items.count (-1) == 1, n == 0) << "the empty note only without sets";
        EXPECT_EQ (std::find (subs.begin(), subs.end(), "delete") != subs.end(), n > 0);
        // An id outside the known ranges has to decode to nothing, so a stray result neither loads
        // nor deletes a set.
        EXPECT_EQ (decodeMacroSetChoice (saved, 5).kind, MacroSetChoice::nothing);
    }
}

TEST (GruntelMacroSets, FactoryCategoriesAndAChoiceFlashTheSetsDescription)
{
    std::map<int, juce::String> items;
    std::vector<juce::String> subs;
    collect (makeMacroSetMenu ({}), items, &subs);
    EXPECT_EQ (subs, (std::vector<juce::String> { "Filter FX", "Stutters", "Transitions" }));
    // Factory ids are the base plus the set's position, so 1007 is set 7, the same one applied by
    // index below.
    EXPECT_EQ (items[1007], "Pump 1/4");

    auto proc = gtest::sineSynth();
    EXPECT_EQ (applyMacroSetChoice (*proc, {}, { MacroSetChoice::factory, 7 }),
               "Pump 1/4: ducks on every beat and swells back, like a sidechain");
    EXPECT_FALSE (proc->modulation().copyMacroLinks().empty());
    // The list still names the set but no file is behind it. The load fails and the empty text
    // means there is no message to flash.
    EXPECT_EQ (applyMacroSetChoice (*proc, { "gone" }, { MacroSetChoice::load, 0 }), "") << "a missing file shows nothing";
}

TEST (GruntelMacroSets, SavingRemembersTheFolderTheUserSavedInto)
{
    auto proc = gtest::sineSynth();
    ASSERT_TRUE (proc->toggleMacroLink (1, "cutoff"));
    // Everything before the last slash is the folder, here "Bass/Wobbles", and it is remembered
    // separately from the name "Slow".
    EXPECT_EQ (saveMacroSetNamed (*proc, "Bass/Wobbles/Slow"), "saved macros \"Bass/Wobbles/Slow\". Load macros puts them on any preset");
    EXPECT_EQ (settings::lastSaveFolder (macroSettingsName), "Bass/Wobbles");
    EXPECT_TRUE (listMacroSetFiles().contains ("Bass/Wobbles/Slow"));
    EXPECT_EQ (proposedMacroFolder (proc->modulation().listMacroFolders()), "Bass/Wobbles");

    std::map<int, juce::String> items;
    std::vector<juce::String> subs;
    collect (makeMacroSetMenu (listMacroSetFiles()), items, &subs);
    // A nested folder appears under its own last name, so the sub-menu reads "Wobbles" and not the
    // whole path.
    EXPECT_NE (std::find (subs.begin(), subs.end(), "Wobbles"), subs.end());

    // A set at the top level: the top level is remembered, not a folder named after the set.
    EXPECT_TRUE (saveMacroSetNamed (*proc, "Slow").startsWith ("saved macros"));
    EXPECT_EQ (settings::lastSaveFolder (macroSettingsName), "");
    EXPECT_EQ (proposedMacroFolder (proc->modulation().listMacroFolders()), "");

    // Saved ids are positions in the list. The menu, the decoding and the applying have to use the
    // same list, or an id would point at a different set.
    EXPECT_TRUE (applyMacroSetChoice (*proc, listMacroSetFiles(), decodeMacroSetChoice (listMacroSetFiles(), MacroSetIds::savedBase))
                     .startsWith ("macros \""));
    EXPECT_EQ (saveMacroSetNamed (*proc, ""), "couldn't save the macros");

    // Deleting moves the file to the trash; names that leave the folder touch nothing.
    EXPECT_EQ (deletePromptText ("Slow"), "Move \"Slow\" to the Trash?");
    EXPECT_EQ (replacePromptText ("Slow"), "\"Slow\" already exists. Replace it?");
    // This path leads out of the folder and back to a set that exists, so the refusal comes from
    // the ".." and not from a missing file.
    EXPECT_FALSE (trashMacroSet (*proc, "../Gruntel Macros/Slow"));
    EXPECT_TRUE (trashMacroSet (*proc, "Slow"));
    EXPECT_FALSE (listMacroSetFiles().contains ("Slow"));
    // Sets are matched by their whole path, so trashing the top-level "Slow" leaves the one of the
    // same name in the sub-folder.
    EXPECT_TRUE (listMacroSetFiles().contains ("Bass/Wobbles/Slow"));
    EXPECT_FALSE (trashMacroSet (*proc, "Slow")) << "already gone";
}
} // namespace qv::bass
