// How the loaded sounds of a drop become a kit: drums by kind on keys from 36, or one instrument
// from their pitches; the hint and the status line that tell what happened.

#include "sampler/drops/Placement.h"
#include "sampler/drops/SoundKinds.h"
#include "sampler/kits/tests/KitsTestSupport.h"

#include <gtest/gtest.h>

namespace qv::sampler::drops
{
namespace
{
// A steady tone-free sample whose measured values are set by hand, so that placement is tested
// apart from the analysis. A pitch of -1 stands for no pitch found. The tests that tell kinds by
// sound replace the default crossing rate with 100 for a kick and 5000 for a hat.
SamplePtr sound (double seconds, float pitch = -1.0f, float zeroCrossHz = 2000.0f)
{
    auto s = kitstest::makeSample (seconds, 1000.0, [] (int, double) { return 0.2f; });
    s->pitch = pitch;
    s->zeroCrossHz = zeroCrossHz;
    return s;
}

// Builds a plan as if loading had ended. Paths and names run in parallel, and results are kept by
// path, so two files of one name would share a result. The paths are made up, as nothing here
// reads the disk; a null sample stands for a file that couldn't be read.
PlacementPlan planOf (const std::vector<std::pair<juce::String, SamplePtr>>& files)
{
    PlacementPlan plan;
    plan.active = true;
    plan.kitName = "dropped sounds";
    for (const auto& [name, sample] : files)
    {
        plan.paths.push_back ("/drop/" + name);
        plan.names.add (name);
        plan.loaded[plan.paths.back()] = sample;
    }
    plan.dropped = (int) files.size();
    return plan;
}

PlacedKit place (const PlacementPlan& plan, PlayMode mode)
{
    int unreadable = 0;
    // A step of its own because it also fills in unreadable. Nested in the call below, that count
    // could be read before it was set, as C++ leaves the order of arguments open.
    auto records = recordsOf (plan, unreadable);
    return placeRecords (std::move (records), mode, plan.dropped, unreadable);
}
} // namespace

TEST (DropPlacement, DrumsByKindOneKeyEach)
{
    // The files come in the reverse of the expected order, so the keys show the sorting by kind:
    // kick, snare, hat, cymbal.
    const auto plan = planOf ({ { "Ride.wav", sound (2.0) }, { "OH.wav", sound (0.5) }, { "Snare.wav", sound (0.3) }, { "Kick 1.wav", sound (0.4) } });
    // Drum sounds become drums in either mode; what differs is whether the kit has to be switched
    // to beats.
    for (const PlayMode mode : { PlayMode::beats, PlayMode::melodic })
    {
        const auto kit = place (plan, mode);
        ASSERT_EQ (kit.zones.size(), 4u);
        // Name, key and choke group. The open hat is put in group 1 while the other kinds have 0,
        // which is no group.
        const std::tuple<const char*, int, int> expected[] = { { "Kick 1.wav", 36, 0 }, { "Snare.wav", 37, 0 }, { "OH.wav", 38, 1 }, { "Ride.wav", 39, 0 } };
        for (size_t i = 0; i < 4; ++i)
        {
            const auto& [name, key, choke] = expected[i];
            const auto& z = kit.zones[i];
            EXPECT_TRUE (z.path.endsWith (name)) << z.path;
            EXPECT_EQ (z.keyLow, key);
            EXPECT_EQ (z.keyHigh, key);
            EXPECT_EQ (z.root, key);
            EXPECT_EQ (z.choke, choke) << name;
            EXPECT_EQ (z.trigger, Trigger::untilLetGo);
            EXPECT_EQ (z.mode, PlayMode::followKit); // the kit goes to beats: the sounds follow it
            EXPECT_TRUE (z.levelOnArrival);
            EXPECT_NE (z.sample, nullptr);
        }
        EXPECT_FALSE (kit.melodic);
        EXPECT_EQ (kit.switchToBeats, mode != PlayMode::beats);
        EXPECT_EQ (kit.hint, "1 kick, 1 snare, 1 hat, 1 cymbal");
        // Key 36 is written C1 here, so key 39 is D#1.
        EXPECT_EQ (kit.status, "4 sounds on C1 to D#1");
        EXPECT_EQ (kit.lowest, 36);
        EXPECT_EQ (kit.highest, 39);
    }
}

TEST (DropPlacement, KindsFromFoldersAndSoundsAndTheHintOfMany)
{
    // The kind comes from the file name, from the folder (01.wav lies in Hats) or from the sound:
    // one.wav at 5000 is a hat, two.wav at 100 a kick. Within a kind the order is by name.
    const auto plan = planOf ({ { "Hats/open 1.wav", sound (0.5) }, { "Hats/01.wav", sound (0.2) }, { "Hats/02.wav", sound (0.2) },
                                { "one.wav", sound (0.2, -1.0f, 5000.0f) }, { "two.wav", sound (0.3, -1.0f, 100.0f) },
                                { "Shaker.wav", sound (0.3) }, { "Conga.wav", sound (0.3) }, { "Kick 10.wav", sound (0.3) } });
    const auto kit = place (plan, PlayMode::beats);
    ASSERT_EQ (kit.zones.size(), 8u);
    const char* order[] = { "Kick 10.wav", "two.wav", "01.wav", "02.wav", "one.wav", "open 1.wav", "Conga.wav", "Shaker.wav" };
    for (size_t i = 0; i < 8; ++i)
        EXPECT_TRUE (kit.zones[i].path.endsWith (order[i])) << i << ": " << kit.zones[i].path;
    EXPECT_EQ (kit.zones[4].choke, 1); // a hat by its sound is choked with the others
    EXPECT_EQ (kit.hint, "2 kicks, 4 hats, 2 perc");
}

TEST (DropPlacement, MoreThan128SoundsFillTheKeysUpThenDown)
{
    std::vector<std::pair<juce::String, SamplePtr>> files;
    for (int i = 0; i < 130; ++i)
        files.push_back ({ "Perc " + juce::String (i) + ".wav", sound (0.2) });
    auto plan = planOf (files);
    plan.loaded[plan.paths[5]] = nullptr; // one file could not be read
    // Of the 130 files one is unreadable, which leaves 129 for 128 keys. The drop is said to have
    // held 131, and the status must count against that number and not against the files in the
    // plan.
    plan.dropped = 131;
    const auto kit = place (plan, PlayMode::beats);
    ASSERT_EQ (kit.zones.size(), 128u);
    EXPECT_EQ (kit.zones[0].keyLow, 36);
    // Keys 36 to 127 take the first 92 sounds, indexes 0 to 91. The next goes to 35 and the rest
    // run down, so that the last 36 sounds end on key 0.
    EXPECT_EQ (kit.zones[91].keyLow, 127);
    EXPECT_EQ (kit.zones[92].keyLow, 35);
    EXPECT_EQ (kit.zones[127].keyLow, 0);
    EXPECT_EQ (kit.status, "128 sounds on C-2 to G8, 128 of 131 fit, 1 unreadable");
}

TEST (DropPlacement, PitchedSoundsInAMelodicKitMakeOneInstrument)
{
    const auto plan = planOf ({ { "c.wav", sound (3.0, 60.1f) }, { "a.wav", sound (3.0, 48.0f) }, { "d.wav", sound (3.0, 59.9f) },
                                { "b.wav", sound (3.0, 67.0f) }, { "e.wav", sound (3.0, 72.2f) } });
    const auto kit = place (plan, PlayMode::melodic);
    EXPECT_TRUE (kit.melodic);
    EXPECT_FALSE (kit.switchToBeats);
    ASSERT_EQ (kit.zones.size(), 4u); // 59.9 and 60.1 both round to 60: the first in pitch order stays
    // Name, root, lowest key, highest key and cents. Neighbours meet halfway between their roots,
    // rounded down: 48 and 60 give 54, 60 and 67 give 63, 67 and 72 give 69. The outer zones reach
    // to 0 and 127. Cents bring the sound to its root: 59.9 needs 10 up, 72.2 needs 20 down.
    const std::tuple<const char*, int, int, int, float> expected[] = {
        { "a.wav", 48, 0, 54, 0.0f }, { "d.wav", 60, 55, 63, 10.0f }, { "b.wav", 67, 64, 69, 0.0f }, { "e.wav", 72, 70, 127, -20.0f },
    };
    for (size_t i = 0; i < 4; ++i)
    {
        const auto& [name, root, lo, hi, cents] = expected[i];
        const auto& z = kit.zones[i];
        EXPECT_TRUE (z.path.endsWith (name)) << z.path;
        EXPECT_EQ (z.root, root) << name;
        EXPECT_EQ (z.keyLow, lo) << name;
        EXPECT_EQ (z.keyHigh, hi) << name;
        EXPECT_NEAR (z.cents, cents, 0.01f) << name;
        // Sounds of an instrument arrive without the levelling that the drum zones ask for.
        EXPECT_FALSE (z.levelOnArrival) << name;
    }
    EXPECT_EQ (kit.hint, "roots C2, C3, G3, C4");
    EXPECT_EQ (kit.status, "an instrument from 4 sounds, C2 to C4");

    // The same sounds in a kit of beats are drums, one key each.
    const auto beats = place (plan, PlayMode::beats);
    EXPECT_FALSE (beats.melodic);
    // The two sounds near 60 were one zone in the instrument; as drums each has its own key, so
    // all five stay.
    EXPECT_EQ (beats.zones.size(), 5u);
}

TEST (DropPlacement, WhatDecidesBetweenDrumsAndAnInstrument)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<juce::String, SamplePtr>> files;
        bool melodic, switchToBeats;
    };
    // One pitched sound of two is also half, yet it makes no instrument, so at least two pitched
    // sounds are needed besides the half. That case doesn't switch the kit either: it stays
    // melodic and its zones are set to beats one by one.
    const Case cases[] = {
        { "short sounds are drums", { { "x.wav", sound (1.0, 60.0f) }, { "y.wav", sound (1.0, 64.0f) } }, false, true },
        { "drum names are drums", { { "Kick.wav", sound (3.0, 60.0f) }, { "y.wav", sound (3.0, 64.0f) } }, false, true },
        { "\"other\" names are no drums", { { "Vox.wav", sound (3.0, 60.0f) }, { "y.wav", sound (3.0, 64.0f) } }, true, false },
        { "one pitched sound is no instrument", { { "x.wav", sound (3.0, 60.0f) }, { "y.wav", sound (3.0) } }, false, false },
        { "half pitched is enough", { { "x.wav", sound (3.0, 60.0f) }, { "y.wav", sound (3.0) }, { "z.wav", sound (3.0, 62.0f) }, { "w.wav", sound (3.0) } }, true, false },
    };
    for (const auto& c : cases)
    {
        const auto kit = place (planOf (c.files), PlayMode::melodic);
        EXPECT_EQ (kit.melodic, c.melodic) << c.what;
        EXPECT_EQ (kit.switchToBeats, c.switchToBeats) << c.what;
        if (! c.melodic)
        {
            for (const auto& z : kit.zones)
                EXPECT_EQ (z.mode, c.switchToBeats ? PlayMode::followKit : PlayMode::beats) << c.what; // in a melodic kit each plays as a beat
        }
    }
}

TEST (DropPlacement, APlanIsCompleteOnceEachOfItsPathsHasAResultWhateverItsRepeats)
{
    PlacementPlan plan;
    plan.active = true;
    // One path twice: results are kept by path, so three paths can have two results at most.
    // Comparing the two counts would leave this plan waiting for good.
    plan.paths = { "/drop/Kick.wav", "/drop/Kick.wav", "/drop/Snare.wav" };
    plan.names = { "Kick.wav", "Kick.wav", "Snare.wav" };
    EXPECT_FALSE (plan.isComplete());
    plan.loaded["/drop/Kick.wav"] = sound (0.3);
    EXPECT_FALSE (plan.isComplete()) << "two results for three paths, but the snare is still out";
    plan.loaded["/drop/Snare.wav"] = nullptr; // unreadable is a result too
    EXPECT_TRUE (plan.isComplete());
    // A plan that isn't active is not complete, even with each result in.
    plan.active = false;
    EXPECT_FALSE (plan.isComplete());
}

TEST (DropPlacement, NothingReadable)
{
    // Unreadable files leave no records, and placing an empty list must still give a status to
    // show.
    auto plan = planOf ({ { "a.wav", nullptr }, { "b.wav", nullptr } });
    const auto kit = place (plan, PlayMode::beats);
    EXPECT_TRUE (kit.zones.empty());
    EXPECT_EQ (kit.status, "we couldn't read any of those");
}

TEST (DropPlacement, TheNextDropKey)
{
    // A zone over the keys lo to hi, marked as a hidden source on request.
    auto on = [] (int lo, int hi, bool source = false)
    {
        Zone z = kitstest::zoneOn (lo, hi, 1);
        z.source = source;
        return z;
    };
    struct Case
    {
        int from;
        std::vector<Zone> zones;
        int key;
    };
    // The search goes up from the given key to the first free one, inside 21 to 108: 5 is raised
    // to 21 and 120 lowered to 108. From 107 both keys left are taken, so the answer is 107 again
    // and the sound shares that key.
    const Case cases[] = {
        { 40, { on (36, 39) }, 40 },
        { 40, { on (40, 41) }, 42 },
        { 40, { on (0, 127) }, 40 },             // a sound across the keys takes none
        { 40, { on (40, 40, true) }, 40 },       // nor a hidden source
        { 5, {}, 21 },
        { 120, {}, 108 },
        { 107, { on (107, 108) }, 107 },         // all taken: where the search began
    };
    for (const auto& c : cases)
        EXPECT_EQ (nextDropKey (c.from, c.zones), c.key) << c.from;
}
} // namespace qv::sampler::drops
