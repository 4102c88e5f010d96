#pragma once

// A tile that says how a sound plays across the keys: a small line picture of the mode beside its
// name, the description on the hint line. Lit (`on`) it is filled in the accent. kitui::modeIcon
// draws the four modes' pictures on a 58 x 26 grid, which the tile scales to 17 px high.
//
// Threading: message thread only.

#include "uikit/ShapeButton.h"

namespace qv::sampler
{
namespace kitui
{
/** The line picture of a play mode (0 beats, 1 melodic, 2 voice, 3 and above classic), open lines
    on a 58 x 26 grid. */
juce::Path modeIcon (int mode);
/** The picture of cutting at the hits: five thin upright bars on the same grid. */
juce::Path chopIcon();
} // namespace kitui

class ModeTile : public uikit::ShapeButton
{
public:
    ModeTile (const juce::String& caption, const juce::String& secondText, const juce::String& description);
    ~ModeTile() override;

    void paint (juce::Graphics&) override;

    /** Where the picture and the caption stand, in the tile's own coordinates. */
    juce::Rectangle<float> iconArea() const;
    juce::Rectangle<float> captionArea() const;

    /** The caption's height; 0 means 19. */
    float fontHeight = 0.0f;
    /** The tile is the current mode. */
    bool on = false;

private:
    juce::Font captionFont() const;
    /** The left edge of the picture and caption, centred together as one group. */
    float groupLeft() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeTile)
};
} // namespace qv::sampler
