#pragma once

// MIDI learn: controller numbers bound to parameters, kept per product in a settings file.
//
// Threading: the audio thread calls only handleController / handleMidi. They read and change the
// binding table through atomics (the armed target is claimed by compare-and-exchange, slots are
// cleared by compare-and-exchange) and set the bound parameter through params::DeferredEdits:
// its value and, when the processor's value tree was given to attach, its raw value change at
// once, so the audio code reads the new value in the same block; they take no lock and allocate
// nothing. The parameter's listeners (the value tree, the host wrapper, the editor) are told by
// the 33 ms timer on the message thread, inside the change gesture it opens for the move, because
// telling them on the audio thread would take the parameter's listener lock. Everything else
// (attach, learn, forget, stopWaiting, load, save and the timer that saves after a new binding
// and flushes the deferred moves) runs on the message thread. attach is called once, from the
// processor's constructor, before audio runs; handleController does nothing until attach has
// finished.

#include "framework/params/DeferredEdits.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace qv::midilearn
{
/** The bindings file of a product: "<key> MIDI.settings" in the framework's settings folder.
    An invalid File when the user's application-data folder cannot be determined. */
juce::File settingsFile (const juce::String& key);

class Learner : public juce::Timer
{
public:
    static constexpr int numControllers = 128;
    static constexpr int tickMs = 33;
    /** Quiet ticks after which a controller's gesture ends: about a third of a second. */
    static constexpr int quietTicksToEnd = params::DeferredEdits::quietTicksToEnd;
    static constexpr float valueTolerance = 1.0e-6f;

    Learner();
    ~Learner() override;

    /** Keeps the processor and the product's key, sizes the per-parameter bookkeeping, reads the
        bindings file and starts the timer. With the processor's value tree, a controller move also
        reaches the tree's raw value at once (the audio code reads it there). */
    void attach (juce::AudioProcessor& processor, const juce::String& key,
                 juce::AudioProcessorValueTreeState* tree = nullptr);

    /** Reads the bindings file; a missing or unreadable file leaves every controller free. */
    void load();
    /** Writes the bindings file (creating the folder); a failed write keeps the bindings. */
    void save();

    /** Arms a parameter: the next controller that moves is bound to it. */
    void learn (int parameterIndex);
    /** Unbinds every controller of the parameter and rewrites the file. */
    void forget (int parameterIndex);
    void stopWaiting();

    /** Audio thread: one controller message. Binds an armed parameter, then sets the bound
        parameter to value / 127. Lock-free and allocation-free; listeners hear of it from the
        timer (see the threading note above). */
    void handleController (int controller, int value) noexcept;

    /** Audio thread: handleController for every controller message of the block, any channel,
        in buffer order, after putting back moves that a host's late echo replaced. The messages
        stay in the buffer. */
    void handleMidi (const juce::MidiBuffer& midi) noexcept;

    /** Any thread: drops the controller moves still to be told (see DeferredEdits::forget), for
        a state restore that replaces every value. */
    void forgetMoves() noexcept { edits.forget(); }

    /** Every 33 ms on the message thread: saves after a new binding, opens a change gesture on a
        parameter a controller moved, tells its listeners and closes it after ten quiet ticks. */
    void timerCallback() override;

    bool isAttached() const noexcept { return attached.load (std::memory_order_acquire); }
    juce::AudioProcessor* getProcessor() const noexcept { return processor; }
    const juce::String& getKey() const noexcept { return key; }
    int getNumParameters() const noexcept { return edits.getNumParameters(); }

    /** The lowest controller bound to the parameter, or -1. */
    int controllerFor (int parameterIndex) const noexcept;

    /** Whether a controller gesture is open on the parameter (message thread). */
    bool isGestureOpen (int parameterIndex) const noexcept;

    /** Controller number -> bound parameter index, -1 when free. */
    std::array<std::atomic<int>, numControllers> ccMap;
    /** The parameter waiting for a controller, -1 when none. */
    std::atomic<int> learnTarget { -1 };
    /** Raised after every change of ccMap or learnTarget, so views know when to refresh. */
    std::atomic<int> mapVersion { 0 };
    /** Raised by the audio thread when it made a binding; the timer saves and clears it. */
    std::atomic<int> saveRequested { 0 };

private:
    bool isParameterIndex (int index) const noexcept { return edits.getParameter (index) != nullptr; }
    juce::File file() const;

    juce::AudioProcessor* processor = nullptr;
    juce::String key;
    std::atomic<bool> attached { false };
    params::DeferredEdits edits;

    JUCE_DECLARE_NON_COPYABLE (Learner)
};
} // namespace qv::midilearn
