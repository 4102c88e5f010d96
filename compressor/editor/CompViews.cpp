/*
 * Draws the compressor's panel controls and turns mouse input into parameter changes: the ratio
 * word, the strip of three bands with its two dividers, and the gain reduction needle. RatioWord
 * and BandStrip read the parameters afresh when they paint or handle the mouse, and write back
 * inside host change gestures. GRNeedle writes no parameter; it shows readings held in its
 * members. Painting stops early where no palette is found.
 */
#include "compressor/editor/CompViews.h"

#include "compressor/processor/SquovalProcessor.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/Palette.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::compressor
{
namespace
{
// The cast picks JUCE's byte overload of withAlpha rather than the 0 to 1 float one: 0x8c is 140
// of 255, about 55% opaque.
juce::Colour withAlphaByte (juce::Colour c, int a) { return c.withAlpha ((juce::uint8) a); }
} // namespace

// Takes reduction as positive dB and shows it with a minus: 3.24 reads "-3.2". Values that would
// round to nothing become a plain "0.0", never "-0.0".
juce::String reductionText (float dB) { return dB < 0.05f ? juce::String ("0.0") : "-" + juce::String (dB, 1); }

// Index 2 and anything out of range read as 10:1.
juce::String ratioLabelOf (int index)
{
    if (index == 0)
        return "2:1";
    if (index == 1)
        return "4:1";
    return "10:1";
}

// 850.4 reads "850 HZ", 3000 reads "3.0 KHZ".
juce::String frequencyText (float hz)
{
    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + " HZ";
    return juce::String (hz / 1000.0f, 1) + " KHZ";
}

juce::Colour stateAccent (const uikit::Palette& p) { return p.dark ? p.accent : juce::Colour (0xffb8336f); }

// Makes one complete edit: the plain value is snapped to the parameter's legal steps and
// normalised to 0 to 1, as the host expects, with a gesture around it. For single changes such as
// clicks; a continuous drag has to keep one gesture open instead, as BandStrip does. A null
// parameter is ignored.
void setPlain (juce::RangedAudioParameter* p, float plain)
{
    if (p == nullptr)
        return;
    const auto& range = p->getNormalisableRange();
    p->beginChangeGesture();
    p->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plain)));
    p->endChangeGesture();
}

void drawNoteTag (juce::Graphics& g, const uikit::Palette& p, const NoteReading& note, juce::Rectangle<float> area,
                  juce::Justification just, bool withBacking)
{
    // A frequency of 0 or less means no note, shown as a dim "--". Below 100 Hz one decimal is
    // kept: A1 at 55 Hz reads "A1  55.0 HZ", A4 reads "A4  440 HZ".
    const bool has = note.hz > 0.0f;
    const juce::String value = has ? note.name + "  " + (note.hz < 100.0f ? juce::String (note.hz, 1)
                                                                           : juce::String (juce::roundToInt (note.hz)))
                                         + " HZ"
                                   : juce::String ("--");
    const auto capFont = uikit::monoFont (8.0f, 0.12f), valueFont = uikit::monoFont (9.0f, 0.12f);
    const float c = uikit::textWidth (capFont, "NOTE") + 10.0f, d = uikit::textWidth (valueFont, value);
    // Caption and value are placed as one run c + d wide. In an area from 0 to 150 with a run of
    // 90, x is 0 for left, 60 for right and 30 for centred.
    float x = area.getX();
    if (just.testFlags (juce::Justification::right))
        x = area.getRight() - c - d;
    else if (just.testFlags (juce::Justification::horizontallyCentred))
        x = area.getCentreX() - (c + d) * 0.5f;
    if (withBacking)
    {
        // The background colour goes down first to cover what is behind the text, then the same
        // translucent field tint as GRNeedle's panel.
        const juce::Rectangle<float> box (x - 6.0f, area.getY(), c + d + 10.0f, area.getHeight());
        g.setColour (p.back);
        g.fillRect (box);
        g.setColour (withAlphaByte (p.field, 0x8c));
        g.fillRect (box);
    }
    uikit::drawText (g, "NOTE", { x, area.getY(), c, area.getHeight() }, capFont, p.dim, juce::Justification::centredLeft);
    uikit::drawText (g, value, { x + c, area.getY(), d + 2.0f, area.getHeight() }, valueFont, has ? p.text : p.dim,
                   juce::Justification::centredLeft);
}

//==============================================================================
int RatioWord::index() const
{
    // Falls back to 0, the first ratio, when the parameters are not set or the id is unknown.
    if (parameters == nullptr)
        return 0;
    if (auto* v = parameters->getRawParameterValue (paramId))
        return (int) v->load();
    return 0;
}

void RatioWord::step (int direction)
{
    if (parameters == nullptr)
        return;
    const int current = index();
    // Stops at the ends rather than wrapping: +1 from 2 stays 2, and the early return then keeps
    // an empty edit from reaching the host.
    const int next = juce::jlimit (0, 2, current + direction);
    if (next == current)
        return;
    setPlain (parameters->getParameter (paramId), (float) next);
    // Repainting the parent covers this child too, so the direct repaint is needed only without a
    // parent.
    if (auto* parent = getParentComponent())
        parent->repaint();
    repaint();
}

// Turns the vertical distance from the press into ratio steps, one per 20 pixels, with upward
// counting as plus. At dy = -20, d is 0 + 20, so it returns 1 and remembers -20; the next step up
// comes at -40. A jump straight to -50 still gives one step and counts on from there.
int RatioWord::dragStepFor (int dy)
{
    // Set before the 20 pixel test, so a move of 10 pixels changes nothing yet no longer counts as
    // a click in mouseUp.
    if (std::abs (dy) > 3)
        dragged = true;
    const int d = lastDragStep - dy;
    if (std::abs (d) < 20)
        return 0;
    lastDragStep = dy;
    return d > 0 ? 1 : -1;
}

void RatioWord::mouseDown (const juce::MouseEvent&)
{
    lastDragStep = 0;
    dragged = false;
}

void RatioWord::mouseDrag (const juce::MouseEvent& e)
{
    const int dy = juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    if (const int s = dragStepFor (dy))
        step (s);
}

void RatioWord::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // A click needs a release inside the word, no drag since the press, and a handler to call.
    if (! dragged && p.x >= 0 && p.y >= 0 && p.x < getWidth() && p.y < getHeight() && onClick)
        onClick();
    dragged = false;
    lastDragStep = 0;
}

void RatioWord::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Gathers small trackpad movements until they amount to a step: three of 0.05 make 0.15 and
    // pass 0.12. The sum then restarts from 0, so one event moves the ratio by one step at most,
    // however large it is.
    wheelAccumulator += wheel.deltaY;
    if (std::abs (wheelAccumulator) > 0.12f)
    {
        step (wheelAccumulator > 0.0f ? 1 : -1);
        wheelAccumulator = 0.0f;
    }
}

void RatioWord::paint (juce::Graphics& g)
{
    const auto* p = uikit::findPalette (*this);
    if (p == nullptr)
        return;
    const float w = (float) getWidth(), h = (float) getHeight();
    uikit::drawText (g, "RATIO", { 0.0f, 0.0f, w, 14.0f }, uikit::monoFont (7.5f, 0.12f), p->dim, juce::Justification::centred);
    const auto label = ratioLabel();
    uikit::drawText (g, label, { 0.0f, 14.0f, w, std::max (0.0f, h - 14.0f) }, uikit::sansFont (17.0f, 0.0f),
                   isMouseOver() ? stateAccent (*p) : p->text, juce::Justification::centred);
    // Stored with each paint, so the hint shows the same label as the word itself.
    getProperties().set ("hintValue", label);
}

//==============================================================================
BandStrip::BandStrip (SquovalProcessor& p) : processor (p)
{
    getProperties().set ("hintName", "bands");
    getProperties().set ("hint", "click a band to squeeze it or not. Drag a divider to move it");
}

// A logarithmic scale over the three decades from 20 Hz to 20 kHz, with values outside pinned to
// the ends. On a strip 600 pixels wide, 200 Hz lies at 200 and 2000 Hz at 400.
float BandStrip::xForFrequency (float hz) const
{
    return std::log (juce::jlimit (20.0f, 20000.0f, hz) / 20.0f) * (float) getWidth() / std::log (1000.0f);
}

// The inverse of xForFrequency: x = 200 of 600 gives 20 * 1000^(1/3) = 200 Hz. Width counts as at
// least 1 to avoid dividing by zero before layout, and an x dragged past either edge stays within
// 20 Hz to 20 kHz.
float BandStrip::frequencyForX (float x) const
{
    const float w = (float) std::max (1, getWidth());
    return 20.0f * std::pow (1000.0f, juce::jlimit (0.0f, 1.0f, x / w));
}

// Returns 1 for the low divider, 2 for the high one and 0 for neither, with a reach of just under
// 10 pixels on both sides. The low one is tested first, so it wins where the two reaches overlap.
int BandStrip::dividerAt (float x) const
{
    if (std::abs (x - xForFrequency (processor.plainValue ("xlow"))) < 10.0f)
        return 1;
    if (std::abs (x - xForFrequency (processor.plainValue ("xhigh"))) < 10.0f)
        return 2;
    return 0;
}

// Counts from 1, to match the parameter ids "band1" to "band3"; bandLabel and the paint loop count
// from 0.
int BandStrip::bandAt (float x) const
{
    if (x < xForFrequency (processor.plainValue ("xlow")))
        return 1;
    if (x < xForFrequency (processor.plainValue ("xhigh")))
        return 2;
    return 3;
}

// Keeps the dividers the same factor of 1.5 apart as ThreeBand::setUp does, by stopping the
// dragged one and leaving the other alone. With xhigh at 3000 Hz the low divider stops at 2000;
// with xlow at 200 the high one stops at 300.
float BandStrip::dragFrequency (int divider, float x) const
{
    const float f = frequencyForX (x);
    if (divider == 1)
        return std::min (f, processor.plainValue ("xhigh") / 1.5f);
    return std::max (f, processor.plainValue ("xlow") * 1.5f);
}

void BandStrip::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (dividerAt (e.position.x) != 0 ? juce::MouseCursor::LeftRightResizeCursor
                                                   : juce::MouseCursor::PointingHandCursor);
    repaint();
}

void BandStrip::mouseDown (const juce::MouseEvent& e)
{
    // What is under the press decides the whole action: a divider starts a drag, anything else
    // waits for mouseUp to switch a band.
    dragDivider = dividerAt (e.position.x);
    dragged = false;
    // The gesture opened here stays open until mouseUp, so the host sees the drag as one edit.
    if (dragDivider != 0)
        if (auto* prm = processor.parameters().getParameter (dragDivider == 1 ? "xlow" : "xhigh"))
            prm->beginChangeGesture();
}

void BandStrip::mouseDrag (const juce::MouseEvent& e)
{
    if (dragDivider == 0)
        return;
    dragged = true;
    if (auto* prm = processor.parameters().getParameter (dragDivider == 1 ? "xlow" : "xhigh"))
    {
        const auto& range = prm->getNormalisableRange();
        // Sets the value directly rather than through setPlain, which would open and close a
        // gesture on each movement.
        prm->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (dragFrequency (dragDivider, e.position.x))));
    }
    repaint();
}

void BandStrip::mouseUp (const juce::MouseEvent& e)
{
    if (dragDivider != 0)
    {
        if (auto* prm = processor.parameters().getParameter (dragDivider == 1 ? "xlow" : "xhigh"))
            prm->endChangeGesture();
        dragDivider = 0;
    }
    else if (! dragged && getLocalBounds().contains (e.getPosition()))
    {
        // The band under the release point is switched, and a release outside the strip does
        // nothing.
        const juce::String id = "band" + juce::String (bandAt (e.position.x));
        setPlain (processor.parameters().getParameter (id), processor.plainValue (id) > 0.5f ? 0.0f : 1.0f);
        // Switching a band also turns band mode on, since the strip shows no band as active
        // without it. With the mode off and band 2 on, a click on it leaves band 2 off and the
        // mode on.
        if (processor.plainValue ("bands") < 0.5f)
            setPlain (processor.parameters().getParameter ("bands"), 1.0f);
    }
    repaint();
}

juce::String BandStrip::bandLabel (int i, float width) const
{
    static const char* const names[] = { "LOW", "MID", "HIGH" };
    const bool bandsOn = processor.plainValue ("bands") > 0.5f;
    const bool on = processor.plainValue (juce::String ("band") + juce::String (i + 1)) > 0.5f;
    juce::String label = names[i];
    if (bandsOn)
    {
        // A band that is on shows its reduction above 0.05 dB, the limit under which reductionText
        // gives "0.0", so an idle band shows its bare name.
        if (! on)
            label << "  OFF";
        else if (bandReduction[(size_t) i] > 0.05f)
            label << "  " << reductionText (bandReduction[(size_t) i]);
    }
    // Drops the addition when it would come closer than 4 pixels to either side, as in a band
    // squeezed narrow by its dividers.
    if (uikit::textWidth (uikit::monoFont (10.0f, 0.12f), label) > width - 8.0f)
        return names[i];
    return label;
}

void BandStrip::paint (juce::Graphics& g)
{
    const auto* p = uikit::findPalette (*this);
    if (p == nullptr)
        return;
    const float w = (float) getWidth();
    const bool bandsOn = processor.plainValue ("bands") > 0.5f;
    const float lo = processor.plainValue ("xlow");
    // Applies the engine's own limit, so the strip shows the crossover in use even when the stored
    // values lie closer: 1000 and 1200 Hz are drawn as 1000 and 1500.
    const float hi = std::max (lo * 1.5f, processor.plainValue ("xhigh"));
    const float edges[] = { 0.0f, xForFrequency (lo), xForFrequency (hi), w };

    for (int i = 0; i < 3; ++i)
    {
        const bool on = processor.plainValue (juce::String ("band") + juce::String (i + 1)) > 0.5f;
        // Leaves 3 pixels free on both sides of a divider and none at the outer ends: a low band
        // from 0 to 200 is drawn 197 wide.
        const float left = i == 0 ? 0.0f : 3.0f, right = i == 2 ? 0.0f : 3.0f;
        const juce::Rectangle<float> r (edges[i] + left, 0.0f, edges[i + 1] - edges[i] - left - right, 32.0f);
        auto fill = on && bandsOn ? p->accent : p->field;
        if (! bandsOn)
            fill = uikit::scaleAlpha (fill, 0.5f);
        g.setColour (fill);
        g.fillRoundedRectangle (r, 10.0f);
        uikit::drawText (g, bandLabel (i, r.getWidth()), r, uikit::monoFont (10.0f, 0.12f), on && bandsOn ? p->back : p->dim,
                       juce::Justification::centred);
    }

    const bool over = isMouseOver();
    const int overDivider = over ? dividerAt ((float) getMouseXYRelative().x) : 0;
    const float freqs[] = { lo, hi };
    for (int d = 1; d <= 2; ++d)
    {
        const float x = edges[d];
        // A held divider stays lit even when the pointer runs ahead of it or leaves the strip.
        const bool active = dragDivider == d || overDivider == d;
        g.setColour (active ? p->text : p->line);
        g.fillRoundedRectangle ({ x - 2.0f, -3.0f, 4.0f, 38.0f }, 2.0f);
        uikit::drawText (g, frequencyText (freqs[d - 1]), { x - 50.0f, 36.0f, 100.0f, 14.0f }, uikit::monoFont (8.5f, 0.1f),
                       active ? p->text : p->dim, juce::Justification::centred);
    }
}

//==============================================================================
GRNeedle::GRNeedle()
{
    getProperties().set ("hintName", "gain reduction");
    getProperties().set ("hint", "how much it turns down. Aim for 2 to 4 dB. Click to reset MAX");
}

// Maps 0 to 20 dB onto -30 to -150 degrees. Screen y grows downwards, so these angles point up and
// the needle swings from right to left. The square root gives small reductions more room: 5 dB is
// sqrt(0.25) = 0.5 of the way, at -90 degrees, straight up.
float GRNeedle::angleFor (float dB)
{
    const float deg = -30.0f - 120.0f * std::sqrt (juce::jlimit (0.0f, 20.0f, dB) / 20.0f);
    return juce::degreesToRadians (deg);
}

juce::Path GRNeedle::arcPath (float fromDb, float toDb, float radius) const
{
    const auto c = centre();
    const auto at = [&] (float a) { return juce::Point<float> (c.x + radius * std::cos (a), c.y + radius * std::sin (a)); };
    const float a0 = angleFor (fromDb), a1 = angleFor (toDb);
    // About one straight piece per degree, so the full 120 degree arc looks round. The extra 2
    // keeps n above zero when both ends are equal, as the loop divides by it.
    const int n = (int) std::ceil (std::abs (juce::radiansToDegrees (a1 - a0))) + 2;
    juce::Path path;
    path.startNewSubPath (at (a0));
    for (int i = 1; i <= n; ++i)
        path.lineTo (at (a0 + (a1 - a0) * (float) i / (float) n));
    return path;
}

juce::String GRNeedle::autoGainText() const
{
    if (! autoGainOn)
        return "AUTO GAIN OFF";
    // Only the plus is added by hand, as a negative number brings its own sign: 2.5 reads "+2.5",
    // -1 reads "-1.0".
    return "AUTO GAIN " + juce::String (autoGain >= 0.0f ? "+" : "") + juce::String (autoGain, 1);
}

// Levels under -70 dB count as silence and show "--".
juce::String GRNeedle::levelText (float dB) { return dB < -70.0f ? juce::String ("--") : juce::String (dB, 1); }

void GRNeedle::mouseUp (const juce::MouseEvent&)
{
    // Clears the held maximum alone; the needle and the average stay as they are.
    maxHold = 0.0f;
    repaint();
}

void GRNeedle::paint (juce::Graphics& g)
{
    const auto* pp = uikit::findPalette (*this);
    if (pp == nullptr)
        return;
    const auto& p = *pp;
    const float W = (float) getWidth(), H = (float) getHeight();
    const auto c = centre();
    const auto at = [&] (float dB, float r) {
        const float a = angleFor (dB);
        return juce::Point<float> (c.x + r * std::cos (a), c.y + r * std::sin (a));
    };

    g.setColour (withAlphaByte (p.field, 0x8c));
    g.fillRoundedRectangle ({ 0.0f, 0.0f, W, H }, 16.0f);

    g.setColour (p.line);
    g.strokePath (arcPath (0.0f, 20.0f, 112.0f), juce::PathStrokeType (3.0f));
    // A thicker accent arc over the plain one marks 10 to 20 dB. On the square root scale it
    // starts about 71% of the way along.
    g.setColour (withAlphaByte (p.accent, 0x99));
    g.strokePath (arcPath (10.0f, 20.0f, 112.0f), juce::PathStrokeType (5.0f));

    for (const float t : { 0.0f, 1.0f, 2.0f, 4.0f, 6.0f, 10.0f, 15.0f, 20.0f })
    {
        g.setColour (p.text);
        g.drawLine ({ at (t, 110.0f), at (t, 124.0f) }, 2.4f);
        const auto n = at (t, 140.0f);
        uikit::drawText (g, juce::String ((int) t), { n.x - 14.0f, n.y - 9.0f, 28.0f, 18.0f }, uikit::sansFont (13.0f, 0.0f),
                       p.dim, juce::Justification::centred);
    }

    // The same 0.05 dB limit as reductionText, so the mark is gone while MAX reads "0.0".
    if (maxHold > 0.05f)
    {
        g.setColour (withAlphaByte (p.text, 0xcc));
        g.drawLine ({ at (maxHold, 98.0f), at (maxHold, 108.0f) }, 3.0f);
    }

    g.setColour (p.accent);
    g.drawLine ({ c, at (reduction, 106.0f) }, 3.5f);
    // The hub is drawn after the needle to cover its inner end.
    g.setColour (p.text);
    g.fillEllipse (c.x - 9.0f, c.y - 9.0f, 18.0f, 18.0f);

    uikit::drawText (g, "GAIN REDUCTION", { 18.0f, 12.0f, 150.0f, 16.0f }, uikit::monoFont (9.0f, 0.14f), p.dim,
                   juce::Justification::centredLeft);
    if (bandsText.isNotEmpty())
        uikit::drawText (g, bandsText, { 18.0f, 30.0f, 150.0f, 16.0f }, uikit::monoFont (8.5f, 0.12f), p.accent,
                       juce::Justification::centredLeft);
    // The note moves from 32 down to 50 when the bands line takes the row above it.
    drawNoteTag (g, p, note, { 18.0f, bandsText.isNotEmpty() ? 50.0f : 32.0f, 150.0f, 16.0f },
                 juce::Justification::centredLeft, false);

    // Draws a caption with its value beneath, measured up from the bottom edge. Only the
    // horizontal part of the justification is kept; both texts are centred vertically in their
    // boxes.
    const auto figure = [&] (const char* caption, const juce::String& value, float x, float w, juce::Colour colour,
                             juce::Justification just) {
        uikit::drawText (g, caption, { x, H - 44.0f, w, 12.0f }, uikit::monoFont (8.0f, 0.12f), p.dim,
                       juce::Justification (just.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred));
        uikit::drawText (g, value, { x, H - 32.0f, w, 24.0f }, uikit::sansFont (19.0f, 0.0f), colour,
                       juce::Justification (just.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred));
    };
    figure ("NOW", reductionText (reduction), 18.0f, 64.0f, p.accent, juce::Justification::left);
    figure ("AVG", reductionText (average), 86.0f, 64.0f, p.text, juce::Justification::left);
    figure ("MAX", reductionText (maxHold), 154.0f, 64.0f, p.text, juce::Justification::left);
    // IN and OUT are measured from the right edge and follow the width, while the three reduction
    // figures stay at fixed places on the left.
    figure ("IN", levelText (inputLevel), W - 158.0f, 66.0f, p.text, juce::Justification::right);
    figure ("OUT", levelText (outputLevel), W - 84.0f, 66.0f, p.text, juce::Justification::right);

    uikit::drawText (g, autoGainText(), { W - 300.0f, 11.0f, 222.0f, 16.0f }, uikit::monoFont (9.0f, 0.14f), p.text,
                   juce::Justification::centredRight);
    const juce::Rectangle<float> lamp (W - 64.0f, 14.0f, 11.0f, 11.0f);
    if (clipLit)
    {
        g.setColour (p.accent);
        g.fillEllipse (lamp);
    }
    else
    {
        g.setColour (p.line);
        // Shrunk by 1 because the 2 pixel outline straddles its edge; the unlit ring then fills
        // the same 11 pixels as the lit lamp.
        g.drawEllipse (lamp.reduced (1.0f), 2.0f);
    }
    uikit::drawText (g, "CLIP", { W - 48.0f, 11.0f, 40.0f, 16.0f }, uikit::monoFont (9.0f, 0.14f), p.dim,
                   juce::Justification::centredLeft);
}
} // namespace qv::compressor
