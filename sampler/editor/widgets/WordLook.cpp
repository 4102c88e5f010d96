#include "sampler/editor/widgets/WordLook.h"

#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"
#include "uikit/Hint.h"

namespace qv::sampler
{
namespace
{
/** The dot's diameter, and how far the word moves right while on to leave the dot its room. */
constexpr float dotSize = 5.0f, litShift = 5.0f;
} // namespace

WordLook::WordLook() = default;
WordLook::~WordLook() = default;

void WordLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const bool on = button.getToggleState();
    const float w = juce::jmax (0.0f, (float) button.getWidth() - 3.0f), h = juce::jmax (0.0f, (float) button.getHeight() - 3.0f);
    const auto lit = kitui::onColour (palette);
    auto colour = on ? lit : highlighted ? palette.text : palette.dim.withAlpha ((juce::uint8) 0xbf);
    if (! button.isEnabled())
        colour = uikit::scaleAlpha (colour, 0.4f);

    const auto font = uikit::monoFont (9.5f, 0.13f);
    const auto& text = button.getButtonText();
    // The font adds its kerning after the last glyph too: the word starts that much further right
    // so that it looks centred; while on it moves right again to make room for its dot.
    const float kerning = font.getHeight() * font.getExtraKerningFactor();
    const float left = on ? 1.5f + litShift : 1.5f;
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, juce::Rectangle<float> (kerning + left, 1.5f, juce::jmax (0.0f, w - kerning), h), juce::Justification::centred, true);
    if (on)
    {
        g.setColour (lit);
        const float x = w / 2.0f + 1.5f - (uikit::textWidth (font, text) + dotSize + litShift) / 2.0f;
        g.fillEllipse (x, h / 2.0f + 1.5f - dotSize / 2.0f, dotSize, dotSize);
    }
    uikit::drawMidiBadge (g, button, palette, { 1.5f, 1.5f, w, h });
}
} // namespace qv::sampler
