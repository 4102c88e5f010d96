#pragma once

// Picture tests' helpers: a component's snapshot written as PNG under test-output/<folder>, and
// counts of the pixels near a colour (by the largest of the red, green and blue differences).

#include "testing/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace qv::qtest
{
/** The component's picture (children included) of area (empty: all of it), also written as
    <name>.png under test-output/<folder>. */
inline juce::Image savePicture (juce::Component& c, const juce::String& folder, const juce::String& name,
                                float scale = 1.0f, juce::Rectangle<int> area = {})
{
    const auto image = c.createComponentSnapshot (area.isEmpty() ? c.getLocalBounds() : area, true, scale);
    const auto file = outputFolder (folder).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return image;
}

/** A colour's distance from another, channel by channel (the largest). */
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

/** How many pixels of the region lie within tolerance of the colour. */
inline int countNear (const juce::Image& image, juce::Rectangle<int> region, juce::Colour colour, int tolerance)
{
    int n = 0;
    region = region.getIntersection (image.getBounds());
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            n += colourDistance (image.getPixelAt (x, y), colour) <= tolerance ? 1 : 0;
    return n;
}
} // namespace qv::qtest
