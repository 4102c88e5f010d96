#pragma once

// Every parameter at exactly the normalised value a replaced parameter tree gives.
//
// JUCE's value-tree state hands a replaced tree to its parameters in plain units and skips one
// whose plain value it already holds. A switch keeps the raw normalised value a host gave it
// (0.65 is "on" and stays 0.65), so a restore, a preset or a swap that turns it on again left
// the host's 0.65 in place, and the host was never told the stored value. This listens to the
// tree beside the value-tree state and sets each parameter the new tree names to its entry's
// value, normalised (snapped to its step), with host notification, where it differs; a value the
// state already set is left as it is, so whichever of the two hears of the tree first, the
// result and the saved tree are the same.
//
// Threading contract: the callbacks run on whichever thread replaces the tree (a restore may
// come on any thread but the audio thread), under the value-tree state's own lock, as its own
// callbacks do. Nothing is kept between calls.

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::params
{
class RestoredValues : private juce::ValueTree::Listener
{
public:
    /** Call after the value-tree state has been made with every parameter. */
    explicit RestoredValues (juce::AudioProcessorValueTreeState& parameters);
    ~RestoredValues() override;

    /** Sets every parameter an entry of the tree names to that entry's value (normalised),
        notifying the host where it changes. */
    static void apply (juce::AudioProcessorValueTreeState& parameters, const juce::ValueTree& tree);

private:
    void valueTreeRedirected (juce::ValueTree& tree) override;

    juce::AudioProcessorValueTreeState& parameters;

    JUCE_DECLARE_NON_COPYABLE (RestoredValues)
};
} // namespace qv::params
