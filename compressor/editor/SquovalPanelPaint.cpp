// The panel's static face: the captions of the left column, the gain-reduction column and its
// readout, the pictures of the TIMING, TONE and BANDS pages, the tab underline, the hint line and
// the auto-gain arc over the makeup knob. Painting reads parameter values (atomic raw values) and
// panel state only.

#include "compressor/editor/SquovalPanel.h"
#include "uikit/Fonts.h"
#include "uikit/Hint.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::compressor
{
namespace
{
// The cast picks JUCE's byte overload of withAlpha; a plain int would be ambiguous between it and
// the float one. 0x8c, for example, is 140 of 255, about 55 % opaque.
juce::Colour withAlphaByte (juce::Colour c, int a) { return c.withAlpha ((juce::uint8) a); }

void twoLines (juce::Graphics& g, const uikit::Palette& p, float x, float y, float w, const char* first, const char* second,
               juce::Colour colour)
{
    uikit::drawCaps (g, p, { x, y, w, 14.0f }, first, 9.0f, colour);
    uikit::drawCaps (g, p, { x, y + 16.0f, w, 14.0f }, second, 9.0f, colour);
}
} // namespace

// Each tick usually marks only small areas, so this runs mostly for a clipped part of the panel.
// With the preset page open it stops after the header, and paintOverChildren stops on the same
// condition, so nothing of the static face shows over that page.
void SquovalPanel::paint (juce::Graphics& g)
{
    const auto& p = look.palette;
    paintHeader (g);
    if (presets.isOpen())
        return; // the page paints everything below the header

    paintFrame (g);
    uikit::drawCaps (g, p, { 272.0f, 312.0f, 576.0f, 14.0f },
                   display.live() ? "hover any control to see what it's doing to the sound"
                         : "turn threshold down till the needle moves 2 to 4 db on the loud hits",
                   10.0f, juce::Colour());

    uikit::drawCaps (g, p, { 43.0f, 394.0f, 176.0f, 16.0f }, "ratio", 12.0f, juce::Colour());
    uikit::drawCaps (g, p, { 43.0f, 470.0f, 176.0f, 14.0f }, ratioDescriptor(), 10.0f, juce::Colour());
    uikit::drawCaps (g, p, { 43.0f, 520.0f, 176.0f, 16.0f }, "soft clip", 12.0f, juce::Colour());
    uikit::drawCaps (g, p, { 43.0f, 596.0f, 176.0f, 14.0f }, "catches the peaks", 10.0f, juce::Colour());

    // tick() marks grArea alone when the reduction moves, so all that paintGrColumn draws has to
    // lie inside that area to be refreshed.
    if (g.clipRegionIntersects (grArea))
        paintGrColumn (g, p);

    // Any page name other than TIMING or TONE ends in the bands picture.
    if (page == "TIMING")
        paintTimingPage (g, p);
    else if (page == "TONE")
        paintTonePage (g, p);
    else
        paintBandsPage (g, p);

    const auto lit = stateAccent (p);
    // Tabs are matched by their caption in capitals, so page must hold exactly that text or no
    // underline appears.
    for (auto& t : tabs)
        if (t.isVisible() && t.caption.toUpperCase() == page)
        {
            g.setColour (lit);
            g.fillRoundedRectangle ({ (float) t.getBounds().getCentreX() - 14.0f, (float) t.getBottom() - 6.0f, 28.0f, 3.0f },
                                    1.5f);
        }

    // A copy, so that the hint box can use the state colour without changing the palette the other
    // controls share.
    auto hintPalette = p;
    hintPalette.accent = lit;
    const auto shown = shownHint();
    uikit::drawHint (g, hintPalette, hintBox.toFloat(), shown.name, shown.value, shown.text);
}

void SquovalPanel::paintGrColumn (juce::Graphics& g, const uikit::Palette& p)
{
    g.setColour (p.field);
    g.fillRoundedRectangle ({ 930.0f, 406.0f, 16.0f, 180.0f }, 8.0f);
    // Full scale is 20 dB over 180 px, or 9 px per dB: 5 dB gives v = 0.25 and a fill of 45 px
    // from the top. Greater reductions stop at the bottom.
    const float v = juce::jlimit (0.0f, 1.0f, shownReduction / 20.0f);
    if (v > 0.002f)
    {
        g.setColour (p.accent);
        // The fill is never shorter than its 16 px width, since the 8 px corners need that much to
        // stay round.
        g.fillRoundedRectangle ({ 930.0f, 406.0f, 16.0f, std::max (16.0f, v * 180.0f) }, 8.0f);
    }
    // The peak mark uses the same scale and is centred on its value: 10 dB lies at y = 496, so the
    // bar starts at 494.5. The tick only raises maxHold, until a change in the set of squeezing
    // bands resets it to zero.
    if (needle.maxHold > 0.05f)
    {
        g.setColour (p.text);
        g.fillRect (juce::Rectangle<float> (927.0f, juce::jlimit (0.0f, 1.0f, needle.maxHold / 20.0f) * 180.0f + 406.0f - 1.5f,
                                            22.0f, 3.0f));
    }
    // Each label's box is 16 px high and starts 8 px above its value, which puts the number level
    // with the fill's edge. The 20, 180 and 406 must match the fill and the peak mark.
    for (const int d : { 0, 5, 10, 20 })
        uikit::drawText (g, juce::String (d), { 904.0f, (float) d * 180.0f / 20.0f + 406.0f - 8.0f, 20.0f, 16.0f },
                       uikit::sansFont (13.0f, 0.0f), p.dim, juce::Justification::centredRight);
    const auto font = uikit::sansFont (17.0f, 0.0f);
    // The box moves right by k and narrows by the same amount, so its right edge stays at 973.
    const float k = uikit::kerningWidth (font);
    g.setColour (p.accent);
    g.setFont (font);
    g.drawText (reductionText (shownReduction),
                juce::Rectangle<float> (903.0f + k, 598.0f, std::max (0.0f, 973.0f - (903.0f + k)), 20.0f),
                juce::Justification::centred, true);
    uikit::drawCaps (g, p, { 903.0f, 620.0f, 70.0f, 12.0f }, "gr", 9.0f, juce::Colour());
}

// Draws a sketch of the envelope from the main attack and release choices, not from audio. tick()
// repaints it when timingKey changes, so any further parameter read here has to join that key.
void SquovalPanel::paintTimingPage (juce::Graphics& g, const uikit::Palette& p)
{
    const float y0 = (float) timingPictureY;
    if (value ("bands") > 0.5f)
        uikit::drawCaps (g, p, { 300.0f, y0 + 82.0f, 520.0f, 14.0f }, "3 bands on: each band has its own timing on the bands page",
                       9.0f, stateAccent (p));
    g.setColour (withAlphaByte (p.field, 0x8c));
    g.fillRoundedRectangle ({ 300.0f, y0, 520.0f, 66.0f }, 12.0f);

    // Both tables are indexed by the choice number, so their order must follow the parameter's
    // steps. Release index 6, the default, draws as 0.5 s.
    static const float attackMs[] = { 0.01f, 0.1f, 0.3f, 1.0f, 3.0f, 10.0f, 30.0f };
    static const float releaseS[] = { 0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.2f, 0.5f };
    const float a = attackMs[juce::jlimit (0, 6, (int) value ("attack"))];
    const float rel = releaseS[juce::jlimit (0, 6, (int) value ("release"))];
    // The square root keeps short attacks apart: 0.01 ms is about 9 px wide, 10 ms about 35 and 30
    // ms 54. r is the release speed relative to 1.2 s, so 0.1 s falls back twelve times as fast.
    const float u = std::sqrt (a / 30.0f) * 46.0f + 8.0f, r = 1.2f / rel, top = y0 + 12.0f, depth = 40.0f;
    juce::Path curve;
    curve.startNewSubPath (314.0f, top);
    curve.lineTo (360.0f, top);
    // After 20 steps the curve has covered 1 - exp(-3), about 0.95 of the depth. The release below
    // starts at that same 0.95, so the two join without a jump.
    for (int i = 0; i <= 20; ++i)
        curve.lineTo (360.0f + (float) i / 20.0f * u, top + (1.0f - std::exp (-3.0f * (float) i / 20.0f)) * depth);
    // The width left over after the attack is stretched to end at x = 800 whatever u is.
    for (int j = 0; j <= 40; ++j)
        curve.lineTo (360.0f + u + (440.0f - u) * (float) j / 40.0f,
                      top + std::exp (-3.2f * r * (float) j / 40.0f) * 0.95f * depth);
    g.setColour (p.accent);
    g.strokePath (curve, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    juce::Path marker, dashed;
    marker.startNewSubPath (360.0f, y0 + 8.0f);
    marker.lineTo (360.0f, y0 + 58.0f);
    const float dashes[] = { 3.0f, 3.0f };
    // createDashedStroke returns the outline of the dashes, hence fillPath below instead of
    // strokePath.
    juce::PathStrokeType (2.0f).createDashedStroke (dashed, marker, dashes, 2);
    g.setColour (p.text);
    g.fillPath (dashed);

    uikit::drawText (g, "HIT", { 368.0f, y0 + 6.0f, 60.0f, 14.0f }, uikit::monoFont (8.0f, 0.14f), p.text,
                   juce::Justification::centredLeft);
    uikit::drawText (g, "ATTACK: THE FRONT GETS THROUGH", { 416.0f, y0 + 44.0f, 240.0f, 14.0f }, uikit::monoFont (8.0f, 0.12f),
                   p.dim, juce::Justification::centredLeft);
    uikit::drawText (g, "RELEASE: LETS GO", { 660.0f, y0 + 44.0f, 150.0f, 14.0f }, uikit::monoFont (8.0f, 0.12f), p.dim,
                   juce::Justification::centredLeft);
}

void SquovalPanel::paintTonePage (juce::Graphics& g, const uikit::Palette& p)
{
    const float y = (float) toneCaptionY;
    twoLines (g, p, 316.0f, y, 170.0f, "adds tape-style", "weight", p.line);
    if (value ("bands") > 0.5f)
        twoLines (g, p, 476.0f, y, 170.0f, "not used while", "3 bands is on", p.line);
    else
        twoLines (g, p, 476.0f, y, 170.0f, "kick and bass", "don't pump the mix", p.line);
    // keyPresent comes from the tick, which turns it on at once and off only after more than 30
    // quiet ticks, so short gaps in the side chain don't flip the caption.
    const bool key = value ("extkey") > 0.5f;
    if (key && ! keyPresent)
        twoLines (g, p, 660.0f, y, 160.0f, "nothing coming in:", "send a track to it", stateAccent (p));
    else if (key)
        twoLines (g, p, 660.0f, y, 160.0f, "following the", "side chain", p.line);
    else
        twoLines (g, p, 660.0f, y, 160.0f, "squeeze to a kick,", "a vocal, anything", p.line);
}

void SquovalPanel::paintBandsPage (juce::Graphics& g, const uikit::Palette& p)
{
    // The separators run from 27 px above the first knob row to 48 px below the second, so they
    // follow the rows if those move.
    const float e = (float) bandsKnobRow1Y - 27.0f, h = (float) bandsKnobRow2Y + 48.0f - e;
    g.setColour (withAlphaByte (p.line, 0x99));
    g.fillRect (juce::Rectangle<float> (469.5f, e, 1.0f, h));
    g.fillRect (juce::Rectangle<float> (649.5f, e, 1.0f, h));
    uikit::drawCaps (g, p, { 296.0f, (float) bandsTopY + 35.0f, 112.0f, 12.0f }, "3 bands", 8.5f, juce::Colour());
}

// Painted after the children because the arc lies around the makeup knob, itself a child. tick()
// refreshes it through a fixed rectangle, which has to be moved along with the arc or the text.
void SquovalPanel::paintOverChildren (juce::Graphics& g)
{
    if (about.isOpen() || presets.isOpen() || page != "TIMING" || value ("autogain") < 0.5f)
        return;
    const auto& p = look.palette;
    if (auto* prm = processor.parameters().getParameter ("makeup"))
    {
        const auto& dbRange = prm->getNormalisableRange();
        const float c = prm->getValue();
        // The sum is held to makeup's own range, so the arc ends where the knob's travel ends;
        // these limits must follow the layout's. With makeup at 0 dB and 6 dB of auto gain, c is
        // 12/32 = 0.375 and e is 18/32 = 0.5625.
        const float m = juce::jlimit (-12.0f, 20.0f, dbRange.convertFrom0to1 (c) + autoGainDb);
        const float e = dbRange.convertTo0to1 (m);
        if (e - c > 0.002f)
        {
            const auto params = makeup->slider.getRotaryParameters();
            const float a = params.startAngleRadians, b = params.endAngleRadians;
            juce::Path arc;
            // Both positions are mapped onto the slider's own rotary angles, so the arc begins
            // exactly where the knob points.
            arc.addCentredArc (628.0f, (float) timingRowY, 39.0f, 39.0f, 0.0f, a + (b - a) * c, a + (b - a) * e, true);
            g.setColour (withAlphaByte (p.accent, 0xd9));
            g.strokePath (arc, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }
    uikit::drawText (g, "+" + juce::String (autoGainDb, 1), { 664.0f, (float) timingRowY - 36.0f, 60.0f, 20.0f },
                   uikit::sansFont (17.0f, 0.0f), stateAccent (p), juce::Justification::centredLeft);
}
} // namespace qv::compressor
