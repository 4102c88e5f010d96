// What every chunk goes through around the compressor, measured on rendered audio: the output
// glide, the soft clip, the DC blocker, the detector's high-pass and external key, clean input,
// the mix against the dry path, the latency, the bypass and the silence skip.

#include "SquovalTestSupport.h"

#include <gtest/gtest.h>

namespace qv::compressor
{
namespace
{
using sqtest::Rig;

constexpr double rate = 48000.0;

/** A rig whose side-chain bus is on: buffers carry the main pair, then the key pair. */
void enableSideChain (Rig& rig, const juce::AudioChannelSet& key = juce::AudioChannelSet::stereo())
{
    auto layout = rig.processor->getBusesLayout();
    layout.inputBuses.getReference (1) = key;
    ASSERT_TRUE (rig.processor->setBusesLayout (layout));
    rig.processor->prepareToPlay (rig.rate, rig.blockSize);
}

juce::AudioBuffer<float> mainAndKey (const std::vector<float>& main, const std::vector<float>& key, int keyChannels = 2)
{
    juce::AudioBuffer<float> b (2 + keyChannels, (int) main.size());
    for (int c = 0; c < 2; ++c)
        b.copyFrom (c, 0, main.data(), (int) main.size());
    for (int c = 0; c < keyChannels; ++c)
        b.copyFrom (2 + c, 0, key.data(), (int) key.size());
    return b;
}

TEST (SquovalOutput, GlidesToANewGainOverFiftyMilliseconds)
{
    Rig rig (rate, 64);
    const auto tone = sqtest::toneAtLevel (-40.0, 6000.0, rate, (int) rate);
    const int change = (int) (0.5 * rate);
    const auto out = rig.renderMono (tone, 64, [&] (int pos) { if (pos == change) rig.set ({ { "output", -12.0f } }); });
    const auto levelAt = [&] (double seconds)
    {
        const int at = change + (int) (seconds * rate);
        return qtest::rms (out, at - 48, at + 48) / qtest::rms (tone, at - 48, at + 48);
    };
    const double target = qtest::dbToGain (-12.0);
    EXPECT_NEAR (levelAt (-0.01), 1.0, 0.01);
    EXPECT_NEAR (levelAt (0.025), (1.0 + target) / 2.0, 0.02); // a linear ramp of the gain
    EXPECT_NEAR (levelAt (0.1), target, 0.005);
}

TEST (SquovalSoftClip, KeepsEveryOutputSampleBelowFullScale)
{
    for (float warmth : { 0.0f, 35.0f, 100.0f })
    {
        Rig rig (rate, 512, { { "softclip", 1.0f }, { "warmth", warmth }, { "thresh", 0.0f }, { "makeup", 20.0f } });
        const auto hot = sqtest::concat (qtest::sine (100.0, rate, (int) rate, 4.0), qtest::noise ((int) rate, 8.0));
        const auto out = rig.render (qtest::toBuffer (hot, 2));
        EXPECT_LT (out.getMagnitude (0, out.getNumSamples()), 1.0f) << "warmth " << warmth;
        EXPECT_GT (out.getMagnitude (0, out.getNumSamples()), 0.9f) << "warmth " << warmth; // it was driven
        EXPECT_EQ (rig.processor->published().clipFlag.exchange (0.0f), 1.0f);
    }
}

TEST (SquovalDcBlocker, RemovesAConstantOffsetFromTheOutput)
{
    Rig rig (rate, 512, { { "thresh", 0.0f } });
    const auto dc = std::vector<float> ((size_t) rate * 2, 0.3f);
    const auto out = rig.renderMono (dc);
    EXPECT_GT (out[10], 0.25f); // it passes at first and decays with the 10 Hz corner
    double mean = 0.0;
    for (size_t i = (size_t) rate; i < out.size(); ++i)
        mean += out[i];
    EXPECT_LT (std::abs (mean / rate), 1.0e-4);
}

TEST (SquovalDetector, HighPassFiltersOnlyTheDetector)
{
    const auto bass = sqtest::toneAtLevel (-6.0, 50.0, rate, (int) rate * 2);
    const int from = (int) rate;
    Rig open (rate, 512, { { "thresh", -20.0f }, { "hpf", 20.0f } });
    Rig filtered (rate, 512, { { "thresh", -20.0f }, { "hpf", 1000.0f } });
    Rig uncompressed (rate, 512, { { "thresh", 0.0f }, { "hpf", 1000.0f } });
    const auto a = open.renderMono (bass);
    const auto b = filtered.renderMono (bass);
    const double reference = qtest::rmsDb (uncompressed.renderMono (bass), from);
    // The detector hears the 50 Hz tone 26 dB down, under the threshold: no reduction, and the
    // tone itself comes out as it does from a processor that compresses nothing.
    EXPECT_LT (qtest::rmsDb (a, from) - reference, -3.0);
    EXPECT_NEAR (qtest::rmsDb (b, from) - reference, 0.0, 0.01);
    EXPECT_LT (filtered.processor->engine().gainReductionDb(), 0.01f);
    // From 21 Hz on the filter runs (at its lowest, "Off", it does not): the detector hears the
    // tone 0.7 dB down, so a little less is taken off.
    Rig edge (rate, 512, { { "thresh", -20.0f }, { "hpf", 21.0f } });
    EXPECT_GT (qtest::rmsDb (edge.renderMono (bass), from), qtest::rmsDb (a, from) + 0.2);
}

TEST (SquovalDetector, ExternalKeyFollowsTheSideChain)
{
    const int n = (int) rate;
    const auto quiet = sqtest::toneAtLevel (-30.0, 1000.0, rate, n);
    const auto loud = sqtest::toneAtLevel (-6.0, 6000.0, rate, n);
    const int from = n / 2;

    Rig keyed (rate, 512, { { "thresh", -20.0f }, { "ratio", 2.0f }, { "extkey", 1.0f } });
    enableSideChain (keyed);
    const auto ducked = qtest::channel (keyed.render (mainAndKey (quiet, loud)), 0);
    // The key is 14 dB over: 10:1 takes 12.6 dB off the quiet main signal.
    EXPECT_NEAR (qtest::rmsDb (ducked, from) - qtest::rmsDb (quiet, from), -12.6, 0.1);
    EXPECT_GT (keyed.processor->published().keyPeak.exchange (0.0f), 0.7f);

    // The same side chain without "Side Chain" on: the detector hears the quiet input.
    Rig unkeyed (rate, 512, { { "thresh", -20.0f }, { "ratio", 2.0f } });
    enableSideChain (unkeyed);
    const auto left = qtest::channel (unkeyed.render (mainAndKey (quiet, loud)), 0);
    EXPECT_NEAR (qtest::rmsDb (left, from) - qtest::rmsDb (quiet, from), 0.0, 0.05);

    // A mono key serves both channels.
    Rig mono (rate, 512, { { "thresh", -20.0f }, { "ratio", 2.0f }, { "extkey", 1.0f } });
    enableSideChain (mono, juce::AudioChannelSet::mono());
    const auto out = mono.render (mainAndKey (quiet, loud, 1));
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR (qtest::rmsDb (qtest::channel (out, c), from) - qtest::rmsDb (quiet, from), -12.6, 0.1) << c;
}

TEST (SquovalDetector, ExternalKeyWithTheSideChainBusOffListensToTheInput)
{
    const auto loud = sqtest::toneAtLevel (-6.0, 6000.0, rate, (int) rate);
    Rig rig (rate, 512, { { "thresh", -20.0f }, { "ratio", 2.0f }, { "extkey", 1.0f } });
    const auto out = rig.renderMono (loud);
    EXPECT_NEAR (qtest::rmsDb (out, (int) rate / 2) - qtest::rmsDb (loud, (int) rate / 2), -12.6, 0.1);
}

// With "Side Chain" on and the side-chain bus on but silent, nothing keys the squeeze: a loud
// main input comes out as it does with the threshold at the top, in one band and in three. (With
// the bus off the detector hears the input instead, above.)
TEST (SquovalDetector, ExternalKeyOnASilentSideChainLeavesTheInputAlone)
{
    const int n = (int) rate;
    const auto loud = sqtest::toneAtLevel (-6.0, 1000.0, rate, n);
    const std::vector<float> silence ((size_t) n, 0.0f);
    for (const float bands : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (bands > 0.5f ? "three bands" : "one band");
        Rig keyed (rate, 512, { { "thresh", -30.0f }, { "ratio", 2.0f }, { "ratio2", 2.0f }, { "extkey", 1.0f }, { "bands", bands } });
        enableSideChain (keyed);
        Rig open (rate, 512, { { "thresh", 0.0f }, { "thresh2", 0.0f }, { "bands", bands } });
        enableSideChain (open);
        const auto out = qtest::channel (keyed.render (mainAndKey (loud, silence)), 0);
        const auto reference = qtest::channel (open.render (mainAndKey (loud, silence)), 0);
        EXPECT_NEAR (qtest::rmsDb (out, n / 2) - qtest::rmsDb (reference, n / 2), 0.0, 0.05);
        EXPECT_LT (keyed.processor->engine().gainReductionDb(), 0.01f);
    }
}

TEST (SquovalInput, NonFiniteSamplesComeOutAsProcessedSilence)
{
    Rig rig (rate, 256, {}, false);
    auto in = qtest::toBuffer (sqtest::toneAtLevel (-12.0, 440.0, rate, (int) rate), 2);
    for (int i = 1000; i < 1100; ++i)
        in.setSample (i % 2, i, i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity());
    in.setSample (0, 5000, -std::numeric_limits<float>::infinity());
    for (bool bands : { false, true })
    {
        rig.set ({ { "bands", bands ? 1.0f : 0.0f } });
        const auto out = rig.render (in);
        EXPECT_TRUE (qtest::allFinite (out)) << bands;
        EXPECT_GT (out.getMagnitude (0, (int) rate / 2, (int) rate / 2), 0.1f) << bands; // and the sound goes on
    }
}

TEST (SquovalMix, NoWetGivesTheDryPathAlignedAndScaledByTheOutput)
{
    Rig rig (rate, 512, { { "mix", 0.0f }, { "thresh", -40.0f }, { "output", -6.0f } }, false);
    const auto in = qtest::noise ((int) rate / 2, 0.5, 7);
    const auto out = rig.renderMono (in);
    const int latency = rig.processor->getReportedLatency();
    const auto pulse = sqtest::bandLimitedImpulse (4096, 1000);
    EXPECT_EQ (sqtest::loudestIndex (rig.renderMono (pulse)) - 1000, latency);
    // Compression, warmth and clip are on, but none of it reaches the output.
    EXPECT_NEAR (qtest::rmsDb (out, 2000) - qtest::rmsDb (in, 2000 - latency, (int) out.size() - latency), -6.0, 0.1);
}

TEST (SquovalLatency, TheReportedLatencyIsTheDelayOfAnImpulse)
{
    // The 2x filters delay the audio band by 3 samples (2.9 to 3.2 from 1 to 10 kHz); a full-band
    // click peaks a sample later, on the filters' ringing near Nyquist, so the impulse measured
    // here is band-limited.
    for (double r : { 44100.0, 48000.0, 96000.0 })
    {
        Rig rig (r, 256, { { "thresh", 0.0f } });
        const auto out = rig.renderMono (sqtest::bandLimitedImpulse (4096, 1000));
        EXPECT_EQ (sqtest::loudestIndex (out) - 1000, rig.processor->getReportedLatency()) << r;
        EXPECT_EQ (rig.processor->getLatencySamples(), 3) << r;
        EXPECT_EQ (rig.processor->getTailLengthSeconds(), 0.0);
    }
}

TEST (SquovalBypass, CrossfadesInTenMillisecondsToTheInputDelayedByTheLatency)
{
    Rig rig (rate, 128, {}, false);
    const auto in = qtest::noise ((int) rate, 0.5, 3);
    const int at = 128 * 188;
    const auto out = rig.renderMono (in, 128, [&] (int pos) { if (pos == at) rig.set ({ { "bypass", 1.0f } }); });
    const int latency = rig.processor->getReportedLatency();
    const int settled = at + (int) (0.01 * rate) + 1;
    for (int i = settled; i < (int) out.size(); ++i)
        ASSERT_EQ (out[(size_t) i], in[(size_t) (i - latency)]) << i;
    // Halfway through the fade the output is neither signal.
    const int mid = at + (int) (0.005 * rate);
    EXPECT_NE (out[(size_t) mid], in[(size_t) (mid - latency)]);
}

TEST (SquovalIdle, LongSilenceSkipsTheEngineAndComesOutAsExactZeros)
{
    Rig rig (rate, 512, {}, false);
    const auto sound = qtest::noise ((int) rate / 2, 0.5, 5);
    rig.renderMono (sound);
    const auto silence = rig.renderMono (std::vector<float> ((size_t) rate * 15, 0.0f));
    ASSERT_TRUE (rig.processor->isSettled());
    // The last second: skipped blocks, exact zeros.
    for (size_t i = silence.size() - (size_t) rate; i < silence.size(); ++i)
        ASSERT_EQ (silence[i], 0.0f) << i;
    // And sound after it is processed again at once.
    const auto again = rig.renderMono (sound);
    EXPECT_GT (qtest::peak (again, 0, 512), 0.05);
}
TEST (SquovalIdle, SkipsWithinTwoSecondsOfTheLastAudibleOutputWithTheEnvelopesFallingAsIfProcessed)
{
    // Heavy compression with automatic makeup leaves envelopes that take seconds to fall. The
    // second rig hears a click at -114 dB every 2048 samples in the silence: too quiet to move
    // the detector, loud enough to keep its engine running, so it shows what processing the
    // silence would have done.
    const sqtest::Values settings { { "thresh", -40.0f }, { "release", 6.0f } };
    const auto loud = qtest::noise ((int) rate * 3 / 2, 0.5, 5);
    const int n = (int) rate * 3;
    std::vector<float> quiet ((size_t) n, 0.0f), clicks ((size_t) n, 0.0f);
    for (int i = 0; i < n; i += 2048)
        clicks[(size_t) i] = 2.0e-6f;
    for (int block : { 32, 512 })
    {
        Rig skipping (rate, block, settings, false), processed (rate, block, settings, false);
        skipping.renderMono (loud);
        processed.renderMono (loud);
        const float before = skipping.processor->engine().autoGainDb();
        ASSERT_GT (before, 5.0f);

        int firstSkip = -1;
        const auto out = skipping.renderMono (quiet, block, [&] (int pos)
        {
            const bool skipped = skipping.processor->skippedLastBlock();
            if (skipped && firstSkip < 0)
                firstSkip = pos - block;
            EXPECT_TRUE (firstSkip < 0 || skipped) << "ran again at " << pos;
        });
        processed.renderMono (clicks, block, [&] (int) { EXPECT_FALSE (processed.processor->skippedLastBlock()); });

        int lastAudible = 0;
        for (int i = 0; i < n; ++i)
            if (std::abs (out[(size_t) i]) > 1.0e-6f)
                lastAudible = i;
        ASSERT_GE (firstSkip, 0) << block;
        EXPECT_LE (firstSkip - lastAudible, (int) (2.0 * rate)) << block;
        // Three seconds on, the makeup and the reduction have fallen as far in both.
        const auto& a = skipping.processor->engine();
        const auto& b = processed.processor->engine();
        EXPECT_LT (b.autoGainDb(), 0.5f * before) << block; // it did fall
        EXPECT_NEAR (a.autoGainDb(), b.autoGainDb(), 0.05f) << block;
        EXPECT_NEAR (a.gainReductionDb(), b.gainReductionDb(), 0.05f) << block;
    }
}
} // namespace
} // namespace qv::compressor
