#pragma once

// A chip that sounds while it is held and, pulled further than a few pixels, hands a file to the
// operating system's drag (a caught chord, a take, a progression as MIDI onto a host's track).
// The products draw their own chips over this one behaviour: the press starts the sound, the
// release or the start of a drag ends it, and only a file that exists is ever dragged.
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::chords::ui
{
class DragChip : public juce::Component
{
public:
    /** A pull of this many pixels (rounded) turns a press into a drag. */
    static constexpr int dragDistance = 6;

    /** True on press, false on release or when a drag starts. */
    std::function<void (bool down)> onPress;
    /** Writes the file to drag and returns its full path; empty: nothing to drag. */
    std::function<juce::String()> makeDragFile;
    /** Starts the operating system's drag of one existing file. Tests replace it to see the file
        without a window system. */
    std::function<bool (const juce::String& path)> startExternalDrag;

    bool pressed = false, dragStarted = false;
    /** The path of the last file handed to the drag (tests read it). */
    juce::String lastDragged;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    /** Ends a press that the chip will not see released (it is hidden or going): onPress (false). */
    void cancelPress();
};

/** Hands one existing file (not a folder) to the operating system's drag from source; false for
    an empty path or anything else. */
bool dragOutFile (const juce::String& path, juce::Component* source,
                  const std::function<bool (const juce::String&)>& startExternalDrag);
} // namespace qv::chords::ui
