#pragma once

// Parameter changes made where the parameter's listeners must not be told at once: on the audio
// thread (telling them takes the parameter's listener lock and runs every listener there), or
// inside a host's parameter callback (JUCE's VST3 wrapper drops a change made while it delivers
// one, so the host would never hear of it and would keep, show and save the old value).
//
// The sound follows at once: set() stores the parameter's value and, when the processor's value
// tree was given to attach, the tree's raw value that the audio code reads. The host, the tree
// and the editor hear of the change later, from flush() on the message thread, inside a change
// gesture (begin, the latest value, and the end after quietTicksToEnd flushes without a new
// change), so that a host records the move as automation.
//
// Echoes: a host hands a plug-in's edits back to its processor a block or more later. While the
// audio thread keeps moving the parameter, that echo carries an older value than the one set
// since; taken for the host's own change it would put the old value back. Until a gesture ends,
// the values told in its last few flushes are kept, each with the count of set() calls when it
// was told: isStaleEcho() recognises one told before the latest set(), and repairEchoes() (audio
// thread, before the block's work) puts the latest value back where such an echo replaced it,
// and has it told again. A told value that no set() has followed is the host's own (a flush
// tells whatever the parameter holds, also a value the host put there): its echo is left alone.
//
// Threading contract:
// - attach, startTicking, stopTicking and flush: the message thread. attach is called once, from
//   the processor's constructor, before audio runs; set does nothing until it has finished.
// - set, isStaleEcho, repairEchoes, forget, isMessageThread: any thread, the audio thread
//   included; lock-free and allocation-free. The values, the pending flags and the told values
//   are atomics (flush exchanges the pending flags and writes the told values; set and forget
//   write the latest values).
// - The gesture bookkeeping (which gestures are open, quiet flushes) is touched only by flush.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace qv::params
{
class DeferredEdits : private juce::Timer
{
public:
    static constexpr int tickMs = 33;
    /** Flushes without a new change after which a gesture ends: about a third of a second. */
    static constexpr int quietTicksToEnd = 10;
    /** Told values kept per open gesture for recognising echoes: the last ~130 ms of flushes. */
    static constexpr int toldKept = 4;

    DeferredEdits() = default;
    ~DeferredEdits() override;

    /** Keeps the processor's parameters in processor order and, with the value tree, their raw
        values. Does not start the timer: an owner with a timer of its own calls flush from it. */
    void attach (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState* tree = nullptr);

    /** Flushes every tickMs from this object's own timer. */
    void startTicking() { startTimer (tickMs); }
    void stopTicking() { stopTimer(); }

    /** Any thread: sets the parameter (processor index) to the normalised value at once and
        leaves telling its listeners to the next flush. False for an unknown index or before
        attach. */
    bool set (int parameterIndex, float normalisedValue) noexcept;

    /** Message thread: for each parameter set since the last flush, opens its gesture when none
        is open and tells the listeners its current value; ends the gestures that stayed quiet. */
    void flush();

    /** Any thread: whether a value that just reached the parameter from outside is an older
        value this object told during the open gesture, with a newer one set since. */
    bool isStaleEcho (int parameterIndex, float normalisedValue) const noexcept;

    /** Audio thread, before the block's work: where a stale echo replaced the latest value set
        (in the parameter or in the tree's raw value), puts the latest back. */
    void repairEchoes() noexcept;

    /** Any thread, lock-free: drops what waits to be told and the told values kept for echoes,
        and takes the parameters' current values as the latest. For the start and the end of a
        state restore or program change, which replace every value: a value it sets may equal
        one told before, and must not be taken for an echo and put back. Open gestures end after
        their quiet flushes. */
    void forget() noexcept;

    /** Any thread, lock-free: whether the caller runs on the message thread, as last seen by
        flush (or by attach before the first flush). JUCE's own question takes a mutex, which the
        audio thread must not. */
    bool isMessageThread() const noexcept
    {
        return juce::Thread::getCurrentThreadId() == messageThread.load (std::memory_order_relaxed);
    }

    bool isAttached() const noexcept { return attached.load (std::memory_order_acquire); }
    int getNumParameters() const noexcept { return numParams; }
    juce::AudioProcessorParameter* getParameter (int index) const noexcept
    {
        return isIndex (index) ? parameters[(size_t) index] : nullptr;
    }

    /** Whether a gesture is open on the parameter (message thread). */
    bool isGestureOpen (int parameterIndex) const noexcept;
    /** Whether a change waits for the next flush. */
    bool isPending (int parameterIndex) const noexcept;

private:
    struct Slot
    {
        std::atomic<bool> pending { false };
        std::atomic<float> latest { 0.0f };
        // Normalised values told in the open gesture's last flushes; NaN (never equal) when free.
        std::array<std::atomic<float>, toldKept> told;
        std::array<std::atomic<std::uint32_t>, toldKept> toldAt; // sets when told
        std::atomic<std::uint32_t> sets { 0 };                   // set() calls so far
        std::atomic<int> toldNext { 0 };
        std::atomic<bool> echoWatch { false }; // something was told in the open gesture
    };

    void timerCallback() override { flush(); }
    bool isIndex (int index) const noexcept { return (unsigned) index < (unsigned) numParams; }
    void store (size_t slot, float normalisedValue) noexcept;
    void nudgeRaw (size_t slot) noexcept;
    /** Whether the value was told in the open gesture and a set() came after. */
    bool toldBeforeLatestSet (const Slot&, float normalisedValue) const noexcept;
    void forgetTold (Slot&) noexcept;

    std::atomic<bool> attached { false };
    std::atomic<juce::Thread::ThreadID> messageThread { nullptr };
    int numParams = 0;
    std::vector<juce::AudioProcessorParameter*> parameters;
    // The value tree's raw (unnormalised) value of each ranged parameter, or null.
    std::vector<std::atomic<float>*> rawValues;
    std::unique_ptr<Slot[]> slots;
    std::vector<char> gestureOpen;
    std::vector<int> quietTicks;

    JUCE_DECLARE_NON_COPYABLE (DeferredEdits)
};
} // namespace qv::params
