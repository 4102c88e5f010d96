#pragma once

// uikit::Clickable, what the kit's small click targets share (the word button, the shape tiles, the
// header's "i" and notice tag, the pup's face button): the hover kept from the mouse's enter and
// exit events, and onClick on a release inside. Each control draws itself.
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::uikit
{
class Clickable : public juce::Component
{
public:
    Clickable();
    ~Clickable() override;

    /** A release inside calls onClick, while the control takes clicks. */
    void mouseUp (const juce::MouseEvent&) override;
    /** Both keep `hovered` and repaint. */
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    std::function<void()> onClick;

    /** The mouse is over the control (kept from the enter and exit events). */
    bool hovered = false;

protected:
    /** Whether a release inside calls onClick now: always, unless a control says otherwise. */
    virtual bool takesClicks() const { return true; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Clickable)
};
} // namespace qv::uikit
