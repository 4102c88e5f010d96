/*
 * Reads and changes the kit's play mode and shifts the kit along the keys. The kit's mode is held
 * in the "mode" parameter, and a zone set to followKit stores no mode of its own. Edits work out
 * new zones first and hand them to the editing road, while the key and mode rules come from
 * functions that are passed the current zones. A move also carries the window's last key and next
 * sound key, so these change in the same undo step as the zones.
 */
#include "sampler/processor/KitModes.h"

#include "sampler/dsp/KitTranspose.h"
#include "sampler/dsp/SoundModes.h"
#include "framework/shell/Processor.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/ServiceHost.h"
#include "sampler/processor/WindowValues.h"

namespace qv::sampler
{
//==============================================================================
// Sound modes.

PlayMode KitModes::kitMode() const
{
    return kitModeFromCode ((int) host.parameters().getRawParameterValue ("mode")->load());
}

void KitModes::setMode (PlayMode mode)
{
    if (auto* p = host.parameters().getParameter ("mode"))
        shell::Processor::setPlain (*p, (float) codeOf (mode));
}

void KitModes::setKitMode (PlayMode mode)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const undo::EditScope step (&host.history());
    if (auto* p = host.parameters().getParameter ("mode"))
    {
        p->beginChangeGesture();
        // The trip through kitModeFromCode keeps the stored code to a mode that kitMode() can read
        // back. The gesture calls around it let the host record the change as one edit.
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
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    if (! kitService.list().isValidIndex (zone))
    {
        setKitMode (mode);
        return;
    }
    const undo::EditScope step (&host.history());
    const PlayMode kit = kitMode();
    const juce::ScopedLock hold (kitService.lock());
    // A choice equal to the kit's mode is stored as followKit: with a beats kit, picking beats
    // leaves the sound following later kit changes, while picking melodic pins it.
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
    // The parameter is written only when the rule really switched the kit, so an ordinary new
    // sound leaves it alone.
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
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    auto move = keys::transpose (kitService.list().zones(), semitones, windowValues.lastKey(), windowValues.nextSoundKey());
    // A move that changes nothing counts as success and leaves no undo step; the step opens only
    // once neither this nor a refusal has returned.
    if (move.result == keys::Move::Result::none)
        return true;
    if (move.result != keys::Move::Result::moved)
    {
        host.setStatus (move.status);
        return false;
    }
    const undo::EditScope step (&host.history());
    windowValues.setLastKey (move.lastKey);
    windowValues.setNextSoundKey (move.nextSoundKey);
    editing.setZones (std::move (move.zones));
    host.setStatus (move.status);
    return true;
}

bool KitModes::moveKitTo (int key)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const int lowest = lowestKitKey();
    if (lowest < 0)
    {
        host.setStatus ("no sounds on the keys to move");
        return false;
    }
    // The target is clamped to 0 to 127 and turned into a distance: with the lowest key at 36, a
    // target of 48 moves the kit up 12 semitones.
    return transposeKit (juce::jlimit (0, 127, key) - lowest);
}
} // namespace qv::sampler
