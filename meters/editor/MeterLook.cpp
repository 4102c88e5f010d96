/*
 * Sizes and draws tooltips whose text wraps, with layTip doing the wrapping for both.
 * getTooltipBounds lays the tip out to find its line count and box, and drawTooltip lays it out
 * again in the box it is given. Both must take the same 16 pixels off the width, or the lines
 * drawn would differ from the lines measured.
 */
#include "meters/editor/MeterLook.h"

#include "uikit/Fonts.h"

#include <set>

namespace qv::meters
{
namespace
{
juce::Font tipFont() { return uikit::monoFont (10.0f, 0.06f); }
} // namespace

juce::GlyphArrangement MeterLook::layTip (const juce::String& tip, float width, int& lines)
{
    juce::GlyphArrangement glyphs;
    const auto font = tipFont();
    // The leading stretches the step between baselines to lineHeight when the font is shorter,
    // which the height sum in getTooltipBounds relies on.
    glyphs.addJustifiedText (font, tip.toUpperCase(), 0.0f, font.getAscent(), juce::jmax (1.0f, width),
                             juce::Justification::left, font.getHeight() < (float) lineHeight ? (float) lineHeight - font.getHeight() : 0.0f);
    // Lines counted by their baselines, which is how the arrangement stacks them.
    std::set<int> baselines;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        baselines.insert (juce::roundToInt (glyphs.getGlyph (i).getBaselineY()));
    lines = juce::jmax (1, (int) baselines.size());
    return glyphs;
}

juce::Rectangle<int> MeterLook::getTooltipBounds (const juce::String& tip, juce::Point<int> screenPos,
                                                  juce::Rectangle<int> parentArea)
{
    // The 20 pixels are 4 more than the 16 taken off before the layout, so cutting to a whole
    // number forces no wrap: text 100.7 wide gives 120, which leaves 104.
    auto width = (int) juce::jmin (uikit::textWidth (tipFont(), tip.toUpperCase()) + 20.0f, (float) widest);
    width = juce::jmin (width, parentArea.getWidth());
    int lines = 1;
    layTip (tip, (float) width - 16.0f, lines);
    // Three lines take 26 + 2 * 14 = 54 pixels.
    auto height = juce::jmin (oneLineHeight + lineHeight * (lines - 1), parentArea.getHeight());
    const auto x = juce::jlimit (parentArea.getX(), parentArea.getX() + juce::jmax (0, parentArea.getWidth() - width),
                                 screenPos.x + 12);
    const auto y = juce::jlimit (parentArea.getY(), parentArea.getY() + juce::jmax (0, parentArea.getHeight() - height),
                                 screenPos.y + 16);
    return { x, y, width, height };
}

void MeterLook::drawTooltip (juce::Graphics& g, const juce::String& tip, int width, int height)
{
    g.fillAll (palette.back);
    g.setColour (palette.accent);
    g.drawRect (0, 0, width, height, 2);
    int lines = 1;
    const auto glyphs = layTip (tip, (float) width - 16.0f, lines);
    // The lines centred in the box as the kit centres its one line.
    const auto bounds = glyphs.getBoundingBox (0, -1, true);
    g.setColour (palette.text);
    glyphs.draw (g, juce::AffineTransform::translation (8.0f, ((float) height - bounds.getHeight()) * 0.5f - bounds.getY()));
}
} // namespace qv::meters
