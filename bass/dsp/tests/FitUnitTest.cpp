// The fit to a bass on the side chain, on rendered signals: the crossover found from the bass's
// strongest low bands, the phase and polarity found note by note for a bass delayed and inverted
// by known amounts (and the layer then summing with the bass instead of against it), the pass
// through while the layer is off, the ends of a listen that hears too little, the saved text of
// the per-note angles, the publication of a finished fit to another thread, and its cost.

#include "bass/dsp/FitUnit.h"
#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

namespace qv::bass
{
namespace
{
constexpr double sr = 48000.0;
constexpr double pi = 3.141592653589793;
constexpr int block = 256;

using Signal = std::function<float (double t)>;
using NoteAt = std::function<int (double t)>;

struct Run
{
    std::vector<float> left, right, side;
};

/** Runs the unit over seconds of audio from t0: synth on both channels, bass on the side chain
    (none when bass is empty), the note track from notes. */
Run run (FitUnit& fit, const FitSettings& s, double t0, double seconds, const Signal& synth, const Signal& bass,
         const NoteAt& notes = [] (double) { return 40; }, bool keep = false)
{
    Run out;
    std::vector<float> l (block), r (block), b (block);
    std::vector<int> track (block);
    const int total = (int) (seconds * sr);
    for (int pos = 0; pos < total; pos += block)
    {
        const int n = std::min (block, total - pos);
        for (int i = 0; i < n; ++i)
        {
            const double t = t0 + (double) (pos + i) / sr;
            l[(size_t) i] = r[(size_t) i] = synth (t);
            b[(size_t) i] = bass ? bass (t) : 0.0f;
            track[(size_t) i] = notes (t);
        }
        fit.process (s, bass ? b.data() : nullptr, l.data(), r.data(), n, track.data());
        if (keep)
        {
            out.left.insert (out.left.end(), l.begin(), l.begin() + n);
            out.right.insert (out.right.end(), r.begin(), r.begin() + n);
            out.side.insert (out.side.end(), b.begin(), b.begin() + n);
        }
    }
    return out;
}

Signal tone (double hz, double amplitude = 0.4, double delay = 0.0, double sign = 1.0)
{
    return [=] (double t) { return (float) (sign * amplitude * std::sin (2.0 * pi * hz * (t - delay))); };
}

/** A whole fit: the bass alone for 2 s, then both for as long as it takes. */
void fitTo (FitUnit& fit, const Signal& synth, const Signal& bass, const NoteAt& notes = [] (double) { return 40; })
{
    fit.requestStart();
    run (fit, {}, 0.0, 2.0, [] (double) { return 0.0f; }, bass);
    ASSERT_EQ (fit.status.load(), FitUnit::listeningToBoth);
    run (fit, {}, 2.0, 12.0, synth, bass, notes);
    ASSERT_EQ (fit.status.load(), FitUnit::finished);
}

double wrapDegrees (double d)
{
    while (d > 180.0)
        d -= 360.0;
    while (d <= -180.0)
        d += 360.0;
    return d;
}

double correlation (const std::vector<float>& a, const std::vector<float>& b, int from)
{
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = (size_t) from; i < a.size(); ++i)
    {
        ab += (double) a[i] * b[i];
        aa += (double) a[i] * a[i];
        bb += (double) b[i] * b[i];
    }
    return ab / std::sqrt (aa * bb + 1e-30);
}
} // namespace

TEST (FitUnit, CrossoverComesFromTheBassesLowestStrongBand)
{
    struct Case
    {
        double bassHz, crossover;
        bool lowBand;
    };
    const Case cases[] = {
        { 30.0, 45.0, true },    // strongest at 30 Hz
        { 40.0, 60.0, false },   // 40 Hz x 1.25 = 50, raised to 60
        { 80.0, 100.0, false },
        { 160.0, 200.0, false }, // nothing within 6 dB below 160 Hz
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bassHz);
        FitUnit fit;
        fit.prepare (sr);
        fitTo (fit, tone (c.bassHz), tone (c.bassHz));
        EXPECT_FLOAT_EQ (fit.suggestedCrossover.load(), (float) c.crossover);
        EXPECT_EQ (fit.lowBand.load(), c.lowBand);
        EXPECT_EQ (fit.resultCount.load(), 1);
        EXPECT_FLOAT_EQ (fit.suggestedAlign.load(), 0.0f);
        EXPECT_FALSE (fit.suggestedFlip.load());
    }
}

TEST (FitUnit, FindsTheDelayAndPolarityOfTheBassNoteByNote)
{
    struct Case
    {
        double hz, delayMs, sign;
    };
    const Case cases[] = {
        { 55.0, 0.0, -1.0 },  // inverted
        { 55.0, 2.0, 1.0 },   // late by 2 ms: 39.6 degrees
        { 82.4, 3.0, -1.0 },  // late and inverted
        { 41.2, 5.0, -1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.hz << " Hz, " << c.delayMs << " ms, sign " << c.sign);
        const auto synth = tone (c.hz);
        FitUnit reference;
        reference.prepare (sr);
        fitTo (reference, synth, tone (c.hz)); // the bass exactly as the synth plays
        FitUnit fit;
        fit.prepare (sr);
        const auto bass = tone (c.hz, 0.3, c.delayMs / 1000.0, c.sign);
        fitTo (fit, synth, bass);

        ASSERT_TRUE (fit.noteHasAngle (40));
        EXPECT_EQ (fit.notesWithAngle.load(), 1);
        // The quadrature chain lags the in-phase one, so a later bass asks for a larger angle.
        const double expected = (c.sign < 0 ? 180.0 : 0.0) + 360.0 * c.hz * c.delayMs / 1000.0;
        EXPECT_NEAR (wrapDegrees (fit.noteAngle (40) - reference.noteAngle (40) - expected), 0.0, 3.0);
        EXPECT_NEAR (wrapDegrees (fit.defaultAngle() - fit.noteAngle (40)), 0.0, 0.5); // one note only

        // The layer with the fitted angle sums with the bass; the raw synth did not line up.
        FitSettings on { true, fit.suggestedCrossover.load(), 0.0f, fit.suggestedLevel.load(), false };
        const auto rotated = run (fit, on, 14.0, 2.5, synth, bass, [] (double) { return 40; }, true);
        const double before = c.sign * std::cos (2.0 * pi * c.hz * c.delayMs / 1000.0);
        EXPECT_GT (correlation (rotated.left, rotated.side, (int) (0.5 * sr)), 0.97);
        EXPECT_GT (fit.agreement.load(), 0.9);
        FitUnit raw;
        raw.prepare (sr);
        const auto plain = run (raw, {}, 0.0, 1.5, synth, bass, [] (double) { return 40; }, true);
        EXPECT_NEAR (correlation (plain.left, plain.side, (int) (0.5 * sr)), before, 0.03);
        // The suggested level brings the layer to about the bass's level (0.3 against 0.4:
        // -2.5 dB; the layer's own low-pass just below its corner takes up to 1 dB of that).
        EXPECT_NEAR (fit.suggestedLevel.load(), 20.0 * std::log10 (0.3 / 0.4), 1.0);
    }
}

TEST (FitUnit, ShortNotesTakeTheDefaultAngle)
{
    FitUnit fit;
    fit.prepare (sr);
    // Note 45 plays 0.1 s now and then, note 40 the rest; the bass is the synth late by 4 ms.
    auto notes = [] (double t) { return std::fmod (t, 3.0) < 0.1 ? 45 : 40; };
    fitTo (fit, tone (55.0), tone (55.0, 0.4, 0.004), [&] (double t) { return t < 4.0 ? notes (t) : 40; });
    EXPECT_TRUE (fit.noteHasAngle (40));
    EXPECT_FALSE (fit.noteHasAngle (45)); // heard for 0.1 s only
    EXPECT_EQ (fit.notesWithAngle.load(), 1);
    EXPECT_EQ (fit.notesHeard.load(), 2);
    run (fit, { true, 80.0f, 0.0f, 0.0f, false }, 20.0, 0.1, tone (55.0), tone (55.0), [] (double) { return 45; });
    EXPECT_FALSE (fit.currentNoteOwnAngle.load());
    run (fit, { true, 80.0f, 0.0f, 0.0f, false }, 20.1, 0.1, tone (55.0), tone (55.0), [] (double) { return 40; });
    EXPECT_TRUE (fit.currentNoteOwnAngle.load());
}

TEST (FitUnit, OffItPassesTheOutputAndFlipInvertsIt)
{
    struct Case
    {
        bool on, flip;
    };
    for (const auto& c : { Case { false, false }, Case { false, true }, Case { true, false } })
    {
        SCOPED_TRACE (testing::Message() << "on " << c.on << " flip " << c.flip);
        FitUnit fit;
        fit.prepare (sr);
        // A 50 Hz and a 1 kHz tone: the layer keeps only what lies below its crossover.
        const Signal synth = [] (double t) { return (float) (0.3 * std::sin (2 * pi * 50 * t) + 0.3 * std::sin (2 * pi * 1000 * t)); };
        const auto out = run (fit, { c.on, 120.0f, 0.0f, 0.0f, c.flip }, 0.0, 0.5, synth, {}, [] (double) { return -1; }, true);
        double worst = 0.0;
        for (size_t i = 0; i < out.left.size(); ++i)
            worst = std::max (worst, (double) std::abs (out.left[i] - (c.flip ? -1.0f : 1.0f) * synth ((double) i / sr)));
        if (c.on)
        {
            EXPECT_NEAR (qtest::toneAmplitude (out.left, 50.0, sr, (int) (0.2 * sr)), 0.3, 0.02);
            EXPECT_LT (qtest::toneAmplitude (out.left, 1000.0, sr, (int) (0.2 * sr)), 0.003);
        }
        else
        {
            EXPECT_EQ (worst, 0.0);
        }
    }
}

// With the layer off and nothing on the side chain the unit rests (the bench's plain patch spent
// a third of its time here); a bass with gaps keeps its meters running through the gaps, and a
// layer switched on after a rest fades in from the signal without a step.
TEST (FitUnit, RestsWhileOffAndSilentAndComesBackWithoutAStep)
{
    FitUnit fit;
    fit.prepare (sr);
    const Signal synth = tone (55.0, 0.5);
    const FitSettings off { false, 100.0f, 0.0f, -6.0f, false };
    run (fit, off, 0.0, 0.2, synth, {});
    EXPECT_TRUE (fit.resting()) << "no side chain";
    run (fit, off, 0.2, 0.2, synth, [] (double) { return 0.0f; });
    EXPECT_TRUE (fit.resting()) << "a silent side chain";

    // A bass comes in: the meters read it, and through a gap of half a second they still do.
    run (fit, off, 0.4, 1.0, synth, tone (55.0, 0.3));
    EXPECT_FALSE (fit.resting());
    EXPECT_GT (fit.bassLowDb.load(), -40.0f);
    run (fit, off, 1.4, 0.5, synth, [] (double) { return 0.0f; });
    EXPECT_FALSE (fit.resting()) << "the meters are still falling";
    EXPECT_GT (fit.bassLowDb.load(), -70.0f);

    // Long after the bass has gone the unit rests again and its meters read silence.
    run (fit, off, 1.9, 30.0, synth, [] (double) { return 0.0f; });
    EXPECT_TRUE (fit.resting());
    EXPECT_LE (fit.bassLowDb.load(), -119.0f);
    EXPECT_LE (fit.synthBandDb[1].load(), -119.0f);

    // The layer comes on: it fades in from the plain signal, never stepping beyond what the
    // signal itself does from one sample to the next.
    const auto before = run (fit, off, 31.9, 0.1, synth, {}, [] (double) { return 40; }, true);
    const auto after = run (fit, { true, 100.0f, 0.0f, -6.0f, false }, 32.0, 0.3, synth, {}, [] (double) { return 40; }, true);
    EXPECT_FALSE (fit.resting());
    std::vector<float> joined = before.left;
    joined.insert (joined.end(), after.left.begin(), after.left.end());
    double signalStep = 0.0, worstStep = 0.0;
    for (size_t i = 1; i < joined.size(); ++i)
    {
        signalStep = std::max (signalStep, (double) std::abs (synth (31.9 + (double) i / sr) - synth (31.9 + (double) (i - 1) / sr)));
        worstStep = std::max (worstStep, (double) std::abs (joined[i] - joined[i - 1]));
    }
    EXPECT_LE (worstStep, signalStep * 1.05);
    EXPECT_NEAR (qtest::toneAmplitude (after.left, 55.0, sr, (int) (0.2 * sr)), 0.5 * 0.5, 0.03) << "the layer's level, -6 dB";
}

TEST (FitUnit, ListeningEndsWhenTooLittleIsHeard)
{
    {
        // No side chain: the bass meters stay at the floor and the first phase gives up at 20 s.
        FitUnit fit;
        fit.prepare (sr);
        fit.requestStart();
        run (fit, {}, 0.0, 19.5, tone (55.0), {});
        EXPECT_EQ (fit.status.load(), FitUnit::listeningToBass);
        EXPECT_FLOAT_EQ (fit.bassLowDb.load(), -120.0f);
        EXPECT_FLOAT_EQ (fit.bassBandDb[2].load(), -120.0f);
        EXPECT_EQ (fit.agreement.load(), 0.0f);
        EXPECT_TRUE (fit.needsAudio());
        run (fit, {}, 19.5, 1.0, tone (55.0), {});
        EXPECT_EQ (fit.status.load(), FitUnit::noBassHeard);
        EXPECT_FALSE (fit.needsAudio());
    }
    {
        // The bass alone, then nothing from the synth: the second phase gives up at 45 s.
        FitUnit fit;
        fit.prepare (sr);
        fit.requestStart();
        run (fit, {}, 0.0, 2.0, [] (double) { return 0.0f; }, tone (55.0));
        ASSERT_EQ (fit.status.load(), FitUnit::listeningToBoth);
        run (fit, {}, 2.0, 46.0, [] (double) { return 0.0f; }, tone (55.0));
        EXPECT_EQ (fit.status.load(), FitUnit::tooLittleHeard);
        EXPECT_EQ (fit.resultCount.load(), 0);
    }
    {
        // A cancel stops at once; a start while listening is ignored.
        FitUnit fit;
        fit.prepare (sr);
        fit.requestStart();
        run (fit, {}, 0.0, 0.1, tone (55.0), tone (55.0));
        fit.requestStart();
        fit.requestCancel();
        run (fit, {}, 0.1, 0.01, tone (55.0), tone (55.0));
        EXPECT_EQ (fit.status.load(), FitUnit::idle);
    }
}

TEST (FitUnit, LockTextRoundTripsAndRefusesWhatNamesNoNote)
{
    FitUnit fit;
    EXPECT_EQ (fit.lockText(), juce::String());
    fit.setLockText ("u=90;d=-35.5;40=-20,43=12.5");
    EXPECT_EQ (fit.lockText(), "u=90.0;d=-35.5;40=-20.0,43=12.5");
    EXPECT_EQ (fit.notesWithAngle.load(), 2);
    EXPECT_FLOAT_EQ (fit.noteAngle (43), 12.5f);

    struct Case
    {
        const char* text;
        int count;
        const char* written;
    };
    const Case cases[] = {
        { "u=70.0;d=10.0;", 0, "u=70.0;d=10.0;" },           // a trailing ";" names no note 0
        { "d=5;200=4,-1=3,abc,7", 2, "u=70.0;d=5.0;0=0.0,7=0.0" }, // out of range skipped; "abc" reads as note 0
        { "40=1;40=2", 2, "u=70.0;d=0.0;40=2.0" },           // a repeat counts twice, the last wins
        { "d=nan;41=inf", 1, "u=70.0;d=0.0;41=0.0" },        // numbers that are not finite are not taken
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        fit.setLockText (c.text);
        EXPECT_EQ (fit.notesWithAngle.load(), c.count);
        EXPECT_EQ (fit.lockText(), c.written);
    }
    // An empty text clears the angles and keeps the suggested crossover.
    fit.setLockText ({});
    EXPECT_EQ (fit.notesWithAngle.load(), 0);
    EXPECT_FALSE (fit.noteHasAngle (41));
    EXPECT_FLOAT_EQ (fit.suggestedCrossover.load(), 70.0f);
}

TEST (FitUnit, AFinishedFitIsWholeWhenAnotherThreadSeesItsCounter)
{
    FitUnit fit;
    fit.prepare (sr);
    fit.setLockText ("u=999"); // a crossover no fit can suggest
    std::atomic<bool> seen { false }, stale { true }, quit { false };
    std::thread reader ([&]
    {
        while (! quit.load())
        {
            if (fit.resultCount.load (std::memory_order_acquire) > 0)
            {
                stale = fit.suggestedCrossover.load() == 999.0f || ! fit.noteHasAngle (40) || fit.notesWithAngle.load() != 1;
                seen = true;
                return;
            }
            std::this_thread::yield();
        }
    });
    fitTo (fit, tone (55.0), tone (55.0, 0.4, 0.003, -1.0));
    // The reader sees the counter within a generous time, and what it read then was finished.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (! seen.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    quit = true;
    reader.join();
    EXPECT_TRUE (seen.load());
    EXPECT_FALSE (stale.load());
}

TEST (FitUnit, ListeningCostsAFewPerCentOfOneCore)
{
    FitUnit fit;
    fit.prepare (sr);
    fit.requestStart();
    // The costliest case: both signals, stereo output, the listening steps running throughout.
    std::vector<float> l (block), r (block), b (block);
    std::vector<int> notes (block, 40);
    for (int i = 0; i < block; ++i)
        b[(size_t) i] = (float) std::sin (2 * pi * 55.0 * i / sr);
    const juce::ScopedNoDenormals noDenormals;
    timespec a {}, z {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &a);
    const double seconds = 7.0; // the fit finishes at about 7.5 s
    for (int pos = 0; pos < (int) (seconds * sr); pos += block)
    {
        std::copy (b.begin(), b.end(), l.begin());
        std::copy (b.begin(), b.end(), r.begin());
        fit.process ({ true, 80.0f, 10.0f, 0.0f, false }, b.data(), l.data(), r.data(), block, notes.data());
    }
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &z);
    const double cpu = (double) (z.tv_sec - a.tv_sec) + (double) (z.tv_nsec - a.tv_nsec) * 1e-9;
    const double share = cpu / seconds;
    RecordProperty ("fit_share_of_core", juce::String (share * 100.0, 3).toStdString());
    std::printf ("fit unit, listening, stereo: %.3f %% of one core at 48 kHz\n", share * 100.0);
    EXPECT_EQ (fit.status.load(), FitUnit::listeningToBoth); // it really listened all along
    // Its budget on the audio thread: 3 % of one core (thread CPU time, so a busy machine does
    // not count against it). A sanitizer's instrumentation and an unoptimised build multiply
    // every cost; there the figure is only reported.
#if ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__) && defined(__OPTIMIZE__)
    EXPECT_LT (share, 0.03);
#endif
}
} // namespace qv::bass
