// The processor's side of the audio road (sampler/dsp/Road.h): prepareToPlay, and processBlock
// around the road with what is the plug-in shell's: MIDI learn, the parameters read into the
// road's snapshot, the bypass and stop fades, and where the host's buses sit in the buffer.
//
// Threading: the audio thread, but for stopAllSound and hasRecordInput (the message thread) and
// prepareToPlay (while no audio runs); see TembrixProcessor.h.

#include "sampler/processor/TembrixProcessor.h"

namespace qv::sampler
{
void TembrixProcessor::stopAllSound()
{
    previewService.player().stop();
    liveService.keyboard().allNotesOff (0);
    stopRequest.store (true);
}

bool TembrixProcessor::hasRecordInput() const
{
    const int inputs = getBusCount (true);
    const auto* bus = getBus (true, inputs > 1 ? 1 : 0);
    return bus != nullptr && bus->isEnabled() && bus->getNumberOfChannels() > 0;
}

void TembrixProcessor::prepareToPlay (double newRate, int)
{
    sampleRate = newRate > 0.0 ? newRate : 48000.0;
    instrumentPath.prepare (sampleRate);
    road.prepare (sampleRate);
}

Road::Channels TembrixProcessor::roadChannels() const noexcept
{
    Road::Channels c;
    const auto* mainBus = getBus (false, 0);
    c.main = mainBus != nullptr ? mainBus->getNumberOfChannels() : 2;
    // The extra outputs that are on and stereo, each after the channels of the buses before it.
    for (int b = 1, first = mainBus != nullptr ? mainBus->getNumberOfChannels() : 0; b < (int) c.outputFirst.size(); ++b)
    {
        const auto* bus = getBus (false, b);
        if (bus == nullptr)
            break;
        const int count = bus->getNumberOfChannels();
        if (bus->isEnabled() && count > 1)
            c.outputFirst[(size_t) b] = first;
        first += count;
    }
    if (hasRecordInput())
    {
        const int inputs = getBusCount (true);
        c.recordFirst = inputs > 1 ? getChannelIndexInProcessBlockBuffer (true, 1, 0) : 0;
        c.recordCount = getBus (true, inputs > 1 ? 1 : 0)->getNumberOfChannels();
    }
    return c;
}

void TembrixProcessor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();

    // MIDI learn moves its parameters first, so the block's snapshot holds what it set.
    if (learner.isAttached())
        learner.handleMidi (midi);
    roadParams.read (roadValues);
    const bool bypass = roadValues.raw (RoadParams::bypass) > 0.5f;
    // A request while a fade runs joins that fade.
    if (stopRequest.exchange (false))
        instrumentPath.startStopFade();

    road.beginBlock (roadValues, midi, n, getPlayHead());

    // Fully bypassed: every voice stopped once, silence out.
    if (bool stopVoices = false; instrumentPath.holdsSilence (bypass, stopVoices))
    {
        road.holdSilence (buffer, midi, stopVoices, instrumentPath.cancelStopFade());
        return;
    }

    const bool asleep = road.render (buffer, roadChannels());
    // Bypass fades in and out over 10 ms.
    instrumentPath.fadeToSilence (buffer.getArrayOfWritePointers(), channels, n, bypass);
    road.guardClicks (buffer, asleep && ! bypass && instrumentPath.bypassMix() <= 0.0f);
    if (instrumentPath.applyStopFade (buffer.getArrayOfWritePointers(), channels, n))
        road.reset();
    road.endBlock (buffer);
}
} // namespace qv::sampler
