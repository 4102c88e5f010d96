#include "framework/shell/Processor.h"

#include "framework/shell/StateTree.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace qv::shell
{
namespace
{
const juce::Identifier paramType ("PARAM");
constexpr juce::uint32 announceDelayMs = 30;
// Twice: soon, and once more when a busy host has surely done its own refresh.
constexpr juce::uint32 retellDelayMs = 60, retellAgainMs = 400;
// Audio runs when a block began this recently; a retell waits this long for the host's blocks.
constexpr juce::uint32 audioIdleMs = 250, retellWaitMs = 2000;

/** a after b, as stamps and millisecond counters wrap. */
bool after (juce::uint32 a, juce::uint32 b) noexcept { return (juce::int32) (a - b) > 0; }

juce::uint32 bitsOf (float value) noexcept
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

/** Whether a listener joining or leaving from this thread must first hold the message thread
    still: this is not the message thread, nor holding it already, and there is a message loop to
    answer. JUCE's plug-in message thread stops its loop for good when the last of a bundle's
    components is released, and a host may terminate an edit controller after that: no tell comes
    from that thread then, and a wait for it would never end. */
bool mustHoldMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && ! mm->currentThreadHasLockedMessageManager() && ! mm->hasStopMessageBeenSent();
}

/** Held while a listener joins or leaves: the message thread held still, where it has to be, and
    then the announcer's gate, the order in which JUCE's VST3 wrapper, too, takes the message
    thread's lock on a host's thread before its own. */
class ListenersStill
{
public:
    ListenersStill (bool holdMessageThread, juce::CriticalSection& gate)
    {
        if (holdMessageThread && mustHoldMessageThread())
            messageThread.emplace();
        announcer.emplace (gate);
    }

private:
    std::optional<juce::MessageManagerLock> messageThread;
    std::optional<juce::ScopedLock> announcer; // let go of first
};

/** A restored tree's properties and every child that is not a parameter entry. */
juce::ValueTree ownedPartOf (const juce::ValueTree& restored)
{
    juce::ValueTree owned (restored.getType());
    owned.copyPropertiesFrom (restored, nullptr);
    for (const auto& child : restored)
        if (! child.hasType (paramType))
            owned.appendChild (child.createCopy(), nullptr);
    return owned;
}
} // namespace

Processor::Processor (const BusesProperties& buses, juce::AudioProcessorValueTreeState::ParameterLayout layout,
                      Config configToUse)
    : juce::AudioProcessor (buses),
      parameterTree (*this, nullptr, "PARAMS", std::move (layout)),
      treeType (parameterTree.state.getType()),
      config (std::move (configToUse))
{
    order = freshOrder (parameterTree);
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        ids.noteMessageThread();
    changedCount = getParameters().size();
    // Three rows of one slot per parameter: the stamp of its last change (any notification),
    // the stamp of the last one that moved its value, and the bits of the value it moved to.
    changedAt.reset (new std::atomic<juce::uint32>[(size_t) juce::jmax (1, changedCount) * 3]);
    for (int i = 0; i < changedCount; ++i)
    {
        changedAt[(size_t) i].store (0);
        changedAt[(size_t) (changedCount + i)].store (0);
        changedAt[(size_t) (2 * changedCount + i)].store (bitsOf (getParameters()[i]->getValue()));
    }
    addListener (this);
    // The timer and the announcer start in shellReady: a host may make the processor on a thread
    // of its own, and neither may reach the product's hooks before its constructor is done.
}

Processor::~Processor()
{
    shellClosing();
    removeListener (this);
}

void Processor::shellReady()
{
    ready.store (true);
    startTimer (100);
    announcer->addTimeSliceClient (this);
    // The first snapshot, too, is taken on the message thread (at once when this is it), after
    // whatever the constructor queued there.
    runOwned ([] {});
}

void Processor::shellClosing()
{
    closed.store (true);
    // Waits for a time slice in progress.
    announcer->removeTimeSliceClient (this);
    stopTimer();
    cancelPendingUpdate();
    // Neither call waits for a callback already running on the message thread: this does, and
    // any later one sees closed.
    const juce::ScopedLock wait (callbackLock);
}

bool Processor::callerIsMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm == nullptr || mm->isThisTheMessageThread();
}

float Processor::clampedScale (const juce::var& restored)
{
    double v = 1.0;
    if (! readNumber (restored, v) || ! std::isfinite (v))
        return 1.0f;
    return (float) juce::jlimit (0.6, 2.0, v);
}

//==============================================================================
void Processor::setPlain (juce::RangedAudioParameter& p, float plainValue)
{
    const auto& range = p.getNormalisableRange();
    const float snapped = range.snapToLegalValue (juce::jlimit (range.start, range.end, plainValue));
    p.setValueNotifyingHost (range.convertTo0to1 (snapped));
}

void Processor::setPlain (const juce::String& id, float plainValue)
{
    if (auto* p = parameterTree.getParameter (id))
        setPlain (*p, plainValue);
}

//==============================================================================
int Processor::getNumPrograms()
{
    return config.programs == nullptr || config.programs->empty() ? 1 : (int) config.programs->size();
}

const juce::String Processor::getProgramName (int index)
{
    if (config.programs == nullptr || config.programs->empty())
        return index == 0 ? config.fallbackName : juce::String();
    if ((unsigned) index >= (unsigned) config.programs->size())
        return {};
    return (*config.programs)[(size_t) index].name;
}

void Processor::setCurrentProgram (int index)
{
    if (config.programs == nullptr || config.programs->empty())
        return;
    if ((unsigned) index >= (unsigned) config.programs->size())
        return;

    // A host that restored a project selects the saved program again; the restored sound, with
    // the user's changes to that program, is what the project holds.
    if (index == restoredProgram.load())
        return;
    if (config.reselectKeeps && index == getCurrentProgram())
        return;
    restoredProgram.store (-1);
    // Known threads are asked first, lock-free: asking JUCE for the message thread takes a
    // mutex, and a test's one thread may be message and audio thread at once.
    const bool onMessageThread = ids.isMessageThread();
    if (ready.load() && ! onMessageThread && callerIsAudioThread())
    {
        // Only atomics here. The message thread applies the newest program queued unless a
        // restore came since; the announcer wakes it.
        queuedAtRestore.store (restores.load());
        queuedStamp.store (++changeStamp);
        queuedPosted.store (false);
        queuedProgram.store (index);
        return;
    }
    queuedProgram.store (-1);
    const bool here = ! ready.load() || onMessageThread || callerIsMessageThread();
    const auto stamps = applyProgramHere (index);
    if (! here)
        retellLater (stamps);
}

void Processor::retellLater (StampRange programStamps)
{
    // JUCE's VST3 wrapper tells the host of a change made on this thread in its next block, but
    // keeps its controller's values only for changes made on the message thread; a host that
    // refreshes its controls from the controller after the program (Ardour does) keeps old
    // values for the parameters whose program value equals what it last saw. The values the
    // program set are told again from the message thread a little later, unless a state is
    // restored first (hosts reopening a project select the program, then restore: the restore
    // wins). Only those: the host takes a value told from the message thread as an edit, so
    // telling one the program left alone (a kept bypass) or one set since would put the
    // plug-in's old value over what the host has set meanwhile.
    if (retellAt.load() == 0)
        retellFrom.store (programStamps.from);
    retellTo.store (programStamps.to);
    retellAtRestore.store (restores.load());
    retellAgain.store (true);
    retellAt.store (juce::Time::getMillisecondCounter() + retellDelayMs);
}

void Processor::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    // A value told again is no change: it keeps the stamp the program gave it.
    if (retellingThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId())
        return;
    if ((unsigned) index >= (unsigned) changedCount)
        return;
    const auto stamp = ++changeStamp;
    changedAt[(size_t) index].store (stamp);
    // A host or a product that sets a value the parameter holds already moves nothing.
    const auto bits = bitsOf (value);
    if (changedAt[(size_t) (2 * changedCount + index)].exchange (bits) != bits)
        changedAt[(size_t) (changedCount + index)].store (stamp);
}

void Processor::runQueuedProgram()
{
    if (queuedProgram.load() < 0)
        return;
    // Taken before the queue is emptied, so that a save on another thread that finds it empty
    // waits for the program to be in place.
    const juce::ScopedLock hold (programLock);
    const int at = queuedAtRestore.load();
    const auto since = queuedStamp.load();
    const int index = queuedProgram.exchange (-1);
    if (index >= 0 && at == restores.load() && config.programs != nullptr
        && (unsigned) index < (unsigned) config.programs->size())
    {
        const auto stamps = applyProgramHere (index, since);
        // Applied by a save on a host's thread: told again as a host thread's program is.
        if (! callerIsMessageThread())
            retellLater (stamps);
    }
}

void Processor::retellProgram()
{
    if (retellAgainAfterTell.exchange (false))
    {
        auto none = 0u;
        retellAt.compare_exchange_strong (none, juce::Time::getMillisecondCounter() + retellAgainMs);
    }
    if (retellAtRestore.load() != restores.load())
        return;
    const auto from = retellFrom.load(), to = retellTo.load();
    retellingThread.store (juce::Thread::getCurrentThreadId());
    for (auto* p : getParameters())
    {
        const int i = p->getParameterIndex();
        if ((unsigned) i >= (unsigned) changedCount)
            continue;
        // What last moved it: setting a parameter again to the value it holds (Ardour's own
        // thread does so right after a program) is no value set since.
        const auto at = changedAt[(size_t) (changedCount + i)].load();
        if (after (at, from) && ! after (at, to))
            p->sendValueChangedMessageToListeners (p->getValue());
    }
    retellingThread.store (nullptr);
}

Processor::StampRange Processor::applyProgramHere (int index, juce::uint32 since)
{
    const juce::ScopedLock hold (programLock);
    const undo::EditScope step (&undoHistory);
    StampRange stamps;
    stamps.from = changeStamp.load();
    auto owned = programWillChange (index);
    currentProgram.store (index);
    applyProgram ((*config.programs)[(size_t) index], since);
    programChanged (index);
    stamps.to = changeStamp.load();
    if (owned)
        runOwned (std::move (owned));
    return stamps;
}

void Processor::selectProgram (int index)
{
    restoredProgram.store (-1);
    queuedProgram.store (-1);
    if (config.programs == nullptr || (unsigned) index >= (unsigned) config.programs->size())
        return;
    applyProgramHere (index);
}

void Processor::applyProgram (const Program& program, juce::uint32 since)
{
    // Stamps are compared as a wrapping difference: a host's change after `since` is newer. Only
    // up to now: what this program sets takes later stamps, and a program that lists an id twice
    // (its default first, then its own value) must not take its own first value for the host's.
    const auto before = changeStamp.load();
    const auto hostSetSince = [this, since, before] (const juce::AudioProcessorParameter& p)
    {
        const int i = p.getParameterIndex();
        if (since == 0 || (unsigned) i >= (unsigned) changedCount)
            return false;
        const auto at = changedAt[(size_t) i].load();
        return after (at, since) && ! after (at, before);
    };

    const auto named = [&program] (const juce::String& id)
    {
        for (const auto& [name, value] : program.values)
            if (id == name)
                return true;
        return false;
    };

    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            const auto& id = ranged->getParameterID();
            if (! config.keptIds.contains (id) && ! named (id) && ! hostSetSince (*ranged))
                ranged->setValueNotifyingHost (ranged->getDefaultValue());
        }

    for (const auto& [id, value] : program.values)
        if (! config.keptIds.contains (id))
            if (auto* ranged = parameterTree.getParameter (juce::String (id)); ranged != nullptr && ! hostSetSince (*ranged))
                setPlain (*ranged, value);
}

void Processor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int)
{
    // The user has started to change the sound: selecting the program again now means it.
    restoredProgram.store (-1);
}

//==============================================================================
void Processor::getStateInformation (juce::MemoryBlock& dest)
{
    const bool here = callerIsMessageThread();
    if (here)
        runOwnedSteps();
    else
    {
        // A program the audio thread queued is applied here rather than waited for: the message
        // thread may be busy, or waiting for this very call, and a save made after a program
        // holds the program's values.
        runQueuedProgram();
        // A program or restore made off the message thread waits there for its owned part to be
        // taken: give the message thread a moment, so that the save holds it as the product
        // does. Never long, since the message thread may itself be waiting for this one.
        for (int i = 0; i < 50 && stepsPending(); ++i)
            juce::Thread::sleep (10);
    }

    juce::ValueTree state;
    {
        // Not in the midst of a program another thread is applying.
        const juce::ScopedLock hold (programLock);
        state = rebuildParameters (parameterTree.copyState(), parameterTree, order, false, treeType);
    }

    juce::ValueTree owned;
    if (here)
    {
        owned = juce::ValueTree (state.getType());
        saveOwned (owned);
        const juce::ScopedLock hold (ownedLock);
        ownedSnapshot = owned.createCopy();
    }
    else
    {
        const juce::ScopedLock hold (ownedLock);
        owned = (restoredOwned.isValid() ? restoredOwned : ownedSnapshot).createCopy();
    }

    // The owned properties first, so that a shared one the product writes in their midst keeps
    // its place (setProperty on a present name replaces it where it stands).
    if (owned.isValid())
        state.copyPropertiesFrom (owned, nullptr);
    saveShared (state);
    if (owned.isValid())
        for (const auto& child : owned)
            state.appendChild (child.createCopy(), nullptr);
    completeState (state);

    writeState (state, dest);
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    undoHistory.clear();

    auto restored = readState (data, sizeInBytes, treeType, config.rootAnyCase);
    if (! restored.isValid())
        return;
    migrateState (restored);

    ++restores;
    queuedProgram.store (-1);
    retellAt.store (0);
    restoreShared (restored);
    auto rebuilt = rebuildParameters (restored, parameterTree, order, true, treeType);
    parametersRebuilt (rebuilt);
    parameterTree.replaceState (rebuilt);
    parametersRestored();
    restoredProgram.store (currentProgram.load());

    if (callerIsMessageThread())
    {
        runOwnedSteps();
        restoreOwned (restored);
        publishOwned();
        return;
    }

    {
        const juce::ScopedLock hold (ownedLock);
        restoredOwned = ownedPartOf (restored);
        ownedSteps.push_back ([this, restored] { restoreOwned (restored); });
    }
    triggerAsyncUpdate();

    // JUCE's VST3 wrapper hears nothing of what a restore sets, and changes made off the message
    // thread before it (a host reopening a project selects the program first) wait in its queue
    // for the host's next block, which would put them back over the restored values. Once this
    // call has returned, the restored values are told again from the shell's own thread.
    announceAt.store (juce::Time::getMillisecondCounter() + announceDelayMs);
}

Processor::Retell Processor::retellDecision (juce::uint32 due, juce::uint32 now)
{
    // While audio runs, a value the host set before the retell fell due may still wait for the
    // host's next block, and telling the program's value now would put it back over the
    // host's: the retell waits for two blocks begun since (the first may have been gathered
    // before), after which such a value has arrived, taken its stamp and is left alone. Audio
    // that stalls longer leaves this retell out rather than risk it.
    if (! retellWaits || waitingFor != due)
    {
        retellWaits = true;
        waitingFor = due;
        dueSince = now;
        blocksAtDue = blocksPolled;
        audioRanAtDue = blocksMovedAt != 0 && now - blocksMovedAt < audioIdleMs;
    }
    const bool arrived = ! audioRanAtDue || blocksPolled - blocksAtDue >= 2;
    if (! arrived && now - dueSince < retellWaitMs)
        return Retell::wait;
    retellWaits = false;
    return arrived ? Retell::run : Retell::skip;
}

int Processor::useTimeSlice()
{
    if (queuedProgram.load() >= 0 && ! queuedPosted.exchange (true))
        triggerAsyncUpdate();
    const auto now = juce::Time::getMillisecondCounter();
    if (const auto blocks = blocksBegun.load (std::memory_order_relaxed); blocks != blocksPolled)
    {
        blocksPolled = blocks;
        blocksMovedAt = now;
    }
    int idle = 10;
    if (const auto retell = retellAt.load(); retell != 0 && ! after (retell, now))
    {
        const auto decision = retellDecision (retell, now);
        if (decision == Retell::wait)
        {
            idle = 2;
        }
        else
        {
            // The second tell counts from when the first is told: a message thread busy past
            // both moments would otherwise tell them as one, and a host refreshing its controls
            // once that thread is free would see a single tell.
            auto expected = retell;
            const bool again = retellAgain.exchange (false);
            const auto next = again && decision != Retell::run ? now + retellAgainMs : 0u;
            if (retellAt.compare_exchange_strong (expected, next) && decision == Retell::run)
            {
                retellAgainAfterTell.store (again);
                retellDue.store (true);
                triggerAsyncUpdate();
            }
        }
    }
    const auto due = announceAt.load();
    if (due == 0)
        return idle;
    if ((int) (juce::Time::getMillisecondCounter() - due) < 0)
        return juce::jmin (idle, 5);
    auto expected = due;
    announceAt.compare_exchange_strong (expected, 0u); // a restore since then asks again
    // The host may terminate its edit controller meanwhile, on a thread of its own: the
    // controller leaves the listener list (and only then drops its processor) once the last of
    // these tells has returned. Under the gate the tells reach the wrapper's queue for the host's
    // next block, the stamps and the products' own notes, none of which waits for the message
    // thread or for a thread that may be adding or removing a listener (which holds the message
    // thread still while it waits for the gate).
    const juce::ScopedLock tell (listenerGate);
    for (auto* p : getParameters())
        p->sendValueChangedMessageToListeners (p->getValue());
    return idle;
}

// JUCE's VST3 edit controller joins when the host connects it and leaves when the host terminates
// it, on the host's thread, which on Linux is not the plug-in's message thread unless an editor
// has handed JUCE the host's run loop; it drops its processor right after it leaves. Every tell
// made on the message thread (a retell, a queued program, a deferred flush, a preset, an undo, a
// control the user moves, a gesture) runs inside one of that thread's callbacks, so while the
// message thread is held still none is under way, and none it makes later finds a listener that
// has left. The message thread must never wait for a host's thread that is adding or removing a
// listener: JUCE's wrapper already assumes as much when the host disconnects and releases its
// component, taking the same lock there. Also an add: one that grows the list moves the storage a
// tell under way is walking.
//
// Not for the shell's own listener: it joins in the constructor and leaves in the destructor, on
// whichever thread the host makes and lets go of the processor, where no tell reaches a processor
// that is not yet or no longer whole, and the message thread may be waiting for that host thread.
void Processor::addListener (juce::AudioProcessorListener* listener)
{
    const ListenersStill still (listener != this, listenerGate);
    juce::AudioProcessor::addListener (listener);
}

void Processor::removeListener (juce::AudioProcessorListener* listener)
{
    const ListenersStill still (listener != this, listenerGate);
    juce::AudioProcessor::removeListener (listener);
}

//==============================================================================
void Processor::runOwned (std::function<void()> step)
{
    if (! ready.load())
    {
        // The constructor's steps wait for shellReady, which runs them on the message thread.
        const juce::ScopedLock hold (ownedLock);
        ownedSteps.push_back (std::move (step));
        return;
    }
    if (callerIsMessageThread())
    {
        runOwnedSteps();
        step();
        publishOwned();
        return;
    }
    {
        const juce::ScopedLock hold (ownedLock);
        ownedSteps.push_back (std::move (step));
    }
    triggerAsyncUpdate();
}

void Processor::runOwnedSteps()
{
    runQueuedProgram();
    std::vector<std::function<void()>> steps;
    {
        const juce::ScopedLock hold (ownedLock);
        steps.swap (ownedSteps);
    }
    if (steps.empty())
        return;
    for (auto& step : steps)
        step();
    publishOwned();
}

void Processor::publishOwned()
{
    juce::ValueTree owned (treeType);
    saveOwned (owned);
    const juce::ScopedLock hold (ownedLock);
    ownedSnapshot = owned;
    if (ownedSteps.empty())
        restoredOwned = {};
}

bool Processor::stepsPending() const
{
    const juce::ScopedLock hold (ownedLock);
    return queuedProgram.load() >= 0 || restoredOwned.isValid() || ! ownedSteps.empty();
}

void Processor::handleAsyncUpdate()
{
    const juce::ScopedLock hold (callbackLock);
    if (closed.load() || ! ready.load())
        return;
    ids.noteMessageThread();
    runOwnedSteps();
    if (retellDue.exchange (false))
        retellProgram();
}

void Processor::timerCallback()
{
    const juce::ScopedLock hold (callbackLock);
    if (closed.load())
        return;
    ids.noteMessageThread();
    runOwnedSteps();
    publishOwned();
}
} // namespace qv::shell
