// The preset overlay on a real processor: its place in the 830-high panel, the pill and the
// page following each other, every file operation against the test's own home (presets folder,
// kits folder and Trash), bundles in and out, and sounds dragged onto it.

#include "sampler/tests/EditorTestSupport.h"
#include "platform/Shell.h"
#include "platform/Trash.h"
#include "presetbrowser/Files.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/editor/presets/PresetArea.h"
#include "sampler/editor/presets/PresetTraits.h"
#include "sampler/kits/Bundles.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/processor/UserFolders.h"

#include <tuple>

namespace qv::sampler
{
namespace
{
presetui::PresetRoom& overlayOf (TembrixPanel& panel)
{
    auto* room = dynamic_cast<presetui::PresetRoom*> (&panel.room ("presets"));
    EXPECT_NE (room, nullptr);
    return *room;
}

juce::File presetsRoot() { return kits::userPresetsFolder(); }
juce::File presetFile (const juce::String& rel) { return presetsRoot().getChildFile (rel + kits::presetExtension); }

bool inTrash (const juce::String& fileName)
{
    return platform::trashFolder().getChildFile ("files").getChildFile (fileName).exists();
}

/** Answers the open prompt with OK (typing first when given) and waits for the answer to run. */
void answer (presetbrowser::PresetPage& page, const juce::String& typed = {})
{
    auto* box = page.prompt.current();
    ASSERT_NE (box, nullptr) << "a prompt is open";
    if (typed.isNotEmpty())
        box->nameField.setText (typed, false);
    page.prompt.press (true);
    ASSERT_TRUE (qtest::settle (10000));
}

const presetbrowser::PresetRef* rowNamed (const presetbrowser::PresetPage& page, const juce::String& relPath)
{
    for (const auto& r : page.presetRows())
        if (r.relPath == relPath)
            return &r;
    return nullptr;
}
} // namespace

TEST (TembrixPresetOverlay, TakesThePanelUnderTheHeaderWithItsOwnHintLineAtTheFoot)
{
    edtest::Rig rig;
    auto& panel = rig.panel();
    auto& room = overlayOf (panel);
    auto& page = room.page;

    panel.presetPill.onMiddle();
    EXPECT_TRUE (panel.presetsShown());
    EXPECT_TRUE (page.isOpen());
    EXPECT_TRUE (room.isVisible());
    EXPECT_FALSE (panel.room ("kit column").isVisible()) << "the preset card and \"save as\" stand where the kit's knobs were";

    // The page works in the panel's coordinates: the list runs down to 728, the hint at 786.
    EXPECT_EQ (room.getLocalArea (&page, page.list.getBounds()) + room.getPosition(), juce::Rectangle<int> (276, 246, 528, 482));
    EXPECT_EQ (page.getScreenBounds().getY() + 246, page.list.getScreenBounds().getY());
    EXPECT_EQ (page.hintArea(), juce::Rectangle<int> (24, 786, 1072, 44));
    EXPECT_EQ (panel.hintBox, page.hintArea());
    const auto column = page.traits.layout.folderColumn();
    EXPECT_TRUE (column.contains (24, 737));
    EXPECT_FALSE (column.contains (24, 738));
    EXPECT_FALSE (room.getBounds().intersects (panel.hintBox));

    // The hint line shows the page's row help, then any status message of the panel.
    EXPECT_EQ (panel.shownHint().text, page.traits.words.rowHelp);
    panel.showStatus ("the store is busy", 5000);
    EXPECT_EQ (panel.shownHint().text, "the store is busy");

    // Closing through a page change: the page follows the panel's flag on the next tick.
    panel.showPage (PageId ("MAIN"));
    EXPECT_FALSE (panel.presetsShown());
    panel.tick();
    EXPECT_FALSE (page.isOpen());
    EXPECT_EQ (panel.hintBox, layout::hintBox);
    EXPECT_TRUE (panel.room ("kit column").isVisible());

    // And through "<  back" on the page itself.
    panel.showPresets (true);
    ASSERT_TRUE (page.isOpen());
    page.backButton.onClick();
    EXPECT_FALSE (panel.presetsShown());
    EXPECT_FALSE (room.isVisible());
}

TEST (TembrixPresetOverlay, ThePillStepsThroughTheFactoryCategoriesAndThenTheUsersPresets)
{
    edtest::Rig rig; // program 1, "Starter"
    auto& panel = rig.panel();
    auto& page = overlayOf (panel).page;
    auto& p = *rig.processor;
    ASSERT_EQ (p.presets().name(), "Starter");
    EXPECT_TRUE (panel.presetPill.subtitle.startsWith ("factory  .  keys  .  2 / ")) << panel.presetPill.subtitle;

    // The order is keys, pads, leads, beats, lo-fi: going back from the first keys preset wraps
    // to the last entry, the user's preset.
    ASSERT_TRUE (p.savePreset ("Mine/Last"));
    p.selectProgram (0);
    page.updatePresetName();
    panel.presetPill.onLeft();
    EXPECT_EQ (p.presets().name(), "Mine/Last");
    EXPECT_TRUE (page.library.isUserPreset());
    EXPECT_EQ (panel.presetPill.title, "Last");
    EXPECT_TRUE (panel.presetPill.subtitle.startsWith ("yours  .  Mine")) << panel.presetPill.subtitle;
    panel.presetPill.onRight();
    EXPECT_EQ (p.presets().name(), presetui::factoryPresetNames()[0]);
    EXPECT_FALSE (page.library.isUserPreset());

    // The frame's tick leaves the pill to the page: the texts stay the page's.
    panel.tick();
    EXPECT_TRUE (panel.presetPill.subtitle.startsWith ("factory  .  keys")) << panel.presetPill.subtitle;

    // A factory category lists its presets in program order.
    page.setOpen (true);
    page.selectGroup ("f:pads");
    ASSERT_FALSE (page.presetRows().empty());
    for (const auto& r : page.presetRows())
        EXPECT_EQ (presetui::categoryOf (r.name), "pads") << r.name;
}

// One panel, one home: each step acts as the user would and leaves files, the loaded preset and
// the status line for the next to start from.
TEST (TembrixPresetOverlay, EveryFileOperationAgainstTheTestsOwnHome)
{
    edtest::Rig rig;
    auto& panel = rig.panel();
    auto& page = overlayOf (panel).page;
    auto& p = *rig.processor;
    panel.showPresets (true);

    struct Step
    {
        const char* what;
        std::function<void()> act;
        juce::StringArray present, absent, trashed;
        juce::String loaded;   // the processor's preset name after the step; empty: not checked
        juce::String status;   // a part of the page's status; empty: not checked
    };
    const std::vector<Step> steps {
        { "save under a new folder",
          [&] { page.actions().confirmSaveName ("Beats/Boom"); },
          { "Beats/Boom" }, {}, {}, "Beats/Boom", {} },
        { "rename into another folder: saved there, the old file to the Trash",
          [&] { page.actions().renameCurrent(); answer (page, "Keys/Soft"); },
          { "Keys/Soft" }, { "Beats/Boom" }, { "Boom.tbpreset" }, "Keys/Soft", {} },
        { "a rename of the letter case only renames in place and trashes nothing",
          [&] { page.actions().renameCurrent(); answer (page, "Keys/SOFT"); },
          { "Keys/SOFT" }, { "Keys/Soft" }, {}, "Keys/SOFT", {} },
        { "copy a factory preset into a folder",
          [&] { page.actions().movePresets ({ { "Warm Pad", "factory", presetui::factoryPresetNames().indexOf ("Warm Pad"), {} } }, "Keys", false); },
          { "Keys/Warm Pad" }, {}, {}, {}, "copied Warm Pad to Keys" },
        { "move a user preset to the top level",
          [&] { page.actions().movePresets ({ { "Warm Pad", "Keys", presetbrowser::PresetRef::user, "Keys/Warm Pad" } }, {}, false); },
          { "Warm Pad" }, { "Keys/Warm Pad" }, {}, {}, "moved Warm Pad to yours" },
        { "a new folder is made without doubled slashes, dot parts or blanks",
          [&] { page.actions().askNewFolder ({}); answer (page, "Go To//..// Live "); },
          {}, {}, {}, {}, "drag presets onto Live to fill it" },
        { "delete the loaded preset: to the Trash, the name becomes Untitled",
          [&] { page.actions().askDeleteCurrent(); answer (page); },
          {}, { "Keys/SOFT" }, { "SOFT.tbpreset" }, "Untitled", {} },
    };

    page.rebuildRows();
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act();
        page.rebuildRows();
        for (const auto& rel : step.present)
            EXPECT_TRUE (presetFile (rel).existsAsFile()) << rel;
        for (const auto& rel : step.absent)
            EXPECT_FALSE (presetFile (rel).existsAsFile()) << rel;
        for (const auto& name : step.trashed)
            EXPECT_TRUE (inTrash (name)) << name;
        if (step.loaded.isNotEmpty())
        {
            EXPECT_EQ (p.presets().name(), step.loaded);
        }
        if (step.status.isNotEmpty())
        {
            EXPECT_TRUE (page.statusText.contains (step.status)) << page.statusText;
        }
    }
    EXPECT_FALSE (inTrash ("Soft.tbpreset")) << "the letter-case rename sent nothing to the Trash";
    EXPECT_TRUE (presetsRoot().getChildFile ("Go To/Live").isDirectory());
    EXPECT_EQ (page.selectedGroup, "u:Go To/Live");
    EXPECT_FALSE (page.library.isUserPreset());
    EXPECT_FALSE (page.deleteButton.enabled) << "nothing of the user's is loaded any more";
}

TEST (TembrixPresetOverlay, AFailedDeleteIsReportedAndKeepsTheNameAndTheFile)
{
    edtest::Rig rig;
    auto& page = overlayOf (rig.panel()).page;
    auto& p = *rig.processor;
    page.actions().confirmSaveName ("Keeper");
    ASSERT_TRUE (presetFile ("Keeper").existsAsFile());
    ASSERT_TRUE (page.library.isUserPreset());

    // A file where the Trash should be: every move there fails.
    const auto trash = platform::trashFolder();
    trash.deleteRecursively();
    trash.getParentDirectory().createDirectory();
    ASSERT_TRUE (trash.replaceWithText ("not a folder"));

    page.actions().askDeleteCurrent();
    answer (page);
    EXPECT_TRUE (presetFile ("Keeper").existsAsFile());
    EXPECT_EQ (p.presets().name(), "Keeper");
    EXPECT_TRUE (page.library.isUserPreset());
    EXPECT_EQ (page.statusText, "couldn't move Keeper to the Trash");
}

TEST (TembrixPresetOverlay, ARowRenamedMovesItsFileWithinItsFolderAndTheLoadedNameFollows)
{
    edtest::Rig rig;
    auto& page = overlayOf (rig.panel()).page;
    auto& p = *rig.processor;
    ASSERT_TRUE (p.savePreset ("Other"));
    ASSERT_TRUE (p.savePreset ("Keys/Old"));

    page.setOpen (true);
    page.selectGroup ("u:all");
    for (const auto& [from, typed, to, loadedAfter] :
         { std::tuple<const char*, const char*, const char*, const char*> { "Other", "Renamed", "Renamed", "Keys/Old" },
           { "Keys/Old", "New", "Keys/New", "Keys/New" } })
    {
        const auto* row = rowNamed (page, from);
        ASSERT_NE (row, nullptr) << from;
        page.actions().askRenameRow (*row);
        answer (page, typed);
        EXPECT_TRUE (presetFile (to).existsAsFile()) << from;
        EXPECT_FALSE (presetFile (from).existsAsFile()) << from;
        EXPECT_EQ (p.presets().name(), loadedAfter) << "only the loaded preset's rename renames it";
        EXPECT_NE (rowNamed (page, to), nullptr) << "the list shows the new name";
    }
}

TEST (TembrixPresetOverlay, RowsLabelPresetsWithoutAKitAsSettingsOnlyAndLoadingOneSaysSo)
{
    edtest::Rig rig;
    auto& page = overlayOf (rig.panel()).page;
    auto& p = *rig.processor;
    ASSERT_TRUE (p.savePreset ("Plain"));
    ASSERT_TRUE (p.kitFiles().saveKitWithPreset ("Drums/With Kit"));
    ASSERT_FALSE (kits::presetHasKit (presetsRoot(), "Plain"));
    ASSERT_TRUE (kits::presetHasKit (presetsRoot(), "Drums/With Kit"));

    page.setOpen (true);
    page.search.setText ("settings", juce::dontSendNotification);
    page.rebuildRows();
    ASSERT_EQ (page.presetRows().size(), 1u);
    EXPECT_EQ (page.presetRows()[0].relPath, "Plain");
    EXPECT_EQ (page.presetRows()[0].label, "settings only");

    page.selectGroup ("u:Drums");
    ASSERT_EQ (page.presetRows().size(), 1u);
    EXPECT_EQ (page.presetRows()[0].label, "Drums");

    ASSERT_NE (rowNamed (page, "Drums/With Kit"), nullptr);
    page.openRow (*rowNamed (page, "Drums/With Kit"));
    EXPECT_EQ (page.statusText, "") << "a preset with its kit brings its sounds";
    page.selectGroup ("u:all");
    ASSERT_NE (rowNamed (page, "Plain"), nullptr);
    page.openRow (*rowNamed (page, "Plain"));
    EXPECT_EQ (p.presets().name(), "Plain");
    EXPECT_EQ (page.statusText, "settings only: your sounds stay");
}

TEST (TembrixPresetOverlay, ExportWritesABundleAndImportBringsItBackWithFoldersAndNumbers)
{
    edtest::Rig rig;
    auto& page = overlayOf (rig.panel()).page;
    auto& p = *rig.processor;
    ASSERT_TRUE (p.kitFiles().saveKitWithPreset ("Live/Set One"));
    ASSERT_TRUE (p.savePreset ("Live/Set Two"));
    page.rebuildRows();

    // The file manager is a stub that writes down what it was asked to show.
    const auto shownLog = qtest::testHome().getChildFile ("shown.txt");
    const auto opener = qtest::testHome().getChildFile ("opener.sh");
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + shownLog.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
    platform::setOpenerForTesting (opener.getFullPathName());

    // Export of a folder: both presets, with the kit the first names; a typed extension other
    // than the bundle's is replaced.
    const auto out = qtest::testHome().getChildFile ("out");
    ASSERT_TRUE (out.createDirectory());
    const auto names = page.actions().presetsInFolder ("Live");
    ASSERT_EQ (names, juce::StringArray ({ "Live/Set One", "Live/Set Two" }));
    page.actions().bundleChosen (names, out.getChildFile ("live.zip"));
    const auto bundle = out.getChildFile ("live.tembrix");
    ASSERT_TRUE (bundle.existsAsFile());
    EXPECT_FALSE (out.getChildFile ("live.zip").exists());
    EXPECT_EQ (page.statusText, "2 presets exported, with their sounds: live.tembrix");
    page.actions().bundleChosen ({ "Live/Set One" }, out.getChildFile ("one"));
    EXPECT_EQ (page.statusText, "exported, with its sounds: one.tembrix");
    page.actions().bundleChosen ({ "Nowhere" }, out.getChildFile ("none"));
    EXPECT_EQ (page.statusText, "couldn't export there");
    EXPECT_FALSE (out.getChildFile ("none.tembrix").exists());
    const auto shown = [&] { return juce::StringArray::fromLines (shownLog.loadFileAsString().trim()); };
    EXPECT_TRUE (qtest::pumpUntil ([&] { return shown().size() == 2; }, 10000)) << "each bundle written is shown, the failed one not";
    platform::setOpenerForTesting ({});
    const juce::StringArray expected { out.getFullPathName(), out.getFullPathName() };
    EXPECT_EQ (shown(), expected);

    // What the bundle holds, read back into another home.
    const auto elsewhere = qtest::testHome().getChildFile ("elsewhere");
    const auto installed = kits::installBundle (bundle, elsewhere.getChildFile ("presets"), elsewhere.getChildFile ("kits"));
    EXPECT_EQ (installed.size(), 2);

    // Import: a dropped folder holding a preset at its top, one in a sub-folder, a bundle and a
    // file of another kind. The preset files keep the folder's name and structure; the bundle's
    // presets take free numbered names beside the ones already there. The preset files are
    // copied at once; the bundle goes in on the page's thread, and the report counts both.
    const auto dropped = qtest::testHome().getChildFile ("From Friend");
    ASSERT_TRUE (dropped.getChildFile ("Bass").createDirectory());
    ASSERT_TRUE (presetFile ("Live/Set Two").copyFileTo (dropped.getChildFile ("Top.tbpreset")));
    ASSERT_TRUE (presetFile ("Live/Set Two").copyFileTo (dropped.getChildFile ("Bass/Deep.tbpreset")));
    ASSERT_TRUE (bundle.copyFileTo (dropped.getChildFile ("Bass/shared.TEMBRIX")));
    ASSERT_TRUE (dropped.getChildFile ("notes.txt").replaceWithText ("hello"));

    EXPECT_EQ (page.actions().importPresets ({ dropped }), 2);
    EXPECT_EQ (page.statusText, "installing shared.TEMBRIX");
    EXPECT_TRUE (qtest::pumpUntil ([&] { return page.statusText != "installing shared.TEMBRIX"; }, 30000));
    EXPECT_EQ (page.statusText, "4 presets imported, into yours");
    EXPECT_TRUE (presetFile ("From Friend/Top").existsAsFile());
    EXPECT_TRUE (presetFile ("From Friend/Bass/Deep").existsAsFile());
    EXPECT_TRUE (presetFile ("Live/Set One 2").existsAsFile());
    EXPECT_TRUE (presetFile ("Live/Set Two 2").existsAsFile());

    // The same file twice: its name, then " 2"; a folder of nothing to import says so.
    const auto single = dropped.getChildFile ("Top.tbpreset");
    EXPECT_EQ (page.actions().importPresets ({ single }), 1);
    EXPECT_EQ (page.actions().importPresets ({ single }), 1);
    EXPECT_TRUE (presetFile ("Top").existsAsFile());
    EXPECT_TRUE (presetFile ("Top 2").existsAsFile());
    const auto empty = qtest::testHome().getChildFile ("Nothing Here");
    ASSERT_TRUE (empty.createDirectory());
    ASSERT_TRUE (empty.getChildFile ("readme.txt").replaceWithText ("-"));
    EXPECT_EQ (page.actions().importPresets ({ empty }), 0);
    EXPECT_EQ (page.statusText, "nothing to import there (presets only)");

    // A broken bundle is refused with the bundle reader's own sentence.
    const auto broken = out.getChildFile ("broken.tembrix");
    ASSERT_TRUE (broken.replaceWithText ("not a zip at all"));
    EXPECT_EQ (page.actions().importPresets ({ broken }), 0);
    EXPECT_TRUE (qtest::pumpUntil ([&] { return page.statusText != "installing broken.tembrix"; }, 30000));
    EXPECT_EQ (page.statusText, "the bundle holds nothing to install.");
    EXPECT_TRUE (page.actions().wantsFiles ({ broken.getFullPathName() }));
}

TEST (TembrixPresetOverlay, MenusOfferTheSamplersItems)
{
    edtest::Rig rig;
    auto& page = overlayOf (rig.panel()).page;
    ASSERT_TRUE (rig.processor->savePreset ("Mine"));
    page.selectGroup ("u:all");
    ASSERT_NE (rowNamed (page, "Mine"), nullptr);

    const auto texts = [] (const juce::PopupMenu& menu) {
        juce::StringArray out;
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (! it.getItem().isSeparator && it.getItem().subMenu == nullptr)
                out.add (it.getItem().text + (it.getItem().isEnabled ? "" : " (off)"));
        return out;
    };
    const presetbrowser::PresetRef factory { "Warm Pad", "factory", 4, {} };
    const auto factoryMenu = texts (page.rowMenu (factory, { "Drums" }));
    EXPECT_EQ (factoryMenu, juce::StringArray ({ "yours (top level)", "Drums" })) << "a factory preset is only copied";
    const auto userMenu = texts (page.rowMenu (*rowNamed (page, "Mine"), { "Drums" }));
    EXPECT_EQ (userMenu, juce::StringArray ({ "yours (top level)", "Drums", "yours (top level)", "Drums", "export...", "delete..." }));

    // An empty folder cannot be exported as a bundle.
    EXPECT_TRUE (texts (page.folderMenu (0)).contains ("export folder... (off)"));
    EXPECT_TRUE (texts (page.folderMenu (2)).contains ("export folder..."));
}

TEST (TembrixPresetOverlay, SoundsDroppedOnThePanelJoinTheKitEveryPathOfThePayload)
{
    testfiles::Folder folder;
    const auto kick = folder.file ("kick.wav"), snare = folder.file ("snare.wav"), hat = folder.file ("hat.wav");
    ASSERT_TRUE (testfiles::write (kick, testfiles::sine (60.0, 48000.0, 0.2), 48000.0));
    ASSERT_TRUE (testfiles::write (snare, testfiles::sine (200.0, 48000.0, 0.2), 48000.0));
    ASSERT_TRUE (testfiles::write (hat, testfiles::sine (3000.0, 48000.0, 0.2), 48000.0));
    edtest::Rig rig (edtest::Kit::empty);
    auto& panel = rig.panel();
    auto& room = overlayOf (panel);
    panel.showPresets (true);

    const juce::var payload ("file:" + kick.getFullPathName() + "\n" + snare.getFullPathName() + "\n");
    const juce::DragAndDropTarget::SourceDetails details (payload, &panel, { 400, 400 });
    ASSERT_TRUE (room.isInterestedInDragSource (details));
    room.itemDropped (details);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return rig.processor->editing().list().size() == 2; }, 10000));
    juce::StringArray paths;
    for (const auto& z : rig.processor->editing().zones())
        paths.add (z.path);
    EXPECT_TRUE (paths.contains (kick.getFullPathName()));
    EXPECT_TRUE (paths.contains (snare.getFullPathName()));

    // Nothing readable in it: said on the hint line.
    room.itemDropped ({ juce::var ("file:" + folder.file ("missing.wav").getFullPathName()), &panel, { 400, 400 } });
    EXPECT_EQ (panel.statusLine().text(), "we can't read that");
    EXPECT_EQ (rig.processor->editing().list().size(), 2);

    // Closed, the page under the tab row takes the drop the same way; a preset drag it leaves.
    panel.showPage (PageId ("MAIN"));
    auto& kitPage = panel.room ("kit page");
    ASSERT_TRUE (kitPage.isVisible());
    const juce::DragAndDropTarget::SourceDetails onPage (juce::var ("file:" + hat.getFullPathName()), &panel, { 100, 100 });
    ASSERT_TRUE (kitPage.isInterestedInDragSource (onPage));
    kitPage.itemDropped (onPage);
    const auto hasHat = [&] {
        for (const auto& z : rig.processor->editing().zones())
            if (z.path == hat.getFullPathName())
                return true;
        return false;
    };
    EXPECT_TRUE (qtest::pumpUntil (hasHat, 10000)) << rig.processor->editing().list().size() << " sounds; " << panel.statusLine().text();
    EXPECT_FALSE (kitPage.isInterestedInDragSource ({ juce::var ("preset:0"), &panel, { 100, 100 } }));
}
} // namespace qv::sampler

namespace qv::sampler
{
TEST (TembrixPresetOverlay, APresetSavedByThePanelsOwnSaveIsTheUsersForRenameAndDelete)
{
    edtest::Rig rig;
    auto& panel = rig.panel();
    auto& page = overlayOf (panel).page;
    ASSERT_FALSE (page.library.isUserPreset());
    ASSERT_TRUE (rig.processor->kitFiles().saveKitWithPreset ("Sets/Friday"));
    panel.tick();
    EXPECT_TRUE (page.library.isUserPreset());
    EXPECT_TRUE (page.renameButton.enabled && page.deleteButton.enabled);
    EXPECT_EQ (panel.presetPill.title, "Friday");

    // A user preset named like a factory one stays the user's until a factory preset is picked.
    ASSERT_TRUE (rig.processor->savePreset ("Init"));
    panel.tick();
    page.setOpen (true);
    page.selectGroup ("u:all");
    ASSERT_NE (rowNamed (page, "Init"), nullptr);
    page.openRow (*rowNamed (page, "Init"));
    panel.tick();
    EXPECT_TRUE (page.library.isUserPreset());
    page.loadFactoryPreset (0);
    panel.tick();
    EXPECT_FALSE (page.library.isUserPreset());
    EXPECT_EQ (rig.processor->presets().name(), "Init");
}
} // namespace qv::sampler

namespace qv::sampler
{
// The overlay's buttons for the loaded preset, and the light or dark switch.
TEST (TembrixPresetOverlay, TheLoadedPresetsButtonsActOnlyOnTheUsersOwnFile)
{
    const auto shownLog = qtest::testHome().getChildFile ("shown.txt");
    const auto opener = qtest::testHome().getChildFile ("opener.sh");
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + shownLog.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
    platform::setOpenerForTesting (opener.getFullPathName());
    const auto shown = [&] { return juce::StringArray::fromLines (shownLog.loadFileAsString().trim()); };

    edtest::Rig rig; // a factory preset is loaded
    auto& panel = rig.panel();
    auto& page = overlayOf (panel).page;
    panel.showPresets (true);
    ASSERT_FALSE (presetsRoot().exists());

    // Factory: rename and delete ask nothing; "show in finder" makes the presets folder and opens it.
    page.renameButton.onClick();
    EXPECT_FALSE (page.prompt.isOpen());
    page.deleteButton.onClick();
    EXPECT_FALSE (page.prompt.isOpen());
    page.revealButton.onClick();
    EXPECT_TRUE (presetsRoot().isDirectory());
    ASSERT_TRUE (qtest::pumpUntil ([&] { return shown().size() == 1; }, 10000));
    EXPECT_EQ (shown()[0], presetsRoot().getFullPathName());

    // The user's preset: its folder is shown; once its file is gone, the presets folder again.
    page.actions().confirmSaveName ("Sets/Gone Soon");
    // The tick that sees the new name comes before its file goes, as it does in use: one that
    // came only after would find no such file and rightly take the preset for no longer the user's.
    panel.tick();
    ASSERT_TRUE (page.library.isUserPreset());
    page.revealButton.onClick();
    ASSERT_TRUE (qtest::pumpUntil ([&] { return shown().size() == 2; }, 10000));
    EXPECT_EQ (shown()[1], presetsRoot().getChildFile ("Sets").getFullPathName());
    ASSERT_TRUE (presetFile ("Sets/Gone Soon").deleteFile());
    page.revealButton.onClick();
    ASSERT_TRUE (qtest::pumpUntil ([&] { return shown().size() == 3; }, 10000));
    EXPECT_EQ (shown()[2], presetsRoot().getFullPathName());
    platform::setOpenerForTesting ({});

    page.renameButton.onClick();
    EXPECT_EQ (page.prompt.current() != nullptr ? page.prompt.current()->request.title : juce::String(), "Rename preset");
    page.prompt.close();
}

TEST (TembrixPresetOverlay, TheLightLookIsKeptForTheNextWindow)
{
    edtest::Rig rig;
    rig.panel().darkSwitch.onChange (false);
    EXPECT_FALSE (rig.processor->darkMode().load());
    rig.editor.reset();
    rig.editor = std::make_unique<TembrixEditor> (*rig.processor);
    EXPECT_FALSE (rig.panel().darkSwitch.dark);
    EXPECT_FALSE (rig.panel().look.palette.dark);
}
} // namespace qv::sampler

#include "tools/vst3host/RtWatch.h"

namespace qv::sampler
{
TEST (TembrixPresetOverlay, ASettledTickWithTheOverlayOpenAllocatesAndLocksNothing)
{
    ASSERT_TRUE (host::rt::available());
    edtest::Rig rig;
    auto& panel = rig.panel();
    for (const auto* rel : { "Drums/One", "Drums/Two", "Top" })
        ASSERT_TRUE (rig.processor->savePreset (rel));
    panel.showPresets (true);
    overlayOf (panel).page.selectGroup ("u:Drums");
    for (int t = 0; t < 160; ++t)
    {
        rig.play();
        panel.timerCallback();
    }
    host::rt::Counts total;
    for (int t = 0; t < 40; ++t)
    {
        rig.play();
        total += host::rt::watch (nullptr, false, [&] { panel.timerCallback(); }).counts;
    }
    EXPECT_EQ (total.allocations, 0u) << "last size " << total.lastAllocationSize;
    EXPECT_EQ (total.locks, 0u);
}
} // namespace qv::sampler
