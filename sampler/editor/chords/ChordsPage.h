#pragma once

// ChordsPage, the sampler's page for chords: how single keys turn into chords (the settings view,
// shown in its own room under the page), the chords of the key with the key finder (KEYS), the
// current progression with its timeline (PROGRESSION), the progression library (LIBRARY) and the
// caught chords and the take (CATCH). It is a view over the ProgressionPlayer inside the
// processor: every setting is a processor parameter, everything it plays goes through the
// player's audition mailbox, and what was played comes back through the player's rings, which
// the page's 50 ms timer drains while the page shows.
//
// The user's progressions, favourites and folders are the shared Progressions.txt, read when the
// page is made and saved after every change (each save merges in what other instances wrote).
// The page remembers which stored progression is the current one, so an edit changes that one
// alone, and a rename or delete of it carries over to what the player holds.
//
// Threading: message thread only. The audition's fields are written with atomic stores, the
// serial last, so the audio thread sees a whole chord when it sees the serial move; the page
// ends any chord it left sounding when it is hidden or goes.

#include "chords/Progression.h"
#include "chords/host/UserProgressions.h"
#include "chords/player/ProgressionPlayer.h"
#include "sampler/drops/SoundKeys.h"
#include "sampler/editor/chords/ChordSettings.h"
#include "sampler/editor/chords/DragControls.h"
#include "sampler/editor/chords/QuietChoice.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Button.h"
#include "uikit/Choice.h"
#include "uikit/Knob.h"
#include "uikit/Later.h"
#include "uikit/Pill.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace qv::sampler
{
class ProgTimeline;

class ChordsPage : public juce::Component,
                   public juce::Timer,
                   public juce::ListBoxModel,
                   public juce::FileDragAndDropTarget
{
public:
    /** progressionsFile: the user's Progressions.txt (an empty file: none, and saving says why);
        dragFolder: where the files dragged out are written. */
    ChordsPage (TembrixServices processor, const juce::File& progressionsFile, const juce::File& dragFolder);
    ~ChordsPage() override;

    // The frame.
    void selectTab (const juce::String& name);
    void setParameterIndex (const juce::String& id, int index);
    int parameterIndex (const juce::String& id) const;
    juce::String playingChordName() const;
    void timerCallback() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override { repaint(); }
    void layoutSettings();
    /** The room shows or hides the page: the timer runs while shown, and a chord the page is
        sounding ends when it goes out of sight. */
    void setShowing (bool showing);
    void status (const juce::String& text) const;

    /** The page's chord through the player: up to 8 notes, on while held. */
    void audition (const std::vector<int>& notes, bool on);
    /** "hear it": the chord for 700 ms. */
    void hearFor700ms (const std::vector<int>& notes);
    bool auditionSounding() const noexcept { return auditionOn; }

    // KEYS.
    std::vector<int> notesOfDegree (int degree) const;
    void refreshKeyChips();
    void keyChipPressed (int degree, bool down);
    void findKey();
    struct KeyCandidate
    {
        int root = 0, scale = 0;
    };
    void keyMenuChosen (int result, const std::vector<KeyCandidate>& candidates, soundinfo::SoundKey sound = {});
    /** The picked sound's musical key, else the first sound of the kit's that has one. */
    soundinfo::SoundKey soundKey();
    void setKey (int root, int scale);
    static juce::String keyName (int root, int scale);

    // CATCH.
    void refreshCaughtChips();
    void caughtChipPressed (int index, bool down);
    juce::String caughtChordFile (int index);
    juce::String allCaughtFile();
    juce::String takeFile();
    void toggleCatching();
    void clearCaught();
    void toggleTake();
    void takeAsProgression();

    // PROGRESSION.
    void refreshProgressionControls();
    void editProgression (const std::function<void (std::vector<chords::prog::Step>&)>& edit);
    bool isFavourite (const chords::prog::Progression& p) const;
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
    juce::String chordNameOfStep (const chords::prog::Step& s) const;
    void showChordMenu (int stepIndex);
    void chordMenuChosen (int stepIndex, int itemId);
    std::vector<chords::prog::Progression> allProgressions() const;
    /** Saves the user's library; a failure goes to the status line. */
    void saveLibrary();

    // LIBRARY.
    void refreshLibrary();
    void showLibraryRowMenu (int row);
    void libraryRowMenuChosen (const chords::prog::Progression& row, int itemId);
    void renameChosen (const juce::String& oldName, const juce::String& newName);
    int importMidiFiles (const juce::StringArray& paths);
    bool importMidiFile (const juce::File& file, const juce::String& name);
    void chooseMidiFiles();
    void newFolder();
    void bringInOvlanderProgressions();
    void reportImport (int count);
    /** Makes the row current: for one of the user's, that very one of any that share its name. */
    void pickRow (int row);
    /** A folder dropped or chosen is searched this many levels down, for at most maxImportFiles. */
    static constexpr int maxImportDepth = 6, maxImportFiles = 500;

    int getNumRows() override { return (int) shownProgressions.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    class GroupModel : public juce::ListBoxModel
    {
    public:
        explicit GroupModel (ChordsPage& p) : page (p) {}
        int getNumRows() override { return keys.size(); }
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent&) override;
        ChordsPage& page;
        juce::StringArray keys;
    };

    //==============================================================================
    chordspage::ChordSettings settings;
    juce::String tab { "KEYS" };
    std::function<void (const juce::String&)> onStatus;
    /** Asks for a name in the panel's own prompt (title, message, button, first text), answered later. */
    std::function<void (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                        std::function<void (const juce::String&)>)>
        onPromptName;
    double grid = 1.0;
    juce::String selectedGroup { "favourites" };
    std::vector<chords::prog::Progression> shownProgressions;
    /** For each shown row, its index among the user's progressions (-1 for a factory one). */
    std::vector<int> shownUserIndex;

    TembrixServices processor;
    chords::ProgressionPlayer& player;
    chords::prog::UserProgressions library;
    const juce::File dragFolder;
    /** The stored progression the player's current one is (an index into the user's), -1 none. */
    int currentUser = -1;

    juce::OwnedArray<uikit::Button> tabButtons;
    uikit::Choice modeSwitch;
    /** The chord mode the switch was last told to show: "on the keys", the panel's stop button,
        an undo or the host change it behind the switch's back. */
    int modeShown = -1;
    std::unique_ptr<chordspage::QuietChoice> keyChoice, scaleChoice, chordChoice, sizeChoice, splitChoice, transposeChoice;
    std::unique_ptr<uikit::Knob> strumKnob, humanizeKnob;
    juce::OwnedArray<chordspage::ChordChip> keyChips;
    int labelledKey = -1, labelledScale = -1, labelledSize = -1;
    uikit::Button findKeyButton { "find the key" };

    uikit::Button previousButton { "<" }, pickButton, nextButton { ">" }, favouriteButton { "favourite" },
        playButton { "play" }, onKeysButton { "on the keys" }, lengthButton { "length" }, gridButton { "grid" };
    chordspage::MidiDragButton dragMidiButton { "drag midi" };
    uikit::Choice bassSwitch, feelSwitch;
    std::unique_ptr<uikit::Pill> withDawPill, oncePill;
    std::unique_ptr<ProgTimeline> timeline;

    GroupModel groupModel { *this };
    juce::ListBox groupList { "groups" }, progressionList { "progressions" };
    uikit::Button importButton { "import midi" }, newFolderButton { "new folder" }, fromOvlanderButton { "from ovlander" };
    std::unique_ptr<juce::FileChooser> chooser;

    uikit::Button catchButton { "catch chords" }, clearButton { "clear all" }, takeButton { "take" },
        asProgressionButton { "as a progression" };
    chordspage::MidiDragButton dragAllButton { "drag all" }, dragTakeButton { "drag take" };
    uikit::Choice takeGridChoice;
    juce::OwnedArray<chordspage::ChordChip> caughtChips;
    int pickedCaught = -1, catchSeen = -1;

private:
    void buildFrame();
    void buildKeys();
    void buildProgression();
    void buildLibrary();
    void buildCatch();
    void bindSwitch (uikit::Choice& s, const juce::String& paramId, const juce::StringArray& words,
                     const juce::String& hintName, const juce::String& hint);
    void layoutProgression (int w, int h);
    void layoutLibrary (int w, int h);
    void layoutCatch (int w, int h);
    void paintKeys (juce::Graphics&);
    /** A button of the page, hidden until its tab shows it. */
    void addButton (uikit::Button& b, const juce::String& hint, std::function<void()> click);
    bool userNameTaken (const juce::String& name) const;
    /** base when no user progression has it, else the first free one of base, a space and 2, 3 ... */
    juce::String freeUserName (const juce::String& base) const;
    /** The index among the user's progressions of the one named, preferring the remembered one. */
    int storedIndexOf (const juce::String& name) const;
    void makeCurrent (const chords::prog::Progression& p);

    bool auditionOn = false;
    bool showing = false;
    uikit::Later release;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordsPage)
};
} // namespace qv::sampler
