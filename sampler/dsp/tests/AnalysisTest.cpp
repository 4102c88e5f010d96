// The analysis measured on generated sounds: pitch, key, onsets, tempo, overviews and the
// half-rate copies.

#include "sampler/dsp/Sample.h"
#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace qv::sampler
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

std::shared_ptr<Sample> makeSample (int frames, double rate, const std::function<float (int)>& f, int channels = 1)
{
    auto s = std::make_shared<Sample>();
    s->sampleRate = rate;
    s->audio.setSize (channels, frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s->audio.setSample (c, i, f (i));
    return s;
}

std::shared_ptr<Sample> tone (double hz, double seconds, double rate = 48000.0)
{
    return makeSample ((int) (seconds * rate), rate, [=] (int i) { return 0.5f * (float) std::sin (twoPi * hz * i / rate); });
}

double noteHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

/** Chords of a key, each held for a second, as plain sums of sines. */
std::shared_ptr<Sample> chords (const std::vector<std::vector<int>>& notes, double rate = 44100.0)
{
    const int perChord = (int) rate;
    return makeSample (perChord * (int) notes.size(), rate, [&] (int i)
    {
        const auto& chord = notes[(size_t) (i / perChord)];
        double v = 0.0;
        for (int n : chord)
            v += std::sin (twoPi * noteHz (n) * i / rate);
        return (float) (0.25 * v / (double) chord.size());
    });
}

/** Short decaying bursts of noise at the given times. */
std::shared_ptr<Sample> clicks (const std::vector<double>& times, double seconds, double rate = 48000.0)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    auto s = makeSample ((int) (seconds * rate), rate, [] (int) { return 0.0f; });
    for (double t : times)
    {
        const int at = (int) std::lround (t * rate);
        for (int j = 0; j < (int) (0.02 * rate) && at + j < s->getNumFrames(); ++j)
            s->audio.setSample (0, at + j, 0.8f * noise (random) * std::exp (-j / (0.004f * (float) rate)));
    }
    return s;
}
} // namespace

TEST (SamplePitch, FindsTheNoteOfTonesAcrossTheRange)
{
    struct Case
    {
        double hz;
        double rate;
        float note;
    };
    const Case cases[] = { { 261.63, 48000.0, 60.0f }, { 440.0, 44100.0, 69.0f }, { 55.0, 48000.0, 33.0f },
                           { 1000.0, 96000.0, 83.2131f }, { 1760.0, 48000.0, 93.0f } };
    for (const auto& c : cases)
    {
        auto s = tone (c.hz, 2.0, c.rate);
        s->analyseTone();
        EXPECT_NEAR (s->pitch, c.note, 0.05f) << c.hz << " Hz at " << c.rate;
        EXPECT_NEAR (s->zeroCrossHz, c.hz, c.hz * 0.02 + 3.0) << c.hz << " Hz";
    }
}

TEST (SamplePitch, NoiseSilenceAndTooShortSoundsHaveNoPitch)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    auto burst = makeSample (48000, 48000.0, [&] (int i) { return i < 24000 ? noise (random) : 0.0f; });
    auto silence = makeSample (96000, 48000.0, [] (int) { return 0.0f; });
    auto shortTone = tone (440.0, 0.02);
    for (auto* s : { burst.get(), silence.get(), shortTone.get() })
    {
        s->analyseTone();
        EXPECT_EQ (s->pitch, -1.0f);
    }
    EXPECT_EQ (detectPitchNote ({}, 48000.0), -1.0f);
}

TEST (SamplePitch, ThePitchOfTheSustainIsTakenNotTheAttack)
{
    // A loud 100 ms click of another pitch first: the search starts a window after the loudest part.
    const double rate = 48000.0;
    auto s = makeSample ((int) (2 * rate), rate, [=] (int i)
    {
        const double t = i / rate;
        return t < 0.1 ? 0.9f * (float) std::sin (twoPi * 1200.0 * t) : 0.3f * (float) std::sin (twoPi * noteHz (57) * t);
    });
    s->analyseTone();
    EXPECT_NEAR (s->pitch, 57.0f, 0.05f);
}

TEST (SampleKey, FindsMajorAndMinorKeysFromChords)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<int>> chords;
        int key;
        bool minor;
    };
    const Case cases[] = {
        { "C major: I IV V I", { { 60, 64, 67 }, { 65, 69, 72 }, { 67, 71, 74 }, { 60, 64, 67 } }, 0, false },
        { "G major: I IV V I", { { 67, 71, 74 }, { 60, 64, 67 }, { 62, 66, 69 }, { 67, 71, 74 } }, 7, false },
        { "A minor: i iv V i", { { 57, 60, 64 }, { 62, 65, 69 }, { 64, 68, 71 }, { 57, 60, 64 } }, 9, true },
        { "E minor: i iv V i", { { 64, 67, 71 }, { 57, 60, 64 }, { 59, 63, 66 }, { 64, 67, 71 } }, 4, true },
    };
    for (const auto& c : cases)
    {
        auto s = chords (c.chords);
        s->analyseTone();
        EXPECT_EQ (s->key, c.key) << c.what;
        EXPECT_EQ (s->minor, c.minor) << c.what;
    }
}

TEST (SampleKey, ASingleSineOrAShortSoundHasNoKey)
{
    // A major and A minor score almost alike for a lone A.
    auto a = tone (440.0, 2.0);
    a->analyseTone();
    EXPECT_EQ (a->key, -1);

    // Under 1.5 s the key is not looked for at all.
    auto shortChord = chords ({ { 60, 64, 67 } });
    shortChord->analyseTone();
    EXPECT_EQ (shortChord->key, -1);
}

TEST (SampleKey, ProfileCorrelationIsPearsonAndZeroWithoutVariance)
{
    const double profile[12] = { 6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88 };
    std::vector<double> chroma (profile, profile + 12);
    EXPECT_NEAR (keyProfileCorrelation (chroma, profile, 0), 1.0, 1e-12);

    // The same chroma turned to D: root 2 lines it up again.
    std::vector<double> onD (12);
    for (int i = 0; i < 12; ++i)
        onD[(size_t) ((i + 2) % 12)] = profile[i];
    EXPECT_NEAR (keyProfileCorrelation (onD, profile, 2), 1.0, 1e-12);
    EXPECT_LT (keyProfileCorrelation (onD, profile, 0), 0.5);

    EXPECT_EQ (keyProfileCorrelation (std::vector<double> (12, 1.0), profile, 0), 0.0);
}

TEST (SampleOnsets, AClickTrackGivesItsHitsAndTempo)
{
    // 4 bars at 120 bpm, exactly 8 s, a hit on every beat.
    std::vector<double> beats;
    for (int b = 0; b < 16; ++b)
        beats.push_back (b * 0.5);
    auto s = clicks (beats, 8.0);
    s->findOnsetsAndTempo();

    // The first hit has nothing before it to jump from.
    ASSERT_GE (s->onsets.size(), 15u);
    for (size_t i = 1; i < s->onsets.size(); ++i)
        EXPECT_NEAR (s->onsets[i].seconds - s->onsets[i - 1].seconds, 0.5, 0.01);
    EXPECT_NEAR (s->onsets.back().seconds, 7.5, 0.01);
    EXPECT_NEAR (s->bpm, 120.0f, 0.01f);
    EXPECT_NEAR (s->bars, 4.0f, 0.001f);
}

TEST (SampleOnsets, ALoopOfEightBarsAt90GetsItsTempoFromItsLength)
{
    // 21.33 s: 4 bars give 45 bpm (not tried), 8 bars 90, which lines up with the hits, and 16
    // bars 180, whose lag falls between them.
    const double beat = 60.0 / 90.0;
    std::vector<double> hits;
    for (int b = 0; b < 32; ++b)
        hits.push_back (b * beat);
    auto s = clicks (hits, 32 * beat);
    s->findOnsetsAndTempo();
    EXPECT_NEAR (s->bpm, 90.0f, 0.01f);
    EXPECT_NEAR (s->bars, 8.0f, 0.001f);
}

TEST (SampleOnsets, HitsCloserThan45MsAreOneAtTheStrongerOne)
{
    // A faint tick, then 30 ms later a loud hit that jumps further out of silence: one onset, at
    // the loud hit's time.
    const double rate = 48000.0;
    auto s = makeSample ((int) (1.5 * rate), rate, [] (int) { return 0.0f; });
    auto hit = [&] (double t, float level, float decay)
    {
        const int at = (int) (t * rate);
        for (int j = 0; j < 400; ++j)
            s->audio.setSample (0, at + j, level * (j % 2 == 0 ? 1.0f : -1.0f) * std::exp (-j / decay));
    };
    hit (0.3, 0.01f, 20.0f);
    hit (0.33, 0.9f, 80.0f);
    hit (1.0, 0.5f, 80.0f);
    s->findOnsetsAndTempo();
    ASSERT_EQ (s->onsets.size(), 2u);
    EXPECT_NEAR (s->onsets[0].seconds, 0.33, 0.006);
    EXPECT_NEAR (s->onsets[1].seconds, 1.0, 0.006);
    EXPECT_FLOAT_EQ (s->onsets[0].strength, 1.0f);

    // The other way round the first, stronger one stays where it was.
    s = makeSample ((int) (1.5 * rate), rate, [] (int) { return 0.0f; });
    hit (0.3, 0.9f, 20.0f);
    hit (0.33, 0.01f, 20.0f);
    s->findOnsetsAndTempo();
    ASSERT_EQ (s->onsets.size(), 1u);
    EXPECT_NEAR (s->onsets[0].seconds, 0.3, 0.006);
}

TEST (SampleOnsets, AMakerTempoIsKeptAndOnlyBarsAreFilled)
{
    std::vector<double> beats;
    for (int b = 0; b < 16; ++b)
        beats.push_back (b * 0.5);
    auto s = clicks (beats, 8.0);
    s->bpm = 96.0f;
    s->hasTempo = true;
    s->findOnsetsAndTempo();
    EXPECT_FLOAT_EQ (s->bpm, 96.0f);
    EXPECT_NEAR (s->bars, 8.0 * 96.0 / 240.0, 1e-4);
    EXPECT_FALSE (s->onsets.empty());
}

TEST (SampleOnsets, ShortSilentOrSteadySoundsHaveNoOnsetsOrTempo)
{
    auto shortOne = makeSample (1000, 48000.0, [] (int i) { return i == 500 ? 1.0f : 0.0f; });
    auto silent = makeSample (96000, 48000.0, [] (int) { return 0.0f; });
    // At full level from its first frame, with a ripple far below any hit.
    auto steady = makeSample (4 * 48000, 48000.0, [] (int i)
    {
        return (float) ((0.5 + 0.002 * std::sin (i * 0.0007)) * std::sin (twoPi * 220.0 * i / 48000.0));
    });
    for (auto* s : { shortOne.get(), silent.get(), steady.get() })
    {
        s->findOnsetsAndTempo();
        EXPECT_TRUE (s->onsets.empty());
        EXPECT_EQ (s->bpm, 0.0f);
        EXPECT_EQ (s->bars, 0.0f);
    }
}

TEST (SampleOverview, ColumnsHoldTheMinAndMaxOfTheChannelMeanAndSpanZero)
{
    // Left +0.8, right +0.2 for the first half, then both -0.5: the mean is 0.5, then -0.5.
    auto s = std::make_shared<Sample>();
    s->audio.setSize (2, 4096);
    for (int i = 0; i < 4096; ++i)
    {
        s->audio.setSample (0, i, i < 2048 ? 0.8f : -0.5f);
        s->audio.setSample (1, i, i < 2048 ? 0.2f : -0.5f);
    }
    s->buildOverviews();
    ASSERT_EQ (s->overview.size(), 2048u);
    ASSERT_EQ (s->fineOverview.size(), 2048u); // 4096 / 4 = 1024 columns, the least
    EXPECT_FLOAT_EQ (s->overview[0], 0.0f);
    EXPECT_FLOAT_EQ (s->overview[1], 0.5f);
    EXPECT_FLOAT_EQ (s->overview[2046], -0.5f);
    EXPECT_FLOAT_EQ (s->overview[2047], 0.0f);

    std::vector<float> columns;
    s->buildOverview (columns, 20000); // more columns than frames: every column still spans 0
    ASSERT_EQ (columns.size(), 40000u);
    for (float v : columns)
        ASSERT_TRUE (v >= -0.5f && v <= 0.5f);

    auto empty = std::make_shared<Sample>();
    empty->buildOverview (columns, 1024);
    EXPECT_TRUE (columns.empty());
}

TEST (SampleLevels, HalfRateCopiesKeepLowTonesAndDropTheTopOctave)
{
    const double rate = 48000.0;
    auto low = tone (1000.0, 1.0, rate);
    low->buildLevels();
    ASSERT_EQ (low->levels.size(), 4u);
    for (size_t k = 0; k < low->levels.size(); ++k)
    {
        const auto x = qtest::channel (low->levels[k], 0);
        EXPECT_EQ ((int) x.size(), 48000 >> (k + 1));
        const double levelRate = rate / (1 << (k + 1));
        // Away from the edges, where the kernel meets missing frames.
        EXPECT_NEAR (qtest::toneAmplitude (x, 1000.0, levelRate, 200, (int) x.size() - 200), 0.5, 0.01) << "level " << k + 1;
    }

    // 15 kHz lies above the first copy's 12 kHz Nyquist: it must be filtered out, not folded.
    auto high = tone (15000.0, 1.0, rate);
    high->buildLevels();
    const auto x = qtest::channel (high->levels[0], 0);
    EXPECT_LT (qtest::toneAmplitude (x, 9000.0, rate / 2, 200, (int) x.size() - 200), 0.005);
    EXPECT_LT (qtest::rms (x, 200, (int) x.size() - 200), 0.005);
}

TEST (SampleLevels, CopiesStopAt256FramesAndAtFour)
{
    struct Case
    {
        int frames;
        std::vector<int> levelFrames;
    };
    const Case cases[] = { { 300, { 150 } }, { 256, {} }, { 1000, { 500, 250 } }, { 100000, { 50000, 25000, 12500, 6250 } } };
    for (const auto& c : cases)
    {
        auto s = makeSample (c.frames, 48000.0, [] (int i) { return (float) std::sin (i * 0.01); }, 2);
        s->analyse();
        ASSERT_EQ (s->levels.size(), c.levelFrames.size()) << c.frames;
        for (size_t k = 0; k < c.levelFrames.size(); ++k)
        {
            EXPECT_EQ (s->levels[k].getNumSamples(), c.levelFrames[k]);
            EXPECT_EQ (s->levels[k].getNumChannels(), 2);
        }
    }
}

TEST (SampleAnalysis, AnalyseStopsBetweenStepsWhenAsked)
{
    auto s = tone (440.0, 2.0);
    EXPECT_FALSE (s->analyse ([] { return true; }));
    EXPECT_FALSE (s->overview.empty());
    EXPECT_TRUE (s->levels.empty());
    EXPECT_EQ (s->pitch, -1.0f); // the tone step never ran

    auto whole = tone (440.0, 2.0);
    EXPECT_TRUE (whole->analyse());
    EXPECT_NEAR (whole->pitch, 69.0f, 0.05f);
}
} // namespace qv::sampler
