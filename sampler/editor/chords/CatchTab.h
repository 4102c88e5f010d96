#pragma once

// The CATCH tab: the chords the player caught as chips (heard on a click, dragged out a bar
// each), and the take, which drags out as MIDI or becomes a progression of the user's.
//
// Threading: message thread only; the player's recording flag is an atomic the audio thread
// reads, and the chords it catches come in through the rings the page's timer drains.

#include "chords/player/ProgressionPlayer.h"
#include "sampler/editor/chords/DragControls.h"
#include "sampler/editor/chords/ProgressionShelf.h"
#include "sampler/editor/chords/TabHost.h"
#include "uikit/Button.h"
#include "uikit/Choice.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::sampler::chordspage
{
class CatchTab
{
public:
    /** dragFolder: where the chords and takes dragged out are written. */
    CatchTab (TabHost& host, ProgressionShelf& shelf, chords::ProgressionPlayer& player, const juce::File& dragFolder);

    /** The chips show what is caught now (the page lays them out again when the tab shows). */
    void refreshChips();
    /** Whether the player caught or lost a chord since the chips were labelled. */
    bool caughtChanged() const noexcept { return player.catchChanges != catchSeen; }
    void chipPressed (int index, bool down);
    juce::String caughtChordFile (int index);
    juce::String allCaughtFile();
    juce::String takeFile();
    void toggleCatching();
    void clearCaught();
    void toggleTake();
    void takeAsProgression();
    /** The catch and take buttons show the player's state. */
    void refreshButtons();

    void layout (int w, int h);
    void paint (juce::Graphics&);
    /** A chip held when the page goes out of sight lets go without a release. */
    void cancelPresses();

    uikit::Button catchButton { "catch chords" }, clearButton { "clear all" }, takeButton { "take" },
        asProgressionButton { "as a progression" };
    MidiDragButton dragAllButton { "drag all" }, dragTakeButton { "drag take" };
    uikit::Choice takeGridChoice;
    juce::OwnedArray<ChordChip> chips;
    /** The caught chord picked (what "clear" takes), -1 none. */
    int pickedCaught = -1;

private:
    TabHost& host;
    ProgressionShelf& shelf;
    chords::ProgressionPlayer& player;
    const juce::File dragFolder;
    int catchSeen = -1;

    JUCE_DECLARE_NON_COPYABLE (CatchTab)
};
} // namespace qv::sampler::chordspage
