#pragma once

// uikit::DisplayBand, what the display band of a product's face shows: the product's own view, the
// live view ("see it") or the pup. The three exclude one another, so opening one closes the
// other; the band keeps the mode, clicks the "see it" button and the pup's face through to it,
// sets their lit states and repaints them. After every change it calls onChange, where the
// product feeds its live view's rings while the live view shows, clears the view's traces when it
// has just opened, shows its own views for the mode and relays out. Captions, rings and views stay
// the product's.
//
// A product whose own view hands over to the live view by itself arms following (after a pick on
// its own view): from then on, followMouse() closes the live view while the mouse is on the own
// view and opens it again once the mouse has been away for followDelaySeconds. A click on "see
// it" stops following.
//
// Threading: message thread only.

#include "uikit/Button.h"
#include "uikit/mascot/View.h"

#include <functional>

namespace qv::uikit
{
class DisplayBand
{
public:
    enum class Mode
    {
        own,
        live,
        pup
    };

    static constexpr float followDelaySeconds = 0.35f;

    /** Takes over both buttons' onClick; they outlive the band. */
    DisplayBand (Button& seeIt, mascot::FaceButton& pupFace);

    /** After every change of mode, true when the live view has just opened. */
    std::function<void (bool liveOpened)> onChange;

    /** When set, "see it" swaps to this caption while the live view shows instead of lighting up. */
    juce::String liveCaption;
    /** The lit "see it" button fills its box instead of outlining it. */
    bool fillWhenLit = false;

    Mode mode() const noexcept { return current; }
    bool own() const noexcept { return current == Mode::own; }
    bool live() const noexcept { return current == Mode::live; }
    bool pup() const noexcept { return current == Mode::pup; }

    /** On: the live view, closing the pup. Off: back to the own view, unless the pup shows. */
    void setLive (bool on);
    /** On: the pup, closing the live view. Off: back to the own view, unless the live view shows. */
    void setPup (bool on);

    /** Following: armed by a pick on the own view, stopped by a click on "see it". */
    void follow();
    void stopFollowing() noexcept { following = false; }
    bool isFollowing() const noexcept { return following; }
    /** One tick of following; blocked (the preset page over the band) holds it like the pup does. */
    void followMouse (bool overOwnView, bool blocked, float seconds);

private:
    void show (Mode next);

    Button& seeIt;
    mascot::FaceButton& pupFace;
    const juce::String idleCaption;
    Mode current = Mode::own;
    bool following = false;
    float awaySeconds = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayBand)
};
} // namespace qv::uikit
