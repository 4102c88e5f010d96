#pragma once

// What the two dynamics products' preset and profile rows check beside the state's round trip:
// the values every parameter holds, and a preset file re-saved and loaded again.

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

namespace qv::fuzz
{
/** Every parameter's normalised value, in the processor's order. */
std::vector<float> parameterValues (juce::AudioProcessor& processor);

/** The plain values of the parameters named, in that order (0 for an id the processor lacks). */
std::vector<float> plainValues (juce::AudioProcessorValueTreeState& parameters, const juce::StringArray& ids);

/** Empty when every parameter holds a finite normalised value in 0..1, else which one does not. */
std::string checkParameterValues (juce::AudioProcessor& processor);

/** A preset just loaded, saved under another name and loaded again, must be the same sound: the
    processor's preset functions are passed in, each answering whether it worked. */
template <typename Save, typename Load>
std::string checkPresetResave (juce::AudioProcessor& processor, Save&& save, Load&& load)
{
    const auto loaded = parameterValues (processor);
    if (! save ("Fuzzed again"))
        return "a loaded preset could not be saved again";
    if (! load ("Fuzzed again"))
        return "a preset we saved does not load";
    if (parameterValues (processor) != loaded)
        return "a preset saved from a loaded one loads as another sound";
    return {};
}
} // namespace qv::fuzz
