#pragma once

// Picture tests' helpers: a component's snapshot written as PNG under test-output/<folder>,
// counts of the pixels near a colour (by the largest of the red, green and blue differences), and
// the colour and the strength of what is drawn in a place, read back from the picture.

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

/** The colour of the region's strongest ink: its pixel farthest from the background (the first of
    equals, row by row), which is where a stroke covers the pixel most. The background itself when
    nothing is drawn there. */
inline juce::Colour inkColour (const juce::Image& image, juce::Rectangle<int> region, juce::Colour back)
{
    juce::Colour strongest = back;
    int best = 0;
    region = region.getIntersection (image.getBounds());
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (const auto c = image.getPixelAt (x, y); colourDistance (c, back) > best)
            {
                best = colourDistance (c, back);
                strongest = c;
            }
    return strongest;
}

/** How far a pixel lies from the colours an ink can leave over the background at any coverage
    (the line from the background to the ink), and how much of the ink it holds there (0 the
    background, 1 the ink). Anti-aliased text rarely covers a pixel whole: its strongest pixel is
    on that line, short of its end. */
struct InkLine
{
    float distance = 0.0f, coverage = 0.0f;
};
inline InkLine onInkLine (juce::Colour pixel, juce::Colour back, juce::Colour ink)
{
    const float d[] = { (float) ink.getRed() - (float) back.getRed(), (float) ink.getGreen() - (float) back.getGreen(),
                        (float) ink.getBlue() - (float) back.getBlue() };
    const float v[] = { (float) pixel.getRed() - (float) back.getRed(), (float) pixel.getGreen() - (float) back.getGreen(),
                        (float) pixel.getBlue() - (float) back.getBlue() };
    const float dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const float t = dd > 0.0f ? juce::jlimit (0.0f, 1.0f, (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dd) : 0.0f;
    float far = 0.0f;
    for (int i = 0; i < 3; ++i)
        far = juce::jmax (far, std::abs (v[i] - t * d[i]));
    return { far, t };
}

/** How strongly a faded picture shows what a reference picture shows in the same region: the
    summed distance from the background of the reference's inked pixels (more than 48 off it),
    read again in the faded picture, over theirs in the reference. A component drawn at alpha a
    over the background reads a; 0 when the reference shows nothing there. */
inline float inkAlpha (const juce::Image& reference, const juce::Image& faded, juce::Rectangle<int> region, juce::Colour back)
{
    double full = 0.0, seen = 0.0;
    region = region.getIntersection (reference.getBounds()).getIntersection (faded.getBounds());
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (const int d = colourDistance (reference.getPixelAt (x, y), back); d > 48)
            {
                full += d;
                seen += colourDistance (faded.getPixelAt (x, y), back);
            }
    return full > 0.0 ? (float) (seen / full) : 0.0f;
}
} // namespace qv::qtest
