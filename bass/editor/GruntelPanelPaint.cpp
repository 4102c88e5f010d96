// The bass panel's static face: the header and frame of the shell, the simple view's centre
// caption and section rule, the all-controls view's section boxes with their titles, and the
// hint line. Painting reads parameter values (atomic raw values) and nothing else.

#include "bass/editor/GruntelPanel.h"
#include "bass/editor/BandSplitView.h"

#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::bass
{
namespace
{
// Draws the panel's background in a fixed order: the header, then the simple or the all-controls
// view, then the hint line. In the all-controls view the page name picks one of the tables below,
// its boxes are painted in turn, and some pages draw a curve, links, steps or strips over them.
// Coordinates are fixed panel pixels that match those used by the layout, so a box and its
// controls have to be moved together. Painting is not told about changes: a new value shows only
// once something repaints its area.
struct Box
{
    int x, y, w, h;
    const char* title;
};

// The section boxes of each all-controls page, in the columns the layout places controls in.
const Box oscBoxes[] = { { 24, 196, 256, 430, "osc 1" }, { 296, 196, 256, 430, "osc 2" },
                         { 568, 196, 256, 430, "osc 3" }, { 840, 196, 256, 430, "voice" } };
// Four columns of 256 with gaps of 16 start at 24 + 272 * n. The last one ends at 840 + 256 =
// 1096, level with the right end of the accent line under the tabs.
const Box shapeBoxes[] = { { 24, 196, 256, 430, "filter" }, { 296, 196, 256, 430, "pitch" },
                           { 568, 196, 256, 430, "mod" }, { 840, 196, 256, 430, "output" } };
const Box fmBoxes[] = { { 24, 196, 256, 430, "carrier" }, { 296, 196, 256, 430, "knock" },
                        { 568, 196, 256, 430, "knock 2" }, { 840, 196, 256, 430, "more" } };
// The fourth column is split in three with gaps of 10: 196 to 336, 346 to 486 and 496 to 626, so
// it ends level with the full-height boxes.
const Box fxBoxes[] = { { 24, 196, 256, 430, "chorus" }, { 296, 196, 256, 430, "delay" },
                        { 568, 196, 256, 430, "reverb" }, { 840, 196, 256, 140, "distortion" },
                        { 840, 346, 256, 140, "whole sound filter" }, { 840, 496, 256, 130, "transient shaper" } };
const Box mixBoxes[] = { { 24, 196, 256, 430, "eq and split" }, { 296, 196, 256, 310, "low band" },
                         { 568, 196, 256, 310, "mid band" }, { 840, 196, 256, 310, "top band" } };
const Box macroBoxes[] = { { 24, 196, 256, 430, "macro 1" }, { 296, 196, 256, 430, "macro 2" },
                           { 568, 196, 256, 430, "macro 3" }, { 840, 196, 256, 430, "how it works" } };
const Box lfoBoxes[] = { { 24, 196, 256, 430, "lfo 1" }, { 296, 196, 256, 430, "lfo 2" },
                         { 568, 196, 256, 430, "lfo 3" }, { 840, 196, 256, 430, "how it works" } };
// The wide box spans three columns and the two gaps between them: 3 * 256 + 2 * 16 = 800.
const Box layerBoxes[] = { { 24, 196, 800, 430, "your bass and Gruntel" }, { 840, 196, 256, 430, "layer" } };

// Points into one of the tables without owning it, which works because the tables last as long as
// the program. The default is an empty range, so a page name without a table draws no boxes.
struct Boxes
{
    const Box* first = nullptr;
    size_t count = 0;
    const Box* begin() const { return first; }
    const Box* end() const { return first + count; }
};

// The size is deduced from the array, so adding a row to a table needs no count changed elsewhere.
template <size_t N>
Boxes span (const Box (&boxes)[N])
{
    return { boxes, N };
}
} // namespace

void GruntelPanel::paintSectionBox (juce::Graphics& g, const sui::Palette& p, juce::Rectangle<int> r,
                                    const juce::String& title)
{
    g.setColour (p.field.withAlpha (0.35f));
    g.fillRoundedRectangle (r.toFloat(), 10.0f);
    g.setColour (p.line.withAlpha (0.5f));
    // Pulling the outline in by half a pixel centres the one-pixel line on whole pixels and keeps
    // it inside the filled box.
    g.drawRoundedRectangle (r.toFloat().reduced (0.5f), 10.0f, 1.0f);
    // The title starts 36 pixels in and stops 16 short of the right edge, which leaves 204 pixels
    // in a box of 256.
    sui::drawText (g, title.toUpperCase(), { (float) r.getX() + 36.0f, (float) r.getY() + 16.0f, (float) r.getWidth() - 52.0f, 20.0f },
                   sui::monoFont (10.0f, 0.14f), p.dim, juce::Justification::centredLeft);
}

void GruntelPanel::paint (juce::Graphics& g)
{
    const auto& p = look.palette;
    paintHeader (g);
    if (view == simple)
        paintSimpleView (g, p);
    else
        paintAllControls (g, p);
    paintHint (g);
}

void GruntelPanel::paintSimpleView (juce::Graphics& g, const sui::Palette& p)
{
    paintFrame (g);
    const bool centreView = seeItButton.on || pupButton.on || layerButton.on;
    const auto small = sui::monoFont (8.5f, 0.14f);
    juce::String caption;
    // The order decides when several buttons are on: the pup's caption wins over the layer's. With
    // only the see-it button on no branch applies, and the empty caption is not drawn.
    if (pupButton.on)
        caption = "THE PUP HOPS ON EVERY NOTE YOU PLAY";
    else if (layerButton.on)
        caption = "GRUNTEL UNDER YOUR BASS";
    else if (! centreView)
        caption = isFmMode() ? "THE FM ENGINE: LOG DRUMS, KEYS, BELLS" : "BOTH OSCILLATORS PLAY THIS SHAPE";
    if (caption.isNotEmpty())
        sui::drawText (g, caption, { 272.0f, 130.0f, 576.0f, 14.0f }, small, p.dim, juce::Justification::centred);

    // The rule between the shape tiles and the section tabs, broken where the centre buttons sit.
    if (! centreView)
    {
        g.setColour (p.tint);
        // The two pieces run from 272 to 422 and from 698 to 848, which leaves a gap of 276
        // centred on x = 560.
        g.fillRect (272, 280, 150, 1);
        g.fillRect (698, 280, 150, 1);
    }
}

void GruntelPanel::paintAllControls (juce::Graphics& g, const sui::Palette& p)
{
    // The accent line under the tabs.
    g.setColour (p.accent);
    g.fillRect (24, 177, 1072, 2);

    Boxes boxes;
    if (allPage == "OSC")
        boxes = span (oscBoxes);
    else if (allPage == "SHAPE")
        boxes = span (shapeBoxes);
    else if (allPage == "FM")
        boxes = span (fmBoxes);
    else if (allPage == "FX")
        boxes = span (fxBoxes);
    else if (allPage == "MIX")
        boxes = span (mixBoxes);
    else if (allPage == "MACROS")
        boxes = span (macroBoxes);
    else if (allPage == "LFO")
        boxes = span (lfoBoxes);
    else if (allPage == "LAYER")
        boxes = span (layerBoxes);
    for (const auto& b : boxes)
    {
        juce::String title (b.title);
        // Table titles count from 1 and macroName from 0, so "macro 2" asks for name 1. "how it
        // works" fails the prefix test and keeps its own text.
        if (allPage == "MACROS" && title.startsWith ("macro ") && title.getTrailingIntValue() > 0)
            title = processor.macroName (title.getTrailingIntValue() - 1);
        paintSectionBox (g, p, { b.x, b.y, b.w, b.h }, title);
    }

    if (allPage == "MIX")
    {
        // When an equaliser value moves, tickViews repaints only bassui::eqCurveArea, so the curve
        // has to stay inside that area.
        bassui::paintEqCurve (g, p, [this] (const char* id) { return value (id); });
        sui::drawCaps (g, p, { 24.0f, 516.0f, 256.0f, 14.0f }, "where they split", 9.0f, p.dim);
    }
    else if (allPage == "MACROS")
    {
        paintMacroLinks (g, p);
        paintHowItWorks (g, p, { "click map on a macro", "click any knobs, on any page: they get a ring in its colour",
                                 "turn a mapped knob to set where it lands at 100%", "click map again to finish" });
    }
    else if (allPage == "LFO")
    {
        paintHowItWorks (g, p, { "drag a dot onto any knob, or right-click a knob",
                                 "the knob gets a ring in its colour: drag the ring up or down for how far",
                                 "right-click the knob to stop it. The dots by keys work on any page",
                                 "sync: in time with the song. Retrig: starts with each note" });
    }

    // The effects' frequency strips: where each effect's "from" and "to" leave the sound alone.
    if (allPage == "FX")
    {
        // One row per effect column, the low limit before the high one. The order chorus, delay,
        // reverb matches the first three boxes of the page and the switch ids chosen below.
        static const char* ids[3][2] = { { "chlo", "chhi" }, { "dllo", "dlhi" }, { "rvlo", "rvhi" } };
        for (int c = 0; c < 3; ++c)
        {
            const float x0 = fxFrequencyX (c, 20.0f), x1 = fxFrequencyX (c, 20000.0f);
            const float lo = fxFrequencyX (c, value (ids[c][0])), hi = fxFrequencyX (c, value (ids[c][1]));
            g.setColour (p.field);
            // The strips lie at y 350 to 356, inside the band from 344 to 362 that tickViews
            // repaints when a limit or a switch changes. Moving them means moving that band too.
            g.fillRoundedRectangle (x0, 350.0f, x1 - x0, 6.0f, 3.0f);
            // The strip is lit at full strength only when the effect's dot has a parameter and its
            // value is above 0.5; otherwise it is dimmed to 0.35.
            g.setColour (p.accent.withAlpha (fxDots[c == 0 ? "chon" : c == 1 ? "dlon" : "rvon"]->param != nullptr
                                                     && value (c == 0 ? "chon" : c == 1 ? "dlon" : "rvon") > 0.5f
                                                 ? 1.0f
                                                 : 0.35f));
            // With the limits equal or crossed there is no range left to show, and a negative
            // width must not be drawn, so only the empty track remains.
            if (hi > lo)
                g.fillRoundedRectangle (lo, 350.0f, hi - lo, 6.0f, 3.0f);
        }
    }
}

void GruntelPanel::paintHowItWorks (juce::Graphics& g, const sui::Palette& p, const juce::StringArray& steps)
{
    for (int s = 0; s < steps.size(); ++s)
    {
        // Steps sit 86 pixels apart, at 260, 346, 432 and 518. The fourth text area ends at 592,
        // inside the box that ends at 626; a fifth circle would start at 604 and run past the
        // edge.
        const float y = 260.0f + 86.0f * (float) s;
        const juce::Rectangle<float> circle (858.0f, y, 30.0f, 30.0f);
        g.setColour (p.accent);
        g.drawEllipse (circle.reduced (1.0f), 2.0f);
        sui::drawText (g, juce::String (s + 1), circle, sui::sansFont (16.0f, 0.0f), p.accent, juce::Justification::centred);
        juce::AttributedString text;
        text.setJustification (juce::Justification::topLeft);
        text.setWordWrap (juce::AttributedString::byWord);
        text.setLineSpacing (6.0f);
        text.append (steps[s].toUpperCase(), sui::monoFont (9.5f, 0.06f), p.text);
        text.draw (g, { 900.0f, y + 2.0f, 180.0f, 72.0f });
    }
}

// Prefers the label the user sees on the knob, then the parameter's own name cut to 20 characters,
// and finally the bare id, so a link to an unknown parameter still gets a text.
juce::String GruntelPanel::linkLabel (const juce::String& paramId) const
{
    if (auto* k = knob (paramId); k != nullptr && k->label.isNotEmpty())
        return k->label;
    if (auto* prm = processor.parameters.getParameter (paramId))
        return prm->getName (20);
    return paramId;
}

void GruntelPanel::paintMacroLinks (juce::Graphics& g, const sui::Palette& p)
{
    // Fetched once, so the three columns are drawn from the same list.
    const auto links = processor.modulation().copyMacroLinks();
    for (int k = 0; k < 3; ++k)
    {
        const float X = (float) columnX (k);
        sui::drawCaps (g, p, { X, 508.0f, 256.0f, 14.0f }, "controls", 9.5f, juce::Colour (0x00000000));
        int j = 0;
        for (const auto& link : links)
        {
            // j counts the rows drawn for this macro, not the position in the list, and only the
            // first three links fit: rows at 532, 562 and 592. Further links still exist but are
            // not listed.
            if (link.macro != k || j >= 3)
                continue;
            const float y = 532.0f + 30.0f * (float) j++;
            sui::drawText (g, linkLabel (link.param).toUpperCase(), { X + 18.0f, y, 86.0f, 18.0f }, sui::monoFont (9.5f, 0.06f),
                           p.text, juce::Justification::centredLeft);
            g.setColour (p.field);
            g.fillRoundedRectangle (X + 104.0f, y + 5.0f, 100.0f, 8.0f, 4.0f);
            g.setColour (macroColour (k));
            // from and to are fractions of the 100-pixel track, and a link may run downwards: from
            // 0.8 to 0.3 starts at 30 and is 50 wide. The minimum of 6 pixels keeps a link visible
            // when both ends are equal.
            g.fillRoundedRectangle (X + 104.0f + 100.0f * std::min (link.from, link.to), y + 5.0f,
                                    std::max (100.0f * std::abs (link.to - link.from), 6.0f), 8.0f, 4.0f);
            sui::drawText (g, "x", { X + 210.0f, y - 2.0f, 28.0f, 22.0f }, sui::sansFont (11.0f, 0.0f), p.dim,
                           juce::Justification::centred);
        }
        // j is still 0 only if no link belongs to this macro, so the placeholder takes the place
        // of the first row.
        if (j == 0)
            sui::drawCaps (g, p, { X + 18.0f, 534.0f, 220.0f, 40.0f }, "nothing mapped yet", 9.5f, juce::Colour (0x00000000));
    }
}
} // namespace qv::bass
