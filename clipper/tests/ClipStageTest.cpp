// The clip stage measured through the processor: bounds, shapes, the limiter, density, the band
// split and what the stage publishes for the panel.

#include "ClipTestSupport.h"

#include <gtest/gtest.h>

namespace qv::clipper
{
using cliptest::Rig;
namespace
{
constexpr double rate = 48000.0;

float maxAbs (const juce::AudioBuffer<float>& b, int start = 0)
{
    float m = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        m = std::max (m, b.getMagnitude (c, start, b.getNumSamples() - start));
    return m;
}
} // namespace

TEST (ClipStage, OutputNeverPassesFullScaleOnASineTwentyDecibelsHot)
{
    struct Mode
    {
        const char* what;
        cliptest::Settings settings;
    };
    const Mode modes[] = {
        { "soft, no drive", { { ids::drive, 0.0f } } },
        { "soft, full drive", { { ids::link, 0.0f }, { ids::drive, 18.0f } } },
        { "hard", { { ids::link, 0.0f }, { ids::hard, 1.0f }, { ids::drive, 6.0f } } },
        { "limit", { { ids::link, 0.0f }, { ids::limit, 1.0f }, { ids::drive, 9.0f } } },
        { "limit, fast release", { { ids::limit, 1.0f }, { ids::release, 5.0f } } },
        { "soft, band", { { ids::bandlo, 120.0f }, { ids::bandhi, 4000.0f }, { ids::link, 0.0f } } },
        { "hard, band, drive", { { ids::link, 0.0f }, { ids::hard, 1.0f }, { ids::bandlo, 300.0f }, { ids::drive, 18.0f } } },
        { "limit, density", { { ids::limit, 1.0f }, { ids::density, 100.0f } } },
        { "soft, density, high band", { { ids::density, 100.0f }, { ids::bandhi, 2000.0f } } },
    };

    // Two tones so the peaks wander: one inside any band, one below.
    auto x = qtest::sine (997.0, rate, 24000, 10.0);
    const auto low = qtest::sine (61.0, rate, 24000, 10.0);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.5f * (x[i] + low[i]);

    for (const auto& mode : modes)
    {
        Rig rig (rate, 512, mode.settings);
        const auto out = rig.render (qtest::toBuffer (x, 2));
        EXPECT_TRUE (qtest::allFinite (out)) << mode.what;
        EXPECT_LE (maxAbs (out), 1.0f) << mode.what;
        EXPECT_GT (maxAbs (out), 0.5f) << mode.what; // something came out
    }
}

TEST (ClipStage, HardModeCutsAFullScaleSineFlatAtExactlyOneAndReportsWhatItShaved)
{
    Rig rig (rate, 480, { { ids::link, 0.0f }, { ids::hard, 1.0f }, { ids::drive, 6.0f } });
    ASSERT_FLOAT_EQ (rig.value (ids::volume), 0.0f);

    const auto in = qtest::sine (1000.0, rate, 48000, 1.0);
    const auto out = rig.renderMono (in);
    const int settled = 4800;

    float top = -2.0f, bottom = 2.0f;
    int onTheCeiling = 0;
    for (size_t i = settled; i < out.size(); ++i)
    {
        top = std::max (top, out[i]);
        bottom = std::min (bottom, out[i]);
        onTheCeiling += std::abs (out[i]) >= 0.997f ? 1 : 0;
    }
    EXPECT_EQ (top, 1.0f);
    EXPECT_EQ (bottom, -1.0f);
    // A sine driven 6 dB over is past full scale for two thirds of each cycle: there the output
    // sits flat on the ceiling (within the down-sampler's ripple of a few parts in a thousand).
    EXPECT_GT (onTheCeiling, (int) (out.size() - settled) / 2);

    auto& pub = rig.processor->published();
    EXPECT_NEAR (clipper::takeMax (pub.shavedDb), 6.0f, 0.2f);
    EXPECT_FLOAT_EQ (clipper::takeMax (pub.outputPeakLeft), 1.0f);
    EXPECT_FLOAT_EQ (clipper::takeMax (pub.outputPeakRight), 1.0f);

    // The latest column: input near full scale, output at the ceiling, i.e. -6 dB in input units.
    const auto& cols = pub.columns;
    const int last = (cols.writeIndex.load() + clipper::ScopeColumns::size - 1) % clipper::ScopeColumns::size;
    EXPECT_NEAR (cols.inputPositive[(size_t) last].load(), 1.0f, 0.01f);
    EXPECT_NEAR (cols.inputNegative[(size_t) last].load(), 1.0f, 0.01f);
    EXPECT_NEAR (cols.outputPositive[(size_t) last].load(), 0.5012f, 0.002f);
    EXPECT_NEAR (cols.outputNegative[(size_t) last].load(), 0.5012f, 0.002f);
    // 100 ms of sound fills 12 or 13 columns of 8 ms each.
    EXPECT_NEAR (cols.writeIndex.load(), 125, 1);
}

TEST (ClipStage, WithLinkOnTheVolumeFollowsTheDriveTheOtherWay)
{
    struct Case
    {
        bool link;
        float startDrive, startVolume, newDrive, expectedVolume;
    };
    const Case cases[] = {
        { true, 0.0f, 0.0f, 6.0f, -6.0f },
        { true, 6.0f, -6.0f, 2.5f, -2.5f },
        { true, 12.0f, -20.0f, 18.0f, -24.0f }, // stops at the end of the volume range
        { true, 10.0f, -1.0f, 0.0f, 0.0f },     // and at 0 dB on the way up
        { false, 0.0f, -3.0f, 6.0f, -3.0f },
    };
    for (const auto& c : cases)
    {
        Rig rig (rate, 512, { { ids::link, 0.0f }, { ids::drive, c.startDrive }, { ids::volume, c.startVolume } });
        rig.set ({ { ids::link, c.link ? 1.0f : 0.0f } });
        rig.set ({ { ids::drive, c.newDrive } });
        EXPECT_NEAR (rig.value (ids::volume), c.expectedVolume, 1.0e-4f) << c.startDrive << " -> " << c.newDrive;
    }

    // Moving the volume never moves the drive.
    Rig rig (rate, 512, { { ids::drive, 4.0f } });
    rig.set ({ { ids::volume, -10.0f } });
    EXPECT_FLOAT_EQ (rig.value (ids::drive), 4.0f);

    // And the sound: a full-scale sine in hard mode at 6 dB drive comes out at half scale.
    Rig hard (rate, 480, { { ids::hard, 1.0f } });
    hard.set ({ { ids::drive, 6.0f } });
    const auto out = hard.renderMono (qtest::sine (1000.0, rate, 24000));
    EXPECT_NEAR (qtest::peak (out, 4800), qtest::dbToGain (-6.0), 1.0e-3);
}

TEST (ClipStage, LimitModeHoldsTheOversampledPeaksAtFullScaleWithFarLessDistortionThanHardClipping)
{
    const auto in = qtest::toBuffer (qtest::sine (1000.0, rate, 48000, 1.0), 2);

    Rig limit (rate, 480, { { ids::link, 0.0f }, { ids::limit, 1.0f }, { ids::drive, 12.0f } });
    juce::MidiBuffer midi;
    float oversampledPeak = 0.0f;
    std::vector<float> limited;
    for (int pos = 0; pos < in.getNumSamples(); pos += 480)
    {
        juce::AudioBuffer<float> io (2, 480);
        for (int c = 0; c < 2; ++c)
            io.copyFrom (c, 0, in, c, pos, 480);
        limit.processor->processBlock (io, midi);
        const auto& up = limit.processor->core().lastOversampled();
        ASSERT_EQ (up.getNumSamples(), 480u * 4u);
        for (size_t c = 0; c < up.getNumChannels(); ++c)
            for (size_t j = 0; j < up.getNumSamples(); ++j)
                oversampledPeak = std::max (oversampledPeak, std::abs (up.getSample ((int) c, (int) j)));
        limited.insert (limited.end(), io.getReadPointer (0), io.getReadPointer (0) + 480);
    }
    EXPECT_LE (oversampledPeak, 1.0f);
    EXPECT_GT (oversampledPeak, 0.99f);

    Rig hard (rate, 480, { { ids::link, 0.0f }, { ids::hard, 1.0f }, { ids::drive, 12.0f } });
    const auto clipped = hard.renderMono (qtest::channel (in, 0));

    const double limitThd = cliptest::thd (limited, 1000.0, rate, 24000, 48000);
    const double hardThd = cliptest::thd (clipped, 1000.0, rate, 24000, 48000);
    EXPECT_LT (limitThd, 0.01);
    EXPECT_GT (hardThd, 0.2);
    EXPECT_LT (limitThd * 20.0, hardThd);
}

TEST (ClipStage, LimiterHoldsTenMillisecondsAfterThePeakThenRecoversWithTheReleaseTime)
{
    // Straight on the stage, one channel, so the gain can be read block by block.
    clipper::ClipCore core;
    clipper::Published pub;
    core.prepare (rate, 48, 1);
    core.jumpRamps (1.0f, 1.0f);
    clipper::Settings s;
    s.limit = true;
    s.releaseMs = 60.0f;

    // One peak at twice full scale, then silence.
    juce::AudioBuffer<float> block (1, 48);
    std::vector<float> gains;
    for (int b = 0; b < 200; ++b)
    {
        block.clear();
        if (b == 0)
            block.setSample (0, 10, 2.0f);
        core.process (block, 0, 48, s, pub);
        gains.push_back (core.getLimiterGain());
    }
    const float floor = *std::min_element (gains.begin(), gains.end());
    EXPECT_LT (floor, 0.7f); // the impulse's oversampled peak, pulled to full scale

    // Held through the first 10 ms (blocks are 1 ms), released after.
    EXPECT_EQ (gains[8], floor);
    EXPECT_GT (gains[12], floor);
    // One release time after the hold ends, 1 - 1/e of the way back.
    const float expected = 1.0f - (1.0f - floor) * std::exp (-1.0f);
    EXPECT_NEAR (gains[10 + 60], expected, 0.02f);
    EXPECT_NEAR (gains[199], 1.0f, 0.05f);

    // Switching limit off puts the limiter at rest at once; back on, it starts from unity.
    s.limit = false;
    core.process (block, 0, 48, s, pub);
    EXPECT_EQ (core.getLimiterGain(), 1.0f);
    EXPECT_EQ (core.getLimiterHold(), 0);
}

TEST (ClipStage, FullDensityLiftsAQuietSineByAboutThreeAndAHalfDecibels)
{
    for (bool limit : { false, true })
    {
        Rig rig (rate, 512, { { ids::density, 100.0f }, { ids::limit, limit ? 1.0f : 0.0f } });
        const auto in = qtest::sine (1000.0, rate, 48000, qtest::dbToGain (-30.0));
        const auto out = rig.renderMono (in);
        const double lift = qtest::gainToDb (qtest::toneAmplitude (out, 1000.0, rate, 9600, 48000)
                                             / qtest::toneAmplitude (in, 1000.0, rate, 9600, 48000));
        EXPECT_NEAR (lift, 3.5, 0.1) << (limit ? "limit" : "soft");
    }
}

TEST (ClipStage, OnlyTheBandGetsClipped)
{
    // Hard clip 6 dB over, only 120 Hz .. 4 kHz; the volume leaves room so the output bound
    // does not touch what passes.
    const cliptest::Settings band = { { ids::link, 0.0f }, { ids::hard, 1.0f }, { ids::drive, 6.0f },
                                      { ids::volume, -7.0f }, { ids::bandlo, 120.0f }, { ids::bandhi, 4000.0f } };
    const double expectedGain = qtest::dbToGain (6.0 - 7.0);

    Rig lowRig (rate, 512, band);
    const auto low = lowRig.renderMono (qtest::sine (50.0, rate, 96000));
    EXPECT_NEAR (qtest::toneAmplitude (low, 50.0, rate, 48000, 96000), expectedGain, 0.02);
    EXPECT_LT (cliptest::thd (low, 50.0, rate, 48000, 96000), 0.01);

    Rig midRig (rate, 512, band);
    const auto mid = midRig.renderMono (qtest::sine (1000.0, rate, 96000));
    EXPECT_LT (qtest::toneAmplitude (mid, 1000.0, rate, 48000, 96000), expectedGain * 0.7);
    EXPECT_GT (cliptest::thd (mid, 1000.0, rate, 48000, 96000), 0.1);
    EXPECT_GT (clipper::takeMax (midRig.processor->published().shavedDb), 4.0f);
}

TEST (ClipStage, TheThreeBandsSumFlatWhileNothingIsClipped)
{
    struct Band
    {
        float lo, hi;
    };
    for (const auto& b : { Band { 120.0f, 4000.0f }, Band { 20.0f, 200.0f }, Band { 800.0f, 20000.0f } })
        for (double hz : { 40.0, 120.0, 500.0, 1000.0, 4000.0, 12000.0 })
        {
            Rig rig (rate, 512, { { ids::bandlo, b.lo }, { ids::bandhi, b.hi } });
            const auto in = qtest::sine (hz, rate, 48000, 0.1);
            const auto out = rig.renderMono (in);
            const double gainDb = qtest::gainToDb (qtest::toneAmplitude (out, hz, rate, 24000, 48000)
                                                   / qtest::toneAmplitude (in, hz, rate, 24000, 48000));
            EXPECT_NEAR (gainDb, 0.0, 0.05) << b.lo << ".." << b.hi << " at " << hz << " Hz";
        }
}

TEST (ClipStage, SoftModeIsTransparentBelowTheKneeAndRoundsAbove)
{
    // No drive: knee at 0.999, so a -1 dB sine passes untouched (delayed by the latency).
    Rig clean (rate, 512);
    const int latency = clean.processor->getReportedLatency();
    const auto in = qtest::sine (1000.0, rate, 24000, 0.89);
    const auto out = clean.renderMono (in);
    double worst = 0.0;
    for (size_t i = 4800; i < out.size(); ++i)
        worst = std::max (worst, (double) std::abs (out[i] - in[i - (size_t) latency]));
    EXPECT_LT (worst, 2.0e-3);

    // 6 dB of drive: knee at 0.5, full scale reached at 1.5 of the driven signal, so a sine
    // driven to 1.2 peaks near softKnee (1.2, 0.5) = 0.955.
    Rig round (rate, 512, { { ids::link, 0.0f }, { ids::drive, 6.0f } });
    const auto rounded = round.renderMono (qtest::sine (1000.0, rate, 24000, 1.2 / qtest::dbToGain (6.0)));
    EXPECT_NEAR (qtest::peak (rounded, 4800), clipper::softKnee (1.2f, 0.5f), 0.01);
}
} // namespace qv::clipper
