#include "styleplayer/processor/OvlanderProcessor.h"

namespace qv::styleplayer
{
OvlanderProcessor::OvlanderProcessor()
    : shell::Processor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                        juce::AudioProcessorValueTreeState::ParameterLayout(), { nullptr, {}, "Slow Jam Keys", false })
{
    shellReady();
}

bool OvlanderProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return layouts.inputBuses.isEmpty() && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}
} // namespace qv::styleplayer
