// The kit edits' placing: the sounds of a drop laid out once all are loaded, the kit's
// sounds spread over the extra outputs, and the roots and keys asked of single sounds.
//
// Threading: message thread, under the kit's lock. The zone list is replaced or edited here and
// reaches the audio thread with the next publish.

#include "sampler/processor/KitEdits.h"

#include "sampler/drops/SoundKinds.h"
#include "sampler/kits/DropOrder.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitModes.h"
#include "sampler/processor/KitState.h"
#include "sampler/processor/ServiceHost.h"
#include "sampler/processor/WindowValues.h"

namespace qv::sampler
{
void KitEdits::placeDroppedSounds()
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    // Taken out first, so that a late load result can never place the same drop twice.
    const auto plan = std::exchange (dropPlan, PlacementPlan {});
    int unreadable = 0;
    auto records = drops::recordsOf (plan, unreadable);
    auto kit = drops::placeRecords (std::move (records), modes.kitMode(), plan.dropped, unreadable);
    // With nothing to place, the kit, its mode and the pick stay as they were and only the status
    // line changes. The drop plan is used up all the same.
    if (kit.zones.empty())
    {
        host.setStatus (kit.status);
        return;
    }

    const undo::EditScope step (&host.history()); // a step only on the message thread
    if (kit.switchToBeats)
        host.setPlain ("mode", 0.0f);
    // This has to come before setZones, because it copies the zones, name and baseline that are
    // about to be replaced.
    kitState.keepAsPreviousKit();
    editing.pick (0);
    if (! kit.melodic)
    {
        // The next key and the used paths are read from kit.zones here, ahead of the move into
        // setZones that gives the list away.
        windowValues.setLastKey (36);
        windowValues.setNextSoundKey (drops::nextDropKey (kit.highest + 1, kit.zones));
        juce::StringArray used;
        for (const auto& z : kit.zones)
            used.add (z.path);
        host.notifySoundsUsed (used);
    }
    editing.setZones (std::move (kit.zones));
    // The name follows the zones, so that the baselines taken with it describe the newly placed
    // kit.
    editing.setKitName (plan.kitName);
    dropHint = kit.hint;
    host.setStatus (kit.status);
}

// Works on a copy of the zones and installs it in one undo step. The result counts the sounds
// handled when spreading by kind, and otherwise the extra outputs given out.
int KitEdits::spreadOutputs (bool byKind)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    const undo::EditScope step (&host.history());
    auto copy = kitService.list().zones();
    std::vector<size_t> shown;
    // Zones with a source or the preview flag are passed over and keep the output they have.
    for (size_t i = 0; i < copy.size(); ++i)
        if (! copy[i].source && ! copy[i].preview)
            shown.push_back (i);
    // Only the indices are sorted, so the zones keep their places in the list; sounds with the
    // same low key stay in list order.
    std::stable_sort (shown.begin(), shown.end(), [&copy] (size_t a, size_t b) { return copy[a].keyLow < copy[b].keyLow; });

    int count = 0;
    if (byKind)
    {
        for (const auto i : shown)
            copy[i].outputBus = soundinfo::outputForKind (copy[i]);
        count = (int) shown.size();
    }
    else
    {
        // Sounds with exactly the same key range share an output. Ranges 36-36, 36-36 and 38-38
        // give outputs 1, 1 and 2.
        std::vector<std::pair<int, int>> ranges;
        for (const auto i : shown)
        {
            const std::pair<int, int> range { copy[i].keyLow, copy[i].keyHigh };
            auto found = std::find (ranges.begin(), ranges.end(), range);
            if (found == ranges.end())
            {
                ranges.push_back (range);
                found = std::prev (ranges.end());
            }
            const int at = (int) std::distance (ranges.begin(), found);
            // The first fifteen ranges take outputs 1 to 15; a sixteenth, at position 15, goes to
            // output 0, as do those after it.
            copy[i].outputBus = at < 15 ? at + 1 : 0;
        }
        count = std::min ((int) ranges.size(), 15);
    }
    editing.setZones (std::move (copy));
    return count;
}

int KitEdits::countEnabledExtraOutputs() const
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    int enabled = 0;
    // Output 0 is not an extra one, so the count runs from 0 to 15.
    for (int bus = 1; bus < 16; ++bus)
        if (host.isOutputOn (bus))
            ++enabled;
    return enabled;
}

void KitEdits::refindRoot (int index)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    // The index is tested before it is used, and returning here leaves no undo step for a sound
    // whose sample is absent.
    if (! kitService.list().isValidIndex (index) || kitService.list().zones()[(size_t) index].sample == nullptr)
        return;
    const undo::EditScope step (&host.history());
    // The flag is set before settleArrivals goes over the zones, and the publish comes last
    // because edits reach the audio thread only with one.
    editing.editZone (index, [] (Zone& z) { z.loopAndRootOnArrival = true; });
    settleArrivals (host, kitService.list().zones(), songTempo());
    editing.publishZones();
}

KitEdits::SoundKey KitEdits::keyOfZone (int index)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    if (! kitService.list().isValidIndex (index))
        return {};
    const auto& z = kitService.list().zones()[(size_t) index];
    // A key written in the sound's name wins over the analysed one and is returned without being
    // remembered.
    if (const auto named = soundinfo::keyFromName (soundinfo::nameOfSound (z)); named.pitchClass >= 0)
        return named;
    if (z.sample == nullptr || z.sample->key < 0)
        return {};
    const SoundKey analysed { z.sample->key, z.sample->minor, false };
    // Keys are remembered by path, so sounds with no path and the starter sounds are left out.
    if (z.path.isNotEmpty() && ! isStarterPath (z.path))
        soundinfo::rememberKey (z.path, analysed);
    return analysed;
}
} // namespace qv::sampler
