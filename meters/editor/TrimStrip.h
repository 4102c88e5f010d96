#pragma once

// The meters panel's small widgets: the trim control, the column of number readouts used by the
// narrow layout, and the cog button of the header. Message thread only; each draws nothing
// without a uikit::Look above it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace qv::meters
{
class LumetraProcessor;

class MeterStrip;

class TrimStrip : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit TrimStrip (LumetraProcessor& processor);
    ~TrimStrip() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** The value text: "0" near zero, else signed with one decimal. */
    static juce::String valueText (float db);

    bool horizontal = false;

private:
    float trimDb() const;

    juce::RangedAudioParameter& trim;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    float startValue = 0.5f;
    float wheelAccumulator = 0.0f;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrimStrip)
};

class ReadoutList : public juce::Component
{
public:
    ReadoutList();
    ~ReadoutList() override;
    void paint (juce::Graphics&) override;

    std::vector<MeterStrip*> strips; // owned by the panel

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReadoutList)
};

class CogButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    CogButton();
    ~CogButton() override;
    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CogButton)
};
} // namespace qv::meters
