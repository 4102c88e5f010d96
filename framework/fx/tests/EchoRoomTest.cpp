#include "framework/fx/Echo.h"
#include "framework/fx/Room.h"
#include "framework/fx/tests/FxTestSupport.h"

#include <gtest/gtest.h>

namespace qv
{
namespace
{
constexpr double rate = 48000.0;

fx::EchoSettings stereoEcho (float time, float feedback)
{
    fx::EchoSettings s;
    s.amount = 1.0f;
    s.time = time;
    s.feedback = feedback;
    s.loopHighPassHz = 10.0f;
    s.loopLowPassHz = 20000.0f;
    s.type = fx::Echo::stereo;
    return s;
}

int largestAfter (const std::vector<float>& x, int from)
{
    int at = from;
    for (int i = from; i < (int) x.size(); ++i)
        if (std::abs (x[(size_t) i]) > std::abs (x[(size_t) at]))
            at = i;
    return at;
}

// The signal after an echo or room unit ran over it in 256-sample blocks with fixed settings.
template <typename Unit, typename Settings>
fxtest::Stereo renderThrough (Unit& unit, const Settings& s, fxtest::Stereo signal)
{
    fxtest::render (signal, 256, [&] (float* l, float* r, int n) { unit.process (l, r, n, s); });
    return signal;
}

struct OffOnOff
{
    fxtest::Stereo off, on, offAgain;
};

// One unit over the same input with its amount at zero, at `on`, at zero while its level glides
// out, and at zero once more: the first pass at zero, the pass at `on` and the last pass.
template <typename Unit, typename Settings>
OffOnOff offOnOff (const Settings& on, const std::vector<float>& input)
{
    Unit unit;
    unit.prepare (rate);
    auto off = on;
    off.amount = 0.0f;
    OffOnOff result;
    const fxtest::Stereo signal (input);
    result.off = renderThrough (unit, off, signal);
    result.on = renderThrough (unit, on, signal);
    renderThrough (unit, off, signal);
    result.offAgain = renderThrough (unit, off, signal);
    return result;
}

struct AdvanceResult
{
    double largestDifference, peak;
};

// One unit runs over silence while a twin is only advanced, by `firstLength` samples at `first`
// and then by each of `laterSteps` at `later` (the run over silence takes them all at once);
// then an impulse runs through both at `later`. Gives the largest difference between their left
// outputs and the peak of the first unit's.
template <typename Unit, typename Settings>
AdvanceResult advancedAgainstSilence (const Settings& first, int firstLength, const Settings& later,
                                      std::initializer_list<int> laterSteps)
{
    Unit a, b;
    a.prepare (rate);
    b.prepare (rate);
    renderThrough (a, first, fxtest::Stereo (qtest::silence (firstLength)));
    b.advance (firstLength, first);
    int laterLength = 0;
    for (int n : laterSteps)
        laterLength += n;
    renderThrough (a, later, fxtest::Stereo (qtest::silence (laterLength)));
    for (int n : laterSteps)
        b.advance (n, later);
    const fxtest::Stereo impulse (qtest::impulse (24000, 10));
    const auto sa = renderThrough (a, later, impulse);
    const auto sb = renderThrough (b, later, impulse);
    double worst = 0.0;
    for (int i = 0; i < 24000; ++i)
        worst = std::max (worst, (double) std::abs (sa.l[(size_t) i] - sb.l[(size_t) i]));
    return { worst, qtest::peak (sa.l, 100) };
}

TEST (FxEcho, ImpulseReturnsAtTheSetTimeHeldWithinTwentyMillisecondsAndTwoAndAHalfSeconds)
{
    struct Case
    {
        float time;
        double usedSeconds;
    };
    const Case cases[] = { { 0.25f, 0.25 }, { 0.5f, 0.5 }, { 3.0f, 2.5 }, { 0.01f, 0.02 } };
    for (const auto& c : cases)
    {
        fx::Echo echo;
        echo.prepare (rate);
        const auto input = qtest::impulse ((int) (2.7 * rate), 0, 0.5f);
        const auto s = renderThrough (echo, stereoEcho (c.time, 0.0f), fxtest::Stereo (input));
        const int expected = (int) std::lround (c.usedSeconds * rate);
        // Only the wet part is added: the dry impulse is untouched and nothing else comes before
        // the echo.
        EXPECT_EQ (s.l[0], 0.5f) << c.time;
        EXPECT_TRUE (std::all_of (s.l.begin() + 1, s.l.begin() + expected - 3, [] (float v) { return v == 0.0f; })) << c.time;
        EXPECT_NEAR (largestAfter (s.l, 1), expected, 1) << c.time;
        EXPECT_NEAR (largestAfter (s.r, 1), expected, 1) << c.time;
    }
}

// Each repeat is the one before it times the feedback and one pass of the loop filters, while
// the first echo is the input times 0.8 x amount and one pass: the ratio of the two ratios is
// the feedback over 0.8. Feedback 1 is used as 0.95.
TEST (FxEcho, FeedbackScalesEachRepeatAndIsHeldAtNinetyFivePercent)
{
    auto render = [] (float feedback, bool filtered)
    {
        fx::Echo echo;
        echo.prepare (rate);
        auto tone = qtest::sine (1000.0, rate, (int) (1.0 * rate), 0.5);
        std::fill (tone.begin() + 4800, tone.end(), 0.0f);
        auto settings = stereoEcho (0.2f, feedback);
        if (filtered)
        {
            settings.loopHighPassHz = 250.0f;
            settings.loopLowPassHz = 8000.0f;
        }
        return renderThrough (echo, settings, fxtest::Stereo (tone));
    };
    const auto held = render (1.0f, true);
    const auto top = render (0.95f, true);
    EXPECT_TRUE (fxtest::bitExact (held.l, top.l));

    const int d = (int) (0.2 * rate);
    const double input = 0.5;
    auto levels = [&] (const fxtest::Stereo& s)
    {
        std::vector<double> v;
        for (int k = 1; k <= 3; ++k)
            v.push_back (qtest::toneAmplitude (s.l, 1000.0, rate, k * d + 480, k * d + 4320));
        return v;
    };
    const auto f = levels (held);
    EXPECT_NEAR ((f[1] / f[0]) / (f[0] / input), 0.95 / 0.8, 0.01);
    EXPECT_NEAR ((f[2] / f[1]) / (f[0] / input), 0.95 / 0.8, 0.01);
    // With the loop filters wide open their pass costs nothing at 1 kHz.
    const auto open = levels (render (0.5f, false));
    EXPECT_NEAR (open[0] / input, 0.8, 0.005);
    EXPECT_NEAR (open[1] / open[0], 0.5, 0.005);
}

TEST (FxEcho, PingPongStartsLeftAndCrossesToTheRight)
{
    fx::Echo echo;
    echo.prepare (rate);
    auto settings = stereoEcho (0.1f, 0.5f);
    settings.type = fx::Echo::pingPong;
    const auto s = renderThrough (echo, settings, fxtest::Stereo (qtest::impulse (24000, 0, 1.0f), qtest::silence (24000)));
    const int d = 4800;
    EXPECT_NEAR (largestAfter (s.l, 1), d, 1);
    EXPECT_LT (qtest::peak (s.r, 0, d + 100), 1.0e-6);
    EXPECT_NEAR (largestAfter (s.r, d + 100), 2 * d, 1);
    EXPECT_LT (qtest::peak (s.l, d + 100, 2 * d + 100), 0.01);
}

TEST (FxEcho, ZeroAmountAddsNothingOnceItsLevelHasGlidedOut)
{
    const auto input = qtest::noise (24000, 0.7, 4);
    const auto passes = offOnOff<fx::Echo> (stereoEcho (0.1f, 0.6f), input);
    EXPECT_TRUE (fxtest::bitExact (passes.off.l, input));
    EXPECT_TRUE (fxtest::bitExact (passes.offAgain.l, input));
    EXPECT_TRUE (fxtest::bitExact (passes.offAgain.r, input));
}

// The silent counterpart leaves the unit where a run over silence would have: what follows
// sounds the same.
TEST (FxEcho, AdvanceGlidesLikeProcessingSilence)
{
    auto first = stereoEcho (0.3f, 0.4f);
    first.type = fx::Echo::tape;
    auto later = stereoEcho (0.12f, 0.7f);
    later.amount = 0.6f;
    later.loopLowPassHz = 3000.0f;
    const auto result = advancedAgainstSilence<fx::Echo> (first, 512, later, { 1000, 47000 });
    EXPECT_LT (result.largestDifference, 1.0e-4);
    EXPECT_GT (result.peak, 0.05);
}

fx::RoomSettings roomOf (int type, float size)
{
    fx::RoomSettings s;
    s.amount = 1.0f;
    s.size = size;
    s.preDelayMs = 0.0f;
    s.highPassHz = 10.0f;
    s.lowPassHz = 20000.0f;
    s.type = type;
    return s;
}

// Low frequencies (which the damping leaves alone) die away at 60 dB per (5 x size + 1) x the
// type's decay base.
TEST (FxRoom, DecaysNearItsFormula)
{
    struct Case
    {
        int type;
        float size;
        double seconds;
    };
    const Case cases[] = { { fx::Room::room, 0.0f, 0.45 }, { fx::Room::hall, 0.2f, 2.0 }, { fx::Room::plate, 0.5f, 2.975 }, { fx::Room::big80s, 1.0f, 9.0 } };
    for (const auto& c : cases)
    {
        fx::Room room;
        room.prepare (rate);
        const int n = (int) ((c.seconds * 1.3 + 0.5) * rate);
        auto s = renderThrough (room, roomOf (c.type, c.size), fxtest::Stereo (qtest::impulse (n, 0)));
        s.l[0] -= 1.0f; // the wet part alone
        // A gentle low-pass (two one-poles at 500 Hz) keeps to the band the damping spares.
        std::vector<float> lows (s.l);
        const float a = (float) std::exp (-2.0 * 3.14159265 * 500.0 / rate);
        float z1 = 0.0f, z2 = 0.0f;
        for (auto& v : lows)
        {
            z1 = v + (z1 - v) * a;
            z2 = z1 + (z2 - z1) * a;
            v = z2;
        }
        EXPECT_NEAR (fxtest::decayTimeSeconds (lows, rate), c.seconds, c.seconds * 0.15) << c.type;
    }
}

TEST (FxRoom, PreDelayIsHeldBetweenOneSampleAndAHundredAndFiveMilliseconds)
{
    auto onset = [] (float preDelayMs)
    {
        fx::Room room;
        room.prepare (rate);
        auto settings = roomOf (fx::Room::hall, 0.5f);
        settings.preDelayMs = preDelayMs;
        const auto s = renderThrough (room, settings, fxtest::Stereo (qtest::impulse (24000, 0)));
        // The right taps come from lines the modulation leaves alone, so the onset moves only
        // with the pre-delay.
        return qtest::firstAbove (s.r, 1.0e-6, 1);
    };
    const int none = onset (0.0f);
    EXPECT_EQ (onset (200.0f) - none, 5040 - 1);
    EXPECT_EQ (onset (50.0f) - none, 2400 - 1);
}

TEST (FxRoom, DryAndWetFollowMixAmountAndSend)
{
    struct Case
    {
        float mix, amount;
        bool send;
        double dry;
    };
    // Send on keeps the dry signal whole; otherwise the mix law and the amount's 0.3 dip apply.
    const Case cases[] = { { 0.5f, 1.0f, true, 1.0 }, { 0.5f, 1.0f, false, 0.7 }, { 1.0f, 1.0f, false, 0.0 },
                           { 0.0f, 0.5f, false, 0.85 }, { 1.0f, 0.02f, false, (1.0 - 0.4) * (1.0 - 0.006) } };
    for (const auto& c : cases)
    {
        fx::Room room;
        room.prepare (rate);
        auto settings = roomOf (fx::Room::room, 0.5f);
        settings.mix = c.mix;
        settings.amount = c.amount;
        settings.send = c.send;
        const auto s = renderThrough (room, settings, fxtest::Stereo (qtest::impulse (256, 0)));
        // The first sample has no reverb yet: it is the dry gain.
        EXPECT_NEAR (s.l[0], c.dry, 1.0e-5) << c.mix << " " << c.amount << " " << c.send;
    }
}

TEST (FxRoom, ZeroAmountLeavesAudioUntouchedOnceSettled)
{
    const auto input = qtest::noise (24000, 0.7, 4);
    const auto passes = offOnOff<fx::Room> (roomOf (fx::Room::hall, 0.5f), input);
    EXPECT_TRUE (fxtest::bitExact (passes.off.l, input));
    EXPECT_FALSE (fxtest::bitExact (passes.on.l, input));
    EXPECT_TRUE (fxtest::bitExact (passes.offAgain.l, input));
    EXPECT_TRUE (fxtest::bitExact (passes.offAgain.r, input));
}

TEST (FxRoom, AdvanceGlidesLikeProcessingSilence)
{
    auto first = roomOf (fx::Room::room, 0.3f);
    auto later = roomOf (fx::Room::big80s, 0.8f);
    later.preDelayMs = 40.0f;
    later.lowPassHz = 5000.0f;
    later.amount = 0.7f;
    const auto result = advancedAgainstSilence<fx::Room> (first, 256, later, { 20000, 28000 });
    EXPECT_LT (result.largestDifference, 1.0e-4);
    EXPECT_GT (result.peak, 0.01);
}
} // namespace
} // namespace qv
