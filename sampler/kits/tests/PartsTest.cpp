/*
 * Checks the functions that turn one list of zones into another: a tuned and levelled sound from a
 * stretch of a take, a part put on a key, sounds moved along the keys, and the tempo and kit name
 * worked out from what is there. Each test builds its kit by hand and reads the edit that comes
 * back: its zones, the index of the sound made or moved (-1 for a refusal) and mostly the status
 * text. Samples come from formulas at 48 kHz, so expected notes, gains and loop points follow by
 * arithmetic, and no test here writes a file.
 */
#include "sampler/kits/Parts.h"
#include "sampler/kits/tests/KitsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::sampler::kits
{
namespace
{
using kitstest::makeSample;
using kitstest::zoneOn;

constexpr double rate = 48000.0;

// The zone covers all 128 keys with its root on 0, so a root of 60 or 69 in a result can only come
// from the sound itself. Its id, 7, is what a sound made from it must name as its parent.
Zone take (const std::function<float (int, double)>& f, double seconds = 1.0, const char* path = "/takes/Take 1.wav")
{
    auto z = zoneOn (0, 127, 7, path);
    z.sample = makeSample (seconds, rate, f);
    return z;
}

// Equal temperament with note 69 at 440 Hz. Fractions are allowed: 60.3 gives about 266.2 Hz, 30
// cents above note 60.
double hzOfNote (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

TEST (SoundFromTake, APitchedPartIsTunedLeveledAndLoopedOnWholePeriods)
{
    const auto edit = soundFromTake ({ take ([] (int, double t) { return kitstest::sine (440.0, t, 0.1f); }) }, 0, 0.2, 0.8, PlayMode::melodic);
    ASSERT_EQ (edit.index, 0);
    const auto& z = edit.zones[0];
    EXPECT_EQ (z.root, 69);
    EXPECT_EQ (z.cents, 0.0f);
    EXPECT_EQ (z.keyLow, 0);
    EXPECT_EQ (z.keyHigh, 127);
    EXPECT_TRUE (z.loop);
    EXPECT_EQ (z.parent, 7);
    // A peak of 0.1 is -20 dBFS, so 19 dB brings it to -1.
    EXPECT_NEAR (z.gain, -1.0 - 20.0 * std::log10 (0.1), 0.01) << "brought to -1 dBFS";
    // The loop starts on a rising zero crossing near 35 % of the part and holds whole periods.
    const double period = rate / 440.0 / 48000.0;
    // The period is counted in frames and divided by the take's 48000 frames, so it is a fraction
    // of the sample like the loop points: about 0.00227. The loop should start within one period
    // of 0.2 + 0.35 * 0.6 = 0.41.
    const double loopLength = z.loopEnd - z.loopStart;
    EXPECT_NEAR (loopLength / period, std::round (loopLength / period), 0.01);
    EXPECT_NEAR (z.loopStart, 0.2 + 0.35 * 0.6, period);
    EXPECT_EQ (edit.status, "made a sound from Take 1, its note A3");
}

TEST (SoundFromTake, DeviationsOfThreeCentsOrMoreAreTunedOut)
{
    // A sine 0.02 of a semitone sharp is 2 cents off and left alone; 0.3 sharp needs -30 cents and
    // 0.25 flat needs +25. The root is note 60 in each case, as none is nearer to a neighbour.
    struct Case { double sharp; float cents; };
    const Case cases[] = { { 0.02, 0.0f }, { 0.3, -30.0f }, { -0.25, 25.0f } };
    for (const auto& c : cases)
    {
        const double hz = hzOfNote (60.0 + c.sharp);
        const auto edit = soundFromTake ({ take ([hz] (int, double t) { return kitstest::sine (hz, t); }) }, 0, 0.0, 1.0, PlayMode::melodic);
        ASSERT_EQ (edit.index, 0);
        EXPECT_EQ (edit.zones[0].root, 60) << c.sharp;
        EXPECT_NEAR (edit.zones[0].cents, c.cents, 1.0f) << c.sharp;
    }
}

TEST (SoundFromTake, LevelsAreBroughtToMinusOneWithinTheirLimits)
{
    // A peak of 0.1 needs 19 dB. One of 0.01 would need 39 and is held at 24, one of 0.00005
    // (about -86 dBFS) is not raised at all, and full scale is turned down by 1.
    struct Case { float peak; float gain; };
    const Case cases[] = { { 0.1f, 19.0f }, { 0.01f, 24.0f }, { 0.00005f, 0.0f }, { 1.0f, -1.0f } };
    for (const auto& c : cases)
    {
        // A click train: no clear pitch, one known peak.
        const auto edit = soundFromTake ({ take ([p = c.peak] (int, double t) { return std::fmod (t, 0.013) < 1.0 / rate ? p : 0.0f; }) },
                                         0, 0.0, 1.0, PlayMode::melodic);
        ASSERT_EQ (edit.index, 0);
        EXPECT_NEAR (edit.zones[0].gain, c.gain, 0.01f) << c.peak;
    }
}

TEST (SoundFromTake, WithoutAClearNoteItPlaysOnC3AndLoopsUnfitted)
{
    // The fixed seed gives the same noise on every run, so the pitch finder's answer can't change
    // from one run to the next.
    juce::Random noise (3);
    std::vector<float> values (48000);
    for (auto& v : values)
        v = noise.nextFloat() * 0.4f - 0.2f;
    // The time is turned back into a frame number to look the noise up. Holding the values by
    // reference is enough, because makeSample fills the whole buffer before it returns.
    auto z = take ([&values] (int, double t) { return values[(size_t) std::min (47999, (int) std::lround (t * rate))]; });
    const auto edit = soundFromTake ({ z }, 0, 0.0, 0.5, PlayMode::melodic);
    ASSERT_EQ (edit.index, 0);
    if (edit.zones[0].root == 60 && edit.status.endsWith (", no clear note: on C3"))
    {
        EXPECT_EQ (edit.zones[0].cents, 0.0f);
        // With no period to fit, the loop runs from 35 % to 85 % of the part: 0.175 to 0.425 of a
        // part that ends at 0.5.
        EXPECT_NEAR (edit.zones[0].loopStart, 0.175, 1e-6);
        EXPECT_NEAR (edit.zones[0].loopEnd, 0.425, 1e-6);
    }
    else
        ADD_FAILURE() << "white noise gave a note: " << edit.status;
}

TEST (SoundFromTake, TheKitKeepsItsOneKeySoundsOnly)
{
    std::vector<Zone> kit;
    kit.push_back (zoneOn (36, 84, 1));
    kit.push_back (zoneOn (0, 127, 2));
    for (int i = 0; i < 10; ++i)
        kit.push_back (zoneOn (36 + i, 36 + i, 10 + i));
    kit.push_back (take ([] (int, double t) { return kitstest::sine (220.0, t); }));
    // On one key the take counts among the sounds that stay. Left on every key it would go like
    // the two spread sounds, so the result is ten drums, the take and the new sound: twelve, the
    // new one last at 11.
    kit.back().keyLow = kit.back().keyHigh = 90;
    const auto edit = soundFromTake (kit, 12, 0.1, 0.9, PlayMode::melodic);
    ASSERT_EQ (edit.zones.size(), 12u);
    EXPECT_EQ (edit.index, 11);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (edit.zones[(size_t) i].keyLow, 36 + i);
    EXPECT_EQ (edit.zones[11].keyLow, 0);
    EXPECT_EQ (edit.zones[11].keyHigh, 127);
}

TEST (SoundFromTake, MarksTheWrongWayRoundTakeTheStretchBetweenThem)
{
    const auto edit = soundFromTake ({ take ([] (int, double t) { return kitstest::sine (440.0, t); }) }, 0, 0.9, 0.3, PlayMode::melodic);
    ASSERT_EQ (edit.index, 0);
    EXPECT_FLOAT_EQ (edit.zones[0].start, 0.3f);
    EXPECT_FLOAT_EQ (edit.zones[0].end, 0.9f);
    EXPECT_GT (edit.zones[0].loopEnd, edit.zones[0].loopStart) << "never a loop of no length";
    EXPECT_LE (edit.zones[0].loopEnd, 1.0f);

    // A part shorter than one period still loops over a whole period.
    const auto tiny = soundFromTake ({ take ([] (int, double t) { return kitstest::sine (50.0, t); }) }, 0, 0.5, 0.5005, PlayMode::melodic);
    // At 50 Hz a period is 20 ms, while the marks are only 0.5 ms apart.
    ASSERT_EQ (tiny.index, 0);
    EXPECT_GT (tiny.zones[0].loopEnd, tiny.zones[0].loopStart);
}

TEST (SoundFromTake, NothingFromABadIndexOrASoundWithoutSample)
{
    EXPECT_EQ (soundFromTake ({ zoneOn (1, 1, 1) }, 0, 0.0, 1.0, PlayMode::beats).index, -1);
    EXPECT_EQ (soundFromTake ({}, 0, 0.0, 1.0, PlayMode::beats).index, -1);
    EXPECT_EQ (partAsSound ({ zoneOn (1, 1, 1) }, 3, 0.0, 1.0, 40, false, false).index, -1);
}

Zone drumLoop()
{
    auto z = zoneOn (60, 60, 4, "/loops/Drum Loop 03.wav");
    z.sample = makeSample (0.5, rate, [] (int, double t) { return kitstest::sine (90.0, t); });
    return z;
}

TEST (PartAsSound, APartIsNumberedAmongItsSourcesPartsAndSaysWhereItWent)
{
    // The second sound spans every key, so whatever key the part goes on is already taken there
    // and the status says "layered".
    std::vector<Zone> kit { drumLoop(), zoneOn (0, 127, 8) };
    const auto first = partAsSound (kit, 0, 0.5, 0.25, 36, false, false);
    ASSERT_EQ (first.index, 2);
    const auto& part = first.zones[2];
    EXPECT_EQ (part.label, "Drum Loop 03 part 1");
    EXPECT_FLOAT_EQ (part.start, 0.25f);
    EXPECT_FLOAT_EQ (part.end, 0.5f);
    EXPECT_EQ (part.parent, 4);
    EXPECT_EQ (part.keyLow, 36);
    EXPECT_EQ (part.mode, PlayMode::beats);
    EXPECT_TRUE (part.levelOnArrival);
    EXPECT_TRUE (first.zones[0].source) << "the loop is kept as a source";
    EXPECT_EQ (first.status, "a part of Drum Loop 03 on C1, layered, Drum Loop 03 kept as a source");
    EXPECT_EQ (first.lastKey, 36);
    EXPECT_EQ (first.nextSoundKey, 37);

    // The first part moved away and a slice of the loop do not change the count of parts.
    auto kit2 = first.zones;
    // Parts are counted by their parent, wherever they now lie, and a zone with a slice number is
    // left out. One part is found, so the next is number 2.
    kit2[2].keyLow = kit2[2].keyHigh = 50;
    auto slice = zoneOn (70, 70, 30);
    slice.parent = 4;
    slice.slice = 1;
    kit2.push_back (slice);
    const auto second = partAsSound (kit2, 0, 0.0, 0.1, 40, false, false);
    ASSERT_GE (second.index, 0);
    EXPECT_EQ (second.zones[(size_t) second.index].label, "Drum Loop 03 part 2");
    EXPECT_EQ (second.status, "a part of Drum Loop 03 on E1, layered") << "the source was hidden already";
}

TEST (PartAsSound, ReplaceClearsTheKeysOneKeySoundsAndKeepsSpreadOnes)
{
    // Both one-key sounds on 40 go. The one on 30 to 50 stays and still sounds on 40, so the part
    // is layered even though it replaced something.
    std::vector<Zone> kit { drumLoop(), zoneOn (40, 40, 20), zoneOn (40, 40, 21), zoneOn (30, 50, 22) };
    const auto edit = partAsSound (kit, 0, 0.0, 0.2, 40, true, true);
    ASSERT_GE (edit.index, 0);
    ASSERT_EQ (edit.zones.size(), 3u);
    EXPECT_EQ (edit.zones[1].id, 22);
    EXPECT_EQ (edit.zones[2].choke, 1) << "a hat part joins choke group 1";
    EXPECT_TRUE (edit.status.contains (", layered"));

    std::vector<Zone> full (512, zoneOn (10, 10, 0));
    // The loop has a sample, so the count of sounds is what the refusal has to be about.
    full[0] = drumLoop();
    const auto refused = partAsSound (full, 0, 0.0, 0.2, 40, false, false);
    EXPECT_EQ (refused.index, -1);
    EXPECT_EQ (refused.status, "the kit is full: 512 sounds");
}

TEST (MoveSoundKeys, ASoundStaysOnTheKeyboard)
{
    struct Case { int lo, hi, from, to; bool copy; int newLo, newHi; int index; };
    // Moving 100-120 up by 20 would end at 140, so it stops at 107-127 with its width kept; 10-20
    // down by 15 stops at 0-10. A copy is made even when the key doesn't change, whereas a plain
    // move by nothing is refused below.
    const Case cases[] = {
        { 100, 120, 100, 120, false, 107, 127, 0 },
        { 10, 20, 15, 0, false, 0, 10, 0 },
        { 40, 40, 40, 45, true, 45, 45, 1 },
        { 40, 40, 40, 40, true, 40, 40, 1 },
    };
    for (const auto& c : cases)
    {
        const auto edit = moveSoundKeys ({ zoneOn (c.lo, c.hi, 3) }, 0, c.from, c.to, c.copy);
        ASSERT_EQ (edit.index, c.index);
        EXPECT_EQ (edit.zones[(size_t) c.index].keyLow, c.newLo);
        EXPECT_EQ (edit.zones[(size_t) c.index].keyHigh, c.newHi);
        EXPECT_EQ (edit.zones.size(), c.copy ? 2u : 1u);
        if (c.copy)
        {
            EXPECT_EQ (edit.zones[1].id, 0) << "the copy gets its own id when installed";
        }
    }
    EXPECT_EQ (moveSoundKeys ({ zoneOn (1, 1, 1) }, 0, 5, 5, false).index, -1);
    EXPECT_EQ (moveSoundKeys (std::vector<Zone> (512, zoneOn (1, 1, 1)), 0, 1, 9, true).index, -1) << "no copy in a full kit";
}

TEST (SoundTempo, BarsOrTempoGiveTheOtherFromTheLength)
{
    auto z = zoneOn (1, 1, 1);
    z.sample = makeSample (4.0, rate, [] (int, double) { return 0.0f; });
    // Two bars of four beats in 4 seconds are 8 beats, so 120 bpm. At 90 bpm the same 4 seconds
    // hold 6 beats, which is 1.5 bars.
    ASSERT_TRUE (applyTempo (z, 2.0f, 0.0f));
    EXPECT_FLOAT_EQ (z.bpm, 120.0f);
    ASSERT_TRUE (applyTempo (z, 0.0f, 90.0f));
    EXPECT_FLOAT_EQ (z.bars, 1.5f);
    EXPECT_FALSE (applyTempo (z, 0.0f, 0.0f));
    auto empty = zoneOn (1, 1, 1);
    EXPECT_FALSE (applyTempo (empty, 1.0f, 0.0f));
}

TEST (SuggestKitName, StandInNamesGiveWayToWhatTheSoundsSay)
{
    // Three sounds from each folder make a tie. Perc comes first in the kit, yet Drums wins, so
    // the order meant is the alphabet's. The backslashes check that Windows paths are split into
    // folders too.
    std::vector<Zone> kit;
    for (int i = 0; i < 3; ++i)
        kit.push_back (zoneOn (36 + i, 36 + i, 1 + i, "/s/Perc/p" + juce::String (i) + ".wav"));
    for (int i = 0; i < 3; ++i)
        kit.push_back (zoneOn (40 + i, 40 + i, 4 + i, "C:\\s\\Drums\\d" + juce::String (i) + ".wav"));
    EXPECT_EQ (suggestKitName (kit, "untitled"), "Drums") << "a tie goes to the name first in order";
    EXPECT_EQ (suggestKitName (kit, "Mine"), "Mine");

    auto withLoop = kit;
    auto loopZone = zoneOn (0, 127, 9, "/s/Loops/Break 120.wav");
    // A loop with a bar count names the kit after its file, ahead of the folders the six other
    // sounds share.
    loopZone.bars = 1.0f;
    withLoop.insert (withLoop.begin(), loopZone);
    EXPECT_EQ (suggestKitName (withLoop, "starter"), "Break 120 Kit");

    EXPECT_EQ (suggestKitName ({ zoneOn (1, 1, 1, "starter:kick") }, "dropped sounds"), "My Kit");
}
} // namespace
} // namespace qv::sampler::kits
