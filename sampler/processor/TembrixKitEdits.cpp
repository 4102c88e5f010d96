// The processor's side of the kit edits: slicing, sounds from takes and parts, outputs, sounds on
// keys, the browsing sound and the audition of parts. The model work is sampler/kits; these
// install what it makes, one undo step per edit, and say what happened through the status line.
//
// Threading: message thread only, under the kit's lock where the kit is read or replaced.

#include "sampler/processor/TembrixProcessor.h"

#include "platform/Folders.h"
#include "sampler/dsp/KitTranspose.h"
#include "sampler/dsp/SoundModes.h"
#include "sampler/drops/SoundKinds.h"
#include "sampler/kits/DropOrder.h"
#include "sampler/kits/KeyPlacing.h"
#include "sampler/kits/Parts.h"
#include "sampler/kits/Slicing.h"
#include "sampler/processor/TembrixLoading.h"

#include <algorithm>

namespace qv::sampler
{
namespace
{
bool isHatName (const juce::String& name)
{
    const int kind = soundinfo::kindFromName (name);
    return kind == soundinfo::closedHat || kind == soundinfo::openHat;
}
} // namespace

//==============================================================================
// Slices.

double TembrixProcessor::songTempo() const { return kits::clampedTempo (hostTempo.load (std::memory_order_relaxed)); }

int TembrixProcessor::parentZoneIndex (int zone) const { return kits::parentZoneIndex (zoneList.zones(), zone); }

std::vector<double> TembrixProcessor::findSlices (const Zone& zone) const { return kits::findSlices (zone, songTempo()); }

int TembrixProcessor::sliceOnKeys (int zone)
{
    const juce::ScopedLock hold (kitLock);
    auto plan = kits::sliceOnKeys (zoneList.zones(), zone, songTempo());
    if (plan.count == 0)
        return 0;
    const undo::EditScope step (&history);
    setZones (std::move (plan.zones));
    const auto& installed = zoneList.zones();
    for (size_t i = 0; i < installed.size(); ++i)
        if (installed[i].id == plan.sourceId)
            zoneList.pickedZone = (int) i;
    setStatus (plan.status);
    return plan.count;
}

juce::MidiFile TembrixProcessor::slicesMidiFile (int zone) const
{
    return kits::slicesMidiFile (zoneList.zones(), zone, songTempo());
}

juce::String TembrixProcessor::writeSlicesMidi (int zone) const
{
    const auto temp = platform::tempFolder();
    if (temp.getFullPathName().isEmpty())
        return {};
    return kits::writeSlicesMidi (zoneList.zones(), zone, songTempo(), temp.getChildFile ("Tembrix MIDI"));
}

//==============================================================================
// Sounds from takes and parts.

int TembrixProcessor::makeSoundFromTake (int zone, double from, double to)
{
    const juce::ScopedLock hold (kitLock);
    const undo::EditScope step (&history);
    auto edit = kits::soundFromTake (zoneList.zones(), zone, from, to, kitMode());
    if (edit.index < 0)
    {
        if (edit.status.isNotEmpty())
            setStatus (edit.status);
        return -1;
    }
    if (edit.kitMode != kitMode())
        setMode (edit.kitMode);
    setZones (std::move (edit.zones));
    zoneList.pickedZone = edit.index;
    zoneList.lastSpreadZoneId = zoneList.zones()[(size_t) edit.index].id;
    setStatus (edit.status);
    return edit.index;
}

int TembrixProcessor::addPartAsSound (int zone, double from, double to, int key, bool replace)
{
    const juce::ScopedLock hold (kitLock);
    if (! zoneList.isValidIndex (zone))
        return -1;
    const undo::EditScope step (&history);
    auto edit = kits::partAsSound (zoneList.zones(), zone, from, to, key, replace, isHatName (zoneList.zones()[(size_t) zone].getDisplayName()));
    if (edit.index < 0)
    {
        if (edit.status.isNotEmpty())
            setStatus (edit.status);
        return -1;
    }
    const auto path = edit.zones[(size_t) edit.index].path;
    nextSoundKey = edit.nextSoundKey;
    setZones (std::move (edit.zones));
    zoneList.pickedZone = edit.index;
    lastKey = edit.lastKey;
    setStatus (edit.status);
    notifySoundUsed (path);
    return edit.index;
}

int TembrixProcessor::moveSoundKeys (int zone, int fromKey, int toKey, bool copy)
{
    const juce::ScopedLock hold (kitLock);
    auto edit = kits::moveSoundKeys (zoneList.zones(), zone, fromKey, toKey, copy);
    if (edit.index < 0)
        return zone;
    const undo::EditScope step (&history);
    zoneList.pickedZone = edit.index;
    lastKey = edit.lastKey;
    setZones (std::move (edit.zones));
    return edit.index;
}

void TembrixProcessor::setSoundTempo (int zone, float bars, float bpm)
{
    const juce::ScopedLock hold (kitLock);
    if (! zoneList.isValidIndex (zone) || zoneList.zones()[(size_t) zone].sample == nullptr)
        return;
    editZone (zone, [bars, bpm] (Zone& z) { kits::applyTempo (z, bars, bpm); });
}

void TembrixProcessor::setZoneOverride (int zone, int slot, float value)
{
    if (slot < 0 || slot >= numOwnValues)
        return;
    const undo::EditScope step (&history);
    const juce::ScopedLock hold (kitLock);
    editZone (zone, [slot, value] (Zone& z) { z.setOwn (slot, value); });
}

void TembrixProcessor::clearZoneOverride (int zone, int slot)
{
    if (slot < 0 || slot >= numOwnValues)
        return;
    const undo::EditScope step (&history);
    const juce::ScopedLock hold (kitLock);
    editZone (zone, [slot] (Zone& z) { z.clearOwn (slot); });
}

juce::String TembrixProcessor::suggestKitName() const { return kits::suggestKitName (zoneList.zones(), kitName); }

void TembrixProcessor::setZoneOutput (int zone, int output)
{
    const juce::ScopedLock hold (kitLock);
    editZone (zone, kits::outputEdit (output));
}

//==============================================================================
// Sounds on keys.

int TembrixProcessor::pickedZoneKey() const { return kits::pickedZoneKey (zoneList.zones(), zoneList.pickedZone, lastKey); }

juce::Array<int> TembrixProcessor::zonesOnKey (int key) const
{
    juce::Array<int> found;
    for (int i : kits::zonesOnKey (zoneList.zones(), key))
        found.add (i);
    return found;
}

void TembrixProcessor::setZoneKeys (int zone, int keyA, int keyB)
{
    const juce::ScopedLock hold (kitLock);
    const int a = juce::jlimit (0, 127, keyA), b = juce::jlimit (0, 127, keyB);
    editZone (zone, [a, b] (Zone& z)
    {
        z.lo = std::min (a, b);
        z.hi = std::max (a, b);
    });
}

void TembrixProcessor::putSoundOnKey (int zone, int key)
{
    const juce::ScopedLock hold (kitLock);
    if (! zoneList.isValidIndex (zone))
        return;
    const undo::EditScope step (&history);
    const bool hat = isHatName (zoneList.zones()[(size_t) zone].getDisplayName());
    zoneList.edit (zone, [key, hat] (Zone& z) { kits::placeOnKey (z, key, hat); });
    settleArrivals (*this, zoneList.zones(), songTempo());
    publishZones();
    const auto& z = zoneList.zones()[(size_t) zone];
    nextSoundKey = findFreeKey (z.lo + 1);
    notifySoundUsed (z.path);
    chopQuestionId = z.id;
    setStatus (z.getDisplayName().substring (0, 20) + " now plays on " + keys::noteName (z.lo));
}

void TembrixProcessor::spreadSound (int zone, int lowKey, int highKey, int root)
{
    const juce::ScopedLock hold (kitLock);
    if (! zoneList.isValidIndex (zone))
        return;
    const undo::EditScope step (&history);
    auto copy = zoneList.zones();
    const int id = copy[(size_t) zone].id;
    const PlayMode own = modeForNewSound (PlayMode::melodic, copy, id);
    for (size_t i = 0; i < copy.size(); ++i)
        if ((int) i != zone)
            zoneList.zones()[i].mode = copy[i].mode;
    const int lo = juce::jlimit (0, 127, std::min (lowKey, highKey)), hi = juce::jlimit (0, 127, std::max (lowKey, highKey));
    zoneList.edit (zone, [=] (Zone& z)
    {
        z.source = z.preview = false;
        z.lo = lo;
        z.hi = hi;
        z.root = root >= 0 ? juce::jlimit (0, 127, root) : (lo + hi) / 2;
        z.mode = own;
        z.choke = 0;
        z.loopAndRootOnArrival = true;
        z.placedRoot = root >= 0 ? juce::jlimit (0, 127, root) : -1;
    });
    settleArrivals (*this, zoneList.zones(), songTempo());
    publishZones();
    zoneList.lastSpreadZoneId = id;
    const auto& z = zoneList.zones()[(size_t) zone];
    setStatus (z.getDisplayName().substring (0, 20) + " plays across " + keys::noteName (z.lo) + " to " + keys::noteName (z.hi));
}

void TembrixProcessor::claimKeyRange (int keyA, int keyB, int keepId)
{
    const juce::ScopedLock hold (kitLock);
    const int picked = zoneList.isValidIndex (zoneList.pickedZone) ? zoneList.zones()[(size_t) zoneList.pickedZone].id : 0;
    setZones (kits::claimKeyRange (zoneList.zones(), keyA, keyB, keepId));
    zoneList.pickedZone = 0;
    for (int i = 0; i < zoneList.size(); ++i)
        if (picked != 0 && zoneList.zones()[(size_t) i].id == picked)
            zoneList.pickedZone = i;
}

int TembrixProcessor::setPreviewZone (const juce::String& path)
{
    if (! isUsableSamplePath (path))
        return -1;
    const juce::File file (path);
    if (! file.existsAsFile() || ! loader.canReadFile (file))
        return -1;
    const juce::ScopedLock hold (kitLock);
    auto zones = kits::withPreview (zoneList.zones(), path);
    if (! zones.has_value())
        return -1;
    setZones (std::move (*zones));
    zoneList.pickedZone = zoneList.size() - 1;
    return zoneList.pickedZone;
}

void TembrixProcessor::dropPreviewZones()
{
    const juce::ScopedLock hold (kitLock);
    const auto& zones = zoneList.zones();
    if (std::any_of (zones.begin(), zones.end(), [] (const Zone& z) { return z.preview; }))
        setZones (kits::withoutPreview (zones));
}

void TembrixProcessor::playZonePart (int zone, double from, double to, bool loop)
{
    const juce::ScopedLock hold (kitLock);
    if (! zoneList.isValidIndex (zone) || zoneList.zones()[(size_t) zone].sample == nullptr)
        return;
    partLooping = loop;
    engine.playZonePart (zoneList.zones()[(size_t) zone].id, (float) std::min (from, to), (float) std::max (from, to), loop);
}

void TembrixProcessor::setPlayingPartRange (double from, double to)
{
    engine.setZonePartRange ((float) std::min (from, to), (float) std::max (from, to));
}

void TembrixProcessor::stopZonePart()
{
    partLooping = false;
    engine.stopZonePart();
}
} // namespace qv::sampler
