/*
 * Draws three bands with a live spectrum over them and turns mouse drags into changes of the two
 * split parameters. Splits and switches are read from the parameters at each use, while the view
 * itself holds the hover, the drag and the spectrum levels. updateSpectrum has to be called
 * regularly: it has analyse measure new audio, moves the shown levels toward the result and asks
 * for a repaint. A split drag runs from mouseDown through mouseDrag to mouseUp inside one change
 * gesture.
 */
#include "sampler/editor/kit/BandView.h"

#include "sampler/dsp/LiveService.h"
#include "sampler/editor/Palettes.h"
#include "sampler/editor/kit/Binders.h"
#include "sampler/editor/kit/Rounding.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

#include <cmath>
#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler
{
namespace
{
constexpr float labelStrip = 16.0f; // the bottom strip holds the split labels
const char* const bandNames[] = { "LOW", "MID", "TOP" };
} // namespace

BandView::BandView (TembrixServices p)
    : processor (p), bandLevels ((size_t) spectrumBands, -100.0f), window ((size_t) fftSize), work ((size_t) fftSize * 2, 0.0f),
      analysedLevels ((size_t) spectrumBands, -100.0f)
{
    // A Hann window: 0 at both ends and close to 1 in the middle, so the cut edges of a block do
    // not smear a tone over the whole spectrum.
    for (int i = 0; i < fftSize; ++i)
        window[(size_t) i] = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / (float) (fftSize - 1));
    getProperties().set ("hintName", "3 bands");
    getProperties().set ("hint", "drag a line to move a split, double click to reset it");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// A view closed in the middle of a drag gets no mouseUp, so the gesture that mouseDown opened is
// ended here.
BandView::~BandView()
{
    if (draggedSplit != 0)
        splitParam (draggedSplit).endChangeGesture();
}

juce::RangedAudioParameter& BandView::param (const char* id) const
{
    auto* p = processor.parameters().getParameter (id);
    jassert (p != nullptr); // the sampler's layout has every id the view names
    return *p;
}

// The parameter stores 0 to 1; its range turns that into plain units, such as hertz for the
// splits.
float BandView::real (const char* id) const
{
    const auto& p = param (id);
    return p.convertFrom0to1 (p.getValue());
}

//==============================================================================
void BandView::updateSpectrum (bool heldSilent)
{
    // An FFT of this size on every tick is the page's whole cost: nothing new in the ring (the
    // host stopped) or a mix held silent gives the same picture as the last one.
    auto& ring = processor.live().analysisRing();
    const int at = ring.writeIndex.load (std::memory_order_acquire);
    if (at != analysedAt && ! heldSilent)
    {
        analysedAt = at;
        analyse();
    }
    bool moved = false;
    // A louder level shows at once, a quieter one falls 1.5 dB per call: from -20 to -50 takes 20
    // calls. This runs without a new analysis too, so the fall goes on to the last measured level,
    // after which nothing moves and repainting stops.
    for (int i = 0; i < spectrumBands; ++i)
    {
        const float dB = analysedLevels[(size_t) i];
        auto& shown = bandLevels[(size_t) i];
        const float next = dB > shown ? dB : juce::jmax (shown - 1.5f, dB);
        moved = moved || next != shown;
        shown = next;
    }
    if (moved)
        repaint();
}

void BandView::analyse()
{
    ++analyses;
    auto* buf = work.data();
    processor.live().analysisRing().readLatest (buf, fftSize);
    for (int i = 0; i < fftSize; ++i)
        buf[i] *= window[(size_t) i];
    // The transform works in place and needs room for twice fftSize floats; just the first half
    // carries input.
    std::fill (work.begin() + fftSize, work.end(), 0.0f);
    fft.performFrequencyOnlyForwardTransform (buf);

    const double rate = processor.sampleRate();
    const float sr = rate > 0.0 ? (float) rate : 48000.0f;
    const float perHz = (float) fftSize / sr;
    for (int i = 0; i < spectrumBands; ++i)
    {
        // The edges are spaced by ratio, from 20 Hz to 20 kHz, so every band covers the same
        // musical interval; the middle of the scale is about 632 Hz.
        const float lo = 20.0f * std::pow (1000.0f, (float) i / spectrumBands);
        const float hi = 20.0f * std::pow (1000.0f, (float) (i + 1) / spectrumBands);
        // Starting at 1 leaves out the constant offset in bin 0. The same upper limit on k below
        // keeps k + 1 at 4095 or less.
        const int j = juce::jlimit (1, 4094, (int) (lo * perHz));
        const int e = juce::jmin ((int) (hi * perHz), 4094);
        float value = 0.0f;
        if (j >= e)
        {
            // Under two bins wide: read between the bins at the band's geometric centre.
            const float h = std::sqrt (lo * hi) * perHz;
            const int k = juce::jlimit (1, 4094, (int) h);
            // For h = 3.25 this takes three quarters of bin 3 and one quarter of bin 4, so
            // neighbouring low bands do not show as steps of equal height.
            const float t = h - (float) k;
            value = (1.0f - t) * buf[k] + t * buf[k + 1];
        }
        else
            for (int b = j; b <= e; ++b)
                value = juce::jmax (value, buf[b]);
        // The window halves the sum and a sine splits between positive and negative frequencies,
        // so its peak is amplitude * fftSize / 4. The factor undoes that: a full scale sine reads
        // about 0 dB. Zero has no logarithm and gets the -100 floor.
        const float level = value * 4.0f / (float) fftSize;
        analysedLevels[(size_t) i] = level > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (level)) : -100.0f;
    }
}

float BandView::xForFrequency (float hz) const
{
    return std::log (juce::jlimit (20.0f, 20000.0f, hz) / 20.0f) * (float) getWidth() / std::log (1000.0f);
}

// The inverse of xForFrequency: at a width of 600, x = 200 gives 200 Hz and x = 400 gives 2000 Hz.
// The limit holds a drag beyond the edges to 20 Hz to 20 kHz, and a width of zero counts as 1 to
// avoid a division by zero.
float BandView::frequencyForX (float x) const
{
    const float w = getWidth() < 2 ? 1.0f : (float) getWidth();
    return 20.0f * std::pow (1000.0f, juce::jlimit (0.0f, 1.0f, x / w));
}

// Gives 1 for the low split, 2 for the high one, 0 for neither. A line is caught within 10 pixels;
// the nearer one wins, and a tie goes to the low split.
int BandView::splitAt (float x) const
{
    const float dLow = std::abs (x - xForFrequency (real ("xlow")));
    const float dHigh = std::abs (x - xForFrequency (real ("xhigh")));
    if (dLow < 10.0f && dLow <= dHigh)
        return 1;
    return dHigh < 10.0f ? 2 : 0;
}

juce::String BandView::formatHz (float hz)
{
    // Rounded before the unit is chosen, so 999.6 counts as 1000 and is written in KHZ.
    const long whole = kitui::roundHalfUp (hz);
    if (whole < 1000)
        return juce::String (whole) + " HZ";
    return kitui::oneDecimalHalfUp (hz / 1000.0) + " KHZ";
}

void BandView::updateHint (int split)
{
    if (split == 1)
        hintValue = "LOW / MID  " + formatHz (real ("xlow"));
    else if (split == 2)
        hintValue = "MID / TOP  " + formatHz (real ("xhigh"));
    else
        hintValue = {};
    getProperties().set ("hintValue", hintValue);
}

float BandView::splitValue (int split) const { return real (split == 1 ? "xlow" : "xhigh"); }

// The dragged split stops at a factor of 1.5 from the other, which never moves: with the high
// split at 3000 Hz the low one ends at 2000. The caller must have opened the change gesture, as
// mouseDown does.
void BandView::setSplit (int split, float hz)
{
    if (split == 1)
        hz = juce::jmin (real ("xhigh") / 1.5f, hz);
    else
        hz = juce::jmax (real ("xlow") * 1.5f, hz);
    auto& p = splitParam (split);
    const auto& range = p.getNormalisableRange();
    p.setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (hz)));
}

void BandView::setParameter (const juce::String& id, float normalised)
{
    if (auto* p = processor.parameters().getParameter (id))
        binders::setAsGesture (*p, normalised);
}

// The host can set each split without passing through setSplit, so they may come too close or
// cross. Drawing then uses 1.5 times the low split, 1500 Hz for a low of 1000 and a high of 800,
// and leaves the parameter as it is.
float BandView::shownHighSplit() const { return juce::jmax (real ("xhigh"), 1.5f * real ("xlow")); }

//==============================================================================
void BandView::mouseMove (const juce::MouseEvent& e)
{
    const int s = splitAt (e.position.x);
    setMouseCursor (s != 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::PointingHandCursor);
    if (s != hoveredSplit)
    {
        hoveredSplit = s;
        updateHint (s);
        repaint();
    }
}

void BandView::mouseExit (const juce::MouseEvent&)
{
    // A drag may leave the view and goes on there, so its highlight and hint stay.
    if (draggedSplit != 0)
        return;
    hoveredSplit = 0;
    updateHint (0);
    repaint();
}

void BandView::mouseDown (const juce::MouseEvent& e)
{
    if (draggedSplit != 0) // another button while dragging: that drag's gesture closes first
        splitParam (draggedSplit).endChangeGesture();
    draggedSplit = splitAt (e.position.x);
    if (draggedSplit != 0)
    {
        splitParam (draggedSplit).beginChangeGesture();
        updateHint (draggedSplit);
    }
}

void BandView::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedSplit == 0)
        return;
    setSplit (draggedSplit, frequencyForX (e.position.x));
    updateHint (draggedSplit);
    repaint();
}

void BandView::mouseUp (const juce::MouseEvent& e)
{
    // Returns before the click handling, so letting go of a split never counts as a click on a
    // band.
    if (draggedSplit != 0)
    {
        splitParam (draggedSplit).endChangeGesture();
        draggedSplit = 0;
        hoveredSplit = splitAt (e.position.x);
        updateHint (hoveredSplit);
        repaint();
        return;
    }
    // A release outside the view cancels the click, and the second click of a double click is not
    // taken as another one.
    if (! getLocalBounds().contains (e.getPosition()) || e.getNumberOfClicks() > 1)
        return;
    // While the bands are off, a click anywhere away from the splits just turns them on; picking a
    // band takes a further click.
    if (! bandsOn())
        setParameter ("bands", 1.0f);
    else if (onBandClick)
    {
        const float x = e.position.x;
        onBandClick (x < xForFrequency (real ("xlow")) ? 0 : x < xForFrequency (real ("xhigh")) ? 1 : 2);
    }
    repaint();
}

// JUCE sends this after the second mouseUp, so the drag gesture from mouseDown is closed before
// the default is set.
void BandView::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int s = splitAt (e.position.x);
    if (s == 0)
        return;
    auto& p = splitParam (s);
    binders::setAsGesture (p, p.getDefaultValue());
    updateHint (s);
    repaint();
}

//==============================================================================
void BandView::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    const bool on = bandsOn();
    const float W = (float) getWidth();
    const float x1 = xForFrequency (real ("xlow"));
    const float high = shownHighSplit();
    const float x2 = xForFrequency (high);
    const float edges[4] = { 0.0f, x1, x2, W };
    // Later calls paint over earlier ones: the spectrum lies on the bands, the split lines on
    // both, and the notice on top of all.
    paintBands (g, palette, edges, on);
    paintSpectrum (g, palette, on);
    paintSplits (g, palette, x1, x2, high, on);

    if (! on)
    {
        const juce::String text ("3 BANDS ARE OFF: CLICK HERE TO TURN THEM ON");
        const auto font = uikit::monoFont (9.5f, 0.12f);
        const float bw = uikit::textWidth (font, text) + 36.0f;
        const juce::Rectangle<float> box ((W - bw) / 2.0f, ((float) getHeight() - labelStrip) / 2.0f - 14.0f, bw, 28.0f);
        g.setColour (palette.back.withAlpha ((juce::uint8) 0xeb));
        g.fillRoundedRectangle (box, 14.0f);
        g.setColour (palette.line);
        g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, box.getWidth() - 1.0f, 27.0f, 14.0f, 1.0f);
        uikit::drawText (g, text, box, font, palette.text, juce::Justification::centred);
    }
}

void BandView::paintBands (juce::Graphics& g, const uikit::Palette& palette, const float (&edges)[4], bool on)
{
    const float H = (float) getHeight();
    const auto font = uikit::monoFont (9.0f, 0.1f);
    for (int b = 0; b < 3; ++b)
    {
        const bool bandOn = real (b == 0 ? "band1" : b == 1 ? "band2" : "band3") > 0.5f;
        const bool lit = on && bandOn;
        // Two pixels are left free on each side of a split, a gap of 4 for the 3 pixel line that
        // paintSplits draws.
        const float x = edges[b] + (b > 0 ? 2.0f : 0.0f);
        const float g0 = edges[b + 1] - (b < 2 ? 2.0f : 0.0f) - x;
        g.setColour (lit ? palette.accent.withAlpha (0.16f) : palette.field.withAlpha (0.45f));
        g.fillRoundedRectangle (x, 0.0f, g0, H - labelStrip, 8.0f);
        if (! on)
            continue;

        const float room = juce::jmax (g0 - 12.0f, 0.0f);
        juce::String label (bandNames[b]);
        if (! bandOn)
            label << "  OFF";
        else if (amount[b] > 0.05f)
            label << "  -" << kitui::oneDecimalHalfEven (amount[b]) << " DB";
        // A label too wide for its band falls back to the bare name, and if that does not fit
        // either, nothing is written.
        if (uikit::textWidth (font, label) > g0 - 12.0f)
            label = bandNames[b];
        if (uikit::textWidth (font, label) <= g0 - 12.0f)
            uikit::drawText (g, label, { x + 6.0f, 0.0f, room, 22.0f }, font, lit ? palette.text : palette.dim,
                           juce::Justification::centredLeft);
        g.setColour (palette.field);
        g.fillRoundedRectangle (x + 6.0f, H - 26.0f, room, 5.0f, 2.5f);
        if (lit && amount[b] > 0.05f)
        {
            g.setColour (palette.accent);
            // The bar is full at 18 dB, so 9 dB fills half. At least 5 pixels are drawn, as wide
            // as the bar is high, to keep the rounded ends whole.
            g.fillRoundedRectangle (x + 6.0f, H - 26.0f, juce::jmax (room * juce::jmin (amount[b] / 18.0f, 1.0f), 5.0f), 5.0f, 2.5f);
        }
    }
}

void BandView::paintSpectrum (juce::Graphics& g, const uikit::Palette& palette, bool on)
{
    const float W = (float) getWidth(), y0 = (float) getHeight() - 30.0f;
    // Maps -84 dB to y0 and -6 dB to 22 pixels from the top, with -45 halfway between. This keeps
    // the curve below the band labels and above the amount bars.
    const auto y = [y0] (float dB) { return (22.0f - y0) * (juce::jlimit (-84.0f, -6.0f, dB) + 84.0f) / 78.0f + y0; };
    juce::Path line;
    for (int i = 0; i < spectrumBands; ++i)
    {
        const juce::Point<float> p (((float) i + 0.5f) * W / spectrumBands, y (bandLevels[(size_t) i]));
        if (i == 0)
            line.startNewSubPath (p);
        else
            line.lineTo (p);
    }
    // The points sit at band centres, so the last level is carried on to the right edge. The fill
    // is a closed copy, which keeps the stroke off the base and the sides.
    line.lineTo (W, y (bandLevels.back()));
    auto area = line;
    area.lineTo (W, y0);
    area.lineTo (0.0f, y0);
    area.closeSubPath();
    g.setColour (palette.text.withAlpha (on ? 0.14f : 0.08f));
    g.fillPath (area);
    g.setColour (on ? palette.text : palette.dim);
    g.strokePath (line, juce::PathStrokeType (1.4f));
}

void BandView::paintSplits (juce::Graphics& g, const uikit::Palette& palette, float x1, float x2, float high, bool on)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const auto font = uikit::monoFont (8.0f, 0.1f);
    const juce::String texts[2] = { formatHz (real ("xlow")), formatHz (high) };
    const float kL = uikit::textWidth (font, texts[0]) + 6.0f, kH = uikit::textWidth (font, texts[1]) + 6.0f;
    float mL = x1 - kL / 2.0f, mH = x2 - kH / 2.0f;
    if (mL + kL > mH)
    {
        // They would touch: pushed apart around the middle of the two lines, 4 pixels between.
        const float c = (x1 + x2) / 2.0f;
        mL = c - kL - 2.0f;
        mH = c + 2.0f;
    }
    // Runs after the pushing apart, which can move a label past an edge. The outer jmax wins in a
    // very narrow view, so a label then starts at 0.
    mL = juce::jmax (0.0f, juce::jmin (mL, W - kL));
    mH = juce::jmax (0.0f, juce::jmin (mH, W - kH));
    const float xs[2] = { x1, x2 }, ms[2] = { mL, mH }, ks[2] = { kL, kH };
    for (int s = 1; s <= 2; ++s)
    {
        const bool highlighted = s == draggedSplit || s == hoveredSplit;
        // With the bands off a line stays dim even under the mouse, though its label still lights
        // up.
        g.setColour (! on ? palette.line : highlighted ? palette.text : palette.accent);
        g.fillRoundedRectangle (xs[s - 1] - 1.5f, 0.0f, 3.0f, H - labelStrip, 1.5f);
        uikit::drawText (g, texts[s - 1], { ms[s - 1], H - 14.0f, ks[s - 1], 14.0f }, font,
                       highlighted ? palette.text : palette.dim, juce::Justification::centred);
    }
}
} // namespace qv::sampler
