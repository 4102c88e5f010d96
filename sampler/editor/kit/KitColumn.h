#pragma once

// The kit column: the kit's "volume" and "drive" knobs in the right column, over every page and
// the preset overlay, and the "kit" button above the kit list. The button sits in the browse
// column's space, so it is a child of the panel rather than of this room; it shows while the
// browse room does and follows the kit's name, checked on every tick without allocating.
//
// Threading: message thread only.

#include "sampler/editor/kit/KitButton.h"
#include "sampler/editor/kit/KitRoom.h"

namespace qv::sampler
{
class KitColumn : public KitRoom
{
public:
    explicit KitColumn (TembrixPanel& panel);
    ~KitColumn() override;

    void refresh (const PanelTick&) override;
    void pageShown (const Page&) override;
    void kitChanged() override;

    /** The button's text, size, place and hint for the processor's kit name. */
    void updateKitLabel();

    KitButton kitButton;

private:
    void showKitButton();

    juce::String shownKit;
    bool shownDark = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitColumn)
};
} // namespace qv::sampler
