#pragma once

// The processor shell every product stands on: the parameter tree and its undo history, the
// host state in JUCE's "VC2!" wrapper, the factory programs, and the editor's scale and palette.
//
// Threading contract for host state calls, which holds whichever thread a host uses:
// - getStateInformation, setStateInformation, setCurrentProgram, getCurrentProgram and the
//   program names may come on any thread, concurrently with the audio thread and with the editor
//   on the message thread. The audio thread calls none of them and takes none of the locks below.
// - Parameters are set through JUCE's notifying setters and the parameter tree is copied and
//   replaced under its own lock, so the audio thread sees ordinary parameter changes. Whoever
//   replaces the tree (a restore, a product's preset or swap), every parameter ends at exactly
//   the normalised value its entry gives (params::RestoredValues).
// - A program is applied under programLock (any thread but the audio thread), and a save reads
//   the parameters under it: a save never holds half a program.
// - A product's own state comes in two parts:
//   * shared: atomics, or values under a lock of their own (scale, palette, program index,
//     names). saveShared and restoreShared run on the calling thread, whichever it is.
//   * owned: what the editor keeps as plain members on the message thread (view settings,
//     markers, the edit guard). saveOwned, restoreOwned and the owned step of a program change
//     run on the message thread only: at once when the call comes there, otherwise queued (under
//     ownedLock) and run by the message thread before it next saves or restores, or from its
//     timer. A save on another thread writes the owned part from the snapshot the message thread
//     publishes (under ownedLock) after each owned step and every 100 ms; while a restore made on
//     another thread waits for the message thread, that save writes the owned part as restored.
// - uiScale and darkMode are atomics: the panel writes them, any thread may save them.
// - A program the host selects on its audio thread is queued and applied on the message thread:
//   the call only stores atomics (the shell's processBlock notes the audio thread at each
//   block), and the shell's announcer thread wakes the message thread for it. Until
//   it is applied getCurrentProgram answers it, a save made on another thread applies it there
//   first (the message thread may be busy, or waiting for that save), a state restored
//   meanwhile wins, and a value the host sets meanwhile stays. On any other thread a program
//   applies at once; when that is not the message thread, the values the program set are told
//   again from the message thread 60 ms and 400 ms later (see setCurrentProgram), each only
//   while nobody has set it since, and while audio runs only once the host's next blocks have
//   brought what it set before then.
// - currentProgram and restoredProgram are atomics. A host that restores a state and then
//   selects the program that state holds (as hosts do on project load) changes nothing: the
//   restored state wins until another program is chosen or a control is touched. The panel's
//   own choice (selectProgram) always applies.
// - After a restore made off the message thread, the shell's announcer thread (one for all
//   instances of the bundle) tells the host every parameter's value again, 30 ms later: JUCE's
//   VST3 wrapper hears nothing during a restore, and changes made before it (a host reopening a
//   project may select the program, then restore) would otherwise reach the host after the
//   restored values.
// - A listener other than the shell's own joins or leaves the processor only between two tells
//   of the message thread and between two such announcements: addListener and removeListener,
//   called on another thread, first hold the message thread still (JUCE's message-manager lock,
//   unless its loop has stopped for good), then wait for an announcement under way (listenerGate).
//   JUCE's parameter walks the listener list unlocked and calls each listener outside any lock of
//   the processor's, and JUCE's VST3 edit controller, when the host terminates it on a thread of
//   the host's (on Linux not the plug-in's message thread, unless an editor has handed JUCE the
//   host's run loop), leaves the list and then drops its processor, so that a tell fetched before
//   it left and run after would read through null. The message thread never waits for a host's
//   thread, nor the announcer for the message thread, while they tell.
// - A host may make and let go of the processor on a thread of its own while the message thread
//   runs on: the shell's timer, announcer and owned steps reach the product's hooks only between
//   shellReady (the end of its constructor) and shellClosing (the start of its destructor). A
//   product's own message-thread callbacks hold a Callback guard for the same reason.

#include "framework/params/RestoredValues.h"
#include "framework/shell/Program.h"
#include "framework/shell/ThreadIds.h"
#include "framework/undo/History.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace qv::shell
{
struct Config
{
    /** Factory programs; empty: one program named fallbackName, and selecting it changes nothing. */
    const std::vector<Program>* programs = nullptr;
    /** Parameters a program change leaves as they are (volume, bypass, link ...). */
    juce::StringArray keptIds;
    juce::String fallbackName { "Default" };
    /** A state whose root is the tree type in other letter case is read too. */
    bool rootAnyCase = false;
    /** Selecting the program that is already current changes nothing (a host re-selecting it
        would otherwise put the program over the user's sound). */
    bool reselectKeeps = false;
};

class Processor : public juce::AudioProcessor,
                  private juce::AudioProcessorListener,
                  private juce::AsyncUpdater,
                  private juce::Timer,
                  private juce::TimeSliceClient
{
public:
    Processor (const BusesProperties& buses, juce::AudioProcessorValueTreeState::ParameterLayout layout, Config config);
    ~Processor() override;

    int getNumPrograms() final;
    int getCurrentProgram() final
    {
        const int queued = queuedProgram.load();
        return queued >= 0 ? queued : currentProgram.load();
    }
    /** One undo step: the kept parameters stay, the rest take the program's values or defaults.
        Re-selecting the program a restored state holds changes nothing (see above). */
    void setCurrentProgram (int index) final;
    /** A program the user picked on the panel: applied even when the restored state holds it. */
    void selectProgram (int index);
    const juce::String getProgramName (int index) final;
    void changeProgramName (int, const juce::String&) final {}

    void getStateInformation (juce::MemoryBlock& dest) final;
    void setStateInformation (const void* data, int sizeInBytes) final;

    /** The plain value snapped to the parameter's range, set with host notification. */
    static void setPlain (juce::RangedAudioParameter& parameter, float plainValue);
    void setPlain (const juce::String& id, float plainValue);

    /** Between two tells of the message thread and of the announcer (see the threading
        contract): the host's edit controller adds and removes itself through these when it is
        set up and terminated. */
    void addListener (juce::AudioProcessorListener* listener) final;
    void removeListener (juce::AudioProcessorListener* listener) final;

    /** The ids in the order a fresh parameter tree lists them. */
    const juce::StringArray& parameterOrder() const noexcept { return order; }

    /** The owned steps queued by calls from other threads, run now (message thread). */
    void runOwnedSteps();

    // What every product answers alike. A product that differs overrides the answer.
    void releaseResources() override {}
    bool hasEditor() const override { return true; }
    bool producesMidi() const override { return false; }
    /** The block notes the audio thread (a program change must never wait on it), then the
        product's processAudio runs it. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) final
    {
        noteAudioThread();
        processAudio (buffer, midi);
    }
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorValueTreeState& parameters() noexcept { return parameterTree; }
    const juce::AudioProcessorValueTreeState& parameters() const noexcept { return parameterTree; }
    /** The tree's type, read once: parameters().state itself is replaced by a restore on
        whichever thread the host calls from. */
    const juce::Identifier& stateType() const noexcept { return treeType; }
    undo::History& history() noexcept { return undoHistory; }
    const undo::History& history() const noexcept { return undoHistory; }
    /** The editor's scale and palette (atomics: the panel writes them, any thread saves them). */
    std::atomic<float>& uiScale() noexcept { return scale; }
    const std::atomic<float>& uiScale() const noexcept { return scale; }
    std::atomic<bool>& darkMode() noexcept { return dark; }
    const std::atomic<bool>& darkMode() const noexcept { return dark; }

    /** The audio thread of the last block and the message thread as it last ran here, for the
        checks of the product's thread-bound methods (ThreadIds.h). */
    const ThreadIds& threads() const noexcept { return ids; }

    /** uiScale as restored: a finite number clamped to 0.6 .. 2.0, else 1. */
    static float clampedScale (const juce::var& restored);

protected:
    /** Called at the end of the product's constructor: the shell's timer and announcer start,
        the owned steps the constructor queued run on the message thread, and the owned snapshot
        is published. Until then nothing of the shell calls the product's hooks from another
        thread, since its members may not all be there yet. */
    void shellReady();
    /** First thing in the product's destructor, on whichever thread it runs: the shell's timer,
        announcer and queued steps stop, and a callback already running on the message thread is
        waited for, so that none of them reaches the product's hooks while its members go.
        Idempotent; the shell's own destructor calls it too. */
    void shellClosing();

    /** Held by a product's own message-thread callback (a timer of its own) while it runs: false
        once shellClosing has begun, and shellClosing waits for one that is running to end. */
    class Callback
    {
    public:
        explicit Callback (Processor& p) : hold (p.callbackLock), open (! p.closed.load()) {}
        explicit operator bool() const noexcept { return open; }

    private:
        const juce::ScopedLock hold;
        const bool open;
        JUCE_DECLARE_NON_COPYABLE (Callback)
    };

    /** The message thread, or no message manager at all (a test's one thread). */
    static bool callerIsMessageThread();

    /** The product's block, on the audio thread (see processBlock). */
    virtual void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;

    bool callerIsAudioThread() const noexcept
    {
        return ids.isAudioThread();
    }

    /** Forgets the restored program (a preset file or a swap replaced the sound). */
    void soundReplaced() noexcept { restoredProgram.store (-1); }

    std::atomic<int> currentProgram { 0 };

    // The product's hooks (see the threading contract above).
    /** First, on the calling thread: the restored tree (already checked) may be rewritten before
        anything reads it, so that entries a former layout wrote reach today's parameters. */
    virtual void migrateState (juce::ValueTree&) {}
    virtual void saveShared (juce::ValueTree&) {}
    virtual void saveOwned (juce::ValueTree&) {}
    /** Before the parameters are replaced: the product's shared part, read from the tree as
        restored (already checked, not rebuilt). */
    virtual void restoreShared (const juce::ValueTree&) {}
    /** On the calling thread, the rebuilt parameter tree just before it replaces the live one:
        a mark the product keeps on the tree's root goes in here, since JUCE's own timer writes
        the live tree on the message thread. */
    virtual void parametersRebuilt (juce::ValueTree&) {}
    /** After the parameters were replaced, on the calling thread. */
    virtual void parametersRestored() {}
    virtual void restoreOwned (const juce::ValueTree&) {}
    /** Last, on the saving thread: the whole tree about to be written (shared and owned parts in
        place), for a product whose children must come in an order of its own. */
    virtual void completeState (juce::ValueTree&) {}

    /** Before a program's values are applied, on the calling thread; the returned step (may be
        empty) runs on the message thread once they are. */
    virtual std::function<void()> programWillChange (int) { return {}; }
    /** After a program's values were applied, on the calling thread. */
    virtual void programChanged (int) {}

private:
    juce::AudioProcessorValueTreeState parameterTree;
    const juce::Identifier treeType;
    undo::History undoHistory { &ids }; // its message-thread members checked against ids, declared below
    std::atomic<float> scale { 1.0f };
    std::atomic<bool> dark { true };

    void noteAudioThread() noexcept
    {
        ids.noteAudioThread();
        blocksBegun.fetch_add (1, std::memory_order_relaxed);
    }

    /** The change stamps a program's own values took: after `from`, up to `to`. */
    struct StampRange
    {
        juce::uint32 from = 0, to = 0;
    };

    /** Sets the program's values; a parameter changed after stamp `since` is left alone. */
    void applyProgram (const Program& program, juce::uint32 since);
    void publishOwned();
    bool stepsPending() const;
    StampRange applyProgramHere (int index, juce::uint32 since = 0);
    void runQueuedProgram();
    /** The program's values told again from the message thread (see setCurrentProgram). */
    void retellLater (StampRange programStamps);
    /** The announcer's side, for a retell that fell due at `due`: wait, run it, or leave it out. */
    enum class Retell
    {
        wait,
        run,
        skip
    };
    Retell retellDecision (juce::uint32 due, juce::uint32 now);
    void retellProgram();
    void runOwned (std::function<void()> step);
    int useTimeSlice() final;

    /** The one thread, shared by every instance of this bundle (each bundle has its own), that
        tells the host the values a restore made off the message thread set (see
        setStateInformation). */
    struct Announcer : juce::TimeSliceThread
    {
        Announcer() : juce::TimeSliceThread ("state announcer") { startThread(); }
        // Waited for, never stopped by force (that aborts the host): its slices only read atomics
        // and post messages, and its clients are gone, so it ends as soon as it runs again.
        ~Announcer() override
        {
            signalThreadShouldExit();
            notify();
            waitForThreadToExit (-1);
        }
    };
    juce::SharedResourcePointer<Announcer> announcer;
    std::atomic<juce::uint32> announceAt { 0 };
    // Held by the announcer through its tells and by addListener and removeListener (after the
    // message thread's lock, where they take it); never by the audio thread.
    juce::CriticalSection listenerGate;

    // Final: a product's own member of the same name would silently take the shell's place.
    void handleAsyncUpdate() final;
    void timerCallback() final;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override;

    Config config;
    juce::StringArray order;
    std::atomic<int> restoredProgram { -1 };
    std::atomic<int> restores { 0 };
    std::atomic<bool> ready { false };
    ThreadIds ids; // the audio thread of the last block, the message thread as it last ran here
    std::atomic<int> queuedProgram { -1 };      // a host's choice made off the message thread
    std::atomic<int> queuedAtRestore { 0 };     // restores when it was queued: a later one wins
    std::atomic<bool> queuedPosted { false };   // the announcer has woken the message thread
    std::atomic<juce::uint32> queuedStamp { 0 };
    // A program applied on a host's thread: the values it set are told again from the message
    // thread at retellAt: those whose stamp is still after retellFrom and up to retellTo.
    std::atomic<juce::uint32> retellAt { 0 };
    std::atomic<juce::uint32> retellFrom { 0 }, retellTo { 0 };
    std::atomic<int> retellAtRestore { 0 };
    std::atomic<bool> retellDue { false }, retellAgain { false };
    std::atomic<bool> retellAgainAfterTell { false }; // the second tell waits for the first
    // The thread telling them: its own tells take no stamp.
    std::atomic<juce::Thread::ThreadID> retellingThread { nullptr };
    // Blocks begun (audio thread, relaxed); the announcer's own view of them, its thread only.
    std::atomic<juce::uint32> blocksBegun { 0 };
    juce::uint32 blocksPolled = 0, blocksMovedAt = 0, blocksAtDue = 0, dueSince = 0, waitingFor = 0;
    bool retellWaits = false, audioRanAtDue = false;
    juce::CriticalSection programLock;
    // Every parameter change takes the next stamp (any thread, lock-free), so that a queued
    // program knows which values the host set after it.
    std::atomic<juce::uint32> changeStamp { 0 };
    std::unique_ptr<std::atomic<juce::uint32>[]> changedAt;
    int changedCount = 0;

    // Held by the message thread's callbacks (timer, async update) while they run, so that
    // shellClosing can wait for one in flight; closed, once set, keeps every later one out.
    juce::CriticalSection callbackLock;
    std::atomic<bool> closed { false };

    mutable juce::CriticalSection ownedLock;
    params::RestoredValues restoredValues { parameterTree };
    std::vector<std::function<void()>> ownedSteps;
    juce::ValueTree ownedSnapshot;    // what saveOwned wrote last on the message thread
    juce::ValueTree restoredOwned;    // a restore's owned part while its step waits

    JUCE_DECLARE_NON_COPYABLE (Processor)
};
} // namespace qv::shell
