/*
 * Keeps the kit's editable zones on the message thread and carries whole copies of them to the
 * audio thread and back for deletion. makeSnapshot copies the list with its slot numbers cleared,
 * so CompressorSlots::assign has to come after it and before publish, which leaves the copy in the
 * one-slot mailbox for take. The snapshot it replaces goes back through retire to freeRetired,
 * which must keep running, since a full queue stops take from handing out new ones.
 */
#include "sampler/dsp/ZoneList.h"

#include <algorithm>

namespace qv::sampler
{
ZoneMailbox::ZoneMailbox() = default;

// Both threads must have stopped using the mailbox by now. A snapshot taken and not yet retired is
// not in here, so its holder has to delete it.
ZoneMailbox::~ZoneMailbox()
{
    delete slot.exchange (nullptr);
    freeRetired();
}

void ZoneMailbox::publish (std::unique_ptr<ZoneSnapshot> snapshot)
{
    QV_ASSERT_MESSAGE_THREAD (threads);
    // What comes back was never taken by the audio thread: it is ours to free.
    delete slot.exchange (snapshot.release(), std::memory_order_acq_rel);
}

ZoneSnapshot* ZoneMailbox::take() noexcept
{
    if (slot.load (std::memory_order_acquire) == nullptr)
        return nullptr;
    // The message thread only ever adds room, so room seen here stays for the retire that follows.
    if (fifo.getFreeSpace() < 1)
        return nullptr;
    // A publish landing between the load and this exchange just means the newer snapshot is taken.
    // Whichever thread's exchange receives a pointer is its sole owner.
    return slot.exchange (nullptr, std::memory_order_acq_rel);
}

bool ZoneMailbox::retire (ZoneSnapshot* snapshot) noexcept
{
    if (snapshot == nullptr)
        return true;
    // The scope commits the write when it is destroyed at return, after the pointer is stored, so
    // the reader cannot meet an unfilled entry.
    const auto scope = fifo.write (1);
    if (scope.blockSize1 + scope.blockSize2 < 1)
        return false;
    retired[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = snapshot;
    return true;
}

int ZoneMailbox::freeRetired()
{
    int freed = 0;
    const auto scope = fifo.read (fifo.getNumReady());
    scope.forEach ([&] (int index)
    {
        delete retired[(size_t) index];
        retired[(size_t) index] = nullptr;
        ++freed;
    });
    return freed;
}

//==============================================================================
void CompressorSlots::assign (ZoneSnapshot& snapshot, const std::function<void (int)>& makeSlot)
{
    snapshot.anyOwnCompressor = false;
    auto wantsOne = [] (const Zone& z) { return z.hasOwnCompressor() && ! z.source && ! z.preview; };
    // Looks at the compressor alone, unlike wantsOne, so an owner that is now a source or the
    // preview still keeps its slot from being passed on.
    auto ownsOneHere = [&] (int32_t id)
    {
        return std::any_of (snapshot.zones.begin(), snapshot.zones.end(),
                            [id] (const Zone& z) { return z.id == id && z.hasOwnCompressor(); });
    };

    for (auto& z : snapshot.zones)
    {
        z.compressorSlot = -1;
        if (! wantsOne (z))
            continue;
        const int existing = count();
        int slot = -1;
        for (int i = 0; i < existing && slot < 0; ++i)
            if (owners[(size_t) i] == z.id)
                slot = i;
        if (slot < 0 && existing < maxSlots)
        {
            if (makeSlot)
                makeSlot (existing);
            owners[(size_t) existing] = z.id;
            published.store (existing + 1, std::memory_order_release);
            slot = existing;
        }
        // Still without a slot here means all 128 exist. If slot i serves id i + 1 and id 5 has
        // lost its compressor, a new id 129 takes slot 4; 129 then counts as an owner with a
        // compressor, so a later zone cannot take the slot again.
        if (slot < 0)
            for (int i = 0; i < existing && slot < 0; ++i)
                if (! ownsOneHere (owners[(size_t) i]))
                {
                    owners[(size_t) i] = z.id;
                    slot = i;
                }
        z.compressorSlot = slot;
        snapshot.anyOwnCompressor = snapshot.anyOwnCompressor || slot >= 0;
    }
}

//==============================================================================
void ZoneList::capToMaximum (std::vector<Zone>& zones)
{
    if ((int) zones.size() > maxZones)
        zones.resize ((size_t) maxZones);
}

void ZoneList::giveIds (std::vector<Zone>& zones, int32_t& next)
{
    for (auto& z : zones)
    {
        // One walk in list order: with next at 1, the ids 7, 0 become 7, 8 and next ends at 9.
        if (z.id <= 0 || z.id > maxZoneId)
            z.id = next++;
        next = juce::jmax (next, z.id + 1);
    }
}

void ZoneList::assignIds (std::vector<Zone>& zones)
{
    QV_ASSERT_MESSAGE_THREAD (threads);
    giveIds (zones, nextZoneId);
}

void ZoneList::assignIdsAhead (std::vector<Zone>& zones) const
{
    auto next = nextZoneId;
    giveIds (zones, next);
}

void ZoneList::install (std::vector<Zone>&& zones)
{
    QV_ASSERT_MESSAGE_THREAD (threads);
    // Capping first keeps zones that are about to be dropped from using up ids.
    capToMaximum (zones);
    assignIds (zones);
    list = std::move (zones);
}

bool ZoneList::edit (int index, const std::function<void (Zone&)>& edit)
{
    QV_ASSERT_MESSAGE_THREAD (threads);
    if (! isValidIndex (index))
        return false;
    if (edit)
        edit (list[(size_t) index]);
    clampZone (list[(size_t) index]);
    return true;
}

int ZoneList::findZoneForKey (int key, int picked) const
{
    if (isValidIndex (picked))
    {
        const auto& z = list[(size_t) picked];
        if (! z.source && z.keyLow == key && z.keyHigh == key)
            return picked;
    }

    int found = -1;
    int bestSpan = 999;
    for (int i = 0; i < size(); ++i)
    {
        const auto& z = list[(size_t) i];
        if (z.source || key < z.keyLow || key > z.keyHigh)
            continue;
        // Strictly smaller, so the earlier zone wins a tie. The starting 999 is above the widest
        // key span, 127.
        if (z.span() < bestSpan)
        {
            bestSpan = z.span();
            found = i;
        }
    }
    return found;
}

std::unique_ptr<ZoneSnapshot> ZoneList::makeSnapshot() const
{
    QV_ASSERT_MESSAGE_THREAD (threads);
    auto snapshot = std::make_unique<ZoneSnapshot>();
    snapshot->zones = list;
    for (auto& z : snapshot->zones)
        z.compressorSlot = -1;
    return snapshot;
}

std::vector<Zone> starterKitZones()
{
    struct Row
    {
        const char* name;
        int lo, hi, root, choke;
    };
    static constexpr Row rows[] = { { "tone", 48, 96, 60, 0 },  { "kick", 36, 36, 36, 0 },
                                    { "snare", 38, 38, 38, 0 }, { "hat", 42, 42, 42, 1 },
                                    { "open hat", 46, 46, 46, 1 } };
    std::vector<Zone> zones;
    for (const auto& row : rows)
    {
        Zone z;
        z.path = juce::String (starterPrefix) + row.name;
        z.keyLow = row.lo;
        z.keyHigh = row.hi;
        z.root = row.root;
        z.choke = row.choke;
        zones.push_back (std::move (z));
    }
    // The loop goes to the first row, so tone has to stay at the top of the table.
    auto& tone = zones.front();
    tone.loop = true;
    tone.loopStart = 0.25f;
    tone.loopEnd = 0.9f;
    tone.loopCrossfade = 40.0f;
    return zones;
}
} // namespace qv::sampler
