// Chord pack files dropped on the window as a folder come into the progression library with every
// chord's own notes, in the chord key, though their bass lies up to three octaves under the
// voicing; the library file a second instance reads holds the same steps, and the progressions
// dragged out as MIDI files and dropped back in come in as the same chords again.

#include "EditorTestSupport.h"

#include "chords/Library.h"
#include "testing/ChordPacks.h"

namespace qv::styleplayer
{
namespace
{
namespace packs = qtest::chordpacks;
using OvlanderChordPacks = editortest::LibraryFiles;

const chords::prog::Progression* userNamed (const OvlanderProcessor& p, const juce::String& name)
{
    for (const auto& prog : p.library().userProgressions)
        if (prog.name == name)
            return &prog;
    return nullptr;
}
} // namespace

TEST_F (OvlanderChordPacks, EveryChordKeepsItsNotesThroughTheImportTheLibraryFileAndTheMidiDraggedOut)
{
    editortest::Rig rig;
    auto& panel = rig.panel();
    constexpr int chordKey = 5; // F: the steps are offsets from it
    rig.set ("chordkey", (float) chordKey);
    rig.set ("transpose", 12.0f); // none
    rig.set ("progfeel", 0.0f);   // held, as written
    rig.set ("progbass", 0.0f);

    const auto pack = packs::tableOfFiles();
    const auto folder = files.getChildFile ("Chord Pack");
    for (const auto& f : pack)
        ASSERT_TRUE (packs::writeMidiFile (f.midi, folder.getChildFile (f.name + ".mid")));
    panel.filesDropped ({ folder.getFullPathName() }, 10, 10);
    EXPECT_EQ (panel.shownStatusText(), juce::String (pack.size()) + " of " + juce::String (pack.size())
                                            + " MIDI files imported into your MIDI folder");

    OvlanderProcessor second; // reads the library file the import saved
    juce::String dragged = "prog:";
    const int factoryCount = (int) chords::prog::factoryLibrary().size();
    for (const auto& f : pack)
    {
        SCOPED_TRACE (f.name.toStdString());
        const auto* imported = userNamed (*rig.processor, f.name);
        ASSERT_NE (imported, nullptr);
        EXPECT_EQ (imported->source, "midi");
        EXPECT_EQ (imported->steps.size(), f.chords.size());
        EXPECT_EQ (packs::changedChords (f, packs::notesOfSteps (imported->steps), chordKey), 0);
        const auto* stored = userNamed (second, f.name);
        ASSERT_NE (stored, nullptr);
        EXPECT_EQ (stored->steps, imported->steps) << "the library file reads back what was imported";

        const auto& user = rig.processor->library().userProgressions;
        dragged << (factoryCount + (int) (imported - user.data())) << ",";
    }

    // Dragged out of the window, every one is a MIDI file in the key; dropped back in, each comes
    // in beside its first import as the same chords.
    juce::StringArray midiFiles;
    bool canMove = true;
    juce::Label source;
    const juce::DragAndDropTarget::SourceDetails details (dragged, &source, {});
    ASSERT_TRUE (panel.shouldDropFilesWhenDraggedExternally (details, midiFiles, canMove));
    ASSERT_EQ (midiFiles.size(), (int) pack.size());
    panel.filesDropped (midiFiles, 10, 10);
    for (const auto& f : pack)
    {
        SCOPED_TRACE (f.name.toStdString());
        const auto* back = userNamed (*rig.processor, f.name + " in F");
        ASSERT_NE (back, nullptr);
        EXPECT_EQ (packs::changedChords (f, packs::notesOfSteps (back->steps), chordKey), 0);
        EXPECT_EQ (back->steps.size(), f.chords.size());
    }
}
} // namespace qv::styleplayer
