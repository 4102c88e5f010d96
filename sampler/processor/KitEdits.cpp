// The kit edits: slicing, sounds from takes and parts, outputs, sounds on keys, the browsing
// sound and the audition of parts, and the placing: the sounds of a drop laid out once all are
// loaded, the kit's sounds spread over the extra outputs, and the roots and keys asked of single
// sounds. The model work is sampler/kits; these install what it makes, one undo step per edit,
// and say what happened through the status line.
//
// Threading: message thread only, checked at each entry, under the kit's lock where the kit is
// read or replaced. The zone list is replaced or edited here and reaches the audio thread with
// the next publish.

#include "sampler/processor/KitEdits.h"

#include "platform/Folders.h"
#include "sampler/drops/SoundKinds.h"
#include "sampler/dsp/KitTranspose.h"
#include "sampler/dsp/LiveService.h"
#include "sampler/dsp/SoundModes.h"
#include "sampler/kits/DropOrder.h"
#include "sampler/kits/KeyPlacing.h"
#include "sampler/kits/Parts.h"
#include "sampler/kits/Slicing.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitModes.h"
#include "sampler/processor/KitSamples.h"
#include "sampler/processor/KitState.h"
#include "sampler/processor/LoadingService.h"
#include "sampler/processor/PreviewService.h"
#include "sampler/processor/ServiceHost.h"
#include "sampler/processor/WindowValues.h"

#include <algorithm>

namespace qv::sampler
{
namespace
{
// Closed and open hats both count. The name alone decides, so a hat whose name is not recognised
// is placed like any other sound.
bool isHatName (const juce::String& name)
{
    const int kind = soundinfo::kindFromName (name);
    return kind == soundinfo::closedHat || kind == soundinfo::openHat;
}
} // namespace

//==============================================================================
// Slices.

double KitEdits::songTempo() const { return kits::clampedTempo (live.hostTempo()); }

int KitEdits::parentZoneIndex (int zone) const
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    return kits::parentZoneIndex (kitService.list().zones(), zone);
}

std::vector<double> KitEdits::findSlices (const Zone& zone) const
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    return kits::findSlices (zone, songTempo());
}

int KitEdits::sliceOnKeys (int zone)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    auto& list = kitService.list();
    auto plan = kits::sliceOnKeys (list.zones(), zone, songTempo());
    // The plan is worked out before the undo step opens, so a sound that gives no slices leaves no
    // step, no status line and an unchanged kit.
    if (plan.count == 0)
        return 0;
    const undo::EditScope step (&host.history());
    editing.setZones (std::move (plan.zones));
    // The install replaced the list, so the index passed in may no longer be the sliced sound; it
    // is found again by its id and picked.
    const auto& installed = list.zones();
    for (size_t i = 0; i < installed.size(); ++i)
        if (installed[i].id == plan.sourceId)
            editing.pick ((int) i);
    host.setStatus (plan.status);
    return plan.count;
}

juce::MidiFile KitEdits::slicesMidiFile (int zone) const
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    return kits::slicesMidiFile (kitService.list().zones(), zone, songTempo());
}

juce::String KitEdits::writeSlicesMidi (int zone) const
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const auto temp = platform::tempFolder();
    // Without a temp folder nothing is written, and the caller gets an empty path.
    if (temp.getFullPathName().isEmpty())
        return {};
    return kits::writeSlicesMidi (kitService.list().zones(), zone, songTempo(), temp.getChildFile ("Tembrix MIDI"));
}

//==============================================================================
// Sounds from takes and parts.

int KitEdits::makeSoundFromTake (int zone, double from, double to)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    auto& list = kitService.list();
    // The step covers both the possible mode switch and the new list, so one undo takes back the
    // two together.
    const undo::EditScope step (&host.history());
    auto edit = kits::soundFromTake (list.zones(), zone, from, to, modes.kitMode());
    if (edit.index < 0)
    {
        // A refusal without a text leaves the status line as it was; the caller still gets -1.
        if (edit.status.isNotEmpty())
            host.setStatus (edit.status);
        return -1;
    }
    // The plan was made for the current mode and may ask for another one; the mode is touched only
    // when the two differ.
    if (edit.kitMode != modes.kitMode())
        modes.setMode (edit.kitMode);
    editing.setZones (std::move (edit.zones));
    editing.pick (edit.index);
    // The id is read from the installed list, not from the plan, because setZones is what gives
    // the new sounds their ids.
    editing.setLastSpreadZoneId (list.zones()[(size_t) edit.index].id);
    host.setStatus (edit.status);
    return edit.index;
}

int KitEdits::addPartAsSound (int zone, double from, double to, int key, bool replace)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    auto& list = kitService.list();
    // Checked here because the sound's name is read at this index for the hat test below, before
    // the plan is made.
    if (! list.isValidIndex (zone))
        return -1;
    const undo::EditScope step (&host.history());
    auto edit = kits::partAsSound (list.zones(), zone, from, to, key, replace, isHatName (list.zones()[(size_t) zone].getDisplayName()));
    if (edit.index < 0)
    {
        if (edit.status.isNotEmpty())
            host.setStatus (edit.status);
        return -1;
    }
    // Copied now because edit.zones is moved into the kit below, while the path is still needed
    // for the notice at the end.
    const auto path = edit.zones[(size_t) edit.index].path;
    windowValues.setNextSoundKey (edit.nextSoundKey);
    editing.setZones (std::move (edit.zones));
    editing.pick (edit.index);
    windowValues.setLastKey (edit.lastKey);
    host.setStatus (edit.status);
    host.notifySoundUsed (path);
    return edit.index;
}

int KitEdits::moveSoundKeys (int zone, int fromKey, int toKey, bool copy)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    auto edit = kits::moveSoundKeys (kitService.list().zones(), zone, fromKey, toKey, copy);
    // A refused move hands back the index it was given, not -1, so the caller has an index to go
    // on with either way. No undo step is opened for it.
    if (edit.index < 0)
        return zone;
    const undo::EditScope step (&host.history());
    editing.pick (edit.index);
    windowValues.setLastKey (edit.lastKey);
    editing.setZones (std::move (edit.zones));
    return edit.index;
}

// Needs a loaded sample and does nothing without one. No undo step is opened here: the change
// belongs to the step the caller holds, if there is one.
void KitEdits::setSoundTempo (int zone, float bars, float bpm)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    if (! kitService.list().isValidIndex (zone) || kitService.list().zones()[(size_t) zone].sample == nullptr)
        return;
    editing.editZone (zone, [bars, bpm] (Zone& z) { kits::applyTempo (z, bars, bpm); });
}

// Opens its own undo step, unlike setSoundTempo and setZoneOutput. When the caller already holds
// one open, the edit is made within that.
void KitEdits::setZoneOverride (int zone, OwnSetting setting, float value)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const undo::EditScope step (&host.history());
    const juce::ScopedLock hold (kitService.lock());
    editing.editZone (zone, [setting, value] (Zone& z) { z.setOwn (setting, value); });
}

void KitEdits::clearZoneOverride (int zone, OwnSetting setting)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const undo::EditScope step (&host.history());
    const juce::ScopedLock hold (kitService.lock());
    editing.editZone (zone, [setting] (Zone& z) { z.clearOwn (setting); });
}

juce::String KitEdits::suggestKitName() const
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    return kits::suggestKitName (kitService.list().zones(), kitService.name());
}

// outputEdit only builds the edit; editZone applies and publishes it, and ignores an index outside
// the kit. The undo step is the caller's.
void KitEdits::setZoneOutput (int zone, int output)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    editing.editZone (zone, kits::outputEdit (output));
}

//==============================================================================
// Sounds on keys.

int KitEdits::pickedZoneKey() const
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    return kits::pickedZoneKey (kitService.list().zones(), editing.picked(), windowValues.lastKey());
}

juce::Array<int> KitEdits::zonesOnKey (int key) const
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    juce::Array<int> found;
    for (int i : kits::zonesOnKey (kitService.list().zones(), key))
        found.add (i);
    return found;
}

void KitEdits::setZoneKeys (int zone, int keyA, int keyB)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    // The keys may come in either order and are first held to the MIDI range: 140 and 36 become
    // 127 and 36, and the sound then plays from 36 to 127.
    const int a = juce::jlimit (0, 127, keyA), b = juce::jlimit (0, 127, keyB);
    editing.editZone (zone, [a, b] (Zone& z)
    {
        z.keyLow = std::min (a, b);
        z.keyHigh = std::max (a, b);
    });
}

void KitEdits::putSoundOnKey (int zone, int key)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    auto& list = kitService.list();
    if (! list.isValidIndex (zone))
        return;
    const undo::EditScope step (&host.history());
    const bool hat = isHatName (list.zones()[(size_t) zone].getDisplayName());
    // The sound changes in place, as neither the number, the order nor the ids of the sounds
    // change. Clamping and settling are done inside the change, so that the one publish that
    // follows already carries their results.
    editing.changeZones ([&] (std::vector<Zone>& zones)
    {
        kits::placeOnKey (zones[(size_t) zone], key, hat);
        clampZone (zones[(size_t) zone]);
        settleArrivals (host, zones, songTempo());
        return true;
    });
    const auto& z = list.zones()[(size_t) zone];
    // The search for the next free key starts just above the sound: one placed on 36 has it begin
    // at 37.
    windowValues.setNextSoundKey (modes.findFreeKey (z.keyLow + 1));
    host.notifySoundUsed (z.path);
    windowValues.setChopQuestionId (z.id);
    host.setStatus (z.getDisplayName().substring (0, 20) + " now plays on " + keys::noteName (z.keyLow));
}

void KitEdits::spreadSound (int zone, int lowKey, int highKey, int root)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    auto& list = kitService.list();
    if (! list.isValidIndex (zone))
        return;
    const undo::EditScope step (&host.history());
    // The mode for the new sound is worked out on a copy, in which the other sounds' modes may
    // change too. Only those modes are carried back to the live list below; the spread sound gets
    // its own mode separately.
    auto copy = list.zones();
    const int id = copy[(size_t) zone].id;
    const PlayMode own = modes.modeForNewSound (PlayMode::melodic, copy, id);
    const int lo = juce::jlimit (0, 127, std::min (lowKey, highKey)), hi = juce::jlimit (0, 127, std::max (lowKey, highKey));
    editing.changeZones ([&] (std::vector<Zone>& zones)
    {
        for (size_t i = 0; i < copy.size(); ++i)
            if ((int) i != zone)
                zones[i].mode = copy[i].mode;
        auto& z = zones[(size_t) zone];
        z.source = z.preview = false;
        z.keyLow = lo;
        z.keyHigh = hi;
        // A root that is given is held to 0 to 127; a negative one means none was asked for, and
        // the middle of the range is used. Keys 48 to 72 give 60, and 36 to 47 give 41, as the
        // division rounds down.
        z.root = root >= 0 ? juce::jlimit (0, 127, root) : (lo + hi) / 2;
        z.mode = own;
        z.choke = 0;
        z.loopAndRootOnArrival = true;
        // Keeps an asked root apart from the worked-out middle: -1 says the caller gave none. It
        // is set before settleArrivals runs on the list.
        z.placedRoot = root >= 0 ? juce::jlimit (0, 127, root) : -1;
        clampZone (z);
        settleArrivals (host, zones, songTempo());
        return true;
    });
    editing.setLastSpreadZoneId (id);
    const auto& z = list.zones()[(size_t) zone];
    host.setStatus (z.getDisplayName().substring (0, 20) + " plays across " + keys::noteName (z.keyLow) + " to " + keys::noteName (z.keyHigh));
}

void KitEdits::claimKeyRange (int keyA, int keyB, int keepId)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    auto& list = kitService.list();
    const auto* pickedSound = editing.pickedSound();
    // The pick is remembered by id, since claiming the range may change which index the sound has.
    // An id of 0 stands for no pick.
    const int picked = pickedSound != nullptr ? pickedSound->id : 0;
    editing.setZones (kits::claimKeyRange (list.zones(), keyA, keyB, keepId));
    // Falls back to the first sound when nothing was picked or when the picked sound did not
    // survive the claim.
    int kept = 0;
    for (int i = 0; i < list.size(); ++i)
        if (picked != 0 && list.zones()[(size_t) i].id == picked)
            kept = i;
    editing.pick (kept);
}

int KitEdits::setPreviewZone (const juce::String& path)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    auto& list = kitService.list();
    // The path is tested before the disk is touched, and the file is tested before the kit's lock
    // is taken, so a slow disk does not hold the lock. Each refusal returns -1 with the kit
    // unchanged.
    if (! isUsableSamplePath (path))
        return -1;
    const juce::File file (path);
    if (! file.existsAsFile() || ! samples.loader().canReadFile (file))
        return -1;
    const juce::ScopedLock hold (kitService.lock());
    auto zones = kits::withPreview (list.zones(), path);
    if (! zones.has_value())
        return -1;
    editing.setZones (std::move (*zones));
    // The browsing sound is expected at the end of the list; list refers to the live kit, so its
    // size here is the one after the install.
    editing.pick (list.size() - 1);
    return editing.picked();
}

void KitEdits::dropPreviewZones()
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    const auto& zones = kitService.list().zones();
    // Looks first, so that a kit with no browsing sound is not installed and published again for
    // nothing.
    if (std::any_of (zones.begin(), zones.end(), [] (const Zone& z) { return z.preview; }))
        editing.setZones (kits::withoutPreview (zones));
}

void KitEdits::playZonePart (int zone, double from, double to, bool loop)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    auto& list = kitService.list();
    if (! list.isValidIndex (zone) || list.zones()[(size_t) zone].sample == nullptr)
        return;
    preview.setPartLooping (loop);
    // The voices are given the sound's id, not its index. The ends may come in either order: 0.8
    // to 0.2 plays the same part as 0.2 to 0.8.
    voices.playZonePart (list.zones()[(size_t) zone].id, (float) std::min (from, to), (float) std::max (from, to), loop);
}

void KitEdits::setPlayingPartRange (double from, double to)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    voices.setZonePartRange ((float) std::min (from, to), (float) std::max (from, to));
}

void KitEdits::stopZonePart()
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    preview.setPartLooping (false);
    voices.stopZonePart();
}

//==============================================================================
// Placing.
void KitEdits::placeDroppedSounds()
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    // Taken out first, so that a late load result can never place the same drop twice.
    const auto plan = std::exchange (dropPlan, PlacementPlan {});
    int unreadable = 0;
    auto records = drops::recordsOf (plan, unreadable);
    auto kit = drops::placeRecords (std::move (records), modes.kitMode(), plan.dropped, unreadable);
    // When nothing could be placed, the old kit stays and no undo step is made; only the status
    // line tells of it. The plan is used up all the same.
    if (kit.zones.empty())
    {
        host.setStatus (kit.status);
        return;
    }

    const undo::EditScope step (&host.history()); // a step only on the message thread
    if (kit.switchToBeats)
        host.setPlain ("mode", 0.0f);
    // Has to come before setZones below, which replaces the very kit that is to be kept.
    kitState.keepAsPreviousKit();
    editing.pick (0);
    // A melodic drop leaves the last key and the next sound key alone and reports no used sounds.
    // The paths are gathered here because kit.zones is moved away by the install.
    if (! kit.melodic)
    {
        windowValues.setLastKey (36);
        // Starts from the key above the highest one placed: a drop that reaches 47 has the next
        // sound looked for from 48.
        windowValues.setNextSoundKey (drops::nextDropKey (kit.highest + 1, kit.zones));
        juce::StringArray used;
        for (const auto& z : kit.zones)
            used.add (z.path);
        host.notifySoundsUsed (used);
    }
    editing.setZones (std::move (kit.zones));
    // Follows the install because it takes the baseline from the live list; called earlier, it
    // would measure the new kit against the old sounds.
    editing.setKitName (plan.kitName);
    dropHint = kit.hint;
    host.setStatus (kit.status);
}

// The result depends on the way of spreading: by kind it is the number of shown sounds, otherwise
// the number of key ranges that got an extra output, at most 15. Source and browsing sounds keep
// their output and are not counted.
int KitEdits::spreadOutputs (bool byKind)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    const undo::EditScope step (&host.history());
    auto copy = kitService.list().zones();
    std::vector<size_t> shown;
    for (size_t i = 0; i < copy.size(); ++i)
        if (! copy[i].source && ! copy[i].preview)
            shown.push_back (i);
    // The indices are sorted, not the sounds, so the kit keeps its order. Sounds with the same
    // lowest key stay in list order, which makes the numbering repeatable.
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
        std::vector<std::pair<int, int>> ranges;
        for (const auto i : shown)
        {
            // Sounds share an output only when both ends of their range match, as layers on one
            // key do: 36 to 36 and 36 to 40 count as two ranges.
            const std::pair<int, int> range { copy[i].keyLow, copy[i].keyHigh };
            auto found = std::find (ranges.begin(), ranges.end(), range);
            if (found == ranges.end())
            {
                ranges.push_back (range);
                found = std::prev (ranges.end());
            }
            const int at = (int) std::distance (ranges.begin(), found);
            // Ranges are numbered from 1 in the order they are met: sounds on 36, 36 and 38 get
            // outputs 1, 1 and 2. From the sixteenth range on, the sounds go to output 0.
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
    // Output 0 is left out, so the count runs from 0 to 15.
    for (int bus = 1; bus < 16; ++bus)
        if (host.isOutputOn (bus))
            ++enabled;
    return enabled;
}

void KitEdits::refindRoot (int index)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    if (! kitService.list().isValidIndex (index) || kitService.list().zones()[(size_t) index].sample == nullptr)
        return;
    const undo::EditScope step (&host.history());
    editing.changeZones ([&] (std::vector<Zone>& zones)
    {
        // The sample is already there, so the arrival mark is set again by hand to have
        // settleArrivals take the sound up once more, within the same change and publish.
        zones[(size_t) index].loopAndRootOnArrival = true;
        clampZone (zones[(size_t) index]);
        settleArrivals (host, zones, songTempo());
        return true;
    });
}

KitEdits::SoundKey KitEdits::keyOfZone (int index)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    if (! kitService.list().isValidIndex (index))
        return {};
    const auto& z = kitService.list().zones()[(size_t) index];
    // A key written in the sound's name wins over the analysed one. Pitch class 0 is a real key,
    // so only a negative value means the name holds none.
    if (const auto named = soundinfo::keyFromName (soundinfo::nameOfSound (z)); named.pitchClass >= 0)
        return named;
    if (z.sample == nullptr || z.sample->key < 0)
        return {};
    const SoundKey analysed { z.sample->key, z.sample->minor, false };
    // Only an analysed key is remembered, and only under a path: a sound without one has nothing
    // to be stored under, and starter sounds are passed over. The key is returned in either case.
    if (z.path.isNotEmpty() && ! isStarterPath (z.path))
        soundinfo::rememberKey (z.path, analysed);
    return analysed;
}
} // namespace qv::sampler
