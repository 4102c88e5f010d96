#pragma once

// uikit::Button, the kit's word button: a caption in a rounded box with a click callback. Tabs,
// actions, switches and the products' drag-out buttons are built on it. The owner sets the plain
// fields and repaints; a release inside an enabled button calls onClick.
//
// Threading: message thread only.

#include "uikit/Clickable.h"

namespace qv::uikit
{
class Button : public Clickable, public juce::SettableTooltipClient
{
public:
    Button();
    explicit Button (const juce::String& caption);
    ~Button() override;

    void paint (juce::Graphics&) override;

    juce::String caption;              // drawn upper-cased
    juce::String hint;                 // when not empty, the hint line shows caption and hint
    bool on = false;                   // selected
    bool filled = false;               // the on state fills the box instead of outlining it
    bool enabled = true;               // takes clicks and hover; disabled draws at 35 % alpha
    bool framed = true;                // outlined while off
    juce::Colour colour { 0x00000000 }; // fully transparent means the palette's accent
    float fontHeight = 11.0f;          // nominal caption size

protected:
    bool takesClicks() const override { return enabled; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Button)
};
} // namespace qv::uikit
