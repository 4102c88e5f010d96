#pragma once

// uikit::FolderPicker, the one-row "FOLDER" control that save dialogs carry under their name field:
// the top level of the user's folder, one of its sub-folders, or a new sub-folder typed on the
// spot. It knows nothing of the file system: it is given the existing sub-folders as relative
// paths ("Drums", "Drums/Kicks") and hands back relative paths; it never creates folders.
//
// Threading: message thread only. A picker attached to a juce::AlertWindow is owned by it: it
// listens to the window and deletes itself when the window is deleted.

#include "uikit/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::uikit
{
class FolderPicker : public juce::Component, public juce::ComponentListener
{
public:
    static constexpr int topLevelItem = 1;
    static constexpr int newFolderItem = 2;
    static constexpr int firstFolderItem = 10;

    /** initial selects that folder when it is one of folders (exact match), else the top level. */
    FolderPicker (const juce::StringArray& folders, const juce::String& initial);
    ~FolderPicker() override;

    /** Leaves new-folder mode and chooses the folder (empty: the top level). */
    void setFolder (const juce::String& relativePath);
    /** Shows the name editor (empty, focused when on screen) in place of the pick button. */
    void startNewFolder();
    /** The typed name, trimmed, in new-folder mode; else the chosen folder. */
    juce::String getFolder() const;
    /** Where a dialog stores an item of that name: folder + "/" + the trimmed name, or the trimmed
        name alone when the folder is empty. */
    juce::String pathFor (const juce::String& name) const;

    juce::PopupMenu buildMenu() const;
    void showMenu();
    void menuItemChosen (int result);

    bool isInNewFolderMode() const noexcept { return newFolderMode; }

    void resized() override;
    void paint (juce::Graphics&) override;
    void componentBeingDeleted (juce::Component&) override;

    /** Creates a picker, adds it to the window as a custom component and lets the window own it. */
    static FolderPicker* addTo (juce::AlertWindow& window, const juce::StringArray& folders, const juce::String& current);
    /** The first custom component of the window that is a picker, or null. */
    static FolderPicker* findIn (juce::AlertWindow& window);

    const juce::StringArray folders;
    juce::String current;
    Button pickButton, cancelButton;
    juce::TextEditor nameEditor;

private:
    bool newFolderMode = false;
    juce::Component::SafePointer<juce::Component> owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FolderPicker)
};

/** The same as FolderPicker::addTo. */
FolderPicker* attachFolderPicker (juce::AlertWindow& window, const juce::StringArray& folders, const juce::String& initial);
/** The same as FolderPicker::findIn. */
FolderPicker* findFolderPicker (juce::AlertWindow& window);
} // namespace qv::uikit
