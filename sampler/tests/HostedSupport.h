#pragma once

// What the tests that load the built Tembrix.vst3 share: a component state as the host's VST3
// state, and playing a key until the bundle sounds.

#include "testing/TestSupport.h"
#include "tools/vst3host/Plugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler::hosted
{
/** The processor's own state wrapped as a VST3 host's state (its component part). */
inline juce::MemoryBlock hostedState (const juce::MemoryBlock& component)
{
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    return state;
}

/** Plays the key from time to time, pumping the message loop between blocks, until it sounds. */
inline bool soundsWithin (host::Plugin& plugin, int key, int timeoutMs)
{
    juce::AudioBuffer<float> buffer (plugin.bufferChannels(), 256);
    int block = 0;
    return qtest::pumpUntil ([&]
    {
        juce::MidiBuffer midi;
        if (block++ % 40 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 110), 0);
        buffer.clear();
        plugin.process (buffer, midi);
        return buffer.getMagnitude (0, 0, 256) > 0.01f;
    }, timeoutMs);
}
} // namespace qv::sampler::hosted
