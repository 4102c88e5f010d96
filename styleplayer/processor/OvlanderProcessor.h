#pragma once

// OvlanderProcessor, the chord and style player: MIDI in and out, no audio input, one stereo
// output "Output".

#include "framework/shell/Processor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::styleplayer
{
class OvlanderProcessor : public shell::Processor
{
public:
    OvlanderProcessor();
    ~OvlanderProcessor() override = default;

    const juce::String getName() const override { return "Ovlander"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.clear(); }
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return new juce::GenericAudioProcessorEditor (*this); }
    bool hasEditor() const override { return true; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
};
} // namespace qv::styleplayer
