#pragma once

// The bass panel's presets area: the family's preset page (presetbrowser::PresetPage, configured
// in GruntelPresetsPage.h) mounted over the frame below its header, the file drops (preset files
// into the library, FM and 3-osc files to the engine's import), the page's import zone and the
// import overlay for other synthesizers' presets.
//
// Contract: the frame owns the area and outlives it; it mounts the area once its own controls
// exist (the page stacks above them), lays it over itself on every layout (layOver, which also
// then, after its own controls over the page, layOverlay) and ticks it with the shell's hint. What the area needs of the frame comes
// through Links, set once at mount: the page opening or closing, a preset coming in (from the
// page or an import), the page's background menu and its status line changing.
//
// Threading contract: message thread only. The import runs through importFm, on the message
// thread; the overlay is deleted from a posted message, never inside its own callbacks.

#include "bass/editor/GruntelPresetsPage.h"
#include "bass/editor/PresetImportOverlay.h"
#include "bass/processor/GruntelImport.h"
#include "bass/processor/GruntelProcessor.h"
#include "presetbrowser/PresetPage.h"
#include "uikit/window/Shell.h"

#include <functional>
#include <memory>

namespace qv::bass::bassui
{
class PresetsArea
{
public:
    struct Links
    {
        std::function<void (bool open)> openChanged;
        /** A preset came in: from the page, or from an import of other synthesizers' files. */
        std::function<void()> presetLoaded;
        std::function<void (const juce::MouseEvent&)> backgroundMenu;
        std::function<void()> statusChanged;
    };

    PresetsArea (GruntelProcessor& processor, uikit::Shell& frame);

    void mount (Links links);
    void unmount();
    /** Lays the page over the frame; true while it is open. */
    bool layOver();
    /** Puts the import overlay, where one shows, over everything the frame placed. */
    void layOverlay();
    void tick (const uikit::Hint& hint);

    /** Files the panel takes from a drag: preset files, FM and 3-osc files, any folder. */
    bool isInterestedInFileDrag (const juce::StringArray& files) const;
    /** Preset files go into the library, FM and 3-osc files to the engine's import. */
    void filesDropped (const juce::StringArray& files);
    /** Hands FM and 3-osc files and folders to the engine's import and reports what came in. */
    void importFmPresets (const juce::StringArray& items);
    void showImportOverlay();
    /** Deletes that import overlay from a posted message (never inside its own callbacks). */
    void closeImportOverlayLater (const ImportOverlay* which);

    /** The engine's import of other synthesizers' presets (GruntelProcessor::importPresets):
        how many came in, the first one's relative name and the notes on what did not. */
    std::function<ImportResult (const juce::Array<juce::File>&)> importFm;
    /** Where the import overlay opens next: the folder of the last FM or 3-osc import (shared
        by every panel of the plug-in; message thread only). */
    static juce::String& lastFmImportFolder();

    GruntelProcessor& processor;
    PresetLibrary presetLibrary { processor };
    presetbrowser::PresetPage presetPage { presetLibrary, presetTraits() };
    std::unique_ptr<ImportOverlay> importOverlay;

private:
    uikit::Shell& frame;
    Links links;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsArea)
};
} // namespace qv::bass::bassui
