// The live view fed from rings written the way a processor writes them: blocks of real signals,
// then pull() as the panel's timer would call it.

#include "uikit/live/View.h"

#include "testing/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace qv
{
namespace
{
constexpr double rate = 48000.0;

// A signal with two partials, so that the cross-correlation has one clear best lag.
std::vector<float> tone (int n, double hz = 220.0)
{
    auto a = qtest::sine (hz, rate, n, 0.6);
    auto b = qtest::sine (hz * 3.0, rate, n, 0.25, 0.7);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}

void writeInBlocks (audio::Ring& ring, const std::vector<float>& signal, int block = 512)
{
    for (int i = 0; i < (int) signal.size(); i += block)
    {
        const int n = juce::jmin (block, (int) signal.size() - i);
        ring.write (signal.data() + i, signal.data() + i, n);
    }
}

std::unique_ptr<live::View> makeView (audio::Ring* in, audio::Ring& out, int mode)
{
    auto view = std::make_unique<live::View> (in, out, [] { return rate; });
    view->mode = mode;
    return view;
}
} // namespace

TEST (LiveViewScope, AlignsAndLevelMatchesADelayedScaledOutput)
{
    struct Case { int delay; float gain; float expectedRatio; };
    const Case cases[] = {
        { 48, 0.5f, 1.0f },   // 1 ms late, halved: drawn on top of the input
        { 0, 2.0f, 1.0f },    // louder, not delayed
        { -30, 0.8f, 1.0f },  // early output (a lookahead the other way)
        { 48, 0.01f, 0.1f },  // a matching gain of 100 is capped at 10
        { 20, 50.0f, 5.0f },  // a gain of 0.02 is raised to 0.1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "delay " << c.delay << " gain " << c.gain);
        const int n = 24000;
        const auto in = tone (n + 200);
        std::vector<float> out ((size_t) n);
        std::vector<float> inTrim ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            inTrim[(size_t) i] = in[(size_t) (i + 100)];
            out[(size_t) i] = c.gain * in[(size_t) (i + 100 - c.delay)];
        }
        audio::Ring inRing, outRing;
        writeInBlocks (inRing, inTrim);
        writeInBlocks (outRing, out);

        auto view = makeView (&inRing, outRing, live::View::Scope);
        view->pull();
        const auto& si = view->scopeInput();
        const auto& so = view->scopeOutput();
        ASSERT_EQ (si.size(), (size_t) 960); // 20 ms
        ASSERT_EQ (so.size(), si.size());

        // Triggered on a rising zero crossing of the input.
        EXPECT_GE (si[0], 0.0f);
        EXPECT_LT (si[0], 0.05f);
        // The correlation over a window that starts at a zero crossing may settle one sample off
        // (its edges weigh in); anything further would show as two traces side by side.
        float best = 1.0e9f;
        for (int shift = -1; shift <= 1; ++shift)
        {
            float worst = 0.0f;
            for (int k = 1; k + 1 < (int) si.size(); ++k)
                worst = juce::jmax (worst, std::abs (so[(size_t) k] - c.expectedRatio * si[(size_t) (k + shift)]));
            best = juce::jmin (best, worst);
        }
        EXPECT_LT (best, 2.0e-3f * juce::jmax (1.0f, c.expectedRatio));
    }
}

TEST (LiveViewScope, WithoutInputTriggersOnTheOutputAndKeepsItsLevel)
{
    audio::Ring outRing;
    auto out = tone (20000);
    for (auto& s : out)
        s *= 0.3f;
    writeInBlocks (outRing, out);
    auto view = makeView (nullptr, outRing, live::View::Scope);
    view->scopeMs = 10.0f;
    view->pull();
    const auto& so = view->scopeOutput();
    ASSERT_EQ (so.size(), (size_t) 480);
    EXPECT_GE (so[0], 0.0f);
    EXPECT_LT (so[0], 0.02f);
    EXPECT_GT (so[1], so[0]); // rising
    float peak = 0.0f;
    for (auto s : so)
        peak = juce::jmax (peak, std::abs (s));
    float signalPeak = 0.0f;
    for (auto s : out)
        signalPeak = juce::jmax (signalPeak, std::abs (s));
    EXPECT_NEAR (peak, signalPeak, 0.01f * signalPeak); // no level matching without an input
    for (auto s : view->scopeInput())
        EXPECT_EQ (s, 0.0f);
}

namespace
{
// A short decaying 1 kHz burst at each onset time, on silence.
std::vector<float> bursts (int total, std::initializer_list<double> onsetsSeconds)
{
    std::vector<float> x ((size_t) total, 0.0f);
    for (auto t : onsetsSeconds)
    {
        const int start = (int) (t * rate);
        for (int i = 0; i < (int) (0.02 * rate) && start + i < total; ++i)
            x[(size_t) (start + i)] += 0.8f * (float) std::exp (-i / (0.004 * rate))
                                       * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / rate);
    }
    return x;
}

bool columnSilent (const live::View::MinMax& c) { return c.first == 0.0f && c.second == 0.0f; }

void feedWithPulls (audio::Ring& ring, live::View& view, const std::vector<float>& signal)
{
    // 1600 samples per tick: a 30 Hz timer at 48 kHz.
    view.pull();
    for (int i = 0; i < (int) signal.size(); i += 1600)
    {
        const int n = juce::jmin (1600, (int) signal.size() - i);
        ring.write (signal.data() + i, signal.data() + i, n);
        view.pull();
    }
}
} // namespace

TEST (LiveViewHits, OnsetsFiftyMillisecondsApartAreOneHitAHundredAreTwo)
{
    {
        audio::Ring ring;
        auto view = makeView (nullptr, ring, live::View::Hits);
        feedWithPulls (ring, *view, bursts ((int) (1.0 * rate), { 0.1, 0.15 }));
        ASSERT_EQ (view->currentHit().size(), (size_t) 288);
        EXPECT_TRUE (view->previousHit().empty());
        // The second burst lies inside the one hit: 50 ms of 500 is column 28.8.
        EXPECT_FALSE (columnSilent (view->currentHit()[2]));
        EXPECT_FALSE (columnSilent (view->currentHit()[30]));
    }
    {
        audio::Ring ring;
        auto view = makeView (nullptr, ring, live::View::Hits);
        feedWithPulls (ring, *view, bursts ((int) (1.0 * rate), { 0.1, 0.2 }));
        ASSERT_EQ (view->previousHit().size(), (size_t) 288);
        ASSERT_EQ (view->currentHit().size(), (size_t) 288);
        // The first hit was finished early, at the second onset (100 ms = column 57.6).
        EXPECT_FALSE (columnSilent (view->previousHit()[2]));
        for (size_t c = 58; c < 288; ++c)
            EXPECT_TRUE (columnSilent (view->previousHit()[c])) << c;
        EXPECT_FALSE (columnSilent (view->currentHit()[2]));
    }
}

TEST (LiveViewHits, FirstSoundAfterStartIsAHitAndQuietSoundsAreNot)
{
    audio::Ring ring;
    auto view = makeView (nullptr, ring, live::View::Hits);
    view->pull();
    // A steady very quiet hum never starts a hit.
    auto hum = qtest::sine (300.0, rate, (int) (0.4 * rate), 0.003);
    feedWithPulls (ring, *view, hum);
    EXPECT_FALSE (view->isCapturingHit());
    EXPECT_TRUE (view->currentHit().empty());

    // A soft note that starts at once after silence (too quiet to count as sharp) starts one.
    audio::Ring ring2;
    auto view2 = makeView (nullptr, ring2, live::View::Hits);
    auto soft = qtest::silence ((int) (0.1 * rate));
    auto note = qtest::sine (200.0, rate, (int) (0.1 * rate), 0.006, juce::MathConstants<double>::halfPi);
    soft.insert (soft.end(), note.begin(), note.end());
    feedWithPulls (ring2, *view2, soft);
    EXPECT_TRUE (view2->isCapturingHit());
}

TEST (LiveViewLevels, ColumnsHoldPeakDecibelsAndReadingRestartsAQuarterSecondBack)
{
    audio::Ring in, out;
    // Two seconds written before the first pull: only the last quarter second is read.
    writeInBlocks (in, qtest::sine (100.0, rate, (int) (2.0 * rate), 0.9));
    writeInBlocks (out, qtest::sine (100.0, rate, (int) (2.0 * rate), 0.5));
    auto view = makeView (&in, out, live::View::Levels);
    view->pull();

    const auto& outLevels = view->outputLevels();
    ASSERT_EQ (outLevels.size(), (size_t) 288);
    int filled = 0;
    for (auto v : outLevels)
        filled += v > -100.0f ? 1 : 0;
    EXPECT_EQ (filled, 48); // 12000 samples in columns of 1.5 s * 48000 / 288 = 250
    EXPECT_NEAR (outLevels.back(), 20.0 * std::log10 (0.5), 0.05);
    EXPECT_NEAR (view->inputLevels().back(), 20.0 * std::log10 (0.9), 0.05);
    EXPECT_EQ (outLevels.front(), -100.0f);
}

TEST (LiveViewShaved, KeepsTheLastHundredTwentyValuesNeverNegative)
{
    audio::Ring out;
    auto view = makeView (nullptr, out, live::View::Shaved);
    float next = 0.0f;
    view->shavedDb = [&next] { return next; };
    for (int i = 0; i < 130; ++i)
    {
        next = (float) i * 0.1f - 1.0f;
        view->pull();
    }
    const auto& v = view->shavedValues();
    ASSERT_EQ (v.size(), (size_t) 120);
    EXPECT_FLOAT_EQ (v.back(), 11.9f);
    EXPECT_FLOAT_EQ (v.front(), 0.0f); // pull 10 gave exactly 0
    EXPECT_FLOAT_EQ (v[1], 0.1f);

    // No source: zeros are appended.
    view->shavedDb = nullptr;
    view->pull();
    EXPECT_FLOAT_EQ (view->shavedValues().back(), 0.0f);
}

TEST (LiveViewSpectrum, ASinePeaksInItsBin)
{
    struct Case { double sampleRate, hz; int bin; };
    const Case cases[] = {
        { 48000.0, 1000.0, 85 },  // 1000 * 4096 / 48000 = 85.3
        { 44100.0, 1000.0, 93 },  // 92.9
        { 96000.0, 5000.0, 213 }, // 213.3
        { 48000.0, 93.75, 8 },    // exactly on bin 8
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.hz << " Hz at " << c.sampleRate);
        audio::Ring out;
        writeInBlocks (out, qtest::sine (c.hz, c.sampleRate, 8192, 0.5));
        live::View view (nullptr, out, [r = c.sampleRate] { return r; });
        view.mode = live::View::Spectrum;
        view.pull();
        const auto& curve = view.outputCurve();
        ASSERT_EQ (curve.size(), (size_t) 2048);
        const auto peak = std::max_element (curve.begin() + 1, curve.end());
        EXPECT_EQ ((int) (peak - curve.begin()), c.bin);
        // A sine of amplitude 0.5 reads -6 dB, less the window's loss between bins.
        EXPECT_NEAR (*peak, -6.02f, 1.6f);
        EXPECT_LT (curve[(size_t) c.bin * 3], *peak - 40.0f);
    }
}

TEST (LiveViewSpectrum, SilenceFallsByPeakHoldOrBySmoothing)
{
    // Without an input ring: a held peak falls 0.6 dB per tick (Spectrum), 1.5 dB (Waterfall).
    for (int mode : { (int) live::View::Spectrum, (int) live::View::Waterfall })
    {
        SCOPED_TRACE (mode);
        audio::Ring out;
        writeInBlocks (out, qtest::sine (1000.0, rate, 8192, 0.5));
        auto view = makeView (nullptr, out, mode);
        view->pull();
        const auto& curve = mode == live::View::Spectrum ? view->outputCurve() : view->flowCurveDb();
        const float before = curve[85];
        writeInBlocks (out, qtest::silence (8192));
        view->pull();
        view->pull();
        EXPECT_NEAR (curve[85], before - (mode == live::View::Spectrum ? 1.2f : 3.0f), 1.0e-4f);
    }
    // With an input ring the curves move by the smoothing weights.
    for (int mode : { (int) live::View::Spectrum, (int) live::View::Waterfall })
    {
        SCOPED_TRACE (mode);
        audio::Ring in, out;
        writeInBlocks (in, qtest::sine (1000.0, rate, 8192, 0.5));
        writeInBlocks (out, qtest::sine (1000.0, rate, 8192, 0.5));
        auto view = makeView (&in, out, mode);
        const float keep = mode == live::View::Spectrum ? 0.6f : 0.35f;
        view->pull();
        const auto& curve = mode == live::View::Spectrum ? view->outputCurve() : view->flowCurveDb();
        const float first = curve[85];
        // From -100: new = keep * -100 + (1 - keep) * d
        const float d = (first - keep * -100.0f) / (1.0f - keep);
        EXPECT_NEAR (d, -6.02f, 1.6f);
        writeInBlocks (out, qtest::silence (8192));
        view->pull();
        EXPECT_NEAR (curve[85], keep * first + (1.0f - keep) * -100.0f, 0.05f);
        if (mode == live::View::Spectrum)
        {
            EXPECT_NEAR (view->inputCurve()[85], keep * first + (1.0f - keep) * d, 0.05f);
        }
    }
}

TEST (LiveViewWaterfall, RowsSampleTheCurveOnALogAxisNewestFirst)
{
    audio::Ring out;
    auto view = makeView (nullptr, out, live::View::Waterfall);
    writeInBlocks (out, qtest::sine (1000.0, rate, 8192, 0.5));
    view->pull();
    EXPECT_EQ (view->flowRowCount(), 1);
    const auto& row = view->flowRow (0);
    // Band i sits at 25 * 320^(i / 119) Hz; 1 kHz is band 76.3.
    const auto loudest = (int) (std::max_element (row.begin(), row.end()) - row.begin());
    EXPECT_NEAR (loudest, 76, 1);

    for (int i = 0; i < 45; ++i)
    {
        writeInBlocks (out, qtest::silence (1600));
        view->pull();
    }
    EXPECT_EQ (view->flowRowCount(), 40);
    EXPECT_LT (view->flowRow (0)[76], view->flowRow (39)[76]); // the newest row has fallen furthest

    view->clearTraces();
    EXPECT_EQ (view->flowRowCount(), 0);
}
} // namespace qv
