// The ducker's preset page: the shared page with the ducker's folder, factory table and words;
// deleting picked presets asks in the ducker's sentences and reports a trash that failed as a
// failure, keeping the file.

#include "NebbitEditorSupport.h"
#include "ducker/processor/NebbitParameters.h"
#include "platform/Trash.h"
#include "presetbrowser/Messages.h"
#include "presetbrowser/tests/BrowserTestSupport.h"

namespace qv::ducker
{
using browsertest::answer;
using browsertest::breakTrash;
using browsertest::promptMessage;
using browsertest::promptTitle;
using edtest::Rig;

namespace
{
// Declare it before the Rig: locals are destroyed in reverse order, so the plug-in and its window
// are gone before the trash folder is removed.
struct FreshTrash
{
    // The destructor body runs before the member fresh is destroyed, so the trash folder is looked
    // up and removed while that fixture still stands. It also clears up when an ASSERT leaves the
    // test early.
    ~FreshTrash() { platform::trashFolder().deleteRecursively(); }
    edtest::Fresh fresh;
};

// Replaces the list's selection with the rows whose relPath is in relNames. A name that matches no
// row is skipped without a word, so the callers check the count in the prompt's title.
void pickRows (presetbrowser::PresetPage& page, const juce::StringArray& relNames)
{
    // Needed because the selectRow calls below only add: their last argument, false, keeps the
    // rows already selected.
    page.list.deselectAllRows();
    const auto& rows = page.presetRows();
    // The index into presetRows() is used as the list's row number, so both must be in the same
    // order.
    for (size_t i = 0; i < rows.size(); ++i)
        if (relNames.contains (rows[i].relPath))
            page.list.selectRow ((int) i, false, false);
}
} // namespace

// Checks the traits first, then the folder counts, then where the page opens once a factory preset
// is loaded.
TEST (NebbitPresetPage, TheFactoryTableByCategoryAndTheLoadedPreset)
{
    FreshTrash fresh;
    Rig rig;
    auto& page = rig.panel().presetPage();
    EXPECT_EQ (page.traits.store.extension, ".nbpreset");
    EXPECT_EQ (page.traits.store.root.getFileName(), "Nebbit Presets");
    EXPECT_EQ (page.traits.settingsName, "Nebbit");

    page.setOpen (true);
    std::vector<std::pair<juce::String, int>> folders;
    for (const auto& f : page.folderRows())
        folders.emplace_back (f.key, f.count);
    // The six categories add up to the total: 1 + 2 + 1 + 1 + 1 + 2 = 8. The user folder is listed
    // even with 0 presets.
    const std::vector<std::pair<juce::String, int>> expected { { "f:all", 8 }, { "f:init", 1 },  { "f:house", 2 }, { "f:afro", 1 },
                                                              { "f:dnb", 1 }, { "f:trap", 1 },  { "f:tricks", 2 }, { "u:all", 0 } };
    EXPECT_EQ (folders, expected);
    EXPECT_EQ (page.shownHint().name, "nebbit");
    // The page is closed while the program changes, so the second opening has to find the loaded
    // preset's folder by itself.
    page.setOpen (false);

    // Programs count from 0. In folder order init is 0, house 1 and 2, afro 3, dnb 4 and trap 5,
    // so 6 is the first of the two tricks: "1 / 2".
    rig.processor().selectProgram (6); // Late Bass
    rig.panel().timerCallback();
    page.setOpen (true);
    EXPECT_EQ (page.selectedGroup, "f:tricks");
    ASSERT_EQ (page.presetRows().size(), 2u);
    EXPECT_EQ (page.presetRows()[0].name, "Late Bass");
    EXPECT_EQ (page.presetRows()[1].name, "Full Pump");
    EXPECT_EQ (page.pillDetail, "factory  .  tricks  .  1 / 2");
}

TEST (NebbitPresetPage, AnEditLeftBehindIsAnnouncedAndSwapsBackKeepingTrimAndBypass)
{
    FreshTrash fresh;
    Rig rig;
    auto& p = rig.processor();
    auto& panel = rig.panel();
    p.selectProgram (1); // House Kick + Bass
    panel.timerCallback();
    // Without a changed value there would be no edit to remember when the program changes.
    p.setParameterValue (ids::depth, 3.0f);
    p.selectProgram (4); // the edit is remembered
    panel.timerCallback();
    EXPECT_EQ (panel.shownHint().text, "your edits to House Kick + Bass are kept at the top of the presets");
    EXPECT_EQ (panel.shownHint().name, "presets");

    // Set after the edit was left behind. If opening the last edit brought back its own trim and
    // bypass, the checks at the end would see the older values.
    p.setParameterValue (ids::trim, 3.0f);
    p.setParameterValue (ids::bypass, 1.0f);
    panel.presetPage().setOpen (true);
    const auto& rows = panel.presetPage().presetRows();
    ASSERT_FALSE (rows.empty());
    // The last edit is an extra row above the presets; openRow on any other row would load that
    // preset instead.
    ASSERT_TRUE (rows[0].isLastEdit());
    panel.presetPage().openRow (rows[0]);
    EXPECT_FLOAT_EQ (p.plainValue (ids::depth), 3.0f) << "the edit is back";
    EXPECT_EQ (p.getPresetName(), "House Kick + Bass");
    EXPECT_FLOAT_EQ (p.plainValue (ids::trim), 3.0f) << "trim stays the session's";
    EXPECT_GT (p.plainValue (ids::bypass), 0.5f);
}

// Tests the wording alone: the question is built from the traits, the picked paths and the number
// of factory presets picked, so no window is needed.
TEST (NebbitPresetPage, DeletingPickedPresetsAsksInTheDuckersWords)
{
    const auto traits = browserTraits();
    juce::StringArray ten;
    for (const char* n : { "a", "b", "c", "d", "e", "f", "g", "h", "i", "j" })
        ten.add (n);
    struct Case
    {
        juce::StringArray paths;
        int factory;
        juce::String question;
    };
    // At most eight names are listed here: ten give a to h and "and 2 more". A single preset is
    // quoted inside the sentence instead. The factory part says "one stays" or "ones stay" by its
    // count and is left out at 0.
    for (const auto& c : { Case { ten, 1, "Move these 10 presets to the Trash?\n\na\nb\nc\nd\ne\nf\ng\nh\nand 2 more\n\n1 factory one stays." },
                           Case { { "x" }, 2, "Move \"x\" to the Trash? 2 factory ones stay." },
                           Case { { "x" }, 0, "Move \"x\" to the Trash?" },
                           Case { { "a", "b" }, 0, "Move these 2 presets to the Trash?\n\na\nb\n" } })
        EXPECT_EQ (presetbrowser::deletePickedQuestion (traits, c.paths, c.factory), c.question);
}

TEST (NebbitPresetPage, AFailedTrashIsReportedAndKeepsTheFiles)
{
    FreshTrash fresh;
    Rig rig;
    auto& p = rig.processor();
    auto& page = rig.panel().presetPage();
    // Each save loads the preset it wrote, so "three" is the loaded one afterwards.
    for (const char* name : { "one", "two", "three" })
        ASSERT_TRUE (p.savePresetFile (name));
    EXPECT_EQ (p.getPresetName(), "three");
    page.setOpen (true);
    page.selectGroup ("u:all");

    // One of the picked presets is loaded and the other is not, so the failure is checked for
    // both.
    pickRows (page, { "one", "three" });
    breakTrash();
    page.actions().askDeletePicked();
    EXPECT_EQ (promptTitle (page), "Delete 2 presets");
    answer (page);
    EXPECT_TRUE (presetsFolder().getChildFile ("one.nbpreset").existsAsFile());
    EXPECT_TRUE (presetsFolder().getChildFile ("three.nbpreset").existsAsFile());
    // Moved and failed presets are counted apart: 0 of the 2 went, and both failures are named.
    EXPECT_EQ (page.statusText, "0 presets moved to the Trash (2 couldn't)");
    EXPECT_EQ (p.getPresetName(), "three") << "a preset that is still there stays loaded";
    EXPECT_TRUE (p.presetIsUser().load());

    // Clears what blocks the trash folder's path, so the same request can succeed this time.
    platform::trashFolder().deleteFile();
    pickRows (page, { "three" });
    page.actions().askDeletePicked();
    EXPECT_EQ (promptTitle (page), "Delete 1 preset");
    EXPECT_EQ (promptMessage (page), "Move \"three\" to the Trash?");
    answer (page);
    EXPECT_FALSE (presetsFolder().getChildFile ("three.nbpreset").exists());
    EXPECT_TRUE (browsertest::inTrash ("three.nbpreset"));
    EXPECT_EQ (page.statusText, "1 preset moved to the Trash");
    // Deleting the loaded preset's file also drops its name and its mark as a user preset, unlike
    // the failed try above.
    EXPECT_EQ (p.getPresetName(), "Untitled");
    EXPECT_FALSE (p.presetIsUser().load());

    // Only factory rows picked: nothing is asked.
    page.selectGroup ("f:all");
    // selectRow drops the other selected rows by default, so the pick is this one factory row.
    page.list.selectRow (0);
    page.actions().askDeletePicked();
    EXPECT_FALSE (page.prompt.isOpen());
    EXPECT_EQ (page.statusText, "factory presets can't be deleted: only yours");
}
} // namespace qv::ducker
