#pragma once

// DragOutButton: a caption button that, when dragged, hands a file the panel produces to the host
// or the file manager as an external file drag ("drag midi" drags a loop's slices as a MIDI
// file). The file is written before the drag starts, so a drag never carries a path to nothing;
// when the producer fails, nothing is dragged and the button says so through onFailed. A drag
// never counts as a click.
//
// Threading: message thread only.

#include "uikit/Button.h"

#include <functional>

namespace qv::sampler
{
class DragOutButton : public uikit::Button
{
public:
    static constexpr int dragDistance = 5;

    explicit DragOutButton (const juce::String& caption);
    ~DragOutButton() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Writes the file to drag and returns it (an empty File when it could not). */
    std::function<juce::File()> makeFile;
    /** After a drag has started. */
    std::function<void()> onDragOut;
    /** A drag whose file could not be made (set by the panel to say so). */
    std::function<void()> onFailed;
    /** Starts the system drag of one file; tests put a recorder in its place. */
    std::function<bool (const juce::File&)> startDrag = [] (const juce::File& f) {
        return juce::DragAndDropContainer::performExternalDragDropOfFiles ({ f.getFullPathName() }, false, nullptr, nullptr);
    };

    bool dragStarted = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragOutButton)
};
} // namespace qv::sampler
