// The style synthesizer's effects chain, measured: the parameters it reads and what the bypass
// switches zero, the echo's tempo-locked time, the drive's cost-free off state and its fade in,
// the equaliser's bands, the mod effect, the crackle's gate, the silent advance and the output
// stage's bounds.

#include "styleplayer/dsp/StyleEffects.h"
#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace qv::styleplayer
{
namespace
{
constexpr double rate = 48000.0;
constexpr double twoPi = 6.283185307179586;

/** Parameter values by id with the chain's defaults, as the processor's raw values would be. */
struct Params
{
    std::map<std::string, float> values {
        { "fxbypass", 0.0f }, { "drive", 0.0f }, { "lowcut", 20.0f }, { "eqlow", 0.0f }, { "eqmid", 0.0f },
        { "eqmidhz", 1000.0f }, { "eqhigh", 0.0f }, { "highcut", 20000.0f }, { "modtype", 0.0f },
        { "modrate", 4.0f }, { "modbypass", 0.0f }, { "moddepth", 0.0f }, { "chorus", 0.0f },
        { "echobypass", 0.0f }, { "echo", 0.0f }, { "echotime", 2.0f }, { "echofb", 0.42f },
        { "echolow", 250.0f }, { "echohigh", 4500.0f }, { "echomix", 0.5f }, { "echotype", 0.0f },
        { "echoaux", 0.0f }, { "verbbypass", 0.0f }, { "space", 0.0f }, { "size", 0.45f },
        { "predelay", 18.0f }, { "verblow", 160.0f }, { "verbhigh", 20000.0f }, { "verbmix", 0.5f },
        { "verbtype", 1.0f }, { "verbaux", 0.0f }, { "crackle", 0.0f }, { "rate", 1.0f }
    };

    FxSettings read (double bpm = 120.0, bool playing = true) const
    {
        return readFxSettings ([this] (const char* id) { return values.at (id); }, bpm, playing);
    }
};

struct Chain
{
    StyleEffects fx;
    Chain() { fx.prepare (rate, 512); }

    std::vector<float> run (std::vector<float>& left, std::vector<float>& right, const FxSettings& s, int block = 512)
    {
        for (size_t pos = 0; pos < left.size(); pos += (size_t) block)
            fx.process (left.data() + pos, right.data() + pos, (int) std::min ((size_t) block, left.size() - pos), s);
        return left;
    }
};

std::vector<float> sine (double hz, int n, float amplitude = 0.25f)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (twoPi * hz * i / rate);
    return x;
}

double gainDb (const std::vector<float>& out, double hz, float amplitude, int from)
{
    return 20.0 * std::log10 (qtest::toneAmplitude (out, hz, rate, from) / amplitude);
}
} // namespace

TEST (StyleEffects, BypassSwitchesSilenceTheUnitsTheyStandFor)
{
    Params p;
    for (auto* id : { "drive", "moddepth", "chorus", "echo", "space", "crackle" })
        p.values[id] = 0.7f;
    p.values["rate"] = 0.4f;
    struct Case
    {
        const char* bypass;
        float drive, mod, chorus, echo, room, crackle, down;
    };
    const Case cases[] = {
        { nullptr, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.6f },
        { "fxbypass", 0.7f, 0.7f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6f }, // drive, mod and rate stay
        { "modbypass", 0.7f, 0.0f, 0.7f, 0.7f, 0.7f, 0.7f, 0.6f },
        { "echobypass", 0.7f, 0.7f, 0.7f, 0.0f, 0.7f, 0.7f, 0.6f },
        { "verbbypass", 0.7f, 0.7f, 0.7f, 0.7f, 0.0f, 0.7f, 0.6f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bypass == nullptr ? "none" : c.bypass);
        auto q = p;
        if (c.bypass != nullptr)
            q.values[c.bypass] = 1.0f;
        const auto s = q.read();
        EXPECT_FLOAT_EQ (s.drive, c.drive);
        EXPECT_FLOAT_EQ (s.modDepth, c.mod);
        EXPECT_FLOAT_EQ (s.chorus, c.chorus);
        EXPECT_FLOAT_EQ (s.echo.amount, c.echo);
        EXPECT_FLOAT_EQ (s.room.amount, c.room);
        EXPECT_FLOAT_EQ (s.crackle, c.crackle);
        EXPECT_FLOAT_EQ (s.downsample, c.down);
    }
}

TEST (StyleEffects, EchoTimeFollowsTheTempo)
{
    struct Case
    {
        int choice;
        double bpm, seconds;
    };
    const Case cases[] = { { 3, 120.0, 0.5 }, { 0, 120.0, 0.125 }, { 2, 90.0, 0.5 }, { 5, 60.0, 2.0 },
                           { 9, 120.0, 1.0 }, { 3, 5.0, 3.0 } }; // index held to 1/2; tempo to 20 bpm
    for (const auto& c : cases)
    {
        Params p;
        p.values["echotime"] = (float) c.choice;
        EXPECT_NEAR (p.read (c.bpm).echo.time, c.seconds, 1e-6) << c.choice << " at " << c.bpm;
    }

    // Measured: an impulse through the chain with only the echo on comes back 0.5 s later.
    Params p;
    p.values["echotime"] = 3.0f;
    p.values["echo"] = 1.0f;
    p.values["echofb"] = 0.0f;
    p.values["echotype"] = 1.0f; // stereo: each side echoes itself
    p.values["echolow"] = 20.0f;
    p.values["echohigh"] = 20000.0f;
    Chain chain;
    const int n = (int) (0.8 * rate);
    std::vector<float> l ((size_t) n), r ((size_t) n);
    l[100] = r[100] = 1.0f;
    chain.run (l, r, p.read (120.0));
    int at = 0;
    double best = 0.0;
    for (int i = 1000; i < n; ++i)
        if (std::abs (l[(size_t) i]) > best)
            best = std::abs (l[(size_t) i]), at = i;
    EXPECT_GT (best, 0.05);
    EXPECT_NEAR ((at - 100) / rate, 0.5, 0.001);
}

TEST (StyleEffects, DriveAtZeroIsUntouchedAndStartsWithAFadeFromTheDrySignal)
{
    Drive drive;
    drive.prepare (rate, 256);
    auto x = sine (220.0, 4800);
    auto y = x;
    auto yr = x;
    drive.process (y.data(), yr.data(), 4800, 0.0f);
    EXPECT_EQ (y, x); // bit for bit: no delay, no cost

    // Switched on, the output starts as the undelayed dry signal and reaches the delayed dry
    // plus the shaped signal after 15 ms.
    auto z = x;
    auto zr = x;
    drive.process (z.data(), zr.data(), 4800, 0.5f);
    EXPECT_NEAR (z[0], x[0], 1e-6);
    EXPECT_NEAR (z[1], x[1], 0.01);
    const double dryRms = qtest::rms (x, 2400);
    EXPECT_GT (qtest::rms (z, 2400), dryRms * 1.1);
    EXPECT_TRUE (qtest::allFinite (z.data(), 4800));
    EXPECT_GT (drive.latency(), 0);
    // The shaped part adds odd harmonics to the sine.
    EXPECT_GT (qtest::toneAmplitude (z, 660.0, rate, 2400), 0.002);
    EXPECT_LT (qtest::toneAmplitude (x, 660.0, rate, 2400), 1e-4);
}

TEST (StyleEffects, EqBandsMeetTheirDesign)
{
    struct Case
    {
        EqSettings eq;
        double hz, expectedDb, tolerance;
    };
    const Case cases[] = {
        { {}, 1000.0, 0.0, 0.01 },
        { { 20.0f, 12.0f, 0.0f, 1000.0f, 0.0f, 20000.0f }, 30.0, 12.0, 0.6 },  // low shelf
        { { 20.0f, 0.0f, 6.0f, 1000.0f, 0.0f, 20000.0f }, 1000.0, 6.0, 0.2 },  // mid bell at its centre
        { { 20.0f, 0.0f, -9.0f, 2500.0f, 0.0f, 20000.0f }, 2500.0, -9.0, 0.2 },
        { { 20.0f, 0.0f, 0.0f, 1000.0f, 9.0f, 20000.0f }, 16000.0, 9.0, 0.8 }, // high shelf
        { { 400.0f, 0.0f, 0.0f, 1000.0f, 0.0f, 20000.0f }, 400.0, -3.0, 0.2 }, // low cut corner
        { { 400.0f, 0.0f, 0.0f, 1000.0f, 0.0f, 20000.0f }, 100.0, -24.0, 1.0 },
        { { 20.0f, 0.0f, 0.0f, 1000.0f, 0.0f, 2000.0f }, 2000.0, -3.0, 0.2 },  // high cut corner
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        Eq eq;
        eq.prepare (rate);
        auto l = sine (c.hz, 24000);
        auto r = l;
        eq.process (l.data(), r.data(), 24000, c.eq);
        EXPECT_NEAR (gainDb (l, c.hz, 0.25f, 9600), c.expectedDb, c.tolerance);
    }

    // Flat settings with both cuts at their ends pass the signal bit for bit.
    Eq eq;
    eq.prepare (rate);
    auto x = sine (440.0, 2000);
    auto l = x, r = x;
    eq.process (l.data(), r.data(), 2000, EqSettings {});
    EXPECT_EQ (l, x);

    // The editor's curve reads the same designs.
    const auto flat = eqCoefficients (2, EqSettings {});
    EXPECT_FLOAT_EQ (flat.m1, 0.0f);
    EXPECT_FLOAT_EQ (eqCoefficients (1, { 20.0f, 12.0f, 0, 1000, 0, 20000 }).cutoff, 120.0f / std::sqrt (std::pow (10.0f, 0.3f)));
    EXPECT_FLOAT_EQ (eqCoefficients (0, EqSettings {}).k, 1.4144272f);
}

TEST (StyleEffects, EqSettingsGlideRatherThanJump)
{
    Eq eq;
    eq.prepare (rate);
    std::vector<float> l (16), r (16);
    eq.process (l.data(), r.data(), 16, { 20.0f, 0.0f, 0.0f, 1000.0f, 0.0f, 20000.0f });
    eq.process (l.data(), r.data(), 16, { 20.0f, 0.0f, 12.0f, 4000.0f, 0.0f, 20000.0f });
    EXPECT_GT (eq.current().midGain, 0.0f);
    EXPECT_LT (eq.current().midGain, 1.0f);
    EXPECT_GT (eq.current().midFreq, 1000.0f);
    EXPECT_LT (eq.current().midFreq, 1200.0f);
    std::vector<float> ll (9600), rr (9600); // ten time constants of 20 ms
    eq.process (ll.data(), rr.data(), 9600, { 20.0f, 0.0f, 12.0f, 4000.0f, 0.0f, 20000.0f });
    EXPECT_NEAR (eq.current().midGain, 12.0f, 0.01f);
    EXPECT_NEAR (eq.current().midFreq, 4000.0f, 1.0f);
}

TEST (StyleEffects, ModEffectTypes)
{
    // Depth 0 passes the signal sample for sample.
    {
        ModFx mod;
        mod.prepare (rate);
        auto x = sine (300.0, 4800);
        auto l = x, r = x;
        mod.process (l.data(), r.data(), 4800, ModFx::phaser, 2.0f, 0.0f);
        EXPECT_EQ (l, x);
    }
    // Tremolo at 4 Hz and full depth: the level swings from full to silence at the rate.
    {
        ModFx mod;
        mod.prepare (rate);
        std::vector<float> l ((size_t) rate, 0.5f), r ((size_t) rate, 0.5f);
        mod.process (l.data(), r.data(), (int) rate, ModFx::tremolo, 4.0f, 1.0f);
        EXPECT_NEAR (*std::min_element (l.begin() + 4800, l.end()), 0.0f, 0.01f);
        EXPECT_NEAR (*std::max_element (l.begin() + 4800, l.end()), 0.5f, 0.01f);
        auto centred = l;
        for (auto& v : centred)
            v -= 0.25f;
        EXPECT_NEAR (qtest::zeroCrossingHz (centred, rate, 4800), 4.0, 0.05);
        EXPECT_EQ (l, r);
    }
    // Pan: the two sides move against each other, so their sum holds still.
    {
        ModFx mod;
        mod.prepare (rate);
        std::vector<float> l (24000, 0.5f), r (24000, 0.5f);
        mod.process (l.data(), r.data(), 24000, ModFx::pan, 3.0f, 1.0f);
        for (int i = 4800; i < 24000; i += 97)
            EXPECT_NEAR (l[(size_t) i] + r[(size_t) i], 0.5f, 1e-4f);
        EXPECT_GT (qtest::peak (l, 4800) - *std::min_element (l.begin() + 4800, l.end()), 0.4);
    }
    // Phaser and tape: finite, audible, and the tape delays the signal by about 30 ms.
    for (int type : { (int) ModFx::phaser, (int) ModFx::tape })
    {
        SCOPED_TRACE (type);
        ModFx mod;
        mod.prepare (rate);
        auto l = sine (500.0, 48000), r = l;
        mod.process (l.data(), r.data(), 48000, type, 1.0f, 1.0f);
        EXPECT_TRUE (qtest::allFinite (l.data(), 48000));
        EXPECT_GT (qtest::rms (l, 9600), 0.05);
        if (type == ModFx::tape)
        {
            std::vector<float> click (9600), clickR (9600);
            ModFx fresh;
            fresh.prepare (rate);
            click[0] = clickR[0] = 1.0f;
            fresh.process (click.data(), clickR.data(), 9600, ModFx::tape, 1.0f, 0.0001f);
            const int at = qtest::firstAbove (click, 0.05, 1);
            EXPECT_NEAR (at / rate, 0.03, 0.003);
        }
    }
}

TEST (StyleEffects, ModTypeChangeCrossfadesOverAbout20Ms)
{
    ModFx mod;
    mod.prepare (rate);
    std::vector<float> l (4800, 0.5f), r (4800, 0.5f);
    mod.process (l.data(), r.data(), 4800, ModFx::tremolo, 0.1f, 1.0f); // phase near 0: gain ~ 0.5
    const float before = l.back();
    std::vector<float> l2 (4800, 0.5f), r2 (4800, 0.5f);
    mod.process (l2.data(), r2.data(), 4800, ModFx::pan, 0.1f, 1.0f);
    // The left side of pan equals the tremolo's, the right side differs: the step in the right
    // channel after the switch is gradual.
    double largestStep = 0.0;
    for (size_t i = 1; i < r2.size(); ++i)
        largestStep = std::max (largestStep, (double) std::abs (r2[i] - r2[i - 1]));
    EXPECT_LT (largestStep, 0.002);
    EXPECT_NEAR (l2.front(), before, 0.01);
    EXPECT_GT (std::abs (r2[4799] - l2[4799]), 0.05); // the pan is in force by then
}

TEST (StyleEffects, CrackleFollowsPlayAndFadesWhenItStops)
{
    Crackle crackle;
    crackle.prepare (rate);
    const int n = (int) rate;
    std::vector<float> l ((size_t) n), r ((size_t) n);
    crackle.process (l.data(), r.data(), n, 0.0f, true);
    EXPECT_EQ (qtest::peak (l), 0.0);

    crackle.process (l.data(), r.data(), n, 0.8f, true);
    const double playing = qtest::rms (l, n / 2);
    EXPECT_GT (playing, 1e-4);
    EXPECT_TRUE (qtest::allFinite (l.data(), n));
    EXPECT_LT (qtest::peak (l), 1.0);

    // Stopped: the gate falls with a 200 ms time constant.
    std::vector<float> sl ((size_t) n), sr ((size_t) n);
    crackle.process (sl.data(), sr.data(), n, 0.8f, false);
    EXPECT_GT (qtest::rms (sl, 0, 4800), 0.5 * playing);
    EXPECT_LT (qtest::rms (sl, (int) (0.8 * rate)), 0.1 * playing);
    // And back within about 30 ms once play resumes.
    std::vector<float> pl (9600), pr (9600);
    crackle.process (pl.data(), pr.data(), 9600, 0.8f, true);
    EXPECT_GT (qtest::rms (pl, 4800), 0.5 * playing);
}

TEST (StyleEffects, ChainPassesSilenceAndStaysFiniteOnLoudNoise)
{
    Params p;
    for (auto* id : { "drive", "moddepth", "chorus", "echo", "space" })
        p.values[id] = 1.0f;
    p.values["eqlow"] = 12.0f;
    p.values["eqhigh"] = 12.0f;
    p.values["rate"] = 0.5f;
    for (int modType = 0; modType < 4; ++modType)
    {
        SCOPED_TRACE (modType);
        p.values["modtype"] = (float) modType;
        Chain chain;
        std::vector<float> l (24000), r (24000);
        chain.run (l, r, p.read (120.0, false));
        EXPECT_LT (qtest::peak (l), 1e-6);

        juce::Random random (7 + modType);
        for (size_t i = 0; i < l.size(); ++i)
        {
            l[i] = 4.0f * (random.nextFloat() * 2.0f - 1.0f);
            r[i] = 4.0f * (random.nextFloat() * 2.0f - 1.0f);
        }
        chain.run (l, r, p.read (120.0, true), modType == 3 ? 2000 : 333); // 2000: past the prepared block
        EXPECT_TRUE (qtest::allFinite (l.data(), (int) l.size()));
        EXPECT_TRUE (qtest::allFinite (r.data(), (int) r.size()));
    }
}

TEST (StyleEffects, AdvanceKeepsTheChainsClocksRunningWithoutAudio)
{
    // Two chains, one processing silence and one advancing: afterwards both answer the same
    // signal alike, since their LFOs and glides moved the same way.
    Params p;
    p.values["moddepth"] = 0.8f;
    p.values["modtype"] = 0.0f;
    p.values["modrate"] = 3.0f;
    p.values["chorus"] = 0.6f;
    Chain played, advanced;
    const auto s = p.read();
    std::vector<float> l (48000), r (48000);
    played.run (l, r, s);
    for (int pos = 0; pos < 48000; pos += 512)
        advanced.fx.advance (std::min (512, 48000 - pos), s);
    auto a = sine (440.0, 4800), ar = a, b = a, br = a;
    played.run (a, ar, s);
    advanced.run (b, br, s);
    double largest = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max (largest, (double) std::abs (a[i] - b[i]));
    EXPECT_LT (largest, 1e-3);
    EXPECT_GT (qtest::rms (a), 0.05);
}

TEST (StyleEffects, OutputStaysWithinOneWithItsSoftClipAboveSevenTenths)
{
    struct Case
    {
        float in, out;
    };
    const Case cases[] = { { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 0.7f, 0.7f }, { -0.7f, -0.7f },
                           { 1.0f, 0.7f + 0.3f * std::tanh (1.0f) }, { -1.3f, -(0.7f + 0.3f * std::tanh (2.0f)) },
                           { 100.0f, 1.0f }, { -100.0f, -1.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (softClip (c.in), c.out) << c.in;

    OutputStage out;
    out.prepare (rate);
    auto l = sine (100.0, 4800, 3.0f), r = sine (100.0, 4800, 0.5f);
    out.process (l.data(), r.data(), 4800, 6.0f);
    EXPECT_LE (qtest::peak (l), 1.0);
    EXPECT_GT (qtest::peak (l), 0.99);
    EXPECT_NEAR (out.peakRight, 0.7f + 0.3f * std::tanh ((0.5f * std::pow (10.0f, 0.3f) - 0.7f) / 0.3f), 0.01f);
    // At -60 dB the stage is off.
    auto q = sine (100.0, 4800, 0.5f), qr = q;
    OutputStage off;
    off.prepare (rate);
    off.process (q.data(), qr.data(), 4800, -60.0f);
    EXPECT_EQ (qtest::peak (q), 0.0);

    // Turned to off while playing, the gain glides over 20 ms and then settles on exact silence.
    OutputStage playing;
    playing.prepare (rate);
    auto a = sine (100.0, 4800, 0.5f), ar = a;
    playing.process (a.data(), ar.data(), 4800, 0.0f);
    auto b = sine (100.0, 14400, 0.5f), br = b;
    playing.process (b.data(), br.data(), 14400, -60.0f);
    EXPECT_GT (qtest::peak (b, 480, 960), 0.05);                 // 10..20 ms: still on its way down
    EXPECT_LT (qtest::peak (b, 1920, 2400), 0.5 * 0.2);           // past two time constants
    EXPECT_EQ (qtest::peak (b, (int) (0.25 * rate)), 0.0);
}
} // namespace qv::styleplayer
