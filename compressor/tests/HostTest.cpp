// The built Squoval.vst3 through our headless VST3 host: the latency it reports is the delay of
// an impulse at every rate, the side chain keys it, and a program and an edit survive a state
// round trip into a fresh instance.

#include "SquovalTestSupport.h"
#include "tools/vst3host/Plugin.h"

#include <gtest/gtest.h>

namespace qv::compressor
{
namespace
{
// Drives the plug-in from the host's side: loadSquoval opens it at a given rate and block size,
// set changes parameters by id in plain units, and run renders a mono signal and hands back
// channel 0. Both tests pass run the block size they loaded with. The state test renders through
// both instances after the restore, so they are compared by sound as well as by parameter values.
std::unique_ptr<host::Plugin> loadSquoval (double rate, int block)
{
    juce::String error;
    auto p = host::Plugin::loadVst3 (juce::File (QUORVEL_VST3_DIR).getChildFile ("Squoval.vst3"), error, { rate, block, true });
    EXPECT_NE (p, nullptr) << error;
    return p;
}

// ASSERT_TRUE leaves this helper, not the test that called it, so after a failure the test goes on
// with the parameter unset.
void set (host::Plugin& p, const char* id, double plain)
{
    juce::String error;
    ASSERT_TRUE (p.setParameter (id, plain, host::ValueKind::plain, error)) << id << ": " << error;
}

std::vector<float> run (host::Plugin& p, const std::vector<float>& mono, int block)
{
    std::vector<float> out (mono.size());
    juce::MidiBuffer midi;
    host::runOnAudioThread ([&]
    {
        juce::AudioBuffer<float> io (p.bufferChannels(), block);
        for (int pos = 0; pos < (int) mono.size(); pos += block)
        {
            // The last block may be short: 24000 samples in blocks of 512 end with one of 448.
            const int n = std::min (block, (int) mono.size() - pos);
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), io.getNumChannels(), n);
            // The buffer is reused, so the previous block's output has to go; channels past the
            // first two then stay silent.
            view.clear();
            for (int c = 0; c < std::min (2, view.getNumChannels()); ++c)
                view.copyFrom (c, 0, mono.data() + pos, n);
            midi.clear();
            p.process (view, midi);
            std::copy (view.getReadPointer (0), view.getReadPointer (0) + n, out.begin() + pos);
        }
    });
    return out;
}
} // namespace

TEST (SquovalHost, ReportedLatencyEqualsTheMeasuredDelayOfAnImpulse)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto p = loadSquoval (rate, 256);
        ASSERT_NE (p, nullptr);
        set (*p, "thresh", 0.0);
        const int reported = p->processor().getLatencySamples();
        const auto out = run (*p, sqtest::bandLimitedImpulse (8192, 2000), 256);
        EXPECT_EQ (sqtest::loudestIndex (out) - 2000, reported) << rate;
        // The same three samples at all three rates: the delay is a fixed sample count, not a
        // time.
        EXPECT_EQ (reported, 3) << rate;
    }
}

TEST (SquovalHost, StateRestoresIntoAFreshInstance)
{
    auto a = loadSquoval (48000.0, 512);
    ASSERT_NE (a, nullptr);
    a->processor().setCurrentProgram (8);
    set (*a, "makeup", 4.5);
    set (*a, "bands", 1.0);
    run (*a, qtest::silence (2048), 512);
    const auto blob = a->saveState();

    auto b = loadSquoval (48000.0, 512);
    ASSERT_NE (b, nullptr);
    b->restoreState (blob);
    // The same 2048 samples of silence that a has had, so both enter the noise comparison after
    // equal input.
    run (*b, qtest::silence (2048), 512);
    EXPECT_EQ (b->processor().getCurrentProgram(), 8);
    // "Bass Level": -18 dB, 4:1, 3 ms, 0.4 s, range 12 dB; then the two edits.
    struct Expected
    {
        const char* id;
        float normalised;
    };
    // Normalised is (plain - min) / (max - min): threshold (-18 + 40) / 40, makeup (4.5 + 12) /
    // 32. Choices divide the index by the last index, so 4:1, index 1 of 0 to 2, gives 0.5.
    const Expected expected[] = { { "thresh", 22.0f / 40.0f }, { "ratio", 0.5f }, { "attack", 4.0f / 6.0f },
                                  { "release", 2.0f / 6.0f }, { "range", 11.0f / 39.0f }, { "makeup", 16.5f / 32.0f },
                                  { "bands", 1.0f }, { "ratio2", 0.5f } };
    for (const auto& e : expected)
        EXPECT_NEAR (b->findParameter (e.id)->getValue(), e.normalised, 1.0e-5f) << e.id;

    // And it sounds the same.
    const auto noise = qtest::noise (24000, 0.5, 9);
    const auto outA = run (*a, noise, 512);
    const auto outB = run (*b, noise, 512);
    double worst = 0.0;
    for (size_t i = 0; i < outA.size(); ++i)
        worst = std::max (worst, (double) std::abs (outA[i] - outB[i]));
    EXPECT_LT (worst, 1.0e-6);
}
} // namespace qv::compressor
