#pragma once

// HomeButton, the panel's small icon buttons (the keys button over the wave, the browse row's
// icons): a line icon with no box, drawn in the accent while lit; a word beside it or in its
// place, left-aligned, in the on colour and underlined while lit when it stands alone. Icon 5 is the keys: three white
// keys and two black ones; 2 is the back arrow, 3 the save tray, 4 the presets list, -1 no icon,
// any other a house.
//
// Threading: message thread only.

#include "uikit/Clickable.h"

namespace qv::sampler
{
class HomeButton : public uikit::Clickable
{
public:
    explicit HomeButton (int icon);
    ~HomeButton() override;

    void paint (juce::Graphics&) override;

    const int icon;
    bool on = false;
    /** A word beside the icon, or in place of it with icon -1 (the browse row's "store"). */
    juce::String label;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HomeButton)
};
} // namespace qv::sampler
