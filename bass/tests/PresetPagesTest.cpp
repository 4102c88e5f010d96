// The bass synthesizer's preset pages: the family's page over Gruntel's presets, opened from the
// pill on the loaded preset's folder, its bass wording, the files the panel takes from a drop,
// the import overlay, and pictures of the presets view in both palettes.

#include "EditorTestSupport.h"

#include "bass/processor/FactoryPresets.h"
#include "bass/processor/GruntelPresets.h"
#include "bass/import/tests/ImportFixtures.h"
#include "presetbrowser/Messages.h"
#include "testing/OnScreen.h"
#include "testing/RealtimeChecks.h"

#include <functional>

namespace qv::bass
{
using editortest::Rig;

namespace
{
// Empties the folder each time, so files left by an earlier run can't change a count. Asking for
// the same name twice wipes what the first call's user put there, hence a different name per use.
juce::File scratch (const juce::String& name)
{
    auto dir = qtest::testHome().getChildFile ("drops").getChildFile (name);
    dir.deleteRecursively();
    dir.createDirectory();
    return dir;
}

// Creates missing parent folders too, so a nested path such as "fm/Patch.fst" takes one call. The
// single letter written is no valid preset: this serves checks that go by a file's name, or that
// want a file which can't be imported.
juce::File touch (const juce::File& f)
{
    f.getParentDirectory().createDirectory();
    f.replaceWithText ("x");
    return f;
}

// What a replaced import was handed. Both fields add up over all calls made through the same
// record; only file names are kept, not paths.
struct ImportCall
{
    juce::StringArray items;
    int calls = 0;
};

/** The engine's import replaced by one that reports `count` presets, the first `first`. */
std::shared_ptr<ImportCall> fakeImport (GruntelPanel& panel, int count, const juce::String& first)
{
    auto call = std::make_shared<ImportCall>();
    // The record is captured as a shared pointer by value, so it lives as long as either the
    // panel's callback or the test holds it. A second fakeImport on the same panel replaces the
    // callback and starts an empty record, leaving the old one as it was.
    panel.presetsArea().importFm = [call, count, first] (const juce::Array<juce::File>& items) {
        ++call->calls;
        for (const auto& f : items)
            call->items.add (f.getFileName());
        ImportResult result;
        result.count = count;
        result.first = first;
        return result;
    };
    return call;
}
} // namespace

TEST (GruntelPresets, FactoryNamesFallIntoTheirCategoriesByTheirStart)
{
    // Near misses sit beside the hits. "Analog Log Drum" only contains the words and "Logs" runs
    // on past them, so both stay "bass"; "Reese Sub" goes by its first word, not its last; "Pure
    // Sine" must match as a whole, since "Pure Sine 2" does not; "log short" shows that case
    // counts.
    const std::pair<const char*, const char*> cases[] = {
        { "Log Short", "log drums" },   { "Classic Log Drum", "log drums" }, { "Analog Log Drum", "bass" },
        { "Logs", "bass" },             { "Sine Sub", "subs" },              { "Sine Sub Long", "subs" },
        { "Pure Sine", "subs" },        { "Pure Sine 2", "bass" },           { "Reese Sub", "reese" },
        { "reese lower", "bass" },      { "Init", "bass" },                  { "log short", "bass" },
    };
    for (const auto& [name, category] : cases)
        EXPECT_EQ (bassui::presetCategory (name), category) << name;

    // Every factory preset lands in one of the four folder rows, which count them all.
    int counted = 0;
    // A name whose category is missing from the list of categories adds 0, so the sum then falls
    // short of the number of names.
    for (const auto& name : factoryPresetNames())
        counted += bassui::presetCategories().contains (bassui::presetCategory (name)) ? 1 : 0;
    EXPECT_EQ (counted, factoryPresetNames().size());
}

TEST (GruntelPresets, ThePillOpensThePresetsViewOnTheLoadedPresetsFolder)
{
    Rig rig (1.0f, false, false);
    auto& panel = rig.panel();
    auto& page = panel.presetsArea().presetPage;
    ASSERT_TRUE (rig.processor->savePreset ("Dub/Deep/Two"));
    // The flag says which list the loaded name belongs to: with true the page opens on a "u:"
    // folder of the user's, with false on an "f:" factory category.
    panel.presetsArea().presetLibrary.setUserPreset (true);

    panel.presetPill.onMiddle();
    EXPECT_EQ (panel.shownView(), GruntelPanel::presets);
    EXPECT_TRUE (page.isOpen());
    EXPECT_TRUE (page.isVisible());
    EXPECT_TRUE (panel.presetPill.lit);
    EXPECT_EQ (page.selectedGroup, "u:Dub") << "a preset two folders deep opens its top folder";
    EXPECT_EQ (panel.hintBox, juce::Rectangle<int> (24, 646, 856, 44));
    EXPECT_TRUE (panel.outputMeter().isVisible());
    EXPECT_EQ (page.renameButton.getY(), 314);

    page.backButton.onClick();
    EXPECT_EQ (panel.shownView(), GruntelPanel::allControls) << "back goes to the view it was opened from";
    EXPECT_FALSE (page.isOpen());
    EXPECT_FALSE (panel.presetPill.lit);

    // A factory preset opens its category; a click on a row loads it and names it in the pill.
    rig.processor->setCurrentProgram (factoryIndexOf ("Reese Dark"));
    // Preset and flag are both set while the page is closed, because the folder is chosen from
    // them when the view opens.
    panel.presetsArea().presetLibrary.setUserPreset (false);
    panel.setView (GruntelPanel::presets);
    EXPECT_EQ (page.selectedGroup, "f:reese");
    ASSERT_GT (page.presetRows().size(), 1u);
    // A copy, not a reference: the checks after openRow still need the name, whatever loading does
    // to the page's rows.
    const auto row = page.presetRows()[0];
    page.openRow (row);
    EXPECT_EQ (rig.processor->getPresetName(), row.name);
    EXPECT_EQ (panel.presetPill.title, row.name);

    // From a name in no list the arrows go to the ends: the first factory preset, the last user one.
    rig.processor->setPresetName ("Gone");
    panel.presetPill.onRight();
    EXPECT_EQ (rig.processor->getPresetName(), "Init");
    // The name has to be made unknown again, as the step to the right has just loaded "Init".
    rig.processor->setPresetName ("Gone");
    panel.presetsArea().presetLibrary.setUserPreset (true);
    panel.presetPill.onLeft();
    EXPECT_EQ (rig.processor->getPresetName(), "Dub/Deep/Two");
}

TEST (GruntelPresets, DropsTakePresetFilesAndHandOtherSynthsPresetsToTheImport)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = panel.presetsArea().presetPage;
    const auto drop = scratch ("mixed");
    const auto wav = touch (drop.getChildFile ("kick.wav"));
    // The upper-case extension checks that files are recognised whatever the case of their ending.
    const auto fxp = touch (drop.getChildFile ("Bank.FXP"));
    const auto own = drop.getChildFile ("Pack");
    ASSERT_TRUE (rig.processor->savePreset ("Warm"));
    own.getChildFile ("Sub").createDirectory();
    // A preset that was really saved is copied here, since this one must load into the library;
    // that is why "Warm" is saved first. The .fst beside it gives the folder something for the
    // import as well.
    ASSERT_TRUE (presetsFolder().getChildFile ("Warm.vdpreset").copyFileTo (own.getChildFile ("Sub/Deep.vdpreset")));
    touch (own.getChildFile ("fm/Patch.fst"));

    // One wanted item is enough, so the wav passes together with the folder but not alone.
    // "x.vdpreset" was never created: its name decides. A relative path is refused even with a
    // wanted ending.
    const std::pair<juce::StringArray, bool> offers[] = {
        { { wav.getFullPathName() }, false },
        { { fxp.getFullPathName() }, true },
        { { wav.getFullPathName(), own.getFullPathName() }, true },
        { { drop.getChildFile ("x.vdpreset").getFullPathName() }, true },
        { { "relative/x.fst" }, false },
    };
    for (const auto& [files, wanted] : offers)
        EXPECT_EQ (panel.isInterestedInFileDrag (files), wanted) << files.joinIntoString (", ");

    // Only other synthesizers' files: straight to the engine's import, which names what now plays.
    auto call = fakeImport (panel, 2, "Imported/Banks/Two/Deep");
    panel.filesDropped ({ fxp.getFullPathName() }, 0, 0);
    EXPECT_EQ (call->items, juce::StringArray { "Bank.FXP" });
    EXPECT_EQ (page.statusText, "imported 2 presets, now playing Deep");
    // For a dropped file, the folder remembered for the next import is the one that holds it.
    EXPECT_EQ (bassui::PresetsArea::lastFmImportFolder(), drop.getFullPathName());
    EXPECT_TRUE (panel.presetsArea().presetLibrary.isUserPreset());
    EXPECT_EQ (page.selectedGroup, "u:all") << "the name now playing is not one of the user's presets";

    // A folder with both: its presets come into the library, then the folder goes to the import.
    call = fakeImport (panel, 0, {});
    panel.filesDropped ({ own.getFullPathName() }, 0, 0);
    EXPECT_TRUE (listUserPresets().contains ("Pack/Sub/Deep"));
    EXPECT_EQ (call->items, juce::StringArray { "Pack" });
    EXPECT_EQ (page.statusText, "no fm or 3-osc presets found there");

    // Dropped again: a free numbered name, never over the first copy.
    panel.filesDropped ({ own.getChildFile ("Sub").getFullPathName() }, 0, 0);
    EXPECT_TRUE (listUserPresets().contains ("Sub/Deep"));
    panel.filesDropped ({ own.getFullPathName() }, 0, 0);
    EXPECT_TRUE (listUserPresets().contains ("Pack/Sub/Deep 2"));
    // Two drops of "Pack" make two calls, as it holds an .fst; the drop of "Sub" between them adds
    // none.
    EXPECT_EQ (call->calls, 2) << "the folder of presets alone went to no import";
}

TEST (GruntelPresets, TheImportOverlayCountsWhatAFolderHoldsAndHandsFilesOver)
{
    const auto folder = scratch ("overlay");
    touch (folder.getChildFile ("one.fxp"));
    touch (folder.getChildFile ("notes.txt"));
    touch (folder.getChildFile ("a/x.fst"));
    touch (folder.getChildFile ("b/y.fxb"));

    ImportOverlay overlay (folder);
    // Only "one.fxp" counts as a file: the text file is ignored, and the presets inside "a" and
    // "b" show up just as 2 subfolders. The label shows in capitals what summaryText returns in
    // small letters.
    EXPECT_EQ (overlay.summary.getText(), "1 PRESET FILE IN THIS FOLDER (+ 2 SUBFOLDERS, INCLUDED WHEN YOU IMPORT THE FOLDER)");
    EXPECT_FALSE (overlay.importSelectedButton.isEnabled());

    // Without subfolders the bracketed part is left out altogether, and a single subfolder loses
    // its plural "s"; zero files keep the plural.
    const std::tuple<int, int, const char*> texts[] = {
        { 0, 0, "0 preset files in this folder" },
        { 2, 1, "2 preset files in this folder (+ 1 subfolder, included when you import the folder)" },
    };
    for (const auto& [files, folders, text] : texts)
        EXPECT_EQ (ImportOverlay::summaryText (files, folders), text);

    juce::Array<juce::File> handed;
    overlay.onImport = [&handed] (const juce::Array<juce::File>& files) { handed = files; };
    overlay.importFolder();
    EXPECT_EQ (handed, juce::Array<juce::File> { folder });
    overlay.fileDoubleClicked (folder.getChildFile ("one.fxp"));
    EXPECT_EQ (handed, juce::Array<juce::File> { folder.getChildFile ("one.fxp") });
    // Emptied first, so that a double click which wrongly imported would show up as a filled
    // array.
    handed.clear();
    overlay.fileDoubleClicked (folder.getChildFile ("a")); // a folder opens, imports nothing
    EXPECT_TRUE (handed.isEmpty());

    // Small overlays: the browser gives way first, then the buttons from the left.
    struct Size
    {
        int w, h, browserY, browserH, cancel, selected, folderButton, drives, documents;
    };
    // The browser gets the height less 156: 500 gives 344 and 200 gives 44, while 150 would give
    // -6 and is held at 0. At 300 wide, cancel keeps its 110, the import of the selection shrinks
    // from 190 to 144 and the other three buttons drop to 0.
    for (const auto& s : { Size { 300, 150, 74, 0, 110, 144, 0, 0, 0 }, Size { 300, 200, 74, 44, 110, 144, 0, 0, 0 },
                           Size { 900, 500, 74, 344, 110, 190, 210, 110, 140 } })
    {
        overlay.setSize (s.w, s.h);
        EXPECT_EQ (overlay.browser.getY(), s.browserY) << s.w << " x " << s.h;
        EXPECT_EQ (overlay.browser.getHeight(), s.browserH) << s.w << " x " << s.h;
        EXPECT_EQ (overlay.summary.getHeight(), 24);
        EXPECT_EQ (overlay.cancelButton.getWidth(), s.cancel);
        EXPECT_EQ (overlay.importSelectedButton.getWidth(), s.selected);
        EXPECT_EQ (overlay.importFolderButton.getWidth(), s.folderButton);
        EXPECT_EQ (overlay.drivesButton.getWidth(), s.drives);
        EXPECT_EQ (overlay.documentsButton.getWidth(), s.documents);
    }
}

TEST (GruntelPresets, TheImportZoneOpensTheOverlayWhichClosesItselfLater)
{
    Rig rig;
    auto& panel = rig.panel();
    auto call = fakeImport (panel, 1, "Imported/Solo");
    const auto folder = scratch ("zone");
    // This setting belongs to the class, not to one panel, so it carries over from test to test.
    // It is set before the overlay opens, which is when it is read.
    bassui::PresetsArea::lastFmImportFolder() = folder.getFullPathName();

    panel.setView (GruntelPanel::presets);
    auto& zone = panel.presetsArea().presetPage.importZone;
    ASSERT_TRUE (zone.isVisible());
    EXPECT_EQ (zone.getBounds(), juce::Rectangle<int> (852, 452, 226, 84));
    zone.mouseUp (editortest::mouseAt (zone, { 20.0f, 20.0f }));
    ASSERT_NE (panel.presetsArea().importOverlay, nullptr);
    EXPECT_EQ (panel.presetsArea().importOverlay->browser.getRoot(), folder) << "it opens where the last import came from";
    EXPECT_EQ (panel.presetsArea().importOverlay->getBounds(), juce::Rectangle<int> (40, 30, 1040, 630));

    panel.presetsArea().importOverlay->importFolder();
    EXPECT_EQ (call->calls, 1);
    EXPECT_EQ (panel.presetsArea().presetPage.statusText, "imported 1 preset, now playing Solo");
    // importFolder runs inside the overlay, so closing has to wait for a later message. The
    // pointer is therefore still set here, and becomes null only once messages are pumped.
    ASSERT_NE (panel.presetsArea().importOverlay, nullptr) << "never deleted inside its own callback";
    EXPECT_TRUE (qtest::pumpUntil ([&] { return panel.presetsArea().importOverlay == nullptr; }, 10000));

    // Cancel: closed later too, nothing imported.
    zone.mouseUp (editortest::mouseAt (zone, { 20.0f, 20.0f }));
    ASSERT_NE (panel.presetsArea().importOverlay, nullptr);
    // triggerClick posts the click rather than running it at once, so the pumping below delivers
    // the click as well as the close that follows it.
    panel.presetsArea().importOverlay->cancelButton.triggerClick();
    EXPECT_TRUE (qtest::pumpUntil ([&] { return panel.presetsArea().importOverlay == nullptr; }, 10000));
    EXPECT_EQ (call->calls, 1);

    // Opened again before the last one's close arrives: the new one stays.
    panel.presetsArea().showImportOverlay();
    // This leaves a close waiting in the message queue while the next line already puts up a new
    // overlay. The late close must apply to the old one only.
    panel.presetsArea().importOverlay->importFolder();
    panel.presetsArea().showImportOverlay();
    auto* again = panel.presetsArea().importOverlay.get();
    // Runs the waiting messages, so the old close has had its turn before the pointers are
    // compared.
    ASSERT_TRUE (qtest::settle (10000));
    EXPECT_EQ (panel.presetsArea().importOverlay.get(), again);
    // Needed beside the comparison above, which two null pointers would pass too.
    EXPECT_NE (again, nullptr);
}

TEST (GruntelPresets, TheOverlayImportsAnFmBankThroughTheEngine)
{
    // No fakeImport here: the panel keeps its real import, so the files below need real contents.
    Rig rig;
    auto& panel = rig.panel();
    const auto folder = scratch ("banks").getChildFile ("Banks");
    folder.createDirectory();
    const auto bytes = fixtures::bank ({ fixtures::program ("Deep", fixtures::params16()),
                                        fixtures::program ("Wide", fixtures::params16 (0.2f, 0.04f)) },
                                      2);
    ASSERT_TRUE (folder.getChildFile ("Two.fxb").replaceWithData (bytes.data(), bytes.size()));
    const auto state = fixtures::dx10State(); // an FL Studio state of the FM instrument
    ASSERT_TRUE (folder.getChildFile ("Patch.fst").replaceWithData (state.data(), state.size()));
    // The overlay counts this file by its name, while the import can make nothing of its contents.
    touch (folder.getChildFile ("Broken.fxp")); // gives nothing

    panel.setView (GruntelPanel::presets);
    panel.presetsArea().showImportOverlay();
    ASSERT_NE (panel.presetsArea().importOverlay, nullptr);
    panel.presetsArea().importOverlay->browser.setRoot (folder);
    // Recounts for the new root, so the label covers "Two.fxb", "Patch.fst" and "Broken.fxp"
    // before anything is imported.
    panel.presetsArea().importOverlay->refreshSummary();
    EXPECT_EQ (panel.presetsArea().importOverlay->summary.getText(), "3 PRESET FILES IN THIS FOLDER");
    panel.presetsArea().importOverlay->importFolder();

    // Both programs of the bank are presets of the user's now (in a folder named after the
    // bank), the first one plays, and the page shows where they went; the file that gave nothing
    // is noted.
    const auto users = listUserPresets();
    // The path is built from "Imported", the imported folder's name, the bank's file name and the
    // program's name. A file with a single preset, like "Patch", gets no folder of its own.
    EXPECT_TRUE (users.contains ("Imported/Banks/Two/Deep")) << users.joinIntoString (", ");
    EXPECT_TRUE (users.contains ("Imported/Banks/Two/Wide")) << users.joinIntoString (", ");
    int fromBanks = 0;
    for (const auto& u : users)
        fromBanks += u.startsWith ("Imported/Banks/") ? 1 : 0;
    // Two programs from the bank and one from the state make 3; the broken file adds nothing.
    EXPECT_EQ (fromBanks, 3) << users.joinIntoString (", ") << ": the FL Studio state is a preset too";
    EXPECT_TRUE (users.contains ("Imported/Banks/Patch")) << users.joinIntoString (", ");
    EXPECT_EQ (rig.processor->getPresetName(), "Imported/Banks/Patch") << "the first one the engine made plays";
    EXPECT_TRUE (panel.presetsArea().presetLibrary.isUserPreset());
    // Only the start is compared, because the note on the file that gave nothing follows the
    // semicolon.
    EXPECT_TRUE (panel.presetsArea().presetPage.statusText.startsWith ("imported 3 presets, now playing Patch; "))
        << panel.presetsArea().presetPage.statusText;
    // Like "u:Dub" for "Dub/Deep/Two", the page goes to the top folder of the loaded preset, not
    // to the deeper one that holds it.
    EXPECT_EQ (panel.presetsArea().presetPage.selectedGroup, "u:Imported");
    EXPECT_EQ (panel.presetPill.title, "Patch");
    EXPECT_EQ (bassui::PresetsArea::lastFmImportFolder(), folder.getFullPathName());
    EXPECT_TRUE (qtest::pumpUntil ([&] { return panel.presetsArea().importOverlay == nullptr; }, 10000));

    // The list shows the imported folder's presets and the loaded one is the current row.
    panel.presetsArea().presetPage.selectGroup ("u:Imported/Banks");
    const auto& rows = panel.presetsArea().presetPage.presetRows();
    // The lookup takes the full preset path and the flag for a user preset, while the row found
    // carries just the last part as its name. A negative index means no row matched, so it is
    // checked before use.
    const int current = presetbrowser::currentRowIndex (rows, "Imported/Banks/Patch", true);
    ASSERT_GE (current, 0);
    EXPECT_EQ (rows[(size_t) current].name, "Patch");
}

TEST (GruntelPresets, DeletingPickedRowsAsksInTheBasssWords)
{
    const auto traits = bassui::presetTraits();
    // Five names are written out and the rest counted: 7 - 5 gives "2 more". Folders are cut off
    // in the list, so "B/C/Five" reads "Five", but a single preset is quoted with its full path.
    const juce::StringArray seven { "A/One", "Two", "Three", "Four", "B/C/Five", "Six", "Seven" };
    EXPECT_EQ (presetbrowser::deletePickedQuestion (traits, seven, 2),
               "Move 7 presets to the Trash: One, Two, Three, Four, Five and 2 more? 2 factory ones stay.");
    EXPECT_EQ (presetbrowser::deletePickedQuestion (traits, { "Dub/One" }, 1),
               "Move \"Dub/One\" to the Trash? 1 factory one stays.");
    // With no factory rows among the picked ones, the sentence about those that stay is left out.
    EXPECT_EQ (presetbrowser::deletePickedQuestion (traits, { "One", "Two" }, 0), "Move 2 presets to the Trash: One, Two?");
    EXPECT_EQ (traits.words.factoryOnly, "factory presets can't be deleted: only yours");
}

namespace
{
// A user preset loaded and the presets view open and settled, then rest() (the on-screen run
// puts the pointer on the list), then thirty watched ticks.
void expectSettledPresetsTicksAllocateNothing (Rig& rig, const std::function<void()>& rest)
{
    ASSERT_TRUE (rig.processor->savePreset ("Dub/One"));
    rig.panel().presetsArea().presetLibrary.setUserPreset (true);
    rig.panel().setView (GruntelPanel::presets);
    // Twenty ticks let the one-off work of loading the preset and opening the view finish before
    // the watch begins.
    rig.playAndTick (20);
    rest();
    host::rt::Counts total;
    for (int t = 0; t < 30; ++t)
    {
        // Each counted tick follows 1600 newly played samples and a paint. Both stay outside the
        // watch, so their own allocations don't enter the total.
        gtest::play (*rig.processor, 1600.0 / gtest::rate, {}, 1600);
        qtest::paintNow (*rig.editor);
        total += host::rt::watch (nullptr, false, [&] { rig.panel().timerCallback(); }).counts;
    }
    EXPECT_EQ (total.allocations, 0u) << "last size " << total.lastAllocationSize;
    // A total of zero would mean little if the page had closed along the way.
    EXPECT_TRUE (rig.panel().presetsArea().presetPage.isOpen());
}
} // namespace

TEST (GruntelPresets, SettledTicksOfTheOpenPresetsViewAllocateNothing)
{
    Rig rig;
    expectSettledPresetsTicksAllocateNothing (rig, [] {});
}

TEST (GruntelPresetsOnScreen, SettledTicksWithThePointerOnTheListAllocateNothing)
{
    qtest::RigOnScreen<Rig> screen;
    // Needs a real display and working pointer input, so the test is skipped, not failed, on a
    // machine without them.
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& panel = screen.rig->panel();
    expectSettledPresetsTicksAllocateNothing (*screen.rig, [&] {
        ASSERT_TRUE (screen.restOn (panel.presetsArea().presetPage));
        // One tick runs with the pointer in place before the panel is asked about it, and before
        // the watched ticks start.
        panel.timerCallback();
        EXPECT_TRUE (panel.pointer.isOver (panel.presetsArea().presetPage));
    });
}

TEST (GruntelPresets, PicturesOfThePresetsViewInBothPalettes)
{
    for (const bool dark : { true, false })
    {
        // A fresh rig for each palette, so nothing chosen in the dark round carries over to the
        // light one.
        Rig rig;
        auto& panel = rig.panel();
        panel.applyDarkMode (dark);
        ASSERT_TRUE (rig.processor->savePreset ("Dub/One"));
        ASSERT_TRUE (rig.processor->savePreset ("Dub/Deep/Two"));
        ASSERT_TRUE (rig.processor->savePreset ("Warm"));
        rig.processor->setCurrentProgram (factoryIndexOf ("Reese Dark"));
        panel.presetsArea().presetLibrary.setUserPreset (false);
        panel.setView (GruntelPanel::presets);
        rig.playAndTick (3);
        // Keeps the pictures and the scratch folders of the two palettes apart.
        const auto suffix = dark ? juce::String ("-dark") : juce::String ("-light");
        const auto image = editortest::savePicture (*rig.editor, "presets-reese" + suffix);

        // The chosen category row and the loaded preset's row are filled with the accent; the
        // import zone's dashes are the accent too.
        const auto& page = panel.presetsArea().presetPage;
        for (const auto& f : page.folderRows())
            if (f.key == "f:reese")
            {
                EXPECT_GT (editortest::countNear (image, f.bounds.reduced (20, 4), editortest::bassAccent, 30), 400);
            }
        const int current = presetbrowser::currentRowIndex (page.presetRows(), "Reese Dark", false);
        ASSERT_GE (current, 0);
        // The row's box is measured from the list, so the list's own position is added before the
        // picture is searched. Trimming the box then keeps its edges out of the count.
        const auto rowBox = page.list.getRowPosition (current, false).translated (page.list.getX(), page.list.getY());
        EXPECT_GT (editortest::countNear (image, rowBox.reduced (40, 10), editortest::bassAccent, 30), 1000);
        // The top 4 pixels of the import zone, 904 in all. The dashes cover only part of them, so
        // a low count is enough.
        EXPECT_GT (editortest::countNear (image, { 852, 452, 226, 4 }, editortest::bassAccent, 40), 60);

        panel.presetsArea().presetPage.selectGroup ("u:Dub");
        const auto folder = editortest::savePicture (*rig.editor, "presets-folder" + suffix);
        // Only "Dub/One" is listed: "Dub/Deep/Two" lies a folder deeper and is not a row of "Dub".
        // The page reference is to the live page, so it already shows the new choice.
        EXPECT_EQ (page.presetRows().size(), 1u);
        // The loaded preset is still the factory one: choosing a folder changes the rows, not what
        // plays.
        EXPECT_GT (editortest::countNear (folder, { 836, 240, 240, 40 }, uikit::makePalette (dark, editortest::bassAccent).text, 40), 30)
            << "the preset box names the loaded preset";

        // The import overlay over the page, opened on a folder of other synthesizers' files.
        const auto files = scratch ("pictures" + suffix);
        touch (files.getChildFile ("Bass One.fxp"));
        touch (files.getChildFile ("Pads/x.fst"));
        // Set before the overlay is shown, so it opens on these files and not on the folder of an
        // earlier import.
        bassui::PresetsArea::lastFmImportFolder() = files.getFullPathName();
        panel.presetsArea().showImportOverlay();
        ASSERT_NE (panel.presetsArea().importOverlay, nullptr);
        // The browser lists on a thread of its own: the picture waits for both entries.
        auto* listing = dynamic_cast<juce::ListBox*> (panel.presetsArea().importOverlay->browser.getDisplayComponent());
        ASSERT_NE (listing, nullptr);
        EXPECT_TRUE (qtest::pumpUntil ([&] { return listing->getModel() != nullptr && listing->getModel()->getNumRows() == 2; }, 10000));
        const auto overlay = editortest::savePicture (*rig.editor, "presets-import" + suffix);
        // Its outline is the accent all along the top edge; the browser's "up" arrow is drawn in
        // the palette's text colour (JUCE's own would be white on the light palette).
        EXPECT_GT (editortest::countNear (overlay, { 80, 30, 960, 3 }, editortest::bassAccent, 40), 1500);
        juce::Component* up = nullptr;
        // The arrow is found by its component name among the browser's children, as JUCE gives no
        // accessor for it.
        for (auto* c : panel.presetsArea().importOverlay->browser.getChildren())
            if (c->getName() == "up")
                up = c;
        ASSERT_NE (up, nullptr);
        // The picture is of the whole editor, so the button's box is converted to the editor's
        // coordinates first.
        const auto upArea = rig.editor->getLocalArea (up, up->getLocalBounds());
        EXPECT_GT (editortest::countNear (overlay, upArea, uikit::makePalette (dark, editortest::bassAccent).text, 30), 20);
    }
}
} // namespace qv::bass
