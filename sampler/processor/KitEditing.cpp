/*
 * Changes to the sounds are made on the live zone list or by installing a new one, and then go
 * through publishZones, which makes a snapshot of the list and hands it to the mailbox for the
 * audio thread. editSound and removeZone open their own undo step; editZone, setZones, changeZones
 * and takePaths leave that to the caller. The plain forwarding members publish nothing, and
 * setKitName takes the kit's lock to set the name and its baselines together.
 */
#include "sampler/processor/KitEditing.h"

#include "sampler/dsp/KitText.h"
#include "sampler/processor/SampleResolver.h"

#include <juce_events/juce_events.h>

namespace qv::sampler
{
const Zone* KitEditing::zone (int index) const noexcept
{
    const auto& list = kitService.list();
    return list.isValidIndex (index) ? &list.zones()[(size_t) index] : nullptr;
}

void KitEditing::editSound (int index, const std::function<void (Zone&)>& edit)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    if (! kitService.list().isValidIndex (index))
        return;
    const undo::EditScope step (&history);
    editZone (index, edit);
}

void KitEditing::editZone (int index, const std::function<void (Zone&)>& edit)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    if (kitService.list().edit (index, edit))
        publishZones();
}

// The cap comes first so that no id or sample is spent on a sound that is cut off. Samples are
// resolved before the install, and the pick is limited afterwards because it needs the new size.
void KitEditing::setZones (std::vector<Zone>&& newZones)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    auto& list = kitService.list();
    ZoneList::capToMaximum (newZones);
    list.assignIds (newZones);
    resolver.resolveSamples (newZones);
    list.install (std::move (newZones));
    kitService.selection().keepWithin (list.size());
    publishZones();
}

void KitEditing::removeZone (int index)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    if (! kitService.list().isValidIndex (index))
        return;
    const undo::EditScope step (&history);
    auto copy = kitService.list().zones();
    copy.erase (copy.begin() + index);
    setZones (std::move (copy));
}

void KitEditing::takePaths (const std::vector<Zone>& saved)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    auto& live = kitService.list().zones();
    // Stops at the shorter list: with five live sounds and three saved ones, the last two keep
    // their paths.
    for (size_t i = 0; i < live.size() && i < saved.size(); ++i)
        live[i].path = saved[i].path;
    publishZones();
}

void KitEditing::publishZones()
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    host.syncStepRows();
    auto snapshot = kitService.list().makeSnapshot();
    // The slots are written into the snapshot itself, so this has to happen before it is moved
    // into the mailbox.
    voices.assignCompressorSlots (*snapshot);
    kitService.mailbox().publish (std::move (snapshot));
    kitService.list().notePublished();
}

void KitEditing::changeZones (const std::function<bool (std::vector<Zone>&)>& change)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    auto& live = kitService.list().zones();
    [[maybe_unused]] const auto count = live.size();
    const bool changed = change (live);
    // Checks in debug builds that change kept the number of sounds; the count has no other use.
    jassert (live.size() == count);
    if (changed)
        publishZones();
}

void KitEditing::setLastSpreadZoneId (int32_t id)
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    kitService.list().setLastSpreadZoneId (id);
}

int KitEditing::freeRetired()
{
    QV_ASSERT_MESSAGE_THREAD (ids);
    return kitService.mailbox().freeRetired();
}

void KitEditing::rename (const juce::String& name) { kitService.rename (name); }
void KitEditing::setBase (const juce::String& text) { kitService.setBase (text); }
void KitEditing::setStepsBase (const juce::String& text) { kitService.setStepsBase (text); }
void KitEditing::setLoadingForPreset (bool on) { kitService.setLoadingForPreset (on); }
void KitEditing::keepPrevious (KitService::Previous kit) { kitService.keepPrevious (std::move (kit)); }
KitService::Previous KitEditing::takePrevious() { return kitService.takePrevious(); }

void KitEditing::setKitName (const juce::String& name)
{
    const juce::ScopedLock hold (kitService.lock());
    kitService.rename (name);
    kitService.setBase (kits::asText (kitService.list().zones()));
    // The steps are the message thread's: a kit a program names on a host's thread has the
    // steps' baseline taken by the program's owned step.
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    // With no message manager at all, the steps' baseline is taken as well.
    if (messages == nullptr || messages->isThisTheMessageThread())
        kitService.setStepsBase (steps.stateXml());
}
} // namespace qv::sampler
