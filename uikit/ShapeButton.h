#pragma once

// uikit::ShapeButton, a rounded tile with a small line icon (a named waveform-like shape, or a path
// of its own drawn in a 58 x 26 design box) and, on tiles 60 or more high, a caption under it.
// Mode and style pickers are built on it; the owner decides what `selected` becomes.
//
// Threading: message thread only.

#include "uikit/Clickable.h"

namespace qv::uikit
{
/** The named icon ("saw", "square", "wide", "narrow", "tri", "shark", "fm"; anything else a sine),
    built in a 58 x 26 design box and mapped onto area. Names compare lower-cased. */
juce::Path shapePath (const juce::String& name, juce::Rectangle<float> area);

class ShapeButton : public Clickable
{
public:
    ShapeButton();
    ShapeButton (const juce::String& caption, const juce::String& shapeName, const juce::String& hint);
    ~ShapeButton() override;

    void paint (juce::Graphics&) override;

    juce::String caption;       // under the icon on tall tiles; the hint line's name
    juce::String shapeName;     // the icon drawn by shapePath when `path` is empty
    juce::String hint;
    juce::Path path;            // an icon of its own in the 58 x 26 design box
    float captionSize = 0.0f;   // 0 or less: 28 for captions under 5 characters, else 26, shrunk to fit
    bool selected = false;

    /** The caption size a tall tile of this width uses. */
    float fittedCaptionSize (float innerWidth) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapeButton)
};
} // namespace qv::uikit
