#pragma once

// ChordsPage, the sampler's page for chords: how single keys turn into chords (the settings view,
// shown in its own room under the page), and four tabs, each a part of its own: the chords of
// the key with the key finder (KEYS), the current progression with its timeline (PROGRESSION),
// the progression library (LIBRARY) and the caught chords and the take (CATCH). It is a view over
// the ProgressionPlayer inside the processor: every setting is a processor parameter, everything
// it plays goes through the player's audition mailbox, and what was played comes back through
// the player's rings, which the page's 50 ms timer drains while the page shows.
//
// The page keeps what spans the tabs: the tab row, the settings view, the audition, the user's
// stored progressions (the shelf) and the refreshes one tab's change needs on another; the tabs
// reach it only through chordspage::TabHost.
//
// Threading: message thread only. The audition's fields are written with atomic stores, the
// serial last, so the audio thread sees a whole chord when it sees the serial move; the page
// ends any chord it left sounding when it is hidden or goes.

#include "sampler/editor/chords/CatchTab.h"
#include "sampler/editor/chords/ChordSettings.h"
#include "sampler/editor/chords/KeysTab.h"
#include "sampler/editor/chords/LibraryTab.h"
#include "sampler/editor/chords/ProgressionShelf.h"
#include "sampler/editor/chords/ProgressionTab.h"
#include "sampler/editor/chords/QuietChoice.h"
#include "sampler/editor/chords/TabHost.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Button.h"
#include "uikit/Choice.h"
#include "uikit/Knob.h"
#include "uikit/Later.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace qv::sampler
{
class ChordsPage : public juce::Component,
                   public juce::Timer,
                   public juce::FileDragAndDropTarget,
                   private chordspage::TabHost
{
public:
    /** progressionsFile: the user's Progressions.txt (an empty file: none, and saving says why);
        dragFolder: where the files dragged out are written. */
    ChordsPage (TembrixServices processor, const juce::File& progressionsFile, const juce::File& dragFolder);
    ~ChordsPage() override;

    // The frame.
    void selectTab (const juce::String& name);
    const juce::String& shownTab() const override { return tab; }
    void timerCallback() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void lookAndFeelChanged() override { repaint(); }
    void layoutSettings();
    /** The room shows or hides the page: the timer runs while shown, and a chord the page is
        sounding ends when it goes out of sight. */
    void setShowing (bool showing);

    // What spans the tabs.
    void setParameterIndex (const juce::String& id, int index) override;
    int parameterIndex (const juce::String& id) const override;
    void audition (const std::vector<int>& notes, bool on) override;
    bool auditionSounding() const noexcept override { return auditionOn; }
    void refreshLibrary() override;

    /** MIDI files dropped on the page come into the library. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    chordspage::KeysTab& keysTab() noexcept { return *keys; }
    chordspage::ProgressionTab& progressionTab() noexcept { return *progression; }
    chordspage::LibraryTab& libraryTab() noexcept { return *library; }
    chordspage::CatchTab& catchTab() noexcept { return *catching; }
    chordspage::ProgressionShelf& shelf() noexcept { return userShelf; }

    //==============================================================================
    chordspage::ChordSettings settings;
    std::function<void (const juce::String&)> onStatus;
    /** Asks for a name in the panel's own prompt (title, message, button, first text), answered later. */
    std::function<void (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                        std::function<void (const juce::String&)>)>
        onPromptName;

    chords::ProgressionPlayer& player;

    juce::OwnedArray<uikit::Button> tabButtons;
    uikit::Choice modeSwitch;
    std::unique_ptr<chordspage::QuietChoice> keyChoice, scaleChoice, chordChoice, sizeChoice, splitChoice, transposeChoice;
    std::unique_ptr<uikit::Knob> strumKnob, humanizeKnob;

private:
    juce::Component& page() override { return *this; }
    void status (const juce::String& text) const override;
    void hearFor700ms (const std::vector<int>& notes) override;
    void refreshControls() override;
    bool promptForName (const juce::String& title, const juce::String& message, const juce::String& button,
                        const juce::String& initial, std::function<void (const juce::String&)> onOk) override;
    void buildTabRow();
    void buildSettings();

    TembrixServices processor;
    const juce::File dragFolder;
    chordspage::ProgressionShelf userShelf;
    std::unique_ptr<chordspage::KeysTab> keys;
    std::unique_ptr<chordspage::ProgressionTab> progression;
    std::unique_ptr<chordspage::LibraryTab> library;
    std::unique_ptr<chordspage::CatchTab> catching;

    juce::String tab { "KEYS" };
    /** The chord mode the switch was last told to show: "on the keys", the panel's stop button,
        an undo or the host change it behind the switch's back. */
    int modeShown = -1;
    bool auditionOn = false;
    bool showing = false;
    uikit::Later release;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordsPage)
};
} // namespace qv::sampler
