/*
 * Steps a parameter from clicks and the mouse wheel and draws its current value. Input goes from
 * mouseUp or mouseWheelMove to step or showChoiceMenu, then through the attachment to the
 * parameter. The change comes back as the attachment's callback, which just asks for a repaint,
 * and paint reads the text from the parameter again, so no copy of the value is kept here. An id
 * without a parameter leaves param and attachment null; every path checks for that, and the
 * control then draws an empty value and ignores input.
 */
#include "uikit/Stepper.h"

#include "uikit/Fonts.h"
#include "uikit/Hint.h"
#include "uikit/Look.h"
#include "uikit/ShapeButton.h"
#include "uikit/TextHelpers.h"
#include "uikit/menus/Menus.h"

namespace qv::uikit
{
Stepper::Stepper (juce::AudioProcessorValueTreeState& state, const juce::String& id, const juce::String& nameText,
                  const juce::String& hintText, bool withShape)
    : paramId (id), name (nameText), hint (hintText), showShape (withShape), param (state.getParameter (id))
{
    if (param != nullptr)
    {
        // The value passed in is ignored because paint asks param for its text.
        attachment = std::make_unique<juce::ParameterAttachment> (*param, [this] (float) { repaint(); },
                                                                  state.undoManager);
        attachment->sendInitialUpdate();
    }
}

// The callback captures this, so the attachment goes before the other members do.
Stepper::~Stepper() { attachment.reset(); }

void Stepper::step (int delta)
{
    if (attachment == nullptr)
        return;

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (param))
    {
        // Stops at the ends instead of wrapping: with 4 choices, index 3 plus 1 stays 3.
        const auto index = juce::jlimit (0, choice->choices.size() - 1, choice->getIndex() + delta);
        attachment->setValueAsCompleteGesture ((float) index);
    }
    else if (auto* integer = dynamic_cast<juce::AudioParameterInt*> (param))
    {
        const auto range = integer->getRange();
        attachment->setValueAsCompleteGesture ((float) juce::jlimit (range.getStart(), range.getEnd(), integer->get() + delta));
    }
    else
    {
        // The count of legal values from the range: JUCE's float parameters report themselves
        // as continuous through getNumSteps whatever their interval.
        const auto n = param->juce::RangedAudioParameter::getNumSteps();
        // A range of 0 to 10 in steps of 0.5 has n = 21, so one step moves 1/20 = 0.05 of the
        // range. Below 3 values delta is used whole: a two-value parameter goes from end to end,
        // and n = 1 does not divide by zero.
        const auto move = n < 3 ? (float) delta : (float) delta / (float) (n - 1);
        const auto normalised = juce::jlimit (0.0f, 1.0f, param->getValue() + move);
        const auto& range = param->getNormalisableRange();
        // The sum is made in 0 to 1, but the attachment takes real values, so it is converted back
        // and then snapped to the interval.
        attachment->setValueAsCompleteGesture (range.snapToLegalValue (range.convertFrom0to1 (normalised)));
    }
}

void Stepper::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // One event is one step, whatever its size; a purely sideways scroll has deltaY 0 and does
    // nothing.
    if (wheel.deltaY > 0.0f)
        step (1);
    else if (wheel.deltaY < 0.0f)
        step (-1);
}

void Stepper::mouseUp (const juce::MouseEvent& e)
{
    // Dragging off the control before releasing cancels the click.
    if (! getLocalBounds().contains (e.getPosition()))
        return;

    const auto x = e.x;
    const auto width = getWidth();
    if (compact)
    {
        // At width 200, x below 50 steps down, above 150 steps up, and 50 to 150 opens the menu.
        if (x < width / 4)
            step (-1);
        else if (x > width - width / 4)
            step (1);
        else
            showChoiceMenu();
        return;
    }

    // At width 240, s is 40: x from 121 to 149 steps down, 150 to 200 opens the menu, above 200
    // steps up, and 120 or less, on the name's side, does nothing.
    const auto s = width / 6;
    if (x < width - 2 * s - 10)
    {
        if (x > width - 3 * s)
            step (-1);
    }
    else if (x > width - s)
        step (1);
    else
        showChoiceMenu();
}

void Stepper::showChoiceMenu()
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (param);
    if (choice == nullptr || attachment == nullptr)
        return;

    juce::PopupMenu menu;
    const auto current = choice->getIndex();
    // Item ids start at 1 because a result of 0 means the menu was dismissed; the callback takes
    // the 1 off again.
    for (int i = 0; i < choice->choices.size(); ++i)
        menu.addItem (i + 1, choice->choices[i], true, i == current);

    useLookOf (menu, this);
    // The menu is asynchronous and may finish after this control is gone, so the callback holds a
    // weak reference rather than this.
    juce::WeakReference<Stepper> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safe] (int result) {
        if (safe != nullptr && result > 0 && safe->attachment != nullptr)
            safe->attachment->setValueAsCompleteGesture ((float) (result - 1));
    });
}

void Stepper::paint (juce::Graphics& g)
{
    auto* palette = findPalette (*this);
    if (palette == nullptr)
        return;

    const auto value = param != nullptr ? param->getCurrentValueAsText() : juce::String();
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    if (compact)
    {
        // The outline is inset by 1 so that its 2 pixel stroke stays inside the bounds.
        const auto m = juce::jmax (0.0f, width - 2.0f);
        const auto o = juce::jmax (0.0f, height - 2.0f);
        g.setColour (palette->line);
        g.drawRoundedRectangle (1.0f, 1.0f, m, o, o / 2.0f, 2.0f);

        const auto arrows = monoFont (12.0f, 0.0f);
        drawText (g, "<", { 7.0f, 0.0f, 34.0f, height }, arrows, palette->dim, juce::Justification::centred);
        drawText (g, ">", { m - 39.0f, 0.0f, 40.0f, height }, arrows, palette->dim, juce::Justification::centred);

        const auto font = sansFont (20.0f, 0.03f);
        const auto text = value.toUpperCase();
        const auto n = textWidth (font, text);
        float tx;
        if (showShape)
        {
            // The icon (34), a gap (10) and the text are centred as one block. At width 202 with n
            // = 56, left is 101 - 50 = 51 and the text starts at 95.
            const auto left = m / 2.0f + 1.0f - (44.0f + n) / 2.0f;
            g.setColour (palette->text);
            g.strokePath (shapePath (value, { left, height / 2.0f - 8.0f, 34.0f, 16.0f }),
                          juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            tx = left + 44.0f;
        }
        else
        {
            tx = m / 2.0f + 1.0f - n / 2.0f;
        }
        drawText (g, text, { tx, 0.0f, n + 4.0f, height }, font, palette->text, juce::Justification::centredLeft);
    }
    else
    {
        drawText (g, name.toUpperCase(), getLocalBounds().toFloat(), monoFont (10.0f, 0.2f), palette->dim,
                  juce::Justification::centredLeft);
        drawText (g, "<  " + value.toUpperCase() + "  >", getLocalBounds().toFloat(), sansFont (18.0f, 0.03f),
                  palette->text, juce::Justification::centredRight);
    }

    drawMidiBadge (g, *this, *palette, outlineBox (*this));
}
} // namespace qv::uikit
