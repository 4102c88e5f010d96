/*
 * Draws a gear whose colour alone follows the hover flag, rebuilding its outline about the
 * component's centre at each paint.
 */
#include "sampler/editor/widgets/CogButton.h"

#include "sampler/editor/Palettes.h"

namespace qv::sampler
{
CogButton::CogButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    getProperties().set ("hintName", "kit options");
    getProperties().set ("hint", "save, load a kit, the starter sounds, start fresh, clear it");
}

CogButton::~CogButton() = default;

juce::Path CogButton::gear (juce::Point<float> centre)
{
    // 32 points from straight up: two on the rim and two in the gap for each of the eight teeth.
    juce::Path p;
    for (int i = 0; i < 32; ++i)
    {
        const float angle = (float) i * juce::MathConstants<float>::twoPi / 32.0f - juce::MathConstants<float>::halfPi;
        // Points 1 and 2 of each four lie on the rim at 8.5, points 3 and 4 in the gap at 6.4, so
        // the first tooth spans 11.25 to 22.5 degrees past straight up.
        const float r = (i % 4 == 1 || i % 4 == 2) ? 8.5f : 6.4f;
        const juce::Point<float> at (centre.x + r * std::cos (angle), centre.y + r * std::sin (angle));
        if (i == 0)
            p.startNewSubPath (at);
        else
            p.lineTo (at);
    }
    p.closeSubPath();
    p.addEllipse (centre.x - 2.6f, centre.y - 2.6f, 5.2f, 5.2f);
    p.setUsingNonZeroWinding (false);
    return p;
}

void CogButton::paint (juce::Graphics& g)
{
    const auto& pal = kitui::paletteOf (this);
    g.setColour (hovered ? pal.text : pal.dim);
    // The radii are fixed, so a larger button gets more margin round the same 17-pixel gear, not a
    // larger gear.
    g.fillPath (gear ({ (float) getWidth() / 2.0f, (float) getHeight() / 2.0f }));
}
} // namespace qv::sampler
