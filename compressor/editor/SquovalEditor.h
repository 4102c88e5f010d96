#pragma once

// SquovalEditor, the window the host opens: the family's scaled window (uikit::ShellEditor) around
// the compressor's panel; the scale is kept in the processor (uiScale) so a reopened window
// returns at its size. Message thread only.

#include "compressor/editor/SquovalPanel.h"
#include "uikit/window/ShellEditor.h"

namespace qv::compressor
{
class SquovalEditor : public uikit::ShellEditor
{
public:
    explicit SquovalEditor (SquovalProcessor& processor);
    ~SquovalEditor() override;

    SquovalProcessor& processor;
    SquovalPanel& panel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SquovalEditor)
};
} // namespace qv::compressor
