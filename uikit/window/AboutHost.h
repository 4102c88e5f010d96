#pragma once

// uikit::AboutHost, the About overlay as every window of the family holds it: opened over its
// owner's whole area, closed by the overlay's own close button or a click outside the card, and
// deleted from the message loop after that callback has returned (the callback runs inside the
// overlay's mouse handler). A window too small for the card can be grown while the overlay is
// open and is given its own size back when it closes.
//
// Threading: message thread only. A close request that arrives after the overlay it came from was
// already replaced or closed does nothing.

#include "uikit/about/AboutPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qv::uikit
{
class AboutHost
{
public:
    AboutHost (juce::Component& owner, AboutInfo info);
    ~AboutHost();

    /** Opens the overlay on a page ("ABOUT" or "CREDITS", any case), replacing an open one. */
    void open (const juce::String& tab);
    /** Deletes the overlay now; the window returns to the size it had before it grew. */
    void close();

    bool isOpen() const noexcept { return overlay != nullptr; }
    AboutPanel* get() const noexcept { return overlay.get(); }

    /** The owner's resized(): the overlay keeps covering it. */
    void layout();

    /** When set, a window smaller than minimumSize is grown to it through this while the overlay
        is open (the owner is a freely resizable window's whole face). */
    std::function<void (int width, int height)> resizeWindow;
    juce::Point<int> minimumSize { 700, 460 }; // the 720 x 500 card may overhang its window a little

    /** After the overlay has gone (by close() or by its own request). */
    std::function<void()> onClosed;

    const AboutInfo info;

private:
    juce::Component& owner;
    std::unique_ptr<AboutPanel> overlay;
    juce::Point<int> sizeBefore;

    JUCE_DECLARE_NON_COPYABLE (AboutHost)
};
} // namespace qv::uikit
