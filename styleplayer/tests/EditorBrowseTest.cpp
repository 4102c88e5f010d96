// The progressions on the library page, through the window: the folder column of each mode and
// where its rows lie, rows labelled by kind and found by it, hearing and stopping a progression
// with clicks (and the main play button's playback left alone), the double click to the
// progressions page, the arrow keys, the audition octave measured on the notes the player sends,
// picked presets and progressions deleted together, the "yours" menu, the export chooser answered
// through the page's seam, the import report, the tab and key-card texts, and pictures in both
// palettes, with the text on the accent's fills in each palette's ink, off screen and in a window.

#include "ChordFiles.h"
#include "EditorTestSupport.h"
#include "presetbrowser/tests/InkOnAccent.h"
#include "testing/OnScreen.h"

#include "chords/Library.h"
#include "chords/host/UserProgressions.h"
#include "platform/Trash.h"
#include "styleplayer/editor/ChordText.h"
#include "styleplayer/processor/OvlanderPresetFiles.h"
#include "styleplayer/processor/OvlanderPresets.h"

namespace qv::styleplayer
{
namespace
{
using editortest::Rig;
using chords::prog::Progression;

Progression mine (const juce::String& name, const juce::String& kind, const juce::String& steps = "4:0,4,7;4:5,9,12")
{
    Progression p;
    p.genre = "Yours";
    p.name = name;
    p.source = kind;
    p.steps = chords::prog::stepsFromText (steps);
    return p;
}

juce::StringArray keysOf (const presetbrowser::PresetPage& page)
{
    juce::StringArray keys;
    for (const auto& row : page.folderRows())
        keys.add (row.key);
    return keys;
}

const presetbrowser::FolderRow* rowOf (const presetbrowser::PresetPage& page, const juce::String& key)
{
    for (const auto& row : page.folderRows())
        if (row.key == key)
            return &row;
    return nullptr;
}

/** The notes the player starts over n blocks, as the host would receive them. */
std::vector<int> notesPlayed (Rig& rig, int blocks)
{
    std::vector<int> ons;
    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> buffer (2, 1600);
        buffer.clear();
        juce::MidiBuffer midi;
        rig.processor->processBlock (buffer, midi);
        for (const auto meta : midi)
            if (meta.getMessage().isNoteOn())
                ons.push_back (meta.getMessage().getNoteNumber());
        rig.panel().timerCallback();
    }
    return ons;
}

using OvlanderBrowse = editortest::LibraryFiles;
} // namespace

TEST_F (OvlanderBrowse, EachModeHasItsFolderColumnAndRowsAreLabelledAndFoundByKind)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = panel.libraryPage();
    rig.processor->library().userProgressions = { mine ("Night Walk", "midi"), mine ("Chorus Take", "take"), mine ("Old One", {}) };
    rig.processor->library().progressionFolders.add ("Demos");
    ASSERT_TRUE (rig.processor->savePreset ("Pads/Quillwood"));
    page.setOpen (true);

    // Beside the presets only the row that leads to the progressions.
    page.selectGroup ("u:all");
    auto keys = keysOf (page);
    EXPECT_TRUE (keys.contains ("p:all"));
    EXPECT_FALSE (keys.contains ("p:y"));
    EXPECT_FALSE (keys.contains ("p:g:Pop"));
    EXPECT_FALSE (panel.progressionRows().libraryPlayButton.isVisible());

    // The progressions' own column: all presets in one row, then every group of progressions.
    page.folderScroll = 40;
    page.selectGroup ("p:g:Pop");
    EXPECT_EQ (page.folderScroll, 0) << "a new mode starts at the top";
    keys = keysOf (page);
    EXPECT_EQ (keys[0], "f:all");
    EXPECT_EQ (page.folderRows()[0].label, "presets");
    EXPECT_EQ (page.folderRows()[0].count, factoryPresetNames().size() + 1);
    EXPECT_EQ (keys[1], "p:all");
    EXPECT_FALSE (keys.contains ("u:all"));
    EXPECT_FALSE (keys.contains ("f:keys"));
    EXPECT_EQ (keys.joinIntoString ("|").fromFirstOccurrenceOf ("p:g:Old Skool|", false, false), "p:y|p:f:Demos|p:y:midi|p:y:take");
    EXPECT_EQ (rowOf (page, "p:y:midi")->label, "midi");
    EXPECT_EQ (rowOf (page, "p:y:take")->label, "takes");

    // Rows: top-level rows 28 high a step of 32 with 8 before them, the rest 19 high a step of 20.
    const auto& presetsRow = page.folderRows()[0].bounds;
    const auto& allRow = rowOf (page, "p:all")->bounds;
    const auto& pop = rowOf (page, "p:g:Pop")->bounds;
    const auto& next = page.folderRows()[3].bounds;
    EXPECT_EQ (presetsRow, juce::Rectangle<int> (36, 250, 196, 28));
    EXPECT_EQ (allRow, juce::Rectangle<int> (36, 290, 196, 28));
    EXPECT_EQ (pop, juce::Rectangle<int> (50, 322, 182, 19));
    EXPECT_EQ (next.getY(), 342);
    const auto& last = page.folderRows().back().bounds;
    EXPECT_EQ (page.newFolderBounds, juce::Rectangle<int> (50, last.getY() + 22, 182, 20));
    EXPECT_EQ (last.getHeight(), 19);

    // Rows by kind: a user progression's label is its kind's, a factory one's its genre.
    page.selectGroup ("p:y");
    ASSERT_EQ (page.presetRows().size(), 3u);
    EXPECT_EQ (page.presetRows()[0].label, "midi");
    EXPECT_EQ (page.presetRows()[1].label, "takes");
    EXPECT_EQ (page.presetRows()[2].label, "yours");
    page.selectGroup ("p:g:Pop");
    EXPECT_EQ (page.presetRows()[0].label, "Pop");

    // A search covers presets and progressions, the kind label included.
    struct Case
    {
        const char* typed;
        std::vector<const char*> names;
    };
    const Case cases[] = {
        { "  takes ", { "Chorus Take" } },
        { "MIDI", { "Night Walk" } },
        { "QUILL", { "Quillwood" } },
    };
    for (const auto& c : cases)
    {
        page.search.setText (c.typed, false);
        page.rebuildRows(); // what typing does, once the editor's change message arrives
        juce::StringArray names;
        for (const auto& row : page.presetRows())
            names.add (row.name);
        juce::StringArray expected;
        for (const auto* n : c.names)
            expected.add (n);
        EXPECT_EQ (names.joinIntoString ("|"), expected.joinIntoString ("|")) << c.typed;
    }

    // An edit kept when another preset loads heads the presets, never a search or progressions.
    rig.set ("bright", 0.2f);
    page.loadFactoryPreset (1);
    ASSERT_TRUE (rig.processor->editGuard().hasKept());
    page.selectGroup ("f:all");
    EXPECT_TRUE (page.presetRows().front().isLastEdit());
    page.search.setText ("quill", false);
    page.rebuildRows();
    ASSERT_FALSE (page.presetRows().empty());
    EXPECT_FALSE (page.presetRows().front().isLastEdit());
    page.selectGroup ("p:all");
    EXPECT_FALSE (page.presetRows().front().isLastEdit());

    // The list's empty line for the user's groups and for a search that finds nothing.
    struct Empty
    {
        const char* group;
        const char* text;
    };
    const Empty empties[] = {
        { "p:y:caught", "none yet: drop .mid files here, or IMPORT MIDI" },
        { "p:g:Pop", "" },
        { "u:all", "" },
    };
    for (const auto& e : empties)
        EXPECT_EQ (page.otherRows.emptyText (e.group), e.text) << e.group;

    // The hint box with nothing under the mouse tells how the progression list works.
    page.selectGroup ("p:all");
    page.setHint ({});
    EXPECT_TRUE (page.shownHint().text.startsWith ("click: hear it | up / down: the next")) << page.shownHint().text;
    page.selectGroup ("u:all");
    EXPECT_TRUE (page.shownHint().text.startsWith ("click: load")) << page.shownHint().text;
}

TEST_F (OvlanderBrowse, AClickHearsOrStopsAProgressionAndADoubleClickTakesItToTheProgressionsPage)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = panel.libraryPage();
    auto& playing = rig.processor->chordPlayer().uiPlay;
    page.setOpen (true);
    page.selectGroup ("p:g:Pop");
    const auto first = page.presetRows()[0], second = page.presetRows()[1];
    const auto label = [&] (const presetbrowser::PresetRef& row) { return page.otherRows.currentLabel (row); };

    // A click on another progression makes it current and hears it; a second click stops it.
    page.listBoxItemClicked (1, editortest::mouseAt (page.list, { 20, 20 }));
    EXPECT_EQ (rig.processor->currentProgression().name, second.name);
    EXPECT_TRUE (playing.load());
    EXPECT_EQ (label (second), "PLAYING: CLICK TO STOP");
    rig.ticks (1);
    EXPECT_EQ (panel.progressionRows().libraryPlayButton.caption, "stop");
    page.listBoxItemClicked (1, editortest::mouseAt (page.list, { 20, 20 }));
    EXPECT_FALSE (playing.load());
    EXPECT_EQ (label (second), "PICKED: CLICK TO HEAR");
    rig.ticks (1);
    EXPECT_EQ (panel.progressionRows().libraryPlayButton.caption, "play");

    // The page's play button does the same.
    panel.progressionRows().libraryPlayButton.onClick();
    EXPECT_TRUE (playing.load());
    panel.progressionRows().libraryPlayButton.onClick();
    EXPECT_FALSE (playing.load());

    // While the main play button holds the playback, a click picks another one and it plays on.
    panel.showPage ("progressions");
    panel.audition().setAuditioning (true);
    ASSERT_TRUE (playing.load());
    page.setOpen (true);
    page.selectGroup ("p:g:Pop");
    page.listBoxItemClicked (0, editortest::mouseAt (page.list, { 20, 20 }));
    EXPECT_EQ (rig.processor->currentProgression().name, first.name);
    page.listBoxItemClicked (0, editortest::mouseAt (page.list, { 20, 20 }));
    EXPECT_TRUE (playing.load()) << "the library did not start it, so it does not stop it";
    page.setOpen (false);
    EXPECT_TRUE (playing.load());
    panel.audition().setAuditioning (false);
    EXPECT_FALSE (playing.load());

    // Closing the page ends what it started.
    panel.showPage ("sound");
    page.setOpen (true);
    page.selectGroup ("p:g:Pop");
    page.listBoxItemClicked (1, editortest::mouseAt (page.list, { 20, 20 }));
    ASSERT_TRUE (playing.load());
    page.setOpen (false);
    EXPECT_FALSE (playing.load());

    // A double click (its second click) closes the page on the progressions page, silent.
    page.setOpen (true);
    page.selectGroup ("p:g:Pop");
    page.listBoxItemClicked (0, editortest::mouseAt (page.list, { 20, 20 }));
    page.listBoxItemClicked (0, editortest::mouseAt (page.list, { 20, 20 }, 2));
    page.listBoxItemDoubleClicked (0, editortest::mouseAt (page.list, { 20, 20 }, 2));
    EXPECT_FALSE (page.isOpen());
    EXPECT_EQ (panel.shownPage(), "PROGRESSIONS");
    EXPECT_EQ (rig.processor->currentProgression().name, first.name);
    EXPECT_FALSE (playing.load());
    EXPECT_EQ (panel.progressionsToggle().caption, "x close progressions");
    panel.progressionsToggle().onClick();
    EXPECT_EQ (panel.shownPage(), "SOUND") << "back to where it came from";

    // Opened from the progressions page, the page shows the current progression's genre.
    panel.showPage ("progressions");
    page.setOpen (true);
    EXPECT_EQ (page.selectedGroup, "p:g:" + rig.processor->currentProgression().genre);

    // A command click picks, as on presets, and hears nothing.
    page.list.selectRangeOfRows (0, 1);
    const auto before = rig.processor->currentProgression().name;
    page.listBoxItemClicked (1, editortest::mouseAt (page.list, { 20, 20 }, 1,
                                                     juce::ModifierKeys (juce::ModifierKeys::commandModifier
                                                                         | juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (page.statusText, "2 picked: drag them onto a folder");
    EXPECT_FALSE (playing.load());
    EXPECT_EQ (rig.processor->currentProgression().name, before);

    // What the library plays ends with the window.
    page.listBoxItemClicked (0, editortest::mouseAt (page.list, { 20, 20 }));
    page.listBoxItemClicked (1, editortest::mouseAt (page.list, { 20, 20 }));
    ASSERT_TRUE (playing.load());
    rig.editor.reset();
    EXPECT_FALSE (playing.load());
}

TEST_F (OvlanderBrowse, ArrowKeysMakeTheNextProgressionCurrentWithoutHearingItOrMovingThePick)
{
    Rig rig;
    auto& page = rig.panel().libraryPage();
    page.setOpen (true);
    page.selectGroup ("p:g:Pop");
    const auto rows = page.presetRows();
    ASSERT_GE (rows.size(), 3u);
    page.list.selectRow (2);
    const auto down = juce::KeyPress (juce::KeyPress::downKey), up = juce::KeyPress (juce::KeyPress::upKey);

    const auto currentName = [&] { return rig.processor->currentProgression().name; };
    rig.panel().progressionLibrary().selectProgression (chords::prog::factoryLibrary().back()); // in no row here
    EXPECT_TRUE (page.browseKeyPressed (down));
    EXPECT_EQ (currentName(), rows[0].name) << "from nowhere, the first";
    EXPECT_TRUE (page.browseKeyPressed (down));
    EXPECT_EQ (currentName(), rows[1].name);
    EXPECT_TRUE (page.browseKeyPressed (up));
    EXPECT_TRUE (page.browseKeyPressed (up));
    EXPECT_EQ (currentName(), rows[0].name) << "held at the top";
    for (size_t i = 0; i < rows.size() + 2; ++i)
        page.browseKeyPressed (down);
    EXPECT_EQ (currentName(), rows.back().name) << "held at the bottom";
    EXPECT_FALSE (rig.processor->chordPlayer().uiPlay.load());
    EXPECT_TRUE (page.list.isRowSelected (2));
    EXPECT_EQ (page.list.getNumSelectedRows(), 1);
}

TEST_F (OvlanderBrowse, TheAuditionOctaveMovesWhatTheLibraryPlaysAndNothingOnceItCloses)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = panel.libraryPage();
    page.setOpen (true);
    page.selectGroup ("p:g:Pop");
    rig.ticks (1);
    EXPECT_TRUE (panel.progressionRows().auditionOctaveButton.isVisible());
    EXPECT_EQ (panel.progressionRows().auditionOctaveButton.caption, "octave: 0");

    // Heard at octave 0, then one up: every note 12 higher.
    panel.progressionRows().libraryPlayButton.onClick();
    const auto plain = notesPlayed (rig, 12);
    ASSERT_FALSE (plain.empty());
    panel.progressionRows().libraryPlayButton.onClick();
    notesPlayed (rig, 30); // the chord ends
    panel.progressionRows().auditionUpButton.onClick();
    EXPECT_EQ (panel.progressionRows().auditionOctaveButton.caption, "octave: +1");
    EXPECT_TRUE (panel.progressionRows().auditionOctaveButton.on);
    panel.progressionRows().libraryPlayButton.onClick();
    auto up = notesPlayed (rig, 12);
    ASSERT_EQ (up.size(), plain.size());
    for (size_t i = 0; i < up.size(); ++i)
        EXPECT_EQ (up[i], plain[i] + 12);
    panel.progressionRows().libraryPlayButton.onClick();

    // Two up or down at most.
    struct Press
    {
        uikit::Button* button;
        int times;
        const char* caption;
        int shift;
    };
    const Press presses[] = { { &panel.progressionRows().auditionUpButton, 4, "octave: +2", 24 },
                              { &panel.progressionRows().auditionDownButton, 2, "octave: 0", 0 },
                              { &panel.progressionRows().auditionDownButton, 5, "octave: -2", -24 } };
    for (const auto& p : presses)
    {
        for (int i = 0; i < p.times; ++i)
            p.button->onClick();
        rig.ticks (1);
        EXPECT_EQ (panel.progressionRows().auditionOctaveButton.caption, p.caption);
        EXPECT_EQ (rig.processor->auditionShift().load(), p.shift);
    }

    // Closed, the library's octave moves nothing; open again, it does.
    page.setOpen (false);
    rig.ticks (1);
    EXPECT_EQ (rig.processor->auditionShift().load(), 0);
    EXPECT_FALSE (panel.progressionRows().auditionOctaveButton.isVisible());
    page.setOpen (true);
    page.selectGroup ("p:all");
    rig.ticks (1);
    EXPECT_EQ (rig.processor->auditionShift().load(), -24);
}

TEST_F (OvlanderBrowse, PickedPresetsAndProgressionsGoTogetherWithOneQuestionAndOneReport)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = panel.libraryPage();
    ASSERT_TRUE (rig.processor->savePreset ("Zed One"));
    ASSERT_TRUE (rig.processor->savePreset ("Zed Two"));
    rig.processor->library().userProgressions = { mine ("Zed Walk", "caught"), mine ("Zed Walk", "midi"), mine ("Other", "take") };
    page.setOpen (true);
    page.search.setText ("zed", false);
    page.rebuildRows();
    ASSERT_EQ (page.presetRows().size(), 4u) << "two presets, two progressions";
    page.list.selectRangeOfRows (0, 2);
    ASSERT_EQ (page.list.getNumSelectedRows(), 3);
    juce::SparseSet<int> dragged;
    dragged.addRange ({ 0, 3 });
    EXPECT_EQ (page.getDragSourceDescription (dragged).toString(), "preset:0,1") << "a preset drag carries presets only";
    page.deleteKeyPressed (0);
    ASSERT_TRUE (panel.promptBox().isOpen());
    EXPECT_EQ (panel.promptBox().current()->request.title, "Delete 3");
    EXPECT_EQ (panel.promptBox().current()->request.message,
               "Move 2 presets to the Trash, and take 1 progression out of yours (a copy goes to the Trash)?");
    panel.promptBox().press (true);
    ASSERT_TRUE (qtest::settle (10000));

    EXPECT_FALSE (presetsFolder().getChildFile ("Zed One.ovpreset").exists());
    EXPECT_FALSE (presetsFolder().getChildFile ("Zed Two.ovpreset").exists());
    ASSERT_EQ (rig.processor->library().userProgressions.size(), 1u) << "both of the name went";
    EXPECT_EQ (rig.processor->library().userProgressions[0].name, "Other");
    EXPECT_EQ (page.statusText, "2 presets to the Trash, 1 progression out of yours (a copy is in the Trash)");
    EXPECT_EQ (page.shownHint().name, "deleted");
    const auto copies = platform::trashFolder().getChildFile ("files").findChildFiles (juce::File::findFiles, false,
                                                                                       "Deleted progressions *.ovprog");
    ASSERT_EQ (copies.size(), 1);
    EXPECT_EQ (juce::StringArray::fromLines (copies[0].loadFileAsString()).size(), 2);

    // The factory rows picked with them stay, and the question says so; only factory rows: refused.
    const auto all = rig.processor->allProgressions();
    presetbrowser::PresetRef other, factory;
    other.factoryIndex = factory.factoryIndex = presetbrowser::PresetRef::other;
    other.relPath = juce::String ((int) all.size() - 1);
    factory.relPath = "0";
    panel.progressionRows().askDeletePicked ({}, { other, factory }, 2);
    ASSERT_TRUE (panel.promptBox().isOpen());
    EXPECT_EQ (panel.promptBox().current()->request.message,
               "Take 1 progression out of yours (a copy goes to the Trash)? 3 factory ones stay.");
    panel.promptBox().press (false);
    ASSERT_TRUE (qtest::settle (10000));
    EXPECT_EQ (rig.processor->library().userProgressions.size(), 1u) << "cancelled";
    panel.progressionRows().askDeletePicked ({}, { factory }, 0);
    EXPECT_FALSE (panel.promptBox().isOpen());
    EXPECT_EQ (panel.shownStatusText(), "factory ones can't be deleted: only yours");

    // Without a copy in the Trash, the progressions stay and the report says why.
    ASSERT_TRUE (panel.progressionLibrary().tempRoot.getChildFile ("Ovlander deleted").deleteRecursively());
    ASSERT_TRUE (panel.progressionLibrary().tempRoot.getChildFile ("Ovlander deleted").replaceWithText ("in the way"));
    panel.progressionRows().deletePicked ({}, { rig.processor->library().userProgressions[0] });
    EXPECT_EQ (rig.processor->library().userProgressions.size(), 1u);
    EXPECT_TRUE (panel.shownStatusText().contains ("nothing was deleted")) << panel.shownStatusText();
    panel.progressionLibrary().tempRoot.getChildFile ("Ovlander deleted").deleteFile();
}

TEST_F (OvlanderBrowse, ExportsGoThroughTheSaveChooserAndTheYoursMenuOffersThem)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = panel.libraryPage();
    std::vector<presetbrowser::PresetActions::SaveChoice> asked;
    juce::File answerWith;
    page.actions().launchSaveChooser = [&] (const presetbrowser::PresetActions::SaveChoice& choice, std::function<void (const juce::File&)> then) {
        asked.push_back (choice);
        then (answerWith);
    };
    page.setOpen (true);
    page.selectGroup ("p:y");

    // With none of the user's own, "export all of yours..." is greyed out.
    panel.progressionRows().showYourProgressionsMenu();
    const auto isEnabled = [&] (int id) {
        for (juce::PopupMenu::MenuItemIterator it (rig.lastMenu); it.next();)
            if (it.getItem().itemID == id)
                return it.getItem().isEnabled;
        return false;
    };
    EXPECT_EQ (editortest::itemText (rig.lastMenu, 1), "new folder...");
    EXPECT_EQ (editortest::itemText (rig.lastMenu, 2), "import progressions...");
    EXPECT_EQ (editortest::itemText (rig.lastMenu, 3), "export all of yours...");
    EXPECT_FALSE (isEnabled (3));

    // Two of them: the chooser for "My Progressions.ovprog"; its answer gets the copy.
    rig.processor->library().userProgressions = { mine ("One", "midi"), mine ("Two", {}) };
    answerWith = files.getChildFile ("kept.ovprog");
    panel.progressionRows().showYourProgressionsMenu();
    EXPECT_TRUE (isEnabled (3));
    rig.answerMenu (3);
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].title, "Export progressions");
    EXPECT_EQ (asked[0].pattern, "*.ovprog");
    EXPECT_EQ (asked[0].start.getFileName(), "My Progressions.ovprog");
    EXPECT_TRUE ((asked[0].flags & juce::FileBrowserComponent::saveMode) != 0);
    ASSERT_TRUE (answerWith.existsAsFile());
    std::vector<Progression> back;
    juce::StringArray favourites, folders;
    ASSERT_TRUE (chords::prog::readUserProgressions (answerWith, back, favourites, folders));
    ASSERT_EQ (back.size(), 2u);
    EXPECT_EQ (back[1].name, "Two");
    EXPECT_EQ (page.statusText, "saved to " + answerWith.getFullPathName());

    // One factory progression from its row menu: "Export progression"; a cancel copies nothing.
    answerWith = juce::File();
    panel.progressionLibrary().showProgressionRowMenu (0);
    rig.answerMenu (3);
    ASSERT_EQ (asked.size(), 2u);
    EXPECT_EQ (asked[1].title, "Export progression");
    EXPECT_EQ (asked[1].start.getFileName(), rig.processor->allProgressions()[0].name + ".ovprog");
    EXPECT_EQ (files.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (OvlanderBrowse, AnImportReportsPresetsProgressionsAndMidiInOneLine)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = panel.libraryPage();
    ASSERT_TRUE (rig.processor->savePreset ("Loose"));
    const auto preset = files.getChildFile ("Loose.ovpreset");
    ASSERT_TRUE (presetsFolder().getChildFile ("Loose.ovpreset").copyFileTo (preset));
    const auto midi = files.getChildFile ("Groove.mid");
    otest::writeChords (midi, 2);
    const auto list = files.getChildFile ("theirs.ovprog");
    ASSERT_TRUE (list.replaceWithText ("yours\tFrom Afar\t4:0,4,7\t-\t-\t-"));

    page.setOpen (true);
    page.selectGroup ("p:y");
    panel.progressionImports().importFiles ({ preset.getFullPathName(), midi.getFullPathName() });
    EXPECT_EQ (page.statusText, "1 preset, and MIDI imported, into yours");
    EXPECT_EQ (page.shownHint().name, "import");

    // Into the folder on show.
    rig.processor->library().progressionFolders.add ("Demos");
    page.selectGroup ("p:f:Demos");
    panel.progressionImports().importFiles ({ list.getFullPathName() });
    EXPECT_EQ (page.statusText, "1 progression imported, into yours");
    ASSERT_EQ (page.presetRows().size(), 1u);
    EXPECT_EQ (page.presetRows()[0].name, "From Afar");
    // Again: the second comes in beside the first, never instead of it, and survives a reload.
    panel.progressionImports().importFiles ({ list.getFullPathName() });
    rig.processor->library().load();
    page.rebuildRows();
    ASSERT_EQ (page.presetRows().size(), 2u);
    EXPECT_EQ (page.presetRows()[1].name, "From Afar 2");

    // A folder of nothing we take.
    const auto junk = files.getChildFile ("junk");
    ASSERT_TRUE (junk.getChildFile ("notes.txt").create().wasOk());
    panel.progressionImports().importFiles ({ junk.getFullPathName() });
    EXPECT_EQ (page.statusText, "nothing to import there (presets, progressions or MIDI files)");
}

TEST (OvlanderBrowseTexts, TheTabTheBassAndTheKeyCardsSayWhatPlays)
{
    Rig rig;
    auto& panel = rig.panel();
    struct Tab
    {
        const char* page;
        float mode;
        const char* caption;
    };
    const Tab tabs[] = { { "sound", 2.0f, "progressions" }, { "sound", 4.0f, "playing on the keys" },
                         { "progressions", 4.0f, "x close progressions" }, { "layers", 0.0f, "progressions" } };
    for (const auto& t : tabs)
    {
        panel.showPage (t.page);
        rig.set ("chordmode", t.mode);
        rig.ticks (1);
        EXPECT_EQ (panel.progressionsToggle().caption, t.caption) << t.page << " " << t.mode;
    }
    juce::StringArray bass;
    for (int i = 0; i < 4; ++i)
    {
        bass.add (panel.progressionControls().bassButton().caption);
        panel.progressionControls().bassButton().onClick();
    }
    EXPECT_EQ (bass.joinIntoString ("|"), "bass: off|bass: root|bass: low|bass: off");

    struct Length
    {
        double beats;
        const char* note;
    };
    const Length lengths[] = { { 4.0, "" }, { 4.0000001, "" }, { 2.0, "  .  2 beats" }, { 1.0, "  .  1 beat" },
                               { 1.5, "  .  1.5 beats" }, { 0.25, "  .  0.25 beats" }, { 8.0, "  .  8 beats" } };
    for (const auto& l : lengths)
        EXPECT_EQ (text::stepLengthNote (l.beats), l.note) << l.beats;

    // The key cards: seven at most, rests passed over, in the key's sharps or its flats.
    const auto steps = chords::prog::stepsFromText ("4:0,4,7;2:7,11,14;4:;1.5:1,5,8;4:0,4,7;4:2,5,9;4:4,7,11;4:5,9,12;4:7,11,14");
    struct Key
    {
        int key;
        const char* names;
    };
    const Key keys[] = { { 0, "C|G|Db|C|Dm|Em|F" }, { 2, "D|A|D#|D|Em|F#m|G" }, { 3, "Eb|Bb|E|Eb|Fm|Gm|Ab" } };
    for (const auto& k : keys)
    {
        const auto cards = text::chordCards (steps, k.key, 7);
        juce::StringArray names;
        for (const auto& c : cards)
            names.add (c.name);
        EXPECT_EQ (names.joinIntoString ("|"), k.names) << k.key;
    }
    const auto cards = text::chordCards (steps, 0, 7);
    ASSERT_EQ (cards.size(), 7u);
    EXPECT_EQ (cards[0].whiteKey + cards[6].whiteKey, "CB");
    EXPECT_EQ (cards[1].degree + cards[1].lengthNote, "5  .  2 beats");
    EXPECT_EQ (cards[2].lengthNote, "  .  1.5 beats");
    EXPECT_EQ (text::chordCards (steps, 0, 100).size(), 8u) << "the library's card names every chord";
    EXPECT_TRUE (text::chordCards (steps, 0, 100)[7].whiteKey.isEmpty()) << "no eighth white key";
}

TEST_F (OvlanderBrowse, PicturesOfTheProgressionHalfInBothPalettes)
{
    for (const bool dark : { true, false })
    {
        Rig rig (1.0f, false, dark);
        auto& panel = rig.panel();
        auto& page = panel.libraryPage();
        rig.processor->library().userProgressions = { mine ("Night Walk", "midi", "4:0,4,7;2:9,12,16;1.5:5,9,12;4:7,11,14") };
        rig.processor->library().progressionFolders.add ("Demos");
        page.setOpen (true);
        page.selectGroup ("p:y");
        page.listBoxItemClicked (0, editortest::mouseAt (page.list, { 20, 20 }));
        panel.progressionRows().auditionUpButton.onClick();
        rig.ticks (2);
        const auto suffix = juce::String (dark ? "-dark" : "-light");
        auto image = editortest::savePicture (*rig.editor, "library-yours" + suffix);
        // The card's chord names and the selected row are in the accent; the controls show.
        EXPECT_GT (editortest::countNear (image, { 854, 308, 226, 22 }, editortest::accent, 60), 40) << "chord names";
        EXPECT_GT (editortest::countNear (image, { 276, 246, 528, 44 }, editortest::accent, 40), 3000) << "the current row";
        EXPECT_TRUE (panel.progressionRows().auditionOctaveButton.isVisible());
        EXPECT_FALSE (page.renameButton.isVisible());

        page.selectGroup ("p:y:take");
        editortest::savePicture (*rig.editor, "library-empty-kind" + suffix);

        // Back with the presets: their box and help, the import button above the help.
        page.selectGroup ("f:all");
        rig.ticks (1);
        editortest::savePicture (*rig.editor, "library-presets-mode" + suffix);
        EXPECT_TRUE (page.renameButton.isVisible());
        EXPECT_TRUE (panel.progressionRows().importMidiButton.isVisible());
        EXPECT_EQ (panel.progressionRows().importMidiButton.getY(), 458);
        EXPECT_FALSE (panel.progressionRows().libraryPlayButton.isVisible());
        EXPECT_FALSE (panel.progressionRows().auditionOctaveButton.isVisible());
        page.search.setText ("walk", false);
        page.rebuildRows();
        editortest::savePicture (*rig.editor, "library-search" + suffix);

        // The keys play the progression: the key cards on the chords page, the tab's caption.
        page.setOpen (false);
        rig.set ("chordmode", 4.0f);
        panel.showPage ("chords");
        rig.ticks (2);
        image = editortest::savePicture (*rig.editor, "chords-key-cards" + suffix);
        EXPECT_GT (editortest::countNear (image, { 320, 532, 480, 26 }, editortest::accent, 60), 40) << "the cards' chord names";
    }
}
} // namespace qv::styleplayer

namespace qv::styleplayer
{
// The chosen folder's row and the current row are filled with the accent; what stands on them,
// and a drop's dashed outline on the chosen folder, is written in the text colour on the accent:
// the dark look's background, the ink 0xFF1F2A28 in the light look. Presets and progressions.
namespace
{
void inkOnTheAccent (editortest::Rig& rig, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    auto& page = panel.libraryPage();
    panel.applyDarkMode (dark);
    const auto ink = dark ? panel.look.palette.back : juce::Colour (0xff1f2a28);
    const auto accent = panel.look.palette.accent;
    const auto suffix = juce::String (dark ? "-dark" : "-light") + where;

    // A preset of the user's in a folder, loaded from the list, with a drag of it over its folder.
    ASSERT_TRUE (rig.processor->savePreset ("Sets/Mine"));
    page.setOpen (true);
    page.selectGroup ("u:Sets");
    ASSERT_EQ (page.presetRows().size(), 1u);
    page.openRow (page.presetRows()[0]);
    ASSERT_TRUE (page.library.isUserPreset());
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -8.0f; // more than the column holds: it stops with its last row in view
    page.mouseWheelMove (editortest::mouseAt (page, { 120.0f, 400.0f }), wheel);
    page.dropHoverFolder = "Sets";
    rig.ticks (1);
    auto name = "library-ink-presets" + suffix;
    auto image = editortest::savePicture (*rig.editor, name);
    browsertest::expectInkOnTheAccent (image, *rig.editor, page, accent, { ink, ink }, name);
    page.dropHoverFolder.clear();

    // The user's progression being heard: "PLAYING: CLICK TO STOP" on its row.
    rig.processor->library().userProgressions = { mine ("Night Walk", "midi") };
    page.selectGroup ("p:y");
    ASSERT_EQ (page.presetRows().size(), 1u);
    page.listBoxItemClicked (0, editortest::mouseAt (page.list, { 20, 20 }));
    rig.ticks (1);
    name = "library-ink-progressions" + suffix;
    image = editortest::savePicture (*rig.editor, name);
    browsertest::expectInkOnTheAccent (image, *rig.editor, page, accent, { ink, ink }, name, 0);
    page.setOpen (false);
}
} // namespace

TEST_F (OvlanderBrowse, TextOnTheAccentIsEachPalettesInk)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        inkOnTheAccent (rig, dark, {});
    }
}

using OvlanderBrowseOnScreen = editortest::LibraryFiles;

TEST_F (OvlanderBrowseOnScreen, TextOnTheAccentInAWindow)
{
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    for (const bool dark : { true, false })
        inkOnTheAccent (*screen.rig, dark, "-window");
}
} // namespace qv::styleplayer
