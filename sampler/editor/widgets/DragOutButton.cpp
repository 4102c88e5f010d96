/*
 * Turns a press that moves far enough into at most one external file drag, with dragStarted
 * carrying that decision from mouseDown, which clears it, to mouseUp.
 */
#include "sampler/editor/widgets/DragOutButton.h"

namespace qv::sampler
{
DragOutButton::DragOutButton (const juce::String& caption) : uikit::Button (caption) {}

DragOutButton::~DragOutButton() { makeFile = nullptr; }

void DragOutButton::mouseDown (const juce::MouseEvent& e)
{
    dragStarted = false;
    uikit::Button::mouseDown (e);
}

void DragOutButton::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || ! enabled || ! isEnabled() || makeFile == nullptr || e.getDistanceFromDragStart() <= dragDistance)
        return;
    // Set before makeFile runs, so a failed file is not tried again at every further move, and the
    // release runs no click even when nothing was dragged. A distance of exactly 5 does not get
    // here; 6 does.
    dragStarted = true;
    const auto file = makeFile();
    if (file != juce::File() && file.existsAsFile())
    {
        if (startDrag && startDrag (file) && onDragOut)
            onDragOut();
    }
    else if (onFailed)
    {
        onFailed();
    }
}

void DragOutButton::mouseUp (const juce::MouseEvent& e)
{
    if (dragStarted)
    {
        // The release ends the drag: let the button settle its look but run no click.
        const auto click = std::move (onClick);
        onClick = nullptr;
        uikit::Button::mouseUp (e);
        onClick = click;
        return;
    }
    uikit::Button::mouseUp (e);
}
} // namespace qv::sampler
