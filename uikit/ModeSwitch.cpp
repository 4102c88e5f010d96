/*
 * Draws the two tiles from the dark flag and flips that flag on a mouse release. The chosen tile
 * takes the accent and the other the line colour. The owner may also set dark directly, but then
 * has to repaint itself, and onChange is not called.
 */
#include "uikit/ModeSwitch.h"

#include "uikit/Look.h"

namespace qv::uikit
{
ModeSwitch::ModeSwitch() = default;
ModeSwitch::~ModeSwitch() = default;

void ModeSwitch::mouseUp (const juce::MouseEvent& e)
{
    if (! getLocalBounds().contains (e.getPosition()))
        return;
    const bool choice = e.x <= 40;
    if (choice == dark)
        return;
    // The flag is stored before the callback runs, so onChange already sees the new state in the
    // member.
    dark = choice;
    repaint();
    if (onChange)
        onChange (dark);
}

void ModeSwitch::paint (juce::Graphics& g)
{
    auto* palette = findPalette (*this);
    if (palette == nullptr)
        return;

    const auto moonTile = dark ? palette->accent : palette->line;
    const auto sunTile = dark ? palette->line : palette->accent;
    g.setColour (moonTile);
    g.fillRoundedRectangle (0.0f, 0.0f, 38.0f, 38.0f, 8.0f);
    g.setColour (sunTile);
    g.fillRoundedRectangle (44.0f, 0.0f, 38.0f, 38.0f, 8.0f);

    // The crescent: a disc overlapped by a disc of the tile's own colour.
    g.setColour (palette->back);
    g.fillEllipse (11.0f, 11.0f, 16.0f, 16.0f);
    g.setColour (moonTile);
    g.fillEllipse (16.0f, 7.0f, 16.0f, 16.0f);

    g.setColour (palette->back);
    g.fillEllipse (63.0f - 5.0f, 19.0f - 5.0f, 10.0f, 10.0f);
    for (int i = 0; i < 8; ++i)
    {
        // Eight rays, 45 degrees apart, run from radius 8 to 11 around the sun tile's centre (63,
        // 19).
        const auto angle = (float) i * juce::MathConstants<float>::pi / 4.0f;
        const auto dx = std::cos (angle), dy = std::sin (angle);
        g.drawLine (63.0f + 8.0f * dx, 19.0f + 8.0f * dy, 63.0f + 11.0f * dx, 19.0f + 11.0f * dy, 2.0f);
    }
}
} // namespace qv::uikit
