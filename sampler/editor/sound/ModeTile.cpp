/*
 * Builds line pictures as paths on a fixed grid and paints one beside an upper-case caption, the
 * two centred as a group. groupLeft finds the group's left edge, iconArea and captionArea both
 * start from it, and paint draws into those two areas. The places are worked out afresh from the
 * size, font and caption at each call, so there is no stored layout to update when one of them
 * changes.
 */
#include "sampler/editor/sound/ModeTile.h"

#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
namespace kitui
{
juce::Path modeIcon (int mode)
{
    juce::Path p;
    // Samples a function of a, which runs from 0 to 1, at 61 points and joins them, with x going
    // from 2 to 56. For i = 30, a is 0.5 and x is 29.
    const auto curve = [&p] (auto y) {
        for (int i = 0; i <= 60; ++i)
        {
            const float a = (float) i / 60.0f, x = 54.0f * a + 2.0f;
            if (i == 0)
                p.startNewSubPath (x, y (a));
            else
                p.lineTo (x, y (a));
        }
    };
    if (mode == 0)
        for (int i = 0; i < 4; ++i)
        {
            // The strokes stand at x = 4, 19, 34 and 49, all rising from y = 24; the even ones
            // reach 2, the odd ones 11.
            const float x = 4.0f + 15.0f * (float) i;
            p.startNewSubPath (x, 24.0f);
            p.lineTo (x, i % 2 == 0 ? 2.0f : 11.0f);
        }
    else if (mode == 1)
        curve ([] (float a) { return 4.0f * std::sin (30.0f * a * (a + 1.0f)) + 20.0f - 14.0f * a; });
    else if (mode == 2)
        curve ([] (float a) {
            // The sine of pi times a is zero at both ends, so the line starts and finishes on the
            // middle height 13. The swing is at most 11, which keeps y between 2 and 24.
            return 13.0f - 11.0f * std::sin (juce::MathConstants<float>::pi * a) * std::sin (40.0f * a) * (0.4f * std::sin (7.0f * a) + 0.6f);
        });
    else
    {
        float y = 13.0f;
        p.startNewSubPath (2.0f, y);
        // Draws steps: across at the old height, then straight up or down to the next. The first
        // goes to (8, 13), then to about (8, 5.8); the last stands at x = 56.
        for (int i = 1; i <= 9; ++i)
        {
            const float x = 6.0f * (float) i + 2.0f;
            p.lineTo (x, y);
            y = 13.0f - 10.0f * std::sin (0.8f * (float) i);
            p.lineTo (x, y);
        }
    }
    return p;
}

juce::Path chopIcon()
{
    juce::Path p;
    for (int j = 0; j < 5; ++j)
        p.addRectangle (4.0f + 11.0f * (float) j, 4.0f, 2.0f, 18.0f);
    return p;
}
} // namespace kitui

ModeTile::ModeTile (const juce::String& name, const juce::String& secondText, const juce::String& description)
    : uikit::ShapeButton (name, secondText, description)
{
}

ModeTile::~ModeTile() = default;

juce::Font ModeTile::captionFont() const { return uikit::sansFont (fontHeight > 0.0f ? fontHeight : 19.0f, 0.04f); }

// The box is the tile less 1.5 px on each side. With a width of 203 and a caption 53 px wide, b is
// 200, the group 100, and the left edge 51.5. A caption too wide for the box spills evenly over
// both sides.
float ModeTile::groupLeft() const
{
    const float b = juce::jmax ((float) getWidth() - 3.0f, 0.0f);
    const float l = uikit::textWidth (captionFont(), caption.toUpperCase());
    // The picture's 38 px of room, 9 more to the caption.
    return b / 2.0f + 1.5f - (l + 47.0f) / 2.0f;
}

juce::Rectangle<float> ModeTile::iconArea() const
{
    const float d = juce::jmax ((float) getHeight() - 3.0f, 0.0f);
    // The 58 x 26 grid scaled by 17/26 is about 38 x 17 px, hence this size. A tile 43 px high
    // gives d = 40 and a top edge of 13.
    return { groupLeft(), d / 2.0f + 1.5f - 8.5f, 38.0f, 17.0f };
}

juce::Rectangle<float> ModeTile::captionArea() const
{
    const float d = juce::jmax ((float) getHeight() - 3.0f, 0.0f);
    const float l = uikit::textWidth (captionFont(), caption.toUpperCase());
    // The 8 px of slack is not part of groupLeft's sum, so it does not shift the centring.
    return { groupLeft() + 47.0f, 1.5f, l + 8.0f, d };
}

void ModeTile::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    const float b = juce::jmax ((float) getWidth() - 3.0f, 0.0f), d = juce::jmax ((float) getHeight() - 3.0f, 0.0f);
    // The outline is 3 px thick and centred on this edge, so the inset of 1.5 px keeps all of it
    // inside the tile.
    const juce::Rectangle<float> box (1.5f, 1.5f, b, d);
    if (on)
    {
        g.setColour (palette.accent);
        g.fillRoundedRectangle (box, 16.0f);
    }
    g.setColour (on ? palette.accent : hovered ? palette.text : palette.line);
    g.drawRoundedRectangle (box, 16.0f, 3.0f);

    const auto content = on ? palette.back : palette.text;
    const auto icon = iconArea();
    g.setColour (content);
    // Drawn on a 26-unit grid: 17 px high, centred on the tile's height.
    g.strokePath (path, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::scale (17.0f / 26.0f).translated (icon.getX(), icon.getY()));
    uikit::drawText (g, caption.toUpperCase(), captionArea(), captionFont(), content, juce::Justification::centredLeft);
}
} // namespace qv::sampler
