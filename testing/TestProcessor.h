#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::qtest
{
/** The audio side's and the editor's overrides answered with nothing, over any processor base (a
    shell processor keeps its own programs and state, and its block: the base's block hook is
    left to the test). */
template <typename Base>
struct Silent : Base
{
    using Base::Base;

    const juce::String getName() const override { return "test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
};

/** An audio processor with every pure virtual answered, for tests that need a real processor
    (parameter indices, listeners, state) without a product behind it. */
struct StubProcessor : Silent<juce::AudioProcessor>
{
    using Silent::Silent;

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

/** A stub processor over a value tree of type "PARAMS" built from a layout. */
struct ParamProcessor : StubProcessor
{
    explicit ParamProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : tree (*this, nullptr, "PARAMS", std::move (layout))
    {
    }

    juce::AudioProcessorValueTreeState tree;
};
} // namespace qv::qtest
