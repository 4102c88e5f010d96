#include "framework/shell/Processor.h"

#include "framework/shell/StateTree.h"

#include <cmath>

namespace qv::shell
{
namespace
{
const juce::Identifier paramType ("PARAM");
constexpr juce::uint32 announceDelayMs = 30;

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
      parameters (*this, nullptr, "PARAMS", std::move (layout)),
      config (std::move (configToUse))
{
    order = freshOrder (parameters);
    addListener (this);
    startTimer (100);
    announcer->addTimeSliceClient (this);
}

Processor::~Processor()
{
    announcer->removeTimeSliceClient (this);
    stopTimer();
    cancelPendingUpdate();
    removeListener (this);
}

void Processor::shellReady()
{
    // A host may make the processor on a thread of its own: the first snapshot, too, is taken on
    // the message thread (at once when this is it), after whatever the constructor queued there.
    runOwned ([] {});
}

bool Processor::callerIsMessageThread() const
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
    if (auto* p = parameters.getParameter (id))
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
    if (config.reselectKeeps && index == currentProgram.load())
        return;
    restoredProgram.store (-1);
    applyProgramHere (index);
}

void Processor::applyProgramHere (int index)
{
    const undo::EditScope step (&history);
    auto owned = programWillChange (index);
    currentProgram.store (index);
    applyProgram ((*config.programs)[(size_t) index]);
    programChanged (index);
    if (owned)
        runOwned (std::move (owned));
}

void Processor::selectProgram (int index)
{
    restoredProgram.store (-1);
    if (config.programs == nullptr || (unsigned) index >= (unsigned) config.programs->size())
        return;
    applyProgramHere (index);
}

void Processor::applyProgram (const Program& program)
{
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
            if (! config.keptIds.contains (id) && ! named (id))
                ranged->setValueNotifyingHost (ranged->getDefaultValue());
        }

    for (const auto& [id, value] : program.values)
        if (! config.keptIds.contains (id))
            setPlain (juce::String (id), value);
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

    auto state = rebuildParameters (parameters.copyState(), parameters, order, false);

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
        // A restore or program change made off the message thread waits there for its part to be
        // taken: give the message thread a moment, so that the save holds it as the product
        // does. Never long, since the message thread may itself be waiting for this one.
        for (int i = 0; i < 50 && stepsPending(); ++i)
            juce::Thread::sleep (10);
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
    history.clear();

    auto restored = readState (data, sizeInBytes, parameters.state.getType(), config.rootAnyCase);
    if (! restored.isValid())
        return;
    migrateState (restored);

    ++restores;
    restoreShared (restored);
    parameters.replaceState (rebuildParameters (restored, parameters, order, true));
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

int Processor::useTimeSlice()
{
    const auto due = announceAt.load();
    if (due == 0)
        return 100;
    if ((int) (juce::Time::getMillisecondCounter() - due) < 0)
        return 5;
    auto expected = due;
    announceAt.compare_exchange_strong (expected, 0u); // a restore since then asks again
    for (auto* p : getParameters())
        p->sendValueChangedMessageToListeners (p->getValue());
    return 100;
}

//==============================================================================
void Processor::runOwned (std::function<void()> step)
{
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
    juce::ValueTree owned (parameters.state.getType());
    saveOwned (owned);
    const juce::ScopedLock hold (ownedLock);
    ownedSnapshot = owned;
    if (ownedSteps.empty())
        restoredOwned = {};
}

bool Processor::stepsPending() const
{
    const juce::ScopedLock hold (ownedLock);
    return restoredOwned.isValid() || ! ownedSteps.empty();
}

void Processor::handleAsyncUpdate() { runOwnedSteps(); }

void Processor::timerCallback()
{
    runOwnedSteps();
    publishOwned();
}
} // namespace qv::shell
