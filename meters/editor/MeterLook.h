#pragma once

// meters::MeterLook, the meters window's look: the UI kit's look, with tooltips that show their
// whole text. The meters' tips are whole sentences (what a meter measures and what a click does),
// longer than the kit's one-line box holds, so a tip wraps onto as many lines as it needs at the
// kit's width and type instead of ending in an ellipsis. A tip that fits one line keeps the kit's
// box exactly. Message thread only.

#include "uikit/Look.h"

namespace qv::meters
{
class MeterLook : public uikit::Look
{
public:
    static constexpr int widest = 420, lineHeight = 14, oneLineHeight = 26;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tip, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& tip, int width, int height) override;

    /** The tip as drawn (upper case, the kit's tooltip type) wrapped into width: its glyphs from
        the top left of the text area, and how many lines they take. */
    static juce::GlyphArrangement layTip (const juce::String& tip, float width, int& lines);
};
} // namespace qv::meters
