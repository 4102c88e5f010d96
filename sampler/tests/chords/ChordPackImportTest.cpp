// Chord pack files dropped on the chords page as a folder come in as progressions with every
// chord's own notes, though their bass lies up to three octaves under the voicing; the library
// file holds the same steps, and each progression's "drag midi" file dropped back on the page
// comes in as the same chords again.

#include "sampler/tests/ChordsTestSupport.h"

#include "chords/host/UserProgressions.h"
#include "testing/ChordPacks.h"

namespace qv::sampler
{
namespace
{
namespace packs = qtest::chordpacks;
using chords::prog::Progression;

const Progression* named (const std::vector<Progression>& list, const juce::String& name)
{
    for (const auto& p : list)
        if (p.name == name)
            return &p;
    return nullptr;
}
} // namespace

TEST (TembrixChordPacks, EveryChordKeepsItsNotesThroughTheDropTheLibraryFileAndTheDragMidiFile)
{
    edtest::Rig rig;
    chordstest::OwnPage own (*rig.processor);
    auto& page = own.page;
    // The page's import takes notes from C; its MIDI is written in the chord key.
    page.setParameterIndex ("chordkey", 0);
    page.setParameterIndex ("progbass", 0);
    page.setParameterIndex ("progfeel", 0);

    const auto pack = packs::tableOfFiles();
    const kitstest::Folder midi ("chord-pack");
    for (const auto& f : pack)
        ASSERT_TRUE (packs::writeMidiFile (f.midi, (midi / "pack").getChildFile (f.name + ".mid")));
    ASSERT_TRUE (page.isInterestedInFileDrag ({ (midi / "pack").getFullPathName(), (midi / "pack").getChildFile (pack[0].name + ".mid").getFullPathName() }));
    page.filesDropped ({ (midi / "pack").getFullPathName() }, 0, 0);
    ASSERT_FALSE (own.statuses.isEmpty());
    EXPECT_EQ (own.statuses[own.statuses.size() - 1], juce::String (pack.size()) + " brought in, in yours");

    std::vector<Progression> stored;
    juce::StringArray favourites, folders;
    ASSERT_TRUE (chords::prog::readUserProgressions ((own.folder / "Tembrix Progressions").getChildFile ("Progressions.txt"), stored,
                                                     favourites, folders));
    juce::StringArray dragFiles;
    for (const auto& f : pack)
    {
        SCOPED_TRACE (f.name.toStdString());
        const auto* imported = named (page.shelf().library.userProgressions, f.name);
        ASSERT_NE (imported, nullptr);
        EXPECT_EQ (imported->source, "midi");
        EXPECT_EQ (imported->steps.size(), f.chords.size());
        EXPECT_EQ (packs::changedChords (f, packs::notesOfSteps (imported->steps), 0), 0);
        const auto* read = named (stored, f.name);
        ASSERT_NE (read, nullptr);
        EXPECT_EQ (read->steps, imported->steps) << "the library file reads back what was imported";

        page.progressionTab().pickProgression (*imported);
        const auto path = page.progressionTab().dragMidiButton.dragFile();
        ASSERT_TRUE (juce::File (path).existsAsFile()) << path;
        dragFiles.add (path);
    }

    // Each drag file is named after its progression: dropped back in, it comes in beside it.
    page.filesDropped (dragFiles, 0, 0);
    EXPECT_EQ (own.statuses[own.statuses.size() - 1], juce::String (pack.size()) + " brought in, in yours");
    for (const auto& f : pack)
    {
        SCOPED_TRACE (f.name.toStdString());
        const auto* back = named (page.shelf().library.userProgressions, f.name + " 2");
        ASSERT_NE (back, nullptr);
        EXPECT_EQ (back->steps.size(), f.chords.size());
        EXPECT_EQ (packs::changedChords (f, packs::notesOfSteps (back->steps), 0), 0);
    }
}
} // namespace qv::sampler
