#pragma once

// The progression half of the shared library page in the chord/style player's panel: its folder
// rows ("p:all", a genre's "p:g:", "p:y", a folder's "p:f:", a kind's "p:y:") and list rows (a
// row's relPath is its index in allProgressions), their menus, drops and drags; the column on
// the right (the current progression's card and the tempo it is heard at) with the play, audition
// octave, "with daw" and import buttons; hearing a progression from a row or the play button; the
// "yours" menu; and deleting picked presets and progressions together.
//
// Built by the frame with the library page, the progression library it edits through and the
// imports its "yours" menu starts; the
// frame builds the buttons in its order (addButtons), calls showControls from its layout and
// timer and tick from its timer, and answers isAuditioning (the main play button's preview) and
// openProgressionsPage.
//
// Threading: message thread only. It starts and stops the chord player's preview through its
// atomic and reads the tempo the audio thread publishes.

#include "presetbrowser/PresetPage.h"
#include "styleplayer/editor/PanelFrame.h"
#include "styleplayer/editor/ProgressionImports.h"
#include "styleplayer/editor/ProgressionLibrary.h"
#include "styleplayer/processor/OvlanderProcessor.h"
#include "uikit/Button.h"

#include <functional>
#include <vector>

namespace qv::styleplayer
{
/** The label of a kind of user progression ("midi", "takes", "caught", "edited"; "yours" else). */
juce::String progressionKindLabel (const juce::String& kind);

class ProgressionRows
{
public:
    ProgressionRows (PanelFrame& frame, OvlanderProcessor& processor, presetbrowser::PresetPage& libraryPage,
                     ProgressionLibrary& progressions, ProgressionImports& imports);

    /** The column's buttons with their hints, and the clicks of play and the audition octave. */
    void addButtons (juce::Component& host);
    /** Hands the page the progressions' rows, menus, drops and drags. */
    void attach();
    /** In the progressions mode every group of them; beside the presets only "p:all". */
    std::vector<presetbrowser::FolderRow> folderRows (bool progressionsMode) const;
    std::vector<presetbrowser::PresetRef> rows (const juce::String& group, const juce::String& search) const;
    /** The column's buttons placed and shown while the page lists progressions (import always). */
    void showControls();
    /** The page's progression column: the current one's card with its chords and degrees, and
        the tempo it is heard at. */
    void paintInfo (juce::Graphics&, const uikit::Palette&);
    /** A click on a progression row hears it or stops it; the second of a double click takes
        it to the progressions page. */
    void rowClicked (const presetbrowser::PresetRef& row, bool secondClick);
    void playClicked();
    /** Ends a hearing the library started (the main play button's own playback goes on). */
    void stopPlay();
    /** A progression that stopped by itself: the rows no longer show it playing. */
    void playStopped();
    void refreshPlayButton();
    /** While the page is open: the play button and the tempo line as they stand. */
    void tickOpen();
    /** The audition octave, -2..2: what the library plays, that many octaves up or down. */
    void setAuditionOctave (int octave);
    int auditionOctave() const noexcept { return octave; }
    /** The menu of the "yours" progressions row. */
    void showYourProgressionsMenu();
    /** Picked rows with progressions among them: one question, then presets and progressions go
        together (the progressions' copy to the Trash) with one report. */
    void askDeletePicked (const juce::StringArray& presetPaths, const std::vector<presetbrowser::PresetRef>& picked, int factoryCount);
    void deletePicked (const juce::StringArray& presetPaths, const std::vector<chords::prog::Progression>& progressions);

    std::function<bool()> isAuditioning;
    std::function<void()> openProgressionsPage;

    uikit::Button libraryDawButton { "with daw: on" }, importMidiButton { "import midi" }, libraryPlayButton { "play" };
    uikit::Button auditionDownButton { "-" }, auditionUpButton { "+" }, auditionOctaveButton { "octave: 0" };

private:
    int intParam (const char* id) const { return (int) frame.paramValue (id); }

    PanelFrame& frame;
    OvlanderProcessor& processor;
    presetbrowser::PresetPage& libraryPage;
    ProgressionLibrary& progressionLib;
    ProgressionImports& imports;
    bool hearing = false; // a row or the play button started the current progression
    int octave = 0, shownTempo = 0;

    JUCE_DECLARE_NON_COPYABLE (ProgressionRows)
};
} // namespace qv::styleplayer
