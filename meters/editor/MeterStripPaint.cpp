// MeterStrip's painting: the number tile and the bar meter with its scale, bars, holds, markers,
// tags and target line.

#include "meters/editor/FitText.h"
#include "meters/editor/MeterStrip.h"
#include "meters/processor/LumetraProcessor.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::meters
{
namespace
{
// Values where the scale gets its lines, in ascending order for each meter. The label code in
// paintBars() compares each tick with the last label drawn, so it relies on neighbours following
// one another. Focus makes the list denser for the peak, true peak and RMS meters alone; a meter
// without a case gets an empty list and so neither lines nor labels.
std::vector<float> ticksFor (int meter, bool focused)
{
    switch (meter)
    {
        case peakMeter:
        case truePeakMeter:
        case rmsMeter:
            if (focused)
                return { -60, -48, -36, -30, -24, -18, -12, -9, -6, -3, 0 };
            return { -60, -40, -24, -18, -12, -6, 0 };
        case vuMeter: return { -20, -10, -5, -3, 0, 3 };
        case momentaryMeter:
        case shortTermMeter: return { -48, -36, -24, -18, -14, -9, -6, 0 };
        case correlationMeter: return { -1, -0.5f, 0, 0.5f, 1 };
        default: return {};
    }
}

// Correlation ticks carry a sign and, where needed, one decimal: 0.5 gives "+0.5", 1 gives "+1",
// -0.5 gives "-0.5". Other meters print the rounded whole number, with a minus sign as the only
// sign.
juce::String tickText (int meter, float v)
{
    if (meter == correlationMeter)
    {
        if (v == 0.0f)
            return "0";
        // A value within 0.01 of a whole number drops its decimal, so 1 reads "1" rather than
        // "1.0", while 0.5 is half a step from its neighbour and keeps it.
        const auto t = std::abs (v - std::round (v)) < 0.01f ? juce::String ((int) std::round (v)) : juce::String (v, 1);
        return v > 0.0f ? "+" + t : t;
    }
    return juce::String ((int) std::round (v));
}

// The four take helpers cut a slice off r and shrink r by it, limited to what r still has. Later
// cuts therefore see only the remainder, which can become empty, so the order of calls decides who
// gets the space first.
juce::Rectangle<float> takeTop (juce::Rectangle<float>& r, float n) { return r.removeFromTop (juce::jmin (n, r.getHeight())); }
juce::Rectangle<float> takeBottom (juce::Rectangle<float>& r, float n) { return r.removeFromBottom (juce::jmin (n, r.getHeight())); }
juce::Rectangle<float> takeLeft (juce::Rectangle<float>& r, float n) { return r.removeFromLeft (juce::jmin (n, r.getWidth())); }
juce::Rectangle<float> takeRight (juce::Rectangle<float>& r, float n) { return r.removeFromRight (juce::jmin (n, r.getWidth())); }

// The inset is capped at half the size, so a rectangle that is too small collapses onto its own
// centre instead of having its corner pushed past it. A width of 10 with dx 8 is inset by 5 and
// ends with no width in the middle.
juce::Rectangle<float> reducedBy (juce::Rectangle<float> r, float dx, float dy)
{
    dx = juce::jmin (dx, r.getWidth() / 2.0f);
    dy = juce::jmin (dy, r.getHeight() / 2.0f);
    return r.reduced (dx, dy);
}
} // namespace

// Marker boxes are rebuilt by every bar painting, and are cleared before any early return so that
// boxes from an older size or mode cannot stay behind. A tile adds none.
void MeterStrip::paint (juce::Graphics& g)
{
    markerBoxes.clear();
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;
    withSource ([&] (LumetraProcessor& p)
    {
        // The integrated and range meters are tiles at any size. The others become tiles when the
        // panel's layout has set small on them.
        if (meter == integratedMeter || meter == rangeMeter || small)
            paintTile (g, *palette, p);
        else
            paintBars (g, *palette, p);
    });
}

// Paints caption and value in one of two arrangements: side by side in a flat, wide tile,
// otherwise the caption in a row above the value. Font sizes follow the tile's height within fixed
// limits.
void MeterStrip::paintTile (juce::Graphics& g, const uikit::Palette& palette, LumetraProcessor& p)
{
    // The layout can turn the same strip from a bar into a tile, so the well remembered from an
    // earlier bar painting has to go.
    barArea = {};
    const auto a = getLocalBounds().toFloat().reduced (2.0f);
    const float w = juce::jmax (0.0f, (float) getWidth() - 4.0f), h = juce::jmax (0.0f, (float) getHeight() - 4.0f);
    // The top byte of trackColour is its alpha. Zero there means that no track colour applies, and
    // the palette's dim colour is used.
    const juce::Colour caption = (trackColour >> 24) != 0 ? juce::Colour (trackColour) : palette.dim;
    const auto& info = meterInfo (meter);

    g.setColour (palette.field.withMultipliedAlpha (0.6f));
    g.fillRoundedRectangle (a, 6.0f);

    // Small tiles less than 120 wide leave out the unit, which gives the title the whole caption.
    const juce::String text = small && w < 120.0f ? title() : title() + "  " + info.unit;
    const auto value = valueText();
    const auto colour = valueColourOf (palette, p);

    // A tile 100 wide and 30 high passes, since 100 is more than 75; at 70 wide it fails and the
    // caption moves above the value.
    if (h < 40.0f && w > 2.5f * h)
    {
        const auto inner = reducedBy (a, 6.0f, 2.0f);
        fitText (g, text, inner.withWidth (inner.getWidth() * 0.45f), uikit::monoFont (8.0f, 0.08f), caption,
                 juce::Justification::centredLeft, label.isNotEmpty());
        // The value is aligned right over the whole inner width, not just the part beside the
        // caption. Its size is 1.1 times the height within 10 to 26, so a height of 20 gives 22.
        fitText (g, value, inner, uikit::sansFont (juce::jlimit (10.0f, 26.0f, 1.1f * h), 0.03f), colour,
                 juce::Justification::centredRight, false);
        return;
    }

    // The caption row takes a quarter of the height up to a limit. With h at 60 and no focus, c is
    // 15, the row is 19 high, and the caption font is 0.6 * 15 = 9, cut to 8.5.
    const float c = juce::jmin (0.25f * h, focused ? 30.0f : 16.0f);
    auto rest = a;
    const auto top = reducedBy (takeTop (rest, c + 4.0f), 4.0f, 2.0f);
    fitText (g, text, top, uikit::monoFont (juce::jmin (juce::jmax (0.6f * c, 6.5f), focused ? 14.0f : 8.5f), 0.08f),
             caption, juce::Justification::centred, label.isNotEmpty());
    fitText (g, value, reducedBy (rest, 6.0f, 2.0f),
             uikit::sansFont (juce::jlimit (12.0f, focused ? 140.0f : 40.0f, 0.8f * h), 0.03f), colour,
             juce::Justification::centred, false);
}

// Divides the strip into areas first, then paints from back to front: title and number, well, tick
// lines, bars with holds, markers, target line, tags. Everything placed by value goes through
// along(), so bars, ticks and markers agree on where a value lies. The order matters, because
// later parts are meant to cover earlier ones.
void MeterStrip::paintBars (juce::Graphics& g, const uikit::Palette& palette, LumetraProcessor& p)
{
    const auto a = getLocalBounds().toFloat().reduced (2.0f);
    const float w = juce::jmax (0.0f, (float) getWidth() - 4.0f), h = juce::jmax (0.0f, (float) getHeight() - 4.0f);
    // Thickness is measured across the bar, so the same limit of 46 serves upright and sideways
    // strips.
    const float thick = horizontal ? h : w;
    const bool thin = thick < 46.0f;
    const juce::Colour caption = (trackColour >> 24) != 0 ? juce::Colour (trackColour) : palette.dim;
    const auto& info = meterInfo (meter);
    // A reference into the view's list; the indices kept in order and markerBoxes below refer to
    // positions in this list.
    const auto& markers = p.view().markers[(size_t) meter];
    const bool vu = meter == vuMeter;

    // Areas.
    auto rest = a;
    juce::Rectangle<float> titleArea, numberArea, labelArea, scaleArea, bars;
    // A compact strip has a title and a well and no number, since the panel shows the values in
    // its readout column. Its scale and label areas stay empty, which sends tick labels and tags
    // into the well if that is wide enough.
    if (compact)
    {
        titleArea = takeTop (rest, thin ? 12.0f : 15.0f);
        bars = reducedBy (rest, juce::jmin (0.12f * (float) getWidth(), 1.5f), 3.0f);
    }
    else if (! horizontal)
    {
        titleArea = takeTop (rest, focused ? 22.0f : thin ? 12.0f : 15.0f);
        numberArea = takeBottom (rest, focused ? juce::jlimit (30.0f, 64.0f, 0.1f * h) : thin ? 16.0f : 22.0f);
        // This column exists only in a focused strip at least 190 wide. Whether labelArea is empty
        // later decides between tags in the column and tags on the well.
        if (focused && w >= 190.0f)
            labelArea = takeRight (rest, juce::jlimit (70.0f, 130.0f, 0.4f * w));
        // Title and number have already taken the full width, so the scale column runs beside the
        // well alone. Narrower strips leave scaleArea empty and get their tick labels inside the
        // well.
        if (focused ? w >= 80.0f : w >= 50.0f)
            scaleArea = takeLeft (rest, focused ? 30.0f : 20.0f);
        bars = reducedBy (rest, focused ? juce::jmin (0.12f * w, 10.0f) : juce::jmax (0.12f * w, 2.0f), focused ? 8.0f : 4.0f);
    }
    else
    {
        titleArea = takeLeft (rest, focused ? juce::jlimit (64.0f, 110.0f, 0.1f * w)
                                    : label.isNotEmpty() ? juce::jlimit (44.0f, 120.0f, 0.15f * w)
                                    : thin ? 30.0f : 44.0f);
        numberArea = takeRight (rest, focused ? juce::jlimit (70.0f, 140.0f, 0.16f * w) : thin ? 40.0f : 58.0f);
        if (focused)
            labelArea = takeTop (rest, juce::jmin (0.3f * h, 40.0f));
        // The row of tick labels needs a strip at least 38 high; below that the height is kept for
        // the bars.
        const float scaleRow = focused ? (h >= 38.0f ? 18.0f : 0.0f) : (h >= 38.0f ? 11.0f : 0.0f);
        if (scaleRow > 0.0f)
            scaleArea = takeBottom (rest, scaleRow);
        bars = reducedBy (rest, 4.0f, focused ? juce::jmin (0.1f * h, 4.0f) : juce::jmax (0.12f * h, 2.0f));
    }

    // Title.
    const bool squeezeTitle = label.isNotEmpty();
    if (compact)
    {
        // Board positions count from zero, so index 0 is shown as "1". A negative index means
        // there is no board number and the meter's short title is used.
        fitText (g, boardIndex >= 0 ? juce::String (boardIndex + 1) : juce::String (info.compactTitle), titleArea,
                 uikit::monoFont (6.8f, 0.0f), caption, juce::Justification::centred, squeezeTitle);
    }
    else
    {
        const auto font = uikit::monoFont (focused ? 11.0f : thin ? 6.8f : 8.0f, 0.06f);
        if (horizontal && focused)
        {
            // The title area is split in half here, with the title resting on the dividing line
            // and the unit hanging below it, so the two read as one block.
            auto t = titleArea;
            const auto upper = t.removeFromTop (t.getHeight() / 2.0f);
            fitText (g, title(), upper, font, caption, juce::Justification::bottomLeft, squeezeTitle);
            fitText (g, info.unit, t, uikit::monoFont (8.0f, 0.06f), palette.dim, juce::Justification::topLeft, false);
        }
        else
        {
            // Only the focused upright strip appends the unit to the title; the focused sideways
            // strip has given it a line of its own above.
            const auto text = (! horizontal && focused && juce::String (info.unit).isNotEmpty())
                                  ? title() + "  " + info.unit
                                  : title();
            fitText (g, text, titleArea, font, caption,
                     horizontal ? juce::Justification::centredLeft : juce::Justification::centred, squeezeTitle);
        }

        // Number.
        const float nh = focused ? (horizontal ? 0.3f * numberArea.getWidth() : 0.8f * numberArea.getHeight())
                                 : 0.42f * (horizontal ? numberArea.getHeight() : numberArea.getWidth());
        // The text size comes from the number area and is then limited. An unfocused upright strip
        // with an area 40 wide asks for 0.42 * 40 = 16.8, inside the range 11 to 20; with focus
        // the range is 20 to 56.
        fitText (g, valueText(), numberArea,
                 uikit::sansFont (juce::jlimit (focused ? 20.0f : 11.0f, focused ? 56.0f : 20.0f, nh), 0.03f),
                 valueColourOf (palette, p), juce::Justification::centred, false);
    }

    // The well.
    barArea = bars;
    // barArea has been set by now, so a well without room is recorded as empty too. Nothing that
    // depends on along() is painted and markerBoxes stays empty.
    if (bars.isEmpty())
        return;
    g.setColour (palette.field);
    g.fillRoundedRectangle (bars, 3.0f);

    // Turns a value into a pixel on the long axis, taking position() as a share of the well's
    // length. Upright wells count from the bottom because y grows downwards: with the bottom at
    // 200, a height of 180 and a share of 0.5, the result is 110.
    const auto along = [&] (float value)
    {
        const float pos = position (value);
        return horizontal ? bars.getX() + pos * bars.getWidth() : bars.getBottom() - pos * bars.getHeight();
    };

    // Scale.
    const auto ticks = ticksFor (meter, focused);
    g.setColour (juce::Colours::black.withAlpha (palette.dark ? 0.28f : 0.12f));
    for (const float t : ticks)
    {
        // Rounding puts the one-pixel line on a whole pixel, which keeps it sharp instead of
        // smeared over two.
        const float at = std::round (along (t));
        if (horizontal)
            g.fillRect (juce::Rectangle<float> (at, bars.getY(), 1.0f, bars.getHeight()));
        else
            g.fillRect (juce::Rectangle<float> (bars.getX(), at, bars.getWidth(), 1.0f));
    }
    {
        // Lies far outside the screen, so that the first label passes the distance test whatever
        // its position.
        float lastDrawn = -1.0e9f;
        if (scaleArea.isEmpty())
        {
            const bool room = horizontal ? bars.getHeight() >= 10.0f : bars.getWidth() >= 16.0f;
            const float gap = horizontal ? 22.0f : 11.0f;
            const auto font = uikit::monoFont (6.0f, 0.0f);
            const auto colour = palette.dim.withMultipliedAlpha (0.75f);
            for (const float t : ticks)
            {
                // Labels inside the well skip both ends of the range, where the text would hang
                // over the edge.
                if (! room || t <= info.lo || t >= info.hi)
                    continue;
                const float at = along (t);
                // The distance is taken from the last label drawn, not from the last tick. With a
                // gap of 11 and ticks at 100, 92 and 86, the one at 92 is skipped and the one at
                // 86 is drawn, 14 away.
                if (std::abs (at - lastDrawn) < gap)
                    continue;
                lastDrawn = at;
                if (horizontal)
                    uikit::drawText (g, tickText (meter, t), { at + 2.0f, bars.getY(), 24.0f, bars.getHeight() }, font,
                                   colour, juce::Justification::centredLeft);
                else
                    uikit::drawText (g, tickText (meter, t), { bars.getX(), at - 10.0f, bars.getWidth(), 10.0f }, font,
                                   colour, juce::Justification::centred);
            }
        }
        else
        {
            // A sideways scale needs the larger gap, since labels there stand side by side and
            // their width counts rather than their height.
            const float gap = horizontal ? (focused ? 30.0f : 22.0f) : (focused ? 13.0f : 10.0f);
            const auto font = uikit::monoFont (focused ? 9.0f : 6.5f, 0.0f);
            for (const float t : ticks)
            {
                const float at = along (t);
                if (std::abs (at - lastDrawn) < gap)
                    continue;
                lastDrawn = at;
                if (horizontal)
                    uikit::drawText (g, tickText (meter, t), { at - 16.0f, scaleArea.getY(), 32.0f, scaleArea.getHeight() },
                                   font, palette.dim, juce::Justification::centred);
                else
                    uikit::drawText (g, tickText (meter, t),
                                   { scaleArea.getX(), at - 6.0f, scaleArea.getWidth() - 3.0f, 12.0f }, font,
                                   palette.dim, juce::Justification::centredRight);
            }
        }
    }

    // Bars.
    const auto span = [&] (juce::Rectangle<float> bar, float from, float to, juce::Colour colour)
    {
        // Either end may be the larger one: upright wells reverse the direction, and negative
        // correlation runs below its start. The fill therefore sorts the two pixels, and a span
        // shorter than 0.01 is dropped.
        const float x0 = along (from), x1 = along (to);
        if (std::abs (x1 - x0) < 0.01f)
            return;
        g.setColour (colour);
        if (horizontal)
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (juce::jmin (x0, x1), bar.getY(), juce::jmax (x0, x1), bar.getBottom()));
        else
            g.fillRect (juce::Rectangle<float>::leftTopRightBottom (bar.getX(), juce::jmin (x0, x1), bar.getRight(), juce::jmax (x0, x1)));
    };
    // A result of -100 or less is treated as no target, both for the colour change in drawBar()
    // and for the dashed line.
    const float target = targetLufs (p.view().target);
    const auto drawBar = [&] (juce::Rectangle<float> bar, float v, float holdValue)
    {
        if (meter == correlationMeter)
        {
            // Correlation grows from zero in either direction, so -0.4 is a red bar from 0 down to
            // -0.4. A value below -1.5 lies off the scale and leaves the well empty, and this
            // meter has no hold line.
            if (v >= -1.5f)
                span (bar, 0.0f, v, v < 0.0f ? warningRed : accentGreen);
            return;
        }
        if (v > -100.0f)
        {
            // Green and amber end here, at +3 for the VU meter and at 0 for the rest; what lies
            // above 0 on the others is drawn in red.
            const float top = vu ? 3.0f : 0.0f;
            // When markerIndexIn() finds a marker for the level, the whole bar takes that marker's
            // colour in place of the green and amber parts.
            const int k = markerIndexIn (markers, v);
            if (k >= 0)
                span (bar, info.lo, juce::jmin (v, top), markerColour (markers[(size_t) k].colour));
            else
            {
                // The level where green turns to amber: 0 for VU, the target or else -9 for the
                // loudness meters, -6 for the others. A peak of -2 is green up to -6 and amber
                // from -6 to -2.
                const float gate = vu ? 0.0f
                                 : (meter == momentaryMeter || meter == shortTermMeter) ? (target > -100.0f ? target : -9.0f)
                                 : -6.0f;
                span (bar, info.lo, juce::jmin (gate, v), accentGreen);
                if (v > gate)
                    span (bar, gate, juce::jmin (v, top), amberYellow);
            }
            // Drawn after the other parts and outside the marker choice, so the part over zero is
            // red even on a bar in a marker's colour.
            if (! vu && v > 0.0f)
                span (bar, 0.0f, v, warningRed);
        }
        // The hold line does not depend on the current level, so it can stand alone above an empty
        // bar.
        if (holdValue > info.lo)
        {
            const float at = along (holdValue);
            // The limit sits slightly below zero, so a hold of -0.04, which rounds to 0.0, already
            // turns red.
            g.setColour (holdValue > -0.05f && ! vu ? warningRed : palette.text.withMultipliedAlpha (0.8f));
            if (horizontal)
                g.fillRect (juce::Rectangle<float> (at - 1.0f, bar.getY(), 2.0f, bar.getHeight()));
            else
                g.fillRect (juce::Rectangle<float> (bar.getX(), at - 1.0f, bar.getWidth(), 2.0f));
        }
    };

    // This relies on the order of the meter ids: those up to vuMeter show two channels. A new id
    // placed before vuMeter would become a pair meter as well.
    const bool pairMeter = meter <= vuMeter;
    if (pairMeter && (horizontal ? bars.getHeight() : bars.getWidth()) >= 8.0f)
    {
        auto r = bars;
        juce::Rectangle<float> first, second;
        if (horizontal)
        {
            // Two pixels stay free between the channels. At the smallest thickness of 8 each bar
            // gets 3.
            const float half = (r.getHeight() - 2.0f) / 2.0f;
            first = r.removeFromTop (half);
            second = r.removeFromBottom (half);
        }
        else
        {
            const float half = (r.getWidth() - 2.0f) / 2.0f;
            first = r.removeFromLeft (half);
            second = r.removeFromRight (half);
        }
        drawBar (first, level[0], hold[0]);
        drawBar (second, level[1], hold[1]);
    }
    else
    {
        // One bar stands for both entries, showing the higher level and the higher hold, which may
        // come from different channels.
        drawBar (bars, juce::jmax (level[0], level[1]), juce::jmax (hold[0], hold[1]));
    }

    // Markers, lowest first; their tags are drawn last so they lie on top.
    std::vector<int> order;
    // Markers at or below the bottom of the range get no line, no tag and no click box.
    for (int i = 0; i < (int) markers.size(); ++i)
        if (markers[(size_t) i].value > info.lo)
            order.push_back (i);
    // The tag code below depends on this ascending order. The stable sort keeps markers of equal
    // value in list order, so the later one in the list is painted on top.
    std::stable_sort (order.begin(), order.end(),
                      [&] (int x, int y) { return markers[(size_t) x].value < markers[(size_t) y].value; });

    // A focusMarker of -1 selects the first marker. Any other negative value becomes -100, which
    // matches no index, so nothing is highlighted.
    const int inFocus = p.view().focusMarker >= 0 ? p.view().focusMarker : (p.view().focusMarker == -1 ? 0 : -100);
    // tags is filled in the same loop as order is walked, so tags[t] belongs to markers[order[t]].
    // The tag code uses that link to find the marker's value again.
    struct Tag
    {
        juce::String text;
        juce::Colour colour;
        float at;
    };
    std::vector<Tag> tags;
    for (const int i : order)
    {
        const auto& m = markers[(size_t) i];
        const auto colour = markerColour (m.colour);
        const float at = along (m.value);
        g.setColour (colour);
        juce::Path triangles;
        if (horizontal)
        {
            g.fillRect (juce::Rectangle<float> (at - 1.5f, bars.getY(), 3.0f, bars.getHeight()));
            triangles.addTriangle (at - 5.0f, bars.getY() - 7.0f, at + 5.0f, bars.getY() - 7.0f, at, bars.getY());
            triangles.addTriangle (at - 5.0f, bars.getBottom() + 7.0f, at + 5.0f, bars.getBottom() + 7.0f, at, bars.getBottom());
            // The box stores the marker's index in the view's list and is 14 wide around a line of
            // 3, reaching past the triangles as well, which makes the marker easier to hit.
            markerBoxes.push_back ({ i, { at - 7.0f, bars.getY() - 8.0f, 14.0f, bars.getHeight() + 16.0f } });
        }
        else
        {
            g.fillRect (juce::Rectangle<float> (bars.getX(), at - 1.5f, bars.getWidth(), 3.0f));
            triangles.addTriangle (bars.getX() - 7.0f, at - 5.0f, bars.getX() - 7.0f, at + 5.0f, bars.getX(), at);
            triangles.addTriangle (bars.getRight() + 7.0f, at - 5.0f, bars.getRight() + 7.0f, at + 5.0f, bars.getRight(), at);
            markerBoxes.push_back ({ i, { bars.getX() - 8.0f, at - 7.0f, bars.getWidth() + 16.0f, 14.0f } });
        }
        g.fillPath (triangles);
        if (focused && i == inFocus)
        {
            g.setColour (colour.withMultipliedAlpha (0.25f));
            if (horizontal)
                g.fillRect (juce::Rectangle<float> (at - 4.0f, bars.getY(), 8.0f, bars.getHeight()));
            else
                g.fillRect (juce::Rectangle<float> (bars.getX(), at - 4.0f, bars.getWidth(), 8.0f));
        }
        // A marker without a name is labelled with its value.
        tags.push_back ({ m.name.isNotEmpty() ? m.name : menuValueText (m.value), colour, at });
    }

    // The loudness target.
    if ((meter == momentaryMeter || meter == shortTermMeter) && target > -100.0f)
    {
        const float at = along (target);
        juce::Path base, dashed;
        if (horizontal)
        {
            base.startNewSubPath (at, bars.getY());
            base.lineTo (at, bars.getBottom());
        }
        else
        {
            base.startNewSubPath (bars.getX(), at);
            base.lineTo (bars.getRight(), at);
        }
        const float dashes[] = { 3.0f, 2.0f };
        // createDashedStroke() yields an outline to be filled, hence fillPath() below. Dashes are
        // 3 long with gaps of 2, and the last argument is the number of entries in the array.
        juce::PathStrokeType (1.5f).createDashedStroke (dashed, base, dashes, 2);
        g.setColour (palette.text);
        g.fillPath (dashed);
        // The target has no place in the marker list, so its box carries -2, which cannot clash
        // with an index. It is added after all the markers.
        if (horizontal)
            markerBoxes.push_back ({ -2, { at - 7.0f, bars.getY() - 6.0f, 14.0f, bars.getHeight() + 12.0f } });
        else
            markerBoxes.push_back ({ -2, { bars.getX() - 6.0f, at - 7.0f, bars.getWidth() + 12.0f, 14.0f } });
    }

    // Tags.
    const auto drawTagBox = [&] (const juce::String& text, juce::Rectangle<float> box, const juce::Font& font, juce::Colour colour)
    {
        g.setColour (palette.back.withMultipliedAlpha (0.9f));
        g.fillRoundedRectangle (box, 3.0f);
        uikit::drawText (g, text, box, font, colour, juce::Justification::centred);
    };
    // Without a label column the tags lie on the well itself, and a well that is too thin shows
    // none.
    if (labelArea.isEmpty())
    {
        if (horizontal ? bars.getHeight() < 12.0f : bars.getWidth() < 24.0f)
            return;
        const auto font = uikit::monoFont (7.0f, 0.0f);
        std::vector<juce::Rectangle<float>> placed;
        // Tags are placed from the lowest value up, so where two would collide the lower marker
        // keeps its tag and the higher one goes without.
        for (size_t t = 0; t < tags.size(); ++t)
        {
            const auto& tag = tags[t];
            const auto& m = markers[(size_t) order[t]];
            // The value serves as the second choice for a name that does not fit the well.
            const juce::String choices[2] { tag.text, menuValueText (m.value) };
            for (const auto& text : choices)
            {
                const float tw = uikit::textWidth (font, text) + 6.0f, th = font.getHeight() + 2.0f;
                juce::Rectangle<float> box;
                if (horizontal)
                {
                    box = { tag.at + 3.0f, bars.getCentreY() - th / 2.0f, tw, th };
                    // A tag normally stands right of its line and flips to the left at the edge.
                    // With the line at 95, a width of 20 and the edge at 100, the box would end at
                    // 118, so it starts at 72 instead.
                    if (box.getRight() > bars.getRight())
                        box.setX (tag.at - 3.0f - tw);
                    if (box.getX() < bars.getX() || th > bars.getHeight())
                        continue;
                }
                else
                {
                    box = { bars.getCentreX() - tw / 2.0f, tag.at - 3.0f - th, tw, th };
                    // The upright counterpart: a tag goes above its line, or below it when there
                    // is no room towards the top.
                    if (box.getY() < bars.getY())
                        box.setY (tag.at + 3.0f);
                    if (tw > bars.getWidth() || box.getBottom() > bars.getBottom())
                        continue;
                }
                bool overlaps = false;
                for (const auto& other : placed)
                    overlaps = overlaps || other.intersects (box);
                if (! overlaps)
                {
                    placed.push_back (box);
                    drawTagBox (text, box, font, tag.colour);
                }
                // The first text that fits the well settles the matter. If its box overlapped
                // another, the tag is left out and the second text is not tried.
                break;
            }
        }
        return;
    }

    if (horizontal)
    {
        const float half = labelArea.getHeight() / 2.0f;
        const auto font = uikit::monoFont (juce::jlimit (8.0f, 11.0f, 0.6f * half), 0.04f);
        for (size_t t = 0; t < tags.size(); ++t)
        {
            const auto& tag = tags[t];
            const float tw = juce::jmin (140.0f, uikit::textWidth (font, tag.text) + 8.0f);
            // Neighbouring tags alternate between the two rows, which keeps close markers from
            // covering each other's text.
            const float top = labelArea.getY() + ((t % 2) == 0 ? 0.0f : half);
            // The inner jmax() keeps the upper limit from falling below the lower one when the tag
            // is wider than the column; the tag then starts at the left edge.
            const float x = juce::jlimit (labelArea.getX(), juce::jmax (labelArea.getX(), labelArea.getRight() - tw), tag.at - tw / 2.0f);
            drawTagBox (tag.text, { x, top + 1.0f, tw, juce::jmax (0.0f, half - 2.0f) }, font, tag.colour);
        }
    }
    else
    {
        const auto font = uikit::monoFont (juce::jlimit (9.0f, 14.0f, 0.12f * labelArea.getWidth()), 0.04f);
        const float th = font.getHeight() + 4.0f;
        // Tags sit at their marker's height, pushed apart to keep 20 pixels between them and kept
        // inside the column; a moved tag gets a connector back to its marker.
        std::vector<float> centres;
        for (const auto& tag : tags)
            centres.push_back (tag.at);
        // The tags are in ascending value order, that is descending y: walk down the screen.
        for (int t = (int) centres.size() - 1; t >= 0; --t)
        {
            centres[(size_t) t] = juce::jlimit (labelArea.getY() + th / 2.0f, labelArea.getBottom() - th / 2.0f, centres[(size_t) t]);
            // Entry t + 1 has the higher value and so sits above on screen; this one is pushed
            // down to at least 20 below it.
            if (t + 1 < (int) centres.size())
                centres[(size_t) t] = juce::jmax (centres[(size_t) t], centres[(size_t) t + 1] + 20.0f);
        }
        for (int t = 0; t < (int) centres.size(); ++t)
        {
            // The second pass goes up from the lowest tag and undoes any push past the bottom.
            // With the limit at 290 and markers at 288 and 285, the first pass gives 305 and 285,
            // and this one gives 290 and 270.
            if (centres[(size_t) t] > labelArea.getBottom() - th / 2.0f)
                centres[(size_t) t] = labelArea.getBottom() - th / 2.0f;
            if (t > 0)
                centres[(size_t) t] = juce::jmin (centres[(size_t) t], centres[(size_t) t - 1] - 20.0f);
        }
        for (size_t t = 0; t < tags.size(); ++t)
        {
            const auto& tag = tags[t];
            const float c = centres[t];
            const float tw = juce::jmin (labelArea.getWidth() - 6.0f, uikit::textWidth (font, tag.text) + 8.0f);
            const juce::Rectangle<float> box (labelArea.getX() + 6.0f, c - th / 2.0f, tw, th);
            // The connector starts 7 right of the well, at the outer edge of the marker's
            // triangle. Shifts of a pixel or less get none.
            if (std::abs (c - tag.at) > 1.0f)
            {
                g.setColour (tag.colour.withMultipliedAlpha (0.7f));
                g.drawLine (bars.getRight() + 7.0f, tag.at, box.getX(), c, 1.0f);
            }
            drawTagBox (tag.text, box, font, tag.colour);
        }
    }
}
} // namespace qv::meters
