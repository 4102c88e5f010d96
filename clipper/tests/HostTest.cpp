// The built Razzek.vst3 loaded through our headless VST3 host, where it is the clipper's own: the
// latency it reports is the delay of an impulse, a program and its link survive a state round
// trip, and automated lanes do not double the link. What every product shows a host (class
// info, bypass, state, clean processing, the stress checks) is in the products' table
// (testing/products).

#include "testing/Measure.h"
#include "testing/Signals.h"
#include "tools/vst3host/Plugin.h"

#include <gtest/gtest.h>

namespace qv::clipper
{
namespace
{
std::unique_ptr<host::Plugin> loadRazzek (double rate, int block)
{
    juce::String error;
    auto p = host::Plugin::loadVst3 (juce::File (QUORVEL_VST3_DIR).getChildFile ("Razzek.vst3"), error,
                                       { rate, block, true });
    EXPECT_NE (p, nullptr) << error;
    return p;
}

void set (host::Plugin& p, const char* id, double plain)
{
    juce::String error;
    ASSERT_TRUE (p.setParameter (id, plain, host::ValueKind::plain, error)) << id << ": " << error;
}

/** Runs the input through in blocks; before each block, `beforeBlock (index)` may change things. */
juce::AudioBuffer<float> run (host::Plugin& p, const std::vector<float>& mono, int block,
                              const std::function<void (int)>& beforeBlock = {})
{
    juce::AudioBuffer<float> out (2, (int) mono.size());
    juce::MidiBuffer midi;
    host::runOnAudioThread ([&]
    {
        juce::AudioBuffer<float> io (p.bufferChannels(), block);
        int index = 0;
        for (int pos = 0; pos < (int) mono.size(); pos += block, ++index)
        {
            if (beforeBlock)
                beforeBlock (index);
            const int n = std::min (block, (int) mono.size() - pos);
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), io.getNumChannels(), n);
            for (int c = 0; c < view.getNumChannels(); ++c)
                view.copyFrom (c, 0, mono.data() + pos, n);
            midi.clear();
            p.process (view, midi);
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, pos, view, c, 0, n);
        }
    });
    return out;
}
} // namespace

TEST (RazzekHost, ReportedLatencyEqualsTheMeasuredDelayOfAnImpulse)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto p = loadRazzek (rate, 256);
        ASSERT_NE (p, nullptr);
        const int reported = p->processor().getLatencySamples();
        const auto in = qtest::impulse (8192, 2000, 0.5f);
        const auto out = qtest::channel (run (*p, in, 256), 0);
        EXPECT_EQ (qtest::bestLag (in, out, 400), reported) << rate;
        const auto loudest = std::max_element (out.begin(), out.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
        EXPECT_EQ ((int) (loudest - out.begin()) - 2000, reported) << rate;
        EXPECT_EQ (reported, 38) << rate; // the two-stage 4x design, the same at every rate
    }
}

TEST (RazzekHost, StateRestoresIntoAFreshInstanceWithoutTheLinkMovingTheVolume)
{
    auto a = loadRazzek (48000.0, 512);
    ASSERT_NE (a, nullptr);
    a->processor().setCurrentProgram (9);
    set (*a, "density", 25.0);
    set (*a, "link", 1.0);
    run (*a, qtest::silence (2048), 512);
    const auto blob = a->saveState();

    auto b = loadRazzek (48000.0, 512);
    ASSERT_NE (b, nullptr);
    b->restoreState (blob);
    run (*b, qtest::silence (2048), 512);
    EXPECT_EQ (b->processor().getCurrentProgram(), 9);
    // "Bass Grit": drive 8 dB, volume -9 dB (not moved again by the link), 100 Hz .. 2 kHz, hard.
    struct Expected
    {
        const char* id;
        float normalised;
    };
    const Expected expected[] = { { "drive", 8.0f / 18.0f }, { "volume", 15.0f / 24.0f }, { "hard", 1.0f },
                                  { "limit", 0.0f }, { "density", 0.25f }, { "link", 1.0f } };
    for (const auto& e : expected)
        EXPECT_NEAR (b->findParameter (e.id)->getValue(), e.normalised, 1.0e-5f) << e.id;

    // And it sounds the same.
    const auto in = qtest::sine (1000.0, 48000.0, 24000, 0.9);
    const auto outA = qtest::channel (run (*a, in, 512), 0);
    const auto outB = qtest::channel (run (*b, in, 512), 0);
    double worst = 0.0;
    for (size_t i = 0; i < outA.size(); ++i)
        worst = std::max (worst, (double) std::abs (outA[i] - outB[i]));
    EXPECT_LT (worst, 1.0e-6);
}

TEST (RazzekHost, AutomatedDriveAndVolumeLanesTogetherDoNotDoubleTheLink)
{
    // Hard clip, a full-scale sine: the output peak is the volume gain, so it tells the volume.
    for (bool volumeFirst : { false, true })
    {
        auto p = loadRazzek (48000.0, 480);
        ASSERT_NE (p, nullptr);
        set (*p, "hard", 1.0);
        auto* drive = p->findParameter ("drive");
        auto* volume = p->findParameter ("volume");
        const auto in = qtest::sine (1000.0, 48000.0, 48000);
        // Recorded with link on: drive 0 -> 6 dB, volume 0 -> -6 dB, both lanes, 30 blocks.
        const auto out = run (*p, in, 480, [&] (int b)
        {
            if (b > 30)
                return;
            const float d = 6.0f * (float) b / 30.0f;
            const float driveValue = d / 18.0f, volumeValue = (24.0f - d) / 24.0f;
            if (volumeFirst)
                volume->setValue (volumeValue);
            drive->setValue (driveValue);
            if (! volumeFirst)
                volume->setValue (volumeValue);
        });
        EXPECT_NEAR (qtest::gainToDb (qtest::peak (qtest::channel (out, 0), 38000)), -6.0, 0.1)
            << (volumeFirst ? "volume lane first" : "drive lane first");
    }

    // Drive automation alone: the link moves the volume.
    auto p = loadRazzek (48000.0, 480);
    ASSERT_NE (p, nullptr);
    set (*p, "hard", 1.0);
    auto* drive = p->findParameter ("drive");
    const auto out = run (*p, qtest::sine (1000.0, 48000.0, 48000), 480, [&] (int b)
    {
        if (b <= 30)
            drive->setValue (6.0f * (float) b / 30.0f / 18.0f);
    });
    EXPECT_NEAR (qtest::gainToDb (qtest::peak (qtest::channel (out, 0), 38000)), -6.0, 0.1);
}
} // namespace qv::clipper
