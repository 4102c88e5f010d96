// The style synthesizer's voice pool: the 16-note limit and whom it takes, stealing when all 96
// voices sound, the 5 ms fade of a voice taken, repeated keys, the mono stack with its legato
// glide, glides between chords, scoops after silence and which layers start.

#include "styleplayer/dsp/tests/StyleTestSupport.h"
#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::styleplayer
{
using namespace test;

namespace
{
double hzOf (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }
} // namespace

TEST (VoicePool, NoteOverTheLimitTakesTheOldestReleasingNoteElseTheOldestHeld)
{
    struct Case
    {
        std::vector<int> released; // of the first 16 notes 40, 42, ... (by index)
        int expectedVictim;        // index of the note taken
    };
    const Case cases[] = { { {}, 0 }, { { 5 }, 5 }, { { 9, 3 }, 3 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expectedVictim);
        auto s = settingsFor (organStyle);
        s.layerLevel[padStyle] = 0.5f; // every note has a layer voice, which goes with it
        s.release = 3000.0f;
        Synth synth (s);
        for (int i = 0; i < 16; ++i)
            synth.on (40 + 2 * i);
        synth.render (480);
        for (int i : c.released)
            synth.off (40 + 2 * i);
        synth.render (480);
        const int k = (int) c.released.size();
        for (int j = 0; j < k; ++j)
            synth.on (80 + j); // 16 notes held again, k releasing
        ASSERT_EQ (synth.engine.soundingNoteCount(), 16 + k);

        synth.on (100);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (synth.liveVoicesOf (40 + 2 * i), i == c.expectedVictim ? 0 : 2) << "note index " << i;
        EXPECT_EQ (synth.liveVoicesOf (100), 2);
        // The voices taken fade for 5 ms (240 samples at 48 kHz) and are gone after it.
        const int total = 2 * (16 + k + 1);
        synth.render (200);
        EXPECT_EQ (synth.activeVoices(), total);
        synth.render (48);
        EXPECT_EQ (synth.activeVoices(), total - 2);
        EXPECT_EQ (synth.engine.soundingNoteCount(), 16 + k);
    }
}

TEST (VoicePool, AllSoundOffFadesEveryVoiceToSilenceInFiveMilliseconds)
{
    Synth synth (settingsFor (organStyle));
    for (int note : { 48, 55, 60, 64 })
        synth.on (note);
    synth.render (4800);
    synth.engine.allSoundOff();
    const auto out = synth.render (480, 480);
    EXPECT_GT (qtest::peak (out.left, 0, 24), 0.01);        // still sounding as the fade starts
    EXPECT_LT (qtest::peak (out.left, 216, 240), qtest::peak (out.left, 0, 24) * 0.15);
    EXPECT_EQ (qtest::peak (out.left, 241), 0.0);            // silent once 5 ms have passed
    EXPECT_EQ (qtest::peak (out.right, 241), 0.0);
    EXPECT_EQ (synth.activeVoices(), 0);
}

TEST (VoicePool, NinetySeventhVoiceStealsTheQuietestNotTheOldest)
{
    auto s = settingsFor (keysStyle);
    for (auto& level : s.layerLevel)
        level = 0.6f; // seven layers: eight voices a note
    s.release = 200.0f;
    for (auto& e : s.layerEnvelope)
        e.release = 200.0f;
    Synth synth (s);
    for (int i = 0; i < 12; ++i)
        synth.on (50 + i);
    ASSERT_EQ (synth.activeVoices(), 96);
    synth.render (2400);
    synth.off (57); // its eight voices now fall away, quieter than every held one
    synth.render (4800);
    ASSERT_EQ (synth.activeVoices(), 96);

    synth.on (80);
    EXPECT_EQ (synth.liveVoicesOf (80), 8);
    EXPECT_EQ (synth.liveVoicesOf (50), 8); // the oldest note keeps its voices
    int left57 = 0;
    for (int i = 0; i < OvlanderEngine::maxVoices; ++i)
        left57 += synth.engine.voice (i).active && synth.engine.voice (i).note == 57;
    EXPECT_EQ (left57, 0);
}

TEST (VoicePool, RepeatedKeyNeverSoundsTwice)
{
    Synth synth (settingsFor (keysStyle));
    synth.on (60);
    synth.render (1000);
    synth.on (60);
    EXPECT_EQ (synth.liveVoicesOf (60), 1);
    EXPECT_EQ (synth.activeVoices(), 2); // the old one fading
    synth.render (241);
    EXPECT_EQ (synth.activeVoices(), 1);
    EXPECT_EQ (synth.engine.soundingNoteCount(), 1);
    // The same key on another MPE channel is another note.
    synth.on (60, 0.8f, 3);
    EXPECT_EQ (synth.liveVoicesOf (60), 2);
}

TEST (VoicePool, MonoRetriggersTheHeldKeyWithItsFirstVelocityOrGlidesBackToIt)
{
    for (float glideMs : { 0.0f, 80.0f })
    {
        SCOPED_TRACE (glideMs);
        auto s = sineSettings();
        s.mono = true;
        s.glide = glideMs;
        s.glideshape = 1;
        Synth synth (s);
        synth.on (60, 0.3f);
        synth.render (4800);
        const int firstAge = synth.mainVoiceOf (60)->age;
        synth.on (67, 0.9f);
        const auto newer = synth.seconds (0.3);
        EXPECT_NEAR (qtest::zeroCrossingHz (newer.left, rate, 9600), hzOf (67), 1.0);
        synth.off (67);
        const auto back = synth.seconds (0.3);
        EXPECT_NEAR (qtest::zeroCrossingHz (back.left, rate, 9600), hzOf (60), 1.0);
        const auto* v = synth.mainVoiceOf (60);
        ASSERT_NE (v, nullptr);
        EXPECT_EQ (synth.liveVoicesOf (60), 1);
        if (glideMs == 0.0f)
        {
            EXPECT_FLOAT_EQ (v->velocity, 0.3f); // retriggered as first played
            EXPECT_GT (v->age, firstAge);
        }
        else
        {
            EXPECT_FLOAT_EQ (v->velocity, 0.3f); // the same voice, moved twice, never restarted
            EXPECT_EQ (v->age, firstAge);
            // Half-way through the glide back the pitch lies between the two notes.
            synth.on (67, 0.9f);
            const auto mid = synth.render (1920); // 40 ms of 80
            const double hz = qtest::zeroCrossingHz (mid.left, rate, 1200, 1920);
            EXPECT_GT (hz, hzOf (61));
            EXPECT_LT (hz, hzOf (66));
        }
        synth.off (60);
        EXPECT_EQ (synth.engine.lastMonoNote(), glideMs == 0.0f ? -1 : 67); // 60 is no longer the last
    }
}

TEST (VoicePool, ChordGlidesEachNoteFromItsNearestPreviousNote)
{
    auto s = settingsFor (padStyle);
    s.glide = 200.0f;
    Synth synth (s);
    for (int note : { 60, 64, 67 })
        synth.on (note);
    synth.render (4800);
    struct Case
    {
        int note;
        float offset;
    };
    // 62 lies 2 from 60 and from 64: the first in the list wins. 100 is held to 24 semitones.
    const Case cases[] = { { 62, -2.0f }, { 65, -1.0f }, { 69, -2.0f }, { 100, -24.0f } };
    for (const auto& c : cases)
        synth.on (c.note); // within 30 ms: one chord
    for (const auto& c : cases)
    {
        const auto* v = synth.mainVoiceOf (c.note);
        ASSERT_NE (v, nullptr);
        EXPECT_FLOAT_EQ (v->glideOffset, c.offset) << c.note;
        EXPECT_FLOAT_EQ (v->glideTime, 0.2f);
    }
}

TEST (VoicePool, ScoopStartsOnlyAChordAfterSilenceOrWithGlideOff)
{
    struct Case
    {
        float glide;
        bool afterSilence;
        bool scoops;
        float seconds;
    };
    const Case cases[] = {
        { 0.0f, false, true, 0.13f },   // glide off: every chord scoops, 45 x 2 + 40 ms
        { 300.0f, true, true, 0.3f },   // the glide time when it is longer
        { 300.0f, false, false, 0.0f }, // a chord that follows a sounding one glides instead
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.glide << " " << c.afterSilence);
        auto s = settingsFor (brassStyle);
        s.scoop = 2.0f;
        s.glide = c.glide;
        s.release = 20.0f;
        Synth synth (s);
        synth.on (48);
        synth.render (4800);
        if (c.afterSilence)
        {
            synth.off (48);
            synth.seconds (0.5);
            ASSERT_EQ (synth.activeVoices(), 0);
        }
        synth.on (55);
        const auto* v = synth.mainVoiceOf (55);
        ASSERT_NE (v, nullptr);
        EXPECT_FLOAT_EQ (v->scoopOffset, c.scoops ? -2.0f : 0.0f);
        EXPECT_FLOAT_EQ (v->scoopTime, c.seconds);
        if (! c.scoops)
        {
            EXPECT_FLOAT_EQ (v->glideOffset, -7.0f);
        }
    }
}

TEST (VoicePool, ScoopRisesToTheNoteOverItsTime)
{
    auto s = sineSettings();
    s.scoop = 12.0f;
    s.scoopshape = 1; // straight: half-way is half the offset
    Synth synth (s);
    synth.on (69);
    const double scoopSeconds = (45.0 * 12.0 + 40.0) / 1000.0;
    const auto out = synth.seconds (scoopSeconds + 0.2);
    const int mid = (int) (scoopSeconds * 0.5 * rate);
    EXPECT_NEAR (qtest::zeroCrossingHz (out.left, rate, mid - 480, mid + 480), 440.0 / std::sqrt (2.0), 8.0);
    EXPECT_NEAR (qtest::zeroCrossingHz (out.left, rate, (int) ((scoopSeconds + 0.05) * rate)), 440.0, 0.6);
}

TEST (VoicePool, LayersStartOnlyAboveTheirThresholdAndNeverForTheMainStyle)
{
    auto s = settingsFor (keysStyle);
    s.layerLevel[keysStyle] = 1.0f;
    s.layerLevel[padStyle] = 0.004f;
    s.layerLevel[bellStyle] = 0.006f;
    s.layerLevel[organStyle] = 0.8f;
    s.layerOctave[organStyle] = -1;
    Synth synth (s);
    synth.on (60);
    ASSERT_EQ (synth.activeVoices(), 3);
    int styles[numStyles] {};
    for (int i = 0; i < 3; ++i)
    {
        const auto& v = synth.engine.voice (i);
        ++styles[v.style];
        EXPECT_EQ (v.serial, synth.engine.voice (0).serial);
        EXPECT_EQ (v.layer, v.style != keysStyle);
        if (v.style == organStyle)
        {
            EXPECT_FLOAT_EQ (v.pitch, 48.0f);
        }
    }
    EXPECT_EQ (styles[keysStyle], 1);
    EXPECT_EQ (styles[bellStyle], 1);
    EXPECT_EQ (styles[organStyle], 1);
    EXPECT_EQ (synth.engine.soundingNoteCount(), 1); // a note and its layers count once
}

TEST (VoicePool, PedalHoldsReleasedNotesUntilItRises)
{
    auto s = settingsFor (organStyle);
    s.release = 50.0f;
    Synth synth (s);
    synth.engine.setSustainPedal (true);
    synth.on (60);
    synth.render (480);
    synth.off (60);
    synth.seconds (0.5);
    ASSERT_EQ (synth.activeVoices(), 1);
    EXPECT_TRUE (synth.engine.voice (0).pedalHeld);
    synth.engine.setSustainPedal (false);
    EXPECT_TRUE (synth.engine.voice (0).releasing);
    synth.seconds (0.5);
    EXPECT_EQ (synth.activeVoices(), 0);
    EXPECT_FALSE (synth.engine.isActive());
}

TEST (VoicePool, PrepareAndResetSilenceAndForget)
{
    auto s = settingsFor (padStyle);
    s.mono = true;
    Synth synth (s);
    synth.on (60);
    synth.on (62);
    synth.render (480);
    synth.engine.prepare (rate);
    EXPECT_EQ (synth.engine.heldNoteCount(), 0);
    EXPECT_EQ (synth.engine.lastMonoNote(), -1);
    synth.render (241);
    EXPECT_EQ (synth.activeVoices(), 0); // killed, faded in 5 ms
    synth.on (64);
    synth.engine.reset();
    EXPECT_EQ (synth.activeVoices(), 0);
    EXPECT_EQ (qtest::peak (synth.render (256).left), 0.0);
}
} // namespace qv::styleplayer
