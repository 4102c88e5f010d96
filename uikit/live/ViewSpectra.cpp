// The spectral half of live::View: the Spectrum curves and the Waterfall history (updated by pull),
// and their painters. All storage is sized once and reused from frame to frame.

#include "uikit/live/View.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::live
{
namespace
{
// Integer division drops any remainder, which is harmless for gridHz because its entries from 1000
// up are whole thousands.
juce::String frequencyLabel (int hz) { return hz < 1000 ? juce::String (hz) : juce::String (hz / 1000) + "K"; }

constexpr int gridHz[] = { 50, 100, 200, 500, 1000, 2000, 5000, 10000 };
} // namespace

// Turns the newest fftSize samples into decibels per bin and merges them into curve, which carries
// its state from call to call. With smoothed set, keep is the weight of the old value; otherwise
// rises show at once and drops are limited to fall decibels per call.
void View::updateCurve (const audio::Ring& ring, std::vector<float>& curve, bool smoothed, float keep, float fall)
{
    ring.readLatest (work.data(), fftSize);
    for (int i = 0; i < fftSize; ++i)
        work[(size_t) i] *= window[(size_t) i];
    // The transform works in place and needs a buffer of twice fftSize; this clears what the
    // previous call left in the upper half.
    std::fill (work.begin() + fftSize, work.end(), 0.0f);
    fft.performFrequencyOnlyForwardTransform (work.data(), true);

    for (int i = 0; i < bins; ++i)
    {
        // For a window averaging 0.5, a full-scale sine centred on a bin has magnitude fftSize /
        // 4, so this factor brings it to 1, or 0 dB.
        const float m = work[(size_t) i] * 4.0f / (float) fftSize;
        // Zero magnitude has no finite logarithm, so it takes the -100 dB floor directly.
        const float d = m > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (m)) : -100.0f;
        auto& old = curve[(size_t) i];
        // Example with keep 0.6: an old value of -60 and a new one of -20 give -44, then -34.4 on
        // the next call. With fall 0.6 the same step jumps straight to -20, and silence afterwards
        // lowers it to -20.6.
        old = smoothed ? keep * old + (1.0f - keep) * d : juce::jmax (old - fall, d);
    }
}

void View::pullSpectra()
{
    const bool withInput = inputRing != nullptr;
    if (mode == Spectrum)
    {
        if (withInput)
            updateCurve (*inputRing, inCurve, true, 0.6f, 0.0f);
        // With an input to compare, both curves get the same averaging so they move alike. Without
        // one, the output uses the fast rise and slow fall.
        updateCurve (outputRing, outCurve, withInput, 0.6f, 0.6f);
        return;
    }
    // Each call in this mode adds one row, so the speed of the waterfall follows the rate at which
    // pull() runs.
    updateCurve (outputRing, flowCurve, withInput, 0.35f, 1.5f);
    pushFlowRow (rate());
}

void View::pushFlowRow (double sr)
{
    // The history is a ring of rows. The index starts at the last row, so the first push lands in
    // row 0, and once full the oldest row is overwritten.
    historyIndex = (historyIndex + 1) % flowRows;
    auto& row = history[(size_t) historyIndex];
    for (int i = 0; i < flowBands; ++i)
    {
        // Bands are spaced by equal ratios, with the first on flowLowHz and the last on
        // flowHighHz. With 25 and 8000 Hz the middle of the row lies near 447 Hz.
        const double f = flowLowHz * std::pow (flowHighHz / flowLowHz, (double) i / (double) (flowBands - 1));
        const double p = f * fftSize / sr;
        // Interpolates between neighbouring bins: 1000 Hz at a rate of 48000 falls at 85.33, a
        // third of the way from bin 85 to 86. The limit keeps j + 1 inside the curve and leaves
        // out bin 0.
        const int j = juce::jlimit (1, bins - 2, (int) p);
        row[(size_t) i] = flowCurve[(size_t) j] + (flowCurve[(size_t) j + 1] - flowCurve[(size_t) j]) * (float) (p - j);
    }
    historyCount = juce::jmin (historyCount + 1, flowRows);
    ++framesSinceRender;
}

// Takes its x positions from xCache, so paintSpectrum must have refreshed that for the current
// plot, rate and range first. The plot covers the 72 dB below top, with values outside pinned to
// its edges.
void View::buildCurvePath (juce::Path& path, const std::vector<float>& curve, double sr, float plotBottom,
                           float plotHeight, float top)
{
    path.clear();
    const auto yOf = [&] (float v) {
        return plotBottom - plotHeight * juce::jlimit (0.0f, 1.0f, (v - (top - 72.0f)) / 72.0f);
    };

    // Thinned to two points per half pixel: the highest and the lowest of each bucket, in the
    // order they came, so the drawn shape keeps every peak and notch.
    bool started = false, haveBucket = false;
    int bucket = 0;
    // These compare screen y, which grows downwards: hiPt is the lowest point on screen and loPt
    // the highest.
    juce::Point<float> hiPt, loPt;
    int hiIndex = 0, loIndex = 0;
    const auto emit = [&] (juce::Point<float> pt) {
        if (started)
            path.lineTo (pt);
        else
            path.startNewSubPath (pt);
        started = true;
    };
    const auto flush = [&] {
        if (! haveBucket)
            return;
        // Emitting in bin order keeps the path moving from left to right. Equal indices mean that
        // one bin supplied both extremes, so one point is enough.
        const bool hiFirst = hiIndex <= loIndex;
        emit (hiFirst ? hiPt : loPt);
        if (hiIndex != loIndex)
            emit (hiFirst ? loPt : hiPt);
    };

    for (int i = 1; i < bins; ++i)
    {
        const double f = i * sr / fftSize;
        if (f < spectrumLowHz)
            continue;
        if (f > spectrumHighHz)
            break;
        const juce::Point<float> pt (xCache[(size_t) i], yOf (curve[(size_t) i]));
        // Half-pixel buckets: x = 100.3 falls in 200 and x = 100.6 in 201. At high frequencies
        // many bins share a bucket, while at low ones each bin tends to have its own.
        const int b = (int) std::floor (2.0f * pt.x);
        if (! haveBucket || b != bucket)
        {
            flush();
            haveBucket = true;
            bucket = b;
            hiPt = loPt = pt;
            hiIndex = loIndex = i;
            continue;
        }
        if (pt.y > hiPt.y)
        {
            hiPt = pt;
            hiIndex = i;
        }
        if (pt.y < loPt.y)
        {
            loPt = pt;
            loIndex = i;
        }
    }
    // A bucket is written when the next one begins, so the last needs this extra call.
    flush();
}

void View::paintSpectrum (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& p = *uikit::findPalette (*this);
    const juce::Rectangle<float> plot (area.getX(), area.getY(), area.getWidth(), juce::jmax (0.0f, area.getHeight() - 12.0f));
    const double sr = rate();
    const double lo = spectrumLowHz, hi = spectrumHighHz;
    const double span = std::log (hi / lo);
    const auto xOf = [&] (double f) {
        // Clamping to the axis keeps positions within the plot and also avoids the logarithm of
        // zero for bin 0.
        return plot.getX() + plot.getWidth() * (float) (std::log (juce::jlimit (lo, hi, f) / lo) / span);
    };

    const double key = lo * 1000000.0 + hi;
    // The logarithms for 2048 bins are recomputed just when the plot's x, its width, the rate or
    // the range changes. A new input to xOf must be added to this test, or the curves would keep
    // stale positions.
    if (xCacheX != plot.getX() || xCacheWidth != plot.getWidth() || xCacheRate != sr || xCacheKey != key)
    {
        for (int k = 0; k < bins; ++k)
            xCache[(size_t) k] = xOf (k * sr / fftSize);
        xCacheX = plot.getX();
        xCacheWidth = plot.getWidth();
        xCacheRate = sr;
        xCacheKey = key;
    }

    // Both curves share this top so their levels compare directly. It stays at -40 or above, so
    // faint noise is not stretched to full height, and bin 0 is skipped as it is in the drawn
    // path.
    float top = -40.0f;
    for (int i = 1; i < bins; ++i)
    {
        top = juce::jmax (top, outCurve[(size_t) i]);
        if (inputRing != nullptr)
            top = juce::jmax (top, inCurve[(size_t) i]);
    }
    top += 4.0f;

    juce::Range<float> range;
    const bool withBand = (bool) band;
    if (withBand)
    {
        // Asked for on each paint, so the highlight follows a band that moves. The range is kept
        // for placing the label further down.
        range = band();
        const float x0 = xOf (range.getStart()), x1 = xOf (range.getEnd());
        g.setColour (p.accent.withAlpha ((juce::uint8) 0x1f));
        g.fillRect (juce::Rectangle<float> (x0, plot.getY(), x1 - x0, plot.getHeight()));
    }

    const auto labelFont = uikit::monoFont (7.5f, 0.08f);
    for (int f : gridHz)
    {
        if (! ((double) f > lo && (double) f < hi))
            continue;
        const float x = xOf (f);
        g.setColour (p.tint);
        g.fillRect (x, plot.getY(), 1.0f, plot.getHeight());
        uikit::drawText (g, frequencyLabel (f), { x - 20.0f, plot.getBottom() + 2.0f, 40.0f, 12.0f }, labelFont, p.dim,
                       juce::Justification::centred);
    }

    if (inputRing != nullptr)
    {
        buildCurvePath (inPath, inCurve, sr, plot.getBottom(), plot.getHeight(), top);
        if (! inPath.isEmpty())
        {
            // Closes a copy down to the bottom edge; the original stays open so that the stroke
            // does not run along the plot's floor and sides.
            juce::Path fill (inPath);
            fill.lineTo (plot.getRight(), plot.getBottom());
            fill.lineTo (plot.getX(), plot.getBottom());
            fill.closeSubPath();
            g.setColour (p.line.withAlpha ((juce::uint8) 0x38));
            g.fillPath (fill);
            g.setColour (p.line);
            g.strokePath (inPath, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    }

    buildCurvePath (outPath, outCurve, sr, plot.getBottom(), plot.getHeight(), top);
    g.setColour (p.accent);
    g.strokePath (outPath, juce::PathStrokeType (2.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    if (withBand && bandLabel.isNotEmpty())
    {
        const float boxW = uikit::textWidth (labelFont, bandLabel) + 10.0f;
        // Starts just inside the band's left edge, but moves left when the text would run past the
        // plot's right side.
        const float boxX = juce::jmin (plot.getRight() - boxW, xOf (range.getStart()) + 4.0f);
        const juce::Rectangle<float> box (boxX, plot.getY() + 2.0f, boxW, 13.0f);
        g.setColour (p.back.withAlpha ((juce::uint8) 0xd9));
        g.fillRoundedRectangle (box, 3.0f);
        uikit::drawText (g, bandLabel, box, labelFont, p.text, juce::Justification::centred);
    }
}

// Draws the rows into a cached image and copies that on each paint, since rebuilding 40 rows of
// paths costs far more than drawing one picture.
void View::paintWaterfall (juce::Graphics& g, juce::Rectangle<float> plot)
{
    const auto& p = *uikit::findPalette (*this);
    const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const FlowKey key { plot, scale, p.dim.getARGB(), p.accent.getARGB(), p.field.getARGB(), p.back.getARGB() };

    const double now = juce::Time::getMillisecondCounterHiRes();
    // New rows alone redraw the picture at most once per 60 ms. A changed key or an invalid
    // picture bypasses that wait.
    const bool due = framesSinceRender > 0 && now - lastRenderMs >= 60.0;
    if (key != flowKey || ! flowPicture.isValid() || due)
    {
        const int iw = (int) std::ceil ((float) getWidth() * scale), ih = (int) std::ceil ((float) getHeight() * scale);
        // Reuses the image while its pixel size fits. It must be cleared first, as the rows are
        // partly transparent and would otherwise pile up over the old ones.
        if (flowPicture.isValid() && flowPicture.getWidth() == iw && flowPicture.getHeight() == ih)
            flowPicture.clear (flowPicture.getBounds());
        else
            flowPicture = juce::Image (juce::Image::ARGB, juce::jmax (1, iw), juce::jmax (1, ih), true);

        juce::Graphics ig (flowPicture);
        // Uses the real image size over the view size rather than scale, because the pixel counts
        // were rounded up. The rows can then be drawn in view coordinates and still fill the image
        // exactly.
        ig.addTransform (juce::AffineTransform::scale ((float) flowPicture.getWidth() / (float) juce::jmax (1, getWidth()),
                                                       (float) flowPicture.getHeight() / (float) juce::jmax (1, getHeight())));
        renderFlowRows (ig, plot);
        flowKey = key;
        framesSinceRender = 0;
        lastRenderMs = now;
    }
    // Images are drawn with the opacity of the current colour, and paint() last set a translucent
    // or text colour; this restores full strength.
    g.setOpacity (1.0f);
    g.drawImage (flowPicture, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

// Works in two passes: newest to oldest to find which parts of each row show above those in front,
// then oldest to newest to paint them. Each row's paths are kept in flowFills and flowLines
// between the passes.
void View::renderFlowRows (juce::Graphics& g, juce::Rectangle<float> plot)
{
    const auto& p = *uikit::findPalette (*this);
    const int n = historyCount;
    if (n == 0)
        return;

    const float x = plot.getX(), y = plot.getY(), w = plot.getWidth(), h = plot.getHeight();
    float top = -40.0f;
    for (int u = 0; u < n; ++u)
        for (auto v : flowRow (u))
            top = juce::jmax (top, v);
    // The rows show 60 dB: a loudest value of -10 puts the floor at -67 and full height at -7. One
    // top for the whole history keeps the rows comparable.
    const float floorDb = top + 3.0f - 60.0f;

    const float frontWidth = 0.8f * w;
    const float baseline = y + h - 12.0f;
    const int columns = (int) std::ceil (w) + 2;
    // Holds, per pixel column, the smallest y reached by the rows handled so far. The huge start
    // value lies far below the plot, so nothing hides the front row.
    horizon.assign ((size_t) columns, 1.0e9f);

    std::array<float, flowBands> profile {};
    for (int u = 0; u < n; ++u)
    {
        const auto& row = flowRow (u);
        // Runs from 0 for the newest row to 1 for the fortieth, which sits 0.18 of the width to
        // the right, 0.42 of the height up and at 75% size. Dividing by flowRows - 1 rather than n
        // keeps a row's place independent of how full the history is.
        const float s = (float) u / (float) (flowRows - 1);
        const float k = 1.0f - 0.25f * s;
        const float x0 = x + s * 0.18f * w;
        const float y0 = baseline - s * 0.42f * h;
        const float fw = k * frontWidth;
        const float fh = k * 0.5f * h;
        for (int i = 0; i < flowBands; ++i)
            profile[(size_t) i] = y0 - fh * juce::jlimit (0.0f, 1.0f, (row[(size_t) i] - floorDb) / 60.0f);

        const auto tAt = [&] (float px) { return juce::jlimit (0.0f, (float) (flowBands - 1), (px - x0) / fw * (float) (flowBands - 1)); };
        const auto profileAt = [&] (float px) {
            const float t = tAt (px);
            // Capped at the second last band so that i + 1 stays valid at the right end, where t
            // is exactly flowBands - 1.
            const int i = juce::jmin ((int) t, flowBands - 2);
            return profile[(size_t) i] + (profile[(size_t) i + 1] - profile[(size_t) i]) * (t - (float) i);
        };

        // Sample positions: both ends of the row and every whole pixel column between them.
        scratchX.clear();
        scratchX.push_back (x0);
        for (int c = (int) std::ceil (x0 - x); c <= (int) std::floor (x0 + fw - x); ++c)
        {
            const float px = x + (float) c;
            // Strict comparisons keep out a column that coincides with an end, since both ends are
            // added separately.
            if (px > x0 && px < x0 + fw)
                scratchX.push_back (px);
        }
        scratchX.push_back (x0 + fw);

        scratchMarks.assign ((size_t) flowBands - 1, 0);
        auto& fill = flowFills[(size_t) u];
        fill.clear();
        scratchY.clear(); // horizon values of the current visible run
        int runStart = -1;
        // Turns one visible stretch into a polygon: forward along the profile, then back along the
        // horizon values in scratchY. Those are stored from runStart on, hence the j - runStart
        // index. Calling it with no open run does nothing.
        const auto closeRun = [&] (int endExclusive) {
            if (runStart < 0)
                return;
            fill.startNewSubPath (scratchX[(size_t) runStart], profileAt (scratchX[(size_t) runStart]));
            for (int j = runStart + 1; j < endExclusive; ++j)
                fill.lineTo (scratchX[(size_t) j], profileAt (scratchX[(size_t) j]));
            for (int j = endExclusive - 1; j >= runStart; --j)
                fill.lineTo (scratchX[(size_t) j], scratchY[(size_t) (j - runStart)]);
            fill.closeSubPath();
            runStart = -1;
            scratchY.clear();
        };

        for (int j = 0; j < (int) scratchX.size(); ++j)
        {
            const float px = scratchX[(size_t) j];
            const int column = juce::jlimit (0, columns - 1, juce::roundToInt (px - x));
            // A fill reaches down to the horizon or to the row's own baseline, whichever is higher
            // on screen. For the front row that is the baseline.
            const float hz = juce::jmin (horizon[(size_t) column], y0);
            const float py = profileAt (px);
            if (py < hz)
            {
                if (runStart < 0)
                    runStart = j;
                scratchY.push_back (hz);
            }
            else
            {
                closeRun (j);
            }
            // The line is kept up to 3 units below the horizon, so it does not break off right
            // where it dips behind a nearer row. Marking the neighbouring segments as well closes
            // small gaps between samples.
            if (py < horizon[(size_t) column] + 3.0f)
            {
                const int t = (int) tAt (px);
                for (int seg = t - 1; seg <= t + 1; ++seg)
                    if (seg >= 0 && seg < flowBands - 1)
                        scratchMarks[(size_t) seg] = 1;
            }
        }
        // A row still visible at its right end has no hidden sample after it to close the run.
        closeRun ((int) scratchX.size());

        auto& line = flowLines[(size_t) u];
        line.clear();
        const auto pointOf = [&] (int i) { return juce::Point<float> (x0 + (float) i * fw / (float) (flowBands - 1), profile[(size_t) i]); };
        for (int seg = 0; seg < flowBands - 1; ++seg)
        {
            if (! scratchMarks[(size_t) seg])
                continue;
            // A new subpath begins after each hidden segment, so the stroke does not bridge the
            // gap.
            if (seg == 0 || ! scratchMarks[(size_t) seg - 1])
                line.startNewSubPath (pointOf (seg));
            line.lineTo (pointOf (seg + 1));
        }

        const int c0 = juce::jmax (0, (int) std::ceil (x0 - x));
        const int c1 = juce::jmin (columns - 1, (int) std::floor (x0 + fw - x));
        // Done after the row's own visibility test, or the row would hide itself. Rows further
        // back are then measured against it.
        for (int c = c0; c <= c1; ++c)
            horizon[(size_t) c] = juce::jmin (horizon[(size_t) c], profileAt (x + (float) c));
    }

    const auto rowFill = p.back.interpolatedWith (p.field, 0.35f);
    for (int u = flowRows - 1; u >= 0; --u)
    {
        // Paths beyond the current count may still hold shapes from a fuller history, so they must
        // not be drawn.
        if (u >= n)
            continue;
        const float s = (float) u / (float) (flowRows - 1);
        g.setColour (rowFill);
        g.fillPath (flowFills[(size_t) u]);
        g.setColour (p.accent.withAlpha (juce::jlimit (0.0f, 1.0f, (1.0f - s) * 0.1f)));
        g.fillPath (flowFills[(size_t) u]);
        // Older rows fade from accent to dim and grow more transparent. The colour is fully dim
        // from u = 30, where 1.3 * 30 / 39 reaches 1, while the opacity goes on falling to 0.25 at
        // the last row.
        g.setColour (p.accent.interpolatedWith (p.dim, juce::jmin (1.0f, 1.3f * s))
                         .withAlpha (juce::jlimit (0.0f, 1.0f, 1.0f - 0.75f * s)));
        g.strokePath (flowLines[(size_t) u],
                      juce::PathStrokeType (u == 0 ? 2.2f : 1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    const auto labelFont = uikit::monoFont (7.5f, 0.08f);
    const double span = std::log (flowHighHz / flowLowHz);
    for (int f : gridHz)
    {
        if (f > 5000 || ! ((double) f > flowLowHz && (double) f < flowHighHz))
            continue;
        // Matches the front row, which starts at x and is 0.8 of the plot wide; rows behind are
        // shifted and narrower, so the labels do not line up with them.
        const float cx = x + 0.8f * w * (float) (std::log ((double) f / flowLowHz) / span);
        uikit::drawText (g, frequencyLabel (f), { cx - 20.0f, baseline + 1.0f, 40.0f, 11.0f }, labelFont, p.dim,
                       juce::Justification::centred);
    }
}
} // namespace qv::live
