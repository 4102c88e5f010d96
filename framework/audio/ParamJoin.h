#pragma once

// Tells a product's output stage that a parameter has just changed, so it can smooth the jump.
//
// Threading: `changed` is raised from whatever thread a parameter changes on and cleared only by
// the audio thread with an exchange, so any number of changes between two blocks arm the guard
// exactly once. The de-click after a change (fx::Declick) is armed from it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace qv
{
class ParamJoin : public juce::AudioProcessorParameter::Listener
{
public:
    explicit ParamJoin (juce::AudioProcessor& p) : processor (p) {}
    ~ParamJoin() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    /** Listens to every parameter of the processor. */
    void attachToAll();
    void detachFromAll();

    /** Audio thread: true once after any number of changes. */
    bool takeChanged() noexcept { return changed.exchange (false, std::memory_order_acq_rel); }

    juce::AudioProcessor& processor;
    std::atomic<bool> changed { false };
};
} // namespace qv
