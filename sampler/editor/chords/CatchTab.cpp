// The CATCH tab: the chords the player caught as chips (heard on a click, dragged out a bar
// each), and the take, which drags out as MIDI or becomes a progression of the user's.

#include "sampler/editor/chords/ChordsPage.h"

#include "chords/Naming.h"
#include "chords/player/MidiFiles.h"

namespace qv::sampler
{
void ChordsPage::buildCatch()
{
    addButton (catchButton, "play chords: each one lands here to hear and drag", [this] { toggleCatching(); });
    addButton (clearButton, "the chord picked goes (none picked: all of them)", [this] { clearCaught(); });
    addButton (takeButton, "record what you play, as you play it, to drag onto a track", [this] { toggleTake(); });
    addButton (asProgressionButton, "the take's chords as a progression of yours", [this] { takeAsProgression(); });
    addButton (dragAllButton, "drag every chord caught onto a track, a bar each", {});
    addButton (dragTakeButton, "drag the take onto a track", {});
    dragAllButton.dragFile = [this] { return allCaughtFile(); };
    dragTakeButton.dragFile = [this] { return takeFile(); };

    takeGridChoice.words = { "AS PLAYED", "1/16", "1/8", "1/32" };
    takeGridChoice.title = "take";
    takeGridChoice.hint = "the take as played, or each note to the nearest step";
    takeGridChoice.getProperties().set ("hintName", "take");
    takeGridChoice.getProperties().set ("hint", takeGridChoice.hint);
    takeGridChoice.getter = [this] { return juce::jlimit (0, 3, player.takeGrid); };
    takeGridChoice.setter = [this] (int i) {
        player.takeGrid = juce::jlimit (0, 3, i);
        takeGridChoice.repaint();
    };
    addChildComponent (takeGridChoice);

    for (int i = 0; i < 8; ++i)
    {
        auto* chip = caughtChips.add (new chordspage::ChordChip());
        chip->getProperties().set ("hintName", "caught");
        chip->getProperties().set ("hint", "click to hear it, drag it onto a track");
        chip->onPress = [this, i] (bool down) { caughtChipPressed (i, down); };
        chip->makeDragFile = [this, i] { return caughtChordFile (i); };
        addChildComponent (chip);
    }
}

void ChordsPage::refreshCaughtChips()
{
    catchSeen = player.catchChanges;
    const int key = parameterIndex ("chordkey");
    const auto& caught = player.catchList.caught;
    for (int i = 0; i < caughtChips.size(); ++i)
    {
        auto* chip = caughtChips[i];
        chip->label = i < (int) caught.size() ? chords::spellForKey (chords::nameNotes (caught[(size_t) i]), key) : juce::String();
        chip->lit = i == pickedCaught;
        chip->repaint();
    }
    clearButton.caption = pickedCaught >= 0 && pickedCaught < (int) caught.size() ? "clear" : "clear all";
    clearButton.repaint();
    if (tab == "CATCH")
        resized();
}

void ChordsPage::caughtChipPressed (int index, bool down)
{
    if (! down)
    {
        // Ends the chord even when the list changed under the held chip (a state was loaded).
        player.ignoreNotes.clear();
        if (auditionOn)
            audition ({}, false);
        return;
    }
    const auto& caught = player.catchList.caught;
    if (index < 0 || index >= (int) caught.size())
        return;
    const auto notes = caught[(size_t) index];
    pickedCaught = pickedCaught == index ? -1 : index;
    refreshCaughtChips();
    // The page's own chord is not caught again.
    player.ignoreNotes = notes;
    audition (notes, true);
}

juce::String ChordsPage::caughtChordFile (int index)
{
    const auto& caught = player.catchList.caught;
    if (index < 0 || index >= (int) caught.size())
        return {};
    const auto name = chords::nameNotes (caught[(size_t) index]);
    return chordspage::midiDragFile (chords::chordsToMidiFile ({ caught[(size_t) index] }, player.tempo.load(), name), name,
                                     dragFolder);
}

juce::String ChordsPage::allCaughtFile()
{
    const auto& caught = player.catchList.caught;
    if (caught.empty())
        return {};
    return chordspage::midiDragFile (chords::chordsToMidiFile (caught, player.tempo.load(), "Chords"), "Chords", dragFolder);
}

juce::String ChordsPage::takeFile()
{
    player.collectTakeEvents();
    if (player.take.notes.empty())
        return {};
    return chordspage::midiDragFile (player.takeToMidiFile(), "Tembrix take", dragFolder);
}

void ChordsPage::toggleCatching()
{
    player.catching = ! player.catching;
    refreshProgressionControls();
}

void ChordsPage::clearCaught()
{
    auto& caught = player.catchList.caught;
    if (pickedCaught >= 0 && pickedCaught < (int) caught.size())
        caught.erase (caught.begin() + pickedCaught);
    else
        caught.clear();
    ++player.catchChanges;
    pickedCaught = -1;
    refreshCaughtChips();
}

void ChordsPage::toggleTake()
{
    if (player.recording.load())
    {
        const int notes = player.stopTake();
        status (juce::String (notes) + " notes in the take: drag it, or make it a progression");
    }
    else
    {
        player.clearTake(); // empties the take and its backlog, then records
        status ("recording what you play");
    }
    refreshProgressionControls();
}

void ChordsPage::takeAsProgression()
{
    player.collectTakeEvents();
    int found = 0;
    auto steps = chords::prog::groupTimedNotes (player.quantizedTakeNotes(), parameterIndex ("chordkey"), &found);
    if (steps.empty())
    {
        status ("no chords in the take yet");
        return;
    }
    juce::String name = "My Take 1";
    for (int n = 2; userNameTaken (name); ++n)
        name = "My Take " + juce::String (n);

    chords::prog::Progression p;
    p.genre = "Yours";
    p.name = name;
    p.steps = std::move (steps);
    p.source = "take";
    library.userProgressions.push_back (p);
    saveLibrary();
    makeCurrent (p);
    currentUser = (int) library.userProgressions.size() - 1;
    refreshProgressionControls();
    status (name + ": " + juce::String (found) + " chords, in yours");
}
} // namespace qv::sampler
