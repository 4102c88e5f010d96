#pragma once

// The centre of the bass panel's simple view: in place of the shape tiles, the live view of the
// sound (see it), the pup that hops on every note, or the layer under another bass; the three
// buttons that switch between them (at most one shows), the live view shown by itself once a
// shape was picked and the pointer left the centre, and the live view's mode following the knob
// under the pointer.
//
// Contract: the frame owns the area; the frame's knob map and shape tiles outlive it. The frame
// mounts it once (mount), places its parts where the simple view shows them, and ticks it in its
// timer with what it measured (levels, silent ticks). Switching lays the frame out again.
// Threading contract: message thread only. The live view reads the processor's output ring
// (enabled here while it shows) and the clipper's record, both lock-free.

#include "bass/processor/GruntelProcessor.h"
#include "uikit/Button.h"
#include "uikit/Knob.h"
#include "uikit/ShapeButton.h"
#include "uikit/live/View.h"
#include "uikit/mascot/View.h"
#include "uikit/window/PointerWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

namespace qv::bass::bassui
{
class CentreArea
{
public:
    using KnobMap = std::map<juce::String, std::unique_ptr<uikit::Knob>>;

    CentreArea (GruntelProcessor& processor, juce::Component& frame, const KnobMap& knobs,
                const juce::OwnedArray<uikit::ShapeButton>& shapeTiles, const uikit::PointerWatch& pointer);

    /** The pup, its button, the see-it button and the live view, hidden on the frame. */
    void mount();
    /** The layer button, hidden on the frame. */
    void mountLayerButton();

    void setScopeShown (bool on);
    void setMascotShown (bool on);
    void setLayerShown (bool on);
    /** True while the live view, the pup or the layer takes the shape tiles' place. */
    bool showsCentre() const { return seeItButton.on || pupButton.on || layerButton.on; }
    /** A shape was picked in the simple view: the live view comes up once the pointer leaves. */
    void arm();
    /** The output clipper's reduction since the last call, in dB (0 when nothing was clipped,
        -100 for a record of 0 or less). */
    float gainReductionDb();

    void hideAll();
    /** The simple view's centre: the live view (unless the LFO under the pointer takes its
        place), the pup and the three buttons. */
    void layOut (bool lfoInDisplay);

    void tickPup (float level, int silentTicks);
    /** Shows the live view by itself once armed and the pointer is out of the centre. */
    void autoShowScope (bool simpleView, bool pointerInCentre, float seconds);
    /** The live view's mode for the knob under the pointer, and its pull while it shows. */
    void tickLiveView (bool simpleView, bool lfoHovered, int idleTicks);

    uikit::Button seeItButton { "see it" }, layerButton { "layer" };
    live::View seeView;
    mascot::View mascotView;
    mascot::FaceButton pupButton;
    bool seeItArmed = false;

private:
    /** The live view's mode for the knob under the pointer; true when it changed. */
    bool pickSeeModeForHover (bool simpleView, bool lfoHovered);
    void relayout();

    GruntelProcessor& processor;
    juce::Component& frame;
    const KnobMap& knobs;
    const juce::OwnedArray<uikit::ShapeButton>& shapeTiles;
    const uikit::PointerWatch& pointer;
    float seeItArmTime = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CentreArea)
};
} // namespace qv::bass::bassui
