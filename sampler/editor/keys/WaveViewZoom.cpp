// The wave view's geometry, the pick it follows, its zoom and scroll, and the 16 ms timer that
// eases the shown range toward its target and stops repainting once it is there.

#include "sampler/editor/keys/WaveView.h"

#include "sampler/processor/KitEditing.h"
#include "sampler/processor/TembrixServices.h"

namespace qv::sampler
{
WaveView::WaveView (TembrixServices p) : processor (p)
{
    headPixels.reserve (PlayHeads::slots);
    nextPixels.reserve (PlayHeads::slots);
    updateHoverHint();
    startTimer (16);
}

WaveView::~WaveView() { stopTimer(); }

// The pointer leads into the kit's own list, so it is looked up afresh for each use and not kept.
const Zone* WaveView::pickedSound() const
{
    const auto& list = processor.editing().list();
    return list.isValidIndex (processor.editing().picked()) ? &list.zones()[(size_t) processor.editing().picked()] : nullptr;
}

// Null also for a sample without frames, so a caller that gets a pointer can divide by its frame
// count.
const Sample* WaveView::pickedSample() const
{
    const auto* z = pickedSound();
    return z != nullptr && z->sample != nullptr && z->sample->getNumFrames() > 0 ? z->sample.get() : nullptr;
}

// The wave starts 12 pixels in from the left. With a view of 0.2 to 0.6 and a width of 800, x =
// 412 is halfway and gives 0.4.
double WaveView::posAt (float x) const
{
    const float ww = waveWidth();
    if (ww <= 0.0f)
        return viewStart;
    return juce::jlimit (0.0, 1.0, (x - 12.0) / ww * (viewEnd - viewStart) + viewStart);
}

// The closest zoom shows 256 frames, 0.00256 of a 100000 frame sample. A sample shorter than that
// stops at 1.0, its whole length.
double WaveView::minimumSpan() const
{
    const auto* s = pickedSample();
    return s == nullptr ? 0.001 : juce::jmin (1.0, 256.0 / juce::jmax (1, s->getNumFrames()));
}

juce::Point<float> WaveView::fadeHandles (const Zone& z) const
{
    const auto played = playedOf (z);
    const auto* s = pickedSample();
    const double rate = s != nullptr ? s->sampleRate : 48000.0, samples = s != nullptr ? s->getNumFrames() : 1.0;
    const double u = waveWidth() / (viewEnd - viewStart);
    // Milliseconds become a share of the sample: 10 ms at 48000 Hz is 480 frames, 0.01 of a 48000
    // frame sample. With 800 pixels for the full view that is 8 pixels, and the handle sits 12
    // further in.
    const double fIn = z.fadeIn * 0.001 * rate / samples, fOut = z.fadeOut * 0.001 * rate / samples;
    return { (float) (px (played.p0) + (u * fIn + 12.0) * played.dir), (float) (px (played.p1) - (u * fOut + 12.0) * played.dir) };
}

juce::Rectangle<float> WaveView::partChipBounds() const
{
    const auto* z = pickedSound();
    if (z == nullptr || pickedSample() == nullptr)
        return {};
    const bool marked = partFrom < partTo;
    const double p = marked ? partFrom : z->start, q = marked ? partTo : z->end;
    // The limits keep the 116 pixel chip 2 pixels inside the wave at both ends. The inner jmax
    // stops the upper limit from falling below the lower one in a narrow view.
    const float m = juce::jlimit (72.0f, juce::jmax (72.0f, waveWidth() - 48.0f), (px (p) + px (q)) / 2.0f);
    return { m - 58.0f, 46.0f, 116.0f, 18.0f };
}

void WaveView::syncToZone()
{
    const auto* z = pickedSound();
    if (z == nullptr || pickedSample() == nullptr)
    {
        if (! userZoomed)
            targetStart = 0.0, targetEnd = 1.0;
        lastSoundId = -1;
        lastSoundKey.clear();
        return;
    }
    const bool newSound = z->id != lastSoundId;
    // The view holds still while a start or end line is dragged. The remembered bounds stay old
    // meanwhile, so the first tick after the drag sees the difference and frames the zone.
    const bool lineDragged = dragMode == startLine || dragMode == endLine;
    // Built only when the id matches, so a settled tick makes no text.
    if (! newSound && lineDragged)
        return;
    if (! newSound && lastSoundStart == z->start && lastSoundEnd == z->end)
        return;
    lastSoundId = z->id;
    lastSoundStart = z->start;
    lastSoundEnd = z->end;
    lastSoundKey = juce::String (z->start, 6) + " " + juce::String (z->end, 6);
    userZoomed = false;
    if (autoZoom)
    {
        double b = 0.0, e = 1.0;
        if (! (z->start <= 0.0005f && z->end >= 0.9995f))
        {
            const double m = (z->end - z->start) * 0.08;
            b = z->start - m;
            e = z->end + m;
            if (const double least = minimumSpan(); least > e - b)
            {
                const double c = (b + e) / 2.0;
                b = c - least / 2.0;
                e = c + least / 2.0;
            }
            // Past an end the range slides and keeps its length: a zone of 0 to 0.5 with its 8
            // percent margins is -0.04 to 0.54, then 0 to 0.58.
            if (b < 0.0)
                e -= b, b = 0.0;
            if (e > 1.0)
                b -= e - 1.0, e = 1.0;
        }
        targetStart = juce::jmax (b, 0.0);
        targetEnd = juce::jmin (e, 1.0);
        // Another sound is shown at once and drops the marked part. New bounds on the same sound
        // move just the target, which the timer eases to.
        if (newSound)
        {
            viewStart = targetStart;
            viewEnd = targetEnd;
            partFrom = partTo = -1.0;
        }
        repaint();
    }
    else if (newSound)
    {
        targetStart = viewStart = 0.0;
        targetEnd = viewEnd = 1.0;
        partFrom = partTo = -1.0;
        repaint();
    }
}

void WaveView::timerCallback()
{
    syncToZone();
    if (std::abs (viewStart - targetStart) < 1.0e-6 && std::abs (viewEnd - targetEnd) < 1.0e-6)
    {
        viewStart = targetStart;
        viewEnd = targetEnd;
        return;
    }
    // About 0.43: each tick closes that share of the distance left, a 30 ms time constant at 60
    // ticks a second.
    const double k = 1.0 - std::exp (-1.0 / (60.0 * 0.03));
    viewStart += (targetStart - viewStart) * k;
    viewEnd += (targetEnd - viewEnd) * k;
    repaint();
}

// Keeps the position under x in place: from a view of 0 to 1, factor 0.5 at 0.25 gives 0.125 to
// 0.625, with 0.25 still a quarter of the way in. View and target are set together, so nothing is
// left to ease.
void WaveView::zoomAt (float x, float factor)
{
    const double s = viewEnd - viewStart, c = posAt (x);
    const double n = minimumSpan() > factor * s ? minimumSpan() : juce::jmin (1.0, factor * s);
    double b = c - (c - viewStart) / s * n, e = b + n;
    if (b < 0.0)
        e -= b, b = 0.0;
    if (e > 1.0)
        b -= e - 1.0, e = 1.0;
    viewStart = targetStart = juce::jmax (b, 0.0);
    viewEnd = targetEnd = juce::jmin (e, 1.0);
    userZoomed = true;
    repaint();
}

void WaveView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (std::abs (wheel.deltaX) > std::abs (wheel.deltaY))
    {
        const double s = viewEnd - viewStart;
        const double b = juce::jlimit (0.0, juce::jmax (0.0, 1.0 - s), viewStart - wheel.deltaX * s * 0.5);
        viewStart = targetStart = b;
        viewEnd = targetEnd = b + s;
        userZoomed = true;
        repaint();
        return;
    }
    zoomAt (e.position.x, (float) std::exp (-1.5 * wheel.deltaY));
}

void WaveView::mouseMagnify (const juce::MouseEvent& e, float scale)
{
    if (scale > 0.0f)
        zoomAt (e.position.x, 1.0f / scale);
}

// Moves the target alone, so the timer eases the view out.
void WaveView::resetZoom()
{
    targetStart = 0.0;
    targetEnd = 1.0;
    userZoomed = true;
    repaint();
}
} // namespace qv::sampler
