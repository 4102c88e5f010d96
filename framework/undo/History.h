#pragma once

// Undo and redo of whole-parameter snapshots.
//
// Threading: everything here belongs to the message thread. The entry points that a host or the
// audio thread could reach (gesture callbacks, beginEdit, beginEditOnMessageThread, endEdit,
// EditScope, undo, redo, commit) do nothing when called from any other thread, so host
// automation and controller moves never become steps on their own. parameterValueChanged does
// nothing at all. clear() called from another thread (a host restoring state off the message
// thread) is carried out later on the message thread. No lock is held; the stacks are touched
// only on the message thread. The members that have no such answer for another thread (attach,
// applySnapshot, canUndo, canRedo) check it at their entry against the thread ids the history
// is given (its processor's, ThreadIds.h; none: not checked).

#include "framework/shell/ThreadIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace qv::undo
{
/** Every parameter's normalised value in processor order, plus the product's own text for the
    state that is not a parameter. */
struct Snapshot
{
    std::vector<float> values;
    juce::String label;

    /** The labels differ, the numbers of values differ, or a value moved by more than 1e-5. */
    bool differs (const Snapshot& other) const noexcept;
};

/** The product's callbacks; any of them may be empty. */
struct Hooks
{
    std::function<juce::String()> label;                 // taken with every snapshot
    std::function<void (const juce::String&)> restore;  // after a snapshot's values were applied
    std::function<void (bool)> applying;                 // true before applying, false after
};

class History : public juce::ChangeBroadcaster,
                public juce::AudioProcessorParameter::Listener,
                public juce::Timer
{
public:
    static constexpr int maxSteps = 100;
    static constexpr int commitDelayMs = 120;
    static constexpr float changeTolerance = 1.0e-5f;
    static constexpr float applyTolerance = 1.0e-6f;

    /** threads: the ids the message-thread members are checked against (null: not checked). */
    explicit History (const shell::ThreadIds* threads = nullptr);
    ~History() override;

    /** Stops the commit timer, leaves the previous processor's parameters, takes the hooks and
        follows the gestures of every parameter of this one. The stacks stay as they are. */
    void attach (juce::AudioProcessor* processor, Hooks&& hooks);

    /** Opens an edit, or nests into the open one; the outermost begin takes the "before"
        snapshot. Ignored while a snapshot is applied, without a processor, or off the message
        thread. */
    void beginEdit();
    void beginEditOnMessageThread();

    /** Closes one nesting level; when the outermost closes, the edit is committed 120 ms later
        unless another edit opens first, in which case both become one step. */
    void endEdit();

    /** Records the pending edit as one step now, when no edit is open and it changed anything. */
    void commit();

    void undo();
    void redo();

    /** Drops every step and the pending edit, and tells the listeners. */
    void clear();

    /** Sets the parameters to the snapshot's values (only those that moved by more than 1e-6,
        each as one gesture), then calls the restore hook with its label. */
    void applySnapshot (const Snapshot& snapshot);

    Snapshot takeSnapshot() const;

    bool canUndo() const;
    bool canRedo() const;

    const std::vector<Snapshot>& undoSteps() const noexcept { return undoStack; }
    const std::vector<Snapshot>& redoSteps() const noexcept { return redoStack; }
    bool isPending() const noexcept { return pending; }
    /** The "before" snapshot of the edit under way, or null when none is pending. */
    const Snapshot* pendingSnapshot() const noexcept { return pending ? &before : nullptr; }
    bool isApplying() const noexcept { return applying; }
    int nestingDepth() const noexcept { return nesting; }
    juce::AudioProcessor* getProcessor() const noexcept { return processor; }

    /** The clock the commit delay is measured with, in milliseconds. The real one is
        juce::Time::getMillisecondCounterHiRes; tests set their own and call timerCallback. */
    void setClock (std::function<double()> nowMs);

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void timerCallback() override;

private:
    static bool onMessageThread();
    void detach();
    void clearNow();

    juce::AudioProcessor* processor = nullptr;
    Hooks hooks;
    std::vector<Snapshot> undoStack; // oldest first
    std::vector<Snapshot> redoStack;
    Snapshot before;
    bool pending = false;
    bool applying = false;
    int nesting = 0;
    double lastEndMs = 0.0;
    std::function<double()> clock;
    const shell::ThreadIds* ids;

    JUCE_DECLARE_WEAK_REFERENCEABLE (History)
    JUCE_DECLARE_NON_COPYABLE (History)
};

/** Brackets one operation into one undo step: begins an edit when constructed on the message
    thread, ends it when destroyed. A null history does nothing. */
class EditScope
{
public:
    explicit EditScope (History* history);
    ~EditScope();

private:
    History* history;
    JUCE_DECLARE_NON_COPYABLE (EditScope)
};
} // namespace qv::undo
