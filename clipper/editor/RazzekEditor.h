#pragma once

// RazzekEditor, the window the host opens: the family's scaled window (uikit::ShellEditor) around
// the clipper's panel; the scale is kept in the processor (uiScale) so a reopened window returns
// at its size. Message thread only.

#include "clipper/editor/RazzekPanel.h"
#include "uikit/window/ShellEditor.h"

namespace qv::clipper
{
class RazzekEditor : public uikit::ShellEditor
{
public:
    explicit RazzekEditor (RazzekProcessor& processor);
    ~RazzekEditor() override;

    RazzekProcessor& processor;
    RazzekPanel& panel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RazzekEditor)
};
} // namespace qv::clipper
