#pragma once

// ImportOverlay, the bass panel's in-window file browser for other synthesizers' presets (FM
// patches and banks, three-oscillator states: ".fst", ".fxp", ".fxb"). It imports nothing
// itself: "import selected", "import this folder" and a double click on a file hand the files to
// onImport; "cancel" calls onCancel. Its owner deletes it later, never inside those callbacks.
//
// Threading: message thread only. The browser's folder listing runs on JUCE's own directory
// thread; the summary is counted on the message thread when the folder or selection changes.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::bass
{
class ImportOverlay : public juce::Component, public juce::FileBrowserListener
{
public:
    explicit ImportOverlay (const juce::File& initialFolder);
    ~ImportOverlay() override;

    std::function<void (const juce::Array<juce::File>&)> onImport;
    std::function<void()> onCancel;

    /** "N PRESET FILES IN THIS FOLDER (+ M SUBFOLDERS, INCLUDED WHEN YOU IMPORT THE FOLDER)", and
        "import selected" enabled while something is selected. */
    void refreshSummary();
    /** The summary's text for a count of preset files and of sub-folders (before upper-casing). */
    static juce::String summaryText (int presetFiles, int subfolders);

    void importSelected();
    void importFolder();
    /** The root the "drives" button goes to. */
    static juce::File drivesFolder();

    // juce::FileBrowserListener
    void selectionChanged() override { refreshSummary(); }
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File&) override { refreshSummary(); }

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::WildcardFileFilter filter { "*.fst;*.fxp;*.fxb", "*", "FM / 3-osc presets" };
    juce::FileBrowserComponent browser;
    juce::TextButton importSelectedButton { "import selected" }, importFolderButton { "import this folder" },
        drivesButton { "drives" }, documentsButton { "documents" }, cancelButton { "cancel" };
    juce::Label summary;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImportOverlay)
};
} // namespace qv::bass
