#include "framework/fx/Chorus.h"
#include "framework/fx/LfoWave.h"
#include "framework/fx/Tremolo.h"
#include "framework/fx/tests/FxTestSupport.h"
#include "framework/params/ChoiceLists.h"

#include <gtest/gtest.h>

#include <array>

namespace qv
{
namespace
{
constexpr double rate = 48000.0;

// Three pairs of buffers, as the sampler passes its main mix and two send buses.
struct ThreePairs
{
    std::array<fxtest::Stereo, 3> pair;

    explicit ThreePairs (const std::vector<float>& mono) : pair { fxtest::Stereo (mono), fxtest::Stereo (mono), fxtest::Stereo (mono) } {}

    template <typename F>
    void render (int block, F&& f)
    {
        const int n = pair[0].size();
        for (int start = 0; start < n; start += block)
        {
            float* l[3] = { pair[0].l.data() + start, pair[1].l.data() + start, pair[2].l.data() + start };
            float* r[3] = { pair[0].r.data() + start, pair[1].r.data() + start, pair[2].r.data() + start };
            f (l, r, std::min (block, n - start));
        }
    }
};

TEST (FxChorus, ZeroAmountPassesBitExactWhileTheLinesKeepFilling)
{
    fx::Chorus chorus;
    chorus.prepare (rate);
    const auto input = qtest::noise (9600, 1.0, 5);
    ThreePairs s (input);
    s.render (256, [&] (float* const* l, float* const* r, int n) { chorus.process (l, r, n, 0.0f, 1.0f, fx::Chorus::chorus); });
    for (auto& p : s.pair)
    {
        EXPECT_TRUE (fxtest::bitExact (p.l, input));
        EXPECT_TRUE (fxtest::bitExact (p.r, input));
    }

    // Turned up over silence, the effect replays what went in while it was off: about 7 ms back.
    fxtest::Stereo quiet (qtest::silence (256));
    float* l[3] = { quiet.l.data(), nullptr, nullptr };
    float* r[3] = { quiet.r.data(), nullptr, nullptr };
    chorus.process (l, r, 256, 1.0f, 1.0f, fx::Chorus::chorus);
    EXPECT_GT (qtest::peak (quiet.l), 0.01);
}

// An impulse comes back at the delay each type sets at the start of the LFO (triangle at +1):
// chorus 7 ms ± (2.2 V + 1.2) ms, flanger 2.8 ms ± (1.6 V + 0.6) ms, left later, right earlier.
TEST (FxChorus, WetImpulseAppearsAtEachTypesDelay)
{
    struct Case
    {
        int type;
        double leftMs, rightMs;
    };
    const Case cases[] = { { fx::Chorus::chorus, 7.0 + 3.4, 7.0 - 3.4 }, { fx::Chorus::flanger, 2.8 + 2.2, 2.8 - 2.2 } };
    for (const auto& c : cases)
    {
        fx::Chorus chorus;
        chorus.prepare (rate);
        fxtest::Stereo s (qtest::impulse (2048, 0));
        float* l[3] = { s.l.data(), nullptr, nullptr };
        float* r[3] = { s.r.data(), nullptr, nullptr };
        chorus.process (l, r, 2048, 1.0f, 0.05f, c.type);
        auto wetPeakAt = [] (const std::vector<float>& x)
        {
            int at = 1;
            for (int i = 1; i < (int) x.size(); ++i)
                if (std::abs (x[(size_t) i]) > std::abs (x[(size_t) at]))
                    at = i;
            return at;
        };
        EXPECT_NEAR (wetPeakAt (s.l), c.leftMs * 0.001 * rate, 2.0) << c.type;
        EXPECT_NEAR (wetPeakAt (s.r), c.rightMs * 0.001 * rate, 2.0) << c.type;
    }
}

// On a steady input every type's output is the input times 1 + 0.6 V (delays and low-pass leave
// it steady), so the output traces the smoothed amount V through a type change.
TEST (FxChorus, TypeChangeFadesOutSwitchesAndFadesBackIn)
{
    fx::Chorus chorus;
    chorus.prepare (rate);
    ThreePairs s (std::vector<float> (4800, 0.5f));
    s.render (256, [&] (float* const* l, float* const* r, int n) { chorus.process (l, r, n, 0.0f, 1.0f, fx::Chorus::chorus); });
    ThreePairs on (std::vector<float> (9600, 0.5f));
    on.render (256, [&] (float* const* l, float* const* r, int n) { chorus.process (l, r, n, 1.0f, 1.0f, fx::Chorus::chorus); });
    EXPECT_NEAR (on.pair[0].l.back(), 0.5 * 1.6, 1.0e-4);

    ThreePairs change (std::vector<float> ((size_t) (0.5 * rate), 0.5f));
    change.render (256, [&] (float* const* l, float* const* r, int n) { chorus.process (l, r, n, 1.0f, 1.0f, fx::Chorus::ensemble); });
    const auto& out = change.pair[2].l;
    const auto lowest = std::min_element (out.begin(), out.end());
    const double switchAt = (double) (lowest - out.begin()) / rate;
    // 20 ms glide from 1 down to 1e-4: ln(1e4) x 20 ms.
    EXPECT_NEAR (switchAt, std::log (1.0e4) * 0.02, 0.005);
    EXPECT_LT (*lowest - 0.5, 0.5 * 0.6 * 1.0e-4 * 1.1);
    EXPECT_NEAR (out.back(), 0.5 * 1.6, 0.01);
}

fxtest::Process tremoloOf (fx::Tremolo& t, float depth, double& phase, double increment, int shape, bool pan)
{
    return [&t, &phase, depth, increment, shape, pan] (float* l, float* r, int n)
    {
        float* ls[3] = { l, nullptr, nullptr };
        float* rs[3] = { r, nullptr, nullptr };
        t.process (ls, rs, n, depth, phase, increment, shape, pan);
        phase += n * increment;
        phase -= std::floor (phase);
    };
}

// Advancing over a stretch of silence leaves the unit where processing silence would have: the
// amount's glide and the LFO phase moved alike, so the next block sounds the same either way.
TEST (FxChorus, AdvanceMovesTheGlideAndLfoAsSilentProcessingWould)
{
    for (int type : { (int) fx::Chorus::chorus, (int) fx::Chorus::flanger })
    {
        SCOPED_TRACE (type);
        fx::Chorus played, advanced;
        played.prepare (rate);
        advanced.prepare (rate);
        const float start = 0.1f, target = 0.9f;
        fxtest::Stereo first (qtest::silence (64));
        float* l0[3] = { first.l.data(), nullptr, nullptr };
        float* r0[3] = { first.r.data(), nullptr, nullptr };
        played.process (l0, r0, 64, start, 0.7f, type);
        fxtest::Stereo other (qtest::silence (64));
        float* l1[3] = { other.l.data(), nullptr, nullptr };
        float* r1[3] = { other.r.data(), nullptr, nullptr };
        advanced.process (l1, r1, 64, start, 0.7f, type);

        fxtest::Stereo silent (qtest::silence (30000));
        fxtest::render (silent, 300, [&] (float* l, float* r, int n)
        {
            float* ls[3] = { l, nullptr, nullptr };
            float* rs[3] = { r, nullptr, nullptr };
            played.process (ls, rs, n, target, 0.7f, type);
        });
        for (int done = 0; done < 30000; done += 300)
            advanced.advance (300, target, 0.7f, type);

        // A smooth signal: processing's float glide stalls a hair short of its target, and noise
        // would turn that hundredth of a sample of delay into a visible difference.
        const auto input = qtest::sine (300.0, rate, 4800, 0.5);
        fxtest::Stereo a (input), b (input);
        float* la[3] = { a.l.data(), nullptr, nullptr };
        float* ra[3] = { a.r.data(), nullptr, nullptr };
        float* lb[3] = { b.l.data(), nullptr, nullptr };
        float* rb[3] = { b.r.data(), nullptr, nullptr };
        played.process (la, ra, 4800, target, 0.7f, type);
        advanced.process (lb, rb, 4800, target, 0.7f, type);
        double largest = 0.0;
        for (int i = 0; i < 4800; ++i)
            largest = std::max (largest, (double) std::abs (a.l[(size_t) i] - b.l[(size_t) i]));
        EXPECT_LT (largest, 5e-4);
        EXPECT_FALSE (fxtest::bitExact (a.l, input)); // the effect is really on
    }
}

TEST (FxTremolo, SyncedSixteenthsAtOneTwentyBpmModulateAtEightHertzInPhaseWithTheBeat)
{
    fx::Tremolo trem;
    trem.prepare (rate);
    const double samplesPerBeat = rate * 60.0 / 120.0;
    const double beats = mod::divisionBeats (13);
    ASSERT_EQ (mod::divisionNames()[13], "1/16");
    const double increment = 1.0 / (beats * samplesPerBeat);
    double phase = 0.0; // beat 0
    fxtest::Stereo s (std::vector<float> ((size_t) rate, 1.0f));
    fxtest::render (s, 256, tremoloOf (trem, 1.0f, phase, increment, fx::Tremolo::sine, false));
    std::vector<float> centred (s.l);
    for (auto& v : centred)
        v -= 0.5f;
    EXPECT_NEAR (qtest::zeroCrossingHz (centred, rate, 4800), 8.0, 0.01);
    // Each cycle is loudest at the start of its sixteenth and silent halfway through it.
    const int cycle = (int) (rate / 8.0);
    EXPECT_NEAR (s.l[(size_t) (6 * cycle)], 1.0, 0.01);
    EXPECT_NEAR (s.l[(size_t) (6 * cycle + cycle / 2)], 0.0, 0.01);
}

TEST (FxTremolo, SquareDropsToSilenceForTheSecondHalfRoundedByTheGainGlide)
{
    fx::Tremolo trem;
    trem.prepare (rate);
    const double increment = 4.0 / rate; // 4 Hz: 12000 samples a cycle
    double phase = 0.0;
    fxtest::Stereo s (std::vector<float> (48000, 1.0f));
    fxtest::render (s, 256, tremoloOf (trem, 1.0f, phase, increment, fx::Tremolo::square, false));
    const int c = 2 * 12000;
    EXPECT_NEAR (s.l[(size_t) (c + 5000)], 1.0, 1.0e-5);
    EXPECT_NEAR (s.l[(size_t) (c + 11000)], 0.0, 1.0e-6);
    // One millisecond after the edge the 1 ms glide has gone 63 % of the way.
    EXPECT_NEAR (s.l[(size_t) (c + 6000 + 48)], std::exp (-1.0), 0.02);
    EXPECT_NEAR (s.l[(size_t) (c + 12000 + 48)], 1.0 - std::exp (-1.0), 0.02);
}

TEST (FxTremolo, PanRunsTheRightSideHalfACycleLater)
{
    fx::Tremolo trem;
    trem.prepare (rate);
    const double increment = 2.0 / rate;
    double phase = 0.0;
    fxtest::Stereo s (std::vector<float> (48000, 1.0f));
    fxtest::render (s, 256, tremoloOf (trem, 0.8f, phase, increment, fx::Tremolo::sine, true));
    const int quiet = 24000 + 12000, loud = 24000; // phase 0.5 and 0 of the left side
    EXPECT_NEAR (s.l[(size_t) quiet], 0.2, 0.01);
    EXPECT_NEAR (s.r[(size_t) quiet], 1.0, 0.01);
    EXPECT_NEAR (s.l[(size_t) loud], 1.0, 0.01);
    EXPECT_NEAR (s.r[(size_t) loud], 0.2, 0.01);
}

TEST (FxTremolo, DepthZeroLeavesAudioUntouchedOnceTheGlideSettles)
{
    fx::Tremolo trem;
    trem.prepare (rate);
    const auto input = qtest::noise (24000, 1.0, 8);
    double phase = 0.0;
    fxtest::Stereo first (input);
    fxtest::render (first, 256, tremoloOf (trem, 0.0f, phase, 5.0 / rate, fx::Tremolo::sine, false));
    EXPECT_TRUE (fxtest::bitExact (first.l, input));
    fxtest::Stereo on (input);
    fxtest::render (on, 256, tremoloOf (trem, 1.0f, phase, 5.0 / rate, fx::Tremolo::sine, false));
    EXPECT_FALSE (fxtest::bitExact (on.l, input));
    fxtest::Stereo settle (input);
    fxtest::render (settle, 256, tremoloOf (trem, 0.0f, phase, 5.0 / rate, fx::Tremolo::sine, false));
    fxtest::Stereo after (input);
    fxtest::render (after, 256, tremoloOf (trem, 0.0f, phase, 5.0 / rate, fx::Tremolo::sine, false));
    EXPECT_TRUE (fxtest::bitExact (after.l, input));
    EXPECT_TRUE (fxtest::bitExact (after.r, input));
}
} // namespace

TEST (FxLfoWave, ShapesAtTheirPhasesOnlyTheFractionCounting)
{
    struct Case
    {
        int shape;
        double phase;
        float value;
    };
    for (const auto c : { Case { 0, 0.25, 1.0f }, Case { 0, 1.75, -1.0f }, Case { 1, 0.0, -1.0f }, Case { 1, 0.5, 1.0f },
                          Case { 2, 0.75, 0.5f }, Case { 3, 0.75, -0.5f }, Case { 4, 0.49, 1.0f }, Case { 4, 0.5, -1.0f },
                          Case { 5, 0.9, 0.3f }, Case { 6, 0.5, 0.05f }, Case { 9, 0.0, 0.3f }, Case { 2, -0.25, 0.5f } })
        EXPECT_NEAR (fx::lfoWave (c.shape, c.phase, 0.3f, -0.2f), c.value, 1e-5) << c.shape << " " << c.phase;
}
} // namespace qv
