#pragma once

// PanelDrops: everything dragged onto the sampler's window from outside it ends here. Files and
// folders from the file manager, presets and bundles, other samplers' instruments, clips from a
// host's arrangement (files or a "<vst-xml" text) and sounds a sample service names in a text.
// While a drag hovers it lights the key under the pointer on the key strip, or the drop area and
// the wave view's outline when the pointer is elsewhere; every drop ends in loadDroppedFiles,
// which sends presets and bundles to the user's presets and the rest to the processor's drop
// road. The service's sounds are looked for on the one worker this object owns, one name after
// another; an answer never reaches a panel that is gone, because the worker dies with it.
//
// Threading: message thread only (the look-up's worker reports back through the message thread).

#include "sampler/drops/SampleService.h"
#include "sampler/editor/TembrixFrame.h"

namespace qv::sampler
{
class KeyStrip;
class WaveView;
class DropArea;

class PanelDrops : public juce::FileDragAndDropTarget, public juce::TextDragAndDropTarget
{
public:
    explicit PanelDrops (TembrixFrame& panel);
    ~PanelDrops() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    bool isInterestedInTextDrag (const juce::String& text) override;
    void textDragMove (const juce::String& text, int x, int y) override;
    void textDragExit (const juce::String& text) override;
    void textDropped (const juce::String& text, int x, int y) override;

    /** The common end of every drop: key 0..127, or -1 for none. */
    void loadDroppedFiles (const juce::StringArray& files, int key);
    /** A dropped kit folder in place of the kit. */
    void loadDroppedKit (const juce::File& folder);
    /** Presets copied into the user's presets, bundles installed, by the preset overlay. */
    void importPresets (const juce::StringArray& files);

    /** The views whose feedback a drag sets (null while missing). */
    KeyStrip* keyStrip() const;
    WaveView* waveView() const;
    DropArea* dropArea() const;

    /** A service look-up is on its way (tests wait for it to end). */
    bool isLookingUp() const { return lookup.isSearching() || ! wanted.isEmpty(); }

private:
    bool canRead (const juce::File& f) const;
    void lookUpNext();

    TembrixFrame& panel;
    dawdrop::ServiceSoundSearch lookup;
    juce::StringArray wanted, found, missing;
    int lookupKey = -1;
};
} // namespace qv::sampler
