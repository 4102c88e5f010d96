#pragma once

// The eight style tiles of the chord/style player's panel and the layers under the main style: a
// tile's click picks the style (its defaults set), or on the LAYERS page turns its layer on or
// off, remembering the level it had; which layer the LAYERS page shows (the one picked by a press
// on its level knob, or the first on); the tiles' layered marks and hints, the layer knobs'
// dimming and the LAYERS tab's caption and colour as the parameters stand.
//
// The frame builds the tiles in its own order (addTiles, after the layer knobs), shows and places
// them from its resized() (setShown, place), refreshes them from its timer (tick) and hands it a
// press on a layer's level knob (pressLayerKnob). The LAYERS tab is the frame's; this class only
// captions and colours it.
//
// Threading: message thread only. What the tiles show is rebuilt only when a stamp of the styles,
// the layers and the page changed, so the frame's tick stays free of allocation.

#include "styleplayer/editor/PanelFrame.h"
#include "styleplayer/editor/SmallButtons.h"
#include "styleplayer/processor/OvlanderProcessor.h"
#include "uikit/Button.h"

#include <array>

namespace qv::styleplayer
{
class StyleTiles
{
public:
    StyleTiles (PanelFrame& frame, OvlanderProcessor& processor, uikit::Button& layersTab);

    /** The tiles, shown; the layer knobs (already built) looked up by their ids. */
    void addTiles (juce::Component& host);
    void setShown (bool shown);
    /** The tiles placed, the main one selected, the marks refreshed. */
    void place();
    void tick();

    /** A tile's click: the style picked, or on the LAYERS page its layer on or off. */
    void clicked (int style);
    void toggleLayer (int style);
    /** A press on a layer's level knob picks that layer for the LAYERS page; false when the
        press was on none. */
    bool pressLayerKnob (const juce::MouseEvent&);

    /** The layer the LAYERS page shows the octave, pan and tone of. */
    int shownLayer() const;
    bool isLayerOn (int style) const;
    /** The marks, hints, knob dimming and the LAYERS tab as the parameters stand. */
    void refresh();

    const juce::OwnedArray<StyleBox>& tiles() const noexcept { return boxes; }

private:
    int intParam (const char* id) const { return (int) frame.paramValue (id); }

    PanelFrame& frame;
    OvlanderProcessor& processor;
    uikit::Button& layersButton;

    juce::OwnedArray<StyleBox> boxes;
    juce::StringArray hints;
    std::array<uikit::Knob*, 8> layerKnobs {};
    float levelMemory[8] {};
    bool pickedByUser = false;
    int picked = 1;
    int shownStamp = -1;

    JUCE_DECLARE_NON_COPYABLE (StyleTiles)
};
} // namespace qv::styleplayer
