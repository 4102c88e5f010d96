// The kit's key arithmetic: home keys, the free-key search that placements use, and moves of the
// whole kit, with the sentences the status line shows.

#include "sampler/dsp/KitTranspose.h"
#include "sampler/dsp/SoundModes.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
// A root below 0 stands for "same as the lowest key"; 0 itself is a real root.
Zone on (int lo, int hi, int root = -1, int id = 0)
{
    Zone z;
    z.id = id;
    z.keyLow = lo;
    z.keyHigh = hi;
    z.root = root < 0 ? lo : root;
    return z;
}

// Covers all 128 keys yet is a source, so tests can show that its wide range counts for nothing
// while its chopKey still matters.
Zone hidden (int chopKey)
{
    Zone z = on (0, 127);
    z.source = true;
    z.chopKey = chopKey;
    return z;
}
} // namespace

TEST (KitKeys, HomeKeysAndFreeKeys)
{
    // The home key is the root held within the sound's own keys: on 40 to 47, a root of 60 gives
    // 47 and a root of 10 gives 40.
    EXPECT_EQ (keys::homeKey (on (40, 47, 60)), 47);
    EXPECT_EQ (keys::homeKey (on (40, 47, 10)), 40);
    EXPECT_EQ (keys::homeKey (on (40, 47, 44)), 44);
    EXPECT_EQ (keys::homeKey (on (50, 50, 70)), 50);

    struct Case
    {
        const char* what;
        std::vector<Zone> zones;
        int from, free, next;
    };
    // Fills 21 to 108, the whole span the search works in, so that no key is left to find.
    std::vector<Zone> full;
    for (int k = 21; k <= 108; ++k)
        full.push_back (on (k, k));
    // findFreeKey first brings its start into 21 to 108, then goes upward: from 36, with 36 to 38
    // taken, it gives 39. If nothing is free it returns the start. nextFreeKey goes past the
    // highest taken key instead of filling gaps, so a sound on 40 to 47 gives 48 although 36 is
    // free.
    const Case cases[] = {
        { "an empty kit", {}, 5, 21, 36 },
        { "a search from above the top", {}, 120, 108, 36 },
        { "three one-key sounds", { on (36, 36), on (37, 37), on (38, 38) }, 36, 39, 39 },
        { "a short sound rooted above its keys", { on (40, 47, 60) }, 40, 48, 48 },
        { "a sound across all keys blocks nothing", { on (0, 127) }, 60, 60, 36 },
        { "a hidden source blocks nothing", { hidden (36) }, 36, 36, 36 },
        { "every key taken", full, 30, 30, 108 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (keys::findFreeKey (c.from, c.zones), c.free);
        EXPECT_EQ (keys::nextFreeKey (c.zones), c.next);
    }
}

TEST (KitKeys, MovesOfTheKitAndTheirWords)
{
    struct Case
    {
        std::vector<Zone> zones;
        int n;
        keys::Move::Result result;
        const char* status;
    };
    using R = keys::Move::Result;
    // Whole octaves are worded as octaves and other distances as semitones, so -13 is "13
    // semitones". An empty kit moved by 0 gives nothingToMove, not none: having sounds on the keys
    // is settled before the distance.
    const Case cases[] = {
        { { on (48, 48) }, -12, R::moved, "the kit moved down an octave: it starts on C1" },
        { { on (48, 48) }, 24, R::moved, "the kit moved up 2 octaves: it starts on C4" },
        { { on (48, 48) }, -13, R::moved, "the kit moved down 13 semitones: it starts on B0" },
        { { on (48, 48) }, 1, R::moved, "the kit moved up a semitone: it starts on C#2" },
        { { on (48, 48) }, 0, R::none, "" },
        { { on (0, 127) }, 1, R::tooFar, "the kit can't go that far: a sound would fall off the keys" },
        { { on (0, 127) }, -1, R::tooFar, "the kit can't go that far: a sound would fall off the keys" },
        { { on (0, 127) }, 0, R::none, "" },
        { { hidden (36) }, 5, R::nothingToMove, "no sounds on the keys to move" },
        { {}, 0, R::nothingToMove, "no sounds on the keys to move" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.n) + " " + c.status);
        const auto move = keys::transpose (c.zones, c.n, 60, 36);
        EXPECT_EQ (move.result, c.result);
        EXPECT_EQ (move.status, c.status);
        // A move that did not happen returns no zones, so a caller must look at the result before
        // putting move.zones in place of its kit.
        if (c.result != R::moved)
        {
            EXPECT_TRUE (move.zones.empty());
        }
    }
}

TEST (KitKeys, AMoveCarriesKeysRootsAndFirstSliceKeys)
{
    auto melodic = on (40, 60, 50);
    melodic.placedRoot = 125;
    auto preview = on (70, 70);
    preview.preview = true;
    preview.chopKey = 120;
    // The hidden sources span every key, yet the kit can still move: they and the browsing sound
    // are left out of the test for falling off the keys.
    const std::vector<Zone> kit { melodic, hidden (3), hidden (120), preview };

    // Playing keys shift exactly or the move is refused, while the remembered keys are clamped.
    // Here the last key, 2 - 5, stops at 0, and the first slice key, 3 - 5, stops at 1.
    const auto down = keys::transpose (kit, -5, 2, 40);
    ASSERT_EQ (down.result, keys::Move::Result::moved);
    EXPECT_EQ (down.zones[0].keyLow, 35);
    EXPECT_EQ (down.zones[0].keyHigh, 55);
    EXPECT_EQ (down.zones[0].root, 45);
    EXPECT_EQ (down.zones[0].placedRoot, 120);
    EXPECT_EQ (down.zones[1].chopKey, 1) << "a first key below 1 stops at 1";
    EXPECT_EQ (down.zones[1].keyLow, 0) << "a hidden source's keys stay";
    EXPECT_EQ (down.zones[3].keyLow, 70) << "the browsing sound is not on the keys";
    EXPECT_EQ (down.lastKey, 0);
    EXPECT_EQ (down.nextSoundKey, 35);

    // The same clamping at the top: placedRoot 125 + 10, the browsing sound's slice key 120 + 10
    // and the last key 120 + 10 all stop at 127.
    const auto up = keys::transpose (kit, 10, 120, 125);
    ASSERT_EQ (up.result, keys::Move::Result::moved);
    EXPECT_EQ (up.zones[0].placedRoot, 127);
    EXPECT_EQ (up.zones[2].chopKey, 127);
    EXPECT_EQ (up.zones[3].chopKey, 127) << "every sound's first slice key moves";
    EXPECT_EQ (up.lastKey, 127);
    EXPECT_EQ (up.nextSoundKey, 127);

    // Octaves are numbered so that key 60 is C3; a key past 127 has no name.
    EXPECT_EQ (keys::noteName (21), "A-1");
    EXPECT_EQ (keys::noteName (108), "C7");
    EXPECT_EQ (keys::noteName (128), "");
}

TEST (SoundModes, ANewSoundsModeAndTheKitsSwitch)
{
    struct Case
    {
        const char* what;
        std::vector<Zone> zones;
        PlayMode mode, kit;
        PlayMode own, kitAfter;
        std::vector<PlayMode> modesAfter;
    };
    auto drum = on (36, 36);
    auto keysSound = on (48, 72);
    // Matches the id passed as except below, which marks this sound as the one being added.
    keysSound.id = 4;
    auto source = hidden (36);
    auto ownMelodic = keysSound;
    ownMelodic.mode = PlayMode::melodic;
    // When the kit switches, sounds that followed it are pinned to its old mode so they keep
    // playing as before, and the new sound follows the kit. If another melodic sound is already
    // there, the kit and its sounds stay put and the new sound carries its mode itself.
    const Case cases[] = {
        { "same mode as the kit", { drum }, PlayMode::beats, PlayMode::beats, PlayMode::followKit, PlayMode::beats, { PlayMode::followKit } },
        { "drums only: the kit switches", { drum, drum }, PlayMode::melodic, PlayMode::beats, PlayMode::followKit, PlayMode::melodic,
          { PlayMode::beats, PlayMode::beats } },
        { "a melodic sound already: the new one keeps its own", { drum, ownMelodic }, PlayMode::melodic, PlayMode::beats,
          PlayMode::melodic, PlayMode::beats, { PlayMode::followKit, PlayMode::melodic } },
        { "the melodic sound is the one being added", { drum, keysSound }, PlayMode::voice, PlayMode::melodic, PlayMode::followKit, PlayMode::voice,
          { PlayMode::melodic, PlayMode::melodic } },
        { "a hidden source is not melodic", { source }, PlayMode::melodic, PlayMode::beats, PlayMode::followKit, PlayMode::melodic, { PlayMode::beats } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A copy, because forNewSound may write modes into the zones it is given.
        auto zones = c.zones;
        // No case expects followKit here, so a call that left this output unset would fail.
        PlayMode kitAfter = PlayMode::followKit;
        // The exception is picked from the case's wording: rewording "being added" would silently
        // change what that case tests.
        const int except = juce::String (c.what).contains ("being added") ? 4 : 0;
        EXPECT_EQ (modes::forNewSound (c.mode, c.kit, zones, except, kitAfter), c.own);
        EXPECT_EQ (kitAfter, c.kitAfter);
        for (size_t i = 0; i < zones.size(); ++i)
            EXPECT_EQ (zones[i].mode, c.modesAfter[i]) << i;
    }

    // A sound counts as melodic when it spans more than one key, is not hidden and does not play
    // in beats mode, whether that mode is its own or the kit's.
    EXPECT_FALSE (modes::anyMelodic ({ drum, on (40, 40) }, PlayMode::melodic)) << "one-key sounds in any mode";
    EXPECT_FALSE (modes::anyMelodic ({ drum, source }, PlayMode::melodic)) << "the only wide sound is hidden";
    EXPECT_TRUE (modes::anyMelodic ({ keysSound }, PlayMode::classic));
    auto ownBeats = keysSound;
    ownBeats.mode = PlayMode::beats;
    EXPECT_FALSE (modes::anyMelodic ({ ownBeats }, PlayMode::melodic));
}
} // namespace qv::sampler
