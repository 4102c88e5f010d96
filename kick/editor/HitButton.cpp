/*
 * A pill-shaped button that calls onClick when the mouse goes down, not when it comes up. The
 * mouse handlers set pressed and ask for a repaint, and paint reads that flag to choose between an
 * outline and a filled shape with inverted ink.
 */
#include "kick/editor/HitButton.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::kick
{
HitButton::HitButton()
{
    getProperties().set ("hintName", "hit");
    getProperties().set ("hint", "play a kick without midi");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

HitButton::~HitButton() = default;

void HitButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
    // Runs last, after the pressed state is set and its repaint requested.
    if (onClick)
        onClick();
}

void HitButton::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void HitButton::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;

    // The 1.5 inset is half the 3-pixel outline, which keeps the stroke inside the bounds.
    const juce::Rectangle<float> r (1.5f, 1.5f, (float) getWidth() - 3.0f, (float) getHeight() - 3.0f);
    const float corner = ((float) getHeight() - 3.0f) / 2.0f;
    if (pressed)
    {
        g.setColour (palette->accent);
        g.fillRoundedRectangle (r, corner);
    }
    g.setColour (palette->accent);
    g.drawRoundedRectangle (r, corner, 3.0f);

    const auto ink = pressed ? palette->back : palette->accent;
    const auto c = r.getCentre();
    juce::Path play;
    play.addTriangle (c.x - 34.0f, c.y - 8.0f, c.x - 34.0f, c.y + 8.0f, c.x - 21.0f, c.y);
    g.setColour (ink);
    g.fillPath (play);

    const auto font = uikit::monoFont (13.0f, 0.2f);
    const auto k = uikit::kerningWidth (font);
    g.setFont (font);
    // The text area starts further right but ends at the same edge, so the centred word shifts
    // right by 10 + k/2 to make room for the triangle.
    g.drawText ("HIT", juce::Rectangle<float> (21.5f + k, 1.5f, (float) getWidth() - 23.0f - k, (float) getHeight() - 3.0f),
                juce::Justification::centred, true);
}
} // namespace qv::kick
