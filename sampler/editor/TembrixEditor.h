#pragma once

// TembrixEditor, the sampler's window: the family's scaled window (uikit::ShellEditor) around the
// panel, designed at 1120 x 830 and drawn at width / 1120. It opens at the scale the processor
// keeps (uiScale: 1.25 opens at 1400 x 1038), set directly, so a window as small as half the
// design (560 x 415) opens as it was; dragging resizes it between 672 x 498 and 2240 x 1660 at
// the fixed ratio 1120 : 830. A stored scale below one half or above two is held to those ends.
//
// Threading: message thread only. uiScale and darkMode are atomics the host may read from its
// own thread when it saves the state. The editor may be destroyed and made again at any time
// while audio runs: the processor keeps no pointer to it, and what the window keeps (its scale,
// the look, "all controls") lives in the processor or the settings file.
//
// Keys: the panel takes the keyboard focus when the window shows and when a click lands on
// anything that has no use for keys, so the panel's keys (space hears) work in a window the host
// has just opened; a text field being typed in keeps it.

#include "sampler/editor/TembrixPanel.h"
#include "uikit/window/ShellEditor.h"

namespace qv::sampler
{
class TembrixEditor : public uikit::ShellEditor
{
public:
    static constexpr float smallestOpening = 0.5f;

    explicit TembrixEditor (TembrixProcessor& processor);
    ~TembrixEditor() override;

    /** The parameter of the control under the host's mouse, or -1. */
    int getControlParameterIndex (juce::Component&) override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    TembrixProcessor& processor;
    TembrixPanel& panel;

private:
    /** Gives the panel the focus unless a text field of the window is being typed in. */
    void focusPanel();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TembrixEditor)
};
} // namespace qv::sampler
