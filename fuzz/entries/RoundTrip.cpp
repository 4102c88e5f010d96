#include "fuzz/entries/RoundTrip.h"
#include "fuzz/entries/Targets.h"
#include "fuzz/entries/readers/Readers.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <map>
#include <set>

namespace qv::fuzz
{
namespace
{
constexpr int preparedBlock = 512;
// Short, so that a state costs its restore and saves rather than its audio; long enough for every
// voice, smoother and filter to run.
constexpr int blockSize = 64;

// Never destroyed with the statics: a processor deleted after the statics it registers with (a
// product's list of open instances) would reach freed memory. A test lets them go by releaseKept;
// a fuzzing process keeps them, reachable, to its end.
std::map<std::pair<std::type_index, int>, std::unique_ptr<juce::AudioProcessor>>& pool()
{
    static auto* processors = new std::map<std::pair<std::type_index, int>, std::unique_ptr<juce::AudioProcessor>>();
    return *processors;
}

std::set<const juce::AudioProcessor*>& prepared()
{
    static std::set<const juce::AudioProcessor*> p;
    return p;
}
} // namespace

juce::AudioProcessor* findKept (std::type_index type, int slot)
{
    const auto it = pool().find ({ type, slot });
    return it != pool().end() ? it->second.get() : nullptr;
}

juce::AudioProcessor& keep (std::type_index type, int slot, std::unique_ptr<juce::AudioProcessor> processor)
{
    auto& kept = pool()[{ type, slot }];
    kept = std::move (processor);
    return *kept;
}

int otherSlot()
{
    static int turn = 0;
    turn = 1 - turn;
    return 1 + turn;
}

void releaseKept()
{
    for (auto& [key, processor] : pool())
        if (processor != nullptr && prepared().erase (processor.get()) > 0)
            processor->releaseResources();
    pool().clear();
    prepared().clear();
}

std::string renderOneBlock (juce::AudioProcessor& processor)
{
    // Prepared once, as a host prepares a plug-in and then restores states into it while it plays.
    if (prepared().insert (&processor).second)
    {
        processor.enableAllBuses();
        processor.prepareToPlay (48000.0, preparedBlock);
    }

    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (juce::jmax (1, channels), blockSize);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, 0.5f * std::sin (0.05f * (float) i));

    juce::MidiBuffer midi;
    if (processor.acceptsMidi())
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 36), blockSize - 1);
    }

    processor.processBlock (buffer, midi);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < blockSize; ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return "a sample that is not finite in channel " + std::to_string (c) + " at " + std::to_string (i);
    return {};
}

std::string checkStableSave (juce::AudioProcessor& first, juce::AudioProcessor& second)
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

    // Restored into a processor, the save must come back as itself: into its own processor or
    // into the other one, not both, for each costs a restore and a save, the most of an input.
    // Which one follows from the save's bytes, so that an input fails the same way when run again.
    std::uint32_t hash = 2166136261u;
    for (size_t i = 0; i < save.getSize(); ++i)
        hash = (hash ^ (std::uint8_t) save[i]) * 16777619u;
    const bool intoOwn = (hash & 1u) != 0;
    auto& target = intoOwn ? first : second;
    target.setStateInformation (save.getData(), (int) save.getSize());
    juce::MemoryBlock again;
    target.getStateInformation (again);
    if (again != save)
        return std::string ("a save restored into ") + (intoOwn ? "its own" : "another") + " processor and saved again changed:\n  first:  "
               + text (save) + "\n  second: " + text (again);
    return {};
}

void initialiseProcess()
{
    initialiseHome();

    // Kept for the whole run (and reachable, so no leak is reported): the processors' listeners
    // and timers need JUCE's message-thread state.
    static auto* juceState = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceState);
}
} // namespace qv::fuzz
