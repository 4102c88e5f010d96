// LumetraPanel's layout: header buttons, the pup screen's share, the trim strip, and the strips as
// upright bars, stacked bars, number tiles, a readout column or a grid, by the room there is.

#include "meters/editor/LumetraPanel.h"
#include "meters/processor/LumetraProcessor.h"

namespace qv::meters
{
namespace
{
// These meters are painted as tiles at any size, so the layout must keep them apart from the bars.
// The test has to agree with the one in MeterStrip::paint().
bool isNumberMeter (int m) { return m == meters::integratedMeter || m == meters::rangeMeter; }
} // namespace

// Space is handed out from the outside in: header, pup screen, then trim strip and meters in
// layoutStrips(). Each step cuts from what the previous ones left, so moving a step changes the
// room of all that follow.
void LumetraPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    about.layout();

    juce::Rectangle<int> area (6, 6, juce::jmax (W - 12, 0), juce::jmax (H - 12, 0));
    // An orientation of 1 forces the upright layout and 0 decides by shape, with a square panel
    // counting as upright. Any other value gives the sideways layout.
    const bool vertical = processor.view().orientation == 1 || (processor.view().orientation == 0 && H >= W);
    const bool focusMode = inFocusMode();

    // Header.
    const int hh = juce::jmin (area.getHeight(), 24);
    const int iw = juce::jmin (area.getWidth(), 22);
    const int cw = juce::jmin (area.getWidth() - iw, 26);
    // Both buttons are centred in cells at the right end of the header. At W = 300 the area is 288
    // wide, so info starts at 6 + 266 + 2 = 274 and cog at 6 + 266 - 26 + 1 = 247.
    info.setBounds (6 + (area.getWidth() - iw) + (iw - 18) / 2, 6 + (hh - 18) / 2, 18, 18);
    cog.setBounds (6 + (area.getWidth() - iw) - cw + (cw - 24) / 2, 6 + (hh - 24) / 2, 24, 24);
    area.removeFromTop (hh);
    area.removeFromTop (juce::jmin (area.getHeight(), 4));

    // The pup screen.
    const bool pupFits = vertical ? area.getWidth() >= 150 && area.getHeight() >= 360
                                  : area.getWidth() >= 500 && area.getHeight() >= 140;
    if (processor.view().pup && pupFits)
    {
        if (vertical)
        {
            // Without focus the screen takes 34 percent of the height, held between 170 and 260;
            // 600 gives 204. In focus mode it is two fifths between 200 and 340, giving 240.
            const int s = juce::jmin (area.getHeight(), focusMode ? juce::jlimit (200, 340, 2 * area.getHeight() / 5)
                                                                  : juce::jlimit (170, 260, 34 * area.getHeight() / 100));
            pupScreen.setBounds (area.removeFromBottom (s));
            area.removeFromBottom (juce::jmin (area.getHeight(), 6));
        }
        else
        {
            const int s = juce::jmin (area.getWidth(), focusMode ? juce::jlimit (260, 460, 42 * area.getWidth() / 100)
                                                                 : juce::jlimit (240, 380, 34 * area.getWidth() / 100));
            pupScreen.setBounds (area.removeFromRight (s));
            area.removeFromRight (juce::jmin (area.getWidth(), 6));
        }
        pupScreen.setVisible (true);
    }
    else
    {
        pupScreen.setVisible (false);
    }

    trimStrip.horizontal = ! vertical;
    // An earlier layout may have hidden strips or made them small. layoutStrips() sets these only
    // in the cases that need them, so both must be reset here first.
    for (auto* s : strips)
    {
        s->small = false;
        s->setVisible (true);
    }
    // The readout column holds plain pointers to strips. Emptying it on each layout leaves it
    // filled only when the narrow case below applies.
    readouts.strips.clear();
    readouts.setVisible (false);

    layoutStrips (area, vertical, focusMode);
    trimStrip.repaint();
    readouts.repaint();
}

// Tries the arrangements in a fixed order and returns from the first that applies: readout column,
// focused strip, grid, sideways rows, and last upright columns. The later ones can therefore
// assume that the earlier conditions failed.
void LumetraPanel::layoutStrips (juce::Rectangle<int> area, bool vertical, bool focusMode)
{
    std::vector<meters::MeterStrip*> bars, numbers;
    for (auto* s : strips)
        (isNumberMeter (s->meter) ? numbers : bars).push_back (s);

    // The narrow upright case: a readout column instead of number tiles, thin bars or none.
    if (vertical && ! focusMode && ! strips.isEmpty())
    {
        const int tw = juce::jlimit (34, 52, area.getWidth() / 5);
        // Each bar needs 46 pixels beside the trim strip. At a width of 200 the trim takes 40;
        // three bars get 53 each and stay normal, while four get 40 and lead to the readout
        // column.
        if (! bars.empty() && (area.getWidth() - tw) / (int) bars.size() < 46)
        {
            readouts.strips = bars;
            readouts.strips.insert (readouts.strips.end(), numbers.begin(), numbers.end());
            for (auto* s : numbers)
                s->setVisible (false);

            const int row = juce::jlimit (16, 24, area.getHeight() / 18);
            const int e = row * (int) readouts.strips.size();
            // Thin bars remain if 90 pixels are left above the readout rows. With a height of 360
            // and six strips, rows are 20 high, the column takes 120 and 240 remain.
            const bool barsStay = area.getHeight() - e >= 90;
            if (barsStay)
            {
                readouts.setBounds (area.removeFromBottom (juce::jmin (e, area.getHeight())));
                area.removeFromBottom (juce::jmin (area.getHeight(), 4));
            }
            else
            {
                for (auto* s : bars)
                {
                    // Hidden bars also get empty bounds, so no old size is left on them.
                    s->setVisible (false);
                    s->setBounds ({});
                }
            }
            // The trim strip is cut after the readout rows when bars stay, so it stands beside the
            // bars and the rows keep the full width. Without bars, the readouts take what the trim
            // strip leaves.
            trimStrip.setBounds (area.removeFromRight (juce::jmin (area.getWidth(), tw)));
            if (! barsStay)
                readouts.setBounds (area);
            readouts.setVisible (true);
            meterArea = area;

            if (barsStay)
            {
                for (size_t i = 0; i < bars.size(); ++i)
                {
                    auto* s = bars[i];
                    s->horizontal = false;
                    s->compact = true;
                    // Dividing the remaining width by the remaining bars uses up every pixel: 100
                    // over three bars gives 33, 33 and 34.
                    const int share = juce::jmin (area.getWidth(), area.getWidth() / (int) (bars.size() - i));
                    s->setBounds (area.removeFromLeft (share));
                }
            }
            return;
        }
    }

    if (vertical)
        trimStrip.setBounds (area.removeFromRight (juce::jmin (area.getWidth(), juce::jlimit (34, 52, area.getWidth() / 5))));
    else
        trimStrip.setBounds (area.removeFromBottom (juce::jmin (area.getHeight(), juce::jlimit (30, 44, area.getHeight() / 5))));
    meterArea = area;

    if (focusMode)
    {
        auto* s = strips.getFirst();
        s->horizontal = ! vertical;
        s->compact = false;
        // With too little room for a scale and bars, the focused strip is painted as a number
        // tile.
        s->small = s->horizontal ? area.getHeight() < 60 || area.getWidth() < 200 : area.getHeight() < 130;
        s->setBounds (area);
        return;
    }
    if (strips.isEmpty())
        return;

    const int nb = (int) bars.size(), nn = (int) numbers.size();
    const int nw = nn > 0 ? juce::jlimit (70, 130, area.getWidth() / 6) : 0;
    // Upright, the grid is chosen when fewer than 90 pixels would remain above number rows of at
    // least 44 each. Sideways, it is chosen when a bar row would be under 16 high or the bars
    // under 160 wide.
    const bool grid = vertical ? (nb > 0 && area.getHeight() - 44 * nn < 90)
                               : (area.getHeight() / juce::jmax (1, nb) < 16 || (nb > 0 && area.getWidth() - nw < 160));

    if (grid)
    {
        const int n = strips.size();
        // Rows are at least 22 high where the area allows, and the column count is rounded up.
        // Seven strips in a height of 80 give 3 rows and 3 columns, filled downwards, with the
        // last column holding one.
        const int rows = juce::jmax (1, juce::jmin (area.getHeight() / 22, n));
        const int columns = (n + rows - 1) / rows;
        for (int i = 0; i < n; ++i)
        {
            auto* s = strips[i];
            const int c = i / rows, r = i % rows;
            // Both edges are computed from the whole width, so a cell's right edge equals the next
            // cell's left edge and rounding leaves no gaps: 100 over three columns gives 0, 33,
            // 66, 100.
            const int x0 = area.getX() + area.getWidth() * c / columns, x1 = area.getX() + area.getWidth() * (c + 1) / columns;
            const int y0 = area.getY() + area.getHeight() * r / rows, y1 = area.getY() + area.getHeight() * (r + 1) / rows;
            s->horizontal = true;
            s->compact = false;
            s->small = true;
            s->setBounds (juce::Rectangle<int>::leftTopRightBottom (x0, y0, x1, y1));
        }
        return;
    }

    if (! vertical)
    {
        if (nn > 0)
        {
            auto column = area.removeFromRight (juce::jmin (area.getWidth(), nw));
            for (int i = 0; i < nn; ++i)
                numbers[(size_t) i]->setBounds (column.removeFromTop (column.getHeight() / (nn - i)));
        }
        for (int i = 0; i < nb; ++i)
        {
            auto* s = bars[(size_t) i];
            s->horizontal = true;
            s->compact = false;
            s->setBounds (area.removeFromTop (area.getHeight() / (nb - i)));
        }
        return;
    }

    if (nn > 0)
    {
        const int row = juce::jlimit (44, 80, area.getHeight() / 8);
        auto column = area.removeFromBottom (juce::jmin (area.getHeight(), nn * row));
        // The last tile takes whatever is left of the column, so a shortage of height falls on the
        // tiles at the bottom.
        for (int i = 0; i < nn; ++i)
            numbers[(size_t) i]->setBounds (i == nn - 1 ? column : column.removeFromTop (juce::jmin (row, column.getHeight())));
    }
    for (int i = 0; i < nb; ++i)
    {
        auto* s = bars[(size_t) i];
        s->horizontal = false;
        s->compact = false;
        s->setBounds (area.removeFromLeft (juce::jmin (area.getWidth(), area.getWidth() / (nb - i))));
    }
}
} // namespace qv::meters
