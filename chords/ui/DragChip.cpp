/*
 * A press calls onPress (true); the release, or the first pull of dragDistance, calls onPress
 * (false) through cancelPress. The pull then asks makeDragFile for a path and passes it to
 * dragOutFile. dragStarted limits each press to one drag.
 */
#include "chords/ui/DragChip.h"

namespace qv::chords::ui
{
bool dragOutFile (const juce::String& path, juce::Component* source,
                  const std::function<bool (const juce::String&)>& startExternalDrag)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
        return false;
    if (startExternalDrag)
        return startExternalDrag (path);
    return juce::DragAndDropContainer::performExternalDragDropOfFiles ({ path }, false, source);
}

void DragChip::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    dragStarted = false;
    if (onPress)
        onPress (true);
    repaint();
}

void DragChip::mouseUp (const juce::MouseEvent&)
{
    cancelPress();
}

void DragChip::cancelPress()
{
    if (pressed && onPress)
        onPress (false);
    pressed = false;
    repaint();
}

void DragChip::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || juce::roundToInt (e.getDistanceFromDragStart()) < dragDistance || ! makeDragFile)
        return;
    dragStarted = true;
    // Ending the press first stops the sound before the file is made, and a later mouseUp finds
    // pressed false and sends no second onPress (false).
    cancelPress();
    const auto path = makeDragFile();
    if (path.isEmpty() || ! juce::File (path).existsAsFile())
        return;
    lastDragged = path;
    dragOutFile (path, this, startExternalDrag);
}
} // namespace qv::chords::ui
