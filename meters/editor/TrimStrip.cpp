/*
 * Turns mouse input into trim changes and paints the trim control, the readout column and the cog
 * button. The trim level lives in the parameter alone: gestures write it through the attachment,
 * whose callback repaints, and paint() reads it back. A drag runs from mouseDown() through
 * mouseDrag() to mouseUp(), sharing the start value and the dragging flag, while wheel steps are
 * sent as complete gestures. The readout column asks its strips for text and colour at each paint.
 */
#include "meters/editor/TrimStrip.h"

#include "framework/params/ValueTexts.h"
#include "meters/editor/FitText.h"
#include "meters/editor/MeterStrip.h"
#include "meters/processor/LumetraProcessor.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::meters
{
//==============================================================================
TrimStrip::TrimStrip (LumetraProcessor& p)
    : trim (*p.parameters().getParameter ("trim"))
{
    // The callback ignores the value it is given, since paint() reads the parameter itself. The
    // null is the undo manager: trim moves are not recorded for undo here.
    attachment = std::make_unique<juce::ParameterAttachment> (trim, [this] (float) { repaint(); }, nullptr);
    attachment->sendInitialUpdate();
    setTooltip ("trim: the level on its way through, up to 24 db either way. Double click for 0");
}

TrimStrip::~TrimStrip() = default;

float TrimStrip::trimDb() const
{
    // getValue() is normalised; the range of -24 to 24 makes 0.75 come out as 12 dB.
    return trim.convertFrom0to1 (trim.getValue());
}

juce::String TrimStrip::valueText (float t) { return params::signedDbText (t, "0", ""); }

void TrimStrip::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;

    const float W = juce::jmax (0.0f, (float) getWidth() - 4.0f), H = juce::jmax (0.0f, (float) getHeight() - 4.0f);
    juce::Rectangle<float> caption, value, track;
    if (! horizontal)
    {
        // At 40 x 200, H is 196: the caption ends at y 17, the track runs from 25 to 168 and the
        // value starts at 176. The 8 px gaps leave room for the thumb, which reaches 5 px past
        // either track end.
        const float c = juce::jmin (H, 15.0f);
        const float v = juce::jmin (H - c, 22.0f);
        caption = { 2.0f, 2.0f, W, c };
        value = { 2.0f, 2.0f + H - v, W, v };
        track = { 2.0f + 0.38f * W, c + 10.0f, juce::jmax (0.24f * W, 0.0f), juce::jmax (H - c - v - 16.0f, 0.0f) };
    }
    else
    {
        const float c = juce::jmin (W, 44.0f);
        const float v = juce::jmin (W - c, 50.0f);
        caption = { 2.0f, 2.0f, c, H };
        value = { 2.0f + W - v, 2.0f, v, H };
        track = { c + 8.0f, 2.0f + 0.38f * H, juce::jmax (W - c - v - 12.0f, 0.0f), juce::jmax (0.24f * H, 0.0f) };
    }

    const float t = trimDb();
    uikit::drawText (g, "TRIM", caption, uikit::monoFont (8.0f, 0.06f), palette->dim, juce::Justification::centred);
    // The range steps by 0.1 dB, so the 0.05 margin dims just the zero setting, float error
    // included.
    uikit::drawText (g, valueText (t), value, uikit::sansFont (16.0f, 0.03f),
                   std::abs (t) < 0.05f ? palette->dim : palette->text, juce::Justification::centred);

    const float thickness = horizontal ? track.getHeight() : track.getWidth();
    g.setColour (palette->field);
    g.fillRoundedRectangle (track, thickness / 2.0f > 4.0f ? 3.0f : 2.0f);

    // 0 dB maps to 0.5, so the bar grows from the track's centre and has no length at zero.
    const float pos = trim.convertTo0to1 (t);
    juce::Rectangle<float> bar, thumb;
    if (horizontal)
    {
        const float q = track.getX() + track.getWidth() * pos, centre = track.getX() + track.getWidth() / 2.0f;
        bar = { juce::jmin (q, centre), track.getY(), std::abs (q - centre), track.getHeight() };
        thumb = { q - 5.0f, track.getY() - 7.0f, 10.0f, track.getHeight() + 14.0f };
    }
    else
    {
        // y grows downwards, so the position is measured up from the bottom. On a track from 25 to
        // 168, +12 dB (0.75) gives 60.75, and the bar fills from there to the centre at 96.5.
        const float q = track.getBottom() - track.getHeight() * pos, centre = track.getY() + track.getHeight() / 2.0f;
        bar = { track.getX(), juce::jmin (q, centre), track.getWidth(), std::abs (q - centre) };
        thumb = { track.getX() - 7.0f, q - 5.0f, track.getWidth() + 14.0f, 10.0f };
    }
    g.setColour (juce::Colour (0xff42c87a));
    g.fillRect (bar);
    g.setColour (palette->text);
    g.fillRoundedRectangle (thumb, 3.0f);
}

void TrimStrip::mouseDown (const juce::MouseEvent&)
{
    startValue = trim.getValue();
    dragging = true;
    // Opens the gesture that mouseUp() must end; the drag's values belong inside it.
    attachment->beginGesture();
}

void TrimStrip::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    const int d = horizontal ? e.getDistanceFromDragStartX() : -e.getDistanceFromDragStartY();
    const float length = (float) (horizontal ? getWidth() : getHeight());
    const float scale = e.mods.isShiftDown() ? 0.2f : 1.0f;
    // Works from the value at the press, not the last one. On a strip 200 px tall, 40 px upwards
    // is 40 / 160 = 0.25 of the range, or 12 dB; with shift it is 2.4 dB. The floor of 60 keeps
    // the divisor positive on short strips.
    const float n = juce::jlimit (0.0f, 1.0f, startValue + (float) d / juce::jmax (length - 40.0f, 60.0f) * scale);
    const auto& range = trim.getNormalisableRange();
    // The attachment takes dB, not the normalised value, hence the conversion before snapping.
    attachment->setValueAsPartOfGesture (range.snapToLegalValue (range.convertFrom0to1 (n)));
}

void TrimStrip::mouseUp (const juce::MouseEvent&)
{
    if (dragging)
        attachment->endGesture();
    dragging = false;
}

void TrimStrip::mouseDoubleClick (const juce::MouseEvent&)
{
    // Within an open gesture the reset joins it, as a complete one would begin a second gesture
    // inside the first.
    if (dragging)
        attachment->setValueAsPartOfGesture (0.0f);
    else
        attachment->setValueAsCompleteGesture (0.0f);
    startValue = trim.getValue();
}

void TrimStrip::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    wheelAccumulator += wheel.deltaY;
    // Small trackpad deltas add up until they make a step, and the remainder is kept: three of
    // 0.03 give 0.09, one step, with 0.02 left over. The cast truncates towards zero, so both
    // directions behave alike.
    const int steps = (int) (wheelAccumulator / 0.07f);
    if (steps == 0)
        return;
    wheelAccumulator -= (float) steps * 0.07f;
    const float t = trimDb();
    // Steps land on the half-dB grid: one step up from 1.3 gives 1.8, which rounds to 2.0.
    attachment->setValueAsCompleteGesture (juce::jlimit (-24.0f, 24.0f, std::round ((t + 0.5f * (float) steps) * 2.0f) / 2.0f));
}

//==============================================================================
ReadoutList::ReadoutList() = default;
ReadoutList::~ReadoutList() = default;

void ReadoutList::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    const int n = (int) strips.size();
    // The empty case must leave here, before the height is divided by n.
    if (palette == nullptr || n == 0)
        return;

    const float w = (float) getWidth(), h = (float) getHeight();
    const float r = h / (float) n;
    const float nameHeight = juce::jmin (0.45f * r, 8.0f);
    const float E = juce::jmax (w - 4.0f, 0.0f);
    const float valueHeight = juce::jlimit (10.0f, 18.0f, juce::jmin (0.26f * E, 0.75f * r));
    const float widest = 0.62f * E;
    const auto valueFont = uikit::sansFont (valueHeight, 0.03f);
    const auto nameFont = uikit::monoFont (nameHeight, 0.04f);

    float top = 0.0f;
    for (auto* strip : strips)
    {
        const float rowHeight = juce::jmin (h - top, r);
        const float y = top + 1.0f, textHeight = juce::jmax (rowHeight - 2.0f, 0.0f);
        top += r;
        if (E > 0.0f)
        {
            g.setColour (palette->tint);
            g.fillRect (juce::Rectangle<float> (2.0f, y + std::floor (textHeight), E, 1.0f));
        }

        const auto value = strip->valueText();
        // The value is measured first and capped at 62% of the width, so the name keeps a share of
        // the row.
        const float vw = juce::jmin (uikit::textWidth (valueFont, value) + 2.0f, widest, E);
        uikit::drawText (g, value, { 2.0f + E - vw, y, vw, textHeight }, valueFont, strip->valueColour (*palette),
                       juce::Justification::centredRight);

        juce::String name = strip->label.isNotEmpty() ? strip->label : juce::String (meterInfo (strip->meter).shortTitle);
        if (strip->boardIndex >= 0)
            name = juce::String (strip->boardIndex + 1) + " " + name;
        // A colour with zero alpha counts as unset and falls back to the dim tone.
        const auto colour = (strip->trackColour >> 24) != 0 ? juce::Colour (strip->trackColour) : palette->dim;
        const juce::Rectangle<float> nameArea (2.0f, y, juce::jmax (E - vw - 4.0f, 0.0f), textHeight);
        g.setFont (nameFont);
        g.setColour (colour);
        // The last argument asks for an ellipsis when a custom label is too long; built-in titles
        // go without.
        g.drawText (name, nameArea, juce::Justification::centredLeft, strip->label.isNotEmpty());
    }
}

//==============================================================================
CogButton::CogButton() = default;
CogButton::~CogButton() = default;

void CogButton::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Point<float> centre (w / 2.0f, h / 2.0f);
    const float R = 0.36f * juce::jmin (w, h);

    juce::Path cog;
    cog.addEllipse (centre.x - 0.74f * R, centre.y - 0.74f * R, 1.48f * R, 1.48f * R);
    for (int i = 0; i < 8; ++i)
    {
        juce::Path tooth;
        // The tooth spans 0.4 R to R from the centre: it overlaps the disc of 0.74 R but stops
        // short of the 0.34 R hole.
        tooth.addRoundedRectangle (-0.2f * R, -R, 0.4f * R, 0.6f * R, 1.0f);
        tooth.applyTransform (juce::AffineTransform::rotation ((float) i * juce::MathConstants<float>::pi / 4.0f)
                                  .translated (centre));
        cog.addPath (tooth);
    }
    // The hole runs the other way round, so non-zero winding cuts it out while the teeth, which
    // overlap the ring, stay solid (even-odd would punch their overlap out as well).
    cog.addCentredArc (centre.x, centre.y, 0.34f * R, 0.34f * R, 0.0f, juce::MathConstants<float>::twoPi, 0.0f, true);
    cog.closeSubPath();
    g.setColour (isMouseOver() ? palette->text : palette->dim);
    g.fillPath (cog);
}

// paint() picks its colour by isMouseOver(), so entering and leaving must both repaint.
void CogButton::mouseEnter (const juce::MouseEvent&) { repaint(); }
void CogButton::mouseExit (const juce::MouseEvent&) { repaint(); }

void CogButton::mouseUp (const juce::MouseEvent& e)
{
    // The release comes here even when the pointer has left the button, so dragging off before
    // letting go cancels the click.
    if (getLocalBounds().contains (e.getPosition()) && onClick)
        onClick();
}
} // namespace qv::meters
