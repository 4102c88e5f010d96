// The voices' grain stretcher on its own, fed the way a Voice-mode voice feeds it (primed by the
// latency it reports, then pieces of 256 output frames with the input's fraction carried):
// pitch of a sine and of a harmonic tone held across ratios, the start at once and the length
// right, no clicks, the level kept, a ratio that moves mid-stream, onsets on time, what it tells
// a carried voice, and no allocation or lock on the audio thread's calls.

#include "sampler/dsp/GrainStretcher.h"
#include "sampler/dsp/tests/ClickCount.h"
#include "testing/Measure.h"
#include "testing/RealtimeChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace qv::sampler
{
namespace
{
constexpr double rate = 48000.0;
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

std::vector<float> tone (double seconds, const std::function<double (double)>& at)
{
    std::vector<float> x ((size_t) (seconds * rate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) at ((double) i / rate);
    return x;
}

std::vector<float> sine (double hz, double seconds, double amplitude = 0.5)
{
    return tone (seconds, [=] (double t) { return amplitude * std::sin (twoPi * hz * t); });
}

/** Six harmonics falling 1/k: a tone whose zero crossings do not count its periods. */
std::vector<float> harmonic (double hz, double seconds)
{
    return tone (seconds, [=] (double t)
    {
        double x = 0.0;
        for (int k = 1; k <= 6; ++k)
            x += std::sin (twoPi * hz * k * t + 0.7 * k) / k;
        return 0.3 * x;
    });
}

/** A chord whose partials share no period, so no grain continues the one before exactly. */
std::vector<float> chord (double seconds)
{
    return tone (seconds, [] (double t)
    {
        double x = 0.0;
        for (double hz : { 220.0, 311.1, 415.3, 523.3 })
            x += std::sin (twoPi * hz * t);
        return 0.12 * x;
    });
}

/** The input as a voice feeds it: the ratio asked for each piece (by the output frame it starts
    at), the seek primed with the latency figures, the input's fraction carried. The same signal
    goes to both channels unless a right one is given. */
struct Feed
{
    std::vector<float> left, right;
    std::function<double (int)> ratioAt;
    int outFrames = 0;
    int piece = 256;
    std::function<void (GrainStretcher&, int)> beforePiece = {}; // told the output frame it starts at
};

struct Out
{
    std::vector<float> left, right;
};

Out run (GrainStretcher& s, const Feed& f)
{
    const auto& right = f.right.empty() ? f.left : f.right;
    const auto inputAt = [&] (long long i, int c)
    {
        const auto& x = c == 0 ? f.left : right;
        return i < (long long) x.size() ? x[(size_t) i] : 0.0f;
    };
    std::vector<float> inL (8192), inR (8192);
    long long read = 0;
    const auto fill = [&] (int count)
    {
        for (int i = 0; i < count; ++i, ++read)
        {
            inL[(size_t) i] = inputAt (read, 0);
            inR[(size_t) i] = inputAt (read, 1);
        }
    };

    s.reset();
    const double first = f.ratioAt (0);
    s.setTimeRatio (first);
    const int prime = (int) (s.getInputLatency() * std::min (1.0 / first, 4.0)) + s.getOutputLatency();
    fill (prime);
    const float* in[2] { inL.data(), inR.data() };
    s.outputSeek (in, prime);

    Out out;
    out.left.resize ((size_t) f.outFrames);
    out.right.resize ((size_t) f.outFrames);
    double carry = 0.0;
    for (int done = 0; done < f.outFrames;)
    {
        const int piece = std::min (f.piece, f.outFrames - done);
        const double ratio = f.ratioAt (done);
        s.setTimeRatio (ratio);
        const double wanted = piece / ratio + carry;
        const int count = (int) std::floor (wanted);
        carry = wanted - count;
        fill (count);
        if (f.beforePiece)
            f.beforePiece (s, done);
        float* o[2] { out.left.data() + done, out.right.data() + done };
        s.process (in, count, o, piece);
        done += piece;
    }
    return out;
}

std::function<double (int)> steady (double ratio)
{
    return [ratio] (int) { return ratio; };
}

/** The period by normalised autocorrelation: the first lag within 0.95 of the best (so that two
    periods never pass for one), refined by a parabola through its neighbours. */
double autocorrelationHz (const std::vector<float>& x, int from, int to, double lowHz, double highHz)
{
    const int minLag = (int) (rate / highHz), maxLag = (int) (rate / lowHz) + 1;
    const int n = to - from - maxLag;
    std::vector<double> score ((size_t) maxLag + 2, 0.0);
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag)
    {
        double dot = 0.0, ea = 0.0, eb = 0.0;
        for (int i = from; i < from + n; ++i)
        {
            dot += (double) x[(size_t) i] * x[(size_t) (i + lag)];
            ea += (double) x[(size_t) i] * x[(size_t) i];
            eb += (double) x[(size_t) (i + lag)] * x[(size_t) (i + lag)];
        }
        score[(size_t) lag] = dot / std::sqrt (ea * eb + 1.0e-30);
    }
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
        best = std::max (best, score[(size_t) lag]);
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        const double a = score[(size_t) lag - 1], b = score[(size_t) lag], c = score[(size_t) lag + 1];
        if (b >= 0.95 * best && b >= a && b >= c)
        {
            const double shift = 0.5 * (a - c) / (a - 2.0 * b + c);
            return rate / (lag + shift);
        }
    }
    return 0.0;
}

double cents (double hz, double reference) { return 1200.0 * std::log2 (hz / reference); }

double largestStep (const std::vector<float>& x, int from, int to)
{
    double step = 0.0;
    for (int i = from + 1; i < to; ++i)
        step = std::max (step, (double) std::abs (x[(size_t) i] - x[(size_t) i - 1]));
    return step;
}

/** The quietest and loudest of 10 ms windows over [from, to), in dB against the level given. */
std::pair<double, double> windowLevels (const std::vector<float>& x, int from, int to, double against)
{
    const int window = (int) (0.01 * rate);
    double low = 1.0e9, high = -1.0e9;
    for (int at = from; at + window <= to; at += window / 2)
    {
        const double level = qtest::rms (x, at, at + window);
        low = std::min (low, 20.0 * std::log10 (level / against + 1.0e-12));
        high = std::max (high, 20.0 * std::log10 (level / against + 1.0e-12));
    }
    return { low, high };
}

const double ratios[] = { 0.5, 0.71, 1.0, 1.19, 1.5, 2.0 };
} // namespace

TEST (GrainStretcher, HoldsThePitchOfASineAndOfAHarmonicToneAcrossRatios)
{
    GrainStretcher s (rate);
    for (double ratio : ratios)
        for (double hz : { 55.0, 110.0, 440.0, 1760.0 })
        {
            SCOPED_TRACE ("sine of " + std::to_string (hz) + " Hz at ratio " + std::to_string (ratio));
            const auto out = run (s, { sine (hz, 2.0), {}, steady (ratio), (int) (0.9 * rate) });
            const double measured = qtest::zeroCrossingHz (out.left, rate, (int) (0.1 * rate), (int) (0.85 * rate));
            EXPECT_NEAR (cents (measured, hz), 0.0, 3.0);
        }
    for (double ratio : ratios)
        for (double hz : { 65.4, 98.0, 261.6 })
        {
            SCOPED_TRACE ("harmonic tone of " + std::to_string (hz) + " Hz at ratio " + std::to_string (ratio));
            const auto out = run (s, { harmonic (hz, 2.0), {}, steady (ratio), (int) (0.9 * rate) });
            const double measured = autocorrelationHz (out.left, (int) (0.1 * rate), (int) (0.85 * rate), 50.0, 600.0);
            EXPECT_NEAR (cents (measured, hz), 0.0, 3.0);
        }
}

TEST (GrainStretcher, StartsAtOnceAndKeepsTheStretchedLengthWithinAGrain)
{
    GrainStretcher s (rate);
    const double seconds = 0.6;
    for (double ratio : ratios)
    {
        SCOPED_TRACE ("ratio " + std::to_string (ratio));
        auto burst = sine (330.0, seconds);
        const auto out = run (s, { burst, {}, steady (ratio), (int) ((seconds * ratio + 0.2) * rate) });
        const int first = qtest::firstAbove (out.left, 0.05);
        int last = (int) out.left.size() - 1;
        while (last > 0 && std::abs (out.left[(size_t) last]) <= 0.05f)
            --last;
        EXPECT_GE (first, 0);
        EXPECT_LT (first, (int) (0.001 * rate)) << "the first output frame is the sound's first";
        EXPECT_NEAR (last, seconds * ratio * rate, s.getGrain());
        EXPECT_LT (qtest::peak (out.left, last + s.getGrain()), 1.0e-6) << "silence after the end";
    }
}

TEST (GrainStretcher, NoClicksAndTheLevelOfSteadyTonesKept)
{
    GrainStretcher s (rate);
    struct Case
    {
        const char* what;
        std::vector<float> input;
        double hz; // the highest partial, for the largest step a clean output can take
        double amplitude;
    };
    const Case cases[] = {
        { "a sine", sine (440.0, 2.0), 440.0, 0.5 },
        { "a low sine", sine (110.0, 2.0), 110.0, 0.5 },
        { "a harmonic tone", harmonic (196.0, 2.0), 0.0, 0.0 },
        { "four partials with no common period", chord (2.0), 0.0, 0.0 },
    };
    for (const auto& c : cases)
        for (double ratio : ratios)
        {
            SCOPED_TRACE (std::string (c.what) + " at ratio " + std::to_string (ratio));
            const auto out = run (s, { c.input, {}, steady (ratio), (int) (0.9 * rate) });
            const int from = (int) (0.05 * rate), to = (int) (0.85 * rate);
            // Against the sound's own level, and beyond the swell of its own beating (a chord's).
            const double before = qtest::rms (c.input, from, to);
            const auto [ownLow, ownHigh] = windowLevels (c.input, from, to, before);
            const auto [low, high] = windowLevels (out.left, from, to, before);
            EXPECT_GT (low, ownLow - 1.0);
            EXPECT_LT (high, ownHigh + 1.0);
            if (c.hz > 0.0)
            {
                // A sine's largest step is its slope; a seam between two grains steps further.
                const double slope = c.amplitude * twoPi * c.hz / rate;
                EXPECT_LT (largestStep (out.left, 1, (int) out.left.size()), 1.2 * slope);
            }
            else
            {
                EXPECT_LT (largestStep (out.left, 1, to), 1.2 * largestStep (c.input, 1, to));
            }
        }
}

TEST (GrainStretcher, ARatioThatMovesMidStreamGlidesWithoutAGlitch)
{
    // The ratio jumps from 0.8 to 1.6 in the middle of a grain and later falls to 0.6: no step
    // beyond the sine's slope, no dip in the level, and the pitch held on both sides.
    GrainStretcher s (rate);
    const int jumpAt = (int) (0.4 * rate) + 100, fallAt = (int) (0.9 * rate);
    const auto ratioAt = [=] (int at) { return at < jumpAt ? 0.8 : at < fallAt ? 1.6 : 0.6; };
    const auto input = sine (523.25, 3.0);
    const auto out = run (s, { input, {}, ratioAt, (int) (1.4 * rate), 100 });
    const double slope = 0.5 * twoPi * 523.25 / rate;
    EXPECT_LT (largestStep (out.left, 1, (int) out.left.size()), 1.2 * slope);
    const auto [low, high] = windowLevels (out.left, (int) (0.05 * rate), (int) (1.35 * rate), qtest::rms (input, 0, (int) rate));
    EXPECT_GT (low, -1.0);
    EXPECT_LT (high, 1.0);
    for (auto [from, to] : { std::pair { 0.05, 0.38 }, std::pair { 0.45, 0.88 }, std::pair { 0.95, 1.35 } })
        EXPECT_NEAR (cents (qtest::zeroCrossingHz (out.left, rate, (int) (from * rate), (int) (to * rate)), 523.25), 0.0, 3.0)
            << from << " s to " << to << " s";
}

TEST (GrainStretcher, OnsetsLandWhereTheRatioPutsThemAsItMoves)
{
    // A 440 Hz note of 60 ms every 0.25 s of input; the ratio 1.25 for the first second of output,
    // then 0.75. Each note starts where the input it came from is reached.
    GrainStretcher s (rate);
    const auto input = tone (4.0, [] (double t)
    {
        const double into = std::fmod (t, 0.25);
        return into < 0.06 ? 0.5 * std::sin (twoPi * 440.0 * into) : 0.0;
    });
    const double switchAt = 1.0;
    const auto ratioAt = [=] (int at) { return at < (int) (switchAt * rate) ? 1.25 : 0.75; };
    const auto out = run (s, { input, {}, ratioAt, (int) (2.5 * rate) });
    std::vector<double> onsets;
    int lastLoud = -(int) rate;
    for (int i = 0; i < (int) out.left.size(); ++i)
    {
        if (std::abs (out.left[(size_t) i]) <= 0.02f)
            continue;
        if (i - lastLoud > (int) (0.1 * rate))
            onsets.push_back (i / rate);
        lastLoud = i;
    }
    ASSERT_GE (onsets.size(), 10u);
    for (size_t k = 0; k < onsets.size(); ++k)
    {
        // Input time k x 0.25 s reaches the output at this time.
        const double inSeconds = (double) k * 0.25, inAtSwitch = switchAt / 1.25;
        const double expected = inSeconds <= inAtSwitch ? inSeconds * 1.25 : switchAt + (inSeconds - inAtSwitch) * 0.75;
        EXPECT_NEAR (onsets[k], expected, 0.004) << "note " << k;
    }
}

TEST (GrainStretcher, EachClickOverASustainedToneComesOutOnce)
{
    // Clicks over a held low tone: a grain whose source a period away matches the tone just as
    // well would sound a click a second time a period later, or skip it. Every ratio a Voice-mode
    // voice asks for (its key's distance from the root, at most four octaves either way, the
    // song's tempo on top): each click comes out once, at its level, near where the ratio puts
    // it, whatever the tone's period, and the tone between keeps its pitch. The clicks lie 71 ms
    // apart in the input, or in the output where it is the shorter.
    const double ratios[] = { 1.0 / 16.0, 0.125, 0.25, 0.35, 0.5,  0.63, 0.75, 0.89, 1.0, 1.12,
                              1.33,       1.5,   1.59, 1.78, 1.89, 2.0,  2.83, 4.0,  8.0, 16.0 };
    constexpr double clickLevel = 0.6;
    constexpr int clicks = 14;
    for (double ratio : ratios)
        for (double hz : { 73.4, 98.0, 110.0, 220.0 })
        {
            SCOPED_TRACE ("tone of " + std::to_string (hz) + " Hz at ratio " + std::to_string (ratio));
            const double every = 0.071 * std::max (1.0, 1.0 / ratio);
            auto input = harmonic (hz, every * (clicks + 1) + 0.1 / ratio);
            std::vector<double> due;
            for (int k = 0; k < clicks; ++k)
            {
                const double t = every * (k + 0.5);
                input[(size_t) (t * rate)] += (float) clickLevel;
                due.push_back (t * ratio * rate);
            }
            GrainStretcher s (rate);
            const int length = (int) ((every * clicks * ratio + 0.05) * rate);
            const auto out = run (s, { input, {}, steady (ratio), length });

            // The tone's own steps stay far below a click's; a click steps by its level.
            const auto onsets = clicktest::onsetsOf (out.left, 0.4 * clickLevel, 1, (int) (0.0015 * rate));
            clicktest::expectEachOnce (clicktest::count (onsets, due, 0.02 * rate, rate), due.size());
            double weakest = clickLevel;
            for (double d : due)
                weakest = std::min (weakest, largestStep (out.left, std::max (1, (int) (d - 0.02 * rate)), std::min (length, (int) (d + 0.02 * rate))));
            EXPECT_GT (weakest, 0.85 * clickLevel) << "each click at its level";
            // Within the search range (10 ms) of their place; below a quarter the feed a voice
            // primes (four input latencies at most) falls short of the grains that carry them,
            // and they come up to about two hops late.
            EXPECT_LT (clicktest::worstOffset (onsets, due) / rate, ratio < 0.25 ? 0.02 : 0.011);
            const int pitchTo = std::min (length - (int) (0.05 * rate), (int) (1.1 * rate));
            EXPECT_NEAR (cents (autocorrelationHz (out.left, (int) (0.1 * rate), pitchTo, hz / 1.25, hz * 1.25), hz), 0.0, 3.0);
        }
}

TEST (GrainStretcher, KeepsTheStereoImage)
{
    // Left and right differ (a quarter period apart): both keep their pitch and their offset,
    // since both channels take each grain from the same place.
    GrainStretcher s (rate);
    const double hz = 300.0;
    const auto right = tone (2.0, [=] (double t) { return 0.5 * std::cos (twoPi * hz * t); });
    const auto out = run (s, { sine (hz, 2.0), right, steady (1.37), (int) rate });
    const int from = (int) (0.2 * rate), to = (int) (0.9 * rate);
    double dot = 0.0, el = 0.0, er = 0.0;
    for (int i = from; i < to; ++i)
    {
        dot += (double) out.left[(size_t) i] * out.right[(size_t) i];
        el += (double) out.left[(size_t) i] * out.left[(size_t) i];
        er += (double) out.right[(size_t) i] * out.right[(size_t) i];
    }
    EXPECT_NEAR (dot / std::sqrt (el * er), 0.0, 0.05) << "still a quarter period apart";
    EXPECT_NEAR (cents (qtest::zeroCrossingHz (out.right, rate, from, to), hz), 0.0, 3.0);
}

TEST (GrainStretcher, TellsWhatItSoundsNextAndMakesUpTheLevelOfACrossing)
{
    // What nowPlaying gives is what the next frames sound; crossingOut then lifts the next
    // frames by the gain g that makes p^2 g^2 + w^2 + 2 rho p w g = 1 for a fade out p = 1 - w,
    // and nothing after them.
    const int at = 150 * 256, length = 240;
    const auto input = harmonic (233.0, 2.0);
    for (double ratio : { 0.71, 1.33, 1.9 })
    {
        SCOPED_TRACE ("ratio " + std::to_string (ratio));
        GrainStretcher plain (rate);
        const auto reference = run (plain, { input, {}, steady (ratio), at + 2 * length });
        std::vector<float> told;
        GrainStretcher s (rate);
        run (s, { input, {}, steady (ratio), at + 256, 256, [&] (GrainStretcher& g, int done)
        {
            if (done == at)
                if (const float* p = g.nowPlaying (length))
                    told.assign (p, p + length);
        } });
        ASSERT_EQ ((int) told.size(), length);
        double dot = 0.0, et = 0.0, eo = 0.0;
        for (int n = 0; n < length; ++n)
        {
            const double o = reference.left[(size_t) (at + n)] + reference.right[(size_t) (at + n)];
            dot += told[(size_t) n] * o;
            et += (double) told[(size_t) n] * told[(size_t) n];
            eo += o * o;
        }
        EXPECT_GT (dot / std::sqrt (et * eo), 0.95) << "nowPlaying is what sounds next";

        for (float rho : { 0.0f, 0.6f, 1.0f })
        {
            SCOPED_TRACE ("rho " + std::to_string (rho));
            GrainStretcher crossing (rate);
            const auto out = run (crossing, { input, {}, steady (ratio), at + 2 * length, 256, [&] (GrainStretcher& g, int done)
            {
                if (done == at)
                    g.crossingOut (rho, length);
            } });
            double worst = 0.0;
            for (int n = 0; n < 2 * length; ++n)
            {
                const float r = reference.left[(size_t) (at + n)];
                if (std::abs (r) < 0.05f)
                    continue;
                const double g = out.left[(size_t) (at + n)] / r;
                if (n >= length)
                {
                    worst = std::max (worst, std::abs (g - 1.0));
                    continue;
                }
                const double w = (double) n / length, p = 1.0 - w;
                const double power = p * p * g * g + w * w + 2.0 * rho * p * w * g;
                worst = std::max (worst, std::abs (power - 1.0) * (p > 0.05 ? 1.0 : 0.0));
            }
            EXPECT_LT (worst, 0.01);
            EXPECT_EQ (qtest::peak (out.left, 0, at), qtest::peak (reference.left, 0, at)) << "nothing changes before";
        }
    }
}

TEST (GrainStretcher, TheAudioThreadCallsNeverAllocateOrLock)
{
    ASSERT_TRUE (host::rt::available());
    GrainStretcher s (rate); // built here, off the watched calls
    const auto input = harmonic (150.0, 3.0);
    std::vector<float> inL (8192), inR (8192), outL (1024), outR (1024);
    double energy = 0.0;
    const auto counts = host::rt::watch (nullptr, false, [&]
    {
        long long read = 0;
        for (int note = 0; note < 4; ++note)
        {
            s.reset();
            s.setTimeRatio (0.5 + 0.4 * note);
            const int prime = s.getInputLatency() * 2 + s.getOutputLatency();
            std::copy (input.begin(), input.begin() + prime, inL.begin());
            std::copy (input.begin(), input.begin() + prime, inR.begin());
            const float* in[2] { inL.data(), inR.data() };
            s.outputSeek (in, prime);
            read = prime;
            for (int piece = 0; piece < 200; ++piece)
            {
                const double ratio = 0.25 + 0.1 * ((piece * 7 + note) % 30);
                s.setTimeRatio (ratio);
                const int outCount = 64 + piece % 3 * 96;
                const int inCount = std::min (4096, (int) (outCount / ratio));
                for (int i = 0; i < inCount; ++i, ++read)
                    inL[(size_t) i] = inR[(size_t) i] = input[(size_t) (read % (long long) input.size())];
                float* out[2] { outL.data(), outR.data() };
                s.process (in, inCount, out, outCount);
                for (int i = 0; i < outCount; ++i)
                    energy += (double) outL[(size_t) i] * outL[(size_t) i];
            }
        }
        // Unprimed, one large call, ratio from the counts.
        s.reset();
        const float* in[2] { inL.data(), inR.data() };
        float* out[2] { outL.data(), outR.data() };
        s.process (in, 4096, out, 1024);
    });
    EXPECT_GT (energy, 1.0);
    EXPECT_EQ (counts.counts.allocations, 0u);
    EXPECT_EQ (counts.counts.frees, 0u);
    EXPECT_EQ (counts.counts.locks, 0u);
    qtest::expectTheWatchSeesThisProgram();
}
} // namespace qv::sampler
