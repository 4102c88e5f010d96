#include "framework/fx/Echo.h"
#include "framework/fx/Room.h"
#include "framework/fx/tests/FxTestSupport.h"

#include <gtest/gtest.h>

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

fxtest::Process echoOf (fx::Echo& echo, const fx::EchoSettings& s)
{
    return [&echo, s] (float* l, float* r, int n) { echo.process (l, r, n, s); };
}

int largestAfter (const std::vector<float>& x, int from)
{
    int at = from;
    for (int i = from; i < (int) x.size(); ++i)
        if (std::abs (x[(size_t) i]) > std::abs (x[(size_t) at]))
            at = i;
    return at;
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
        fxtest::Stereo s (input);
        fxtest::render (s, 256, echoOf (echo, stereoEcho (c.time, 0.0f)));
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
        fxtest::Stereo s (tone);
        auto settings = stereoEcho (0.2f, feedback);
        if (filtered)
        {
            settings.loopHighPassHz = 250.0f;
            settings.loopLowPassHz = 8000.0f;
        }
        fxtest::render (s, 256, echoOf (echo, settings));
        return s;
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
    fxtest::Stereo s (qtest::impulse (24000, 0, 1.0f), qtest::silence (24000));
    fxtest::render (s, 256, echoOf (echo, settings));
    const int d = 4800;
    EXPECT_NEAR (largestAfter (s.l, 1), d, 1);
    EXPECT_LT (qtest::peak (s.r, 0, d + 100), 1.0e-6);
    EXPECT_NEAR (largestAfter (s.r, d + 100), 2 * d, 1);
    EXPECT_LT (qtest::peak (s.l, d + 100, 2 * d + 100), 0.01);
}

TEST (FxEcho, ZeroAmountAddsNothingOnceItsLevelHasGlidedOut)
{
    fx::Echo echo;
    echo.prepare (rate);
    const auto input = qtest::noise (24000, 0.7, 4);
    auto off = stereoEcho (0.1f, 0.6f);
    off.amount = 0.0f;
    fxtest::Stereo s (input);
    fxtest::render (s, 256, echoOf (echo, off));
    EXPECT_TRUE (fxtest::bitExact (s.l, input));

    fxtest::Stereo on (input);
    fxtest::render (on, 256, echoOf (echo, stereoEcho (0.1f, 0.6f)));
    fxtest::Stereo settle (input);
    fxtest::render (settle, 256, echoOf (echo, off));
    fxtest::Stereo after (input);
    fxtest::render (after, 256, echoOf (echo, off));
    EXPECT_TRUE (fxtest::bitExact (after.l, input));
    EXPECT_TRUE (fxtest::bitExact (after.r, input));
}

// The silent counterpart leaves the unit where a run over silence would have: what follows
// sounds the same.
TEST (FxEcho, AdvanceGlidesLikeProcessingSilence)
{
    fx::Echo a, b;
    a.prepare (rate);
    b.prepare (rate);
    auto first = stereoEcho (0.3f, 0.4f);
    first.type = fx::Echo::tape;
    auto later = stereoEcho (0.12f, 0.7f);
    later.amount = 0.6f;
    later.loopLowPassHz = 3000.0f;
    fxtest::Stereo quiet (qtest::silence (512));
    fxtest::render (quiet, 256, echoOf (a, first));
    b.advance (512, first);
    fxtest::Stereo quiet2 (qtest::silence (48000));
    fxtest::render (quiet2, 256, echoOf (a, later));
    b.advance (1000, later);
    b.advance (47000, later);
    fxtest::Stereo sa (qtest::impulse (24000, 10)), sb (qtest::impulse (24000, 10));
    fxtest::render (sa, 256, echoOf (a, later));
    fxtest::render (sb, 256, echoOf (b, later));
    double worst = 0.0;
    for (int i = 0; i < 24000; ++i)
        worst = std::max (worst, (double) std::abs (sa.l[(size_t) i] - sb.l[(size_t) i]));
    EXPECT_LT (worst, 1.0e-4);
    EXPECT_GT (qtest::peak (sa.l, 100), 0.05);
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

fxtest::Process roomProcess (fx::Room& room, const fx::RoomSettings& s)
{
    return [&room, s] (float* l, float* r, int n) { room.process (l, r, n, s); };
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
        fxtest::Stereo s (qtest::impulse (n, 0));
        fxtest::render (s, 256, roomProcess (room, roomOf (c.type, c.size)));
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
        fxtest::Stereo s (qtest::impulse (24000, 0));
        fxtest::render (s, 256, roomProcess (room, settings));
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
        fxtest::Stereo s (qtest::impulse (256, 0));
        fxtest::render (s, 256, roomProcess (room, settings));
        // The first sample has no reverb yet: it is the dry gain.
        EXPECT_NEAR (s.l[0], c.dry, 1.0e-5) << c.mix << " " << c.amount << " " << c.send;
    }
}

TEST (FxRoom, ZeroAmountLeavesAudioUntouchedOnceSettled)
{
    fx::Room room;
    room.prepare (rate);
    const auto input = qtest::noise (24000, 0.7, 4);
    auto off = roomOf (fx::Room::hall, 0.5f);
    off.amount = 0.0f;
    fxtest::Stereo s (input);
    fxtest::render (s, 256, roomProcess (room, off));
    EXPECT_TRUE (fxtest::bitExact (s.l, input));
    fxtest::Stereo on (input);
    fxtest::render (on, 256, roomProcess (room, roomOf (fx::Room::hall, 0.5f)));
    EXPECT_FALSE (fxtest::bitExact (on.l, input));
    fxtest::Stereo settle (input);
    fxtest::render (settle, 256, roomProcess (room, off));
    fxtest::Stereo after (input);
    fxtest::render (after, 256, roomProcess (room, off));
    EXPECT_TRUE (fxtest::bitExact (after.l, input));
    EXPECT_TRUE (fxtest::bitExact (after.r, input));
}

TEST (FxRoom, AdvanceGlidesLikeProcessingSilence)
{
    fx::Room a, b;
    a.prepare (rate);
    b.prepare (rate);
    auto first = roomOf (fx::Room::room, 0.3f);
    auto later = roomOf (fx::Room::big80s, 0.8f);
    later.preDelayMs = 40.0f;
    later.lowPassHz = 5000.0f;
    later.amount = 0.7f;
    fxtest::Stereo quiet (qtest::silence (256));
    fxtest::render (quiet, 256, roomProcess (a, first));
    b.advance (256, first);
    fxtest::Stereo quiet2 (qtest::silence (48000));
    fxtest::render (quiet2, 256, roomProcess (a, later));
    b.advance (20000, later);
    b.advance (28000, later);
    fxtest::Stereo sa (qtest::impulse (24000, 10)), sb (qtest::impulse (24000, 10));
    fxtest::render (sa, 256, roomProcess (a, later));
    fxtest::render (sb, 256, roomProcess (b, later));
    double worst = 0.0;
    for (int i = 0; i < 24000; ++i)
        worst = std::max (worst, (double) std::abs (sa.l[(size_t) i] - sb.l[(size_t) i]));
    EXPECT_LT (worst, 1.0e-4);
    EXPECT_GT (qtest::peak (sa.l, 100), 0.01);
}
} // namespace
