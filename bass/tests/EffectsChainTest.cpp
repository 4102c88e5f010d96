// Gruntel's effects in the whole render: the fit to a rendered bass on the side chain (the
// crossover, and the phase and polarity of a bass delayed and inverted by known amounts, found
// note by note, and the layer then summing with that bass), the chain at its extremes finite and
// inside the safety clip, the band compressor's reduction and the effects fading with "fxon".

#include "GruntelTestSupport.h"
#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::bass::gtest
{
namespace
{
constexpr double pi = 3.141592653589793;

/** Plays events with a side-chain signal on the input bus (both channels), block by block. */
Output playWithSide (GruntelProcessor& p, const std::vector<float>& side, const std::vector<Event>& events,
                     int block = 256)
{
    qtest::PlayOptions options;
    options.block = block;
    options.input = [&] (juce::AudioBuffer<float>& io, int start) {
        for (int c = 0; c < 2; ++c)
            std::copy (side.begin() + start, side.begin() + start + io.getNumSamples(), io.getWritePointer (c));
    };
    return qtest::play (p, (int) side.size(), events, options);
}

/** The sine bass both instances play: notes 33 (55 Hz) and 36 (65.4 Hz) in turns of two seconds
    from `from`, for `seconds`, each note released 0.1 s before the next, so that every turn
    starts its oscillator afresh in both instances. */
std::vector<Event> turns (double from, double seconds)
{
    std::vector<Event> events;
    int k = 0;
    for (double t = from; t < from + seconds - 0.01; t += 2.0, ++k)
    {
        const int note = k % 2 == 0 ? 33 : 36;
        events.push_back (on (t, note));
        events.push_back (off (std::min (t + 1.9, from + seconds - 0.001), note));
    }
    return events;
}

std::unique_ptr<GruntelProcessor> bassSynth()
{
    auto p = sineSynth();
    set (*p, "mono", 1.0f);
    set (*p, "glide", 0.0f);
    set (*p, "volume", -6.0f);
    set (*p, "retrig", 1.0f);
    set (*p, "reltime", 10.0f);
    return p;
}

/** The rendered bass, late by delay samples and times sign. */
std::vector<float> renderedBass (double seconds, int delay, float sign)
{
    auto p = bassSynth();
    const auto out = play (*p, seconds, turns (0.0, seconds));
    std::vector<float> side (out.left.size(), 0.0f);
    for (size_t i = (size_t) delay; i < side.size(); ++i)
        side[i] = sign * out.left[i - (size_t) delay];
    return side;
}

struct Fitted
{
    std::unique_ptr<GruntelProcessor> p;
    std::vector<float> side;
};

/** A fit as the editor runs it: start, 2 s of the bass alone, then the synth plays the same
    notes with it until the fit finishes. */
Fitted fitToRenderedBass (int delay, float sign)
{
    Fitted f { bassSynth(), {} };
    auto& fit = f.p->effects().fitUnit;
    const double total = 16.0;
    const auto bass = renderedBass (total, delay, sign);
    fit.requestStart();
    // The synth joins at 2 s with the bass's own notes.
    std::vector<Event> synth;
    for (const auto& e : turns (0.0, total))
        if (e.sample >= (int) (2.0 * rate))
            synth.push_back (e);
    playWithSide (*f.p, bass, synth);
    f.side = bass;
    return f;
}

double wrapDegrees (double d)
{
    return std::remainder (d, 360.0);
}

double correlation (const std::vector<float>& a, const std::vector<float>& b, int from, int to)
{
    double ab = 0, aa = 0, bb = 0;
    for (int i = from; i < to; ++i)
    {
        ab += (double) a[(size_t) i] * b[(size_t) i];
        aa += (double) a[(size_t) i] * a[(size_t) i];
        bb += (double) b[(size_t) i] * b[(size_t) i];
    }
    return ab / std::sqrt (aa * bb + 1e-30);
}
} // namespace

TEST (GruntelFit, FindsTheCrossoverPhaseAndPolarityOfARenderedBass)
{
    const auto reference = fitToRenderedBass (0, 1.0f);
    auto& ref = reference.p->effects().fitUnit;
    ASSERT_EQ (ref.status.load(), FitUnit::finished);
    // The bass's strongest band is the 50 Hz one (55 and 65 Hz notes): 50 x 1.25 = 62.5 Hz.
    EXPECT_FLOAT_EQ (ref.suggestedCrossover.load(), 62.5f);
    EXPECT_EQ (ref.notesWithAngle.load(), 2);

    struct Case
    {
        int delay; // samples at 48 kHz
        float sign;
    };
    for (const auto& c : { Case { 0, -1.0f }, Case { 96, 1.0f }, Case { 144, -1.0f } })
    {
        SCOPED_TRACE (testing::Message() << "late by " << c.delay << " samples, sign " << c.sign);
        auto f = fitToRenderedBass (c.delay, c.sign);
        auto& fit = f.p->effects().fitUnit;
        ASSERT_EQ (fit.status.load(), FitUnit::finished);
        EXPECT_EQ (fit.resultCount.load(), 1);
        EXPECT_FLOAT_EQ (fit.suggestedCrossover.load(), 62.5f);
        for (int note : { 33, 36 })
        {
            SCOPED_TRACE (note);
            ASSERT_TRUE (fit.noteHasAngle (note));
            const double hz = 440.0 * std::pow (2.0, (note - 69) / 12.0);
            const double expected = (c.sign < 0 ? 180.0 : 0.0) + 360.0 * hz * c.delay / rate;
            EXPECT_NEAR (wrapDegrees (fit.noteAngle (note) - ref.noteAngle (note) - expected), 0.0, 4.0);
        }

        // The editor applies the result; the layer then lines up with the bass it heard.
        set (*f.p, "lyon", 1.0f);
        set (*f.p, "lyunder", fit.suggestedCrossover.load());
        set (*f.p, "lyalign", fit.suggestedAlign.load());
        set (*f.p, "lylevel", fit.suggestedLevel.load());
        set (*f.p, "flip", fit.suggestedFlip.load() ? 1.0f : 0.0f);
        const auto out = playWithSide (*f.p, f.side, turns (0.0, 16.0));
        for (double t : { 0.5, 2.5, 8.5, 10.5 }) // turns of both notes, past their starts
        {
            SCOPED_TRACE (t);
            EXPECT_GT (correlation (out.left, f.side, (int) (t * rate), (int) ((t + 1.0) * rate)), 0.95);
        }
        EXPECT_GT (fit.agreement.load(), 0.8);
    }
}

TEST (GruntelFit, ANonFiniteSideChainCountsAsSilence)
{
    auto p = bassSynth();
    std::vector<float> side ((size_t) rate, 0.0f);
    for (size_t i = 0; i < side.size(); ++i)
        side[i] = (float) (0.3 * std::sin (2.0 * pi * 55.0 * (double) i / rate));
    for (size_t i = 1000; i < 1100; ++i)
        side[i] = i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    p->effects().fitUnit.requestStart();
    const auto out = playWithSide (*p, side, { on (0.0, 33) });
    EXPECT_TRUE (qtest::allFinite (out.left.data(), (int) out.left.size()));
    EXPECT_TRUE (std::isfinite (p->effects().fitUnit.bassLowDb.load()));
    EXPECT_GT (p->effects().fitUnit.bassLowDb.load(), -30.0f); // the bass after the burst is heard
    EXPECT_TRUE (std::isfinite (p->effects().fitUnit.agreement.load()));
}

TEST (GruntelChain, EveryEffectAtItsLimitStaysFiniteAndInsideTheClip)
{
    auto p = std::make_unique<GruntelProcessor>();
    p->setRateAndBufferSizeDetails (rate, 512);
    p->prepareToPlay (rate, 512);
    const std::pair<const char*, float> extremes[] = {
        { "volume", 6.0f }, { "mono", 0.0f }, { "noise", 1.0f }, { "drive", 1.0f }, { "fxon", 1.0f },
        { "trnon", 1.0f }, { "tatk", 1.0f }, { "tsus", 1.0f }, { "dson", 1.0f }, { "dsdrive", 1.0f },
        { "dsmix", 1.0f }, { "dsstyle", 2.0f }, { "chon", 1.0f }, { "chmix", 1.0f }, { "chdepth", 1.0f },
        { "dlon", 1.0f }, { "dlmix", 1.0f }, { "dlfb", 0.9f }, { "rvon", 1.0f }, { "rvmix", 1.0f },
        { "rvsize", 1.0f }, { "eqlow", 12.0f }, { "eqmid", 12.0f }, { "eqhigh", 12.0f }, { "bands", 1.0f },
        { "makeup1", 20.0f }, { "makeup2", 20.0f }, { "makeup3", 20.0f }, { "lyon", 1.0f }, { "lylevel", 12.0f },
    };
    for (const auto& [id, value] : extremes)
        set (*p, id, value);
    std::vector<Event> chord;
    for (int k = 0; k < 8; ++k)
        chord.push_back (on (0.0, 28 + 7 * k, 127));
    for (int k = 0; k < 8; ++k)
        chord.push_back (off (1.0, 28 + 7 * k));
    // Odd block sizes, a loud side chain and a tail that runs on after the notes.
    juce::Random random (3);
    std::vector<float> side ((size_t) (3.0 * rate));
    for (auto& s : side)
        s = random.nextFloat() * 2.0f - 1.0f;
    Output out;
    for (int block : { 512, 37, 1 })
    {
        SCOPED_TRACE (block);
        out = playWithSide (*p, side, chord, block);
        EXPECT_TRUE (qtest::allFinite (out.left.data(), (int) out.left.size()));
        EXPECT_TRUE (qtest::allFinite (out.right.data(), (int) out.right.size()));
        EXPECT_LE (std::max (qtest::peak (out.left), qtest::peak (out.right)), 1.0);
        EXPECT_GT (qtest::peak (out.left), 0.5); // driven into the clip
    }
}

TEST (GruntelChain, BandCompressorReducesALoudNoteAndReportsIt)
{
    struct Case
    {
        bool bands;
        int solo;
    };
    auto level = [] (const Case& c, float& reduction)
    {
        auto p = sineSynth();
        set (*p, "volume", 0.0f);
        set (*p, "bands", c.bands ? 1.0f : 0.0f);
        set (*p, "bandsolo", (float) c.solo);
        for (const char* id : { "thresh1", "thresh2", "thresh3" })
            set (*p, id, -40.0f);
        for (const char* id : { "ratio1", "ratio2", "ratio3" })
            set (*p, id, 2.0f); // 10:1
        const auto out = play (*p, 1.0, { on (0.0, 45) });
        reduction = p->effects().bandComp.takeReduction (0);
        return qtest::rms (out.left, (int) (0.5 * rate));
    };
    float off = 0, on = 0, high = 0;
    const double dry = level ({ false, 0 }, off);
    const double squeezed = level ({ true, 0 }, on);
    const double highOnly = level ({ true, 3 }, high);
    EXPECT_EQ (off, 0.0f);
    EXPECT_GT (on, 10.0f);                          // the 110 Hz note sits in the low band
    EXPECT_LT (squeezed, dry * 0.5);                // well over 6 dB down, even with the auto make-up
    EXPECT_LT (highOnly, dry * 0.05);               // the high band alone holds almost nothing
}

TEST (GruntelChain, EffectsFadeWithTheirSwitchesAndTheToneStagesStay)
{
    auto p = sineSynth();
    set (*p, "dlmix", 1.0f);
    set (*p, "rvmix", 1.0f);
    set (*p, "dson", 1.0f);
    set (*p, "dsdrive", 1.0f);
    set (*p, "eqmid", 12.0f);
    set (*p, "eqmidhz", 220.0f);
    set (*p, "reltime", 10.0f);
    auto withFx = play (*p, 1.0, { on (0.0, 45), off (0.1, 45) });
    set (*p, "fxon", 0.0f);
    const auto fading = play (*p, 0.2, {});
    const auto plain = play (*p, 0.5, { on (0.0, 45) });
    // With the effects on, the tail after the note sounds; switched off it falls silent within
    // its 5 ms fade, while the equaliser still lifts the 220 Hz note.
    EXPECT_GT (qtest::peak (withFx.left, (int) (0.5 * rate)), 0.01);
    EXPECT_LT (qtest::peak (fading.left, (int) (0.05 * rate)), 1e-4);
    auto q = sineSynth();
    set (*q, "fxon", 0.0f);
    const auto flat = play (*q, 0.5, { on (0.0, 45) });
    const double lift = 20.0 * std::log10 (qtest::toneAmplitude (plain.left, 110.0, rate, (int) (0.2 * rate))
                                            / qtest::toneAmplitude (flat.left, 110.0, rate, (int) (0.2 * rate)));
    EXPECT_GT (lift, 3.0); // the bell at 220 Hz, an octave up, still lifts the 110 Hz note
}

// Switched off, the time effects' meters, the cuts and the fit rest; switched on again under a
// held note they come in without a step, and the level lock settles where it does for effects
// that were on all along.
TEST (GruntelChain, EffectsBackFromARestComeInWithoutAStepAndLockAsBefore)
{
    const auto setUp = [] (float fxon)
    {
        auto p = sineSynth (64);
        set (*p, "dlmix", 0.5f);
        set (*p, "lowcut", 150.0f);
        set (*p, "highcut", 3000.0f);
        set (*p, "fxon", fxon);
        return p;
    };
    auto rested = setUp (0.0f);
    auto steady = setUp (1.0f);
    const auto before = play (*rested, 1.0, { on (0.0, 45) }, 64);
    const auto reference = play (*steady, 2.0, { on (0.0, 45) }, 64);
    ASSERT_TRUE (rested->effects().fitUnit.resting());
    set (*rested, "fxon", 1.0f);
    const auto after = play (*rested, 1.0, {}, 64);

    const auto largestStep = [] (const std::vector<float>& x, int from, int to)
    {
        double step = 0.0;
        for (int i = std::max (1, from); i < to; ++i)
            step = std::max (step, (double) std::abs (x[(size_t) i] - x[(size_t) i - 1]));
        return step;
    };
    std::vector<float> joined = before.left;
    joined.insert (joined.end(), after.left.begin(), after.left.end());
    const int at = (int) before.left.size();
    // The plain note steps further from sample to sample than the cut one: the switch may step
    // as far as either, never further.
    const double steps = std::max (largestStep (reference.left, (int) (1.0 * rate), (int) (2.0 * rate)),
                                   largestStep (before.left, (int) (0.5 * rate), at));
    EXPECT_LE (largestStep (joined, at - 64, at + (int) (0.05 * rate)), steps * 1.25);
    const double level = qtest::rmsDb (after.left, (int) (0.7 * rate));
    EXPECT_NEAR (level, qtest::rmsDb (reference.left, (int) (1.7 * rate)), 0.5);
    EXPECT_GT (qtest::rmsDb (before.left, (int) (0.7 * rate)) - level, 3.0) << "the cuts sound";
}
} // namespace qv::bass::gtest

namespace qv::bass::gtest
{
TEST (GruntelChain, AMonoOutputGetsTheToneStagesOfTheStereoLeft)
{
    // Without time effects the stereo pair holds one signal twice, so a mono output, whose
    // equaliser and compressor run on the left and a copy of it, must come out the same.
    auto render = [] (int channels)
    {
        auto p = sineSynth();
        for (const auto& [id, value] : { std::pair { "bands", 1.0f }, { "thresh1", -30.0f }, { "thresh2", -30.0f },
                                         { "eqmid", 6.0f }, { "eqlow", -4.0f }, { "dson", 1.0f }, { "dsdrive", 0.5f },
                                         { "trnon", 1.0f }, { "tatk", 0.8f } })
            set (*p, id, value);
        return play (*p, 0.5, { on (0.0, 40), off (0.3, 40) }, 256, channels).left;
    };
    const auto stereo = render (2), mono = render (1);
    ASSERT_GT (qtest::peak (stereo), 0.05);
    double worst = 0.0;
    for (size_t i = 0; i < stereo.size(); ++i)
        worst = std::max (worst, (double) std::abs (stereo[i] - mono[i]));
    EXPECT_LT (worst, 1e-6);
}
} // namespace qv::bass::gtest
