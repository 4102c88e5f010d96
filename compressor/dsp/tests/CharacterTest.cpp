// The 2x character stage and the delay that stands in for it while warmth and the soft clip are
// off: the delay is exact whatever the chunking, and switching between the two makes no step
// in a tone, in either direction, on the wet and the dry path alike.

#include "compressor/dsp/Character.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv::compressor
{
namespace
{
constexpr double rate = 48000.0;
constexpr int maxBlock = 256;

Settings plainSettings()
{
    Settings s;
    s.warmthPercent = 0.0f;
    s.softClip = false;
    return s;
}

std::vector<float> tone (int n, double hz, double amplitude)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
    return v;
}

struct Rendered
{
    std::vector<float> wet, dry;
};

/** Runs a stereo copy of in through the wet path and another through the dry one, in the given
    repeating chunk pattern; settingsAt gives each chunk's settings from its start. Returns the
    left channels, having checked that the right ones match. */
template <typename SettingsAt>
Rendered render (Character& stage, const std::vector<float>& in, const std::vector<int>& chunks, SettingsAt&& settingsAt)
{
    Published published;
    std::vector<float> wetL (in), wetR (in), dryL (in), dryR (in);
    for (int pos = 0, k = 0; pos < (int) in.size(); ++k)
    {
        const int n = std::min ({ chunks[(size_t) k % chunks.size()], maxBlock, (int) in.size() - pos });
        float* wet[2] { wetL.data(), wetR.data() };
        float* dry[2] { dryL.data() + pos, dryR.data() + pos };
        stage.processWet (wet, pos, n, 2, settingsAt (pos), published);
        stage.lineUpDry (dry, n, 2, true);
        pos += n;
    }
    EXPECT_EQ (wetL, wetR);
    EXPECT_EQ (dryL, dryR);
    return { wetL, dryL };
}

TEST (SquovalCharacter, TwoTimesFiltersMatchJucesOwnWholeSampleLatency)
{
    // Our allpass stands in for the general delay line JUCE puts after its filters for a whole
    // latency: the same noise through both, in chunks of every kind, comes out the same.
    juce::Random random (17);
    std::vector<float> noise (6000);
    for (auto& x : noise)
        x = random.nextFloat() - 0.5f;
    for (const std::vector<int>& pattern : std::vector<std::vector<int>> { { 256 }, { 1 }, { 3, 100, 2 } })
    {
        TwoTimes ours;
        ours.prepare (2, maxBlock);
        juce::dsp::Oversampling<float> juces (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, true);
        juces.initProcessing ((size_t) maxBlock);
        EXPECT_EQ ((float) ours.getLatency(), juces.getLatencyInSamples());
        std::vector<float> a (noise), b (noise), a2 (noise), b2 (noise);
        float* oursIo[2] { a.data(), a2.data() };
        float* jucesIo[2] { b.data(), b2.data() };
        for (int pos = 0, k = 0; pos < (int) noise.size(); ++k)
        {
            const int n = std::min (pattern[(size_t) k % pattern.size()], (int) noise.size() - pos);
            juce::dsp::AudioBlock<float> x (oursIo, 2, (size_t) pos, (size_t) n), y (jucesIo, 2, (size_t) pos, (size_t) n);
            ours.up (x);
            ours.down (x);
            juces.processSamplesUp (y);
            juces.processSamplesDown (y);
            pos += n;
        }
        for (size_t i = 0; i < noise.size(); ++i)
            ASSERT_NEAR (a[i], b[i], 1.0e-6f) << i << " chunks " << pattern[0];
    }
}

TEST (SquovalCharacter, TwoTimesRunsJucesFiltersSampleForSample)
{
    // Both channels step together through JUCE's own design: the 2x samples on the way up are
    // JUCE's to the bit, each channel its own, for one channel and for two, in chunks of every
    // kind; what comes down from 2x samples changed in between (as the saturation changes them)
    // is JUCE's with its whole-sample delay, to the allpass's rounding.
    juce::Random random (23);
    for (const int channels : { 1, 2 })
        for (const std::vector<int>& pattern : std::vector<std::vector<int>> { { 256 }, { 1 }, { 3, 100, 2 } })
        {
            SCOPED_TRACE (testing::Message() << channels << " channels, chunks from " << pattern[0]);
            TwoTimes ours;
            ours.prepare (channels, maxBlock);
            juce::dsp::Oversampling<float> juces ((size_t) channels, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                  false, true);
            juces.initProcessing ((size_t) maxBlock);
            std::vector<std::vector<float>> a ((size_t) channels, std::vector<float> (3000));
            for (auto& channel : a)
                for (auto& x : channel)
                    x = random.nextFloat() - 0.5f;
            auto b = a;
            for (int pos = 0, k = 0; pos < 3000; ++k)
            {
                const int n = std::min (pattern[(size_t) k % pattern.size()], 3000 - pos);
                float* oursIo[2] {};
                float* jucesIo[2] {};
                for (int c = 0; c < channels; ++c)
                {
                    oursIo[c] = a[(size_t) c].data();
                    jucesIo[c] = b[(size_t) c].data();
                }
                juce::dsp::AudioBlock<float> x (oursIo, (size_t) channels, (size_t) pos, (size_t) n),
                    y (jucesIo, (size_t) channels, (size_t) pos, (size_t) n);
                auto upOurs = ours.up (x);
                auto upJuces = juces.processSamplesUp (y);
                ASSERT_EQ (upOurs.getNumSamples(), upJuces.getNumSamples());
                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < (int) upOurs.getNumSamples(); ++i)
                    {
                        ASSERT_EQ (upOurs.getSample (c, i), upJuces.getSample (c, i)) << "up, channel " << c << " at " << pos;
                        const float bent = std::tanh (2.0f * upOurs.getSample (c, i));
                        upOurs.setSample (c, i, bent);
                        upJuces.setSample (c, i, bent);
                    }
                ours.down (x);
                juces.processSamplesDown (y);
                pos += n;
            }
            for (int c = 0; c < channels; ++c)
                for (size_t i = 0; i < 3000; ++i)
                    ASSERT_NEAR (a[(size_t) c][i], b[(size_t) c][i], 1.0e-6f) << "down, channel " << c << " at " << i;
        }
}

TEST (SquovalCharacter, WithBothStagesOffTheOutputIsTheInputDelayedByTheLatency)
{
    const std::vector<std::vector<int>> patterns { { 256 }, { 1 }, { 2, 1, 5 }, { 3 }, { 7, 64, 1, 200 } };
    const auto in = tone (4000, 997.0, 0.5);
    for (const auto& pattern : patterns)
    {
        Character stage;
        stage.prepare (rate, 2, maxBlock);
        const int latency = stage.getLatency();
        ASSERT_EQ (latency, 3);
        const auto out = render (stage, in, pattern, [] (int) { return plainSettings(); });
        for (const auto* path : { &out.wet, &out.dry })
            for (int i = 0; i < (int) in.size(); ++i)
                ASSERT_EQ ((*path)[(size_t) i], i < latency ? 0.0f : in[(size_t) (i - latency)]) << i << " chunks " << pattern[0];
        EXPECT_TRUE (stage.isSettled (plainSettings()));
    }
}
TEST (SquovalCharacter, SwitchingTheStageOnAndOffLeavesNoStepInATone)
{
    // The soft clip leaves a tone this quiet untouched, so its 2x filters are all that tells the
    // two paths apart: a tiny, steady difference from the plain delay. A switch that started
    // the filters cold where they are heard, or jumped from one path to the other, would show
    // as a difference near the tone's own size. Switches fall on, and between, the crossing's
    // own steps: on and off again while the filters warm up, and while the blend moves.
    struct Case
    {
        std::vector<int> onAt, offAt; // in samples
        std::vector<int> chunks;
    };
    const std::vector<Case> cases {
        { { 4800 }, { 14400 }, { 128 } },
        { { 4800, 19200 }, { 14400, 19264 }, { 64 } },   // off again before the filters are heard
        { { 4800, 19200 }, { 14400, 19584 }, { 32, 7 } }, // off while fading in
        { { 4800 }, { 14400 }, { 1, 3, 250 } },
    };
    const int n = 28800;
    const auto in = tone (n, 200.0, 0.25);
    for (size_t k = 0; k < cases.size(); ++k)
    {
        const auto& c = cases[k];
        const auto settingsAt = [&] (int pos)
        {
            int lastOn = -1, lastOff = -1;
            for (int t : c.onAt)
                if (t <= pos)
                    lastOn = std::max (lastOn, t);
            for (int t : c.offAt)
                if (t <= pos)
                    lastOff = std::max (lastOff, t);
            Settings s = plainSettings();
            s.softClip = lastOn > lastOff;
            return s;
        };
        Character stage;
        stage.prepare (rate, 2, maxBlock);
        const int latency = stage.getLatency();
        const auto out = render (stage, in, c.chunks, settingsAt);
        for (const auto* path : { &out.wet, &out.dry })
        {
            const auto difference = [&] (int from, int to)
            {
                float worst = 0.0f;
                for (int i = from; i < to; ++i)
                    worst = std::max (worst, std::abs ((*path)[(size_t) i] - in[(size_t) (i - latency)]));
                return worst;
            };
            // Steady at 2x between 10 ms after the first switch on and the first switch off.
            const float steady = difference (c.onAt[0] + 480, c.offAt[0]);
            EXPECT_GT (steady, 0.0f) << k << " the 2x stage never took over";
            EXPECT_LT (steady, 0.01f) << k;
            EXPECT_LE (difference (latency, n), 1.5f * steady + 1.0e-4f) << k;
            // Back on the plain delay, exactly, once the last switch off has crossed over.
            EXPECT_EQ (difference (c.offAt.back() + 480, n), 0.0f) << k;
        }
        EXPECT_TRUE (stage.isSettled (plainSettings())) << k;
    }
}

TEST (SquovalCharacter, ReachesEitherPathWithinTenMillisecondsOfTheSwitch)
{
    Character stage;
    stage.prepare (rate, 2, maxBlock);
    Settings on = plainSettings();
    on.softClip = true;
    Published published;
    std::vector<float> l (64, 0.1f), r (64, 0.1f);
    float* io[2] { l.data(), r.data() };
    for (const auto& s : { on, plainSettings(), on })
    {
        int samples = 0;
        while (! stage.isSettled (s) && samples < 48000)
        {
            stage.processWet (io, 0, 64, 2, s, published);
            stage.lineUpDry (io, 64, 2, false);
            samples += 64;
        }
        EXPECT_LE (samples, 480) << s.softClip;
    }
}
} // namespace
} // namespace qv::compressor
