/*
 * Draws the preset title between two arrow discs and sends a mouse release to one of three
 * callbacks by its x. The mouse handlers keep hoverX up to date for paint, which lights the
 * outline over the middle.
 */
#include "uikit/PresetPill.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::uikit
{
PresetPill::PresetPill() = default;
PresetPill::~PresetPill() = default;

void PresetPill::mouseMove (const juce::MouseEvent& e)
{
    if (hoverX != e.x)
    {
        hoverX = e.x;
        repaint();
    }
}

void PresetPill::mouseExit (const juce::MouseEvent&)
{
    // -1 fails the hoverX >= 61 test in paint, so the hover outline goes out.
    hoverX = -1;
    repaint();
}

void PresetPill::mouseUp (const juce::MouseEvent& e)
{
    if (! getLocalBounds().contains (e.getPosition()))
        return;
    // At width 200, x up to 59 is left, 60 to 140 is middle and 141 onwards is right.
    const auto& callback = e.x <= 59 ? onLeft : e.x > getWidth() - 60 ? onRight : onMiddle;
    if (callback)
        callback();
}

void PresetPill::paint (juce::Graphics& g)
{
    auto* palette = findPalette (*this);
    if (palette == nullptr)
        return;

    const auto box = outlineBox (*this);
    const auto w = box.getWidth(), h = box.getHeight();
    const bool overMiddle = hoverX >= 61 && hoverX <= getWidth() - 61;
    g.setColour (lit || overMiddle ? palette->accent : palette->line);
    g.drawRoundedRectangle (box, h / 2.0f, 3.0f);

    const auto c = h / 2.0f + 1.5f;
    const juce::PathStrokeType stroke (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // The centres lie 29.5 pixels in from either side of the component. dir mirrors the chevron:
    // its tip is at x - 2.5 * dir, so 1 points left and -1 right.
    for (auto [x, dir] : { std::pair<float, float> { 29.5f, 1.0f }, { w + 1.5f - 28.0f, -1.0f } })
    {
        g.setColour (palette->line);
        g.fillEllipse (x - 20.0f, c - 20.0f, 40.0f, 40.0f);
        juce::Path chevron;
        chevron.startNewSubPath (x + 2.5f * dir, c - 5.0f);
        chevron.lineTo (x - 2.5f * dir, c);
        chevron.lineTo (x + 2.5f * dir, c + 5.0f);
        g.setColour (palette->back);
        g.strokePath (chevron, stroke);
    }

    // At width 200, w is 197 and the text runs from 61.5 to 138.5, clear of both discs.
    drawText (g, title.toUpperCase(), { 61.5f, 10.5f, juce::jmax (0.0f, w - 120.0f), 24.0f }, monoFont (17.0f, 0.07f),
              palette->text, juce::Justification::centred);
    drawText (g, subtitle.toUpperCase(), { 61.5f, 35.5f, juce::jmax (0.0f, w - 120.0f), 14.0f },
              monoFont (9.5f, 0.08f), palette->dim, juce::Justification::centred);
}
} // namespace qv::uikit
