// The stretched copies measured: smooth renders have the length the ratio asks, keep the pitch
// and carry the tempo and hits over; beats renders keep each hit as it was, cut to its slot with
// a fade, or filled after it from the smooth render when the slot is longer; the worker renders
// a name once however often it is asked, and drops a request whose sound is gone.

#include "sampler/dsp/Renderer.h"
#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace qv::sampler
{
namespace
{
constexpr double rate = 48000.0;

/** A tone of the given length, with hits (short loud bursts of noise) at the given seconds,
    analysed as the loader would leave it. */
SamplePtr loop (double seconds, std::vector<double> hits = {}, int channels = 2, float bpm = 0.0f)
{
    auto s = std::make_shared<Sample>();
    s->sampleRate = rate;
    const int n = (int) (seconds * rate);
    s->audio.setSize (channels, n);
    juce::Random noise (3);
    for (int i = 0; i < n; ++i)
    {
        float v = 0.2f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate);
        for (const double h : hits)
        {
            const int at = (int) (h * rate);
            if (i >= at && i < at + 2400)
                v += 0.6f * (noise.nextFloat() * 2.0f - 1.0f) * (1.0f - (float) (i - at) / 2400.0f);
        }
        for (int c = 0; c < channels; ++c)
            s->audio.setSample (c, i, v * (c == 0 ? 1.0f : 0.9f));
    }
    for (const double h : hits)
        s->onsets.push_back ({ (float) h, 0.9f });
    s->pitch = 69.0f;
    s->zeroCrossHz = 440.0f;
    s->bpm = bpm;
    s->bars = bpm > 0.0f ? (float) (seconds * bpm / 240.0) : 0.0f;
    return s;
}

std::vector<float> left (const Sample& s) { return qtest::channel (s.audio, 0); }

/** Waits for the predicate, looking every few milliseconds, up to the time-out. */
bool waitFor (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (! done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return true;
}
} // namespace

TEST (Renderer, SmoothRendersHaveTheirLengthPitchAndMovedAnalysis)
{
    struct Case
    {
        double ratio;
        int frames;
        float bpm;
    };
    for (const auto& c : { Case { 2.0, 96000, 60.0f }, Case { 0.5, 24000, 240.0f }, Case { 1.2, 57600, 100.0f } })
    {
        SCOPED_TRACE ("ratio " + juce::String (c.ratio));
        const auto source = loop (1.0, { 0.5 }, 2, 120.0f);
        const auto copy = renderSmooth (*source, c.ratio);
        ASSERT_NE (copy, nullptr);
        EXPECT_EQ (copy->getNumFrames(), c.frames);
        EXPECT_EQ (copy->getNumChannels(), 2);
        EXPECT_EQ (copy->sampleRate, rate);
        EXPECT_NEAR (copy->bpm, c.bpm, 1.0e-3f) << "a 120 bpm loop read at the new length";
        EXPECT_FLOAT_EQ (copy->bars, source->bars);
        EXPECT_EQ (copy->pitch, source->pitch);
        ASSERT_EQ (copy->onsets.size(), 1u);
        EXPECT_NEAR (copy->onsets[0].seconds, 0.5 * c.ratio, 1.0e-5);
        EXPECT_EQ (copy->overview.size(), 2048u);
        EXPECT_FALSE (copy->levels.empty());
        EXPECT_EQ (copy->levels[0].getNumSamples(), (c.frames + 1) / 2);

        // The tone away from the hit keeps its pitch and level; the hit lands at its new time.
        const auto y = left (*copy);
        EXPECT_NEAR (qtest::zeroCrossingHz (y, rate, (int) (0.05 * c.frames), (int) (0.4 * c.frames)), 440.0, 4.0);
        EXPECT_NEAR (qtest::rms (y, (int) (0.05 * c.frames), (int) (0.4 * c.frames)), 0.2 / std::sqrt (2.0), 0.04);
        const int hit = qtest::firstAbove (y, 0.45, (int) (0.3 * c.frames));
        EXPECT_NEAR (hit, 0.5 * c.frames, 0.01 * rate);
    }

    // A source without tempo keeps none.
    const auto still = renderSmooth (*loop (0.3), 1.5);
    ASSERT_NE (still, nullptr);
    EXPECT_EQ (still->bpm, 0.0f);
    EXPECT_EQ (still->getNumFrames(), 21600);
}

TEST (Renderer, BeatsShorterKeepEachHitsStartAndFadeItsSlotButTheLast)
{
    const auto source = loop (1.0, { 0.25, 0.5, 0.75 }, 1);
    const auto copy = renderBeats (*source, 0.5);
    ASSERT_NE (copy, nullptr);
    ASSERT_EQ (copy->getNumFrames(), 24000);
    const auto x = left (*source), y = left (*copy);
    const int fade = (int) (0.004 * rate);
    // Slices 0..12000, 12000..24000, 24000..36000, 36000..48000 land at 0, 6000, 12000, 18000.
    for (int s = 0; s < 4; ++s)
    {
        SCOPED_TRACE ("slice " + juce::String (s));
        const int a = 12000 * s, t = 6000 * s, n = 6000;
        for (const int k : { 0, 1, 100, 2000, n - fade - 1 })
            EXPECT_FLOAT_EQ (y[(size_t) (t + k)], x[(size_t) (a + k)]);
        const int k = n - fade / 2;
        const float expected = s == 3 ? x[(size_t) (a + k)] : x[(size_t) (a + k)] * (float) (n - k) / (float) fade;
        EXPECT_NEAR (y[(size_t) (t + k)], expected, 1.0e-6f) << (s == 3 ? "the last slice runs to the end" : "faded");
    }
    EXPECT_NEAR (copy->onsets[1].seconds, 0.25, 1.0e-6);
}

TEST (Renderer, BeatsLongerPlayEachHitThenCrossfadeIntoTheSmoothRender)
{
    const auto source = loop (1.0, { 0.5 }, 1, 120.0f);
    const auto copy = renderBeats (*source, 1.5);
    const auto smooth = renderSmooth (*source, 1.5);
    ASSERT_NE (copy, nullptr);
    ASSERT_NE (smooth, nullptr);
    ASSERT_EQ (copy->getNumFrames(), 72000);
    EXPECT_NEAR (copy->bpm, 80.0f, 1.0e-3f);
    const auto x = left (*source), y = left (*copy), f = left (*smooth);
    const int xfade = (int) (0.01 * rate), fade = (int) (0.004 * rate);
    // The second hit: from 24000 (L = 24000) into the slot at 36000 of 36000 frames.
    const int a = 24000, t = 36000, L = 24000;
    for (const int k : { 0, 10, 2399, L - xfade - 1 })
        EXPECT_FLOAT_EQ (y[(size_t) (t + k)], x[(size_t) (a + k)]) << "the hit unchanged, k " << k;
    const int mid = L - xfade / 2;
    EXPECT_NEAR (y[(size_t) (t + mid)], 0.5f * x[(size_t) (a + mid)] + 0.5f * f[(size_t) (t + mid)], 1.0e-4f);
    for (const int k : { L, L + 5000, 35000 })
        EXPECT_FLOAT_EQ (y[(size_t) (t + k)], f[(size_t) (t + k)]) << "filled, k " << k;
    // The first slot (0..36000) is faded before the second hit; the last one is not.
    EXPECT_NEAR (y[(size_t) (36000 - fade / 2)], f[(size_t) (36000 - fade / 2)] * 0.5f, 1.0e-4f);
    EXPECT_FLOAT_EQ (y[71999], f[71999]);
}

TEST (Renderer, BeatsWithoutHitsIsTheSoundCutOrExtended)
{
    const auto source = loop (0.5, {}, 2);
    const auto x = left (*source);
    const auto shorter = renderBeats (*source, 0.5);
    ASSERT_NE (shorter, nullptr);
    ASSERT_EQ (shorter->getNumFrames(), 12000);
    EXPECT_EQ (left (*shorter), std::vector<float> (x.begin(), x.begin() + 12000)) << "the one slice is the last: no fade";

    const auto longer = renderBeats (*source, 2.0);
    ASSERT_NE (longer, nullptr);
    ASSERT_EQ (longer->getNumFrames(), 48000);
    const auto y = left (*longer);
    EXPECT_EQ (std::vector<float> (y.begin(), y.begin() + 23000), std::vector<float> (x.begin(), x.begin() + 23000));
    EXPECT_NEAR (qtest::zeroCrossingHz (y, rate, 26000, 46000), 440.0, 4.0) << "extended at its own pitch";
    EXPECT_GT (qtest::rms (y, 26000, 46000), 0.1);
}

TEST (Renderer, TheWorkerRendersANameOnceAndDropsASoundThatIsGone)
{
    Renderer renderer;
    const auto long1 = loop (4.0, {}, 2);
    const auto other = loop (0.5, {}, 1);
    // Asked twice (and once more while it may be rendering): one render.
    for (int i = 0; i < 3; ++i)
        renderer.request ({ "a|2.0000|0", long1, 2.0, Warp::smooth });
    renderer.request ({ "b|0.5000|1", other, 0.5, Warp::beats });
    // Asked while "a" renders or waits, then let go by everyone else: never rendered.
    auto gone = loop (0.5, {}, 1);
    renderer.request ({ "c|1.5000|0", gone, 1.5, Warp::smooth });
    gone.reset();

    std::vector<NamedSample> results;
    ASSERT_TRUE (waitFor ([&]
    {
        for (auto& r : renderer.takeResults())
            results.push_back (std::move (r));
        return renderer.pending() == 0 && results.size() >= 2;
    }, 60000));
    for (auto& r : renderer.takeResults())
        results.push_back (std::move (r));

    ASSERT_EQ (results.size(), 2u);
    EXPECT_EQ (results[0].name, "a|2.0000|0");
    EXPECT_EQ (results[1].name, "b|0.5000|1");
    ASSERT_NE (results[0].sample, nullptr);
    EXPECT_EQ (results[0].sample->getNumFrames(), 384000);
    EXPECT_EQ (results[1].sample->getNumFrames(), 12000);
    EXPECT_EQ (results[0].problem, juce::String());

    // A name already rendered is rendered again when asked again (the cache is the caller's).
    renderer.request ({ "b|0.5000|1", other, 0.5, Warp::beats });
    ASSERT_TRUE (waitFor ([&] { return renderer.takeResults().size() == 1; }, 30000));
}
} // namespace qv::sampler
