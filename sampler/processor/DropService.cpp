/*
 * Tries the ways to use a drop from the most specific to the most general, and the first that fits
 * ends the call. A lone instrument file goes to the importer before anything is collected; after
 * that come one sound on a key, a map made from the names, and last a plan that waits for the
 * loader. Both methods hold the kit's lock while they work, and applyNameMap takes it again inside
 * addDroppedFiles, which works because the lock is re-entrant.
 */
#include "sampler/processor/DropService.h"

#include "sampler/drops/DropWalk.h"
#include "sampler/drops/SampleNames.h"
#include "sampler/import/Formats.h"
#include "sampler/processor/ImportService.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitSamples.h"
#include "sampler/processor/KitState.h"
#include "sampler/processor/PreviewService.h"
#include "sampler/processor/ServiceHost.h"
#include "sampler/processor/WindowValues.h"

namespace qv::sampler
{
bool DropService::addDroppedFiles (const juce::StringArray& paths, int key)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    if (paths.size() == 1 && importer::isInstrumentFile (paths[0]))
    {
        imports.startImport (paths[0], -1);
        return true;
    }
    auto drop = drops::collectDrop (paths, [this] (const juce::File& f) { return samples.loader().canReadFile (f); });
    if (drop.entries.empty())
        return false;

    const juce::ScopedLock hold (kitService.lock());
    // A folder that holds a single sound does not come here: its one entry goes on to the name map
    // or the plan, so the key is not used.
    if (drop.entries.size() == 1 && drop.folders == 0)
    {
        if (! loading.addFileOnKey (drop.entries[0].path, key))
            return false;
        if (const auto* picked = editing.pickedSound())
            windowValues.setChopQuestionId (picked->id);
        return true;
    }

    // A lone folder lends its name to the kit: dropping just "Brass" gives "Brass", while two
    // folders or loose files get the general name.
    const bool oneFolder = paths.size() == 1 && drop.folders == 1;
    juce::StringArray all;
    for (const auto& e : drop.entries)
        all.add (e.path);
    if (const auto map = importer::mapByNames (all); ! map.zones.empty())
    {
        applyNameMap (map, oneFolder ? drop.lastFolderName : juce::String ("instrument"));
        return true;
    }

    drops::sortByName (drop.entries);
    auto& plan = waitingDrop.placementPlan();
    // Clears what an earlier drop left in the plan, so its paths and samples don't mix with this
    // one's.
    plan = {};
    plan.active = true;
    plan.dropped = (int) drop.entries.size();
    plan.kitName = oneFolder ? drop.lastFolderName : juce::String ("dropped sounds");
    // The plan takes the first maxQueued sounds by name, while plan.dropped keeps the full count.
    const int kept = std::min ((int) drop.entries.size(), PlacementPlan::maxQueued);
    for (int i = 0; i < kept; ++i)
    {
        const auto& e = drop.entries[(size_t) i];
        plan.paths.push_back (e.path);
        plan.names.add (e.name);
        // The cache holds weak references, so a found entry may have expired. Locking it gives the
        // plan its own hold on the sample; otherwise the file is requested again.
        const auto cached = samples.sampleCache().find (e.path);
        if (auto live = cached != samples.sampleCache().end() ? cached->second.lock() : nullptr)
            plan.loaded[e.path] = std::move (live);
        else
            samples.loader().request (e.path); // a path already queued or being read is not asked twice
    }
    host.setStatus ("reading " + juce::String (kept) + " sounds");
    loading.collectLoadedSamples();
    return true;
}

void DropService::applyNameMap (const importer::NameMap& map, const juce::String& name)
{
    QV_ASSERT_MESSAGE_THREAD (host.threads());
    const juce::ScopedLock hold (kitService.lock());
    const undo::EditScope step (&host.history()); // a step only on the message thread
    // Must come before setZones, or the mapped kit would be kept in place of the one it replaces.
    kitState.keepAsPreviousKit();
    std::vector<Zone> made;
    for (const auto& m : map.zones)
    {
        if ((int) made.size() >= PlacementPlan::maxQueued)
            break;
        Zone z;
        z.path = m.path;
        z.keyLow = m.keyLow;
        z.keyHigh = m.keyHigh;
        z.root = m.root;
        z.velocityLow = m.velocityLow;
        z.velocityHigh = m.velocityHigh;
        z.roundRobin = m.group;
        z.onRelease = m.release;
        z.trigger = m.release ? Trigger::toTheEnd : Trigger::untilLetGo;
        z.mode = PlayMode::followKit;
        made.push_back (std::move (z));
    }
    // The paths are gathered here because setZones below takes the zones by move.
    juce::StringArray used;
    for (const auto& z : made)
        used.add (z.path);
    host.notifySoundsUsed (used);
    host.setPlain ("mode", 1.0f);
    editing.pick (0);
    editing.setZones (std::move (made));
    editing.setKitName (name);
    host.setStatus (importer::describeNameMap (map));
    // The id is read back from the kit's list, not from the zones built above, which have been
    // moved away.
    if (! kitService.list().zones().empty())
        preview.setNewestSoundId (kitService.list().zones().front().id);
}
} // namespace qv::sampler
