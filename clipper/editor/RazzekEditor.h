#pragma once

// RazzekEditor, the window the host opens: the panel drawn scaled by width / 1120, resizable at
// a fixed aspect ratio between 0.6 and 2 times the design size; the scale is kept in the
// processor (uiScale) so a reopened window returns at its size. Message thread only.

#include "clipper/editor/RazzekPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::clipper
{
class RazzekEditor : public juce::AudioProcessorEditor
{
public:
    explicit RazzekEditor (RazzekProcessor& processor);
    ~RazzekEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    RazzekProcessor& processor;
    RazzekPanel panel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RazzekEditor)
};
} // namespace qv::clipper
