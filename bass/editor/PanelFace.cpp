// The bass panel's static face: the simple view's centre caption, section rule and switch
// captions, and the all-controls view's section boxes, captions, range strips and how-to texts.

#include "bass/editor/PanelFace.h"

#include "bass/editor/BandSplitView.h"
#include "bass/editor/MacrosUi.h"
#include "bass/editor/ModulationUi.h"
#include "bass/editor/PanelGrid.h"

#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::bass::bassui
{
namespace
{
// What a section box's dot shows: nothing, the accent, or the colour of the LFO or macro the
// column belongs to.
enum class Dot
{
    none,
    accent,
    lfo,
    macro
};

// One titled box of a page, in the panel's design units. The members are filled by position in the
// tables below, so their order is part of the format.
struct Box
{
    int x, y, w, h;
    // Shown as it stands, except in a box with Dot::macro, where the macro's own name replaces it.
    const char* title;
    // Tables that leave this out get a fully transparent dot.
    Dot dot = Dot::none;
};

struct Caption
{
    int x, y, w, h;
    const char* text;
    float height;
};

// The section boxes and captions of each all-controls page, in the columns the layout places
// controls in. The MIX page paints its own cards (paintMixCards).
const Box oscBoxes[] = { { 24, 196, 256, 436, "osc 1" }, { 296, 196, 256, 436, "osc 2" },
                         { 568, 196, 256, 436, "osc 3" }, { 840, 196, 256, 436, "mix" } };
const Caption oscCaptions[] = { { 24, 448, 256, 14, "envelope", 9.5f }, { 296, 448, 256, 14, "envelope", 9.5f },
                                { 568, 448, 256, 14, "envelope", 9.5f }, { 840, 448, 256, 14, "options", 9.5f } };
const Box shapeBoxes[] = { { 24, 196, 256, 436, "filter" }, { 296, 196, 256, 436, "pitch" },
                           { 568, 196, 256, 436, "mod" }, { 840, 196, 256, 436, "output" } };
const Caption shapeCaptions[] = { { 24, 492, 256, 14, "filter envelope", 9.5f }, { 296, 386, 256, 14, "drop", 9.5f },
                                  { 296, 508, 256, 14, "knock", 9.5f },        { 568, 356, 256, 14, "osc 3  <  mix  >  noise", 9.0f },
                                  { 568, 406, 256, 14, "send to", 9.5f },      { 840, 490, 256, 14, "options", 9.5f } };
const Box fmBoxes[] = { { 24, 196, 256, 436, "carrier" }, { 296, 196, 256, 436, "knock" },
                        { 568, 196, 256, 436, "knock 2" }, { 840, 196, 256, 436, "more" } };
const Caption fmCaptions[] = { { 840, 486, 256, 14, "output", 9.5f }, { 24, 580, 256, 40, "two-operator fm engine", 9.0f } };
// The last column is stacked: three boxes of 136 with gaps of 14 (196 + 136 + 14 = 346, then 496)
// end at 632, level with the 436-unit boxes beside them.
const Box fxBoxes[] = { { 24, 196, 256, 436, "chorus", Dot::accent },      { 296, 196, 256, 436, "delay", Dot::accent },
                        { 568, 196, 256, 436, "reverb", Dot::accent },      { 840, 196, 256, 136, "distort", Dot::accent },
                        { 840, 346, 256, 136, "whole sound", Dot::accent }, { 840, 496, 256, 136, "transient", Dot::accent } };
const Caption fxCaptions[] = { { 24, 356, 256, 14, "only between", 9.5f }, { 296, 356, 256, 14, "only between", 9.5f },
                               { 568, 356, 256, 14, "only between", 9.5f } };
// The macro boxes have to stay first and in order: a box's place in this table is the index that
// picks its colour and its name. The LFO table depends on its order in the same way.
const Box macroBoxes[] = { { 24, 196, 256, 436, "macro 1", Dot::macro }, { 296, 196, 256, 436, "macro 2", Dot::macro },
                           { 568, 196, 256, 436, "macro 3", Dot::macro }, { 840, 196, 256, 436, "how it works" } };
const Box lfoBoxes[] = { { 24, 196, 256, 436, "lfo 1", Dot::lfo }, { 296, 196, 256, 436, "lfo 2", Dot::lfo },
                         { 568, 196, 256, 436, "lfo 3", Dot::lfo }, { 840, 196, 256, 436, "how it works" } };
const Caption lfoCaptions[] = { { 24, 346, 256, 14, "drag the dot, or right-click a knob", 8.5f },
                                { 296, 346, 256, 14, "drag the dot, or right-click a knob", 8.5f },
                                { 568, 346, 256, 14, "drag the dot, or right-click a knob", 8.5f } };
// The wide box covers three columns and the two gaps between them: 3 * 256 + 2 * 16 = 800.
const Box layerBoxes[] = { { 24, 196, 800, 436, "layer under your bass", Dot::accent }, { 840, 196, 256, 436, "fit", Dot::accent } };
const Caption layerCaptions[] = { { 840, 496, 256, 14, "how to", 9.5f } };

// A view of one of the tables above that owns nothing. It lets pages with tables of different
// lengths share one pair of loops. A default-made one is empty, so looping over it draws nothing.
template <typename T>
struct Span
{
    const T* first = nullptr;
    size_t count = 0;
    const T* begin() const { return first; }
    const T* end() const { return first + count; }
};

// Takes the length from the array's type, so a row added to a table is picked up without a count
// to update. The result points into the array, which must live on; the tables here do, being at
// namespace scope.
template <typename T, size_t N>
Span<T> span (const T (&items)[N])
{
    return { items, N };
}

juce::Rectangle<float> area (int x, int y, int w, int h) { return { (float) x, (float) y, (float) w, (float) h }; }

// Draws upper-cased text from the top left of r, breaking lines between words where the width runs
// out. Line breaks already in the text are kept, which the numbered lines of the LAYER page rely
// on.
void drawWrapped (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, const juce::Font& font,
                  juce::Colour colour, float lineSpacing)
{
    juce::AttributedString block;
    block.setJustification (juce::Justification::topLeft);
    block.setWordWrap (juce::AttributedString::byWord);
    block.setLineSpacing (lineSpacing);
    block.append (text.toUpperCase(), font, colour);
    block.draw (g, r);
}
} // namespace

// The processor and the macros area are kept by reference and must outlive the face; the reader is
// moved in and owned.
PanelFace::PanelFace (GruntelProcessor& p, ParamReader reader, const MacrosArea& m)
    : processor (p), value (std::move (reader)), macros (m)
{
}

void PanelFace::paintSimpleView (juce::Graphics& g, const uikit::Palette& p, const Centre& centre) const
{
    // True when something takes the place of the shape tiles. The pup and the layer each bring a
    // caption, while the live view has none, so the caption stays empty for it.
    const bool centreView = centre.live || centre.pup || centre.layer;
    const auto small = uikit::monoFont (8.5f, 0.14f);
    juce::String caption;
    if (centre.pup)
        caption = "THE PUP HOPS ON EVERY NOTE YOU PLAY";
    else if (centre.layer)
        caption = "GRUNTEL UNDER YOUR BASS";
    else if (! centreView)
        caption = centre.fm ? "THE FM ENGINE: LOG DRUMS, KEYS, BELLS" : "BOTH OSCILLATORS PLAY THIS SHAPE";
    if (caption.isNotEmpty())
        uikit::drawText (g, caption, { 272.0f, 130.0f, 576.0f, 14.0f }, small, p.dim, juce::Justification::centred);

    // The rule between the shape tiles and the section tabs, broken where the centre buttons sit.
    if (! centreView)
    {
        g.setColour (p.tint);
        // The two pieces run from 272 to 422 and from 698 to 848, mirrored about x = 560, the
        // middle of the 1120-unit canvas.
        g.fillRect (272, 280, 150, 1);
        g.fillRect (698, 280, 150, 1);
    }
    uikit::drawCaps (g, p, area (43, 394, 176, 16), "voice", 12.0f, juce::Colour (0x00000000));
    uikit::drawCaps (g, p, area (43, 520, 176, 16), "tight", 12.0f, juce::Colour (0x00000000));
}

void PanelFace::paintAllControls (juce::Graphics& g, const uikit::Palette& p, const juce::String& allPage) const
{
    // The accent line under the tabs.
    g.setColour (p.accent);
    // From the first column's left edge to the last one's right edge: 24 + 1072 = 1096 = 840 +
    // 256.
    g.fillRect (24, 177, 1072, 2);

    if (allPage == "MIX")
    {
        // The cards replace the boxes and captions altogether, so this page leaves before the
        // tables are chosen. The line under the tabs is already drawn by then.
        paintMixCards (g, p, value);
        return;
    }

    Span<Box> boxes = span (macroBoxes); // every page name not listed is the macros page
    // Stays empty for the macros page, which has boxes but no captions.
    Span<Caption> captions;
    if (allPage == "OSC")
        boxes = span (oscBoxes), captions = span (oscCaptions);
    else if (allPage == "SHAPE")
        boxes = span (shapeBoxes), captions = span (shapeCaptions);
    else if (allPage == "FM")
        boxes = span (fmBoxes), captions = span (fmCaptions);
    else if (allPage == "FX")
        boxes = span (fxBoxes), captions = span (fxCaptions);
    else if (allPage == "LFO")
        boxes = span (lfoBoxes), captions = span (lfoCaptions);
    else if (allPage == "LAYER")
        boxes = span (layerBoxes), captions = span (layerCaptions);

    // Counts boxes, not places on the grid: the stacked FX boxes take it up to 5. It serves as an
    // index only for LFO and macro dots, whose tables hold one such box per column from the left.
    int column = 0;
    for (const auto& b : boxes)
    {
        juce::String title (b.title);
        auto dot = juce::Colour (0x00000000);
        switch (b.dot)
        {
            case Dot::none: break;
            case Dot::accent: dot = p.accent; break;
            case Dot::lfo: dot = lfoColour (column); break;
            case Dot::macro:
                dot = macroColour (column);
                // Asked for on each paint, so a renamed macro shows its new name at the next
                // repaint.
                title = processor.macroName (column);
                break;
        }
        uikit::drawTag (g, p, area (b.x, b.y, b.w, b.h), title, dot);
        ++column;
    }
    for (const auto& c : captions)
        uikit::drawCaps (g, p, area (c.x, c.y, c.w, c.h), c.text, c.height, juce::Colour (0x00000000));

    // Extras go on after the boxes so that they lie on top of them. The last branch must exclude
    // each page that has a table but no extras; a new page of that kind needs its name there as
    // well as in the choice of tables above, or the macros' links and steps are painted over it.
    if (allPage == "FX")
        paintRangeStrips (g, p);
    else if (allPage == "LFO")
        paintHowItWorks (g, p, { "drag a dot onto any knob, or right-click a knob",
                                 "the knob gets a ring in its colour: drag the ring up or down for how far",
                                 "right-click the knob to stop it. The dots by keys work on any page",
                                 "sync: in time with the song. Retrig: starts with each note" });
    else if (allPage == "LAYER")
        drawWrapped (g, "1. send your bass to Gruntel's side chain\n2. play both together\n3. press fit to my bass",
                     area (860, 522, 220, 100), uikit::monoFont (8.5f, 0.06f), p.text, 7.0f);
    else if (allPage != "OSC" && allPage != "SHAPE" && allPage != "FM")
    {
        macros.paintLinks (g, p);
        paintHowItWorks (g, p, { "click map on a macro", "click any knobs, on any page: they get a ring in its colour",
                                 "turn a mapped knob to set where it lands at 100%", "click map again to finish" });
    }
}

void PanelFace::paintRangeStrips (juce::Graphics& g, const uikit::Palette& p) const
{
    // Where each time effect's "from" and "to" take the sound in, on a 20 Hz .. 20 kHz scale.
    static const char* ids[3][2] = { { "chlo", "chhi" }, { "dllo", "dlhi" }, { "rvlo", "rvhi" } };
    // m is both the row in ids and the grid column, so ids keeps the order of the chorus, delay
    // and reverb boxes.
    for (int m = 0; m < 3; ++m)
    {
        g.setColour (p.field);
        // The track is inset 24 units on both sides of the column (256 - 48 = 208), the same inset
        // and width fxFrequencyX uses. Changing one without the other would shift the bar against
        // its track.
        g.fillRoundedRectangle ((float) columnX (m) + 24.0f, 486.0f, 208.0f, 20.0f, 10.0f);
        // The scale is logarithmic, about 69.3 units to a decade. In column 0, 20 Hz falls at 48,
        // 1 kHz at about 165.8 and 20 kHz at 256; values outside that range are clamped to the
        // ends.
        const float x1 = fxFrequencyX (m, value (ids[m][0])), x2 = fxFrequencyX (m, value (ids[m][1]));
        g.setColour (p.accent.withAlpha ((juce::uint8) 217));
        // The minimum width of 8 keeps a mark visible when the two frequencies meet, or when "to"
        // lies below "from" and the difference is negative.
        g.fillRoundedRectangle (x1, 486.0f, std::max (x2 - x1, 8.0f), 20.0f, 10.0f);
        const std::pair<float, const char*> marks[] = { { 20.0f, "20" }, { 1000.0f, "1K" }, { 20000.0f, "20K" } };
        for (const auto& [hz, label] : marks)
            uikit::drawText (g, label, { fxFrequencyX (m, hz) - 16.0f, 512.0f, 32.0f, 14.0f }, uikit::sansFont (12.0f, 0.0f), p.dim,
                           juce::Justification::centred);
    }
}

// Numbers the steps from 1 down the fourth column, 86 units apart. Four fit: their tops are at
// 260, 346, 432 and 518, and the last text area ends at 592, inside the box that ends at 632. A
// fifth would run past it.
void PanelFace::paintHowItWorks (juce::Graphics& g, const uikit::Palette& p, const juce::StringArray& steps)
{
    for (int s = 0; s < steps.size(); ++s)
    {
        const float y = 260.0f + 86.0f * (float) s;
        const juce::Rectangle<float> circle (858.0f, y, 30.0f, 30.0f);
        g.setColour (p.accent);
        // A 2-unit stroke is centred on its path, so the inset of 1 keeps the ring within the
        // 30-unit circle.
        g.drawEllipse (circle.reduced (1.0f), 2.0f);
        uikit::drawText (g, juce::String (s + 1), circle, uikit::sansFont (16.0f, 0.0f), p.accent, juce::Justification::centred);
        drawWrapped (g, steps[s], { 900.0f, y + 2.0f, 180.0f, 72.0f }, uikit::monoFont (9.5f, 0.06f), p.text, 6.0f);
    }
}
} // namespace qv::bass::bassui
