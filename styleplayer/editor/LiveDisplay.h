#pragma once

// The display band over the style tiles of the chord/style player's panel: by default it shows
// the tiles; "see it" turns it into the live view of the sound (a waterfall of its frequencies,
// or, while a control is under the pointer, the spectrum or the level that control shapes) and
// the pup's face turns it into the pup, hopping along to what is played.
//
// The frame builds the views in its own order (addLiveView, addPup), shows and places them from
// its resized() (layout), and calls tick() from its timer with the level it measured. Opening or
// closing a view lays the frame out again.
//
// Threading: message thread only. The live view reads the processor's ring of recent audio, which
// is filled only while the view is open (its enabled flag, an atomic, set here).

#include "styleplayer/editor/PanelFrame.h"
#include "styleplayer/processor/OvlanderProcessor.h"
#include "uikit/Button.h"
#include "uikit/live/View.h"
#include "uikit/mascot/View.h"
#include "uikit/window/DisplayBand.h"

namespace qv::styleplayer
{
class LiveDisplay
{
public:
    LiveDisplay (PanelFrame& frame, OvlanderProcessor& processor);

    /** The live view and its "see it" button. */
    void addLiveView (juce::Component& host);
    /** The pup and its face button; the band's clicks and the view's settings. */
    void addPup (juce::Component& host);
    void layout (bool libraryOpen);
    /** The live view pulled and the pup moved, while heard lately or just opened. */
    void tick (float level, bool heardLately, bool libraryOpen);

    void setScopeShown (bool on) { display.setLive (on); }
    void setPupShown (bool on) { display.setPup (on); }
    /** Whether the band shows the style tiles (neither view is open). */
    bool tilesShown() const { return display.own(); }

    live::View scope;
    uikit::Button seeItButton { "see it" };
    mascot::View mascot;
    mascot::FaceButton pupButton;

private:
    PanelFrame& frame;
    OvlanderProcessor& processor;
    uikit::DisplayBand display { seeItButton, pupButton };
    float pupFollower = 0.0f, pupSinceHit = 1.0f;
    int pupNoteCount = 0, shownPupCount = -2, shownScopeMode = 1;
    bool scopeWasShown = false, pupWasShown = false;
    juce::String shownScopeTitle, pupStatus;

    JUCE_DECLARE_NON_COPYABLE (LiveDisplay)
};
} // namespace qv::styleplayer
