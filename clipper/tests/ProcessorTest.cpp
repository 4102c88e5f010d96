// The processor around the stage: latency, bypass, the silence shortcut, block sizes, layouts.

#include "ClipTestSupport.h"

#include <gtest/gtest.h>

namespace qv::clipper
{
using cliptest::Rig;
TEST (RazzekProcessor, ReportedLatencyIsTheMeasuredDelayOfAnImpulseAtEveryRate)
{
    // -1 marks that no rate has been measured yet; the first pass replaces it and the later rates
    // are compared with it.
    int first = -1;
    for (double sr : { 44100.0, 48000.0, 96000.0 })
    {
        Rig rig (sr, 256);
        const int reported = rig.processor->getLatencySamples();
        // The host compensates by JUCE's number while the bypass test below uses the processor's
        // own, so the two may not drift apart.
        EXPECT_EQ (reported, rig.processor->getReportedLatency());

        const auto in = qtest::impulse (4096, 1000, 0.5f);
        const auto out = rig.renderMono (in);
        // The search covers lags up to 200 samples, so a latency beyond that could not be found
        // here.
        EXPECT_EQ (qtest::bestLag (in, out, 200), reported) << sr;
        // The impulse's own peak lands there too, not just its centre of mass.
        const auto peakAt = std::max_element (out.begin(), out.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
        EXPECT_EQ ((int) (peakAt - out.begin()) - 1000, reported) << sr;

        if (first < 0)
            first = reported;
        // Counted in samples, not in time: the same count is a shorter delay at 96 kHz than at
        // 44.1 kHz.
        EXPECT_EQ (reported, first) << "the oversampler's delay does not depend on the rate";
    }
    EXPECT_GT (first, 0);
}

TEST (RazzekProcessor, BypassGivesTheInputDelayedByTheLatencyAfterTenMillisecondsAndFadesBackIn)
{
    for (double sr : { 44100.0, 96000.0 })
    {
        // Link is on by default, so 12 dB of drive takes the volume to -12 dB, a factor of about
        // 0.25. That is why the clipped part is expected under 0.3, while bypassed noise would
        // come near 0.9.
        Rig rig (sr, 64, { { ids::hard, 1.0f }, { ids::drive, 12.0f } });
        const int latency = rig.processor->getReportedLatency();
        const auto in = qtest::noise ((int) sr, 0.9, 3);

        // A quarter second processed, then bypass on for the rest.
        const int switchAt = (int) (sr * 0.25) / 64 * 64;
        juce::AudioBuffer<float> out (2, (int) in.size());
        juce::MidiBuffer midi;
        for (int pos = 0; pos < (int) in.size(); pos += 64)
        {
            // The switch time was rounded down to a whole block so that this comparison hits: at
            // 44100 Hz, 11025 becomes 172 * 64 = 11008. Otherwise bypass would never be set.
            if (pos == switchAt)
                rig.set ({ { ids::bypass, 1.0f } });
            // One second at 44100 Hz is 689 blocks of 64 and a last one of 4 samples.
            const int n = std::min (64, (int) in.size() - pos);
            juce::AudioBuffer<float> io (2, n);
            for (int c = 0; c < 2; ++c)
                io.copyFrom (c, 0, in.data() + pos, n);
            rig.processor->processBlock (io, midi);
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, pos, io, c, 0, n);
        }

        // The fade takes 10 ms, 441 samples at 44100 Hz, and one more sample is allowed for its
        // end; from there on the output has to be exact.
        const int exactFrom = switchAt + (int) std::ceil (sr * 0.01) + 1;
        int mismatches = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = exactFrom; i < (int) in.size(); ++i)
                mismatches += out.getSample (c, i) == in[(size_t) (i - latency)] ? 0 : 1;
        // Compared with == and no tolerance: a bypassed sample must be the delayed input bit for
        // bit, with no gain or filter left in its path. Counting the misses gives one failure per
        // rate instead of thousands.
        EXPECT_EQ (mismatches, 0) << sr;
        // Before the switch it was really clipping.
        EXPECT_LT (out.getMagnitude (0, switchAt - 4096, 4096), 0.3f) << sr;
    }

    // Back on: the processed signal returns within 10 ms (plus the filters' settling), with the
    // stage reset on the way.
    Rig rig (48000.0, 64, { { ids::bypass, 1.0f } });
    // The same input through a processor that was never bypassed, as the measure for the one that
    // comes back.
    Rig reference (48000.0, 64);
    const auto in = qtest::sine (440.0, 48000.0, 24000, 0.5);
    juce::MidiBuffer midi;
    std::vector<float> a, b;
    for (int pos = 0; pos < 24000; pos += 64)
    {
        if (pos == 9600)
            rig.set ({ { ids::bypass, 0.0f } });
        juce::AudioBuffer<float> x (2, 64), y (2, 64);
        for (int c = 0; c < 2; ++c)
        {
            x.copyFrom (c, 0, in.data() + pos, 64);
            y.copyFrom (c, 0, in.data() + pos, 64);
        }
        rig.processor->processBlock (x, midi);
        reference.processor->processBlock (y, midi);
        a.insert (a.end(), x.getReadPointer (0), x.getReadPointer (0) + 64);
        b.insert (b.end(), y.getReadPointer (0), y.getReadPointer (0) + 64);
    }
    double worst = 0.0;
    // 9600 is where bypass ends, on block 150; the first 480 samples after it are the 10 ms fade
    // and the next 480 leave the filters time to settle.
    for (size_t i = 9600 + 480 + 480; i < a.size(); ++i)
        worst = std::max (worst, (double) std::abs (a[i] - b[i]));
    EXPECT_LT (worst, 1.0e-3);
    EXPECT_TRUE (rig.processor->isSettled());
}

TEST (RazzekProcessor, SilenceStopsTheWorkOnceTheScopeIsEmptyAndSoundStartsItAgainAtOnce)
{
    Rig rig (48000.0, 512, { { ids::limit, 1.0f } });
    auto& cols = rig.processor->published().columns;

    // Some sound, then silence.
    rig.renderMono (qtest::sine (1000.0, 48000.0, 4800, 2.0));
    std::vector<int> indexAfterBlock;
    juce::MidiBuffer midi;
    float loudest = 0.0f;
    // 328 blocks, about 3.5 s, which leaves some 0.6 s after the expected stop.
    const int blocks = (int) (3.5 * 48000 / 512);
    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> io (2, 512);
        io.clear();
        rig.processor->processBlock (io, midi);
        if (b > 0) // the first block still carries the tone's tail out of the filters
            loudest = std::max (loudest, io.getMagnitude (0, 0, 512));
        indexAfterBlock.push_back (cols.writeIndex.load());
    }
    // Exactly zero and not just quiet, from the second silent block on, whether the stage is still
    // running or already skipped.
    EXPECT_EQ (loudest, 0.0f);

    // The columns stop moving after 362 columns, one block and the latency: about 2.9 s.
    int lastMove = 0;
    // A column lasts 8 ms, 384 samples, so a running stage finishes at least one in a block of
    // 512. An index that stands still over a block therefore means that the work has stopped.
    for (int b = 1; b < blocks; ++b)
        if (indexAfterBlock[(size_t) b] != indexAfterBlock[(size_t) b - 1])
            lastMove = b;
    const double stoppedAfter = (lastMove + 1) * 512 / 48000.0;
    // 2.896 s of columns plus 550 samples give about 2.907 s. The tolerance of 0.03 s is just
    // under three blocks, as the stop can only be seen at block ends.
    EXPECT_NEAR (stoppedAfter, 362 * 0.008 + (512 + 38) / 48000.0, 0.03);
    // At least ten still blocks at the end, so that the stop is a real one and not the end of the
    // loop.
    EXPECT_LT (lastMove, blocks - 10);

    // One sample of sound brings the stage back in the same block.
    juce::AudioBuffer<float> io (2, 512);
    io.clear();
    // In the middle of a silent block, so looking only at the block's first sample would miss it.
    io.setSample (0, 100, 0.5f);
    io.setSample (1, 100, 0.5f);
    const int before = cols.writeIndex.load();
    rig.processor->processBlock (io, midi);
    EXPECT_NE (cols.writeIndex.load(), before);
}

TEST (RazzekProcessor, AnyBlockSizeGivesTheSameOutput)
{
    // An amplitude of 1.5 goes over full scale and keeps the limiter at work, whose state must
    // carry over the block borders.
    const auto in = qtest::noise (20000, 1.5, 9);
    const cliptest::Settings settings = { { ids::limit, 1.0f }, { ids::bandlo, 200.0f }, { ids::density, 40.0f } };

    Rig reference (48000.0, 256, settings);
    const auto expected = reference.renderMono (in, 256);

    // 1, 7 and 255 put the borders at odd places, while 1000 and 4096 are longer than the 256 the
    // rig was built with.
    for (int block : { 1, 7, 255, 1000, 4096 })
    {
        Rig rig (48000.0, 256, settings);
        const auto out = rig.renderMono (in, block);
        double worst = 0.0;
        for (size_t i = 0; i < in.size(); ++i)
            worst = std::max (worst, (double) std::abs (out[i] - expected[i]));
        EXPECT_LT (worst, 1.0e-5) << "blocks of " << block;
    }
}

TEST (RazzekProcessor, AcceptsMonoAndStereoWithMatchingInputOnly)
{
    RazzekProcessor p;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool ok;
    };
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },  { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },   { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false }, { Set::disabled(), Set::stereo(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // Only asks whether the layout would be accepted; p keeps its stereo layout until
        // setBusesLayout below.
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.ok) << c.in.getDescription() << " -> " << c.out.getDescription();
    }

    // Mono runs and stays bounded.
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (Set::mono());
    mono.outputBuses.add (Set::mono());
    // Has to come before prepareToPlay, and stops the test on failure, because the buffers below
    // have a single channel.
    ASSERT_TRUE (p.setBusesLayout (mono));
    p.setParameterValue (ids::hard, 1.0f);
    p.prepareToPlay (48000.0, 128);
    juce::AudioBuffer<float> io (1, 128);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        // The last argument is the phase at the block's start. A period is 96 samples, so 128 do
        // not hold whole periods, and without it the tone would jump at each block.
        auto tone = qtest::sine (500.0, 48000.0, 128, 4.0, b * 128 * 2 * juce::MathConstants<double>::pi * 500.0 / 48000.0);
        io.copyFrom (0, 0, tone.data(), 128);
        p.processBlock (io, midi);
        peak = std::max (peak, io.getMagnitude (0, 0, 128));
    }
    // A tone of amplitude 4 into the hard clip at 0 dB reaches the ceiling exactly, neither over
    // it nor short of it.
    EXPECT_EQ (peak, 1.0f);
    // With one channel, both output meters must still show the same peak.
    EXPECT_FLOAT_EQ (clipper::takeMax (p.published().outputPeakRight), clipper::takeMax (p.published().outputPeakLeft));
}

TEST (RazzekProcessor, NothingFromTheAudioPathWhenGivenNaNFreeButDenormalAndHugeInput)
{
    Rig rig (48000.0, 512, { { ids::bandlo, 150.0f }, { ids::bandhi, 6000.0f }, { ids::limit, 1.0f } });
    std::vector<float> in (48000);
    // Tenths of a second alternate between values up to 6e-39, below the smallest normal float,
    // and swings of a million. Two of three loud samples are negative, so they also carry a large
    // offset into the band filters.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = (i / 4800) % 2 == 0 ? 1.0e-39f * (float) (i % 7) : (i % 3 == 0 ? 1.0e6f : -1.0e6f);
    const auto out = rig.renderMono (in);
    EXPECT_TRUE (qtest::allFinite (out.data(), (int) out.size()));
    EXPECT_LE (qtest::peak (out), 1.0);
}
} // namespace qv::clipper
