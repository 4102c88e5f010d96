// live::View painting: the frame, the title and caption, and the Levels, Scope, Hits and Shaved
// plots. The spectra are painted in ViewSpectra.cpp.

#include "uikit/live/View.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::live
{
namespace
{
// Centred text in the kerned area, as uikit::drawText centres it.
void centred (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
              juce::Colour colour)
{
    uikit::drawText (g, text, area, font, colour, juce::Justification::centred);
}
} // namespace

// Returns with nothing drawn when no palette is found. The plot painters dereference findPalette
// without a check of their own, so they must be reached through here.
void View::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;
    const auto& p = *palette;

    const auto W = (float) getWidth(), H = (float) getHeight();
    g.fillAll (p.back);
    g.setColour (p.field.withAlpha ((juce::uint8) 0x8c));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 16.0f);

    // Leaves 16 units at each side, 34 above for the title and caption and 14 below. A 400 by 200
    // view gives a plot of 368 by 152; the clamps stop a tiny view from producing negative sizes.
    const juce::Rectangle<float> plot (16.0f, 34.0f, juce::jmax (0.0f, W - 32.0f), juce::jmax (0.0f, H - 48.0f));
    switch (mode)
    {
        case Levels: paintLevels (g, plot); break;
        case Scope: paintScope (g, plot); break;
        case Hits: paintHits (g, plot); break;
        case Spectrum: paintSpectrum (g, plot); break;
        case Shaved: paintShaved (g, plot); break;
        case Waterfall: paintWaterfall (g, plot); break;
        // An unknown mode still gets its background, title and caption, just no plot.
        default: break;
    }

    // The texts come after the plot, so they lie on top of anything that reaches into the header.
    uikit::drawText (g, title, { 16.0f, 8.0f, 320.0f, 16.0f }, uikit::monoFont (9.0f, 0.12f), p.text,
                   juce::Justification::centredLeft);
    uikit::drawText (g, caption(), { W - 416.0f, 8.0f, 400.0f, 16.0f }, uikit::monoFont (8.0f, 0.1f), p.dim,
                   juce::Justification::centredRight);
}

void View::paintLevels (juce::Graphics& g, juce::Rectangle<float> plot)
{
    const auto& p = *uikit::findPalette (*this);
    const float b = plot.getWidth(), e = plot.getHeight();
    const float bottom = plot.getY() + e;

    // The axis follows the loudest column of either curve but does not start lower than -60, so
    // near silence is not blown up to full height.
    float top = -60.0f;
    for (auto v : outLevels)
        top = juce::jmax (top, v);
    for (auto v : inLevels)
        top = juce::jmax (top, v);
    top += 2.0f;
    // Shows the 30 dB below top. With a loudest value of -10, top becomes -8 and the bottom edge
    // -38, so -23 sits at half height; values outside are pinned to the edges.
    const auto yOf = [&] (float v) { return bottom - e * juce::jlimit (0.0f, 1.0f, (v - (top - 30.0f)) / 30.0f); };
    const auto xOf = [&] (int j) { return plot.getX() + (float) j * b / (float) levelColumns; };

    if (inputRing != nullptr)
    {
        // Drawn before the output so the accent trace stays on top. Starting and ending on the
        // bottom edge turns the open curve into a closed area.
        juce::Path fill;
        fill.startNewSubPath (plot.getX(), bottom);
        for (int j = 0; j < levelColumns; ++j)
            fill.lineTo (xOf (j), yOf (inLevels[(size_t) j]));
        fill.lineTo (plot.getX() + b, bottom);
        fill.closeSubPath();
        g.setColour (p.line.withAlpha ((juce::uint8) 0x73));
        g.fillPath (fill);
    }

    juce::Path trace;
    for (int j = 0; j < levelColumns; ++j)
    {
        const auto pt = juce::Point<float> (xOf (j), yOf (outLevels[(size_t) j]));
        if (j == 0)
            trace.startNewSubPath (pt);
        else
            trace.lineTo (pt);
    }
    g.setColour (p.accent);
    g.strokePath (trace, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void View::paintScope (juce::Graphics& g, juce::Rectangle<float> plot)
{
    // With no captured waveform not even the centre line is drawn. The emptiness test looks at the
    // output alone, which also sets the point count for both traces.
    if (scopeOut.empty())
        return;
    const auto& p = *uikit::findPalette (*this);
    const float b = plot.getWidth(), e = plot.getHeight();
    const int n = (int) scopeOut.size();

    // One peak over both signals gives them a common scale, so their heights can be compared. The
    // small starting value avoids dividing by zero on silence.
    float peak = 1.0e-4f;
    for (auto s : scopeIn)
        peak = juce::jmax (peak, std::abs (s));
    for (auto s : scopeOut)
        peak = juce::jmax (peak, std::abs (s));
    // Headroom: a peak of 0.5 counts as 0.54, so it reaches about 93% of the half height.
    peak *= 1.08f;
    const float cy = plot.getY() + e / 2.0f;
    const float scale = (e / 2.0f) / peak;

    g.setColour (p.tint);
    g.fillRect (plot.getX(), cy, b, 1.0f);

    const auto trace = [&] (const std::vector<float>& v) {
        juce::Path path;
        // Spreads n points over n - 1 gaps so that the last lands on the right edge; the clamp
        // covers a single sample. Since n comes from scopeOut, scopeIn must hold at least as many
        // samples when there is an input ring.
        const float step = b / (float) juce::jmax (1, n - 1);
        for (int k = 0; k < n; ++k)
        {
            const juce::Point<float> pt (plot.getX() + (float) k * step, cy - v[(size_t) k] * scale);
            if (k == 0)
                path.startNewSubPath (pt);
            else
                path.lineTo (pt);
        }
        return path;
    };

    if (inputRing != nullptr)
    {
        g.setColour (p.line.withAlpha ((juce::uint8) 0xb2));
        g.strokePath (trace (scopeIn), juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    g.setColour (p.accent);
    g.strokePath (trace (scopeOut), juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Draws the current hit as solid min/max bars and the previous one as two outlines over them. Both
// use the same peak, so a softer hit looks smaller than the louder one beside it.
void View::paintHits (juce::Graphics& g, juce::Rectangle<float> plot)
{
    const auto& p = *uikit::findPalette (*this);
    const float b = plot.getWidth(), e = plot.getHeight();

    float peak = 1.0e-4f;
    // Each pair holds a column's minimum and maximum, so the minimum is negated to compare its
    // size below zero.
    for (const auto* hit : { &thisHit, &lastHit })
        for (const auto& [lo, hi] : *hit)
            peak = juce::jmax (peak, juce::jmax (-lo, hi));
    const float cy = plot.getY() + e / 2.0f;
    const float scale = (e / 2.0f) / (peak * 1.05f);
    const float columnWidth = b / (float) hitColumns;

    g.setColour (p.tint);
    g.fillRect (plot.getX(), cy, b, 1.0f);

    g.setColour (p.accent.withMultipliedAlpha (0.9f));
    for (size_t i = 0; i < thisHit.size(); ++i)
    {
        const auto [lo, hi] = thisHit[i];
        const float yTop = cy - scale * hi;
        const float yBottom = cy - scale * lo;
        // Bars take 80% of a column, which leaves a gap between them when columns are wide enough.
        // The one-unit minimum height keeps a silent column visible as a thin line.
        g.fillRect (plot.getX() + (float) i * columnWidth, yTop, juce::jmax (1.0f, 0.8f * columnWidth),
                    juce::jmax (1.0f, yBottom - yTop));
    }

    if (! lastHit.empty())
    {
        juce::Path upper, lower;
        for (size_t i = 0; i < lastHit.size(); ++i)
        {
            // The offset of 0.4 is the middle of a bar that is 0.8 columns wide, so the outline
            // points sit over the bar centres.
            const float x = plot.getX() + ((float) i + 0.4f) * columnWidth;
            const juce::Point<float> up (x, cy - scale * lastHit[i].second), down (x, cy - scale * lastHit[i].first);
            if (i == 0)
            {
                upper.startNewSubPath (up);
                lower.startNewSubPath (down);
            }
            else
            {
                upper.lineTo (up);
                lower.lineTo (down);
            }
        }
        const juce::PathStrokeType stroke (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        g.setColour (p.text.withMultipliedAlpha (0.85f));
        g.strokePath (upper, stroke);
        g.strokePath (lower, stroke);
    }

    if (thisHit.empty())
        centred (g, "PLAY A NOTE", plot, uikit::monoFont (10.0f, 0.14f), p.dim);

    const int windowMs = (int) hitMs;
    // Labels every 100 ms strictly inside the window: 500 ms gives 100, 200, 300 and 400, with 100
    // placed a fifth of the way across. A window of 100 ms or less gets none.
    if (windowMs > 100)
        for (int ms = 100; ms < windowMs; ms += 100)
            centred (g, juce::String (ms) + " MS",
                     { plot.getX() + (float) ms * b / hitMs - 30.0f, plot.getBottom() - 2.0f, 60.0f, 12.0f },
                     uikit::monoFont (7.0f, 0.08f), p.dim);
}

// Bars hang down from a zero line at the top, so a longer bar means more taken off. The number on
// the right reports the recent maximum, while the scale follows the maximum of the whole history.
void View::paintShaved (juce::Graphics& g, juce::Rectangle<float> plot)
{
    const auto& p = *uikit::findPalette (*this);
    const float b = plot.getWidth(), e = plot.getHeight();

    float top = 0.0f, recent = 0.0f;
    for (size_t i = 0; i < shaved.size(); ++i)
    {
        top = juce::jmax (top, shaved[i]);
        // Picks the last 15 values, indices 105 to 119 of 120. Adding to i rather than subtracting
        // from size() avoids unsigned wraparound when fewer than 15 exist.
        if (i + 15 >= shaved.size())
            recent = juce::jmax (recent, shaved[i]);
    }
    // The full scale moves in fixed steps so it does not shift with every small change: a maximum
    // of 7.5 selects 12. Above 48 the bars are clamped to full depth.
    const float s = top <= 6.0f ? 6.0f : top <= 12.0f ? 12.0f : top <= 24.0f ? 24.0f : 48.0f;

    // The zero line is 6 units below the plot's top at 34, and D is shorter by the same 6, so a
    // full bar ends on the plot's bottom edge.
    const float barX = plot.getX(), barY = 40.0f;
    const float E = juce::jmax (0.0f, b - 150.0f), D = juce::jmax (0.0f, e - 6.0f);
    const auto depth = [&] (float v) { return D * juce::jlimit (0.0f, 1.0f, v / s); };

    const auto labelFont = uikit::monoFont (7.0f, 0.08f);
    for (int step = 0; step <= 3; ++step)
    {
        // Multiplying before dividing keeps these steps whole, so the integer cast in the label
        // loses nothing: a scale of 12 gives 0, 4, 8 and 12.
        const float level = s * (float) step / 3.0f;
        const float y = barY + depth (level);
        g.setColour (p.tint);
        g.fillRect (barX, y, E, 1.0f);
        const auto label = level < 0.01f ? juce::String ("0 DB") : "-" + juce::String ((int) level);
        uikit::drawText (g, label, { E + 20.0f, y - 6.0f, 34.0f, 12.0f }, labelFont, p.dim,
                       juce::Justification::centredLeft);
    }

    g.setColour (p.accent);
    const float barWidth = E / (float) shavedBars;
    for (size_t i = 0; i < shaved.size(); ++i)
        if (shaved[i] > 0.02f)
            g.fillRect (barX + (float) i * barWidth, barY, juce::jmax (1.0f, barWidth - 0.5f), depth (shaved[i]));

    // Ends at b + 16, the plot's right edge, because the plot starts at 16.
    const float colX = b - 90.0f, colW = 106.0f;
    // Below 0.05 the one-decimal readout would show 0.0, so words replace the number.
    if (recent < 0.05f)
    {
        const auto font = uikit::monoFont (9.0f, 0.12f);
        centred (g, "NOTHING", { colX, plot.getY() + 0.2f * e, colW, 0.3f * e }, font, p.dim);
        centred (g, removedWord, { colX, plot.getY() + 0.5f * e, colW, 0.3f * e }, font, p.dim);
    }
    else
    {
        centred (g, "-" + juce::String (recent, 1), { colX, plot.getY(), colW, 0.7f * e }, uikit::monoFont (20.0f, 0.02f),
                 p.accent);
        centred (g, "DB " + removedWord, { colX, plot.getY() + 0.55f * e, colW, 0.45f * e },
                 uikit::monoFont (8.0f, 0.12f), p.text);
    }
}
} // namespace qv::live
