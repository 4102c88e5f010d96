#pragma once

// uikit::UndoButtons, the header's undo and redo arrows over the processor's undo::History, with
// the ctrl (command) + Z and ctrl + shift + Z shortcuts anywhere in the editor window.
//
// Threading: message thread only. The history lives as long as the processor, which outlives its
// editors and so this control; the control listens to the history's change messages and to the
// keys of the nearest editor above it, and stops both when destroyed.

#include "framework/undo/History.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::uikit
{
class UndoButtons : public juce::Component, public juce::ChangeListener, public juce::KeyListener
{
public:
    explicit UndoButtons (undo::History& history);
    ~UndoButtons() override;

    void paint (juce::Graphics&) override;
    /** A release inside: the left half undoes, the right half redoes. */
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    /** Moves the key listener to the nearest editor above, so the shortcuts work in the whole window. */
    void parentHierarchyChanged() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** Z with the command modifier: redo with shift, undo without; any other key is not used. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    using juce::Component::keyPressed;

    undo::History& history;
    juce::Component::SafePointer<juce::Component> keySource;

    /** x of the mouse over the control, or -1. */
    int hoverX = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoButtons)
};
} // namespace qv::uikit
