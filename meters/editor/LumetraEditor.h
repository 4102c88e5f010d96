#pragma once

// LumetraEditor: the meters plug-in's freely resizable window (90 to 1600 pixels each way), which
// holds one LumetraPanel and keeps its size in the processor. Message thread only.

#include "meters/editor/LumetraPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::meters
{
class LumetraProcessor;

class LumetraEditor : public juce::AudioProcessorEditor
{
public:
    explicit LumetraEditor (LumetraProcessor& processor);
    ~LumetraEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    int getControlParameterIndex (juce::Component& component) override;

    /** The first size for a processor: its stored size, the height limited by the main display
        when there is one (a headless host has none: pass null). */
    static juce::Point<int> firstSize (const LumetraProcessor& processor, const juce::Displays::Display* mainDisplay);

    LumetraProcessor& processor;
    LumetraPanel panel;

private:
    bool constructing = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumetraEditor)
};
} // namespace qv::meters
