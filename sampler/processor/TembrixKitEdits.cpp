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
// Closed and open hats both count. The answer is passed on to the placing code, which gets it as a
// flag and not as a name.
bool isHatName (const juce::String& name)
{
    const int kind = soundinfo::kindFromName (name);
    return kind == soundinfo::closedHat || kind == soundinfo::openHat;
}
} // namespace

//==============================================================================
// Slices.

double TembrixProcessor::songTempo() const { return kits::clampedTempo (liveService.hostTempo()); }

int TembrixProcessor::parentZoneIndex (int zone) const { return kits::parentZoneIndex (kitService.list().zones(), zone); }

std::vector<double> TembrixProcessor::findSlices (const Zone& zone) const { return kits::findSlices (zone, songTempo()); }

int TembrixProcessor::sliceOnKeys (int zone)
{
    const juce::ScopedLock hold (kitService.lock());
    auto& list = kitService.list();
    auto plan = kits::sliceOnKeys (list.zones(), zone, songTempo());
    // A plan without slices leaves the kit, the pick and the status line as they were.
    if (plan.count == 0)
        return 0;
    const undo::EditScope step (&history());
    setZones (std::move (plan.zones));
    // The source is looked up by id in the installed list, because slicing and installing may
    // change its index. If it is not there, the pick stays.
    const auto& installed = list.zones();
    for (size_t i = 0; i < installed.size(); ++i)
        if (installed[i].id == plan.sourceId)
            list.pickedZone = (int) i;
    setStatus (plan.status);
    return plan.count;
}

juce::MidiFile TembrixProcessor::slicesMidiFile (int zone) const
{
    return kits::slicesMidiFile (kitService.list().zones(), zone, songTempo());
}

juce::String TembrixProcessor::writeSlicesMidi (int zone) const
{
    const auto temp = platform::tempFolder();
    // Without a temp folder nothing is written and the caller gets an empty path.
    if (temp.getFullPathName().isEmpty())
        return {};
    return kits::writeSlicesMidi (kitService.list().zones(), zone, songTempo(), temp.getChildFile ("Tembrix MIDI"));
}

//==============================================================================
// Sounds from takes and parts.

int TembrixProcessor::makeSoundFromTake (int zone, double from, double to)
{
    const juce::ScopedLock hold (kitService.lock());
    auto& list = kitService.list();
    const undo::EditScope step (&history());
    auto edit = kits::soundFromTake (list.zones(), zone, from, to, kitMode());
    if (edit.index < 0)
    {
        // A refusal without a message leaves the status line's last text standing.
        if (edit.status.isNotEmpty())
            setStatus (edit.status);
        return -1;
    }
    // The edit may ask for another kit mode. It is set before the zones go in and inside the same
    // undo step, so one undo covers both.
    if (edit.kitMode != kitMode())
        setMode (edit.kitMode);
    setZones (std::move (edit.zones));
    list.pickedZone = edit.index;
    // The id is read from the installed list, since edit.zones has been moved away by now.
    list.lastSpreadZoneId = list.zones()[(size_t) edit.index].id;
    setStatus (edit.status);
    return edit.index;
}

int TembrixProcessor::addPartAsSound (int zone, double from, double to, int key, bool replace)
{
    const juce::ScopedLock hold (kitService.lock());
    auto& list = kitService.list();
    // Has to come before the name lookup below, which indexes the list with zone directly.
    if (! list.isValidIndex (zone))
        return -1;
    const undo::EditScope step (&history());
    auto edit = kits::partAsSound (list.zones(), zone, from, to, key, replace, isHatName (list.zones()[(size_t) zone].getDisplayName()));
    if (edit.index < 0)
    {
        if (edit.status.isNotEmpty())
            setStatus (edit.status);
        return -1;
    }
    // Copied before the move below empties edit.zones; the notice at the end still needs it.
    const auto path = edit.zones[(size_t) edit.index].path;
    keptNextSoundKey = edit.nextSoundKey;
    setZones (std::move (edit.zones));
    list.pickedZone = edit.index;
    keptLastKey = edit.lastKey;
    setStatus (edit.status);
    notifySoundUsed (path);
    return edit.index;
}

int TembrixProcessor::moveSoundKeys (int zone, int fromKey, int toKey, bool copy)
{
    const juce::ScopedLock hold (kitService.lock());
    auto edit = kits::moveSoundKeys (kitService.list().zones(), zone, fromKey, toKey, copy);
    // A refused move returns the index passed in, so the caller's index still names the same
    // sound.
    if (edit.index < 0)
        return zone;
    const undo::EditScope step (&history());
    kitService.list().pickedZone = edit.index;
    keptLastKey = edit.lastKey;
    setZones (std::move (edit.zones));
    return edit.index;
}

void TembrixProcessor::setSoundTempo (int zone, float bars, float bpm)
{
    // A sound whose sample has not arrived is left alone, with no message.
    const juce::ScopedLock hold (kitService.lock());
    if (! kitService.list().isValidIndex (zone) || kitService.list().zones()[(size_t) zone].sample == nullptr)
        return;
    editZone (zone, [bars, bpm] (Zone& z) { kits::applyTempo (z, bars, bpm); });
}

void TembrixProcessor::setZoneOverride (int zone, OwnSetting setting, float value)
{
    const undo::EditScope step (&history());
    const juce::ScopedLock hold (kitService.lock());
    editZone (zone, [setting, value] (Zone& z) { z.setOwn (setting, value); });
}

void TembrixProcessor::clearZoneOverride (int zone, OwnSetting setting)
{
    const undo::EditScope step (&history());
    const juce::ScopedLock hold (kitService.lock());
    editZone (zone, [setting] (Zone& z) { z.clearOwn (setting); });
}

juce::String TembrixProcessor::suggestKitName() const { return kits::suggestKitName (kitService.list().zones(), kitService.name()); }

void TembrixProcessor::setZoneOutput (int zone, int output)
{
    const juce::ScopedLock hold (kitService.lock());
    // outputEdit returns the change as a function on a zone, and editZone applies it.
    editZone (zone, kits::outputEdit (output));
}

//==============================================================================
// Sounds on keys.

int TembrixProcessor::pickedZoneKey() const { return kits::pickedZoneKey (kitService.list().zones(), kitService.list().pickedZone, keptLastKey); }

juce::Array<int> TembrixProcessor::zonesOnKey (int key) const
{
    juce::Array<int> found;
    for (int i : kits::zonesOnKey (kitService.list().zones(), key))
        found.add (i);
    return found;
}

void TembrixProcessor::setZoneKeys (int zone, int keyA, int keyB)
{
    const juce::ScopedLock hold (kitService.lock());
    // The keys may come in either order and outside the range: 130 and 60 are limited to 127 and
    // 60, then stored as lo 60 and hi 127.
    const int a = juce::jlimit (0, 127, keyA), b = juce::jlimit (0, 127, keyB);
    editZone (zone, [a, b] (Zone& z)
    {
        z.lo = std::min (a, b);
        z.hi = std::max (a, b);
    });
}

// Edits the zone in place instead of installing a new list, so settling and publishing are done
// here. They have to keep this order: settling may still change the zones, and publishing first
// would leave those changes out.
void TembrixProcessor::putSoundOnKey (int zone, int key)
{
    const juce::ScopedLock hold (kitService.lock());
    auto& list = kitService.list();
    if (! list.isValidIndex (zone))
        return;
    const undo::EditScope step (&history());
    const bool hat = isHatName (list.zones()[(size_t) zone].getDisplayName());
    list.edit (zone, [key, hat] (Zone& z) { kits::placeOnKey (z, key, hat); });
    settleArrivals (*this, list.zones(), songTempo());
    publishZones();
    const auto& z = list.zones()[(size_t) zone];
    // The search for the next sound's key starts one above this one: a sound put on 36 starts it
    // at 37.
    keptNextSoundKey = findFreeKey (z.lo + 1);
    notifySoundUsed (z.path);
    chopOffer = z.id;
    setStatus (z.getDisplayName().substring (0, 20) + " now plays on " + keys::noteName (z.lo));
}

// Turns one sound into a melodic one across a range of keys, in place like putSoundOnKey, with the
// same order of edit, settle and publish. The other sounds keep everything but possibly their
// mode.
void TembrixProcessor::spreadSound (int zone, int lowKey, int highKey, int root)
{
    const juce::ScopedLock hold (kitService.lock());
    auto& list = kitService.list();
    if (! list.isValidIndex (zone))
        return;
    const undo::EditScope step (&history());
    // modeForNewSound gets a copy to work on, as it may change the modes of other sounds too. Only
    // those modes are brought back below; the spread sound's own mode is the returned value.
    auto copy = list.zones();
    const int id = copy[(size_t) zone].id;
    const PlayMode own = modeForNewSound (PlayMode::melodic, copy, id);
    for (size_t i = 0; i < copy.size(); ++i)
        if ((int) i != zone)
            list.zones()[i].mode = copy[i].mode;
    const int lo = juce::jlimit (0, 127, std::min (lowKey, highKey)), hi = juce::jlimit (0, 127, std::max (lowKey, highKey));
    list.edit (zone, [=] (Zone& z)
    {
        z.source = z.preview = false;
        z.lo = lo;
        z.hi = hi;
        // A negative root means none was given, and the middle of the range is used, rounded down:
        // 48 to 72 gives 60, 48 to 71 gives 59.
        z.root = root >= 0 ? juce::jlimit (0, 127, root) : (lo + hi) / 2;
        z.mode = own;
        z.choke = 0;
        z.loopAndRootOnArrival = true;
        // Keeps a root the caller chose apart from a middle filled in above: -1 means nobody chose
        // one.
        z.placedRoot = root >= 0 ? juce::jlimit (0, 127, root) : -1;
    });
    settleArrivals (*this, list.zones(), songTempo());
    publishZones();
    list.lastSpreadZoneId = id;
    const auto& z = list.zones()[(size_t) zone];
    setStatus (z.getDisplayName().substring (0, 20) + " plays across " + keys::noteName (z.lo) + " to " + keys::noteName (z.hi));
}

void TembrixProcessor::claimKeyRange (int keyA, int keyB, int keepId)
{
    const juce::ScopedLock hold (kitService.lock());
    auto& list = kitService.list();
    // The picked sound is remembered by id because claiming keys can shift or remove zones. 0
    // stands for no valid pick.
    const int picked = list.isValidIndex (list.pickedZone) ? list.zones()[(size_t) list.pickedZone].id : 0;
    setZones (kits::claimKeyRange (list.zones(), keyA, keyB, keepId));
    // The fallback when the picked sound is gone, or when none was picked.
    list.pickedZone = 0;
    for (int i = 0; i < list.size(); ++i)
        if (picked != 0 && list.zones()[(size_t) i].id == picked)
            list.pickedZone = i;
}

// Returns the index of the browsing sound, or -1 with the kit untouched. The path and file checks
// come first, so an unreadable file never takes the kit's lock. No undo step is opened here.
int TembrixProcessor::setPreviewZone (const juce::String& path)
{
    auto& list = kitService.list();
    if (! isUsableSamplePath (path))
        return -1;
    const juce::File file (path);
    if (! file.existsAsFile() || ! kitService.loader().canReadFile (file))
        return -1;
    const juce::ScopedLock hold (kitService.lock());
    auto zones = kits::withPreview (list.zones(), path);
    if (! zones.has_value())
        return -1;
    setZones (std::move (*zones));
    // Counts on the browsing sound being the last zone of the installed list.
    list.pickedZone = list.size() - 1;
    return list.pickedZone;
}

void TembrixProcessor::dropPreviewZones()
{
    const juce::ScopedLock hold (kitService.lock());
    const auto& zones = kitService.list().zones();
    // The kit is installed again only if it holds a browsing sound, so calling this without one
    // costs just the search.
    if (std::any_of (zones.begin(), zones.end(), [] (const Zone& z) { return z.preview; }))
        setZones (kits::withoutPreview (zones));
}

void TembrixProcessor::playZonePart (int zone, double from, double to, bool loop)
{
    const juce::ScopedLock hold (kitService.lock());
    auto& list = kitService.list();
    if (! list.isValidIndex (zone) || list.zones()[(size_t) zone].sample == nullptr)
        return;
    // Set only after the checks, so a refused request leaves the loop flag as it was.
    previewService.setPartLooping (loop);
    // The engine gets the zone's id, not its index, and the two ends in rising order whichever way
    // they were given.
    engine.playZonePart (list.zones()[(size_t) zone].id, (float) std::min (from, to), (float) std::max (from, to), loop);
}

// Moves only the ends of the part. Which sound plays and whether it loops stay as playZonePart set
// them.
void TembrixProcessor::setPlayingPartRange (double from, double to)
{
    engine.setZonePartRange ((float) std::min (from, to), (float) std::max (from, to));
}

void TembrixProcessor::stopZonePart()
{
    // Cleared whether or not a part is playing, so the hear button cannot go on offering to stop a
    // loop.
    previewService.setPartLooping (false);
    engine.stopZonePart();
}
} // namespace qv::sampler
