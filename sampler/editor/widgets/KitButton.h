#pragma once

// The "kit" button above the kit list: it names the loaded kit (the last part of its name under
// the user's kits folder), as wide as its text needs and never wider than the column, shortened
// in the middle when the name does not fit, in which case its hint gives the whole name.
//
// Threading: message thread only.

#include "uikit/Button.h"
#include "uikit/Palette.h"

namespace qv::sampler
{
class KitButton : public uikit::Button
{
public:
    KitButton();
    ~KitButton() override;

    /** Text, size, colour, bounds and hint for the kit name ("Drums/808 Night" shows 808 Night)
        and the kit's own hint (empty: the usual one), within the room it may take in its
        parent (by default the browse column's row above the kit list). */
    void update (const juce::String& kitName, const juce::String& kitHint, const uikit::Palette& palette,
                 juce::Rectangle<float> room = { 14.0f, 326.0f, 238.0f, 24.0f });

    /** The name shown: kitName from its last "/" on. */
    static juce::String shownName (const juce::String& kitName);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitButton)
};
} // namespace qv::sampler
