// The processor's one entry for files and folders dropped on the sampler: an instrument file
// alone starts its import, a single sound goes on the key, sounds whose names carry their notes
// become one instrument (the automap), and any other set waits in the placement plan until the
// loader has read it all, to be laid out by kind (the kit edits' placing, KitPlacing.cpp).
//
// Threading: message thread, under the kit's lock; the loader is asked, never waited for.

#include "sampler/processor/TembrixProcessor.h"

#include "sampler/drops/DropWalk.h"
#include "sampler/drops/SampleNames.h"

namespace qv::sampler
{
namespace
{
bool isInstrumentFile (const juce::String& path)
{
    const auto name = drops::fileNameOf (path);
    return name.containsChar ('.')
           && juce::StringArray::fromTokens ("sfz;sf2;sf3;dspreset;multisample;xpm;adv;adg;exs", ";", {})
                  .contains (name.fromLastOccurrenceOf (".", false, false).toLowerCase());
}
} // namespace

bool TembrixProcessor::addDroppedFiles (const juce::StringArray& paths, int key)
{
    if (paths.size() == 1 && isInstrumentFile (paths[0]))
    {
        importService.startImport (paths[0], -1);
        return true;
    }
    auto drop = drops::collectDrop (paths, [this] (const juce::File& f) { return kitService.loader().canReadFile (f); });
    if (drop.entries.empty())
        return false;

    const juce::ScopedLock hold (kitService.lock());
    if (drop.entries.size() == 1 && drop.folders == 0)
    {
        if (! addFileOnKey (drop.entries[0].path, key))
            return false;
        if (kitService.list().isValidIndex (kitService.list().pickedZone))
            kitStateService.setChopQuestionId (kitService.list().zones()[(size_t) kitService.list().pickedZone].id);
        return true;
    }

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
    auto& plan = kitEditService.placementPlan();
    plan = {};
    plan.active = true;
    plan.dropped = (int) drop.entries.size();
    plan.kitName = oneFolder ? drop.lastFolderName : juce::String ("dropped sounds");
    const int kept = std::min ((int) drop.entries.size(), PlacementPlan::maxQueued);
    for (int i = 0; i < kept; ++i)
    {
        const auto& e = drop.entries[(size_t) i];
        plan.paths.push_back (e.path);
        plan.names.add (e.name);
        const auto cached = kitService.sampleCache().find (e.path);
        if (auto live = cached != kitService.sampleCache().end() ? cached->second.lock() : nullptr)
            plan.loaded[e.path] = std::move (live);
        else
            kitService.loader().request (e.path); // a path already queued or being read is not asked twice
    }
    setStatus ("reading " + juce::String (kept) + " sounds");
    collectLoadedSamples();
    return true;
}

void TembrixProcessor::applyNameMap (const importer::NameMap& map, const juce::String& name)
{
    const juce::ScopedLock hold (kitService.lock());
    const undo::EditScope step (&history()); // a step only on the message thread
    keepAsPreviousKit();
    std::vector<Zone> made;
    for (const auto& m : map.zones)
    {
        if ((int) made.size() >= PlacementPlan::maxQueued)
            break;
        Zone z;
        z.path = m.path;
        z.lo = m.lo;
        z.hi = m.hi;
        z.root = m.root;
        z.vlo = m.vlo;
        z.vhi = m.vhi;
        z.rr = m.group;
        z.rel = m.release;
        z.trig = m.release ? Trigger::toTheEnd : Trigger::untilLetGo;
        z.mode = PlayMode::followKit;
        made.push_back (std::move (z));
    }
    for (const auto& z : made)
        if (z.path.isNotEmpty() && ! isStarterPath (z.path))
            notifySoundUsed (z.path);
    setPlain ("mode", 1.0f);
    kitService.list().pickedZone = 0;
    setZones (std::move (made));
    setKitName (name);
    setStatus (importer::describeNameMap (map));
    if (! kitService.list().zones().empty())
        previewService.setNewestSoundId (kitService.list().zones().front().id);
}
} // namespace qv::sampler
