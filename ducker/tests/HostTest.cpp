// The built Nebbit.vst3 through our headless VST3 host: its buses, the layouts a host may choose,
// the latency it reports against the delay measured on an impulse, and a kick on the side chain.

#include "testing/Measure.h"
#include "testing/Signals.h"
#include "tools/vst3host/Plugin.h"

#include <gtest/gtest.h>

namespace qv::ducker
{
namespace
{
// A failed load records the loader's error text and returns null rather than stopping the test, so
// a caller has to assert the pointer before using it.
std::unique_ptr<host::Plugin> loadNebbit (double rate = 48000.0, int block = 256)
{
    juce::String error;
    auto p = host::Plugin::loadVst3 (juce::File (QUORVEL_VST3_DIR).getChildFile ("Nebbit.vst3"), error, { rate, block, true });
    EXPECT_NE (p, nullptr) << error;
    return p;
}

/** Main input on channels 0.., the side chain after it; returns the main output channels. */
std::vector<std::vector<float>> run (host::Plugin& p, const std::vector<float>& bass, const std::vector<float>& kick)
{
    // The kick is read at the same positions as the bass, so it must be empty or at least as long.
    // The plugin must be prepared already, since maxBlock() sets the block size.
    const int n = (int) bass.size(), block = p.maxBlock();
    std::vector<std::vector<float>> out ((size_t) p.mainOutputChannels(), std::vector<float> ((size_t) n));
    host::runOnAudioThread ([&]
    {
        juce::AudioBuffer<float> io (std::max (1, p.bufferChannels()), block);
        juce::MidiBuffer midi;
        for (int pos = 0; pos < n; pos += block)
        {
            const int len = std::min (block, n - pos);
            // The view shares io's memory and only shortens the block. 12000 samples in blocks of
            // 256 make 46 full blocks and a last one of 224.
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), io.getNumChannels(), len);
            // The plugin processes in place, so the previous block's output is still here. Without
            // clearing, it would feed the side chain whenever the kick is empty.
            view.clear();
            for (int c = 0; c < p.mainInputChannels(); ++c)
                view.copyFrom (c, 0, bass.data() + pos, len);
            if (! kick.empty())
                for (int c = p.mainInputChannels(); c < p.totalInputChannels(); ++c)
                    view.copyFrom (c, 0, kick.data() + pos, len);
            midi.clear();
            p.process (view, midi);
            // In place also means that the main output lies in the first channels, where the main
            // input was.
            for (int c = 0; c < (int) out.size(); ++c)
                std::copy (view.getReadPointer (c), view.getReadPointer (c) + len, out[(size_t) c].begin() + pos);
        }
    });
    return out;
}
} // namespace

TEST (NebbitHost, LoadsWithItsThreeBusesEnabled)
{
    auto p = loadNebbit();
    ASSERT_NE (p, nullptr);
    auto& proc = p->processor();
    ASSERT_EQ (proc.getBusCount (true), 2);
    ASSERT_EQ (proc.getBusCount (false), 1);
    EXPECT_EQ (proc.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (proc.getBus (true, 1)->getName(), "Sidechain (kick)");
    EXPECT_EQ (proc.getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (proc.getBus (true, 0)->isEnabled());
    EXPECT_TRUE (proc.getBus (true, 1)->isEnabled());
    EXPECT_TRUE (proc.getBus (false, 0)->isEnabled());
    EXPECT_EQ (p->mainInputChannels(), 2);
    EXPECT_EQ (p->sideChainChannels(), 2);
    EXPECT_EQ (p->mainOutputChannels(), 2);
    EXPECT_EQ (proc.getTailLengthSeconds(), 0.0);
    EXPECT_EQ ((int) p->ownParameters().size(), 9);
    EXPECT_EQ (proc.getNumPrograms(), 8);
    EXPECT_EQ (proc.getProgramName (7), "Full Pump");
}

TEST (NebbitHost, MainInEqualsMainOutInEveryLayoutAHostMayChoose)
{
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    const auto off = juce::AudioChannelSet::disabled();
    struct Case
    {
        juce::AudioChannelSet main, side;
    };
    for (const auto& c : { Case { stereo, stereo }, Case { mono, mono }, Case { stereo, mono }, Case { mono, stereo },
                           Case { stereo, off }, Case { mono, off } })
    {
        auto p = loadNebbit();
        ASSERT_NE (p, nullptr);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.main);
        layout.inputBuses.add (c.side);
        layout.outputBuses.add (c.main);
        // The loader hands the plugin over already prepared. The layout is changed between
        // release() and a new prepare(), so that processing is set up for the new channel counts.
        p->release();
        ASSERT_TRUE (p->processor().setBusesLayout (layout)) << c.main.getDescription() << " / " << c.side.getDescription();
        p->prepare (48000.0, 256);
        EXPECT_EQ (p->mainInputChannels(), c.main.size());
        EXPECT_EQ (p->mainOutputChannels(), c.main.size());
        EXPECT_EQ (p->sideChainChannels(), c.side.size());

        const auto bass = qtest::noise (12000, 0.5, 21);
        const auto out = run (*p, bass, {});
        // With a silent side chain the output must be the input delayed by 1120 samples, bit for
        // bit, although the default depth is 8 dB. Output sample 1120 is compared with input
        // sample 0, which leaves 10880 comparisons per channel. Counting mismatches gives one
        // failure per layout instead of thousands.
        int mismatches = 0;
        for (const auto& channel : out)
            for (int i = 1120; i < 12000; ++i)
                mismatches += channel[(size_t) i] == bass[(size_t) (i - 1120)] ? 0 : 1;
        EXPECT_EQ (mismatches, 0) << c.main.getDescription() << " / " << c.side.getDescription();
    }

    // A main output unlike the main input is refused.
    auto p = loadNebbit();
    ASSERT_NE (p, nullptr);
    juce::AudioProcessor::BusesLayout odd;
    odd.inputBuses.add (mono);
    odd.inputBuses.add (stereo);
    odd.outputBuses.add (stereo);
    p->release();
    // The result is not examined here; what is tested is the state after preparing again, where
    // main input and output must have the same width.
    p->processor().setBusesLayout (odd);
    p->prepare (48000.0, 256);
    EXPECT_EQ (p->mainInputChannels(), p->mainOutputChannels());
}

TEST (NebbitHost, TheReportedLatencyIsTheMeasuredDelayOfAnImpulse)
{
    struct Case
    {
        double rate;
        int latency;
    };
    // The latency is not one fixed time: 1120 samples at 48 kHz and 2240 at 96 kHz are both 23.3
    // ms, but 980 at 44.1 kHz is 22.2 ms and 140 at 8 kHz is 17.5 ms. Each rate therefore has its
    // own expected number.
    for (const auto& c : { Case { 44100.0, 980 }, Case { 48000.0, 1120 }, Case { 96000.0, 2240 }, Case { 8000.0, 140 } })
    {
        auto p = loadNebbit (c.rate, 512);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->processor().getLatencySamples(), c.latency) << c.rate;
        EXPECT_EQ (host::vst3ProcessorLatency (p->processor()), c.latency) << c.rate;
        // The length leaves room for the delayed impulse at each rate. At 48 kHz it is 7360
        // samples, and the impulse put in at 1500 must come out at 2620.
        const auto in = qtest::impulse (c.latency * 3 + 4000, 1500, 0.5f);
        const auto out = run (*p, in, {});
        const auto loudest = std::max_element (out[0].begin(), out[0].end());
        EXPECT_EQ ((int) (loudest - out[0].begin()), 1500 + c.latency) << c.rate;
        EXPECT_EQ (*loudest, 0.5f) << c.rate;
    }
}

TEST (NebbitHost, AKickOnTheSideChainDucksTheLowsOfTheBass)
{
    auto p = loadNebbit (48000.0, 512);
    ASSERT_NE (p, nullptr);
    const int n = 48000;
    const auto bass = qtest::sine (40.0, 48000.0, n, 0.4);
    auto kick = qtest::sine (50.0, 48000.0, n, 0.6);
    // The first 12000 samples stay without a kick, as the reference level. Both tones lie below
    // the default 120 Hz split, so ducking only the lows still reaches the whole bass.
    std::fill (kick.begin(), kick.begin() + 12000, 0.0f);
    const auto out = run (*p, bass, kick);
    // Whole periods of 40 Hz before the kick and once the dip has settled: the default 8 dB.
    const double before = qtest::toneAmplitude (out[0], 40.0, 48000.0, 12000 - 9600, 12000);
    // A 40 Hz period is 1200 samples, so the first window holds 8 periods and this one 16. The
    // first starts at 2400, past the 1120 samples of latency, and this one starts 12000 samples
    // after the kick sets in.
    const double after = qtest::toneAmplitude (out[1], 40.0, 48000.0, 24000, 24000 + 19200);
    EXPECT_NEAR (20.0 * std::log10 (after / before), -8.0, 0.1);
}
} // namespace qv::ducker
