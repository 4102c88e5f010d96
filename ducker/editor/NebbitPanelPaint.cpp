// The panel's static face: the live area's caption or legend, the left column's captions, the root
// notes, the dip meter, the duck's shape on the DUCK page, the target bars and the run line on the
// PROFILE page, and the hint line. Painting reads parameter values (atomic raw values) and the
// panel's copies of what the engine published, nothing else.

#include "ducker/editor/NebbitPanel.h"

#include "ducker/processor/NebbitParameters.h"
#include "uikit/Fonts.h"
#include "uikit/Hint.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::ducker
{
namespace
{
// Replaces the colour's alpha with a (0 to 255) rather than scaling it as withMultipliedAlpha
// does. The cast selects the byte overload of withAlpha, since the float overload takes 0 to 1.
juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha ((juce::uint8) a); }

// Takes the dip as a positive depth and adds the minus itself. The 0.05 limit is where one decimal
// starts to show something, so 0.04 gives "0.0" and never "-0.0", while 3.24 gives "-3.2".
juce::String dipText (float dB) { return dB > 0.05f ? "-" + juce::String (dB, 1) : juce::String ("0.0"); }
} // namespace

// Draws at fixed panel coordinates. tick() invalidates matching fixed rectangles for the lows
// note, the dip meter and the duck shape, so moving one of these here means moving its repaint
// area there, or old pixels stay behind.
void NebbitPanel::paint (juce::Graphics& g)
{
    const auto& p = look.palette;
    paintHeader (g);
    if (presets.isOpen())
        return; // the page paints everything below the header

    paintFrame (g);

    const juce::Rectangle<float> caption { 272.0f, 312.0f, 576.0f, 14.0f };
    const auto captionFont = uikit::monoFont (8.5f, 0.14f);
    // The three cases share one caption strip, so exactly one of them draws; the live view is
    // tested before the pup.
    if (display.live())
        uikit::drawText (g, "HOVER A CONTROL TO SEE WHAT IT'S DOING TO THE BASS", caption, captionFont, p.dim,
                       juce::Justification::centred);
    else if (display.pup())
        uikit::drawText (g, "THE PUP DUCKS WHEN THE BASS DOES", caption, captionFont, p.dim, juce::Justification::centred);
    else
        drawLegend (g,
                    { { "KICK", p.text.withMultipliedAlpha (0.9f), 0 },
                      { "BASS", p.line, 0 },
                      { "BEFORE THE DUCK", p.line.withMultipliedAlpha (0.55f), 1 },
                      { "DUCK", p.accent, 2 } },
                    caption, captionFont, p.dim, juce::Justification::centred,
                    processor.engine().barMode.load() ? ".   ONE BAR" : ".   LAST 2 SECONDS");

    // Left column.
    const auto small = uikit::monoFont (9.0f, 0.14f);
    uikit::drawCaps (g, p, { 27.0f, 394.0f, 208.0f, 16.0f }, "duck", 12.0f, juce::Colour());
    // Rounded exactly as tick() rounds its lowsKey, so the text changes only when the key does and
    // a repaint is marked. A split of 120.4 reads "ONLY UNDER 120 HZ".
    const auto lowsNote = lowsSwitch->isOn()
                              ? "ONLY UNDER " + juce::String (juce::roundToInt (processor.plainValue (ids::split))) + " HZ"
                              : juce::String ("THE WHOLE BASS");
    uikit::drawText (g, lowsNote, { 27.0f, 470.0f, 208.0f, 14.0f }, small, p.dim, juce::Justification::centred);
    uikit::drawCaps (g, p, { 27.0f, 520.0f, 208.0f, 16.0f }, "trim", 12.0f, juce::Colour());
    uikit::drawText (g, "QUICK BASS LEVEL", { 27.0f, 596.0f, 208.0f, 14.0f }, small, p.dim, juce::Justification::centred);

    // Root notes.
    drawRootNote (g, 400.0f, "KICK", balance.kickHz);
    drawRootNote (g, 484.0f, "BASS", balance.bassHz);
    uikit::drawText (g, "ROOT NOTES", { 878.0f, 572.0f, 96.0f, 14.0f }, uikit::monoFont (8.0f, 0.14f), p.line,
                   juce::Justification::centred);

    // Skips the meter when the repaint lies elsewhere. tick() marks dipArea by itself while the
    // dip moves, so the meter often repaints without the rest.
    if (g.clipRegionIntersects (dipArea))
        paintDipMeter (g);

    // Every tab name other than "DUCK" gets the profile page. The shape's rectangle lies inside
    // the 300, 516, 520 x 90 area that tick() repaints when depth, length, delay or the palette's
    // darkness changes.
    if (tab != "DUCK")
        paintProfilePage (g);
    else
        paintDuckShape (g, { 300.0f, 520.0f, 520.0f, 80.0f });

    paintHint (g);
}

// y is the top of a block 68 high: the label, the note name from y + 16, then the frequency from y
// + 54. With blocks at 400 and 484 that leaves a gap of 16 between them.
void NebbitPanel::drawRootNote (juce::Graphics& g, float y, const juce::String& label, float hz)
{
    const auto& p = look.palette;
    uikit::drawText (g, label, { 878.0f, y, 96.0f, 14.0f }, uikit::monoFont (9.0f, 0.14f), p.dim, juce::Justification::centred);
    uikit::drawText (g, noteName (hz), { 878.0f, y + 16.0f, 96.0f, 36.0f }, uikit::sansFont (30.0f, 0.02f), p.text,
                   juce::Justification::centred);
    uikit::drawText (g, hzText (hz).toUpperCase(), { 878.0f, y + 54.0f, 96.0f, 14.0f }, uikit::monoFont (9.0f, 0.14f), p.dim,
                   juce::Justification::centred);
}

// The scale hangs down from y = 400, with 24 dB over 176 pixels, so 6 dB reaches 44 pixels down.
// dipShown and dipMax are positive depths set by tick(); the bar, the mark and the labels must all
// keep the same 24 and 176.
void NebbitPanel::paintDipMeter (juce::Graphics& g)
{
    const auto& p = look.palette;
    g.setColour (p.field);
    g.fillRoundedRectangle ({ 1022.0f, 400.0f, 16.0f, 176.0f }, 8.0f);
    // The same limit as dipText, so the bar appears together with a figure other than 0.0.
    if (dipShown > 0.05f)
    {
        g.setColour (p.accent);
        // The height is at least the bar's width of 16, which keeps the rounded ends whole: 1 dB
        // would be about 7 pixels and draws as 16, 3 dB draws as 22. Dips beyond 24 dB stay at
        // full height.
        g.fillRoundedRectangle ({ 1022.0f, 400.0f, 16.0f, std::max (16.0f, std::min (dipShown / 24.0f, 1.0f) * 176.0f) }, 8.0f);
    }
    if (dipMax > 0.05f)
    {
        g.setColour (p.text);
        // Half the mark's thickness is taken off to centre it on the value: 12 dB falls at 488, so
        // the mark starts at 486.5.
        g.fillRect (juce::Rectangle<float> (1019.0f, 400.0f + std::min (dipMax / 24.0f, 1.0f) * 176.0f - 1.5f, 22.0f, 3.0f));
    }
    for (const int d : { 0, 6, 12, 24 })
        uikit::drawText (g, d == 0 ? juce::String ("0") : "-" + juce::String (d),
                       { 1044.0f, 400.0f + (float) d * 176.0f / 24.0f - 8.0f, 34.0f, 16.0f }, uikit::sansFont (13.0f, 0.0f), p.dim,
                       juce::Justification::centredLeft);
    const auto figures = uikit::sansFont (17.0f, 0.0f);
    uikit::drawText (g, dipText (dipShown), { 990.0f, 590.0f, 44.0f, 22.0f }, figures, p.accent, juce::Justification::centredRight);
    uikit::drawText (g, dipText (dipMax), { 1042.0f, 590.0f, 50.0f, 22.0f }, figures, p.text, juce::Justification::centredLeft);
    const auto labels = uikit::monoFont (8.5f, 0.1f);
    uikit::drawText (g, "DIP NOW", { 972.0f, 614.0f, 62.0f, 14.0f }, labels, p.dim, juce::Justification::centredRight);
    uikit::drawText (g, "MAX", { 1042.0f, 614.0f, 44.0f, 14.0f }, labels, p.dim, juce::Justification::centredLeft);
}

// Sketches the duck from the parameters alone, not from measured audio: a flat line up to the
// kick, a near-vertical drop, a hold of a fifth of the length, then a raised-cosine return.
void NebbitPanel::paintDuckShape (juce::Graphics& g, juce::Rectangle<float> r)
{
    const auto& p = look.palette;
    const float depth = processor.plainValue (ids::depth), length = processor.plainValue (ids::length),
                delay = processor.plainValue (ids::delay);
    g.setColour (alpha (p.field, 0x8c));
    g.fillRoundedRectangle (r, 12.0f);

    const float left = r.getX() + 104.0f, right = r.getRight() - 14.0f, top = r.getY() + 14.0f;
    // The time window is 2.6 lengths but at least 300, so lengths under about 115 look visibly
    // shorter, and a zero length cannot divide by zero in scale. A length of 200 gives a window of
    // 520 and a hold of 40.
    const float span = std::max (length * 2.6f, 300.0f), scale = (right - left) / span, hold = length * 0.2f;
    // Depths of 12 dB or more use the full height and smaller ones a share of it: 6 dB gives 0.5.
    // The floor of 0.04 keeps a slight dip visible at zero depth, and the 12 also keeps the
    // divisor above zero.
    const float d = juce::jlimit (0.04f, 1.0f, depth / std::max (depth, 12.0f));
    const float bottom = top + (r.getHeight() - 28.0f) * d;

    juce::Path curve;
    curve.startNewSubPath (r.getX() + 14.0f, top);
    curve.lineTo (left, top);
    curve.lineTo (left + 3.0f, bottom);
    curve.lineTo (left + 3.0f + hold * scale, bottom);
    // t counts from the end of the hold, so the first point falls on the end of the flat bottom
    // and the curve joins without a step.
    for (int i = 0; i <= 80; ++i)
    {
        const float t = (float) i * span / 80.0f;
        const float x = left + 3.0f + (t + hold) * scale;
        // Clamped at 1 so the curve stays flat at the top once recovered; the minimum of 10 avoids
        // dividing by a zero length.
        const float rise = juce::jlimit (0.0f, 1.0f, t / std::max (length, 10.0f));
        // The cosine eases both ends: rise 0 gives bottom, 0.5 the midpoint and 1 top.
        curve.lineTo (x, bottom - (bottom - top) * (1.0f - std::cos (rise * juce::MathConstants<float>::pi)) / 2.0f);
        // Tested after the point is added, so the line reaches the right edge. The overshoot is at
        // most one step, an eightieth of the plot width, which fits in the 14 pixel margin.
        if (x > right)
            break;
    }
    g.setColour (p.accent);
    g.strokePath (curve, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    juce::Path marker, dashed;
    marker.startNewSubPath (left, r.getY() + 8.0f);
    marker.lineTo (left, r.getBottom() - 8.0f);
    const float dashes[] = { 3.0f, 3.0f };
    // createDashedStroke returns the outline of the dashes, which is why the result is filled
    // below and not stroked. The last argument is the number of entries in dashes.
    juce::PathStrokeType (2.0f).createDashedStroke (dashed, marker, dashes, 2);
    g.setColour (p.text);
    g.fillPath (dashed);
    const auto font = uikit::monoFont (8.0f, 0.14f);
    uikit::drawText (g, "KICK", { left + 8.0f, r.getY() + 6.0f, 60.0f, 14.0f }, font, p.text, juce::Justification::centredLeft);
    uikit::drawText (g, "LENGTH: HOW FAST IT COMES BACK", { left + 120.0f, r.getBottom() - 24.0f, right - (left + 120.0f), 14.0f },
                   font, p.dim, juce::Justification::centredLeft);
    if (delay > 0.05f)
        uikit::drawText (g, "BASS +" + juce::String (delay, 1) + " MS",
                       { r.getX() + 10.0f, r.getBottom() - 24.0f, left - 6.0f - (r.getX() + 10.0f), 14.0f },
                       uikit::monoFont (8.0f, 0.1f), p.dim, juce::Justification::centredRight);
}

// A positive error means the kick stands further above the bass than the target asks, so the bass
// is too quiet: a gap of 9 against 6 reads "BASS 3.0 DB TOO QUIET".
juce::String NebbitPanel::gapVerdict() const
{
    if (! balance.balanceKnown)
        return balance.kickHeard ? "PLAY KICK + BASS" : "NEEDS THE KICK ON THE SIDECHAIN";
    const float error = balance.gap - balance.gapTarget;
    // The 1 dB tolerance also appears in dipVerdict, in paintProfilePage's onProfile tests and in
    // the band of drawTargetBar. Change them together, or text, colour and band will disagree.
    if (std::abs (error) <= 1.0f)
        return "ON THE PROFILE";
    return error > 0.0f ? "BASS " + juce::String (error, 1) + " DB TOO QUIET" : "BASS " + juce::String (-error, 1) + " DB TOO LOUD";
}

// Empty while the balance is unknown, because gapVerdict already shows what to play. Dips are
// negative here, unlike in the dip meter: -3 against a target of -6 gives +3, too shallow, hence
// more duck.
juce::String NebbitPanel::dipVerdict() const
{
    if (! balance.balanceKnown)
        return {};
    const float error = balance.dip - balance.dipTarget;
    if (std::abs (error) <= 1.0f)
        return "ON THE PROFILE";
    return error > 0.0f ? "NOT ENOUGH ROOM: MORE DUCK" : "DIPPING MORE THAN THE PROFILE";
}

void NebbitPanel::paintProfilePage (juce::Graphics& g)
{
    const auto& p = look.palette;
    const bool known = balance.balanceKnown;
    // known is part of the test because gap and target could happen to lie close together before
    // anything is measured, which would paint the prompt in the accent colour.
    drawTargetBar (g, 450.0f, "KICK OVER BASS", balance.gap, balance.gapTarget, -4.0f, 20.0f, "BASS LOUDER", "KICK LOUDER",
                   gapVerdict(), known && std::abs (balance.gap - balance.gapTarget) <= 1.0f);
    drawTargetBar (g, 510.0f, "BASS UNDER KICK", balance.dip, balance.dipTarget, -24.0f, 0.0f, "DEEP DIP", "NO DIP",
                   dipVerdict(), known && std::abs (balance.dip - balance.dipTarget) <= 1.0f);

    // The listening states share the strip under the bars, so only one branch may draw: 1 shows a
    // running time and progress, 2 and 3 show the report's own text, and the rest fall back to the
    // captions.
    if (listenCache.state == 1)
    {
        const auto line = juce::String (listenCache.kind == 1 ? "LISTENING TO THE REFERENCE  " : "MATCHING  ")
                          + juce::String (listenCache.seconds, 1) + " S";
        uikit::drawText (g, line, { 300.0f, 608.0f, 520.0f, 14.0f }, uikit::monoFont (8.0f, 0.14f), p.text,
                       juce::Justification::centred);
        g.setColour (p.field);
        g.fillRoundedRectangle ({ 300.0f, 626.0f, 520.0f, 6.0f }, 3.0f);
        g.setColour (p.accent);
        g.fillRoundedRectangle ({ 300.0f, 626.0f, juce::jlimit (0.0f, 1.0f, listenCache.progress) * 520.0f, 6.0f }, 3.0f);
    }
    else if (listenCache.state == 2 || listenCache.state == 3)
    {
        uikit::drawText (g, listenCache.text.toUpperCase(), { 280.0f, 610.0f, 560.0f, 14.0f }, uikit::monoFont (8.0f, 0.1f),
                       listenCache.state == 2 ? p.accent : p.text, juce::Justification::centred);
    }
    else
    {
        const auto font = uikit::monoFont (8.0f, 0.14f);
        uikit::drawText (g, "SETS TRIM + DUCK", { 300.0f, 610.0f, 240.0f, 14.0f }, font, p.line, juce::Justification::centred);
        uikit::drawText (g, "FROM A TRACK", { 556.0f, 610.0f, 128.0f, 14.0f }, font, p.line, juce::Justification::centred);
        uikit::drawText (g, "AS A PROFILE", { 696.0f, 610.0f, 124.0f, 14.0f }, font, p.line, juce::Justification::centred);
    }
}

// The target, its band and the verdict are drawn even without a measurement; the figure and the
// dot wait for balanceKnown.
void NebbitPanel::drawTargetBar (juce::Graphics& g, float y, const juce::String& title, float value, float target, float min,
                                 float max, const juce::String& leftLabel, const juce::String& rightLabel,
                                 const juce::String& verdict, bool onProfile)
{
    const auto& p = look.palette;
    // Maps dB to x on the track from 300 to 820, holding values off the scale at its ends; max
    // must be above min. On the -4 to 20 scale, 6 dB lands at about 516.7.
    const auto map = [&] (float v) { return 300.0f + (juce::jlimit (min, max, v) - min) * 520.0f / (max - min); };
    const bool known = balance.balanceKnown;
    uikit::drawText (g, title, { 300.0f, y, 200.0f, 18.0f }, uikit::monoFont (9.0f, 0.14f), p.dim, juce::Justification::centredLeft);
    if (known)
        uikit::drawText (g, juce::String (value, 1) + " DB", { 466.0f, y - 2.0f, 80.0f, 20.0f }, uikit::sansFont (15.0f, 0.02f), p.text,
                       juce::Justification::centredLeft);
    const auto verdictColour = onProfile ? p.accent : p.text;
    uikit::drawText (g, verdict, { 540.0f, y, 280.0f, 18.0f }, uikit::monoFont (9.0f, 0.14f), verdictColour,
                   juce::Justification::centredRight);
    g.setColour (p.field);
    g.fillRoundedRectangle ({ 300.0f, y + 22.0f, 520.0f, 12.0f }, 6.0f);
    g.setColour (alpha (p.accent, 0x59));
    // Both edges go through map, so the band is cut at the end of the track instead of running
    // past it: a target of 0 on the -24 to 0 scale shows only its left half.
    g.fillRect (juce::Rectangle<float> (map (target - 1.0f), y + 22.0f, map (target + 1.0f) - map (target - 1.0f), 12.0f));
    g.setColour (p.text);
    g.fillRoundedRectangle ({ map (target) - 1.5f, y + 17.0f, 3.0f, 22.0f }, 1.5f);
    if (known)
    {
        // A larger disc in the background colour leaves a 3 pixel ring around the dot, keeping it
        // readable over the band and the target mark, which must be drawn first.
        g.setColour (p.back);
        g.fillEllipse (map (value) - 11.0f, y + 17.0f, 22.0f, 22.0f);
        g.setColour (verdictColour);
        g.fillEllipse (map (value) - 8.0f, y + 20.0f, 16.0f, 16.0f);
    }
    const auto font = uikit::monoFont (8.0f, 0.14f);
    uikit::drawText (g, leftLabel, { 300.0f, y + 40.0f, 200.0f, 14.0f }, font, p.line, juce::Justification::centredLeft);
    uikit::drawText (g, rightLabel, { 620.0f, y + 40.0f, 200.0f, 14.0f }, font, p.line, juce::Justification::centredRight);
}
} // namespace qv::ducker
