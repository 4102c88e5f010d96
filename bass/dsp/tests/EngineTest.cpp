// The bass synthesizer's DSP units on rendered audio: the ladder's cutoff and resonance from a
// swept response, the FM voice's modulator ratio from its spectrum, the safety clip, the
// ping-pong echo's timing, the cuts and the de-click.

#include "bass/dsp/AnalogVoice.h"
#include "bass/dsp/Chain.h"
#include "bass/dsp/FmVoice.h"
#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qv::bass
{
namespace
{
constexpr double sr = 48000.0;
constexpr double pi = 3.141592653589793;

LadderFilter ladderAt (double fc, float emphasis)
{
    LadderFilter f;
    const double N = std::tan (pi * fc / sr);
    f.setCoefficients ((float) (N / (N + 1.0)), 4.2f * emphasis);
    return f;
}

// Gain in dB of the ladder for a quiet sine (the saturation stays linear), after settling.
double ladderGainDb (double fc, float emphasis, double hz)
{
    auto f = ladderAt (fc, emphasis);
    std::vector<float> out ((size_t) sr / 4);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = f.process ((float) (0.01 * std::sin (2.0 * pi * hz * (double) i / sr)));
    const double a = qtest::toneAmplitude (out, hz, sr, (int) out.size() / 2);
    return 20.0 * std::log10 (a / 0.01);
}
} // namespace

TEST (LadderFilter, SweptResponseShowsCutoffAndSlope)
{
    for (double fc : { 250.0, 1000.0, 4000.0 })
    {
        SCOPED_TRACE (fc);
        EXPECT_NEAR (ladderGainDb (fc, 0.0f, fc / 8.0), 0.0, 0.6);       // the pass band is flat
        EXPECT_NEAR (ladderGainDb (fc, 0.0f, fc), -12.0, 1.0);           // four poles, -3 dB each
        // 24 dB per octave well below the rate's edge, where the tangent mapping steepens it.
        if (fc <= 1000.0)
        {
            EXPECT_NEAR (ladderGainDb (fc, 0.0f, 2.0 * fc) - ladderGainDb (fc, 0.0f, 4.0 * fc), 24.0, 3.0);
        }
    }
}

TEST (LadderFilter, EmphasisPeaksNearTheCutoff)
{
    const double fc = 1000.0;
    double bestHz = 0.0, bestDb = -1e9;
    for (double hz = 300.0; hz < 3000.0; hz *= 1.02)
    {
        const double db = ladderGainDb (fc, 0.8f, hz);
        if (db > bestDb)
        {
            bestDb = db;
            bestHz = hz;
        }
    }
    EXPECT_NEAR (bestHz / fc, 1.0, 0.15);
    EXPECT_GT (bestDb, ladderGainDb (fc, 0.8f, 200.0) + 3.0); // a real peak above the pass band
    EXPECT_LT (ladderGainDb (fc, 0.8f, fc), ladderGainDb (fc, 0.0f, fc) + 20.0);
    EXPECT_GT (ladderGainDb (fc, 0.8f, fc), ladderGainDb (fc, 0.0f, fc) + 6.0);
}

TEST (VoiceEnvelope, AttackReachesOneInItsTime)
{
    const double ms = 10.0;
    const float attack = (float) std::exp (-1.466 / (ms / 1000.0 * sr));
    VoiceEnvelope e;
    e.stage = 1;
    int samples = 0;
    while (e.stage == 1 && samples < 10000)
    {
        e.step (attack, 0.999f, 0.5f, 0.99f);
        ++samples;
    }
    EXPECT_NEAR (samples, ms / 1000.0 * sr, 3.0);
}

TEST (FmEngine, ModulatorRatioShowsInTheSpectrum)
{
    // The modulator heard directly (thru), not applied: a line at ratio x carrier.
    struct Case
    {
        float coarse, fine, factor; // factor = (floor(40.1 c²) + d) / 2
    };
    for (const Case c : { Case { 0.39f, 0.6f, (6.0f + 1.0f / 3.0f) / 2.0f }, Case { 0.5f, 0.8f, (10.0f + 2.0f / 3.0f) / 2.0f },
                          Case { 0.32f, 0.7f, (4.0f + 0.5f) / 2.0f } })
    {
        SCOPED_TRACE (c.coarse);
        FmEngine fm;
        fm.prepare (sr);
        FmParams p;
        p.coarse = c.coarse;
        p.fine = c.fine;
        p.minit = p.msus = 0.0f;
        p.thru = 1.0f;
        p.dec = 1.0f; // held
        p.vib = 0.0f;
        fm.setParams (p);
        fm.setMono (false);
        fm.noteOn (57, 100, 0.0f, 0.0f);
        std::vector<float> out ((size_t) sr / 2);
        for (auto& x : out)
            x = fm.render();
        const double carrier = 8.175798915644 * std::pow (2.0, 57.0 / 12.0) / 2.0; // the default octave -1
        EXPECT_GT (qtest::toneAmplitude (out, carrier, sr, 4800), 10.0 * qtest::toneAmplitude (out, carrier * 1.1, sr, 4800));
        const double expected = carrier * c.factor;
        double bestHz = 0.0, best = 0.0;
        for (double hz = carrier * 1.5; hz < carrier * 6.0; hz += 1.0)
        {
            const double a = qtest::toneAmplitude (out, hz, sr, 4800);
            if (a > best && std::abs (hz / carrier - std::round (hz / carrier)) > 0.08)
            {
                best = a;
                bestHz = hz;
            }
        }
        EXPECT_NEAR (bestHz, expected, 3.0);
    }
}

TEST (FmEngine, StealingAVoiceThatSoundsDoesNotClick)
{
    FmEngine fm;
    fm.prepare (sr);
    FmParams p;
    p.dec = 1.0f;
    fm.setParams (p);
    fm.setMono (false);
    // Eight held notes, then a ninth takes a sounding voice: the step at the steal stays within
    // the signal's own largest step before it.
    std::vector<float> out;
    double steadySlope = 0.0, stealStep = 0.0;
    for (int k = 0; k < 9; ++k)
    {
        fm.noteOn (40 + k, 100, 0.0f, 0.0f);
        for (int i = 0; i < 4800; ++i)
        {
            out.push_back (fm.render());
            const size_t j = out.size() - 1;
            if (j < 2)
                continue;
            const double step = std::abs (out[j] - out[j - 1]);
            if (k == 8 && i < 3)
                stealStep = std::max (stealStep, step);
            else if (k == 7 && i > 240)
                steadySlope = std::max (steadySlope, step);
        }
    }
    EXPECT_GT (steadySlope, 0.0);
    EXPECT_LE (stealStep, steadySlope);
}

TEST (SafetyClip, HoldsEverySampleWithinOne)
{
    EXPECT_FLOAT_EQ (safetyClip (0.7f), 0.7f);
    EXPECT_FLOAT_EQ (safetyClip (-0.3f), -0.3f);
    EXPECT_NEAR (safetyClip (1.0f), 0.7 + 0.3 * std::tanh (1.0), 1e-6);
    EXPECT_NEAR (safetyClip (1.0f), 0.928, 0.001);
    EXPECT_NEAR (safetyClip (-1.0f), -0.928, 0.001);
    float last = 0.0f;
    for (float x = 0.0f; x < 100.0f; x += 0.01f)
    {
        const float y = safetyClip (x);
        ASSERT_LE (y, 1.0f);
        ASSERT_GE (y, last); // monotonic: no fold-over
        last = y;
    }
}

TEST (TimeFx, PingPongEchoLandsLeftThenRight)
{
    TimeFx fx;
    fx.prepare (sr, 512);
    TimeFxParams p;
    p.echoMix = 1.0f;
    p.echoTime = 0.375f;
    p.echoFeedback = 0.5f;
    p.echoLow = 20.0f;
    p.echoHigh = 20000.0f;
    const int total = (int) (sr * 1.2);
    std::vector<float> left ((size_t) total, 0.0f), right ((size_t) total, 0.0f), dry ((size_t) total, 0.0f);
    dry[0] = 1.0f;
    for (int pos = 0; pos < total; pos += 512)
    {
        const int n = std::min (512, total - pos);
        fx.process (p, dry.data() + pos, left.data() + pos, right.data() + pos, n);
    }
    const int firstLeft = qtest::firstAbove (left, 0.05);
    const int firstRight = qtest::firstAbove (right, 0.05);
    EXPECT_NEAR (firstLeft / sr, 0.375, 0.002);
    EXPECT_NEAR (firstRight / sr, 0.75, 0.002);
    EXPECT_LT (qtest::peak (right, 0, (int) (sr * 0.7)), 1e-6); // nothing on the right before its turn
    EXPECT_LT (qtest::peak (left, 0, (int) (sr * 0.37)), 1e-6);
}

TEST (CutFilters, LowAndHighCutsAttenuateOutsideTheBand)
{
    auto gain = [] (float lowCut, float highCut, double hz)
    {
        CutFilters cuts;
        cuts.prepare (sr);
        std::vector<float> x ((size_t) sr / 2);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (float) std::sin (2.0 * pi * hz * (double) i / sr);
        cuts.process (x.data(), nullptr, (int) x.size(), lowCut, highCut);
        return 20.0 * std::log10 (qtest::toneAmplitude (x, hz, sr, (int) x.size() / 2));
    };
    EXPECT_NEAR (gain (20.0f, 20000.0f, 1000.0), 0.0, 0.05); // both off: untouched
    EXPECT_NEAR (gain (200.0f, 20000.0f, 200.0), -3.0, 0.5);
    EXPECT_LT (gain (200.0f, 20000.0f, 50.0), -40.0);
    EXPECT_NEAR (gain (20.0f, 2000.0f, 2000.0), -3.0, 0.5);
    EXPECT_LT (gain (20.0f, 2000.0f, 8000.0), -40.0);
}

// Cuts at rest (20 Hz and 20000 Hz, where neither is applied) run nothing and pass the input
// exactly; a cut that comes back starts from the signal without a step, and soon sounds as a cut
// that was switched on from the start.
TEST (CutFilters, AtRestTheyPassTheInputAndComeBackWithoutAStep)
{
    const auto signal = [] (int i) { return (float) (0.4 * std::sin (2.0 * pi * 55.0 * i / sr) + 0.2 * std::sin (2.0 * pi * 3000.0 * i / sr)); };
    struct Case
    {
        float low, high;
    };
    for (const auto& c : { Case { 200.0f, 20000.0f }, Case { 20.0f, 2000.0f }, Case { 120.0f, 5000.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.low << " Hz to " << c.high << " Hz");
        constexpr int blockSize = 64, restBlocks = 200, wakeBlocks = 100;
        CutFilters rested, fresh;
        rested.prepare (sr);
        fresh.prepare (sr);
        std::vector<float> x ((size_t) blockSize), y;
        int pos = 0;
        for (int b = 0; b < restBlocks; ++b, pos += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
                x[(size_t) i] = signal (pos + i);
            rested.process (x.data(), nullptr, blockSize, 20.0f, 20000.0f);
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (x[(size_t) i], signal (pos + i));
            y.push_back (x.back());
        }
        EXPECT_TRUE (rested.resting());

        // From here the rested cut runs beside one that starts cold at the same moment.
        std::vector<float> woken, cold;
        for (int b = 0; b < wakeBlocks; ++b, pos += blockSize)
        {
            std::vector<float> z ((size_t) blockSize);
            for (int i = 0; i < blockSize; ++i)
                x[(size_t) i] = z[(size_t) i] = signal (pos + i);
            rested.process (x.data(), nullptr, blockSize, c.low, c.high);
            fresh.process (z.data(), nullptr, blockSize, c.low, c.high);
            woken.insert (woken.end(), x.begin(), x.end());
            cold.insert (cold.end(), z.begin(), z.end());
        }
        EXPECT_FALSE (rested.resting());
        double signalStep = 0.0;
        for (int i = 1; i < 256; ++i)
            signalStep = std::max (signalStep, (double) std::abs (signal (restBlocks * blockSize + i) - signal (restBlocks * blockSize + i - 1)));
        double wakeStep = std::abs (woken[0] - y.back());
        for (size_t i = 1; i < 256; ++i)
            wakeStep = std::max (wakeStep, (double) std::abs (woken[i] - woken[i - 1]));
        // A cut may ring a little over the signal's own steps; a high cut started cold would step
        // by a third of the signal at once.
        EXPECT_LE (wakeStep, signalStep * 1.25) << "no step where the cut comes back";
        double apart = 0.0;
        for (size_t i = (size_t) (0.05 * sr); i < woken.size(); ++i)
            apart = std::max (apart, (double) std::abs (woken[i] - cold[i]));
        EXPECT_LT (apart, 1e-4) << "it sounds as a cut that started there";
    }
}
} // namespace qv::bass
