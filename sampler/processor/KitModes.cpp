#include "sampler/processor/KitModes.h"

#include "sampler/dsp/KitTranspose.h"
#include "sampler/dsp/SoundModes.h"
#include "sampler/processor/TembrixProcessor.h"

namespace qv::sampler
{
//==============================================================================
// Sound modes.

PlayMode KitModes::kitMode() const
{
    return kitModeFromCode ((int) processor.parameters().getRawParameterValue ("mode")->load());
}

void KitModes::setMode (PlayMode mode)
{
    if (auto* p = processor.parameters().getParameter ("mode"))
        shell::Processor::setPlain (*p, (float) codeOf (mode));
}

void KitModes::setKitMode (PlayMode mode)
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    const undo::EditScope step (&processor.history());
    if (auto* p = processor.parameters().getParameter ("mode"))
    {
        p->beginChangeGesture();
        shell::Processor::setPlain (*p, (float) codeOf (kitModeFromCode (codeOf (mode))));
        p->endChangeGesture();
    }
    const juce::ScopedLock hold (kitService.lock());
    auto copy = kitService.list().zones();
    for (auto& z : copy)
        z.mode = PlayMode::followKit;
    editing.setZones (std::move (copy));
}

void KitModes::setSoundMode (int zone, PlayMode mode)
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    if (! kitService.list().isValidIndex (zone))
    {
        setKitMode (mode);
        return;
    }
    const undo::EditScope step (&processor.history());
    const PlayMode kit = kitMode();
    const juce::ScopedLock hold (kitService.lock());
    editing.editZone (zone, [mode, kit] (Zone& z) { z.mode = mode == kit ? PlayMode::followKit : kitModeFromCode (codeOf (mode)); });
}

bool KitModes::hasMelodicSound() const
{
    // Modulation of the kit's mode comes with the modulation routes; until then the parameter is it.
    return modes::anyMelodic (kitService.list().zones(), kitMode());
}

PlayMode KitModes::modeForNewSound (PlayMode mode, std::vector<Zone>& zones, int exceptId)
{
    PlayMode newKitMode = kitMode();
    const PlayMode own = modes::forNewSound (mode, newKitMode, zones, exceptId, newKitMode);
    if (newKitMode != kitMode())
        setMode (newKitMode);
    return own;
}

//==============================================================================
// Moving the kit.

int KitModes::lowestKitKey() const { return keys::lowestKey (kitService.list().zones()); }

int KitModes::findFreeKey (int key, const std::vector<Zone>* zones) const
{
    return keys::findFreeKey (key, zones != nullptr ? *zones : kitService.list().zones());
}

int KitModes::nextFreeKey() const { return keys::nextFreeKey (kitService.list().zones()); }

bool KitModes::transposeKit (int semitones)
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    const juce::ScopedLock hold (kitService.lock());
    auto move = keys::transpose (kitService.list().zones(), semitones, processor.kitState().lastKey(), processor.kitState().nextSoundKey());
    if (move.result == keys::Move::Result::none)
        return true;
    if (move.result != keys::Move::Result::moved)
    {
        processor.setStatus (move.status);
        return false;
    }
    const undo::EditScope step (&processor.history());
    processor.kitState().setLastKey (move.lastKey);
    processor.kitState().setNextSoundKey (move.nextSoundKey);
    editing.setZones (std::move (move.zones));
    processor.setStatus (move.status);
    return true;
}

bool KitModes::moveKitTo (int key)
{
    QV_ASSERT_MESSAGE_THREAD (processor.threads());
    const int lowest = lowestKitKey();
    if (lowest < 0)
    {
        processor.setStatus ("no sounds on the keys to move");
        return false;
    }
    return transposeKit (juce::jlimit (0, 127, key) - lowest);
}
} // namespace qv::sampler
