#pragma once

// What comes into the chord/style player's progression library from files: the import chooser
// (MIDI and progression files, or folders of them), files dropped on the window or the library
// page, progression (.ovprog) files joining yours under free names, preset files handed to the
// preset page, and MIDI files read for their chords: one file asks for its name, several are kept
// under their file names; a folder on show on the library page takes what comes in.
//
// Built by the frame beside the progression library it adds to; the chooser answers later and
// does nothing once the frame has gone.
//
// Threading: message thread only; files are read here, on the message thread, as the rest of the
// window does.

#include "presetbrowser/PresetPage.h"
#include "styleplayer/editor/PanelFrame.h"
#include "styleplayer/editor/ProgressionLibrary.h"
#include "styleplayer/processor/OvlanderProcessor.h"

#include <memory>

namespace qv::styleplayer
{
class ProgressionImports
{
public:
    ProgressionImports (PanelFrame& frame, OvlanderProcessor& processor, presetbrowser::PresetPage& libraryPage,
                        ProgressionLibrary& progressions);

    void chooseMidiImport();
    void chooseImportFiles (const juce::String& patterns, const juce::String& title);
    /** Progression files, MIDI files (and folders of them) and preset files: the count taken in. */
    int importFiles (const juce::StringArray& paths);
    /** One file asks for its name; several are kept under their file names. Files that gave chords. */
    int importMidiFiles (const juce::StringArray& files);
    bool importMidiFile (const juce::File& file, const juce::String& name);
    /** Keeps the steps as a "midi" progression; the name it was stored under (empty: none). */
    juce::String saveMidiProgression (const std::vector<chords::prog::Step>& steps, const juce::String& typed);

    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::String lastImportedName; // the name the last MIDI import was stored under

private:
    int intParam (const char* id) const { return (int) frame.paramValue (id); }

    PanelFrame& frame;
    OvlanderProcessor& processor;
    presetbrowser::PresetPage& libraryPage;
    ProgressionLibrary& progressionLib;

    JUCE_DECLARE_NON_COPYABLE (ProgressionImports)
};
} // namespace qv::styleplayer
