/*
 * Draws upper-cased text in a pill, outlined in the accent colour at rest and filled with it while
 * the inherited `hovered` is set. Nothing is drawn until a palette is found.
 */
#include "uikit/Tag.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::uikit
{
Tag::Tag() { setMouseCursor (juce::MouseCursor::PointingHandCursor); }
Tag::Tag (const juce::String& t) : Tag() { text = t; }
Tag::~Tag() = default;

void Tag::paint (juce::Graphics& g)
{
    auto* palette = findPalette (*this);
    if (palette == nullptr)
        return;

    // The inset keeps the outer half of the outline's stroke from being clipped.
    const auto box = getLocalBounds().toFloat().reduced (1.0f);
    const auto corner = box.getHeight() / 2.0f;
    g.setColour (palette->accent);
    if (hovered)
        g.fillRoundedRectangle (box, corner);
    else
        g.drawRoundedRectangle (box, corner, 1.4f);
    drawText (g, text.toUpperCase(), box, monoFont (9.5f, 0.16f), hovered ? palette->back : palette->accent,
              juce::Justification::centred);
}
} // namespace qv::uikit
