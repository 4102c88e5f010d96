#pragma once

// How the loaded sounds of a drop become a kit: drums one key each in kind order (kicks from key
// 36 up), or, for pitched material while the kit plays melodically, one instrument split between
// the sounds' detected roots. The plan is made here from the loaded sounds; the processor installs
// it. Also the batch a drop of many sounds waits in until the loader has read them all.
//
// Threading: message thread.

#include "sampler/dsp/Zone.h"
#include "sampler/kits/DropOrder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace qv::sampler
{
/** A drop of several sounds between queueing and placement. Assigning a default plan clears it. */
struct PlacementPlan
{
    bool active = false;
    std::vector<juce::String> paths; // in placement order, at most maxPlaced
    juce::StringArray names;         // display names, parallel to paths
    std::map<juce::String, SamplePtr> loaded; // null: the file could not be read
    juce::String kitName;
    int dropped = 0; // sound files before the cut
    static constexpr int maxQueued = 512;

    /** Every path has its result. Counted by path, not by results: a drop may name one file
        twice, and the file gives one result. */
    bool isComplete() const
    {
        return active && std::all_of (paths.begin(), paths.end(), [this] (const juce::String& p) { return loaded.count (p) > 0; });
    }
};
} // namespace qv::sampler

namespace qv::sampler::drops
{
struct PlacedKit
{
    std::vector<Zone> zones;
    bool melodic = false;    // one instrument across the keys
    bool switchToBeats = false; // the kit's mode goes to beats first
    juce::String hint, status;
    int lowest = -1, highest = -1;
};

/** The loaded records of a plan, in plan order: each gets its kind (from its display name, else
    its sound) and a sample; unreadable counts the files that gave none. */
std::vector<kits::DropEntry> recordsOf (const PlacementPlan& plan, int& unreadable);

/** The kit the records make in a kit of mode kitMode. */
PlacedKit placeRecords (std::vector<kits::DropEntry> records, PlayMode kitMode, int dropped, int unreadable);

/** Where the next single dropped sound goes: the first key from from (kept within 21..108) up to
    108 that no shown sound of fewer than 24 keys covers; the kept key when all are taken. */
int nextDropKey (int from, const std::vector<Zone>& zones);
} // namespace qv::sampler::drops
