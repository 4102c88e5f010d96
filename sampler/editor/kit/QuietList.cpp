/*
 * Draws a column of words and turns mouse positions into row numbers. Painting and hit testing
 * both start from `top()` and step by `rowHeight`, which keeps a click on the row seen under it.
 * The selection is not stored here: `paint` asks `selectedRow` for it, and a click only reports
 * the row through `onClick`.
 */
#include "sampler/editor/kit/QuietList.h"

#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::sampler
{
QuietList::QuietList() = default;
QuietList::~QuietList() = default;

int QuietList::preferredHeight() const { return top() + rowHeight * items.size(); }

int QuietList::rowAt (int y) const
{
    // With a caption `top()` is 16, so y = 40 gives 24 / 21 = 1.14, row 1.
    const int row = (int) std::floor ((double) (y - top()) / rowHeight);
    return y >= top() && row >= 0 && row < items.size() ? row : -1;
}

void QuietList::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAt (e.y);
    // Repaints only when the pointer crosses into another row, not on each move.
    if (row != hoveredRow)
    {
        hoveredRow = row;
        repaint();
    }
}

void QuietList::mouseExit (const juce::MouseEvent&)
{
    hoveredRow = -1;
    repaint();
}

void QuietList::mouseUp (const juce::MouseEvent& e)
{
    // A press released outside the list counts as cancelled.
    if (! getLocalBounds().contains (e.getPosition()) || ! onClick)
        return;
    if (const int row = rowAt (e.y); row >= 0)
    {
        onClick (row);
        repaint();
    }
}

void QuietList::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    const float w = (float) getWidth();
    if (header.isNotEmpty())
        uikit::drawText (g, header.toUpperCase(), { 10.0f, 0.0f, w - 10.0f, 12.0f }, uikit::monoFont (7.5f, 0.12f),
                       palette.dim.withAlpha ((juce::uint8) 0xcc), juce::Justification::centredLeft);
    const int selected = selectedRow ? selectedRow() : 0;
    const auto font = uikit::monoFont (9.0f, 0.1f);
    const auto marker = kitui::onColour (palette);
    for (int i = 0; i < items.size(); ++i)
    {
        const float y = (float) (top() + rowHeight * i);
        auto colour = palette.dim.withAlpha ((juce::uint8) 0xbf);
        if (i == selected)
        {
            // The bar is centred in its row: 5.5 above, 10 high, 5.5 below make 21.
            g.setColour (marker);
            g.fillRoundedRectangle (0.0f, y + 5.5f, 3.0f, 10.0f, 1.5f);
            colour = palette.text;
        }
        else if (i == hoveredRow)
            colour = palette.text;
        uikit::drawText (g, asWritten ? items[i] : items[i].toUpperCase(), { 10.0f, y, w - 10.0f, (float) rowHeight }, font, colour,
                       juce::Justification::centredLeft);
    }
}
} // namespace qv::sampler
