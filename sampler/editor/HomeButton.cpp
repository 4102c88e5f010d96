#include "sampler/editor/HomeButton.h"

#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"

namespace qv::sampler
{
HomeButton::HomeButton (int i) : icon (i) { setMouseCursor (juce::MouseCursor::PointingHandCursor); }

HomeButton::~HomeButton() = default;

void HomeButton::paint (juce::Graphics& g)
{
    const auto& p = kitui::paletteOf (this);
    const auto box = getLocalBounds().toFloat().reduced (1.5f);
    // No box in any state: the icon (and the word) alone say what the button is and whether it is
    // lit, in the accent while lit (a word in the on colour: the light accent is too pale for text
    // on paper), in the text colour while the mouse is over it.
    const auto rest = hovered ? p.text : p.dim;
    if (label.isNotEmpty())
    {
        g.setColour (on ? kitui::onColour (p) : rest);
        const auto font = uikit::monoFont (8.5f, 0.1f);
        const float x0 = icon < 0 ? 0.0f : 24.0f, height = (float) getHeight();
        const auto word = label.toUpperCase();
        g.setFont (font);
        g.drawText (word, juce::Rectangle<float> (x0, 0.0f, juce::jmax (0.0f, (float) getWidth() - x0), height),
                    juce::Justification::centredLeft, true);
        if (icon < 0)
        {
            // A word alone shows its light by an underline.
            if (on)
                g.fillRect (x0, height - 3.0f, uikit::textWidth (font, word), 1.0f);
            return;
        }
    }
    g.setColour (on ? p.accent : rest);
    // Beside a word the icon keeps to the button's left end.
    const auto centre = label.isNotEmpty() ? juce::Point<float> (11.0f, box.getCentreY()) : box.getCentre();
    const auto art = juce::Rectangle<float> (juce::jmin (14.0f, box.getWidth()), juce::jmin (12.0f, box.getHeight())).withCentre (centre);
    if (icon == 5)
    {
        // Three white keys, and two black ones over their seams.
        const float w = art.getWidth() / 3.0f;
        for (int k = 0; k < 3; ++k)
            g.drawRect (juce::Rectangle<float> (art.getX() + w * (float) k, art.getY(), w, art.getHeight()), 1.0f);
        for (int k = 1; k < 3; ++k)
            g.fillRect (juce::Rectangle<float> (art.getX() + w * (float) k - w * 0.3f, art.getY(), w * 0.6f, art.getHeight() * 0.6f));
        return;
    }
    if (icon == 2)
    {
        juce::Path back;
        back.startNewSubPath (art.getCentreX() + 3.0f, art.getY());
        back.lineTo (art.getCentreX() - 4.0f, art.getCentreY());
        back.lineTo (art.getCentreX() + 3.0f, art.getBottom());
        g.strokePath (back, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }
    if (icon == 3)
    {
        // Save: an arrow down into a tray.
        juce::Path save;
        save.startNewSubPath (art.getCentreX(), art.getY());
        save.lineTo (art.getCentreX(), art.getBottom() - 4.0f);
        save.startNewSubPath (art.getCentreX() - 3.5f, art.getBottom() - 7.5f);
        save.lineTo (art.getCentreX(), art.getBottom() - 4.0f);
        save.lineTo (art.getCentreX() + 3.5f, art.getBottom() - 7.5f);
        save.startNewSubPath (art.getX() + 1.0f, art.getBottom() - 4.0f);
        save.lineTo (art.getX() + 1.0f, art.getBottom());
        save.lineTo (art.getRight() - 1.0f, art.getBottom());
        save.lineTo (art.getRight() - 1.0f, art.getBottom() - 4.0f);
        g.strokePath (save, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }
    if (icon == 4)
    {
        // Presets: three rows of a list, each with its dot.
        for (int row = 0; row < 3; ++row)
        {
            const float y = art.getY() + 1.5f + (float) row * (art.getHeight() - 3.0f) / 2.0f;
            g.fillEllipse (art.getX(), y - 1.2f, 2.4f, 2.4f);
            g.drawLine (art.getX() + 4.5f, y, art.getRight(), y, 1.4f);
        }
        return;
    }
    // Any other icon: a house.
    juce::Path house;
    house.startNewSubPath (art.getX(), art.getCentreY());
    house.lineTo (art.getCentreX(), art.getY());
    house.lineTo (art.getRight(), art.getCentreY());
    house.addRectangle (art.getX() + 2.0f, art.getCentreY(), art.getWidth() - 4.0f, art.getHeight() / 2.0f);
    g.strokePath (house, juce::PathStrokeType (1.3f));
}
} // namespace qv::sampler
