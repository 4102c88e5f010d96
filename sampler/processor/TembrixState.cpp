// The kit's sound modes, its moves along the keys and its step rows; the processor's side of the
// host state, programs and undo texts is its KitState (KitState.h).
//
// Threading: every operation here runs on the message thread, but stopProgression (any thread).

#include "sampler/processor/TembrixProcessor.h"

#include "sampler/dsp/KitTranspose.h"
#include "sampler/dsp/SoundModes.h"
#include "sampler/processor/StepRows.h"
#include "sampler/processor/TembrixParameters.h"

namespace qv::sampler
{
juce::StringArray TembrixProcessor::guardExcludedIdList() { return guardExcludedIds(); }

void TembrixProcessor::stopProgression()
{
    // The player's own state is the audio thread's: the play request is taken back, and the
    // next block stops the progression and lets its notes go.
    if (progressionPlayer.uiPlay.exchange (false))
        progressionPlayer.stoppedSignal.store (true);
}

//==============================================================================
// Sound modes.

PlayMode TembrixProcessor::kitMode() const
{
    return kitModeFromCode ((int) parameters().getRawParameterValue ("mode")->load());
}

void TembrixProcessor::setMode (PlayMode mode)
{
    if (auto* p = parameters().getParameter ("mode"))
        setPlain (*p, (float) codeOf (mode));
}

void TembrixProcessor::setKitMode (PlayMode mode)
{
    const undo::EditScope step (&history());
    if (auto* p = parameters().getParameter ("mode"))
    {
        p->beginChangeGesture();
        setPlain (*p, (float) codeOf (kitModeFromCode (codeOf (mode))));
        p->endChangeGesture();
    }
    const juce::ScopedLock hold (kitService.lock());
    auto copy = kitService.list().zones();
    for (auto& z : copy)
        z.mode = PlayMode::followKit;
    setZones (std::move (copy));
}

void TembrixProcessor::setSoundMode (int zone, PlayMode mode)
{
    if (! kitService.list().isValidIndex (zone))
    {
        setKitMode (mode);
        return;
    }
    const undo::EditScope step (&history());
    const PlayMode kit = kitMode();
    const juce::ScopedLock hold (kitService.lock());
    editZone (zone, [mode, kit] (Zone& z) { z.mode = mode == kit ? PlayMode::followKit : kitModeFromCode (codeOf (mode)); });
}

bool TembrixProcessor::hasMelodicSound() const
{
    // Modulation of the kit's mode comes with the modulation routes; until then the parameter is it.
    return modes::anyMelodic (kitService.list().zones(), kitMode());
}

PlayMode TembrixProcessor::modeForNewSound (PlayMode mode, std::vector<Zone>& zones, int exceptId)
{
    PlayMode newKitMode = kitMode();
    const PlayMode own = modes::forNewSound (mode, newKitMode, zones, exceptId, newKitMode);
    if (newKitMode != kitMode())
        setMode (newKitMode);
    return own;
}

//==============================================================================
// Moving the kit.

int TembrixProcessor::lowestKitKey() const { return keys::lowestKey (kitService.list().zones()); }

int TembrixProcessor::findFreeKey (int key, const std::vector<Zone>* zones) const
{
    return keys::findFreeKey (key, zones != nullptr ? *zones : kitService.list().zones());
}

int TembrixProcessor::nextFreeKey() const { return keys::nextFreeKey (kitService.list().zones()); }

bool TembrixProcessor::transposeKit (int semitones)
{
    const juce::ScopedLock hold (kitService.lock());
    auto move = keys::transpose (kitService.list().zones(), semitones, kitStateService.lastKey(), kitStateService.nextSoundKey());
    if (move.result == keys::Move::Result::none)
        return true;
    if (move.result != keys::Move::Result::moved)
    {
        setStatus (move.status);
        return false;
    }
    const undo::EditScope step (&history());
    kitStateService.setLastKey (move.lastKey);
    kitStateService.setNextSoundKey (move.nextSoundKey);
    setZones (std::move (move.zones));
    setStatus (move.status);
    return true;
}

bool TembrixProcessor::moveKitTo (int key)
{
    const int lowest = lowestKitKey();
    if (lowest < 0)
    {
        setStatus ("no sounds on the keys to move");
        return false;
    }
    return transposeKit (juce::jlimit (0, 127, key) - lowest);
}

//==============================================================================
// Step rows.

void TembrixProcessor::syncStepRows()
{
    // The rows belong to the message thread: a kit a host restores on a thread of its own is
    // bound there, when the restore's owned part runs.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && ! mm->isThisTheMessageThread())
        return;
    if (rows::sync (stepPlayer, kitService.list().zones()))
        ++rowChanges;
}

void TembrixProcessor::unbindStepRows()
{
    rows::unbind (stepPlayer);
    ++rowChanges;
}
} // namespace qv::sampler
