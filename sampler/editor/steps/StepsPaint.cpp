/*
 * Draws the whole step view in one pass: the header strip, the column of the playing cell, the
 * visible rows with their cells and knobs, then the scroll mark and the drop strip. paintStepsView
 * makes a short-lived Painter from the graphics context, the view and colours derived from the
 * palette, and the Painter reads the view and its player without changing them. Positions come
 * partly from the view's own region and cell bounds and partly from fixed pixel values, which have
 * to stay in step with each other.
 */
#include "sampler/editor/steps/StepsPaint.h"

#include "sampler/editor/Palettes.h"
#include "sampler/editor/steps/StepsView.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitModes.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
namespace
{
// Sets the opacity outright, replacing any the colour already had: 80 percent becomes an alpha of
// 204.
juce::Colour at (juce::Colour c, int percent) { return c.withAlpha ((juce::uint8) juce::roundToInt (percent * 255.0 / 100.0)); }

// Gives the cells on the beat their contrast: on a dark palette each channel moves towards white,
// so 0 becomes 39, and on a light one towards black, so 231 becomes 216. The alpha is kept.
juce::Colour beatOf (juce::Colour cell, bool dark)
{
    const auto shade = [dark] (juce::uint8 c) {
        return (juce::uint8) juce::roundToInt (dark ? 255.0 - (255.0 - c) * 0.8474576 : c * 0.9345794);
    };
    return juce::Colour (shade (cell.getRed()), shade (cell.getGreen()), shade (cell.getBlue()), cell.getAlpha());
}

juce::Rectangle<float> fl (juce::Rectangle<int> r) { return r.toFloat(); }

/** Cuts text to its first length - cut characters with ".." while it is longer than minLength
    and wider than width in the font. */
juce::String shortened (juce::String text, const juce::Font& font, float width, int minLength, int cut)
{
    // With a cut of 3, each pass after the first removes the two dots and one more letter:
    // "KICKDRUM", "KICKD..", "KICK..". A cut of 2 or less would never shorten the text, and the
    // loop might not end.
    while (text.length() >= minLength && uikit::textWidth (font, text) > width)
        text = text.substring (0, text.length() - cut) + "..";
    return text;
}

// Lives for one paint. The members with initialisers read v, so v has to stay declared before
// them, and the first three are filled in order by paintStepsView. showing is read once and
// clamped, so header and cells agree on the pattern even if the player moves on meanwhile.
struct Painter
{
    juce::Graphics& g;
    const StepsView& v;
    StepColours c;
    const steps::StepPlayer& player = v.player;
    const int W = v.getWidth();
    const int showing = juce::jlimit (0, 7, player.showing.load());

    void text (const juce::String& t, juce::Rectangle<float> r, const juce::Font& f, juce::Colour col, juce::Justification j)
    {
        uikit::drawText (g, t, r, f, col, j);
    }

    // A row's mute counts only while the player's row still holds this zone's sound; otherwise the
    // flag belongs to something else and is passed over.
    bool anyViewRowMuted() const
    {
        for (const auto& e : v.rows)
            if (e.stepRow >= 0 && player.rowSound[(size_t) e.stepRow] == e.zoneId && player.mute[(size_t) e.stepRow].load())
                return true;
        return false;
    }

    void box (float x, float y, const char* letter, bool lit)
    {
        const juce::Rectangle<float> r (x, y, 12.0f, 12.0f);
        if (lit)
        {
            g.setColour (c.lit);
            g.fillRoundedRectangle (r, 2.0f);
        }
        else
        {
            g.setColour (at (c.dim, 50));
            g.drawRoundedRectangle (r.reduced (0.5f), 2.0f, 1.0f);
        }
        text (letter, r, StepsView::boxFont(), lit ? c.ink : at (c.dim, 85), juce::Justification::centred);
    }

    void headerStrip()
    {
        const auto caption = StepsView::captionFont(), value = StepsView::valueFont();
        text ("PATTERN", { 6, 0, 60, 13 }, caption, at (c.dim, 80), juce::Justification::centredLeft);
        const auto chain = player.chainText();
        const float a = uikit::textWidth (value, "A");
        for (int i = 0; i < 8; ++i)
        {
            const auto r = fl (v.regionBounds ("pat" + juce::String (i)));
            const auto colour = i == showing ? c.selected : StepsHeader::patternHasSteps (player, i) ? c.text : at (c.dim, 45);
            text (juce::String::charToString ((juce::juce_wchar) ('A' + i)), r, value, colour, juce::Justification::centred);
            // The colour marks the pattern on show, the bar what takes its turn. With a chain of A
            // and C and B on show, the bars are under A and C while B has the selected colour.
            const bool bar = chain.isEmpty() ? i == showing : chain.containsChar ((juce::juce_wchar) ('A' + i));
            if (bar)
            {
                g.setColour (c.selected);
                g.fillRoundedRectangle (r.getCentreX() - a / 2 - 1, r.getBottom() - 2, a + 2, 2.5f, 1.25f);
            }
        }
        const auto chainR = fl (v.regionBounds ("chain"));
        auto chainCaption = chain.isEmpty() ? juce::String ("CHAIN") : "CHAIN " + StepsHeader::chainLetters (chain);
        // Taking four characters and adding two dots drops one letter and its blank per pass:
        // "CHAIN A B A C", "CHAIN A B..", "CHAIN A..", "CHAIN..". The length test stops it there,
        // even if that is still too wide.
        while (chainCaption.length() > 8 && uikit::textWidth (caption, chainCaption) > chainR.getWidth())
            chainCaption = chainCaption.substring (0, chainCaption.length() - 4) + "..";
        text (chainCaption, chainR, caption, chain.isEmpty() ? at (c.dim, 60) : c.selected, juce::Justification::centredLeft);

        const auto len = fl (v.regionBounds ("len"));
        text ("STEPS", { len.getX(), 0, 60, 13 }, caption, at (c.dim, 80), juce::Justification::centredLeft);
        const auto lenText = juce::String (v.shownLength());
        text (lenText, len, value, c.text, juce::Justification::centredLeft);
        drawChevron (g, len.getX() + uikit::textWidth (value, lenText) + 5, len.getCentreY(), c.text);
        if (v.shownLength() > 16)
            for (int j = 0; j < v.shownLength() / 16; ++j)
            {
                const auto r = fl (v.regionBounds ("page" + juce::String (j)));
                text (juce::String (j + 1), r, value, j == v.shownPage ? c.selected : at (c.dim, 60), juce::Justification::centred);
                if (j == v.shownPage)
                {
                    g.setColour (c.selected);
                    g.fillRect (r.getCentreX() - 3.5f, r.getBottom() - 2, 7.0f, 1.5f);
                }
            }

        const auto swing = fl (v.regionBounds ("swing"));
        text ("SWING", { swing.getX(), 0, 60, 13 }, caption, at (c.dim, 80), juce::Justification::centredLeft);
        text (v.header.swingText(), swing, value, player.feelOn.load() ? c.selected : c.text, juce::Justification::centredLeft);

        const auto groove = fl (v.regionBounds ("groove"));
        text ("GROOVE", { groove.getX(), 0, 80, 13 }, caption, at (c.dim, 80), juce::Justification::centredLeft);
        auto grooveText = player.grooveName.isEmpty() ? juce::String ("PICK ONE") : player.grooveName;
        // The 14 pixels are room for the chevron, which starts 5 after the text and is 7 wide.
        while (grooveText.length() > 3 && uikit::textWidth (value, grooveText) > groove.getWidth() - 14)
            grooveText = grooveText.substring (0, grooveText.length() - 3) + "..";
        text (grooveText, groove, value, c.selected, juce::Justification::centredLeft);
        drawChevron (g, groove.getX() + uikit::textWidth (value, grooveText) + 5, groove.getCentreY(), c.selected);

        const auto daw = fl (v.regionBounds ("daw"));
        const bool withDaw = player.withDaw.load();
        text ("WITH DAW", daw, caption, withDaw ? c.selected : at (c.dim, 60), juce::Justification::centredLeft);
        if (! withDaw)
        {
            g.setColour (at (c.dim, 80));
            g.fillRect (daw.getX(), daw.getCentreY(), uikit::textWidth (caption, "WITH DAW"), 1.0f);
        }
        const bool playing = player.play.load();
        for (const char* name : { "play", "save", "drag" })
        {
            const auto r = fl (v.regionBounds (name));
            const juce::String label = juce::String (name) == "drag" ? "DRAG MIDI" : juce::String (name).toUpperCase();
            const bool lit = playing && juce::String (name) == "play";
            text (label, r, value, lit ? c.selected : c.text, juce::Justification::centredLeft);
            g.setColour (lit ? c.selected : at (c.dim, 70));
            g.fillRect (r.getX(), r.getCentreY() + 0.62f * value.getHeight(), uikit::textWidth (value, label), 1.0f);
        }
        // The same x positions as the boxes in row, so header and rows form two columns.
        box (108, 41, "M", anyViewRowMuted());
        box (124, 41, "S", player.anySolo());
    }

    // Angles run clockwise from the top, from 1.25 pi at the lower left over a sweep of 1.5 pi.
    // Gains of -24 to 12 fill that sweep and others are clamped: 0 gives 24 / 36, two thirds, and
    // the pointer stands at 2.25 pi, up and to the right. At the minimum there is a pointer but no
    // arc.
    void knob (float cy, float gain, bool silenced)
    {
        const juce::Point<float> centre (569.0f, cy);
        const float radius = 6.5f, start = 1.25f * juce::MathConstants<float>::pi;
        juce::Path track;
        track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, start, 2.75f * juce::MathConstants<float>::pi, true);
        g.setColour (c.dim.withAlpha ((juce::uint8) 115));
        g.strokePath (track, juce::PathStrokeType (1.6f));
        const float end = start + 1.5f * juce::MathConstants<float>::pi * juce::jlimit (0.0f, 1.0f, (gain + 24.0f) / 36.0f);
        const auto colour = silenced ? at (c.lit, 35) : c.lit;
        g.setColour (colour);
        if (end > start)
        {
            juce::Path value;
            value.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, start, end, true);
            g.strokePath (value, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        const auto tip = centre.getPointOnCircumference (4.16f, end);
        g.drawLine ({ centre, tip }, 1.4f);
    }

    // Three row numbers meet here: r is the place on screen, viewRow the index into the view's
    // rows, storeRow the player's row. storeRow is -1 unless the player's row holds this zone's
    // sound, and the player's arrays must not be read with it then.
    void row (int r)
    {
        const int viewRow = v.firstRow + r;
        const auto& e = v.rows[(size_t) viewRow];
        const float y = (float) (StepsView::headerHeight + StepsView::rowHeight * r);
        const bool bound = e.stepRow >= 0 && e.stepRow < steps::StepPlayer::numRows && player.rowSound[(size_t) e.stepRow] == e.zoneId;
        const int storeRow = bound ? e.stepRow : -1;
        if (e.zoneIndex == v.processor.editing().picked())
        {
            g.setColour (at (c.selected, c.dark ? 12 : 14));
            g.fillRoundedRectangle (0, y + 1, (float) W, 19, 3);
        }
        if (v.dropRow == viewRow)
        {
            g.setColour (c.selected);
            g.drawRoundedRectangle (0.5f, y + 1.5f, (float) W - 1, 18, 3, 1.2f);
        }
        const bool muted = storeRow >= 0 && player.mute[(size_t) storeRow].load();
        // A row is dimmed by its own mute, or by a solo elsewhere while it has none itself.
        const bool silenced = storeRow >= 0 && (muted || (player.anySolo() && ! player.solo[(size_t) storeRow].load()));
        const float own = storeRow >= 0 ? player.rowSwing[(size_t) storeRow].load() : 0.0f;
        const auto nameFont = StepsView::rowNameFont();
        // A row with its own swing carries a small mark from x = 68, so its name, starting at 6,
        // may be only 59 wide instead of 70.
        const auto name = shortened (e.name, nameFont, own > 0.0f ? 59.0f : 70.0f, 3, 3);
        text (name, { 6, y, 70, 21 }, nameFont, silenced ? at (c.dim, 50) : c.text, juce::Justification::centredLeft);
        if (own > 0.0f)
        {
            g.setColour (c.selected);
            g.fillRoundedRectangle (68, y + 9, 4.5f, 2, 1);
            g.fillRoundedRectangle (73.5f, y + 9, 2, 2, 1);
        }
        text (kitui::noteName (juce::jlimit (0, 127, e.homeKey)), { 70, y, 32, 21 }, StepsView::keyFont(), at (c.dim, 80),
              juce::Justification::centredRight);
        box (108, y + 4, "M", muted);
        box (124, y + 4, "S", storeRow >= 0 && player.solo[(size_t) storeRow].load());

        // The last page can be short: with a length of 12, the first page stops after 12 cells.
        for (int s = 0; s < 16 && v.shownPage * 16 + s < v.shownLength(); ++s)
            cell (r, s, viewRow, storeRow, silenced);

        const auto* z = v.soundOf (viewRow);
        knob (y + 11, z != nullptr ? z->gain : 0.0f, silenced);
        text (StepsView::outputText (e.output), { 580, y, 30, 21 }, StepsView::keyFont(), e.output == 0 ? at (c.dim, 70) : c.text,
              juce::Justification::centredRight);
    }

    void cell (int r, int s, int viewRow, int storeRow, bool silenced)
    {
        const auto box = fl (StepsView::cellBounds (r, s));
        const auto step = storeRow >= 0 ? player.getStep (showing, storeRow, v.shownPage * 16 + s) : steps::Step {};
        g.setColour (s % 4 == 0 ? c.beat : c.cell);
        g.fillRoundedRectangle (box, 2.5f);
        if (step.velocity > 0)
        {
            // The bar's height follows the velocity but never falls below 0.3, so a very soft step
            // still shows: velocity 1 gives 5.1 of the 17 pixels, 64 about 8.6, 127 all of them.
            // Above 0.99, which is velocity 126 and 127, the bar gets the full colour.
            const float f = juce::jlimit (0.3f, 1.0f, step.velocity / 127.0f);
            g.setColour (silenced ? at (c.lit, 35) : f > 0.99f ? c.lit : at (c.lit, 82));
            const float barTop = box.getY() + 17 - 17 * f;
            g.fillRoundedRectangle (box.getX(), barTop, 22, 17 * f, 2.5f);
            // The label is centred in the part of the cell whose colour it is meant for: ink on
            // a tall bar, text above a short one. Centred in the whole cell it straddled the
            // bar's top edge, half on the bar and half off, and read on neither.
            const auto label = cellLabel (step.chance, step.rolls, step.flam);
            // Velocity 70 gives 0.551 and an ink label on the bar; 69 gives 0.543 and the label
            // goes above it.
            if (label.isNotEmpty())
                text (label, f > 0.55f ? box.withTop (barTop) : box.withBottom (barTop), StepsView::cellFont(),
                      f > 0.55f ? c.ink : at (c.text, 80), juce::Justification::centred);
            // A step's own swing is a thin line at the cell's right edge, growing from the bottom:
            // 75 fills the 17 pixels, 62 gives about 8, and values near 50 are held at 3 so the
            // line stays visible.
            if (step.swing > 0)
            {
                const float h = juce::jmax (3.0f, (step.swing - 50) * 17.0f / 25.0f);
                g.setColour (c.text.withAlpha ((juce::uint8) 230));
                g.fillRect (box.getX() + 20, box.getY() + 17 - h, 2.0f, h);
            }
        }
        if (s == v.hoverStep && viewRow == v.hoverRow)
        {
            g.setColour (c.text.withAlpha ((juce::uint8) 89));
            g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, 21, 16, 2.5f, 1.0f);
        }
    }

    void footer()
    {
        const int n = (int) v.rows.size();
        if (n > StepsView::visibleRowsMax)
        {
            // The 294 pixels stand for all n rows. With 28 rows and firstRow 7, the mark runs from
            // 73.5 to 220.5 below y = 56, half the track for 14 rows of 28.
            const float a = v.firstRow * 294.0f / n, b = (v.firstRow + 14) * 294.0f / n;
            g.setColour (at (c.dim, 35));
            g.fillRoundedRectangle ((float) W - 3, 56 + a, 2, b - a, 1);
        }
        const float y0 = (float) v.dropStripTop();
        const bool target = v.dropRow == -1;
        juce::Path outline, dashed;
        outline.addRoundedRectangle (2.5f, y0 + 0.5f, (float) W - 5, 19, 4);
        const float dashes[] = { 4.0f, 3.0f };
        // createDashedStroke returns the outline of the dashes, so the result is filled and not
        // stroked.
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (target ? c.selected : at (c.dim, 45));
        g.fillPath (dashed);
        const auto key = kitui::noteName (juce::jlimit (0, 127, v.processor.modes().nextFreeKey()));
        text ("+ DROP A SOUND HERE: A NEW ROW ON THE NEXT FREE KEY (" + key + ")", { 2, y0, (float) W - 4, 20 }, StepsView::captionFont(),
              target ? c.selected : at (c.dim, 75), juce::Justification::centred);
    }

    void paint()
    {
        headerStrip();
        // Drawn before the rows so that the cells lie on top of the highlight; a negative
        // playingCell means no column is lit.
        if (v.playingCell >= 0)
        {
            g.setColour (at (c.text, c.dark ? 7 : 9));
            g.fillRoundedRectangle (fl (v.columnBounds (v.playingCell)), 3.0f);
        }
        for (int r = 0; r < v.visibleRows(); ++r)
            row (r);
        footer();
    }
};
} // namespace

StepColours stepColoursOf (const juce::Component& comp)
{
    const auto& p = kitui::paletteOf (&comp);
    StepColours c;
    c.dark = p.dark;
    c.text = p.text;
    c.dim = p.dim;
    c.cell = p.dark ? p.field : juce::Colour (0xffe7e7e7);
    c.selected = kitui::onColour (p);
    c.lit = p.dark ? p.accent : juce::Colour (0xffe0a526);
    c.ink = kitui::inkOnAccent (p);
    // Derived from c.cell, so it must come after that is set.
    c.beat = beatOf (c.cell, p.dark);
    return c;
}

// A cell has room for one label, so the order of the tests is a ranking: chance, then rolls, then
// flam. A step with a chance of 50, three rolls and a flam shows "50%"; an ordinary step gets an
// empty text.
juce::String cellLabel (int chance, int rolls, bool flam)
{
    if (chance < 100)
        return juce::String (chance) + "%";
    if (rolls == 2)
        return "32";
    if (rolls == 3)
        return "3";
    if (rolls == 4)
        return "X4";
    return flam ? "FL" : "";
}

void drawChevron (juce::Graphics& g, float x, float y, juce::Colour colour)
{
    juce::Path p;
    p.startNewSubPath (x, y - 2);
    p.lineTo (x + 3.5f, y + 1.5f);
    p.lineTo (x + 7, y - 2);
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (1.3f));
}

void paintStepsView (juce::Graphics& g, const StepsView& view) { Painter { g, view, stepColoursOf (view) }.paint(); }
} // namespace qv::sampler
