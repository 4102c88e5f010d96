// The time-stretch adapter measured: in real time a voice's stream keeps its pitch and its
// timing at any ratio, a seek of the size it asks for leaves nothing silent, and no call
// allocates or locks; offline a whole sound becomes exactly the length asked for, at its pitch
// (or transposed), its hits moved by the ratio, the same on every run.

#include "sampler/dsp/StretchAdapter.h"
#include "testing/Measure.h"
#include "testing/Signals.h"
#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::sampler
{
namespace
{
constexpr double rate = 48000.0;

/** A 1 kHz burst of 10 ms with a smooth envelope, starting at frame at. */
void addBurst (std::vector<float>& x, int at)
{
    for (int i = 0; i < 480 && at + i < (int) x.size(); ++i)
        x[(size_t) (at + i)] += (float) (std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate)
                                         * std::sin (juce::MathConstants<double>::pi * i / 480.0));
}

/** The energy centre of x, in frames. */
double energyCentre (const std::vector<float>& x, int start = 0, int end = -1)
{
    end = end < 0 ? (int) x.size() : end;
    double e = 0.0, c = 0.0;
    for (int i = start; i < end; ++i)
    {
        const double v = (double) x[(size_t) i] * x[(size_t) i];
        e += v;
        c += v * i;
    }
    return e > 0.0 ? c / e : -1.0;
}

/** Streams input through a real-time adapter the way a voice does: told the ratio, a seek of the
    size the adapter asks for, then pieces of 256 output frames with the input that ratio needs.
    Returns the output; missed receives the frames left silent. */
std::vector<float> stream (StretchAdapter& a, const std::vector<float>& input, double ratio, int outFrames, int& missed)
{
    a.setTimeRatio (ratio);
    const int seek = (int) (a.getInputLatency() / ratio) + a.getOutputLatency();
    std::vector<float> padded (input);
    padded.resize (input.size() + (size_t) (outFrames / ratio) + (size_t) seek + 8192, 0.0f);
    const float* start[2] { padded.data(), padded.data() };
    a.outputSeek (start, seek);

    std::vector<float> out ((size_t) outFrames, 0.0f), right (256);
    size_t read = (size_t) seek;
    double carry = 0.0;
    for (int done = 0; done < outFrames; done += 256)
    {
        const int piece = std::min (256, outFrames - done);
        const double wanted = piece / ratio + carry;
        const int inCount = (int) std::floor (wanted);
        carry = wanted - inCount;
        const float* in[2] { padded.data() + read, padded.data() + read };
        float* o[2] { out.data() + done, right.data() };
        a.process (in, inCount, o, piece);
        read += (size_t) inCount;
    }
    missed = a.getMissedFrames();
    return out;
}
} // namespace

TEST (StretchAdapter, RealTimeKeepsPitchAndTimingAtEveryRatio)
{
    // Both settings: the everyday one, and the cheaper one the voices run.
    for (const bool cheaper : { false, true })
    for (const double ratio : { 0.25, 0.5, 1.0, 1.5, 2.0, 4.0 })
    {
        SCOPED_TRACE ("time ratio " + juce::String (ratio) + (cheaper ? ", cheaper" : ", everyday"));
        StretchAdapter a (StretchAdapter::Mode::realTime, rate, 777);
        if (cheaper)
            a.presetCheaper (2);
        else
            a.presetDefault (2);

        // A tone (its pitch must stay) with a burst on top (its time must scale by the ratio).
        const int inFrames = 60000;
        auto input = qtest::sine (440.0, rate, inFrames, 0.3);
        const int burstAt = 30000;
        addBurst (input, burstAt);
        const int outFrames = (int) (inFrames * ratio);
        int missed = -1;
        const auto out = stream (a, input, ratio, outFrames, missed);

        EXPECT_EQ (missed, 0) << "the seek it asked for was enough";
        EXPECT_TRUE (qtest::allFinite (out.data(), (int) out.size()));
        // The tone on a stretch away from the burst keeps its 440 Hz and its level.
        const int quietEnd = (int) (burstAt * ratio) - 4000;
        EXPECT_NEAR (qtest::zeroCrossingHz (out, rate, quietEnd / 3, quietEnd), 440.0, 4.0);
        EXPECT_NEAR (qtest::rms (out, quietEnd / 3, quietEnd), 0.3 / std::sqrt (2.0), 0.06);
        // The burst's energy at 1 kHz lands where the ratio puts it, within 5 ms.
        std::vector<float> hiss (out.size());
        for (size_t i = 1; i < out.size(); ++i)
            hiss[i] = out[i] - out[i - 1]; // a rough high-pass: the 440 Hz tone weighs far less than the burst
        const double expected = (burstAt + 240) * ratio;
        const int window = (int) (0.1 * rate * std::max (1.0, ratio));
        // The cheaper setting's short window hops further at the longest stretch: 8 ms there.
        const double within = cheaper && ratio >= 4.0 ? 0.008 : 0.005;
        EXPECT_NEAR (energyCentre (hiss, (int) expected - window, (int) expected + window), expected, within * rate);
    }
}

TEST (StretchAdapter, RealTimeSeekTooShortLeavesTheStartSilentAndSaysSo)
{
    StretchAdapter a (StretchAdapter::Mode::realTime, rate, 777);
    a.presetDefault (2);
    a.setTimeRatio (1.0);
    const auto input = qtest::sine (440.0, rate, 20000, 0.5);
    const float* in[2] { input.data(), input.data() };
    a.outputSeek (in, 100);
    std::vector<float> l (256), r (256);
    float* out[2] { l.data(), r.data() };
    const float* next[2] { input.data() + 100, input.data() + 100 };
    a.process (next, 256, out, 256);
    EXPECT_EQ (a.getMissedFrames(), 256);
    EXPECT_EQ (qtest::peak (l), 0.0);

    // A reset and a proper seek start cleanly again.
    a.reset();
    EXPECT_EQ (a.getMissedFrames(), 0);
    a.outputSeek (in, a.getInputLatency() + a.getOutputLatency());
    const int fed = a.getInputLatency() + a.getOutputLatency();
    const float* rest[2] { input.data() + fed, input.data() + fed };
    a.process (rest, 256, out, 256);
    EXPECT_EQ (a.getMissedFrames(), 0);
    EXPECT_GT (qtest::peak (l), 0.3);
}

TEST (StretchAdapter, RealTimeCallsAllocateAndLockNothing)
{
    ASSERT_TRUE (host::rt::available());
    for (const bool cheaper : { false, true })
    {
    SCOPED_TRACE (cheaper ? "cheaper" : "everyday");
    StretchAdapter a (StretchAdapter::Mode::realTime, 44100.0, 778);
    if (cheaper)
        a.presetCheaper (2);
    else
        a.presetDefault (2);
    const auto input = qtest::noise (300000, 0.5);
    std::vector<float> l (256), r (256);
    float* out[2] { l.data(), r.data() };

    const auto watched = host::rt::watch (nullptr, false, [&]
    {
        // Voices start, glide through ratios from 1/16 to 16 and are reset.
        for (const double first : { 1.0, 0.0625, 16.0, 0.7 })
        {
            a.setTimeRatio (first);
            const float* seek[2] { input.data(), input.data() };
            a.outputSeek (seek, StretchAdapter::maxProcessFrames * 3);
            size_t read = StretchAdapter::maxProcessFrames * 3;
            double ratio = first;
            for (int piece = 0; piece < 200; ++piece)
            {
                ratio = juce::jlimit (0.0625, 16.0, ratio * (piece % 50 < 25 ? 1.03 : 0.97));
                a.setTimeRatio (ratio);
                a.setTransposeFactor (1.0);
                const int inCount = std::min (StretchAdapter::maxProcessFrames, (int) (256 / ratio));
                if (read + (size_t) inCount > input.size())
                    read = 0;
                const float* in[2] { input.data() + read, input.data() + read };
                a.process (in, inCount, out, 256);
                read += (size_t) inCount;
            }
            a.reset();
        }
    });
    EXPECT_EQ (watched.counts.allocations, 0u) << "last size " << watched.counts.lastAllocationSize;
    EXPECT_EQ (watched.counts.frees, 0u);
    EXPECT_EQ (watched.counts.locks, 0u);
    EXPECT_TRUE (qtest::allFinite (l.data(), 256));
    }
}

TEST (StretchAdapter, OfflineMakesTheExactLengthAtThePitchWithHitsMoved)
{
    struct Case
    {
        double ratio, transpose;
        int channels;
    };
    for (const auto& c : { Case { 2.0, 1.0, 1 }, Case { 0.5, 1.0, 2 }, Case { 1.25, 1.0, 2 }, Case { 1.0, 2.0, 1 } })
    {
        SCOPED_TRACE ("ratio " + juce::String (c.ratio) + ", transpose " + juce::String (c.transpose));
        StretchAdapter a (StretchAdapter::Mode::offline, rate, 12345);
        a.presetDefault (c.channels);
        a.setTransposeFactor (c.transpose);

        const int inFrames = 48000;
        auto input = qtest::sine (330.0, rate, inFrames, 0.3);
        addBurst (input, 24000);
        const int outFrames = (int) std::lround (inFrames * c.ratio);
        std::vector<std::vector<float>> out ((size_t) c.channels, std::vector<float> ((size_t) outFrames, 1.0f));
        const float* in[2] { input.data(), input.data() };
        float* o[2] { out[0].data(), out[(size_t) c.channels - 1].data() };
        ASSERT_TRUE (a.stretchWhole (in, inFrames, o, outFrames));

        const auto& y = out[0];
        EXPECT_NEAR (qtest::zeroCrossingHz (y, rate, outFrames / 10, (int) (outFrames * 0.4)), 330.0 * c.transpose, 3.0);
        EXPECT_NEAR (qtest::rms (y, outFrames / 10, (int) (outFrames * 0.4)), 0.3 / std::sqrt (2.0), 0.06);
        // The sound reaches its end: the last tenth still holds the tone, not the filler ones.
        EXPECT_GT (qtest::rms (y, (int) (outFrames * 0.85), (int) (outFrames * 0.95)), 0.1);
        EXPECT_LT (qtest::peak (y, outFrames - 10), 0.6);
        std::vector<float> hiss (y.size());
        for (size_t i = 1; i < y.size(); ++i)
            hiss[i] = y[i] - y[i - 1];
        const double expected = (24000 + 240) * c.ratio;
        EXPECT_NEAR (energyCentre (hiss, (int) (expected - 0.1 * rate), (int) (expected + 0.1 * rate)), expected, 0.005 * rate);
        if (c.channels == 2)
        {
            EXPECT_EQ (out[0], out[1]) << "a centred sound stays centred";
        }
    }
}

TEST (StretchAdapter, OfflineIsTheSameEveryTimeAndCanBeAbandoned)
{
    const auto input = qtest::noise (30000, 0.4, 7);
    const float* in[1] { input.data() };
    const auto render = [&] (const std::function<bool()>& stop, bool& finished)
    {
        StretchAdapter a (StretchAdapter::Mode::offline, rate, 12345);
        a.presetDefault (1);
        std::vector<float> out (41234);
        float* o[1] { out.data() };
        finished = a.stretchWhole (in, (int) input.size(), o, (int) out.size(), stop);
        return out;
    };
    bool first = false, second = false;
    const auto a = render ({}, first);
    const auto b = render ({}, second);
    EXPECT_TRUE (first && second);
    EXPECT_EQ (a, b);
    EXPECT_GT (qtest::rms (a), 0.1);

    int asked = 0;
    bool abandoned = true;
    render ([&] { return ++asked > 2; }, abandoned);
    EXPECT_FALSE (abandoned);

    // Offline only: a real-time adapter refuses, and an empty source gives silence.
    StretchAdapter rt (StretchAdapter::Mode::realTime, rate, 1);
    rt.presetDefault (1);
    std::vector<float> out (100, 1.0f);
    float* o[1] { out.data() };
    EXPECT_FALSE (rt.stretchWhole (in, 100, o, 100));
    StretchAdapter off (StretchAdapter::Mode::offline, rate, 1);
    off.presetDefault (1);
    EXPECT_TRUE (off.stretchWhole (in, 0, o, 100));
    EXPECT_EQ (qtest::peak (out), 0.0);
}
} // namespace qv::sampler
