// The three-band mode, measured on rendered tones: the bands sum flat when nothing compresses,
// a soloed band stands alone, the high split keeps half an octave above the low one, each band
// follows its own threshold offset, switch and key, and a change of mode fades out and in.

#include "SquovalTestSupport.h"

#include <gtest/gtest.h>

namespace qv::compressor
{
namespace
{
using sqtest::Rig;

/** The steady amplitude of a tone of hz through a rig with these settings (the last half). */
double toneThrough (double rate, double hz, double levelDb, sqtest::Values settings, double seconds = 1.0)
{
    Rig rig (rate, 512, settings);
    const int n = (int) (rate * seconds);
    const auto out = rig.renderMono (sqtest::toneAtLevel (levelDb, hz, rate, n));
    return qtest::toneAmplitude (out, hz, rate, n / 2);
}

double db (double ratio) { return qtest::gainToDb (ratio); }

TEST (SquovalBands, SumFlatWhenNothingCompresses)
{
    // Against the single band, whose chain is the same but for the crossover.
    for (double hz : { 20.0, 45.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 3000.0, 5000.0, 10000.0, 15000.0, 20000.0 })
    {
        const double seconds = hz < 100.0 ? 3.0 : 1.0;
        const double bands = toneThrough (48000.0, hz, -40.0, { { "thresh", 0.0f }, { "bands", 1.0f } }, seconds);
        const double single = toneThrough (48000.0, hz, -40.0, { { "thresh", 0.0f } }, seconds);
        EXPECT_NEAR (db (bands / single), 0.0, 0.05) << hz << " Hz";
    }
}

TEST (SquovalBands, SoloLowPutsOneKilohertzFiftyDecibelsDown)
{
    const sqtest::Values base { { "thresh", 0.0f }, { "bands", 1.0f } };
    const double all = toneThrough (48000.0, 1000.0, -20.0, base);
    const double low = toneThrough (48000.0, 1000.0, -20.0, { { "thresh", 0.0f }, { "bands", 1.0f }, { "bandsolo", 1.0f } });
    const double lowAt50 = toneThrough (48000.0, 50.0, -20.0, { { "thresh", 0.0f }, { "bands", 1.0f }, { "bandsolo", 1.0f } }, 2.0);
    const double allAt50 = toneThrough (48000.0, 50.0, -20.0, base, 2.0);
    EXPECT_LT (db (low / all), -50.0);
    EXPECT_NEAR (db (lowAt50 / allAt50), 0.0, 0.1); // and the low band itself is all there
}

TEST (SquovalBands, HighSplitStaysHalfAnOctaveAboveTheLowSplit)
{
    struct Case
    {
        double rate;
        float xlow, xhigh;
        double expectedHighSplit;
    };
    // 1000 / 800 asks for a high split below the low one: it is put at 1.5 x 1000. At 44.1 kHz
    // 12 kHz is designed as asked (the design only clamps above 0.45 x the rate).
    for (const auto& c : { Case { 48000.0, 1000.0f, 800.0f, 1500.0 }, Case { 44100.0, 200.0f, 12000.0f, 12000.0 } })
    {
        const sqtest::Values mid { { "thresh", 0.0f }, { "bands", 1.0f }, { "bandsolo", 2.0f }, { "xlow", c.xlow }, { "xhigh", c.xhigh } };
        const sqtest::Values high { { "thresh", 0.0f }, { "bands", 1.0f }, { "bandsolo", 3.0f }, { "xlow", c.xlow }, { "xhigh", c.xhigh } };
        // At a Linkwitz-Riley crossover both sides are 6 dB down: mid and high meet there.
        const double f = c.expectedHighSplit;
        EXPECT_NEAR (db (toneThrough (c.rate, f, -20.0, mid) / toneThrough (c.rate, f, -20.0, high)), 0.0, 0.1) << f;
        // Half an octave below it, the high band is well under the mid one.
        EXPECT_LT (db (toneThrough (c.rate, f / 1.5, -20.0, high) / toneThrough (c.rate, f / 1.5, -20.0, mid)), -10.0) << f;
    }
}

TEST (SquovalBands, EachBandCompressesAgainstItsOwnThresholdOffset)
{
    // A 12 kHz tone lives in the high band (split at 1.5 kHz, the mid band holds it 72 dB down);
    // main threshold -30 dB, the band at 10:1 with a 30 dB range, the tone at -10 dB.
    const auto reduction = [] (float highOffset)
    {
        const sqtest::Values split { { "bands", 1.0f }, { "xhigh", 1500.0f } };
        Rig reference (48000.0, 512, split);
        reference.set ({ { "thresh", 0.0f } });
        Rig rig (48000.0, 512, split);
        rig.set ({ { "thresh", -30.0f }, { "range", 30.0f }, { "ratio3", 2.0f }, { "thresh3", highOffset } });
        const auto tone = sqtest::toneAtLevel (-10.0, 12000.0, 48000.0, 48000);
        return qtest::rmsDb (reference.renderMono (tone), 24000) - qtest::rmsDb (rig.renderMono (tone), 24000);
    };
    EXPECT_NEAR (reduction (-12.0f), 18.0, 0.05); // at the main threshold: 20 dB over
    EXPECT_NEAR (reduction (0.0f), 7.2, 0.05);    // 12 dB higher: 8 dB over
    EXPECT_NEAR (reduction (-40.0f), 30.0, 0.05); // 28 dB lower: 48 dB over, held by the main range
}

TEST (SquovalBands, ABandOutOfCompressionPassesAtUnity)
{
    // A loud 1 kHz tone in the mid band, with makeup that the other bands would get.
    const sqtest::Values on { { "thresh", -30.0f }, { "bands", 1.0f }, { "makeup", 3.0f } };
    const sqtest::Values off { { "thresh", -30.0f }, { "bands", 1.0f }, { "makeup", 3.0f }, { "band2", 0.0f } };
    const double reference = toneThrough (48000.0, 1000.0, -10.0, { { "thresh", 0.0f }, { "bands", 1.0f } });
    EXPECT_NEAR (db (toneThrough (48000.0, 1000.0, -10.0, off) / reference), 0.0, 0.05);
    EXPECT_LT (db (toneThrough (48000.0, 1000.0, -10.0, on) / reference), -6.0);
    // The low band, still on, gets the main makeup on a quiet tone.
    EXPECT_NEAR (db (toneThrough (48000.0, 60.0, -50.0, off, 2.0) / toneThrough (48000.0, 60.0, -50.0, { { "thresh", 0.0f }, { "bands", 1.0f } }, 2.0)),
                 3.0, 0.05);
}

TEST (SquovalBands, SideChainKeysEachBandWithItsOwnEnergy)
{
    const double rate = 48000.0;
    const int n = 48000;
    const auto main = sqtest::toneAtLevel (-30.0, 1000.0, rate, n);
    const auto run = [&] (double keyHz)
    {
        // The high split far up, so that the tone and the key sit wholly in the mid band.
        Rig rig (rate, 512, { { "thresh", -20.0f }, { "ratio2", 2.0f }, { "bands", 1.0f }, { "extkey", 1.0f }, { "xhigh", 12000.0f } });
        auto layout = rig.processor->getBusesLayout();
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        EXPECT_TRUE (rig.processor->setBusesLayout (layout));
        rig.processor->prepareToPlay (rate, 512);
        const auto key = sqtest::toneAtLevel (-6.0, keyHz, rate, n);
        juce::AudioBuffer<float> in (4, n);
        for (int c = 0; c < 4; ++c)
            in.copyFrom (c, 0, c < 2 ? main.data() : key.data(), n);
        return qtest::channel (rig.render (in), 0);
    };
    const double keyInMid = qtest::rmsDb (run (1000.0), n / 2) - qtest::rmsDb (main, n / 2);
    const double keyInLow = qtest::rmsDb (run (60.0), n / 2) - qtest::rmsDb (main, n / 2);
    EXPECT_NEAR (keyInMid, -12.6, 0.2);      // the key, 14 dB over in the tone's band, at 10:1
    EXPECT_NEAR (keyInLow, 0.0, 0.1);        // the key only ducks the low band
}

TEST (SquovalBands, DetectorHighPassHasNoEffect)
{
    const auto bass = sqtest::toneAtLevel (-6.0, 60.0, 48000.0, 48000);
    Rig a (48000.0, 512, { { "bands", 1.0f }, { "thresh", -20.0f }, { "hpf", 20.0f } });
    Rig b (48000.0, 512, { { "bands", 1.0f }, { "thresh", -20.0f }, { "hpf", 2000.0f } });
    EXPECT_EQ (a.renderMono (bass), b.renderMono (bass));
}

TEST (SquovalBands, SwitchingFadesOutAndInOverFourMillisecondsEach)
{
    const double rate = 48000.0;
    const int block = 64, toggle = 64 * 400, fade = (int) (0.004 * rate);
    const auto tone = sqtest::toneAtLevel (-20.0, 1000.0, rate, 48000);

    for (int toggles : { 1, 2 })
    {
        Rig rig (rate, block, { { "thresh", 0.0f } });
        const auto out = rig.renderMono (tone, block, [&] (int pos)
        {
            if (pos == toggle)
                rig.set ({ { "bands", 1.0f } });
            if (toggles == 2 && pos == toggle + block)
                rig.set ({ { "bands", 0.0f } }); // undone during the fade-out
        });
        const auto peakAround = [&] (int at, int half) { return qtest::peak (out, at - half, at + half); };
        const double steady = peakAround (toggle - 200, 100);
        // Silence where the fade-out ends, the full tone again once the fade-in has run.
        EXPECT_LT (std::abs (out[(size_t) (toggle + fade)]), 1.0e-3 * steady) << toggles;
        EXPECT_NEAR (peakAround (toggle + 2 * fade + 300, 100), steady, 0.01 * steady) << toggles;
        EXPECT_LT (peakAround (toggle + fade / 2, 5), 0.6 * steady) << toggles;
        EXPECT_EQ (rig.processor->engine().inBandMode(), toggles == 1);
        // No click: no step between samples larger than the steady tone's own.
        double steadyStep = 0.0, switchStep = 0.0;
        for (int i = toggle - 1000; i < toggle; ++i)
            steadyStep = std::max (steadyStep, (double) std::abs (out[(size_t) i] - out[(size_t) i - 1]));
        for (int i = toggle; i < toggle + 3 * fade; ++i)
            switchStep = std::max (switchStep, (double) std::abs (out[(size_t) i] - out[(size_t) i - 1]));
        EXPECT_LE (switchStep, steadyStep * 1.05) << toggles;
    }
}

TEST (SquovalBands, SoloMidAtHalfMixHoldsOnlyTheMidBand)
{
    const sqtest::Values solo { { "thresh", -30.0f }, { "bands", 1.0f }, { "bandsolo", 2.0f }, { "mix", 50.0f } };
    const double reference = toneThrough (48000.0, 60.0, -10.0, { { "thresh", 0.0f }, { "bands", 1.0f } }, 2.0);
    EXPECT_LT (db (toneThrough (48000.0, 60.0, -10.0, solo, 2.0) / reference), -40.0);
}
} // namespace
} // namespace qv::compressor
