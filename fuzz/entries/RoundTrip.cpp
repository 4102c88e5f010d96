#include "fuzz/entries/RoundTrip.h"

#include <cmath>

namespace qv::fuzz
{
std::string renderOneBlock (juce::AudioProcessor& processor)
{
    constexpr int blockSize = 512;
    processor.enableAllBuses();
    processor.prepareToPlay (48000.0, blockSize);

    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (juce::jmax (1, channels), blockSize);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, 0.5f * std::sin (0.05f * (float) i));

    juce::MidiBuffer midi;
    if (processor.acceptsMidi())
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), 0);

    processor.processBlock (buffer, midi);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < blockSize; ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return "a sample that is not finite in channel " + std::to_string (c) + " at " + std::to_string (i);
    return {};
}

std::string checkStableSave (juce::AudioProcessor& first, const std::function<std::unique_ptr<juce::AudioProcessor>()>& make)
{
    if (auto fault = renderOneBlock (first); ! fault.empty())
        return fault;

    juce::MemoryBlock save;
    first.getStateInformation (save);
    if (save.isEmpty())
        return "the processor saved nothing";

    const auto text = [] (const juce::MemoryBlock& m)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (m.getData(), (int) m.getSize());
        return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine()).toStdString() : std::string ("(no xml)");
    };

    // Restored into the same processor and into a fresh one, the save must come back as itself.
    first.setStateInformation (save.getData(), (int) save.getSize());
    juce::MemoryBlock same;
    first.getStateInformation (same);
    if (same != save)
        return "a save restored into its own processor and saved again changed:\n  first:  " + text (save) + "\n  second: " + text (same);

    auto second = make();
    second->setStateInformation (save.getData(), (int) save.getSize());
    juce::MemoryBlock fresh;
    second->getStateInformation (fresh);
    if (fresh != save)
        return "a save restored into a fresh processor and saved again changed:\n  first:  " + text (save) + "\n  second: " + text (fresh);
    return {};
}
} // namespace qv::fuzz
