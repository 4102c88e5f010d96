#pragma once

// The progression library as the chord/style player's panel offers it: the picker under the
// progression bar and the progression menu, saving caught chords and takes, renaming and deleting
// (a copy kept in the Trash first), folders, the current progression as a MIDI file for the drag
// pill, progressions dragged out as MIDI files, and the .ovprog export (imports are
// ProgressionImports, beside it). The edits themselves are proglib's; every one ends with the
// library saved.
//
// Built by the frame with the shared library page, the progression bar and its menu button (the
// menus open under them) and the step row; it tells the frame through its callbacks when the
// current progression changed (showCurrent), when an import wants the PROGRESSIONS page, and when
// a deleted progression was being auditioned. Menus, prompts and the chooser answer later and do
// nothing once the frame has gone.
//
// Threading: message thread only. The library it edits is the processor's message-thread copy;
// files are written and read here, on the message thread, as the rest of the window does.

#include "chords/Theory.h"
#include "presetbrowser/PresetPage.h"
#include "styleplayer/editor/PanelFrame.h"
#include "styleplayer/editor/SmallButtons.h"
#include "styleplayer/editor/StepRow.h"
#include "styleplayer/processor/OvlanderProcessor.h"

#include <functional>
#include <memory>
#include <vector>

namespace qv::styleplayer
{
class ProgressionLibrary
{
public:
    ProgressionLibrary (PanelFrame& frame, OvlanderProcessor& processor, presetbrowser::PresetPage& libraryPage, ProgBar& bar,
                        juce::Component& menuButton, StepRow& timeline);

    void showProgressionPicker();
    void showProgressionMenu();
    void applyProgressionPick (int id, const std::vector<chords::prog::Progression>& list);
    void selectProgression (const chords::prog::Progression& p);
    bool canSaveCaught() const;
    bool canSaveTake() const;
    void askSaveCaught();
    void saveCaughtProgression (const juce::String& typed);
    void askSaveTake();
    void saveTakeProgression (const std::vector<chords::prog::Step>& steps, const juce::String& typed);
    void renameProgression (const juce::String& oldName);
    /** Every user progression of the name, once its copy is in the Trash; false when none went. */
    bool deleteUserProgressions (const juce::String& name);
    void deleteCurrentProgression();
    /** Adds p to the user's progressions under p's name or the next free one beside it, saves and
        picks it; its name, or empty when every name is taken. */
    juce::String addUserProgression (chords::prog::Progression p);
    /** The progression's MIDI file in the key, numbered past the paths in taken; written or not,
        the file it should be (empty when its name would leave the folder). */
    juce::File writeProgressionMidiFile (const chords::prog::Progression& p, const juce::StringArray& taken = {});
    /** Saves the library; a failure is shown in the hint box. */
    bool saveLibrary();
    void askName (const juce::String& title, const juce::String& message, const juce::String& button, const juce::String& initial,
                  std::function<void (ProgressionLibrary&, const juce::String&)> onOk);
    void showProgressionRowMenu (int index);
    void showProgressionFolderMenu (const juce::String& folder);
    void putProgressionsInFolder (const std::vector<chords::prog::Progression>& items, const juce::String& folder);
    void askNewProgressionFolder (std::function<void (ProgressionLibrary&, const juce::String&)> then);
    /** The progressions a "prog:" description names (indices outside the list are skipped). */
    std::vector<chords::prog::Progression> progressionsOfDrag (const juce::String& description) const;
    bool progressionDragFiles (const juce::String& description, juce::StringArray& files, bool& canMoveFiles);
    /** The library page on the current progression's genre (or yours). */
    void browseProgressions();
    /** The current progression as a MIDI file for the drag pill; empty on failure. */
    juce::String writeProgressionDragFile();
    /** Writes the progressions as one .ovprog file in the temporary "Ovlander export" folder and
        offers it in a save chooser (the page's) for the copy the user keeps. */
    juce::File exportProgressions (const std::vector<chords::prog::Progression>& list, const juce::String& baseName);
    static juce::String ovprogLine (const chords::prog::Progression& p);

    /** The frame shows the current progression again (its bar). */
    std::function<void()> onCurrentChanged;
    /** The frame goes to the PROGRESSIONS page, remembering the page it leaves. */
    std::function<void()> openProgressionsPage;
    /** The frame opens the import chooser ("import a MIDI file..." in the menus). */
    std::function<void()> onImportAsked;
    /** The frame ends the main play button's preview. */
    std::function<void()> stopAudition;

    /** Where the drag, export and deleted-copy folders live: the system's temporary folder. */
    juce::File tempRoot;

    /** Tells the frame the current progression changed. */
    void showCurrent()
    {
        if (onCurrentChanged)
            onCurrentChanged();
    }

private:
    int intParam (const char* id) const { return (int) frame.paramValue (id); }

    PanelFrame& frame;
    OvlanderProcessor& processor;
    presetbrowser::PresetPage& libraryPage;
    ProgBar& bar;
    juce::Component& menuButton;
    StepRow& timeline;

    JUCE_DECLARE_NON_COPYABLE (ProgressionLibrary)
};
} // namespace qv::styleplayer
