// The kick's preset page over the real processor and its "Thumpora Presets" folder: the
// factory rows, stepping, opening on the loaded preset's group, rename, delete, new folder with
// a preset, drops and imports.

#include "EditorTestSupport.h"

#include "framework/presets/Presets.h"
#include "platform/Trash.h"

namespace qv::kick
{
using editortest::Rig;

namespace
{
// Takes a name relative to the presets folder, without extension: "Kicks/One" stands for
// One.tppreset in the folder Kicks.
juce::File presetFile (const juce::String& rel) { return presets::presetFile (presets::Store::forProduct ("Thumpora"), rel); }

/** Saves the current sound of rig as a user preset file without making it the loaded one. */
void writeUserPreset (Rig& rig, const juce::String& rel)
{
    // Saving makes the new file's name the loaded one, so the old name is read first and put back
    // afterwards. The sound itself needs no restoring, since saving does not change it.
    const auto name = rig.processor().getPresetName();
    ASSERT_TRUE (rig.processor().savePreset (rel));
    rig.processor().setPresetName (name);
}

// Accepts the open prompt and waits until its answer has been handled. With nothing typed the
// prompt's default stays, which suits questions without a name and the suggested folder name. A
// failed ASSERT here leaves only this helper; the calling test carries on.
void pressPrompt (presetbrowser::PresetPage& page, const juce::String& typed = {})
{
    ASSERT_TRUE (page.prompt.isOpen());
    if (typed.isNotEmpty())
        page.prompt.current()->nameField.setText (typed, false);
    page.prompt.press (true);
    ASSERT_TRUE (qtest::settle (10000)); // the answer is posted
}

// Joins name and label, as in "Boom Long / Go To", so that one comparison covers the number of
// rows, their order and both texts.
std::vector<juce::String> rowTexts (const presetbrowser::PresetPage& page)
{
    std::vector<juce::String> out;
    for (const auto& r : page.presetRows())
        out.push_back (r.name + " / " + r.label);
    return out;
}
} // namespace

TEST (KickPresets, FactoryRowsAreGroupedByCategoryAndTheLoadedOneIsPlaying)
{
    Rig rig;
    auto& page = rig.page();
    page.setOpen (true);
    EXPECT_EQ (page.selectedGroup, "f:tight"); // "Tight Warm" is loaded
    page.selectGroup ("f:all");
    // Must be an ASSERT: the loop below indexes thirteen rows and would read past the end of a
    // shorter list.
    ASSERT_EQ (page.presetRows().size(), 13u);
    // The same order as the program numbers used in the tests below: index 3 is Boom Long, index 7
    // is Thud Warm.
    const char* order[] = { "Tight Warm", "Tight Deep", "Tight Short", "Boom Long", "Boom Short", "Boom Bass", "Punch Soft",
                            "Thud Warm", "Deep Round", "Amapiano Soft", "House Warm", "Weighty Round", "Sub Only" };
    for (size_t i = 0; i < 13; ++i)
    {
        EXPECT_EQ (page.presetRows()[i].name, order[i]);
        EXPECT_EQ (page.presetRows()[i].label, "factory");
    }

    std::vector<juce::String> folders;
    for (const auto& f : page.folderRows())
        folders.push_back (f.key + " " + juce::String (f.count));
    // The category counts add up to the total, 3 + 3 + 1 + 1 + 5 = 13, and the user group is
    // listed even while it is empty.
    EXPECT_EQ (folders, (std::vector<juce::String> { "f:all 13", "f:tight 3", "f:boom 3", "f:punch 1", "f:thud 1",
                                                     "f:styles 5", "u:all 0" }));

    const auto image = editortest::savePicture (rig.panel(), "browser-factory-dark");
    // The row's position is relative to the list, so the list's own offset is added to reach a
    // pixel of the panel's picture. This holds while the list's parent starts at the panel's top
    // left corner.
    const auto row = page.list.getRowPosition (0, true).translated (page.list.getX(), page.list.getY());
    EXPECT_EQ (image.getPixelAt (row.getX() + 6, row.getCentreY()), editortest::kickAccent); // PLAYING
}

TEST (KickPresets, ThePillArrowsStepThroughFactoryThenUserPresets)
{
    Rig rig;
    auto& panel = rig.panel();
    rig.processor().setCurrentProgram (7); // Thud Warm
    panel.presetPill.onRight();
    EXPECT_EQ (rig.processor().getPresetName(), "Deep Round");

    rig.processor().setCurrentProgram (0);
    panel.presetPill.onLeft();
    EXPECT_EQ (rig.processor().getPresetName(), "Sub Only"); // no user presets: wraps to the last factory one
    EXPECT_EQ (panel.presetPill.title, "Sub Only");
    // Styles are the last five of the thirteen factory presets, Deep Round to Sub Only, so the
    // last one reads 5 / 5.
    EXPECT_EQ (panel.presetPill.subtitle, "factory  .  styles  .  5 / 5");

    // With one user preset the round has fourteen stops: left from the first factory preset now
    // lands on Zed, and right from Zed wraps back to Tight Warm.
    writeUserPreset (rig, "Kicks/Zed");
    rig.processor().setCurrentProgram (0);
    panel.presetPill.onLeft();
    EXPECT_EQ (rig.processor().getPresetName(), "Kicks/Zed");
    EXPECT_TRUE (panel.presetLibrary().isUserPreset());
    EXPECT_EQ (panel.presetPill.title, "Zed");
    EXPECT_EQ (panel.presetPill.subtitle, "yours  .  Kicks");
    panel.presetPill.onRight();
    EXPECT_EQ (rig.processor().getPresetName(), "Tight Warm");
    EXPECT_FALSE (panel.presetLibrary().isUserPreset());

    // An edit shows on the pill at the next tick.
    rig.set ("drop", 30.0f);
    // The test runs the tick by hand, as the pill learns of a parameter change there and not in
    // the setter.
    panel.timerCallback();
    EXPECT_TRUE (panel.presetPill.subtitle.endsWith ("  .  edited"));
}

TEST (KickPresets, RenamingTheLoadedPresetSavesItsSoundAndTrashesTheOld)
{
    Rig rig;
    writeUserPreset (rig, "Kicks/One");
    auto& page = rig.page();
    ASSERT_TRUE (rig.processor().loadPresetFile ("Kicks/One"));
    // The file was loaded through the processor, bypassing the page, so the library has to be told
    // that the loaded preset is a user's.
    page.library.setUserPreset (true);
    rig.set ("decay", 777.0f); // an edit that the rename keeps

    page.renameButton.onClick();
    // The spaces around the name are trimmed. The typed name has no folder, so the preset also
    // moves from Kicks to the top level.
    pressPrompt (page, "  Two  ");
    EXPECT_EQ (rig.processor().getPresetName(), "Two");
    EXPECT_EQ (rig.panel().presetPill.title, "Two");
    EXPECT_FALSE (presetFile ("Kicks/One").exists());
    EXPECT_TRUE (platform::trashFolder().getChildFile ("files/One.tppreset").existsAsFile());

    // Moves decay away from 777 first; otherwise the check after loading would pass even if the
    // file did not hold the edit.
    rig.set ("decay", 100.0f);
    ASSERT_TRUE (rig.processor().loadPresetFile ("Two"));
    EXPECT_NEAR (rig.get ("decay"), 777.0f, 0.5f);

    // Only the case changes: renamed in place, nothing more in the trash.
    page.actions().renameAnswer ("Two", "TWO");
    EXPECT_EQ (rig.processor().getPresetName(), "TWO");
    EXPECT_EQ (ThumporaProcessor::listUserPresets(), juce::StringArray { "TWO" });
    EXPECT_FALSE (platform::trashFolder().getChildFile ("files/Two.tppreset").exists());
}

TEST (KickPresets, DeletingTheLoadedPresetKeepsTheSoundAndDisablesRenameAndDelete)
{
    Rig rig;
    writeUserPreset (rig, "Mine");
    auto& page = rig.page();
    ASSERT_TRUE (rig.processor().loadPresetFile ("Mine"));
    page.library.setUserPreset (true);
    // Refreshes the buttons after the load made behind the page's back, before the enabled state
    // is checked.
    page.updatePresetName();
    rig.set ("decay", 640.0f);
    EXPECT_TRUE (page.deleteButton.enabled);

    page.deleteButton.onClick();
    EXPECT_EQ (page.prompt.current()->request.message, "Move \"Mine\" to the Trash?");
    pressPrompt (page);
    // Only the file and the name go: the edited decay of 640 stays in the processor as an unsaved
    // sound, and with no user preset loaded there is nothing left to rename or delete.
    EXPECT_EQ (rig.processor().getPresetName(), "Untitled");
    EXPECT_NEAR (rig.get ("decay"), 640.0f, 0.5f);
    EXPECT_FALSE (page.renameButton.enabled);
    EXPECT_FALSE (page.deleteButton.enabled);
    EXPECT_FALSE (presetFile ("Mine").exists());
}

TEST (KickPresets, ANewFolderWithAFactoryPresetHoldsItAndIsSelected)
{
    Rig rig;
    auto& page = rig.page();
    page.setOpen (true);
    page.selectGroup ("f:boom");
    ASSERT_EQ (page.presetRows()[0].name, "Boom Long");

    // Hands the menu's answer straight to its handler, so no popup has to open. The answer 3000
    // leads to the new folder prompt and carries the clicked row along as the folder's first
    // preset.
    page.rowMenuChosen (3000, 0, {}, page.presetRows()[0]);
    EXPECT_EQ (page.prompt.current()->request.message, "Name it. This preset goes in first");
    pressPrompt (page); // the default name "Go To"
    EXPECT_EQ (page.selectedGroup, "u:Go To");
    EXPECT_EQ (rowTexts (page), std::vector<juce::String> { "Boom Long / Go To" });
    EXPECT_TRUE (presetFile ("Go To/Boom Long").existsAsFile());
    EXPECT_EQ (page.statusText, "copied Boom Long to Go To");
}

TEST (KickPresets, DroppingPickedRowsOnYoursMovesUserPresetsAndCopiesFactoryOnes)
{
    Rig rig;
    writeUserPreset (rig, "Kicks/A");
    auto& page = rig.page();
    page.setOpen (true);
    page.selectGroup ("u:Kicks");
    // The number in "preset:0" is a row of the group on show, so the group has to be selected
    // before each drop. The target "/" is the top level of the user's presets.
    page.dropPresetsOnFolder ("preset:0", "/", false);
    EXPECT_EQ (page.statusText, "moved A to yours");
    page.selectGroup ("f:punch");
    page.dropPresetsOnFolder ("preset:0", "/", false);
    EXPECT_EQ (page.statusText, "copied Punch Soft to yours");
    EXPECT_EQ (ThumporaProcessor::listUserPresets(), (juce::StringArray { "A", "Punch Soft" }));

    // The folder column takes the drop only on user rows.
    page.selectGroup ("u:all");
    for (const auto& row : page.folderRows())
    {
        const auto p = row.bounds.getCentre();
        // The expected target is the row's key without its "u:", so "u:Kicks" gives "Kicks". The
        // row for all user presets gives "/", and a factory row gives an empty string, meaning no
        // drop there.
        const auto expected = row.key == "u:all" ? juce::String ("/")
                              : row.key.startsWith ("u:") ? row.key.substring (2) : juce::String();
        EXPECT_EQ (page.folderAtPoint (p), expected) << row.key;
    }
}

TEST (KickPresets, ImportingAFolderIntoALibraryThatHoldsPartOfIt)
{
    Rig rig;
    writeUserPreset (rig, "Drums/a");
    const auto drop = qtest::testHome().getChildFile ("Desktop drop/Drums");
    const auto source = presetFile ("Drums/a");
    ASSERT_TRUE (drop.getChildFile ("sub").createDirectory().wasOk());
    ASSERT_TRUE (source.copyFileTo (drop.getChildFile ("a.tppreset")));
    ASSERT_TRUE (source.copyFileTo (drop.getChildFile ("sub/b.tppreset")));

    auto& panel = rig.panel();
    EXPECT_TRUE (panel.isInterestedInFileDrag ({ drop.getFullPathName() }));
    // Files are judged by their extension in either case; this path need not exist.
    EXPECT_TRUE (panel.isInterestedInFileDrag ({ "/somewhere/X.TPPRESET" }));
    EXPECT_FALSE (panel.isInterestedInFileDrag ({ "/somewhere/kick.wav" }));

    panel.filesDropped ({ drop.getFullPathName() }, 10, 10);
    // The dropped a meets an existing Drums/a and becomes "a 2", although both hold the same
    // sound; the one already there is not overwritten. The subfolder is kept below Drums, and the
    // two new files make the count in the message.
    EXPECT_EQ (ThumporaProcessor::listUserPresets(), (juce::StringArray { "Drums/a", "Drums/a 2", "Drums/sub/b" }));
    EXPECT_EQ (panel.presetPage().statusText, "2 presets imported, into yours");
    EXPECT_EQ (panel.shownHint().text, "2 presets imported, into yours");

    // A preset that lies inside the presets folder already is no import.
    panel.filesDropped ({ presetFile ("Drums/a").getFullPathName() }, 10, 10);
    EXPECT_EQ (panel.presetPage().statusText, "nothing to import there (presets only)");
}

TEST (KickPresets, AnEditKeptByAProgramChangeIsAnnouncedAndListedFirst)
{
    Rig rig;
    auto& panel = rig.panel();
    rig.set ("drop", 30.0f);
    // Leaving an edited preset by a program change keeps the edit; the next tick announces it, and
    // the list then shows it as its first row.
    rig.processor().setCurrentProgram (3); // Boom Long; the edited Tight Warm is kept
    panel.timerCallback();
    EXPECT_EQ (panel.presetPage().statusText, "your changes to Tight Warm are kept: open the presets, top of the list");

    panel.presetPage().setOpen (true);
    ASSERT_FALSE (panel.presetPage().presetRows().empty());
    const auto& first = panel.presetPage().presetRows().front();
    EXPECT_TRUE (first.isLastEdit());
    EXPECT_EQ (first.label, "from Tight Warm");

    // Clears the announcement so that the last check can tell whether opening the kept edit raises
    // a new one.
    panel.presetPage().setStatus ({}, 0);
    panel.presetPage().openRow (first);
    EXPECT_EQ (rig.processor().getPresetName(), "Tight Warm");
    EXPECT_NEAR (rig.get ("drop"), 30.0f, 0.05f);
    panel.timerCallback();
    EXPECT_TRUE (panel.presetPage().statusText.isEmpty()); // the swap itself is no new kept edit
}
} // namespace qv::kick
