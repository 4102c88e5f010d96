#pragma once

// The PROGRESSION tab: the current progression's controls, its menus, its timeline and chord
// menu, and the one road every change of its chords takes (editProgression), which puts an edit
// of a factory progression into a copy of the user's and saves it.
//
// Threading: message thread only; the player's play flag is an atomic the audio thread reads.

#include "chords/Progression.h"
#include "chords/player/ProgressionPlayer.h"
#include "sampler/editor/chords/ChordMenu.h"
#include "sampler/editor/chords/DragControls.h"
#include "sampler/editor/chords/ProgressionShelf.h"
#include "sampler/editor/chords/TabHost.h"
#include "uikit/Button.h"
#include "uikit/Choice.h"
#include "uikit/Pill.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace qv::sampler
{
class KitModes;
class ProgTimeline;
} // namespace qv::sampler

namespace qv::sampler::chordspage
{
class ProgressionTab
{
public:
    /** dragFolder: where the progression dragged out is written. */
    ProgressionTab (TabHost& host, ProgressionShelf& shelf, chords::ProgressionPlayer& player,
                    juce::AudioProcessorValueTreeState& parameters, const KitModes& modes, const juce::File& dragFolder);
    ~ProgressionTab();

    /** The buttons show the current progression, the grid and the chord mode given. */
    void refresh (int chordMode);
    void editProgression (const std::function<void (std::vector<chords::prog::Step>&)>& edit);
    void toggleFavourite();
    void stepProgression (int delta);
    void pickProgression (const chords::prog::Progression& p);
    void showProgressionPicker();
    void showLengthMenu();
    void lengthChosen (int bars);
    void showGridMenu();
    void togglePlay();
    void toggleOnTheKeys();
    juce::String progressionMidiFile (const chords::prog::Progression& p);

    void layout (int w, int h);
    void paint (juce::Graphics&);

    chords::ProgressionPlayer& player;
    /** The beats a dragged edge of the timeline snaps to. */
    double grid = 1.0;
    ChordMenu chordMenu;

    uikit::Button previousButton { "<" }, pickButton, nextButton { ">" }, favouriteButton { "favourite" },
        playButton { "play" }, onKeysButton { "on the keys" }, lengthButton { "length" }, gridButton { "grid" };
    MidiDragButton dragMidiButton { "drag midi" };
    uikit::Choice bassSwitch, feelSwitch;
    std::unique_ptr<uikit::Pill> withDawPill, oncePill;
    std::unique_ptr<ProgTimeline> timeline;

private:
    TabHost& host;
    ProgressionShelf& shelf;
    const KitModes& modes;
    const juce::File dragFolder;

    JUCE_DECLARE_NON_COPYABLE (ProgressionTab)
};
} // namespace qv::sampler::chordspage
