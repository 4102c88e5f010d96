#pragma once

// The kit's zone list as the message thread keeps it, and the road its copies take to the audio
// thread and back.
//
// Threading contract
// - ZoneList belongs to the message thread: every edit, id and version lives there. An edit
//   works on the list (or on a copy that is installed whole); the audio thread never sees it.
// - ZoneMailbox carries ZoneSnapshot copies across:
//     publish()      message thread: one atomic exchange into a one-slot mailbox; a snapshot the
//                    audio thread never took comes back from the exchange and is freed here.
//     take()         audio thread, once per block: one atomic exchange out of the mailbox. It
//                    takes a new snapshot only while the retire queue has room for the one it
//                    lets go, so it never frees anything and never waits.
//     retire()       audio thread: hands a snapshot it no longer plays to the lock-free retire
//                    queue (a single-producer, single-consumer FIFO of 64 pointers).
//     freeRetired()  message thread, every timer tick: frees the retired snapshots, and with them
//                    the last references to samples that no zone holds any more.
// - A snapshot is never changed after it is published.
// - The owner may give the list and the mailbox its thread ids (checkThreads): the message thread
//   is then checked (ThreadIds.h: in every build while a failure handler is set, as the tests
//   set one) at the entry of the list's edits, ids, installs and snapshots and
//   of publish(). Without ids (the engine's own tests) nothing is checked.

#include "framework/shell/ThreadIds.h"
#include "sampler/dsp/Zone.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace qv::sampler
{
constexpr int maxZones = 512;
constexpr int retireQueueSize = 64;
// Ids above this, met in a kit, are given new ones: the counter above every id must not overflow.
constexpr int32_t maxZoneId = 1 << 30;

/** The copy of the whole zone list that the audio thread plays. */
struct ZoneSnapshot
{
    std::vector<Zone> zones; // sample pointers shared with the list
    bool anyOwnCompressor = false;
};

class ZoneMailbox
{
public:
    ZoneMailbox();
    ~ZoneMailbox();

    /** Message thread. Replaces whatever waits in the mailbox; an untaken snapshot is freed. */
    void publish (std::unique_ptr<ZoneSnapshot> snapshot);

    /** Audio thread. The newest published snapshot, or null when none waits (or when the retire
        queue is full: the snapshot then waits for the next block). The caller owns it and gives
        its previous one to retire(). */
    ZoneSnapshot* take() noexcept;

    /** Audio thread. Succeeds for the snapshot that a successful take() replaced, since take()
        looked for room first; false (the caller keeps it and tries again next block) when the
        queue is full. A null snapshot is accepted and ignored. */
    bool retire (ZoneSnapshot* snapshot) noexcept;

    /** Message thread. Frees what the audio thread retired; returns how many. */
    int freeRetired();

    /** Any thread: whether a snapshot waits in the mailbox (tests, housekeeping). */
    bool hasPending() const noexcept { return slot.load (std::memory_order_acquire) != nullptr; }

    /** Before any thread but the owner's uses the mailbox: the ids publish() is checked against
        (null: none). */
    void checkThreads (const shell::ThreadIds* ids) noexcept { threads = ids; }

private:
    const shell::ThreadIds* threads = nullptr;
    std::atomic<ZoneSnapshot*> slot { nullptr };
    // AbstractFifo keeps one slot empty, so 64 usable slots need 65.
    juce::AbstractFifo fifo { retireQueueSize + 1 };
    std::array<ZoneSnapshot*, retireQueueSize + 1> retired {};

    JUCE_DECLARE_NON_COPYABLE (ZoneMailbox)
};

/** Which sound each of the engine's per-sound compressor slots serves. The message thread hands
    the slots out before every publish; the audio thread reads only count() and the slot index
    each zone of its snapshot carries. A slot's record is built (makeSlot) before count() grows
    to include it, so the audio thread only ever sees slots that are complete. */
class CompressorSlots
{
public:
    static constexpr int maxSlots = 128;

    /** Message thread. Gives every zone of the snapshot with its own compressor, that is neither
        a source nor the preview sound, a slot: the one it had, else a new one (makeSlot(index) is
        called to build its record), else, with every slot taken, the first slot whose owner has
        no compressor of its own in this snapshot (its state goes on). A zone with no slot to be
        had plays without. Sets each zone's compSlot and the snapshot's anyOwnCompressor. */
    void assign (ZoneSnapshot& snapshot, const std::function<void (int)>& makeSlot);

    /** Any thread: how many slots exist. */
    int count() const noexcept { return published.load (std::memory_order_acquire); }

    /** Message thread: the zone id a slot serves. */
    int32_t ownerOf (int slot) const noexcept { return slot >= 0 && slot < maxSlots ? owners[(size_t) slot] : 0; }

private:
    std::array<int32_t, maxSlots> owners {};
    std::atomic<int> published { 0 };
};

/** The message thread's list of the kit's sounds, with ids and a version that views compare to
    know when to refresh. The processor wraps these with undo, step rows, the
    root pass and publishing. */
class ZoneList
{
public:
    std::vector<Zone>& zones() noexcept { return list; }
    const std::vector<Zone>& zones() const noexcept { return list; }
    int size() const noexcept { return (int) list.size(); }
    bool isValidIndex (int index) const noexcept { return index >= 0 && index < size(); }

    /** Cuts the list to its first maxZones zones. */
    static void capToMaximum (std::vector<Zone>& zones);

    /** Gives every zone without an id (0 or less) the next free one and raises the counter above
        every id met, so ids are never reused within the list's life. */
    void assignIds (std::vector<Zone>& zones);

    /** Swaps a new list in (capped to maxZones, ids given); the pick, which lives with the kit's
        owner, is the owner's to keep within it. The old list is destroyed. Samples are the caller's business (resolveSamples). */
    void install (std::vector<Zone>&& zones);

    /** Calls edit on the live zone at index and clamps it; false (nothing done) for a bad index. */
    bool edit (int index, const std::function<void (Zone&)>& edit);

    /** The sound a key stands for when the user edits by key: the picked sound (index picked)
        when it sits alone on exactly that key, else the first of the smallest span covering it;
        sources never count. -1 for none. */
    int findZoneForKey (int key, int picked) const;

    /** A full copy for the audio thread, with every compressor slot cleared (the processor gives
        slots before publishing). */
    std::unique_ptr<ZoneSnapshot> makeSnapshot() const;

    /** The ids the next install would give, without giving them: what a kit waiting for its
        install will hold. The list's counter does not move. */
    void assignIdsAhead (std::vector<Zone>& zones) const;
    /** The id the next zone without one will be given. */
    int32_t nextId() const noexcept { return nextZoneId; }

    /** Moved by every publish; views compare it to know when to refresh. */
    int version() const noexcept { return publishes; }
    void notePublished() noexcept { ++publishes; }

    /** The newest sound added across more than one key (0: none). */
    int32_t lastSpreadZoneId() const noexcept { return lastSpread; }
    void setLastSpreadZoneId (int32_t id) noexcept { lastSpread = id; }

    /** Before any thread but the owner's uses the list: the ids its message-thread methods are
        checked against (null: none). */
    void checkThreads (const shell::ThreadIds* ids) noexcept { threads = ids; }

private:
    static void giveIds (std::vector<Zone>& zones, int32_t& next);

    std::vector<Zone> list;
    int32_t nextZoneId = 1;
    int publishes = 0;
    int32_t lastSpread = 0;
    const shell::ThreadIds* threads = nullptr;
};

/** The five built-in sounds of the starter kit: tone across 48..96, kick, snare, hat and open hat
    on their keys (the hats in choke group 1). */
std::vector<Zone> starterKitZones();
} // namespace qv::sampler
