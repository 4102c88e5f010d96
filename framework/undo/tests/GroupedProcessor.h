#pragma once

// A small processor with a "PARAMS" tree of the family's parameter classes, grouped so that the
// processor's parameter order differs from creation order. The undo, MIDI-learn and edit-guard
// tests all index through it, so a service that assumed creation order would fail them.
//
// Creation order: gain, drive, bypass, mode, steps, tone, volume.
// Processor order: tone, drive, volume, bypass (the two groups), then gain, mode, steps ("More").

#include "framework/params/Parameters.h"
#include "testing/TestProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::fwtest
{
inline juce::AudioProcessorValueTreeState::ParameterLayout groupedLayout()
{
    params::Layout l;
    params::addFloat (l, "gain", "Gain", { 0.0f, 1.0f }, 0.5f, {});
    params::addFloat (l, "drive", "Drive", { 0.0f, 10.0f }, 2.0f, {});
    params::addBool (l, "bypass", "Bypass", false);
    params::addChoice (l, "mode", "Mode", { "soft", "hard", "limit" }, 1);
    params::addInt (l, "steps", "Steps", 1, 16, 4);
    params::addFloat (l, "tone", "Tone", { -12.0f, 12.0f }, 0.0f, {});
    params::addFloat (l, "volume", "Volume", { -60.0f, 6.0f }, 0.0f, {});
    return params::groupParameters (std::move (l), { { "shape", "Shape", { "tone", "drive" } },
                                                 { "out", "Output", { "volume", "nosuch", "bypass" } } });
}

inline const juce::StringArray& processorOrder()
{
    static const juce::StringArray ids { "tone", "drive", "volume", "bypass", "gain", "mode", "steps" };
    return ids;
}

struct GroupedProcessor : qtest::ParamProcessor
{
    GroupedProcessor() : qtest::ParamProcessor (groupedLayout()) {}

    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* p = tree.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    /** The processor's index of a parameter, looked up by id as the products do. */
    int index (const juce::String& id) { return param (id).getParameterIndex(); }

    float value (const juce::String& id) { return param (id).getValue(); }

    /** A host-automation style change: no gesture. */
    void set (const juce::String& id, float normalised) { param (id).setValueNotifyingHost (normalised); }

    /** A knob turn: one gesture around the change. */
    void turn (const juce::String& id, float normalised)
    {
        auto& p = param (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (normalised);
        p.endChangeGesture();
    }

};
} // namespace qv::fwtest
