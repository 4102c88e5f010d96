/*
 * Draws the peak scope and the band strip, and turns mouse moves on them into parameter changes. A
 * press opens a host gesture and runs the drag code at once, each drag converts the pointer's
 * position to dB or Hz and hands it to the processor, and the release closes the gesture. Neither
 * view keeps a copy of its values: painting reads the parameters and the published columns afresh.
 * The same static scale functions serve drawing and dragging, so a change to one direction of a
 * scale needs the same change in its inverse.
 */
#include "clipper/editor/ClipViews.h"

#include "clipper/dsp/ClipCore.h"
#include "clipper/processor/RazzekParameters.h"
#include "clipper/processor/RazzekProcessor.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::clipper
{
namespace
{
/** A whole gesture: begin, set, end. */
void setAsGesture (RazzekProcessor& processor, const char* id, float plain)
{
    // The value is in the parameter's own units (dB, Hz), not 0 .. 1. An unknown id returns before
    // the gesture opens, so begin and end stay paired.
    auto* p = processor.parameters().getParameter (id);
    if (p == nullptr)
        return;
    p->beginChangeGesture();
    processor.setParameterValue (id, plain);
    p->endChangeGesture();
}
} // namespace

//==============================================================================
ClipScope::ClipScope (RazzekProcessor& p) : processor (p)
{
    getProperties().set ("hintName", "ceiling");
    getProperties().set ("hint", "drag the line onto the peaks. Double-click: no drive");
    getProperties().set ("paramId", ids::drive);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

ClipScope::~ClipScope() = default;

float ClipScope::yOf (float db, float height)
{
    // At height 150 the scale is 120 px for 30 dB, 4 px per dB: -6 dB gives 136 - 96 = 40. Levels
    // outside -30 .. 0 stick to the ends.
    return (height - 14.0f) - (height - 30.0f) * juce::jlimit (0.0f, 1.0f, (db + 30.0f) / 30.0f);
}

// Inverse of yOf, but without its clamp: at height 150, y = 76 gives -15 dB, and y = 10, above the
// 0 dB line, gives +1.5 dB. driveAt negates that, and the parameter limits the result. The height
// must not be 30, where the division has a zero divisor.
float ClipScope::dbAt (float y, float height) { return (1.0f - (height - 14.0f - y) / (height - 30.0f)) * -30.0f; }

void ClipScope::setDrive (float db) { processor.setParameterValue (ids::drive, db); }

void ClipScope::mouseDown (const juce::MouseEvent& e)
{
    // The gesture stays open until mouseUp, so the host sees the whole drag as one move. The
    // mouseDrag call below makes the line jump to the pointer on the press itself.
    if (auto* p = processor.parameters().getParameter (ids::drive))
        p->beginChangeGesture();
    mouseDrag (e);
}

void ClipScope::mouseDrag (const juce::MouseEvent& e) { setDrive (driveAt (e.position.y, (float) getHeight())); }

void ClipScope::mouseUp (const juce::MouseEvent&)
{
    if (auto* p = processor.parameters().getParameter (ids::drive))
        p->endChangeGesture();
}

// JUCE delivers this after the second mouseUp, so the press's own gesture is already closed and
// the 0 dB set here replaces the drive that the presses set.
void ClipScope::mouseDoubleClick (const juce::MouseEvent&) { setAsGesture (processor, ids::drive, 0.0f); }

void ClipScope::paint (juce::Graphics& g)
{
    const auto* pal = uikit::findPalette (*this);
    if (pal == nullptr)
        return;
    const float W = (float) getWidth(), H = (float) getHeight();

    g.setColour (pal->field.withAlpha ((juce::uint8) 140));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 16.0f);

    const float drive = processor.plainValue (ids::drive);
    // The ceiling mirrors the drive: 6 dB of drive puts the line at -6 dB. The test keeps a drive
    // of 0 from becoming negative zero, which the label would be given to print.
    const float ceiling = drive > 0.0f ? -drive : 0.0f;
    const float yc = yOf (ceiling, H);
    const float bottom = H - 14.0f;

    const auto& cols = processor.published().columns;
    const float pitch = (W - 4.0f) / (float) ScopeColumns::size;
    // At width 576 the pitch is about 1.59 px, so the floor of 1 px applies and the bars stay
    // visible.
    const float bar = std::max (pitch - 0.6f, 1.0f);
    const int newest = cols.writeIndex.load (std::memory_order_acquire);
    for (int i = 0; i < ScopeColumns::size; ++i)
    {
        // The slot to be written next holds the oldest column, so drawing starts there and runs
        // left to right in time: with writeIndex 10, i = 0 reads slot 10 and i = 359 reads slot 9.
        const auto k = (size_t) ((newest + i) % ScopeColumns::size);
        const float in = std::max (cols.inputPositive[k].load (std::memory_order_relaxed),
                                   cols.inputNegative[k].load (std::memory_order_relaxed));
        const float out = std::max (cols.outputPositive[k].load (std::memory_order_relaxed),
                                    cols.outputNegative[k].load (std::memory_order_relaxed));
        // Below -100 dB, which includes slots still at their initial 0, there is nothing to draw.
        if (in < 1.0e-5f)
            continue;
        const float x = 2.0f + (float) i * pitch;
        const float yi = yOf (juce::Decibels::gainToDecibels (in, -100.0f), H);
        // The smaller of the two peaks, so an output above its input never makes the bar taller
        // than the input. With in = 1 and out = 0.5 at height 150, yi is 16 and yl about 40, and
        // the 24 px between them get the accent colour.
        const float yl = yOf (juce::Decibels::gainToDecibels (std::min (in, out), -100.0f), H);
        g.setColour (pal->line);
        g.fillRect (x, yl, bar, bottom - yl);
        if (yi < yl - 0.5f)
        {
            g.setColour (pal->accent); // what was shaved off this column's peak
            g.fillRect (x, yi, bar, yl - yi);
        }
    }

    juce::Path line, dashes;
    line.startNewSubPath (8.0f, yc);
    line.lineTo (W - 8.0f, yc);
    const float pattern[] = { 5.0f, 4.0f };
    // The dashes come back as an outline to be filled, hence fillPath below and not strokePath.
    juce::PathStrokeType (2.0f).createDashedStroke (dashes, line, pattern, 2);
    g.setColour (pal->text);
    g.fillPath (dashes);
    g.fillEllipse (W - 21.0f, yc - 7.0f, 14.0f, 14.0f);

    const juce::Rectangle<float> box (W - 196.0f, yc - 11.0f, 164.0f, 22.0f);
    g.setColour (pal->back);
    g.fillRoundedRectangle (box, 11.0f);
    uikit::drawText (g, "CEILING  " + juce::String (ceiling, 1) + " DB", box, uikit::monoFont (10.0f, 0.12f), pal->text,
                   juce::Justification::centred);
}

//==============================================================================
ClipBand::ClipBand (RazzekProcessor& p) : processor (p)
{
    getProperties().set ("hintName", "clip band");
    getProperties().set ("hint", "drag the ends: only that band gets clipped. Double-click: everything");
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

ClipBand::~ClipBand() = default;

float ClipBand::xOf (float hz, float width)
{
    // At width 564 a decade takes 520 / 3 = 173.3 px, so 200 Hz lies at x = 195.3. The clamp also
    // keeps 0 Hz away from the logarithm.
    return std::log10 (juce::jlimit (20.0f, 20000.0f, hz) / 20.0f) * (width - 44.0f) / 3.0f + 22.0f;
}

float ClipBand::hzAt (float x, float width)
{
    return 20.0f * std::pow (10.0f, 3.0f * juce::jlimit (0.0f, 1.0f, (x - 22.0f) / (width - 44.0f)));
}

juce::String ClipBand::freqText (float hz)
{
    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + " HZ";
    return juce::String (hz / 1000.0f, hz < 10000.0f ? 1 : 0) + " KHZ";
}

juce::String ClipBand::label (float lo, float hi)
{
    const bool lowOff = lo <= bandLowOffHz, highOff = hi >= bandHighOffHz;
    if (lowOff && highOff)
        return "CLIPS EVERYTHING";
    if (lowOff)
        return "CLIPS UP TO " + freqText (hi);
    if (highOff)
        return "CLIPS " + freqText (lo) + " AND UP";
    return "CLIPS " + freqText (lo) + " TO " + freqText (hi);
}

ClipBand::Grab ClipBand::endNearest (float x, float width, float lo, float hi)
{
    // Compared in pixels, so the switch-over lies midway on the log scale: at width 564, ends at
    // 200 and 2000 Hz meet at x = 282, about 632 Hz.
    return std::abs (x - xOf (lo, width)) <= std::abs (x - xOf (hi, width)) ? low : high;
}

float ClipBand::dragTo (Grab end, float x, float width, float lo, float hi)
{
    const float f = hzAt (x, width);
    // The dragged end stops short and does not push the other: with hi at 1200 Hz the low end goes
    // no higher than 1000. Anything but low is treated as the high end, so callers must filter out
    // none first.
    return end == low ? std::min (f, hi / 1.2f) : std::max (f, lo * 1.2f);
}

void ClipBand::mouseDown (const juce::MouseEvent& e)
{
    // The end is chosen once per press and kept until mouseUp, so the gesture is closed on the
    // parameter it was opened on, even if the pointer crosses the other end.
    grab = endNearest (e.position.x, (float) getWidth(), processor.plainValue (ids::bandlo),
                       processor.plainValue (ids::bandhi));
    if (auto* p = processor.parameters().getParameter (grab == low ? ids::bandlo : ids::bandhi))
        p->beginChangeGesture();
    mouseDrag (e);
}

void ClipBand::mouseDrag (const juce::MouseEvent& e)
{
    if (grab == none)
        return;
    const float v = dragTo (grab, e.position.x, (float) getWidth(), processor.plainValue (ids::bandlo),
                            processor.plainValue (ids::bandhi));
    processor.setParameterValue (grab == low ? ids::bandlo : ids::bandhi, v);
    repaint();
}

void ClipBand::mouseUp (const juce::MouseEvent&)
{
    if (grab == none)
        return;
    if (auto* p = processor.parameters().getParameter (grab == low ? ids::bandlo : ids::bandhi))
        p->endChangeGesture();
    grab = none;
}

void ClipBand::mouseDoubleClick (const juce::MouseEvent&)
{
    setAsGesture (processor, ids::bandlo, 20.0f);
    setAsGesture (processor, ids::bandhi, 20000.0f);
    repaint();
}

void ClipBand::paint (juce::Graphics& g)
{
    const auto* pal = uikit::findPalette (*this);
    if (pal == nullptr)
        return;
    const float W = (float) getWidth();

    const float lo = processor.plainValue (ids::bandlo);
    // For drawing only: the two parameters can be set past each other, and lo = 1000 with hi = 500
    // is then painted as 1000 to 1050 Hz. The parameters are not touched.
    const float hi = std::max (lo > bandLowOffHz ? lo * 1.05f : 0.0f, processor.plainValue (ids::bandhi));
    const bool full = lo <= bandLowOffHz && hi >= bandHighOffHz;
    const float x0 = xOf (lo, W);
    const float bw = std::max (xOf (hi, W) - x0, 10.0f);

    const auto text = label (lo, hi);
    const auto font = uikit::monoFont (11.0f, 0.1f);
    const float t = uikit::textWidth (font, text) + uikit::kerningWidth (font);
    const float needed = t + 24.0f;

    const juce::Rectangle<float> strip (22.0f, 0.0f, W - 44.0f, 86.0f);
    const juce::Rectangle<float> bandRect (x0, 0.0f, bw, 86.0f);
    juce::Rectangle<float> area = strip;
    bool inside = false, fits = true;
    if (! full)
    {
        // The label goes inside the band if it fits, else into the wider gap beside it. The gaps
        // stop 4 px from the band's edges, half the width of the handles drawn there.
        const juce::Rectangle<float> left (std::min (x0 - 4.0f, 22.0f), 0.0f, std::max (x0 - 26.0f, 0.0f), 86.0f);
        const juce::Rectangle<float> right (x0 + bw + 4.0f, 0.0f, std::max (W - 22.0f - (x0 + bw + 4.0f), 0.0f), 86.0f);
        if (bw >= needed)
        {
            area = bandRect;
            inside = true;
        }
        else if (std::max (left.getWidth(), right.getWidth()) >= needed)
            area = left.getWidth() >= right.getWidth() ? left : right;
        else
            fits = false;
    }

    g.setColour (pal->field.withAlpha ((juce::uint8) 140));
    g.fillRoundedRectangle (strip, 12.0f);

    // Grid lines at 100 Hz, 1 kHz and 10 kHz, broken around the label box.
    const auto labelBox = juce::Rectangle<float> (t + 12.0f, 22.0f).withCentre (area.getCentre());
    g.setColour (pal->line.withAlpha ((juce::uint8) 128));
    for (float hz : { 100.0f, 1000.0f, 10000.0f })
    {
        const float x = xOf (hz, W);
        if (x >= labelBox.getX() && x <= labelBox.getRight())
        {
            // The label box is 22 px high around y = 43, so the line is drawn from 6 to 32 and
            // from 54 to 80, leaving the words clear.
            g.fillRect (x, 6.0f, 1.0f, labelBox.getY() - 6.0f);
            g.fillRect (x, labelBox.getBottom(), 1.0f, 80.0f - labelBox.getBottom());
        }
        else
        {
            g.fillRect (x, 6.0f, 1.0f, 74.0f);
        }
    }

    g.setColour (pal->accent.withAlpha (full ? 0.3f : 0.9f));
    g.fillRoundedRectangle (bandRect, 12.0f);

    if (! full)
    {
        g.setColour (pal->back);
        // The handles are left out when the band covers everything, but a press still grabs the
        // nearer end.
        for (float x : { x0, x0 + bw })
            g.fillRoundedRectangle (x - 4.0f, 25.0f, 8.0f, 36.0f, 4.0f);
    }

    if (fits)
    {
        uikit::drawText (g, text, area, font, inside && ! full ? pal->back : pal->text, juce::Justification::centred);
    }
    else
    {
        // No room anywhere: across the strip, and again in the background colour over the band.
        uikit::drawText (g, text, strip, font, pal->text, juce::Justification::centred);
        // The clip must end with this block: it reaches down to y = 86 only, and the scale below
        // is drawn from y = 92.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (juce::Rectangle<float> (std::round (x0), 0.0f, std::round (bw), 86.0f).toNearestInt());
        uikit::drawText (g, text, strip, font, pal->back, juce::Justification::centred);
    }

    const std::pair<float, const char*> scale[] = { { 20.0f, "20" }, { 100.0f, "100" }, { 1000.0f, "1K" },
                                                   { 10000.0f, "10K" }, { 20000.0f, "20K" } };
    for (const auto& [hz, word] : scale)
        uikit::drawText (g, word, { xOf (hz, W) - 20.0f, 92.0f, 40.0f, 16.0f }, uikit::sansFont (13.0f, 0.0f), pal->dim,
                       juce::Justification::centred);
}
} // namespace qv::clipper
