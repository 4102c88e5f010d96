/*
 * Keeps the sequencer's rows tied to sounds while the kit changes, and lists the rows a view
 * shows. sync runs after a change of zones: rows whose sound is still on the keys get its home
 * key, and the rest look for an unbound sound on the key they last played. unbind only marks rows,
 * so it takes effect at the next sync. stepRowSounds and drumKinds read the result and change
 * nothing.
 */
#include "sampler/processor/StepRows.h"

#include "sampler/dsp/KitTranspose.h"
#include "sampler/drops/SoundKinds.h"

#include <algorithm>

namespace qv::sampler::rows
{
namespace
{
constexpr int numRows = steps::StepPlayer::numRows;

bool isRowSound (const steps::StepPlayer& player, int id) noexcept
{
    // Ids below 1 are marks in rowSound (0 none, -1 bind again), so looking one up would match
    // rows that have no sound.
    if (id < 1)
        return false;
    return std::find (player.rowSound.begin(), player.rowSound.end(), id) != player.rowSound.end();
}

int rowOf (const steps::StepPlayer& player, int id) noexcept
{
    if (id < 1)
        return -1;
    for (int r = 0; r < numRows; ++r)
        if (player.rowSound[(size_t) r] == id)
            return r;
    return -1;
}

juce::String rowName (const Zone& z)
{
    if (z.label.isNotEmpty())
        return z.label;
    if (isStarterPath (z.path))
        return z.path.fromFirstOccurrenceOf (":", false, false);
    // Cuts at both kinds of slash, so paths from either system work, and drops only the last
    // extension: "C:\kits\Snare.01.wav" becomes "Snare.01".
    const auto file = z.path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    return file.containsChar ('.') ? file.upToLastOccurrenceOf (".", false, false) : file;
}
} // namespace

// The pointer goes into the caller's vector and is good only until that vector changes.
const Zone* findSoundById (const std::vector<Zone>& zones, int id) noexcept
{
    for (const auto& z : zones)
        if (z.id == id && keys::onKeys (z))
            return &z;
    return nullptr;
}

bool sync (steps::StepPlayer& player, const std::vector<Zone>& zones)
{
    bool changed = false;
    std::vector<int> rebind;
    for (int r = 0; r < numRows; ++r)
    {
        const int id = player.rowSound[(size_t) r];
        if (id == 0)
        {
            player.rowKey[(size_t) r].exchange (-1);
            continue;
        }
        const Zone* sound = id > 0 ? findSoundById (zones, id) : nullptr;
        if (sound == nullptr)
        {
            // The row keeps its old key until the second loop gives it another or silences it.
            rebind.push_back (r);
            continue;
        }
        const int k = keys::homeKey (*sound);
        player.rowKey[(size_t) r].exchange (k);
        // The key is written on every sync, but only a moved home key counts as a change.
        if (player.rowKeyCopy[(size_t) r] != k)
        {
            player.rowKeyCopy[(size_t) r] = k;
            changed = true;
        }
    }

    for (int r : rebind)
    {
        int key = player.rowKeyCopy[(size_t) r];
        const Zone* found = nullptr;
        // Ids bound earlier in this loop already count as taken, so two lost rows that last played
        // key 36 get two different sounds, in zone order.
        for (const auto& z : zones)
            if (keys::onKeys (z) && keys::homeKey (z) == key && ! isRowSound (player, z.id))
            {
                found = &z;
                break;
            }
        if (found != nullptr)
        {
            player.rowSound[(size_t) r] = found->id;
            changed = true;
        }
        else
            key = -1; // the last key stays, so a sound that comes back (by undo) is found again
        player.rowKey[(size_t) r].exchange (key);
    }

    if (changed)
        ++player.changeCount;
    return changed;
}

// Keys and last keys are left alone: the rows go on playing where they were until sync, which
// needs the last key to find a sound. Rows with 0 stay empty.
void unbind (steps::StepPlayer& player)
{
    for (auto& id : player.rowSound)
        if (id != 0)
            id = -1;
    ++player.changeCount;
}

std::vector<StepRowSound> stepRowSounds (const steps::StepPlayer& player, const std::vector<Zone>& zones)
{
    std::vector<int> order;
    for (int i = 0; i < (int) zones.size(); ++i)
        if (keys::onKeys (zones[(size_t) i]))
            order.push_back (i);
    // Stable, so sounds sharing a home key stay in zone order and the first of them is the one
    // with the lowest index.
    std::stable_sort (order.begin(), order.end(), [&zones] (int a, int b)
                      { return keys::homeKey (zones[(size_t) a]) < keys::homeKey (zones[(size_t) b]); });

    std::vector<StepRowSound> out;
    auto make = [&] (int index)
    {
        const auto& z = zones[(size_t) index];
        StepRowSound row;
        row.homeKey = keys::homeKey (z);
        row.name = rowName (z);
        row.zoneIndex = index;
        row.zoneId = z.id;
        row.stepRow = rowOf (player, z.id);
        row.output = z.outputBus;
        return row;
    };

    // Each turn takes one run of equal home keys, from at up to but not including end.
    for (size_t at = 0; at < order.size();)
    {
        const int key = keys::homeKey (zones[(size_t) order[at]]);
        size_t end = at;
        while (end < order.size() && keys::homeKey (zones[(size_t) order[end]]) == key)
            ++end;
        bool anyBound = false;
        for (size_t i = at; i < end; ++i)
            anyBound = anyBound || isRowSound (player, zones[(size_t) order[i]].id);
        if (anyBound)
        {
            for (size_t i = at; i < end; ++i)
                if (isRowSound (player, zones[(size_t) order[i]].id))
                    out.push_back (make (order[i]));
        }
        else
        {
            auto row = make (order[at]);
            // Three unbound sounds on a key give one row, named after the first with " +2" added.
            if (end - at >= 2)
                row.name << " +" << (int) (end - at - 1);
            out.push_back (row);
        }
        at = end;
        // One key can add several bound rows at once, so the list may pass 32 before this check
        // and is cut back.
        if (out.size() >= 32)
        {
            out.resize (32);
            break;
        }
    }
    return out;
}

std::vector<int> drumKinds (const std::vector<StepRowSound>& rows, const std::vector<Zone>& zones)
{
    std::vector<int> kinds;
    // The result runs parallel to rows. The index is checked because a row may hold -1, or may
    // have been made from a longer zone list.
    for (const auto& row : rows)
        kinds.push_back (juce::isPositiveAndBelow (row.zoneIndex, (int) zones.size()) ? soundinfo::zoneDrumKind (zones[(size_t) row.zoneIndex])
                                                                                      : (int) soundinfo::other);
    return kinds;
}
} // namespace qv::sampler::rows
