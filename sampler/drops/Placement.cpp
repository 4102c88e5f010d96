/*
 * Turns the loaded results of a plan into zones, a hint and a status line. recordsOf pairs each
 * readable path with its sample and a kind; placeRecords sorts those records, weighs names,
 * lengths and detected pitch, and fills one PlacedKit through either placeByKind or
 * placeAsInstrument. Nothing is kept between calls: the records and counts travel as arguments and
 * the kit is returned by value. nextDropKey stands apart and finds a key for a sound dropped
 * alone.
 */
#include "sampler/drops/Placement.h"

#include "sampler/drops/SoundKeys.h"
#include "sampler/drops/SoundKinds.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler::drops
{
namespace
{
/** Key j of a drum layout: 36 to 127 upward, then 35 down to 0. */
int drumKey (int j) { return j < 92 ? 36 + j : 127 - j; }

juce::String kindHint (const std::array<int, 8>& counts)
{
    juce::StringArray parts;
    auto add = [&parts] (int n, const juce::String& word) { if (n > 0) parts.add (juce::String (n) + " " + word); };
    add (counts[0], soundinfo::kindName (0, counts[0] != 1));
    add (counts[1], soundinfo::kindName (1, counts[1] != 1));
    // Kinds 2 and 3 are told as one number: counts of 2 and 1 read "3 hats".
    const int hats = counts[2] + counts[3];
    add (hats, hats == 1 ? "hat" : "hats");
    add (counts[4], soundinfo::kindName (4, counts[4] != 1));
    add (counts[5], soundinfo::kindName (5, counts[5] != 1));
    add (counts[6], "perc");
    add (counts[7], soundinfo::kindName (7, counts[7] != 1));
    return parts.joinIntoString (", ");
}

void placeByKind (PlacedKit& kit, const std::vector<kits::DropEntry>& records, PlayMode kitMode, int dropped, int unreadable)
{
    // drumKey runs out of keys after 128 sounds. The records come sorted by kind, so a cut takes
    // from the last kinds.
    const int placed = std::min ((int) records.size(), 128);
    std::array<int, 8> counts {};
    for (int j = 0; j < placed; ++j)
    {
        const auto& r = records[(size_t) j];
        Zone z;
        z.path = r.path;
        z.sample = r.sample;
        z.keyLow = z.keyHigh = z.root = drumKey (j);
        // In a beats kit the zone follows the kit; in any other mode it carries beats itself, so
        // the kit's own mode can stay as it is.
        z.mode = kitMode == PlayMode::beats ? PlayMode::followKit : PlayMode::beats;
        z.trigger = Trigger::untilLetGo;
        z.choke = r.kind == soundinfo::closedHat || r.kind == soundinfo::openHat ? 1 : 0;
        z.levelOnArrival = true;
        // The clamp keeps a kind outside 0 to 7 from indexing past the eight counters.
        ++counts[(size_t) juce::jlimit (0, 7, r.kind)];
        // -1 means no key yet, so the first key can't go through std::min. With 93 sounds the last
        // one lands on key 35, and the range reads 35 to 127.
        kit.lowest = kit.lowest < 0 ? z.keyLow : std::min (kit.lowest, z.keyLow);
        kit.highest = std::max (kit.highest, z.keyLow);
        kit.zones.push_back (std::move (z));
    }
    kit.hint = kindHint (counts);
    kit.status = placed == 1 ? "1 sound on " + soundinfo::noteNameOf (kit.lowest)
                             : juce::String (placed) + " sounds on " + soundinfo::noteNameOf (kit.lowest) + " to "
                                   + soundinfo::noteNameOf (kit.highest);
    // Only sounds left off the keys make a drop not fit; a file that could not be read is told
    // as unreadable, not as one that did not fit.
    if (placed < dropped - unreadable)
        kit.status << ", " << placed << " of " << dropped << " fit";
    if (unreadable > 0)
        kit.status << ", " << unreadable << " unreadable";
}

// Sounds without a detected pitch are left out of the kit. placeRecords comes here only with two
// or more pitched ones, so at least one zone exists when the status names the first and last root.
void placeAsInstrument (PlacedKit& kit, const std::vector<kits::DropEntry>& records)
{
    std::vector<kits::DropEntry> pitched;
    for (const auto& r : records)
        if (r.sample != nullptr && r.sample->pitch > 0.0f)
            pitched.push_back (r);
    std::stable_sort (pitched.begin(), pitched.end(), kits::dropPitchOrder);

    juce::StringArray roots;
    for (const auto& r : pitched)
    {
        Zone z;
        soundinfo::rootFromPitch (z, r.sample->pitch);
        // A second zone on the same root would get an empty key range, so the first one keeps the
        // root. Only the last zone is compared, which relies on the sort putting equal roots side
        // by side.
        if (! kit.zones.empty() && kit.zones.back().root == z.root)
            continue;
        if ((int) kit.zones.size() >= PlacementPlan::maxQueued)
            break;
        z.path = r.path;
        z.sample = r.sample;
        roots.add (soundinfo::noteNameOf (z.root));
        kit.zones.push_back (std::move (z));
    }
    const size_t n = kit.zones.size();
    for (size_t i = 0; i < n; ++i)
    {
        auto& z = kit.zones[i];
        // Neighbours meet halfway, rounded down: roots 60 and 64 give 0 to 62 and 63 to 127.
        z.keyLow = i == 0 ? 0 : (kit.zones[i - 1].root + z.root) / 2 + 1;
        z.keyHigh = i + 1 == n ? 127 : (z.root + kit.zones[i + 1].root) / 2;
    }
    kit.melodic = true;
    kit.hint = "roots " + roots.joinIntoString (", ");
    kit.status = "an instrument from " + juce::String ((int) n) + " sounds, " + roots[0] + " to " + roots[roots.size() - 1];
}
} // namespace

std::vector<kits::DropEntry> recordsOf (const PlacementPlan& plan, int& unreadable)
{
    std::vector<kits::DropEntry> records;
    unreadable = 0;
    for (size_t i = 0; i < plan.paths.size(); ++i)
    {
        const auto found = plan.loaded.find (plan.paths[i]);
        // A path with no result yet counts as unreadable too, so the plan should be complete
        // before this runs.
        if (found == plan.loaded.end() || found->second == nullptr)
        {
            ++unreadable;
            continue;
        }
        kits::DropEntry e;
        e.path = plan.paths[i];
        e.name = plan.names[(int) i];
        e.sample = found->second;
        e.kind = soundinfo::kindFromName (e.name);
        e.kindFromName = e.kind >= 0;
        // A negative kind means the name told nothing. kindFromName remembers which source
        // decided, as placeRecords counts only kinds read from names as drum votes.
        if (e.kind < 0)
            e.kind = soundinfo::kindFromSound (*e.sample);
        records.push_back (std::move (e));
    }
    return records;
}

PlacedKit placeRecords (std::vector<kits::DropEntry> records, PlayMode kitMode, int dropped, int unreadable)
{
    PlacedKit kit;
    if (records.empty())
    {
        kit.status = "we couldn't read any of those";
        return kit;
    }
    std::stable_sort (records.begin(), records.end(), kits::dropKindOrder);

    const int count = (int) records.size();
    int namedDrums = 0, pitched = 0;
    double seconds = 0.0;
    for (const auto& r : records)
    {
        namedDrums += r.kindFromName && r.kind != soundinfo::other ? 1 : 0;
        pitched += r.sample->pitch > 0.0f ? 1 : 0;
        seconds += r.sample->getLengthSeconds();
    }
    // Either test is enough: 2 named drums among 4 sounds, or 8 sounds of 10 seconds in total,
    // 1.25 each. The division relies on the empty case having returned above.
    const bool drumLike = namedDrums * 2 >= count || seconds / count < 1.5;

    if (drumLike && kitMode != PlayMode::beats)
    {
        // The local mode changes along with the flag, so placeByKind makes the zones follow the
        // kit's new mode.
        kit.switchToBeats = true;
        kitMode = PlayMode::beats;
    }
    else if (! drumLike && kitMode != PlayMode::beats && pitched * 2 >= count && pitched >= 2)
    {
        // Of 5 sounds, 3 must be pitched to get here; a kit already in beats mode never does.
        placeAsInstrument (kit, records);
        return kit;
    }
    placeByKind (kit, records, kitMode, dropped, unreadable);
    return kit;
}

int nextDropKey (int from, const std::vector<Zone>& zones)
{
    const int start = juce::jlimit (21, 108, from);
    for (int k = start; k <= 108; ++k)
    {
        // A zone of 24 keys or more doesn't block, or one wide instrument would leave no key free.
        // With single sounds on 60 and 61, a start of 60 gives 62.
        const bool taken = std::any_of (zones.begin(), zones.end(), [k] (const Zone& z)
                                        { return ! z.source && z.span() < 24 && z.keyLow <= k && k <= z.keyHigh; });
        if (! taken)
            return k;
    }
    return start;
}
} // namespace qv::sampler::drops
