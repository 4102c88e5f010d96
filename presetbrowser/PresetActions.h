#pragma once

// presetbrowser::PresetActions, the preset page's library operations behind its buttons, menus,
// drags and drops: saving, renaming, deleting to the Trash, folders, putting presets into
// folders, showing files, export and import. The processor's part goes through Library; the
// files' part through framework/presets, platform/ and Files.h; questions and alerts through the
// page's Prompt. Every result is reported in the page's status message or an alert; nothing here
// throws. The page (PageFrame) owns one and hands it out as actions().
//
// Safety: paths shown in the file browser, exported or trashed are resolved inside the presets
// folder (platform/ does the showing, with an argument list); a failed trash is reported and never
// renames the loaded preset; a rename that only changes letter case renames the file in place;
// a folder that could not be made is reported as such; dropped folders are walked without
// following link loops.
//
// Threading: message thread only. Prompts and file choosers answer later on the message thread
// through a weak reference and do nothing once the actions have gone; bundles are installed off
// the message thread by the BundleInstaller, which answers on it.

#include "presetbrowser/BundleInstaller.h"
#include "presetbrowser/Library.h"
#include "presetbrowser/PageFrame.h"
#include "presetbrowser/Prompt.h"
#include "presetbrowser/Traits.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qv::presetbrowser
{
class PresetActions
{
public:
    PresetActions (Library& library, const Traits& traits, Prompt& prompt, PageFrame& frame);

    //==============================================================================
    // Saving.
    void showSaveDialog();
    /** The folder the save dialog proposes before the remembered folder is considered. */
    juce::String defaultSaveFolder() const;
    void confirmSaveName (const juce::String& typed);
    void finishSave (const juce::String& relName);

    //==============================================================================
    // Renaming.
    void renameCurrent();
    void renameAnswer (const juce::String& oldName, const juce::String& typed);
    /** A row's "rename...": the new name stays in the row's folder unless it holds "/" itself. */
    void askRenameRow (const PresetRef& row);
    void renameRowAnswer (const juce::String& oldName, const juce::String& typed);

    //==============================================================================
    // Deleting to the Trash.
    void askDeleteCurrent();
    void askDeleteRow (const PresetRef& row);
    /** The answer of either question: the preset to the Trash (the loaded one or any row's). */
    void deletePresetConfirmed (const juce::String& relName);
    void askDeletePicked();
    /** factoryCount: the picked factory rows, which stay (the report may say so). */
    void deletePickedConfirmed (const juce::StringArray& relNames, int factoryCount = 0);
    /** The presets to the Trash (the loaded one leaves its name behind); the count that went. */
    int trashPresets (const juce::StringArray& relNames, int& failed);

    //==============================================================================
    // Folders.
    void askNewFolder (const juce::String& parent);
    void createFolderNamed (const juce::String& typed);
    void newFolderWithPreset (int rowIndex, const juce::String& typed);
    void putPresetInFolder (int rowIndex, const juce::String& folder, bool copy);
    void movePresets (const std::vector<PresetRef>& rowsToPut, const juce::String& folder, bool copy);
    void askRenameFolder (const juce::String& folder);
    void renameFolderNamed (const juce::String& oldFolder, const juce::String& typed);
    void askDeleteFolder (const juce::String& folder, int count);
    void deleteFolderConfirmed (const juce::String& folder);

    //==============================================================================
    // Showing files.
    /** "show in finder": the loaded user preset's file, else the presets folder (made when missing). */
    void revealCurrent();
    void revealFolder (const juce::String& folder);

    //==============================================================================
    // Export and import.
    void exportPreset (const juce::File& source, const juce::String& title);
    /** Where a save chooser goes: the title, the file it proposes, its pattern and flags.
        launchSaveChooser shows it (a native chooser by default) and hands the chosen file on,
        or none when cancelled; a test replaces it to answer as a user would. */
    struct SaveChoice
    {
        juce::String title;
        juce::File start;
        juce::String pattern;
        int flags = 0;
    };
    std::function<void (const SaveChoice&, std::function<void (const juce::File&)>)> launchSaveChooser;
    /** The export chooser's answer: copies and reports. */
    void exportFinished (const juce::File& source, const juce::File& chosen);
    /** With traits.bundles: the presets (relative names) written as one bundle where a save
        chooser says, proposed on the desktop as suggestedName; nothing for an empty list. */
    void exportPresets (const juce::StringArray& relNames, const juce::String& suggestedName);
    /** The bundle chooser's answer: its extension made the bundle's, written, reported, shown. */
    void bundleChosen (const juce::StringArray& relNames, const juce::File& chosen);
    /** The user presets inside a folder, sub-folders included, in the store's order. */
    juce::StringArray presetsInFolder (const juce::String& folder) const;
    void pickPresetsToImport();
    /** Copies preset files and folders of them into the library and reports; the count of
        presets copied. Bundles among them or found in the folders (traits.bundles) are
        installed off the message thread meanwhile ("installing ..."), and then the report
        counts their presets too. */
    int importPresets (const juce::Array<juce::File>& items);
    /** What the page takes from a file drag: preset files and folders. */
    bool wantsFiles (const juce::StringArray& paths) const;

    //==============================================================================
    // The page's prompt, for the questions of the page's own menus too.
    void alert (const juce::String& title, const juce::String& message);
    void ask (const juce::String& title, const juce::String& message, const juce::String& button,
              const juce::String& initialName, std::function<void (PresetActions&, const juce::String&)> onOk);
    juce::File presetFileOf (const juce::String& relName) const;

private:
    /** The import's report, the yours group shown and the rows rebuilt. */
    void importFinished (int count, const juce::String& problem);

    Library& library;
    const Traits& traits;
    Prompt& prompt;
    PageFrame& frame;
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<BundleInstaller> bundleInstaller; // made with the first bundle to install

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetActions)
    JUCE_DECLARE_NON_COPYABLE (PresetActions)
};
} // namespace qv::presetbrowser
