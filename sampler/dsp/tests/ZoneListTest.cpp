// The zone list's edits, ids, cap and key look-up, and the snapshot road to the audio thread and
// back.

#include "sampler/dsp/ZoneList.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace qv::sampler
{
namespace
{
// Only the key range and the source flag are set; the rest stays at the defaults of Zone. The
// look-up tests need just these, as the choice depends on whether the range holds the key, how
// many keys it spans, and whether the sound is a source.
Zone onKeys (int lo, int hi, bool source = false)
{
    Zone z;
    z.keyLow = lo;
    z.keyHigh = hi;
    z.source = source;
    return z;
}
} // namespace

// Each row edits a default sound through ZoneList::edit and then looks at what the list holds. The
// edit callbacks write out-of-range values on purpose: the clamping is the work of edit, not of
// whoever changes the fields.
TEST (ZoneEdit, ClampsEveryEditedFieldIntoItsRange)
{
    struct Case
    {
        const char* what;
        std::function<void (Zone&)> edit;
        // Checks the whole outcome of a row, which can include fields that the edit left alone:
        // the "not a number" row also wants end still at 1.
        std::function<bool (const Zone&)> holds;
    };
    // The start gives way first and the end follows it, with a gap of at least 0.005: start 0.4
    // with end 0.2 gives end 0.405, and start 1 becomes 0.99 so that end 0.995 still fits. A loop
    // has no such gap, so its end may equal its start. Crossed keys pull the high key up to the
    // low one, 80 and 20 becoming 80 and 80. Choices stop at the nearest end of their list, and a
    // value that is not a number falls back to 0 for the start and 1 for the ratio.
    const Case cases[] = {
        { "end below start", [] (Zone& z) { z.start = 0.4f; z.end = 0.2f; },
          [] (const Zone& z) { return z.start == 0.4f && std::abs (z.end - 0.405f) < 1e-6f; } },
        { "start 1, end 0.5", [] (Zone& z) { z.start = 1.0f; z.end = 0.5f; },
          [] (const Zone& z) { return z.start == 0.99f && std::abs (z.end - 0.995f) < 1e-6f; } },
        { "loop end below loop start", [] (Zone& z) { z.loopStart = 0.7f; z.loopEnd = 0.3f; },
          [] (const Zone& z) { return z.loopStart == 0.7f && z.loopEnd == 0.7f; } },
        { "loop beyond the sample", [] (Zone& z) { z.loopStart = -1.0f; z.loopEnd = 3.0f; },
          [] (const Zone& z) { return z.loopStart == 0.0f && z.loopEnd == 1.0f; } },
        { "velocity 0", [] (Zone& z) { z.velocityLow = 0; z.velocityHigh = 0; },
          [] (const Zone& z) { return z.velocityLow == 1 && z.velocityHigh == 1; } },
        { "keys crossed", [] (Zone& z) { z.keyLow = 80; z.keyHigh = 20; z.root = 200; },
          [] (const Zone& z) { return z.keyLow == 80 && z.keyHigh == 80 && z.root == 127; } },
        { "chop count 1", [] (Zone& z) { z.chopCount = 1; }, [] (const Zone& z) { return z.chopCount == 2; } },
        { "chop count 100", [] (Zone& z) { z.chopCount = 100; }, [] (const Zone& z) { return z.chopCount == 64; } },
        { "chop key 0", [] (Zone& z) { z.chopKey = 0; }, [] (const Zone& z) { return z.chopKey == 1; } },
        { "ratio 8", [] (Zone& z) { z.ratio = 8.0f; }, [] (const Zone& z) { return z.ratio == 4.0f; } },
        { "choices out of range", [] (Zone& z) { z.choke = 9; z.mode = (PlayMode) -4; z.trigger = (Trigger) 7; z.sync = (TempoSync) 5; z.warp = (Warp) 3; z.chopBy = (ChopBy) -1; },
          [] (const Zone& z) { return z.choke == 8 && z.mode == PlayMode::followKit && z.trigger == Trigger::onAndOff && z.sync == TempoSync::byRatio
                                      && z.warp == Warp::beats && z.chopBy == ChopBy::beatSteps; } },
        { "choices past the other end", [] (Zone& z) { z.mode = (PlayMode) 7; z.trigger = (Trigger) -2; },
          [] (const Zone& z) { return z.mode == PlayMode::classic && z.trigger == Trigger::automatic; } },
        { "cuts unsorted", [] (Zone& z) { z.cuts = { 0.5f, 0.1f, 0.3f }; },
          [] (const Zone& z) { return z.cuts == std::vector<float> { 0.1f, 0.3f, 0.5f }; } },
        { "not a number", [] (Zone& z) { z.start = std::nanf (""); z.ratio = std::nanf (""); },
          [] (const Zone& z) { return z.start == 0.0f && z.ratio == 1.0f && z.end == 1.0f; } },
        { "fields without a range stay", [] (Zone& z) { z.gain = 40.0f; z.tune = -60.0f; z.fadeOut = 9000.0f; },
          [] (const Zone& z) { return z.gain == 40.0f && z.tune == -60.0f && z.fadeOut == 9000.0f; } },
    };
    for (const auto& c : cases)
    {
        // A new list for each row, so that no edit carries over into the next.
        ZoneList list;
        list.install ({ Zone {} });
        ASSERT_TRUE (list.edit (0, c.edit)) << c.what;
        EXPECT_TRUE (c.holds (list.zones()[0])) << c.what;
    }
}

// Index 1 is one past the only sound and -1 is what findZoneForKey gives for "none", so a caller
// may pass either on. The edit must return false without running the callback, which would
// otherwise have no sound to work on.
TEST (ZoneEdit, AnIndexOutsideTheListChangesNothing)
{
    ZoneList list;
    list.install ({ Zone {} });
    bool called = false;
    EXPECT_FALSE (list.edit (1, [&] (Zone&) { called = true; }));
    EXPECT_FALSE (list.edit (-1, [&] (Zone&) { called = true; }));
    EXPECT_FALSE (called);
}

TEST (ZoneInstall, SixHundredZonesKeepTheFirst512WithFreshIds)
{
    std::vector<Zone> zones (600);
    // The root marks each sound's place, so that the check at index 511 can tell that the front of
    // the list was kept in order: 511 % 128 is 127.
    for (int i = 0; i < 600; ++i)
        zones[(size_t) i].root = i % 128;
    ZoneList list;
    list.install (std::move (zones));
    ASSERT_EQ (list.size(), maxZones);
    EXPECT_EQ (list.zones()[511].root, 511 % 128);
    // A set drops duplicates, so 512 entries mean that no two sounds share an id. Its last entry
    // is the largest id, which the counter must already have passed.
    std::set<int> ids;
    for (const auto& z : list.zones())
        ids.insert (z.id);
    EXPECT_EQ (ids.size(), 512u);
    EXPECT_GT (list.nextId(), *ids.rbegin());
}

// An id is kept when it is positive and not above maxZoneId. Zero, negative and too large ids are
// replaced from the counter, which moves past every id it meets or gives: 7 is kept, then 8, 9 and
// 10 are handed out, and 11 is next.
TEST (ZoneInstall, IdsAreKeptOrGivenAndNeverReused)
{
    ZoneList list;
    std::vector<Zone> zones (4);
    zones[0].id = 7;
    zones[1].id = 0;
    zones[2].id = -3;
    zones[3].id = maxZoneId + 1; // from a damaged kit: the counter above it would overflow
    list.install (std::move (zones));
    const auto& z = list.zones();
    // In list order: the counter has passed 7 before the second zone asks.
    EXPECT_EQ (z[0].id, 7);
    EXPECT_EQ (z[1].id, 8);
    EXPECT_EQ (z[2].id, 9);
    EXPECT_EQ (z[3].id, 10);
    EXPECT_EQ (list.nextId(), 11);

    // Removing every sound does not bring old ids back.
    list.install ({});
    // The counter outlives the sounds: after an empty install the next sound gets 11, not 1.
    // Anything that still refers to a removed sound by its id can therefore not hit a new one.
    list.install ({ Zone {} });
    EXPECT_EQ (list.zones()[0].id, 11);
}

// Sources are passed over first. Of the sounds whose range holds the key, the one with the fewest
// keys wins, and the earlier one on a tie. The picked sound goes ahead only if it covers that
// single key.
TEST (ZoneKeys, TheNarrowestSoundOnAKeyStandsForIt)
{
    struct Case
    {
        const char* what;
        std::vector<Zone> zones;
        int picked;
        int key;
        int expected;
    };
    // In the first row key 62 lies in both ranges, 12 keys against 1, so index 1 wins. In the
    // "equal spans" row 50 to 60 and 55 to 65 are 11 keys each, and although index 1 is picked,
    // index 0 is expected, because the picked sound is not a one-key sound. No match is -1.
    const Case cases[] = {
        { "a one-key sound beats a 12-key sound", { onKeys (60, 71), onKeys (62, 62) }, 0, 62, 1 },
        { "two one-key sounds: the first", { onKeys (62, 62), onKeys (62, 62) }, 0, 62, 0 },
        { "the picked one-key sound first", { onKeys (62, 62), onKeys (62, 62) }, 1, 62, 1 },
        { "a picked wide sound is not preferred", { onKeys (62, 62), onKeys (0, 127) }, 1, 62, 0 },
        { "equal spans: the earlier", { onKeys (50, 60), onKeys (55, 65) }, 1, 57, 0 },
        { "only sources: none", { onKeys (62, 62, true), onKeys (0, 127, true) }, 0, 62, -1 },
        { "nothing on the key", { onKeys (10, 20) }, 0, 62, -1 },
        { "an empty list", {}, 0, 62, -1 },
    };
    for (const auto& c : cases)
    {
        ZoneList list;
        // The cases are const, so the list is given a copy to take over.
        list.install (std::vector<Zone> (c.zones));
        EXPECT_EQ (list.findZoneForKey (c.key, c.picked), c.expected) << c.what;
    }
}

// A label goes before everything else. Without one, the name is what follows "starter:", or the
// file name after the last slash or backslash, whatever the platform. Only the last extension is
// cut, so "Snare.tight.aif" keeps "Snare.tight".
TEST (ZoneNames, DisplayNameComesFromLabelStarterNameOrFileName)
{
    struct Case
    {
        const char* path;
        const char* label;
        const char* expected;
    };
    const Case cases[] = { { "/sounds/Kick 01.wav", "", "Kick 01" },
                           { "C:\\Samples\\Snare.tight.aif", "", "Snare.tight" },
                           { "starter:open hat", "", "open hat" },
                           { "/sounds/Kick 01.wav", "My Kick", "My Kick" },
                           { "/sounds/noextension", "", "noextension" } };
    for (const auto& c : cases)
    {
        Zone z;
        z.path = c.path;
        z.label = c.label;
        EXPECT_EQ (z.getDisplayName(), juce::String (c.expected)) << c.path;
    }
}

TEST (ZoneOwnValues, TheOwnCompressorNeedsItsBitAndAThresholdBelowZero)
{
    Zone z;
    EXPECT_FALSE (z.hasOwnCompressor());
    // Written straight into the array, past setOwn, so the value is there while its bit is still
    // clear.
    z.ownValues[(size_t) bitOf (OwnSetting::compThreshold)] = -10.0f;
    EXPECT_FALSE (z.hasOwnCompressor()); // the value alone is not set
    // Now the bit is set, but a threshold this close to 0 still counts as off; -6 is far enough
    // below.
    z.setOwn (OwnSetting::compThreshold, -0.01f);
    EXPECT_FALSE (z.hasOwnCompressor());
    z.setOwn (OwnSetting::compThreshold, -6.0f);
    EXPECT_TRUE (z.hasOwnCompressor());
    z.clearOwn (OwnSetting::compThreshold);
    EXPECT_FALSE (z.hasOwnCompressor());
    // The text names are all lower case, also where the enumerator is not, and an unknown name
    // gives an empty optional rather than some default setting.
    EXPECT_EQ (ownSettingNamed ("attack"), OwnSetting::attack);
    EXPECT_EQ (ownSettingNamed ("trsustain"), OwnSetting::trSustain);
    EXPECT_FALSE (ownSettingNamed ("volume").has_value());
}

TEST (ZoneStarterKit, FiveBuiltInSoundsOnTheirKeys)
{
    const auto zones = starterKitZones();
    ASSERT_EQ (zones.size(), 5u);
    EXPECT_EQ (zones[0].path, "starter:tone");
    EXPECT_EQ (zones[0].keyLow, 48);
    EXPECT_EQ (zones[0].keyHigh, 96);
    EXPECT_TRUE (zones[0].loop);
    EXPECT_FLOAT_EQ (zones[0].loopEnd, 0.9f);
    const std::pair<const char*, int> drums[] = { { "starter:kick", 36 }, { "starter:snare", 38 },
                                                  { "starter:hat", 42 }, { "starter:open hat", 46 } };
    // The tone sits at index 0, so drum i is sound i + 1. The two hats, i of 2 and 3, share choke
    // 1, while kick and snare have none.
    for (int i = 0; i < 4; ++i)
    {
        const auto& z = zones[(size_t) i + 1];
        EXPECT_EQ (z.path, drums[i].first);
        EXPECT_TRUE (z.keyLow == drums[i].second && z.keyHigh == drums[i].second && z.root == drums[i].second);
        EXPECT_EQ (z.choke, i >= 2 ? 1 : 0);
    }
}

//==============================================================================
namespace
{
// The snapshot ends up as the sample's only strong owner, so the weak pointer expires exactly when
// the snapshot is freed. The mailbox tests use that to see when this happens without touching
// freed memory.
std::unique_ptr<ZoneSnapshot> snapshotWithSample (std::weak_ptr<Sample>& watch)
{
    auto snapshot = std::make_unique<ZoneSnapshot>();
    Zone z;
    z.sample = std::make_shared<Sample>();
    watch = z.sample;
    snapshot->zones.push_back (std::move (z));
    return snapshot;
}
} // namespace

// Follows one snapshot through its whole life: published, taken once, retired, freed. The mailbox
// holds a single pending snapshot, so a second publish replaces the first and frees it there and
// then. A second take finds nothing, and retire only queues; the sample goes when freeRetired
// runs.
TEST (ZoneMailbox, TwoPublishesBeforeATakeFreeTheFirst)
{
    ZoneMailbox mailbox;
    std::weak_ptr<Sample> watchA, watchB;
    mailbox.publish (snapshotWithSample (watchA));
    mailbox.publish (snapshotWithSample (watchB));
    EXPECT_TRUE (watchA.expired()); // the first snapshot died with the second publish

    auto* taken = mailbox.take();
    ASSERT_NE (taken, nullptr);
    EXPECT_EQ (taken->zones[0].sample, watchB.lock());
    EXPECT_EQ (mailbox.take(), nullptr);

    EXPECT_TRUE (mailbox.retire (taken));
    EXPECT_FALSE (watchB.expired()); // retired, not yet freed
    EXPECT_EQ (mailbox.freeRetired(), 1);
    EXPECT_TRUE (watchB.expired());
}

TEST (ZoneMailbox, SnapshotsShareSamplesAndLeaveCompressorSlotsToThePublisher)
{
    ZoneList list;
    Zone z;
    z.sample = std::make_shared<Sample>();
    // A slot that is already set, so that the -1 found in the snapshot shows it was not carried
    // over. Slots are given out later, by CompressorSlots::assign.
    z.compressorSlot = 5;
    list.install ({ z, z });
    // Counted after the install, so that the list's own two references are already in it and the
    // snapshot accounts for exactly two more.
    const auto before = z.sample.use_count();
    const auto snapshot = list.makeSnapshot();
    ASSERT_EQ (snapshot->zones.size(), 2u);
    EXPECT_EQ (snapshot->zones[0].sample.get(), list.zones()[0].sample.get());
    EXPECT_EQ (snapshot->zones[1].compressorSlot, -1);
    EXPECT_FALSE (snapshot->anyOwnCompressor);
    EXPECT_EQ (z.sample.use_count(), before + 2); // shared, not copied
}

// take() hands out a new snapshot only while the queue has room for the one it replaces. Otherwise
// the audio thread would be left with an old snapshot that it can neither queue nor free itself.
TEST (ZoneMailbox, AFullRetireQueueHoldsTheNextSnapshotBack)
{
    ZoneMailbox mailbox;
    for (int i = 0; i < retireQueueSize; ++i)
        ASSERT_TRUE (mailbox.retire (new ZoneSnapshot()));
    // Refused, the snapshot stays the caller's to free.
    auto refused = std::make_unique<ZoneSnapshot>();
    const bool tookIt = mailbox.retire (refused.get());
    if (tookIt)
        refused.release(); // the queue owns it after all
    EXPECT_FALSE (tookIt) << "queue of " << retireQueueSize;

    // Publishing still works with a full queue. The snapshot stays pending and is not lost: once
    // freeRetired has made room, the next take() delivers it.
    mailbox.publish (std::make_unique<ZoneSnapshot>());
    EXPECT_EQ (mailbox.take(), nullptr); // it could not retire what it plays now
    EXPECT_TRUE (mailbox.hasPending());

    EXPECT_EQ (mailbox.freeRetired(), retireQueueSize);
    auto* taken = mailbox.take();
    ASSERT_NE (taken, nullptr);
    EXPECT_TRUE (mailbox.retire (taken));
}

TEST (ZoneMailbox, AnAudioThreadTakingWhileTheMessageThreadPublishesLosesNothing)
{
    // Every snapshot carries a sample; at the end every sample must be gone (no leak), the audio
    // thread must have seen the versions in rising order, and the last one must have reached it.
    constexpr int publishes = 3000;
    ZoneMailbox mailbox;
    std::vector<std::weak_ptr<Sample>> watches;
    std::atomic<int> seenLast { -1 };
    std::atomic<bool> inOrder { true };
    std::atomic<bool> stop { false };

    std::thread audio ([&]
    {
        // The audio thread's side of the contract: it holds one snapshot, and retires it only
        // after it has taken the next.
        ZoneSnapshot* playing = nullptr;
        int last = -1;
        while (! stop.load())
        {
            if (auto* next = mailbox.take())
            {
                // The publisher stores its loop counter in bpm as a version number. Versions may
                // be skipped, as a later publish replaces one not yet taken, but they must rise;
                // starting from -1 lets version 0 count.
                const int version = (int) next->zones[0].bpm;
                if (version <= last)
                    inOrder = false;
                last = version;
                if (playing != nullptr && ! mailbox.retire (playing))
                    inOrder = false; // take() promised room
                playing = next;
                seenLast = last;
            }
            std::this_thread::yield();
        }
        // The snapshot still playing is handed back too, otherwise the last sample would never be
        // freed and the check at the end would fail.
        mailbox.retire (playing);
    });

    for (int i = 0; i < publishes; ++i)
    {
        auto s = std::make_unique<ZoneSnapshot>();
        Zone z;
        z.bpm = (float) i;
        z.sample = std::make_shared<Sample>();
        // Only a weak reference is kept here, so the test does not hold the samples alive itself.
        watches.push_back (z.sample);
        s->zones.push_back (std::move (z));
        mailbox.publish (std::move (s));
        if (i % 16 == 0)
            mailbox.freeRetired();
    }

    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    // Freeing has to go on while waiting: with a full queue take() would hold the last version
    // back for good. The 20 seconds keep a lost snapshot from hanging the test.
    while (seenLast.load() != publishes - 1 && juce::Time::getMillisecondCounter() < deadline)
    {
        mailbox.freeRetired();
        std::this_thread::yield();
    }
    stop = true;
    audio.join();
    // Must come after the join, as the thread queues its last snapshot on the way out.
    mailbox.freeRetired();

    EXPECT_EQ (seenLast.load(), publishes - 1);
    EXPECT_TRUE (inOrder.load());
    for (const auto& w : watches)
        ASSERT_TRUE (w.expired());
}
} // namespace qv::sampler

namespace qv::sampler
{
namespace
{
// Ids count up from firstId, so calling this again with the same arguments gives the same sounds
// to CompressorSlots, which recognises them by id. A threshold of -12 gives each its own
// compressor.
ZoneSnapshot soundsWithCompressors (int count, int32_t firstId = 1)
{
    ZoneSnapshot snapshot;
    for (int i = 0; i < count; ++i)
    {
        Zone z;
        z.id = firstId + i;
        z.setOwn (OwnSetting::compThreshold, -12.0f);
        snapshot.zones.push_back (z);
    }
    return snapshot;
}
} // namespace

TEST (ZoneCompressors, SlotsFollowTheirSoundsAndAreBuiltBeforeTheyCount)
{
    CompressorSlots slots;
    std::vector<int> built;
    // assign calls this for each new slot before it raises the count, so a thread that reads only
    // the slots below count() never meets one that is half built.
    auto make = [&] (int index)
    {
        EXPECT_EQ (slots.count(), index); // not yet visible to the audio thread
        built.push_back (index);
    };
    auto snapshot = soundsWithCompressors (3);
    snapshot.zones[1].setOwn (OwnSetting::compThreshold, 0.0f); // threshold at 0 dB: no compressor of its own
    // Copies of a sound that has its own compressor, differing only in id and flag, so that it
    // must be the source or preview flag that denies them a slot.
    Zone source = snapshot.zones[0];
    source.id = 50;
    source.source = true;
    Zone preview = snapshot.zones[0];
    preview.id = 51;
    preview.preview = true;
    snapshot.zones.push_back (source);
    snapshot.zones.push_back (preview);

    // Slots are numbered by need, not by place in the list: sounds 0 and 2 get slots 0 and 1.
    slots.assign (snapshot, make);
    EXPECT_EQ (built, (std::vector<int> { 0, 1 }));
    EXPECT_EQ (slots.count(), 2);
    EXPECT_EQ (snapshot.zones[0].compressorSlot, 0);
    EXPECT_EQ (snapshot.zones[1].compressorSlot, -1);
    EXPECT_EQ (snapshot.zones[2].compressorSlot, 1);
    EXPECT_EQ (snapshot.zones[3].compressorSlot, -1);
    EXPECT_EQ (snapshot.zones[4].compressorSlot, -1);
    EXPECT_TRUE (snapshot.anyOwnCompressor);

    // The next publish, in another order, keeps each sound on its slot; only the sound that
    // turned its compressor on gets a new one.
    auto again = soundsWithCompressors (3);
    std::swap (again.zones[0], again.zones[2]);
    slots.assign (again, make);
    EXPECT_EQ (built, (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ (again.zones[0].compressorSlot, 1); // id 3
    EXPECT_EQ (again.zones[1].compressorSlot, 2); // id 2 asks now: a new slot
    EXPECT_EQ (again.zones[2].compressorSlot, 0); // id 1

    // Here the bit is cleared, where the first round put the threshold at 0; either way the sound
    // has no compressor and the flag for the whole snapshot stays false.
    ZoneSnapshot none = soundsWithCompressors (1);
    none.zones[0].clearOwn (OwnSetting::compThreshold);
    slots.assign (none, make);
    EXPECT_FALSE (none.anyOwnCompressor);
}

// There are 128 slots, given out in list order, so the sound at index 128 goes without and keeps
// -1. It gets one only when another sound gives its slot up.
TEST (ZoneCompressors, The129thSoundWaitsForASlotToBeFreed)
{
    CompressorSlots slots;
    auto snapshot = soundsWithCompressors (129);
    // An empty callback is accepted when there is nothing to build.
    slots.assign (snapshot, {});
    EXPECT_EQ (slots.count(), CompressorSlots::maxSlots);
    EXPECT_EQ (snapshot.zones[127].compressorSlot, 127);
    EXPECT_EQ (snapshot.zones[128].compressorSlot, -1);
    EXPECT_TRUE (snapshot.anyOwnCompressor);

    // Still all 128 own one: nothing changes on the next publish.
    auto same = soundsWithCompressors (129);
    slots.assign (same, {});
    EXPECT_EQ (same.zones[128].compressorSlot, -1);

    // Sound 6 no longer has its own compressor: its slot goes to the 129th.
    auto freed = soundsWithCompressors (129);
    // Index 5 is id 6, which held slot 5. The same assign call that frees the slot gives it to id
    // 129, so the count stays at 128.
    freed.zones[5].setOwn (OwnSetting::compThreshold, 0.0f);
    slots.assign (freed, {});
    EXPECT_EQ (freed.zones[5].compressorSlot, -1);
    EXPECT_EQ (freed.zones[128].compressorSlot, 5);
    EXPECT_EQ (slots.ownerOf (5), 129);
    EXPECT_EQ (slots.count(), CompressorSlots::maxSlots);
}
} // namespace qv::sampler
