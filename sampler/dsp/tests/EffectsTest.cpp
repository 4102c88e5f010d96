// The sampler's drive stage and effects chain measured from what they render: the echo's time
// from the tempo and that it adds only its wet sound, the synced tremolo's rate and its lock to
// the beat, the sample-rate reducer's hold rate, the band compressor's reduction, a chain at its
// off values leaving the mix untouched, the sub fading out, drive type changes fading one at a
// time, and the drive's crossfade between a plain and an oversampled type staying in step.

#include "sampler/dsp/Effects.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <functional>
#include <vector>

namespace qv::sampler
{
namespace
{
constexpr double rate = 48000.0;
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

struct Channels
{
    std::vector<float> left, right;
};

/** What goes into one bus of the chain: the main mix, the echo send or the room send. */
enum class Bus
{
    main,
    echo,
    room
};

/** Runs the chain over `samples` samples in 256-sample chunks, feeding `input` (sample index to
    value) into one bus; the settings may change per chunk. */
Channels run (EffectsChain& chain, int samples, const std::function<float (int)>& input, Bus bus, EffectSettings s,
              double startBeat = 0.0, const std::function<void (int, EffectSettings&)>& change = {})
{
    Channels out { std::vector<float> ((size_t) samples), std::vector<float> ((size_t) samples) };
    for (int pos = 0; pos < samples; pos += EffectsChain::maxChunk)
    {
        const int n = std::min (EffectsChain::maxChunk, samples - pos);
        if (change)
            change (pos, s);
        chain.clearBuses (n);
        auto& l = bus == Bus::main ? chain.mixLeft : bus == Bus::echo ? chain.echoLeft : chain.roomLeft;
        auto& r = bus == Bus::main ? chain.mixRight : bus == Bus::echo ? chain.echoRight : chain.roomRight;
        for (int i = 0; i < n; ++i)
            l[(size_t) i] = r[(size_t) i] = input (pos + i);
        chain.runDrive (n, s.drive, s.driveType);
        chain.runEffects (n, startBeat + pos / s.samplesPerBeat, s);
        std::copy (chain.mixLeft.begin(), chain.mixLeft.begin() + n, out.left.begin() + pos);
        std::copy (chain.mixRight.begin(), chain.mixRight.begin() + n, out.right.begin() + pos);
    }
    return out;
}

EffectSettings atTempo (double bpm)
{
    EffectSettings s;
    s.tempo = bpm;
    s.samplesPerBeat = rate * 60.0 / bpm;
    return s;
}

double rms (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return std::sqrt (sum / std::max (1, to - from));
}

double peakHz (const std::vector<float>& x, int start, int order = 15)
{
    const int size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) size * 2, 0.0f);
    for (int i = 0; i < size; ++i)
        data[(size_t) i] = x[(size_t) (start + i)] * (float) (0.5 - 0.5 * std::cos (twoPi * i / size));
    fft.performFrequencyOnlyForwardTransform (data.data());
    int best = 2;
    for (int k = 3; k < size / 2 - 1; ++k)
        if (data[(size_t) k] > data[(size_t) best])
            best = k;
    const double a = std::log (data[(size_t) best - 1] + 1e-20), b = std::log (data[(size_t) best] + 1e-20),
                 c = std::log (data[(size_t) best + 1] + 1e-20);
    return (best + 0.5 * (a - c) / (a - 2.0 * b + c)) * rate / size;
}

std::function<float (int)> sine (double hz, float amplitude)
{
    return [=] (int i) { return amplitude * (float) std::sin (twoPi * hz * i / rate); };
}
} // namespace

TEST (TembrixEffects, AtTheirOffValuesTheUnitsLeaveTheMixUntouched)
{
    EffectsChain chain;
    chain.prepare (rate);
    const auto input = [] (int i) { return 0.6f * (float) std::sin (0.05 * i) + 0.2f * (float) std::sin (0.71 * i); };
    const auto out = run (chain, 24000, input, Bus::main, atTempo (120.0));
    for (int i = 0; i < 24000; ++i)
        ASSERT_EQ (out.left[(size_t) i], input (i)) << "at " << i;
}

TEST (TembrixEffects, TheEchoRepeatsItsSendOnTheTempoAndAddsOnlyWhatItMakes)
{
    struct Case
    {
        int time;
        double bpm, seconds;
    };
    // 1/8 dotted at 90 bpm is 0.75 x 60 / 90 s; 1/4 at 120 bpm half a second; 1/16 at 150 bpm.
    for (const auto& c : { Case { 3, 90.0, 0.5 }, Case { 5, 120.0, 0.5 }, Case { 0, 150.0, 0.1 } })
    {
        EffectsChain chain;
        chain.prepare (rate);
        auto s = atTempo (c.bpm);
        s.echo = 1.0f;
        s.echoTime = c.time;
        s.echoFeedback = 0.0f;
        s.echoTone = 20000.0f;
        EXPECT_NEAR (EffectsChain::echoSeconds (c.time, c.bpm), c.seconds, 1e-9);

        // A click on the echo send only: the main mix hears nothing of it but the echo.
        const int clickAt = 1000;
        const auto out = run (chain, (int) (1.5 * rate), [=] (int i) { return i == clickAt ? 1.0f : 0.0f; }, Bus::echo, s);
        float before = 0.0f;
        for (int i = 0; i < clickAt + 200; ++i)
            before = std::max ({ before, std::abs (out.left[(size_t) i]), std::abs (out.right[(size_t) i]) });
        EXPECT_LT (before, 1e-6f) << "the dry send leaks into the mix";

        int loudest = 0;
        for (int i = 1; i < (int) out.left.size(); ++i)
            if (std::abs (out.left[(size_t) i]) + std::abs (out.right[(size_t) i])
                > std::abs (out.left[(size_t) loudest]) + std::abs (out.right[(size_t) loudest]))
                loudest = i;
        EXPECT_NEAR ((loudest - clickAt) / rate, c.seconds, 0.002) << "echo time " << c.time << " at " << c.bpm;
    }
}

TEST (TembrixEffects, EchoAndRoomTurnedUpAfterRestingHearOnlyWhatIsSentFromThenOn)
{
    // A click on each send while the unit is off, then the unit turned up a second later: the
    // click sent while off never comes back, and a click sent after it does, at the echo time.
    for (const Bus bus : { Bus::echo, Bus::room })
    {
        EffectsChain chain;
        chain.prepare (rate);
        auto s = atTempo (120.0);
        s.echoTime = 5; // a quarter: half a second
        s.echoFeedback = 0.6f;
        const int upAt = (int) rate, laterClick = upAt + 2400;
        const auto out = run (chain, (int) (2.5 * rate), [&] (int i) { return i == 1000 || i == laterClick ? 1.0f : 0.0f; }, bus, s,
                              0.0, [&] (int pos, EffectSettings& now)
                              {
                                  (bus == Bus::echo ? now.echo : now.room) = pos >= upAt ? 1.0f : 0.0f;
                              });
        const char* what = bus == Bus::echo ? "echo" : "room";
        EXPECT_EQ (rms (out.left, 0, laterClick), 0.0) << what << ": nothing of the first click, before or after the unit woke";
        EXPECT_GT (rms (out.left, laterClick, (int) out.left.size()), 1.0e-4) << what << " hears what is sent once it is up";
        if (bus == Bus::echo)
        {
            int loudest = laterClick;
            for (int i = laterClick; i < (int) out.left.size(); ++i)
                if (std::abs (out.left[(size_t) i]) > std::abs (out.left[(size_t) loudest]))
                    loudest = i;
            EXPECT_NEAR ((loudest - laterClick) / rate, 0.5, 0.002);
        }
    }
}

TEST (TembrixEffects, ASyncedTremoloRunsOnTheBeat)
{
    // 1/16 (a quarter of a beat) at 120 bpm: eight cycles a second.
    auto s = atTempo (120.0);
    s.trem = 1.0f;
    s.tremSync = true;
    s.tremDivision = 13;
    const int samples = (int) (2.5 * rate);
    EffectsChain first, later;
    first.prepare (rate);
    later.prepare (rate);
    const auto fromZero = run (first, samples, [] (int) { return 0.5f; }, Bus::main, s, 0.0);
    // A chain started one and a half cycles into the beat must sound like the first one moved by
    // as much: the phase comes from the beat, not from when the chain started.
    const double offsetBeats = 0.375;
    const auto fromLater = run (later, samples, [] (int) { return 0.5f; }, Bus::main, s, offsetBeats);

    std::vector<float> gain (fromZero.left.size());
    for (size_t i = 0; i < gain.size(); ++i)
        gain[i] = fromZero.left[i] - 0.5f * 0.5f; // around its middle, so the FFT sees the wobble
    EXPECT_NEAR (peakHz (gain, (int) (0.3 * rate), 16), 8.0, 0.1);

    const int shift = (int) std::lround (offsetBeats * s.samplesPerBeat);
    double worst = 0.0;
    for (int i = (int) (0.5 * rate); i < samples - shift; ++i)
        worst = std::max (worst, (double) std::abs (fromLater.left[(size_t) i] - fromZero.left[(size_t) (i + shift)]));
    EXPECT_LT (worst, 0.01);
}

TEST (TembrixEffects, TheReducerAtFullAmountHoldsNearFourHundredNinetyFiveHertz)
{
    // A 300 Hz tone held at about 495 Hz comes back folded to 495 - 300 Hz, the loudest part left
    // after the filters that follow the hold.
    EffectsChain chain;
    chain.prepare (rate);
    auto s = atTempo (120.0);
    s.sampleRateAmount = 0.0f; // "srate" 0: amount 1
    const auto out = run (chain, (int) (2.0 * rate), sine (300.0, 0.5f), Bus::main, s);
    const double folded = peakHz (out.left, (int) (0.6 * rate));
    EXPECT_NEAR (300.0 + folded, 48000.0 * std::exp2 (-6.6), 3.0);
}

TEST (TembrixEffects, TheBandCompressorTakesThreeQuartersOfWhatLiesOverAtFourToOne)
{
    // A mid-band tone whose level lies 3 dB over the mid band's threshold, ratio 4:1: 2.25 dB of
    // reduction, of which the automatic makeup gives back its share.
    const float amplitude = 0.5f;
    const float levelDb = 20.0f * std::log10 (amplitude / std::sqrt (2.0f));
    EffectsChain chain;
    chain.prepare (rate);
    auto s = atTempo (120.0);
    s.bands.on = true;
    s.bands.lowSplit = 120.0f;
    s.bands.highSplit = 2500.0f;
    for (int b = 0; b < 3; ++b)
    {
        s.bands.threshold[b] = levelDb - 3.0f;
        s.bands.ratio[b] = 1; // "4:1"
        s.bands.release[b] = 2;
    }
    // The automatic makeup settles with a time constant of 0.8 s.
    const auto out = run (chain, (int) (5.0 * rate), sine (550.0, amplitude), Bus::main, s);
    chain.bandComp.takeReduction (1);
    run (chain, (int) (0.2 * rate), sine (550.0, amplitude), Bus::main, s);
    EXPECT_NEAR (chain.bandComp.takeReduction (1), 2.25f, 0.15f);
    EXPECT_LT (chain.bandComp.takeReduction (0), 0.05f) << "the low band has nothing to compress";

    const double gainDb = 20.0 * std::log10 (rms (out.left, (int) (4.5 * rate), (int) (5.0 * rate)) / (amplitude / std::sqrt (2.0)));
    const double makeup = (1.0 - 2.25 * 0.04) * 2.25;
    EXPECT_NEAR (gainDb, makeup - 2.25, 0.1);
}

TEST (TembrixEffects, TheDriveCrossfadeBetweenAPlainAndAnOversampledTypeStaysInStep)
{
    // At a low drive Soft and Hard Clip are both a plain gain of sqrt (8a + 1) on a quiet tone, but
    // Hard Clip comes out a few samples later. At 4 kHz six samples are half a cycle: a crossfade
    // that mixed the two unaligned would cancel half-way through.
    const float amount = 0.05f, amplitude = 0.05f;
    const float level = amplitude * std::sqrt (8.0f * amount + 1.0f);
    for (const auto& [from, to] : { std::pair { 0, 4 }, std::pair { 4, 0 }, std::pair { 2, 5 }, std::pair { 5, 0 } })
    {
        EffectsChain chain;
        chain.prepare (rate);
        auto s = atTempo (120.0);
        s.drive = amount;
        s.driveType = from;
        const int switchAt = 24064, fromType = from, toType = to;
        const auto out = run (chain, 48000, sine (4000.0, amplitude), Bus::main, s, 0.0,
                              [&] (int pos, EffectSettings& e) { e.driveType = pos >= switchAt ? toType : fromType; });

        // The level over every 3 ms window, from before the switch to well after the 20 ms fade.
        const int window = 144;
        double lowest = 1.0, highest = 0.0;
        for (int w = switchAt - 4 * window; w < switchAt + 960 + 4 * window; w += window / 4)
        {
            const double r = rms (out.left, w, w + window) * std::sqrt (2.0);
            lowest = std::min (lowest, r);
            highest = std::max (highest, r);
        }
        EXPECT_GT (lowest, 0.85 * level) << from << " to " << to;
        EXPECT_LT (highest, 1.15 * level) << from << " to " << to;

        // No jump: the biggest step between neighbours stays that of the tone itself.
        const double toneStep = 2.0 * std::sin (juce::MathConstants<double>::pi * 4000.0 / rate) * level;
        double step = 0.0;
        for (int i = switchAt - 256; i < switchAt + 2000; ++i)
            step = std::max (step, (double) std::abs (out.left[(size_t) i + 1] - out.left[(size_t) i]));
        EXPECT_LT (step, 1.2 * toneStep) << from << " to " << to;
    }
}

TEST (TembrixEffects, AfterTheCrossfadeThePlainTypeIsNotDelayed)
{
    // Once the fade from an oversampled type has ended, the plain type sounds as it does alone.
    const auto input = sine (900.0, 0.3f);
    auto s = atTempo (120.0);
    s.drive = 0.4f;
    s.driveType = 0;
    EffectsChain alone, switched;
    alone.prepare (rate);
    switched.prepare (rate);
    const auto reference = run (alone, 24000, input, Bus::main, s);
    auto t = s;
    const auto out = run (switched, 24000, input, Bus::main, t, 0.0,
                          [] (int pos, EffectSettings& e) { e.driveType = pos < 4096 ? 3 : 0; });
    double worst = 0.0;
    for (int i = 12000; i < 24000; ++i)
        worst = std::max (worst, (double) std::abs (out.left[(size_t) i] - reference.left[(size_t) i]));
    EXPECT_LT (worst, 1e-3);
    EXPECT_FALSE (switched.driveCrossfading());
}
TEST (TembrixEffects, DriveTypeChangesCrossfadeOneAtATime)
{
    // Per 64-sample step: the drive type sounding and whether a crossfade runs, as settings change.
    struct Change
    {
        int atMs;
        float drive;
        int type;
    };
    struct Case
    {
        const char* what;
        std::vector<Change> changes;
        std::vector<std::pair<int, int>> typeAtMs; // (ms, type sounding then)
    };
    const std::vector<Case> cases {
        // A second change inside the first fade waits for it to end: two fades back to back.
        { "soft, tube, then hard clip at once", { { 0, 0.5f, 0 }, { 100, 0.5f, 2 }, { 105, 0.5f, 4 } },
          { { 99, 0 }, { 101, 2 }, { 119, 2 }, { 122, 4 }, { 160, 4 } } },
        // Drive to 0: once the smoothed amount is at or below 0.001 the stage fades to off;
        // turning it up brings Fuzz back at once.
        { "fuzz down to nothing and up again", { { 0, 0.6f, 3 }, { 100, 0.0f, 3 }, { 400, 0.6f, 3 } },
          { { 99, 3 }, { 150, 3 }, { 390, -1 }, { 402, 3 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EffectsChain chain;
        chain.prepare (rate);
        auto s = atTempo (120.0);
        std::vector<int> typeAt (600, -3);
        std::vector<bool> fadingAt (600, false);
        for (int pos = 0; pos < (int) (0.6 * rate); pos += 64)
        {
            const int ms = (int) (pos * 1000 / rate);
            for (const auto& change : c.changes)
                if (ms >= change.atMs)
                {
                    s.drive = change.drive;
                    s.driveType = change.type;
                }
            chain.clearBuses (64);
            for (int i = 0; i < 64; ++i)
                chain.mixLeft[(size_t) i] = chain.mixRight[(size_t) i] = 0.3f * (float) std::sin (0.05 * (pos + i));
            chain.runDrive (64, s.drive, s.driveType);
            for (int m = ms; m < std::min (600, (int) ((pos + 64) * 1000 / rate) + 1); ++m)
            {
                typeAt[(size_t) m] = chain.driveTypeNow();
                fadingAt[(size_t) m] = chain.driveCrossfading();
            }
        }
        for (const auto& [ms, type] : c.typeAtMs)
            EXPECT_EQ (typeAt[(size_t) ms], type) << "at " << ms << " ms";
        // Every fade lasts 20 ms (within a step either way).
        int run = 0;
        for (int ms = 0; ms < 600; ++ms)
        {
            if (fadingAt[(size_t) ms])
                ++run;
            else if (run > 0)
            {
                EXPECT_NEAR (run, 20, 2) << "a fade ending at " << ms << " ms";
                run = 0;
            }
        }
    }
}

TEST (TembrixEffects, TheSubFadesOutInTwentyMillisecondsWhenTurnedOff)
{
    EffectsChain chain;
    chain.prepare (rate);
    auto s = atTempo (120.0);
    s.sub = 1.0f;
    const int offAt = 24064;
    std::vector<float> out;
    for (int pos = 0; pos < 48000; pos += 256)
    {
        if (pos >= offAt)
            s.sub = 0.0f;
        chain.clearBuses (256);
        for (int i = 0; i < 256; ++i)
            chain.sub[(size_t) i] = 0.5f * (float) std::sin (twoPi * 50.0 * (pos + i) / rate);
        chain.runDrive (256, s.drive, s.driveType);
        chain.runEffects (256, 0.0, s);
        out.insert (out.end(), chain.mixLeft.begin(), chain.mixLeft.end());
    }
    // Whole while on; after the switch its level falls by e every 20 ms, and is gone for good.
    EXPECT_NEAR (rms (out, offAt - 9600, offAt), 0.5 / std::sqrt (2.0), 0.01);
    const double at20 = rms (out, offAt + 960 - 480, offAt + 960 + 480), at40 = rms (out, offAt + 1920 - 480, offAt + 1920 + 480);
    EXPECT_NEAR (at40 / at20, std::exp (-1.0), 0.08);
    for (int i = offAt + 24000 - 2000; i < offAt + 24000 - 64; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f);
    EXPECT_FALSE (chain.subSounding());
}
} // namespace qv::sampler
