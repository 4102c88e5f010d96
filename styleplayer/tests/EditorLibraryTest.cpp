// The progression library through the window: MIDI files (built here) imported by one with a
// name prompt and by many under their file names, never replacing a progression of the same
// name; the picker and the progression menu; caught chords saved; a delete that keeps a copy in
// the Trash; and progressions dragged out as MIDI files that never share a name.

#include "ChordFiles.h"
#include "EditorTestSupport.h"

#include "chords/Library.h"
#include "platform/Trash.h"
#include "styleplayer/processor/OvlanderPresetFiles.h"
#include "styleplayer/processor/OvlanderProgressions.h"

namespace qv::styleplayer
{
namespace
{
using editortest::Rig;
using otest::writeChords;

/** Presses the open prompt's button, with the name typed when one is given, and waits for the
    posted answer to have run. */
void answer (OvlanderPanel& panel, const juce::String& typed = {}, bool typeIt = false)
{
    ASSERT_TRUE (panel.promptBox().isOpen());
    if (typeIt)
        panel.promptBox().current()->nameField.setText (typed);
    panel.promptBox().press (true);
    ASSERT_TRUE (qtest::settle (10000));
}

juce::StringArray userNames (const OvlanderProcessor& p)
{
    juce::StringArray names;
    for (const auto& prog : p.library().userProgressions)
        names.add (prog.name);
    return names;
}

using OvlanderLibraryWindow = editortest::LibraryFiles;
} // namespace

TEST_F (OvlanderLibraryWindow, OneMidiFileIsNamedInAPromptAndASecondOfTheNameIsKeptBesideIt)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.showPage ("sound");
    struct Case
    {
        int chords;
        juce::String message, stored;
        size_t steps;
    };
    const Case cases[] = {
        { 4, "Name it. 4 chords, lengths to the nearest beat. Saved in C", "Four Chords", 4 },
        { 70, "Name it. It has 70 chords: the first 64 are kept", "Four Chords 2", 64 },
    };
    for (const auto& c : cases)
    {
        const auto f = files.getChildFile ("Four Chords.mid");
        writeChords (f, c.chords);
        EXPECT_EQ (panel.progressionImports().importFiles ({ f.getFullPathName() }), 1);
        EXPECT_EQ (panel.shownPage(), "PROGRESSIONS") << "the import shows where it lands";
        ASSERT_TRUE (panel.promptBox().isOpen());
        auto* box = panel.promptBox().current();
        EXPECT_EQ (box->request.title, "Import MIDI");
        EXPECT_EQ (box->request.message, c.message);
        EXPECT_EQ (box->nameField.getText(), "Four Chords");
        answer (panel);
        const auto& current = rig.processor->currentProgression();
        EXPECT_EQ (current.name, c.stored);
        EXPECT_EQ (current.source, "midi");
        EXPECT_EQ (current.steps.size(), c.steps);
    }
    // Both are in the file a second instance reads.
    OvlanderProcessor other;
    EXPECT_EQ (userNames (other).joinIntoString ("|"), "Four Chords|Four Chords 2");

    // A blank name keeps nothing; a drum file says why nothing came.
    const auto f = files.getChildFile ("Four Chords.mid");
    panel.progressionImports().importFiles ({ f.getFullPathName() });
    answer (panel, "   ", true);
    EXPECT_EQ (rig.processor->library().userProgressions.size(), 2u);
    const auto drums = files.getChildFile ("drums.mid");
    writeChords (drums, 4, 4.0, 10);
    EXPECT_EQ (panel.progressionImports().importFiles ({ drums.getFullPathName() }), 0);
    EXPECT_FALSE (panel.promptBox().isOpen());
    EXPECT_EQ (panel.shownStatusText(), "no chords in drums.mid: is it a MIDI file with notes?");

    // A file the MIDI reader refuses says why, and nothing is asked or kept.
    const auto fake = files.getChildFile ("fake.mid");
    ASSERT_TRUE (fake.replaceWithText ("MThd? no"));
    EXPECT_EQ (panel.progressionImports().importFiles ({ fake.getFullPathName() }), 0);
    EXPECT_FALSE (panel.promptBox().isOpen());
    EXPECT_EQ (panel.shownStatusText(), "fake.mid was not imported: it is not a midi file we can read.");
    EXPECT_EQ (rig.processor->library().userProgressions.size(), 2u);
}

TEST_F (OvlanderLibraryWindow, ADroppedFolderImportsItsFilesUnderTheirNames)
{
    Rig rig;
    auto& panel = rig.panel();
    const auto folder = files.getChildFile ("Demos");
    for (int i = 0; i < 10; ++i)
        writeChords (folder.getChildFile ("song " + juce::String (i) + ".mid"), 3, 4.0, i < 2 ? 10 : 1);
    ASSERT_TRUE (panel.isInterestedInFileDrag ({ folder.getFullPathName() }));
    panel.filesDropped ({ folder.getFullPathName() }, 10, 10);
    EXPECT_FALSE (panel.promptBox().isOpen());
    EXPECT_EQ (panel.shownStatusText(), "8 of 10 MIDI files imported into your MIDI folder (some had no chords)");
    EXPECT_EQ (userNames (*rig.processor).joinIntoString ("|"), "song 2|song 3|song 4|song 5|song 6|song 7|song 8|song 9");
    EXPECT_EQ (rig.processor->currentProgression().name, "song 9") << "the last one imported is current";
}

TEST_F (OvlanderLibraryWindow, ThePickerListsTheGenresFavouritesAndYours)
{
    Rig rig;
    auto& panel = rig.panel();
    chords::prog::Progression mine;
    mine.genre = "Yours";
    mine.name = "Mine";
    mine.steps = chords::prog::stepsFromText ("4:0,4,7");
    rig.processor->library().userProgressions.push_back (mine);

    panel.progressionControls().bar().onPick();
    ASSERT_EQ (rig.lastMenuTarget, &panel.progressionControls().bar());
    juce::StringArray subMenus;
    bool favouritesEnabled = true, caughtEnabled = true;
    for (juce::PopupMenu::MenuItemIterator it (rig.lastMenu); it.next();)
        if (it.getItem().subMenu != nullptr)
        {
            subMenus.add (it.getItem().text);
            if (it.getItem().text == "Favourites")
                favouritesEnabled = it.getItem().isEnabled;
        }
    for (juce::PopupMenu::MenuItemIterator it (rig.lastMenu, true); it.next();)
        if (it.getItem().itemID == 5000)
            caughtEnabled = it.getItem().isEnabled;
    EXPECT_EQ (subMenus.size(), 15);
    EXPECT_EQ (subMenus[0], "Pop");
    EXPECT_EQ (subMenus[12], "Old Skool");
    EXPECT_FALSE (favouritesEnabled);
    EXPECT_FALSE (caughtEnabled) << "nothing caught yet";

    // Picking the user's one makes it current; the picker then offers to delete it.
    const auto all = rig.processor->allProgressions();
    EXPECT_EQ (editortest::itemText (rig.lastMenu, (int) all.size()), "Mine");
    rig.answerMenu ((int) all.size());
    EXPECT_EQ (panel.progressionControls().bar().title, "Mine");
    panel.progressionControls().bar().onPick();
    EXPECT_EQ (editortest::itemText (rig.lastMenu, 5001), "delete \"Mine\"");

    // The progression menu's favourite item fills the picker's favourites.
    panel.progressionControls().menuButton().onClick (editortest::mouseAt (panel.progressionControls().menuButton(), { 5, 5 }));
    EXPECT_EQ (editortest::itemText (rig.lastMenu, 6001), "add it to favourites");
    EXPECT_EQ (editortest::itemText (rig.lastMenu, 6002), "rename \"Mine\"...");
    rig.answerMenu (6001);
    EXPECT_TRUE (panel.progressionControls().bar().favourite);
    panel.progressionControls().bar().onPick();
    bool foundFavourite = false;
    for (juce::PopupMenu::MenuItemIterator it (rig.lastMenu); it.next();)
        if (it.getItem().text == "Favourites")
            foundFavourite = it.getItem().isEnabled && editortest::itemText (*it.getItem().subMenu, (int) all.size()) == "Yours: Mine";
    EXPECT_TRUE (foundFavourite);
}

TEST_F (OvlanderLibraryWindow, CaughtChordsAreSavedAndADeleteKeepsACopyInTheTrash)
{
    Rig rig;
    auto& panel = rig.panel();
    rig.set ("chordkey", 2.0f);
    rig.set ("transpose", 12.0f);
    rig.processor->chordPlayer().catchList.caught = { { 62, 66, 69 }, { 67, 71, 74 }, { 69, 73, 76 } };
    for (int round = 0; round < 2; ++round)
    {
        panel.progressionLibrary().applyProgressionPick (5000, rig.processor->allProgressions());
        ASSERT_TRUE (panel.promptBox().isOpen());
        EXPECT_EQ (panel.promptBox().current()->request.title, "Save progression");
        answer (panel, "  Caught  ", true);
    }
    // A save never replaces, and the second takes a name of its own, so both outlive a reload.
    EXPECT_EQ (userNames (*rig.processor).joinIntoString ("|"), "Caught|Caught 2");
    EXPECT_EQ (panel.shownStatusText(), "saved as Caught 2: Caught is taken");
    const auto& current = rig.processor->currentProgression();
    EXPECT_EQ (current.source, "caught");
    EXPECT_EQ (current.name, "Caught 2");
    ASSERT_EQ (current.steps.size(), 3u);
    EXPECT_EQ (current.steps[1].notes, (std::vector<int> { 5, 9, 12 }));
    rig.processor->library().load();
    EXPECT_EQ (userNames (*rig.processor).joinIntoString ("|"), "Caught|Caught 2") << "read back from the file";

    // Delete both: each copy reaches the Trash, then the first factory one is current.
    panel.progressionLibrary().applyProgressionPick (5001, rig.processor->allProgressions());
    EXPECT_EQ (userNames (*rig.processor).joinIntoString ("|"), "Caught");
    panel.progressionLibrary().selectProgression (rig.processor->library().userProgressions.front());
    panel.progressionLibrary().applyProgressionPick (5001, rig.processor->allProgressions());
    EXPECT_TRUE (rig.processor->library().userProgressions.empty());
    EXPECT_EQ (rig.processor->currentProgression().name, chords::prog::factoryLibrary().front().name);
    const auto trashed = platform::trashFolder().getChildFile ("files").findChildFiles (juce::File::findFiles, false,
                                                                                        "Deleted progressions *.ovprog");
    juce::StringArray lines;
    for (const auto& f : trashed)
        lines.addLines (f.loadFileAsString());
    lines.removeEmptyStrings();
    lines.sort (false);
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].startsWith ("yours\tCaught\t4:0,4,7;4:5,9,12;4:7,11,14\t-\tcaught")) << lines[0];
    EXPECT_TRUE (lines[1].startsWith ("yours\tCaught 2\t4:0,4,7;4:5,9,12;4:7,11,14\t-\tcaught")) << lines[1];

    // Where no copy can be kept, nothing is deleted.
    chords::prog::Progression kept;
    kept.genre = "Yours";
    kept.name = "Kept";
    kept.steps = chords::prog::stepsFromText ("4:0,4,7");
    rig.processor->library().userProgressions.push_back (kept);
    panel.progressionLibrary().selectProgression (kept);
    ASSERT_TRUE (panel.progressionLibrary().tempRoot.getChildFile ("Ovlander deleted").deleteRecursively());
    ASSERT_TRUE (panel.progressionLibrary().tempRoot.getChildFile ("Ovlander deleted").replaceWithText ("in the way"));
    panel.progressionLibrary().applyProgressionPick (5001, rig.processor->allProgressions());
    EXPECT_EQ (userNames (*rig.processor).joinIntoString ("|"), "Kept");
    EXPECT_TRUE (panel.shownStatusText().contains ("nothing was deleted")) << panel.shownStatusText();
    panel.progressionLibrary().tempRoot.getChildFile ("Ovlander deleted").deleteFile();
}

TEST_F (OvlanderLibraryWindow, ProgressionsDragOutAsMidiFilesThatNeverShareAName)
{
    Rig rig;
    auto& panel = rig.panel();
    rig.set ("chordkey", 0.0f);
    rig.set ("transpose", 11.0f); // one semitone down: B
    chords::prog::Progression twin;
    twin.genre = "Yours";
    twin.name = "Twin/Chords";
    twin.steps = chords::prog::stepsFromText ("4:0,4,7;4:5,9,12");
    rig.processor->library().userProgressions = { twin, twin };
    const int first = (int) chords::prog::factoryLibrary().size();

    struct Case
    {
        juce::String description;
        juce::StringArray names;
    };
    const Case cases[] = {
        { "prog:" + juce::String (first) + ", ," + juce::String (first + 1) + ",x,99999,-1",
          { "Twin over Chords in B.mid", "Twin over Chords in B 2.mid" } },
        { "preset:0,1", {} },
    };
    juce::Label source;
    for (const auto& c : cases)
    {
        juce::StringArray paths;
        bool canMove = true;
        const juce::DragAndDropTarget::SourceDetails details (c.description, &source, {});
        EXPECT_EQ (panel.shouldDropFilesWhenDraggedExternally (details, paths, canMove), ! c.names.isEmpty());
        juce::StringArray names;
        for (const auto& p : paths)
        {
            const juce::File f (p);
            names.add (f.getFileName());
            juce::FileInputStream in (f);
            juce::MidiFile midi;
            EXPECT_TRUE (midi.readFrom (in)) << p;
            EXPECT_TRUE (f.isAChildOf (panel.progressionLibrary().tempRoot.getChildFile ("Ovlander chords")));
        }
        EXPECT_EQ (names, c.names) << c.description;
        if (! c.names.isEmpty())
        {
            EXPECT_FALSE (canMove);
        }
    }
}
} // namespace qv::styleplayer

namespace qv::styleplayer
{
TEST_F (OvlanderLibraryWindow, TheLibraryPageListsProgressionsByGenreFolderAndKind)
{
    for (const bool dark : { true, false })
    {
        presetsFolder().deleteRecursively();
        Rig rig (1.0f, false, dark);
        auto& panel = rig.panel();
        auto& page = panel.libraryPage();
        chords::prog::Progression mine;
        mine.genre = "Yours";
        mine.name = "Night Walk";
        mine.source = "midi";
        mine.steps = chords::prog::stepsFromText ("4:0,4,7;4:5,9,12");
        rig.processor->library().userProgressions.push_back (mine);
        rig.processor->library().progressionFolders.add ("Demos");
        page.setOpen (true);

        // The folder column of the progressions: every genre, yours, the folder and the kind.
        page.selectGroup ("p:g:Pop");
        juce::StringArray keys;
        for (const auto& row : page.folderRows())
            if (row.key.startsWith ("p:"))
                keys.add (row.key);
        EXPECT_EQ (keys[0], "p:all");
        EXPECT_EQ (keys[1], "p:g:Pop");
        EXPECT_EQ (keys[13], "p:g:Old Skool");
        EXPECT_EQ (keys.joinIntoString ("|").fromFirstOccurrenceOf ("p:g:Old Skool|", false, false), "p:y|p:f:Demos|p:y:midi");

        // A genre's rows are its progressions; a click makes one current.
        const auto all = rig.processor->allProgressions();
        ASSERT_FALSE (page.presetRows().empty());
        for (const auto& row : page.presetRows())
            EXPECT_EQ (all[(size_t) row.relPath.getIntValue()].genre, "Pop");
        const auto pop = page.presetRows()[1];
        page.listBoxItemClicked (1, editortest::mouseAt (page.list, { 20, 20 }));
        EXPECT_EQ (rig.processor->currentProgression().name, pop.name);

        // Copied into the folder from its menu: a user progression of kind "edit" in Demos.
        panel.progressionLibrary().showProgressionRowMenu (pop.relPath.getIntValue());
        EXPECT_EQ (editortest::itemText (rig.lastMenu, 100), "Demos");
        rig.answerMenu (100);
        EXPECT_EQ (panel.shownStatusText(), "copied " + pop.name + " into Demos");
        page.selectGroup ("p:f:Demos");
        ASSERT_EQ (page.presetRows().size(), 1u);
        EXPECT_EQ (page.presetRows()[0].name, pop.name);
        EXPECT_EQ (page.presetRows()[0].label, "edited");
        EXPECT_EQ (rig.processor->library().userProgressions.back().source, "edit");

        // Dragged out, the rows name their progressions.
        juce::SparseSet<int> picked;
        picked.addRange ({ 0, 1 });
        EXPECT_EQ (page.getDragSourceDescription (picked).toString(), "prog:" + page.presetRows()[0].relPath);

        // The column scrolled, as the wheel does, to where the progressions' rows begin.
        for (const auto& row : page.folderRows())
            if (row.key == "p:all")
                page.folderScroll += row.bounds.getY() - page.traits.layout.top;
        page.selectGroup ("p:y:midi");
        ASSERT_EQ (page.presetRows().size(), 1u);
        // The library's play, "with daw" and import buttons show over the page with progressions only.
        panel.tick();
        EXPECT_TRUE (panel.progressionRows().libraryPlayButton.isVisible());
        EXPECT_TRUE (panel.progressionRows().importMidiButton.isVisible());
        page.listBoxItemClicked (0, editortest::mouseAt (page.list, { 20, 20 }));
        editortest::savePicture (*rig.editor, juce::String ("library-progressions") + (dark ? "-dark" : "-light"));
        page.selectGroup ("u:all");
        panel.tick();
        EXPECT_FALSE (panel.progressionRows().libraryPlayButton.isVisible()) << "presets on show";
        page.selectGroup ("p:g:Pop");
        panel.tick();
        const auto image = editortest::savePicture (*rig.editor, juce::String ("library-genre") + (dark ? "-dark" : "-light"));
        EXPECT_GT (editortest::countNear (image, { 24, 236, 220, 392 }, editortest::accent, 40), 200) << "the selected genre row";
    }
}
} // namespace qv::styleplayer

namespace qv::styleplayer
{
TEST_F (OvlanderLibraryWindow, RowsDraggedOntoAFolderOrOutOfTheWindowCarryTheirProgressions)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = panel.libraryPage();
    chords::prog::Progression mine;
    mine.genre = "Yours";
    mine.name = "Mine";
    mine.steps = chords::prog::stepsFromText ("4:0,4,7");
    rig.processor->library().userProgressions = { mine, mine };
    rig.processor->library().progressionFolders.add ("Demos");

    // The picker's "browse them all..." opens the page on the current progression's genre.
    rig.processor->setProgression (chords::prog::factoryLibrary().front());
    panel.progressionControls().bar().onPick();
    EXPECT_EQ (editortest::itemText (rig.lastMenu, 6000), "browse them all...");
    rig.answerMenu (6000);
    ASSERT_TRUE (page.isOpen());
    EXPECT_EQ (page.selectedGroup, "p:g:" + chords::prog::factoryLibrary().front().genre);

    // Two of the user's (one name) and a factory one dropped on yours: moved and copied.
    const int firstUser = (int) chords::prog::factoryLibrary().size();
    const auto description = "prog:" + juce::String (firstUser) + "," + juce::String (firstUser + 1) + ",0";
    juce::Label source;
    // The column scrolled, as the wheel does, to show the folder's row; the drop lands on it.
    const auto demosRow = [&page] {
        for (const auto& row : page.folderRows())
            if (row.key == "p:f:Demos")
                return row;
        return presetbrowser::FolderRow();
    };
    ASSERT_TRUE (demosRow().key.isNotEmpty());
    page.folderScroll += demosRow().bounds.getY() - page.traits.layout.top;
    page.resized();
    const auto centre = demosRow().bounds.getCentre();
    ASSERT_TRUE (presetbrowser::PresetPage::folderColumn().contains (centre));
    ASSERT_TRUE (page.isInterestedInDragSource ({ description, &source, {} }));
    EXPECT_FALSE (page.isInterestedInDragSource ({ "zone:1", &source, {} }));
    page.itemDragMove ({ description, &source, centre });
    EXPECT_EQ (page.dropHoverFolder, "p:f:Demos");
    page.itemDropped ({ description, &source, centre });
    EXPECT_EQ (panel.shownStatusText(), "moved 2, copied 1 into Demos");
    for (const auto& p : rig.processor->library().userProgressions)
        EXPECT_EQ (p.folder, "Demos") << p.name;

    // Out of the window from the page's list: one file per progression, none for presets.
    juce::StringArray dragged;
    bool canMove = true;
    EXPECT_TRUE (page.shouldDropFilesWhenDraggedExternally ({ description, &source, {} }, dragged, canMove));
    EXPECT_EQ (dragged.size(), 3);
    EXPECT_FALSE (canMove);
    dragged.clear();
    EXPECT_FALSE (page.shouldDropFilesWhenDraggedExternally ({ "preset:0", &source, {} }, dragged, canMove));
    EXPECT_TRUE (dragged.isEmpty());
}
} // namespace qv::styleplayer

namespace qv::styleplayer
{
TEST_F (OvlanderLibraryWindow, FoldersAreMadeRenamedAndDeletedAndRenamesTakeEveryProgressionOfTheName)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = panel.libraryPage();
    chords::prog::Progression mine;
    mine.genre = "Yours";
    mine.name = "Twin";
    mine.steps = chords::prog::stepsFromText ("4:0,4,7");
    rig.processor->library().userProgressions = { mine, mine };
    page.setOpen (true);

    // A new folder from the row menu's "new folder...": the typed name cleaned, the folder shown
    // and both progressions of the name in it.
    const int first = (int) chords::prog::factoryLibrary().size();
    panel.progressionLibrary().showProgressionRowMenu (first);
    rig.answerMenu (98);
    ASSERT_TRUE (panel.promptBox().isOpen());
    EXPECT_EQ (panel.promptBox().current()->request.title, "New folder");
    answer (panel, "  So/ng\tA  ", true);
    EXPECT_EQ (rig.processor->library().progressionFolders.joinIntoString ("|"), "SongA");
    EXPECT_EQ (page.selectedGroup, "p:f:SongA");
    EXPECT_EQ (page.presetRows().size(), 2u);
    EXPECT_EQ (panel.shownStatusText(), "drag progressions onto SongA to fill it. Factory ones are copied");

    // Renamed: the folder and what is in it follow, and the page with them.
    panel.progressionLibrary().showProgressionFolderMenu ("SongA");
    rig.answerMenu (1);
    answer (panel, "Song B", true);
    EXPECT_EQ (rig.processor->library().progressionFolders.joinIntoString ("|"), "Song B");
    EXPECT_EQ (page.selectedGroup, "p:f:Song B");
    EXPECT_EQ (page.presetRows().size(), 2u);

    // A progression renamed from its menu: both of the name, and the current one with them.
    panel.progressionLibrary().selectProgression (mine);
    panel.progressionControls().menuButton().onClick (editortest::mouseAt (panel.progressionControls().menuButton(), { 5, 5 }));
    rig.answerMenu (6002);
    answer (panel, "  Pair ", true);
    EXPECT_EQ (userNames (*rig.processor).joinIntoString ("|"), "Pair|Pair");
    EXPECT_EQ (rig.processor->currentProgression().name, "Pair");
    EXPECT_EQ (panel.progressionControls().bar().title, "Pair");

    // Deleted: the progressions stay, without a folder, and all of yours show.
    panel.progressionLibrary().showProgressionFolderMenu ("Song B");
    rig.answerMenu (2);
    EXPECT_TRUE (rig.processor->library().progressionFolders.isEmpty());
    EXPECT_EQ (page.selectedGroup, "p:y");
    for (const auto& p : rig.processor->library().userProgressions)
        EXPECT_TRUE (p.folder.isEmpty());
    OvlanderProcessor other;
    EXPECT_TRUE (userNames (other).contains ("Pair")) << "every edit is saved";
    EXPECT_FALSE (userNames (other).contains ("Twin"));
    for (const auto& p : other.library().userProgressions)
        EXPECT_TRUE (p.folder.isEmpty());
}
} // namespace qv::styleplayer
