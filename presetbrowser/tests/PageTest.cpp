// The page over an in-memory library: opening, loading and stepping, the prompts and what their
// answers do to the files, failures reported truthfully, drops, menus, showing files, pictures.

#include "BrowserTestSupport.h"

#include "platform/Shell.h"

namespace qv
{
using browsertest::FakeLibrary;
using browsertest::Host;
using browsertest::answer;
using browsertest::promptMessage;
using browsertest::promptTitle;

namespace
{
// Keeps the order of the page's rows, so a comparison with the result checks the sorting as well
// as the contents.
std::vector<juce::String> rowNames (const presetbrowser::PresetPage& page)
{
    std::vector<juce::String> out;
    for (const auto& r : page.presetRows())
        out.push_back (r.name);
    return out;
}

/** Every test's page: a panel-sized host over an in-memory library (the page reads the
    library's preset only when asked, so a test sets it up after the host is made). */
class PresetPage : public ::testing::Test
{
protected:
    /** Writes the user preset into the test store and makes it the library's loaded preset. */
    juce::File startOnUserPreset (const juce::String& relName, const juce::String& sound = "saved")
    {
        // Setting the name and the flag by hand is not a load: the library's load counters stay
        // where they were, and the page learns of the preset when it next asks.
        lib.name = relName;
        lib.setUserPreset (true);
        return browsertest::writePreset (relName, sound);
    }

    // The order of these three matters. The host is built on lib and page refers into the host, so
    // lib has to be constructed first and destroyed last.
    FakeLibrary lib;
    Host host { lib };
    presetbrowser::PresetPage& page = host.page;
};
} // namespace

// The group key is "u:" followed by the folder path, so a loaded Kicks/Big/One must open the page
// on u:Kicks/Big, with that folder's two presets as the rows to step through.
TEST_F (PresetPage, OpeningSelectsTheLoadedPresetsGroupAndTheKeysStepThroughIt)
{
    startOnUserPreset ("Kicks/Big/One");
    browsertest::writePreset ("Kicks/Big/Two");

    page.setOpen (true);
    EXPECT_TRUE (page.isVisible());
    EXPECT_EQ (page.selectedGroup, "u:Kicks/Big");
    EXPECT_EQ (rowNames (page), (std::vector<juce::String> { "One", "Two" }));

    EXPECT_TRUE (page.browseKeyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (lib.name, "Kicks/Big/Two");
    // At the end: the key is taken, nothing wraps and nothing reloads.
    EXPECT_TRUE (page.browseKeyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    // Two presses, one load: the first went from One to Two, and the second was taken at the end
    // of the list without loading Two again.
    EXPECT_EQ (lib.userLoads, 1);
    // A key that is not for browsing returns false, which leaves it for other handlers.
    EXPECT_FALSE (page.browseKeyPressed (juce::KeyPress ('a')));

    // A closed page has to let even the arrow keys through, or it would swallow them while it
    // can't be seen.
    page.setOpen (false);
    EXPECT_FALSE (page.browseKeyPressed (juce::KeyPress (juce::KeyPress::upKey)));
}

// A failed load must leave both the library's name and its user flag as they were. The file
// written as Bad is one that the library refuses to read.
TEST_F (PresetPage, AFileThatCannotBeReadAlertsAndKeepsTheLoadedPreset)
{
    startOnUserPreset ("Good", "good");
    browsertest::writePreset ("Bad", "bad", "PRESET");

    page.loadUserPreset ("Bad");
    EXPECT_EQ (promptTitle (page), "Couldn't load preset");
    EXPECT_EQ (promptMessage (page), "The file may be damaged.");
    EXPECT_EQ (lib.name, "Good");
    EXPECT_TRUE (lib.isUserPreset());

    // Stepping wraps from the last user preset to the first factory preset.
    page.stepPreset (1);
    EXPECT_EQ (lib.name, "Alpha One");
    EXPECT_FALSE (lib.isUserPreset());
    EXPECT_EQ (page.pillDetail, "factory  .  alpha  .  1 / 2");
    // Stepping back crosses the same border the other way, from the first factory preset to the
    // last user preset. Good lies at the top level, so the detail has no folder to add after
    // "yours".
    page.stepPreset (-1);
    EXPECT_EQ (lib.name, "Good");
    EXPECT_EQ (page.pillDetail, "yours");
}

// The same delete runs twice, first with a broken trash and then with a working one. The loaded
// name may change only after the file has really moved; otherwise the page would call a preset
// unsaved while its file is still there.
TEST_F (PresetPage, DeletingTheLoadedPresetNamesItUntitledOnlyWhenItReachedTheTrash)
{
    const auto file = startOnUserPreset ("Kicks/One");

    browsertest::breakTrash();
    page.actions().askDeleteCurrent();
    EXPECT_EQ (promptTitle (page), "Delete preset");
    EXPECT_EQ (promptMessage (page), "Move \"Kicks/One\" to the Trash?");
    answer (page);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (lib.name, "Kicks/One");
    EXPECT_TRUE (lib.isUserPreset());
    EXPECT_EQ (page.statusText, "couldn't move Kicks/One to the Trash");

    platform::trashFolder().deleteFile(); // the trash works again
    page.actions().askDeleteCurrent();
    answer (page);
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (browsertest::inTrash ("One.tstpreset"));
    EXPECT_EQ (lib.name, "Untitled");
    EXPECT_FALSE (lib.isUserPreset());
    // An untitled sound has no file behind it, so there is nothing left for the button to delete.
    EXPECT_FALSE (page.deleteButton.enabled);
    EXPECT_EQ (page.pillDetail, "not saved");
}

// Each case makes the write fail with another error code and then checks three things: the reason
// in the alert, the unchanged bytes of the old file, and the folder's contents.
TEST_F (PresetPage, AFailedSaveSaysWhyAndKeepsTheFileThere)
{
    const auto file = startOnUserPreset ("Kicks/One", "before");
    juce::MemoryBlock before;
    // The raw bytes are kept rather than the sound read from them, so that a partly rewritten file
    // would show as a difference too.
    ASSERT_TRUE (file.loadFileAsData (before));
    // The sound to save differs from the one on disk; with equal sounds an overwritten file could
    // pass for an untouched one.
    lib.sound = "edited";

    struct Case
    {
        int error;
        juce::String message;
    };
    const Case cases[] = {
        { ENOSPC, "couldn't save the preset: the disk is full" },
        { ENAMETOOLONG, "couldn't save the preset: the name is too long" },
        // Permissions are what the folder's own message is about.
        { EACCES, "Check that " + browsertest::testStore().root.getFullPathName() + " is writable." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.error);
        // The fault surrounds just the one save. Clearing it straight afterwards keeps it from
        // reaching other writes, such as those of the next case.
        files::setWriteFault ({ 1, c.error, true, 0 });
        page.actions().finishSave ("Kicks/One");
        files::clearWriteFault();
        EXPECT_EQ (promptTitle (page), "Couldn't save preset");
        EXPECT_EQ (promptMessage (page), c.message);
        // Closes this alert, so that the title and message read in the next turn can't be left
        // over from this one.
        answer (page);
        juce::MemoryBlock after;
        EXPECT_TRUE (file.loadFileAsData (after));
        EXPECT_EQ (after, before);
        // One entry in the folder means that the failed write left no half-written or temporary
        // file beside the preset.
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    }
}

// On a disk that ignores case, Kicks/One and Kicks/ONE are the same file. Saving under the new
// name and then trashing the old one would throw away what was just saved, so this case has to
// take a path of its own.
TEST_F (PresetPage, RenamingOnlyTheLetterCaseRenamesInPlaceAndTrashesNothing)
{
    startOnUserPreset ("Kicks/One", "before");
    lib.sound = "edited";

    page.actions().renameCurrent();
    EXPECT_EQ (promptTitle (page), "Rename preset");
    // The field holds the whole path and not just the last part, so editing the folder in it moves
    // the preset as well.
    EXPECT_EQ (page.prompt.current()->nameField.getText(), "Kicks/One");
    answer (page, "Kicks/ONE");

    EXPECT_EQ (lib.name, "Kicks/ONE");
    EXPECT_EQ (presets::listUserPresets (browsertest::testStore()), juce::StringArray { "Kicks/ONE" });
    // Renaming also stores the current sound: the file held "before" and now holds "edited".
    EXPECT_EQ (browsertest::soundIn (presets::presetFile (browsertest::testStore(), "Kicks/ONE")), "edited");
    EXPECT_FALSE (platform::trashFolder().getChildFile ("files").exists());
}

// A rename is a save under the new name followed by moving the old file to the trash. In that
// order a failure halfway leaves two files rather than none.
TEST_F (PresetPage, RenamingSavesUnderTheNewNameAndTrashesTheOld)
{
    startOnUserPreset ("Kicks/One", "before");
    browsertest::writePreset ("Three", "three");
    lib.sound = "edited";
    const auto store = browsertest::testStore();

    // Taken, also when only the case differs (one file on a disk that ignores case).
    for (const auto* taken : { "Three", "three" })
    {
        page.actions().renameAnswer ("Kicks/One", taken);
        EXPECT_EQ (promptTitle (page), "Name taken");
        EXPECT_EQ (promptMessage (page), "\"" + juce::String (taken) + "\" already exists.");
        page.prompt.close();
    }
    // Neither refused rename wrote over the preset that already had the name.
    EXPECT_EQ (browsertest::soundIn (presets::presetFile (store, "Three")), "three");

    // The spaces around the name are trimmed. The typed name has no folder in it, so the preset
    // also moves from Kicks to the top level.
    page.actions().renameAnswer ("Kicks/One", "  Two  ");
    EXPECT_EQ (lib.name, "Two");
    EXPECT_EQ (browsertest::soundIn (presets::presetFile (store, "Two")), "edited");
    EXPECT_FALSE (presets::presetFile (store, "Kicks/One").exists());
    EXPECT_TRUE (browsertest::inTrash ("One.tstpreset"));
    EXPECT_EQ (page.pillName, "Two");

    // The old file stays when its trash fails, and the message says so.
    browsertest::breakTrash();
    // The save under Four comes first and succeeds; then the trash refuses Two. That is a partial
    // success, so the page reports it in the status text.
    page.actions().renameAnswer ("Two", "Four");
    EXPECT_TRUE (presets::presetFile (store, "Two").existsAsFile());
    EXPECT_EQ (page.statusText, "saved, but couldn't move Two to the Trash");
}

TEST_F (PresetPage, NewFoldersReportWhetherTheyWereMade)
{
    page.setOpen (true);

    // An empty parent stands for the top level. Answering without typing accepts the name that the
    // prompt proposes, here "Go To".
    page.actions().askNewFolder ({});
    EXPECT_EQ (promptTitle (page), "New folder");
    EXPECT_EQ (page.prompt.current()->nameField.getText(), "Go To");
    answer (page);
    EXPECT_TRUE (browsertest::testStore().root.getChildFile ("Go To").isDirectory());
    EXPECT_EQ (page.selectedGroup, "u:Go To");
    EXPECT_EQ (page.statusText, "drag presets onto Go To to fill it. Factory ones are copied");

    // With a parent given, the proposal is a path below it, so the answer is again read from the
    // root of the presets folder.
    page.actions().askNewFolder ("Go To");
    EXPECT_EQ (page.prompt.current()->nameField.getText(), "Go To/New Folder");
    page.prompt.close();

    // A file where the folder would go: reported, and the group stays.
    browsertest::testStore().root.getChildFile ("Blocked").replaceWithText ("a file");
    // Blocked is a plain file, so no folder can be made below it. The status names just the last
    // part of the path, Inner.
    page.actions().createFolderNamed ("Blocked/Inner");
    EXPECT_EQ (page.statusText, "couldn't make the folder Inner");
    EXPECT_EQ (page.selectedGroup, "u:Go To");

    // A typed name that cleans to nothing does nothing.
    page.actions().createFolderNamed (" / .. / ");
    // The text is still the one from the Blocked attempt, which shows that this call reported
    // nothing of its own.
    EXPECT_EQ (page.statusText, "couldn't make the folder Inner");
}

// A drag is described as "preset:" and row numbers of the list being shown. The selected group
// therefore decides which presets the numbers mean, and each drop below depends on the selectGroup
// before it.
TEST_F (PresetPage, DropsMoveUserPresetsAndCopyFactoryOnes)
{
    startOnUserPreset ("Mine");
    browsertest::testStore().root.getChildFile ("Kicks").createDirectory();
    page.setOpen (true);
    page.selectGroup ("u:all");
    ASSERT_EQ (rowNames (page), std::vector<juce::String> { "Mine" });

    page.dropPresetsOnFolder ("preset:0", "Kicks", false);
    EXPECT_EQ (page.statusText, "moved Mine to Kicks");
    // The moved file was the loaded preset's, so the loaded name has to follow it into Kicks; with
    // the old name a later save or delete would look in the wrong place.
    EXPECT_EQ (lib.name, "Kicks/Mine");
    EXPECT_EQ (page.pillDetail, "yours  .  Kicks");

    page.selectGroup ("f:all");
    // The folder "/" stands for the top level. Rows 0 and 2 give Alpha One and Beta One, while 9
    // is past the end and is skipped without failing the other two.
    page.dropPresetsOnFolder ("preset:0,2,9", "/", false); // row 9 is stale
    EXPECT_EQ (page.statusText, "copied 2 to yours");
    EXPECT_EQ (presets::listUserPresets (browsertest::testStore()),
               (juce::StringArray { "Alpha One", "Beta One", "Kicks/Mine" }));

    // With the copy flag (Alt at the drop) a user preset is copied too.
    page.selectGroup ("u:all");
    // Row 2 of the three user presets is Kicks/Mine, which is already in the target folder. The
    // copy gets the free name "Mine 2" instead of replacing the original.
    page.dropPresetsOnFolder ("preset:2", "Kicks", true);
    EXPECT_EQ (page.statusText, "copied Mine to Kicks");
    EXPECT_TRUE (presets::presetFile (browsertest::testStore(), "Kicks/Mine 2").existsAsFile());

    // Outside a user folder, or another kind of drag: nothing.
    page.setStatus ({}, 0);
    // The status was cleared just before, so finding it still empty shows that both drops were
    // ignored. An empty folder name is no target at all, unlike "/", and "prog:" is not the prefix
    // for presets.
    page.dropPresetsOnFolder ("preset:0", "", false);
    page.dropPresetsOnFolder ("prog:0", "Kicks", false);
    EXPECT_TRUE (page.statusText.isEmpty());
}

// The menu acts on the preset that is passed along with the answer, not on the loaded one. Here
// they differ, so a mix-up would trash Kicks/One.
TEST_F (PresetPage, DeletingARowFromItsMenuTrashesThatPresetAndKeepsTheLoadedOne)
{
    startOnUserPreset ("Kicks/One");
    const auto other = browsertest::writePreset ("Kicks/Two");
    page.setOpen (true);

    // With an empty folder list the id 3001 is the menu's delete item. The path in the last field,
    // Kicks/Two, is what the question quotes.
    page.rowMenuChosen (3001, 1, {}, { "Two", "Kicks", presetbrowser::PresetRef::user, "Kicks/Two" });
    EXPECT_EQ (promptMessage (page), "Move \"Kicks/Two\" to the Trash?");
    answer (page);
    EXPECT_FALSE (other.exists());
    EXPECT_TRUE (browsertest::inTrash ("Two.tstpreset"));
    EXPECT_EQ (lib.name, "Kicks/One");
    EXPECT_TRUE (lib.isUserPreset());
    EXPECT_EQ (rowNames (page), std::vector<juce::String> { "One" });
}

TEST_F (PresetPage, DeletingPickedRowsCountsWhatReallyWent)
{
    startOnUserPreset ("A");
    browsertest::writePreset ("B");
    page.setOpen (true);

    page.selectGroup ("f:all");
    page.list.selectRow (0);
    // The last false keeps the rows that are already selected, so this adds row 1 to row 0 instead
    // of replacing it.
    page.list.selectRow (1, false, false);
    page.actions().askDeletePicked();
    // With just factory presets picked there is nothing to confirm, so the page explains itself in
    // the status and opens no prompt.
    EXPECT_FALSE (page.prompt.isOpen());
    EXPECT_EQ (page.statusText, "factory ones can't be deleted: only yours");

    page.selectGroup ("u:all");
    page.list.selectRow (0);
    page.list.selectRow (1, false, false);
    page.actions().askDeletePicked();
    EXPECT_EQ (promptTitle (page), "Delete 2");
    EXPECT_EQ (promptMessage (page), "Move these 2 presets to the Trash?\n\nA\nB");
    answer (page);
    EXPECT_EQ (page.statusText, "2 presets moved to the Trash");
    // The loaded preset A was one of the two deleted, so the library ends up untitled, just as
    // after deleting it alone.
    EXPECT_EQ (lib.name, "Untitled");
    EXPECT_FALSE (lib.isUserPreset());
    // Selected rows are remembered by number. Picks that outlived the delete would point at
    // whatever presets moved up into those rows.
    EXPECT_EQ (page.list.getNumSelectedRows(), 0);
    EXPECT_TRUE (page.presetRows().empty());
}

TEST_F (PresetPage, DeletingPickedWithABrokenTrashRenamesNothing)
{
    startOnUserPreset ("A");
    browsertest::breakTrash();

    // Calls the step behind the question directly. A stays on disk, so it is counted as a failure
    // and the loaded name has to stay too.
    page.actions().deletePickedConfirmed ({ "A" });
    EXPECT_EQ (page.statusText, "0 presets moved to the Trash (1 couldn't)");
    EXPECT_EQ (lib.name, "A");
    EXPECT_TRUE (lib.isUserPreset());
}

// Renaming a folder changes the path of each preset in it, so the loaded name and the selected
// group must change along with it. A delete touches them only if the folder really went.
TEST_F (PresetPage, FolderRenameAndDeleteFollowTheLoadedPreset)
{
    startOnUserPreset ("Kicks/One");
    page.setOpen (true);

    page.folderMenuChosen (2, "Kicks", 1);
    EXPECT_EQ (promptTitle (page), "Rename folder");
    answer (page, "Drums");
    EXPECT_EQ (lib.name, "Drums/One");
    EXPECT_EQ (page.selectedGroup, "u:Drums");

    browsertest::breakTrash();
    // Id 4 is the folder menu's delete item; 2, used above, is its rename item.
    page.folderMenuChosen (4, "Drums", 1);
    EXPECT_EQ (promptMessage (page), "Move \"Drums\" and its 1 preset to the Trash?");
    answer (page);
    EXPECT_EQ (page.statusText, "couldn't move Drums to the Trash");
    EXPECT_TRUE (lib.isUserPreset());
    EXPECT_EQ (page.selectedGroup, "u:Drums");

    platform::trashFolder().deleteFile();
    page.actions().deleteFolderConfirmed ("Drums");
    EXPECT_FALSE (browsertest::testStore().root.getChildFile ("Drums").exists());
    EXPECT_EQ (lib.name, "Drums/One"); // the name and the sound stay
    // The file is gone, so the sound no longer counts as a user preset. Unlike the delete of a
    // single preset, this keeps the name Drums/One and does not turn it into Untitled.
    EXPECT_FALSE (lib.isUserPreset());
    // The selected group went with its folder, so the selection falls back to the group of all
    // user presets.
    EXPECT_EQ (page.selectedGroup, "u:all");
}

// A small script takes the place of the system's opener and writes down what it is asked to open.
// The test can then read back the paths without any window appearing.
TEST_F (PresetPage, ShowInFinderOpensOnlyWhatLiesInsideThePresetsFolder)
{
    const auto log = qtest::testHome().getChildFile ("opened.txt");
    const auto opener = qtest::testHome().getChildFile ("opener.sh");
    // The script appends its first argument as a line of its own, so the number of lines in the
    // log is the number of opens.
    opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.getFullPathName() + "'\n", false, false, "\n");
    opener.setExecutePermission (true);
    platform::setOpenerForTesting (opener.getFullPathName());

    const auto file = startOnUserPreset ("Kicks/One");
    const auto root = browsertest::testStore().root;

    page.actions().revealCurrent();
    // A name that would climb out falls back to the presets folder.
    lib.name = "../../outside";
    page.actions().revealCurrent();
    page.actions().revealFolder ("../..");
    page.actions().revealFolder ("Kicks");

    // The opener runs as a separate process, so its lines arrive some time after the calls return.
    // The wait ends as soon as three are there, or after 5000 ms.
    EXPECT_TRUE (qtest::pumpUntil ([&] { return juce::StringArray::fromLines (log.loadFileAsString().trim()).size() >= 3; }, 5000));
    // A little more time after the third line lets a surplus fourth open show up before the log is
    // read for good.
    qtest::pumpMessages (100);
    const auto opened = juce::StringArray::fromLines (log.loadFileAsString().trim());
    // Put back before the checks: a failing ASSERT leaves the test at once, and the script would
    // then stay in place for the tests that follow.
    platform::setOpenerForTesting ({});

    ASSERT_EQ (opened.size(), 3);
    EXPECT_TRUE (opened.contains (root.getFullPathName()));
    EXPECT_TRUE (opened.contains (root.getChildFile ("Kicks").getFullPathName()));
    // Whatever was asked for, each opened path must be the presets folder itself or lie below it.
    // The order is not checked, since separate processes may finish in any order.
    for (const auto& path : opened)
        EXPECT_TRUE (path == root.getFullPathName() || juce::File (path).isAChildOf (root)) << path;
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (PresetPage, AnswersAfterThePageHasGoneDoNothing)
{
    startOnUserPreset ("Kicks/One");
    {
        // A second page over the same library, in a block of its own, so that it is destroyed
        // while its answer is still waiting in the message queue.
        Host shortLived (lib);
        shortLived.page.actions().askDeleteCurrent();
        shortLived.page.prompt.press (true); // the answer is posted...
    }                                        // ...and the page goes before it arrives
    // Lets the queued answer run now, after its page is gone. Without this the checks below would
    // pass simply because nothing had happened yet.
    ASSERT_TRUE (qtest::settle (10000));
    EXPECT_TRUE (presets::presetFile (browsertest::testStore(), "Kicks/One").existsAsFile());
    EXPECT_EQ (lib.name, "Kicks/One");

    page.actions().askDeleteCurrent();
    page.prompt.press (false); // Cancel
    ASSERT_TRUE (qtest::settle (10000));
    EXPECT_TRUE (presets::presetFile (browsertest::testStore(), "Kicks/One").existsAsFile());
    EXPECT_FALSE (page.prompt.isOpen());
}

TEST_F (PresetPage, KeptEditsAreAnnouncedAndListedFirst)
{
    page.setOpen (true);
    EXPECT_EQ (page.shownHint().text, browsertest::familyWording().rowHelp);

    lib.keptHeld = true;
    lib.keptName = "Kicks/One";
    lib.keptCount = 1;
    // The page notices kept edits when it ticks, so changing the library's fields has no effect on
    // the page until this call.
    page.tick();
    EXPECT_EQ (page.statusText, "your changes to One are kept: open the presets, top of the list");
    EXPECT_EQ (page.shownHint().name, "presets");
    // ASSERT rather than EXPECT, because front() on an empty list is undefined behaviour.
    ASSERT_FALSE (page.presetRows().empty());
    EXPECT_TRUE (page.presetRows().front().isLastEdit());

    // A single click swaps; the second click of a double click does not swap back.
    page.listBoxItemClicked (0, browsertest::mouseAt (page.list, { 10, 10 }, browsertest::leftButton));
    page.listBoxItemClicked (0, browsertest::mouseAt (page.list, { 10, 10 }, browsertest::leftButton, 2));
    EXPECT_EQ (lib.restores, 1);
    EXPECT_EQ (lib.name, "Kicks/One");

    // Ends the status text's time at once, so the next tick clears it and the test need not wait.
    page.statusUntil = 0;
    page.tick();
    EXPECT_TRUE (page.statusText.isEmpty()); // the swap itself is not announced
}

// The rows are selected by hand first, because calling listBoxItemClicked directly bypasses the
// list's own mouse handling. The click must then report the two picks and load neither.
TEST_F (PresetPage, ShiftClicksReportThePicks)
{
    page.setOpen (true);
    page.list.selectRow (0);
    page.list.selectRow (1, false, false);
    page.listBoxItemClicked (1, browsertest::mouseAt (page.list, { 10, 10 }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (page.statusText, "2 picked: drag them onto a folder");
    EXPECT_EQ (lib.factoryLoads, 0);
    // This is the same text that dropPresetsOnFolder reads, so the two have to agree on the prefix
    // and on the commas between row numbers.
    EXPECT_EQ (page.getDragSourceDescription (page.list.getSelectedRows()).toString(), "preset:0,1");
}

// The items are compared as id and text together, since rowMenuChosen and folderMenuChosen act on
// the ids. The indented lines belong to the sub-menu above them.
TEST_F (PresetPage, MenusOfferWhatTheRowAllows)
{
    const juce::StringArray folders { "Kicks", "Kicks/Big" };

    // Index 0 and an empty path make this a factory row. It can be copied or put in a new folder,
    // but has no move, export or delete.
    EXPECT_EQ (browsertest::menuItems (page.rowMenu ({ "Alpha One", "factory", 0, {} }, folders)),
               (juce::StringArray { "copy to >", "  1000 yours (top level)", "  1001 Kicks", "  1002 Kicks/Big",
                                    "3000 new folder with this preset..." }));
    // Index -1 and a path make this a user row. With no folders given, both sub-menus still offer
    // the top level.
    EXPECT_EQ (browsertest::menuItems (page.rowMenu ({ "One", "Kicks", -1, "Kicks/One" }, {})),
               (juce::StringArray { "copy to >", "  1000 yours (top level)", "move to >", "  2000 yours (top level)",
                                    "3000 new folder with this preset...", "---", "3002 export...", "3001 delete..." }));
    // The ids do not follow the order on screen: export is 5 and stands before delete, which is 4.
    // Moving an item must not renumber it.
    EXPECT_EQ (browsertest::menuItems (page.folderMenu()),
               (juce::StringArray { "1 new folder inside...", "2 rename...", "3 show in finder", "5 export folder...", "---",
                                    "4 delete folder..." }));
    // The first entry has id 0, which a JUCE menu also returns when nothing was chosen, so it
    // serves as a heading that shows the count.
    EXPECT_EQ (browsertest::menuItems (page.pickedMenu (3)),
               (juce::StringArray { "0 3 picked", "1 delete 3 picked...", "2 pick none" }));

    // Answers of a factory row for user-only items, and stale folder numbers, do nothing.
    page.rowMenuChosen (3001, 0, folders, { "Alpha One", "factory", 0, {} });
    // Id 2001 would move the row to Kicks, which a factory row can't do. For two folders the copy
    // ids end at 1002, so 1005 names a folder that isn't in the list.
    page.rowMenuChosen (2001, 0, folders, { "Alpha One", "factory", 0, {} });
    page.rowMenuChosen (1005, 0, folders, { "Alpha One", "factory", 0, {} });
    EXPECT_FALSE (page.prompt.isOpen());
    EXPECT_TRUE (presets::listUserPresets (browsertest::testStore()).isEmpty());
}

TEST_F (PresetPage, ImportingReportsTheCount)
{
    const auto drop = qtest::testHome().getChildFile ("drop/Drums");
    drop.getChildFile ("sub").createDirectory();
    drop.getChildFile ("a.tstpreset").replaceWithText ("<PARAMS/>");
    drop.getChildFile ("sub/b.tstpreset").replaceWithText ("<PARAMS/>");
    // One of the two incoming files meets a preset that is already at Drums/a. The clash must not
    // stop the import: both files are still counted.
    browsertest::writePreset ("Drums/a");

    EXPECT_TRUE (page.actions().wantsFiles ({ drop.getFullPathName() }));
    EXPECT_EQ (page.actions().importPresets ({ drop }), 2);
    EXPECT_EQ (page.statusText, "2 presets imported, into yours");
    // A missing file that is no preset gives a count of 0 and the ordinary sentence, not an alert.
    EXPECT_EQ (page.actions().importPresets ({ drop.getChildFile ("missing.wav") }), 0);
    EXPECT_EQ (page.statusText, "nothing to import there (presets only)");
}

TEST_F (PresetPage, SavingProposesANameAndAFolderAndAsksBeforeReplacing)
{
    browsertest::writePreset ("Kicks/One", "old");
    lib.sound = "new";

    page.actions().showSaveDialog();
    auto* box = page.prompt.current();
    ASSERT_NE (box, nullptr);
    // For a factory preset the proposal puts "My " before its name. A user preset is proposed
    // under its own name, as the second dialog below shows.
    EXPECT_EQ (box->nameField.getText(), "My Alpha One");
    ASSERT_NE (box->picker, nullptr);
    EXPECT_EQ (box->picker->getFolder(), "");
    box->picker->setFolder ("Kicks");
    // The folder from the picker and the trimmed name are joined to Kicks/One. That preset exists,
    // so this answer leads to a second question instead of a save.
    answer (page, " One ");
    EXPECT_EQ (promptTitle (page), "Replace preset?");
    EXPECT_EQ (promptMessage (page), "\"Kicks/One\" already exists. Replace it?");
    // Read between the two questions: until the replacement is confirmed, the old file must be
    // untouched.
    EXPECT_EQ (browsertest::soundIn (presets::presetFile (browsertest::testStore(), "Kicks/One")), "old");
    answer (page);
    EXPECT_EQ (browsertest::soundIn (presets::presetFile (browsertest::testStore(), "Kicks/One")), "new");
    EXPECT_EQ (lib.name, "Kicks/One");
    EXPECT_TRUE (lib.isUserPreset());

    // The next dialog starts in the folder of the loaded preset.
    page.actions().showSaveDialog();
    EXPECT_EQ (page.prompt.current()->nameField.getText(), "One");
    EXPECT_EQ (page.prompt.current()->picker->getFolder(), "Kicks");
}

TEST_F (PresetPage, PicturesOfThePageInBothPalettes)
{
    // Kicks/Two puts the selection on the Kicks folder, while the hover set below is on Kicks/Big.
    // The picture thus shows a selected row and a drop target as two different rows.
    startOnUserPreset ("Kicks/Two");
    for (auto* path : { "Kicks/Big/One", "Solo", "Kicks/Big/Three" })
        browsertest::writePreset (path);
    browsertest::testStore().root.getChildFile ("Empty").createDirectory();
    lib.keptHeld = true;
    lib.keptName = "Beta One";
    page.setOpen (true);
    page.updatePresetName();

    for (const bool dark : { true, false })
    {
        host.look.setPalette (uikit::makePalette (dark, juce::Colour (0xff3d8fd1)));
        // Changing the palette inside the look doesn't tell the components. This call does, so
        // that colours they took over earlier are set again before the picture is made.
        host.sendLookAndFeelChange();
        page.dropHoverFolder = "Kicks/Big";
        const auto image = host.createComponentSnapshot (host.getLocalBounds(), true, 1.0f);
        juce::PNGImageFormat png;
        const auto out = qtest::outputFolder ("presetbrowser").getChildFile (dark ? "page-dark.png" : "page-light.png");
        // A juce::FileOutputStream opens an existing file at its end, so a picture from an earlier
        // run has to go first or the new one would be appended to it.
        out.deleteFile();
        juce::FileOutputStream stream (out);
        ASSERT_TRUE (png.writeImageToStream (image, stream));

        // The selected folder row is filled with the accent; the loaded preset's row too.
        juce::Rectangle<int> selected;
        for (const auto& row : page.folderRows())
            if (row.key == "u:Kicks")
                selected = row.bounds;
        ASSERT_FALSE (selected.isEmpty());
        // Six pixels in from the left edge and at half height lies on the row's fill, clear of its
        // text, so the exact accent can be expected with no tolerance.
        EXPECT_EQ (image.getPixelAt (selected.getX() + 6, selected.getCentreY()), juce::Colour (0xff3d8fd1));
        const int current = presetbrowser::currentRowIndex (page.presetRows(), lib.name, true);
        ASSERT_GE (current, 0);
        // The row position is relative to the list, so adding the list's place turns it into page
        // coordinates. Those match the picture of the host as long as the page sits at the host's
        // top left corner.
        const auto rowArea = page.list.getRowPosition (current, true).translated (page.list.getX(), page.list.getY());
        EXPECT_EQ (image.getPixelAt (rowArea.getX() + 4, rowArea.getCentreY()), juce::Colour (0xff3d8fd1));
    }
}
} // namespace qv
