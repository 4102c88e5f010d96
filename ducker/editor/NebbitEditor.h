#pragma once

// NebbitEditor, the window the host opens: the family's scaled window (uikit::ShellEditor) around
// the ducker's panel, 1120 x 690 at scale 1, resizable at that aspect ratio from 0.6 to 2 times;
// the scale is kept in the processor (uiScale) so a reopened window returns at its size.
// Message thread only. There is no MIDI learn in the ducker, so no learn overlay either.

#include "ducker/editor/NebbitPanel.h"
#include "uikit/window/ShellEditor.h"

namespace qv::ducker
{
class NebbitEditor : public uikit::ShellEditor
{
public:
    explicit NebbitEditor (NebbitProcessor& processor);
    ~NebbitEditor() override;

    /** The parameter of the control under the mouse, for the host's own mapping. */
    int getControlParameterIndex (juce::Component&) override;

    NebbitProcessor& processor;
    NebbitPanel& panel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NebbitEditor)
};
} // namespace qv::ducker
