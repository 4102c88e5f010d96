#pragma once

// The preset overlay's area: the room "presets", which holds the family's preset page with the
// sampler's traits (PresetTraits.h) over the processor (PresetLibrary.h). The room covers the
// panel under its header while the overlay is open and holds the page at the panel's own
// coordinates, so the page's design positions are the panel's. It wires the frame to the page:
// the preset pill's arrows and name, the overlay's opening and closing from either side, the
// "save as" button to the panel's kit-and-preset save, the hint line and status messages, the
// keys, and sounds dragged onto the panel ("file:" with one path a line, SoundDrops.h), which join
// the kit wherever no control takes them, the overlay included.
//
// Threading: message thread only.

#include "presetbrowser/PresetPage.h"
#include "sampler/editor/Room.h"
#include "sampler/editor/presets/PresetLibrary.h"

namespace qv::sampler
{
class TembrixFrame;

namespace presetui
{
class PresetRoom : public Room
{
public:
    explicit PresetRoom (TembrixFrame& panel);
    ~PresetRoom() override;

    void refresh (const PanelTick&) override;
    void resized() override;

    TembrixFrame& panel;
    PresetLibrary library;
    presetbrowser::PresetPage page;

private:
    void wireFrame();
    void pageOpened (bool open);
    void reportLoaded();
    void followNameChange();

    juce::String seenName;
};
} // namespace presetui

/** Makes the room "presets" the preset overlay's and wires the frame to it. */
void adoptPresetArea (TembrixFrame& panel);
} // namespace qv::sampler
