// The compressor's preset page is the family's page on the compressor's traits and processor:
// its factory table by category, ".qvpreset" files in "Squoval Presets", saving into a folder,
// stepping, renaming, deleting to the Trash with a truthful failure, importing and exporting.

#include "EditorTestSupport.h"
#include "compressor/processor/FactoryPresets.h"
#include "compressor/processor/SquovalPresets.h"
#include "platform/Trash.h"
#include "presetbrowser/Files.h"
#include "presetbrowser/Messages.h"
#include "presetbrowser/tests/BrowserTestSupport.h"

namespace qv::compressor
{
using browsertest::answer;
using browsertest::breakTrash;
using browsertest::promptTitle;
using edtest::Rig;

namespace
{
// Gives a test an empty presets folder at the start and removes the presets and the trash folder
// at the end. Each test declares it before its Rig: locals are destroyed in reverse order, so the
// folders go only after the processor and editor are gone.
struct Fresh
{
    Fresh() { presetsFolder().deleteRecursively(); }
    ~Fresh()
    {
        presetsFolder().deleteRecursively();
        platform::trashFolder().deleteRecursively();
    }
};
} // namespace

TEST (SquovalPresetPage, FactoryTableByCategoryAndStepping)
{
    Fresh fresh;
    Rig rig;
    auto& page = rig.panel().presetPage();
    EXPECT_EQ (page.traits.store.extension, ".qvpreset");
    EXPECT_EQ (page.traits.settingsName, "Squoval");
    page.setOpen (true);
    EXPECT_EQ (page.selectedGroup, "f:init");
    std::vector<std::pair<juce::String, int>> folders;
    for (const auto& f : page.folderRows())
        folders.emplace_back (f.key, f.count);
    // The order of the pairs counts as well as the numbers. The categories add up to the "f:all"
    // row, 1 + 4 + 2 + 2 + 1 = 10, and "u:all" is 0 only because Fresh emptied the folder first.
    const std::vector<std::pair<juce::String, int>> expected { { "f:all", 10 }, { "f:init", 1 }, { "f:drums", 4 }, { "f:mix bus", 2 },
                                                              { "f:bass", 2 }, { "f:vocals", 1 }, { "u:all", 0 } };
    EXPECT_EQ (folders, expected);

    // Stepping walks the factory table and the pill follows.
    page.stepPreset (1);
    EXPECT_EQ (rig.processor().getPresetName(), "Drum Glue");
    // The position is counted inside the category, not over the whole table: program 1 follows the
    // single init preset at index 0, so it is the first of the four drums presets.
    EXPECT_EQ (page.pillDetail, "factory  .  drums  .  1 / 4");
    EXPECT_EQ (rig.processor().getCurrentProgram(), 1);
}

TEST (SquovalPresetPage, SaveRenameAndDeleteWithATruthfulFailure)
{
    Fresh fresh;
    Rig rig;
    auto& page = rig.panel().presetPage();
    rig.set ({ { "thresh", -27.0f } });
    page.setOpen (true);
    page.actions().showSaveDialog();
    EXPECT_EQ (promptTitle (page), "Save preset");
    // The slash in the typed name makes a folder: the preset lands in "Glue" below the presets
    // folder, the processor keeps the whole path as its name, and the pill shows the folder after
    // "yours".
    answer (page, "Glue/Tight");
    const auto file = presetsFolder().getChildFile ("Glue/Tight.qvpreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (rig.processor().isPresetUser());
    EXPECT_EQ (rig.processor().getPresetName(), "Glue/Tight");
    EXPECT_EQ (page.pillDetail, "yours  .  Glue");
    EXPECT_TRUE (page.renameButton.enabled && page.deleteButton.enabled);

    page.actions().renameCurrent();
    EXPECT_EQ (promptTitle (page), "Rename preset");
    answer (page, "Glue/Tighter");
    EXPECT_EQ (rig.processor().getPresetName(), "Glue/Tighter");
    const auto renamed = presetsFolder().getChildFile ("Glue/Tighter.qvpreset");
    ASSERT_TRUE (renamed.existsAsFile());

    // From here the move to the Trash fails. The file, the loaded name and the status text must
    // all tell the same story, so a user who reads "couldn't" still has the preset.
    breakTrash();
    page.actions().askDeleteCurrent();
    EXPECT_EQ (promptTitle (page), "Delete preset");
    answer (page);
    EXPECT_TRUE (renamed.existsAsFile());
    EXPECT_EQ (rig.processor().getPresetName(), "Glue/Tighter") << "a failed trash keeps the preset loaded";
    EXPECT_TRUE (page.statusText.startsWith ("couldn't")) << page.statusText;

    // Clears the trash path again, so the same question, answered the same way, can now succeed.
    // Nothing else changes between the two attempts.
    platform::trashFolder().deleteFile();
    page.actions().askDeleteCurrent();
    answer (page);
    EXPECT_FALSE (renamed.exists());
    // The trashed file sits under "files" by its bare name: the "Glue" folder it came from is not
    // repeated there.
    EXPECT_TRUE (platform::trashFolder().getChildFile ("files").getChildFile ("Tighter.qvpreset").exists());
    // With its file gone the loaded preset may no longer count as the user's, otherwise the delete
    // button would stay enabled for a file that does not exist.
    EXPECT_EQ (rig.processor().getPresetName(), "Untitled");
    EXPECT_FALSE (rig.processor().isPresetUser());
    EXPECT_FALSE (page.deleteButton.enabled);
}

TEST (SquovalPresetPage, ImportAndExport)
{
    Fresh fresh;
    Rig rig;
    auto& page = rig.panel().presetPage();

    // A factory preset written out, then brought in from elsewhere as a file and as a folder.
    const auto written = rig.processor().copyPresetToFolder (2, {}, {}, false);
    // The returned name is used below as a path under the presets folder without its extension, so
    // an empty one would point both copies at a file called just ".qvpreset".
    ASSERT_TRUE (written.isNotEmpty());
    const auto outside = qtest::testHome().getChildFile ("elsewhere");
    // This folder lies outside what Fresh clears, so the test empties it here against leftovers of
    // an aborted run and removes it again at its end.
    outside.deleteRecursively();
    ASSERT_TRUE (outside.getChildFile ("set").createDirectory());
    ASSERT_TRUE (presetsFolder().getChildFile (written + ".qvpreset").copyFileTo (outside.getChildFile ("Loud.qvpreset")));
    ASSERT_TRUE (presetsFolder().getChildFile (written + ".qvpreset").copyFileTo (outside.getChildFile ("set/Inner.qvpreset")));
    outside.getChildFile ("notes.txt").replaceWithText ("not a preset");

    EXPECT_TRUE (page.actions().wantsFiles ({ outside.getChildFile ("Loud.qvpreset").getFullPathName() }));
    EXPECT_FALSE (page.actions().wantsFiles ({ outside.getChildFile ("notes.txt").getFullPathName() }));
    // One argument is a file and the other a folder holding one preset, so the result 1 + 1 = 2
    // counts presets. The file arrives at the top level as "Loud", while the folder keeps its name
    // as a group, "set/Inner".
    const int n = page.actions().importPresets ({ outside.getChildFile ("Loud.qvpreset"), outside.getChildFile ("set") });
    EXPECT_EQ (n, 2);
    EXPECT_EQ (page.statusText, "2 presets imported, into yours");
    EXPECT_EQ (rig.panel().shownHint().name, "presets");
    const auto users = listUserPresets();
    EXPECT_TRUE (users.contains ("Loud"));
    EXPECT_TRUE (users.contains ("set/Inner"));

    // What is imported loads and sounds as the factory preset it came from.
    page.loadUserPreset ("Loud");
    EXPECT_EQ (rig.processor().getPresetName(), "Loud");
    EXPECT_TRUE (rig.processor().isPresetUser());
    // Index 2 is the preset copied out at the start, so the value has gone through writing,
    // copying, importing and loading. The tolerance allows for the parameter's rounding on the
    // way.
    EXPECT_NEAR (rig.processor().plainValue ("thresh"), factoryPresets()[2].thresh, 0.01f);

    const auto target = outside.getChildFile ("out.qvpreset");
    // Called directly with a source and a chosen target, so no file dialog opens. The status takes
    // the preset's name from the source, "Loud" and not "out", and the place from the target's
    // parent folder.
    page.actions().exportFinished (presetsFolder().getChildFile ("Loud.qvpreset"), target);
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (page.statusText, "exported Loud to elsewhere");
    outside.deleteRecursively();
}
} // namespace qv::compressor

namespace qv::compressor
{
// Deleting picked rows: the question names every path on one line and the factory rows that
// stay; the report counts what went, what could not, and the factory rows again.
TEST (SquovalPresetPage, DeletingPickedPresetsAsksAndReportsInTheCompressorsWords)
{
    const auto traits = browserTraits();
    EXPECT_EQ (traits.words.factoryOnly, "factory presets can't be deleted: only yours");
    // Each row gives the user paths, the number of factory rows picked and the question. A single
    // path is quoted, several are counted and then listed, and with 0 factory rows the last
    // sentence disappears.
    const std::tuple<juce::StringArray, int, juce::String> questions[] = {
        { { "x", "y" }, 1, "Move 2 presets to the Trash: x, y? 1 factory one stays." },
        { { "Glue/x", "y", "z" }, 2, "Move 3 presets to the Trash: Glue/x, y, z? 2 factory ones stay." },
        { { "x", "y" }, 0, "Move 2 presets to the Trash: x, y?" },
        { { "Glue/x" }, 1, "Move \"Glue/x\" to the Trash? 1 factory one stays." },
        { { "x" }, 0, "Move \"x\" to the Trash?" },
    };
    for (const auto& [paths, factory, question] : questions)
        EXPECT_EQ (presetbrowser::deletePickedQuestion (traits, paths, factory), question);

    // The numbers are deleted, failed and factory, in that order. Failures appear in brackets only
    // when there are some, and the noun follows the deleted count: 1 preset, 2 presets.
    const std::tuple<int, int, int, juce::String> reports[] = {
        { 2, 0, 1, "2 presets to the Trash. 1 factory one stays" },
        { 1, 0, 0, "1 preset to the Trash" },
        { 3, 0, 2, "3 presets to the Trash. 2 factory ones stay" },
        { 1, 1, 1, "1 preset to the Trash (1 couldn't). 1 factory one stays" },
    };
    for (const auto& [deleted, failed, factory, report] : reports)
        EXPECT_EQ (presetbrowser::deletePickedReport (traits, deleted, failed, factory), report);
}

// The same on the page: two of the user's presets and a factory one picked from a search.
TEST (SquovalPresetPage, DeletingTwoOfYoursAndAFactoryPresetFromTheList)
{
    Fresh fresh;
    Rig rig;
    auto& p = rig.processor();
    for (const char* name : { "Glue x", "Glue y" })
        ASSERT_TRUE (p.savePresetFile (name));
    auto& page = rig.panel().presetPage();
    page.setOpen (true);
    // The false keeps the text change from being announced, so the rows have to be rebuilt by hand
    // before they are read.
    page.search.setText ("glue", false);
    page.rebuildRows();
    const auto& rows = page.presetRows();
    page.list.deselectAllRows();
    int picked = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == "Gentle Glue" || rows[i].relPath.startsWith ("Glue "))
        {
            // The last false keeps rows already selected. With true each call would drop the one
            // before, and a single row would remain picked.
            page.list.selectRow ((int) i, false, false);
            ++picked;
        }
    // Guards the rest of the test: were a name missing from the search, the counts in the prompt
    // below would be wrong for a reason that has nothing to do with deleting.
    ASSERT_EQ (picked, 3);

    page.actions().askDeletePicked();
    // Three rows are picked but the title says 2: it counts what can be deleted, and the factory
    // row appears only in the message.
    EXPECT_EQ (promptTitle (page), "Delete 2");
    EXPECT_EQ (browsertest::promptMessage (page), "Move 2 presets to the Trash: Glue x, Glue y? 1 factory one stays.");
    answer (page);
    EXPECT_EQ (page.statusText, "2 presets to the Trash. 1 factory one stays");
    EXPECT_FALSE (presetsFolder().getChildFile ("Glue x.qvpreset").exists());
    EXPECT_FALSE (presetsFolder().getChildFile ("Glue y.qvpreset").exists());

    // Only factory rows picked: nothing is asked, nothing goes.
    page.list.deselectAllRows();
    for (size_t i = 0; i < page.presetRows().size(); ++i)
        if (page.presetRows()[i].isFactory())
            page.list.selectRow ((int) i, false, false);
    ASSERT_GT (page.list.getNumSelectedRows(), 0);
    page.actions().askDeletePicked();
    // The refusal goes straight to the status text, with the wording the traits carry, instead of
    // opening a prompt.
    EXPECT_EQ (page.statusText, "factory presets can't be deleted: only yours");
}
} // namespace qv::compressor
