// A sound's own dynamics and tone, measured: its compressor's gain reduction on a steady level
// (threshold, ratio, auto gain, make-up, a route to the threshold, a sound on its own output),
// the transient shaper's change to the hit against its body, the EQ's gain at its bands'
// frequencies, and the touch of a soft or hard key.

#include "sampler/dsp/tests/VoiceRig.h"

namespace qv::sampler
{
using namespace voicetest;

namespace
{
/** The level (dB) a sound comes out at once it has settled, over its last 100 ms of 0.6 s. */
double settledDb (const std::vector<float>& x)
{
    // The window ends exactly where the caller's 0.6 s render ends, so the two lengths have to
    // change together. The first half second is left out because the compressor is still moving
    // towards its final gain there.
    return dB (rmsOf (x, (int) (0.5 * rate), (int) (0.6 * rate)));
}
} // namespace

TEST (VoiceDynamics, ASoundsCompressorReducesItsSteadyLevelByThresholdAndRatio)
{
    struct Case
    {
        const char* what;
        float level, threshold, ratio;
        float makeup = 0.0f;
        bool autoGain = false;
        float wheelToThreshold = 0.0f; // depth of a route from the mod wheel (at 1) to the threshold
        int bus = 0;
        // Level over the threshold times (1 - 1/ratio). 0 dB into -20 dB at 4:1 is 20 * 0.75 = 15
        // dB; -6 dB into -12 dB at 2:1 is 6 * 0.5 = 3 dB. The held ratio gives 30 * 29/30 = 29 dB,
        // where a real 100:1 would give 29.7 and miss the 0.1 dB tolerance.
        double reduction; // dB
    };
    const Case cases[] = {
        { "0 dB into -20 dB at 4:1", 1.0f, -20.0f, 4.0f, 0.0f, false, 0.0f, 0, 15.0 },
        { "the same with auto gain, which gives half the reduction back", 1.0f, -20.0f, 4.0f, 0.0f, true, 0.0f, 0, 15.0 },
        { "-6 dB into -12 dB at 2:1 with 2 dB make-up", 0.5f, -12.0f, 2.0f, 2.0f, false, 0.0f, 0, 3.0 },
        { "a ratio past 30 is held at 30", 1.0f, -30.0f, 100.0f, 0.0f, false, 0.0f, 0, 29.0 },
        { "below the threshold nothing changes", 0.25f, -6.0f, 8.0f, 0.0f, false, 0.0f, 0, 0.0 },
        { "a route lowers the threshold by 24 dB times its depth", 1.0f, -6.0f, 4.0f, 0.0f, false, -0.5f, 0, 13.5 },
        { "a sound on its own output is compressed there", 1.0f, -20.0f, 4.0f, 0.0f, false, 0.0f, 2, 15.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        const float level = c.level;
        // A constant level has an RMS equal to itself and no ripple for the detector to follow, so
        // the reduction settles on one figure.
        Zone z = zoneOf (makeSound (1.0, [level] (double) { return level; }), 1);
        z.setOwn (OwnSetting::compThreshold, c.threshold);
        z.setOwn (OwnSetting::compRatio, c.ratio);
        if (c.makeup != 0.0f)
            z.setOwn (OwnSetting::compMakeup, c.makeup);
        if (c.autoGain)
            z.setOwn (OwnSetting::compAuto, 1.0f);
        z.outputBus = c.bus;
        rig.publish ({ z });
        // Checked before anything is measured, because peakReduction (0) below reads the first
        // compressor and means nothing unless there is one.
        ASSERT_EQ (rig.engine.compressorCount(), 1);
        if (c.wheelToThreshold != 0.0f)
        {
            rig.params.lfo[3].value = 1.0f;
            // With the wheel at 1 the route applies its full depth: -0.5 * 24 dB moves the
            // threshold from -6 to -18 dB, so a 0 dB sound loses 18 * 0.75 = 13.5 dB.
            rig.params.routes[0] = { 3, 15, 1, c.wheelToThreshold };
            rig.params.routeCount = 1;
        }
        rig.engine.noteOn (rig.params, 60, 1.0f);
        const auto take = rig.render ((int) (0.6 * rate), {}, c.bus > 0 ? std::vector<int> { c.bus } : std::vector<int> {});
        const auto& out = c.bus > 0 ? take.busLeft[(size_t) c.bus] : take.left;
        // Auto gain depends on threshold and ratio, not on the level played: -20 dB at 4:1 gives
        // back 20 * 0.75 * 0.5 = 7.5 dB, so the second case comes out at 0 - 15 + 7.5 = -7.5 dB.
        const double expected = dB (c.level) - c.reduction
                                + c.makeup + (c.autoGain ? -c.threshold * (1.0 - 1.0 / c.ratio) * 0.5 : 0.0);
        EXPECT_NEAR (settledDb (out), expected, 0.1);
        // The meter shows the reduction alone; make-up and auto gain raise the output but must not
        // show up here.
        EXPECT_NEAR (rig.engine.peakReduction (0), c.reduction, 0.1);
        if (c.bus > 0)
        {
            // Compared with exactly zero, so even a trace of the sound in the main output fails.
            EXPECT_EQ (rmsOf (take.left, 0, (int) take.left.size()), 0.0) << "nothing of it reaches the main output";
        }
    }
}

TEST (VoiceDynamics, TheCompressorsEnvelopeFollowsWithItsAttackAndRelease)
{
    // A hit of 0 dB for 200 ms, then -40 dB: the reduction (15 dB at -20 dB, 4:1) is reached
    // within a few attack times and gone within a few release times.
    Rig rig;
    // 0.01 is -40 dB, 20 dB under the threshold, so after 200 ms the reduction has to fall all the
    // way back to nothing.
    Zone z = zoneOf (makeSound (1.0, [] (double t) { return t < 0.2 ? 1.0f : 0.01f; }), 1);
    z.setOwn (OwnSetting::compThreshold, -20.0f);
    z.setOwn (OwnSetting::compRatio, 4.0f);
    z.setOwn (OwnSetting::compAttack, 10.0f);  // attack ms
    z.setOwn (OwnSetting::compRelease, 100.0f); // release ms
    rig.publish ({ z });
    rig.engine.noteOn (rig.params, 60, 1.0f);
    const auto take = rig.render ((int) (0.8 * rate));
    // The input is constant on either side of the step, so one output sample divided by the known
    // input gives the gain at that moment without averaging.
    auto gainDbAt = [&] (double seconds, float input) { return dB (std::abs (take.left[(size_t) (seconds * rate)]) / input); };
    EXPECT_GT (gainDbAt (0.002, 1.0f), -6.0) << "the attack has not caught up after 2 ms";
    EXPECT_NEAR (gainDbAt (0.1, 1.0f), -15.0, 0.1);
    // 10 ms after the drop is a tenth of the release time, so more than 10 of the 15 dB must still
    // be held.
    EXPECT_LT (gainDbAt (0.21, 0.01f), -10.0) << "the release has only begun";
    // 550 ms after the drop is 5.5 release times; an exponential fall would have about 15 * e^-5.5
    // = 0.06 dB left, inside the tolerance.
    EXPECT_NEAR (gainDbAt (0.75, 0.01f), 0.0, 0.1);
}

TEST (VoiceDynamics, TheTransientShaperMovesTheHitAgainstItsBody)
{
    // A 150 Hz hit that starts at full level and decays: its first 8 ms against 100..200 ms.
    const auto hit = makeSound (0.5, [] (double t) { return 0.5f * (float) (std::exp (-t / 0.08) * std::sin (twoPi * 150.0 * t)); });
    // Each call plays the hit through a fresh rig, so no envelope state carries over. An amount of
    // 0 is not set at all, which makes the neutral run one of a sound without shaper settings.
    auto contrast = [&] (float attack, float sustain)
    {
        Rig rig;
        Zone z = zoneOf (hit, 1);
        if (attack != 0.0f)
            z.setOwn (OwnSetting::trAttack, attack);
        if (sustain != 0.0f)
            z.setOwn (OwnSetting::trSustain, sustain);
        rig.publish ({ z });
        rig.engine.noteOn (rig.params, 60, 1.0f);
        const auto take = rig.render ((int) (0.25 * rate));
        return dB (rmsOf (take.left, 0, (int) (0.008 * rate))) - dB (rmsOf (take.left, (int) (0.1 * rate), (int) (0.2 * rate)));
    };
    const double neutral = contrast (0.0f, 0.0f);
    struct Case
    {
        float attack, sustain;
        // More sustain lifts the body and so shrinks the contrast, which is why its signs are
        // opposite to those of the attack. The outer 40 dB limits catch a hit or body that has all
        // but vanished.
        double atLeast, atMost; // change of the contrast, dB
    };
    const Case cases[] = {
        { 1.0f, 0.0f, 3.0, 40.0 },
        { -1.0f, 0.0f, -40.0, -3.0 },
        { 0.0f, 1.0f, -40.0, -3.0 },
        { 0.0f, -1.0f, 3.0, 40.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("attack " + std::to_string (c.attack) + ", sustain " + std::to_string (c.sustain));
        // Subtracting the neutral contrast takes out the hit's own decay, leaving only what the
        // shaper changed.
        const double change = contrast (c.attack, c.sustain) - neutral;
        EXPECT_GE (change, c.atLeast);
        EXPECT_LE (change, c.atMost);
    }
}

TEST (VoiceDynamics, TheEqSetsItsBandsGainAtTheirFrequencies)
{
    struct Case
    {
        const char* what;
        std::optional<OwnSetting> band; // none: the mod wheel's route to the mid band
        // In the row without a band this is the route's depth instead: 0.5 for 6 dB, so full depth
        // would be 12 dB.
        float value;  // dB
        float midHz;  // 0: the default 400 Hz
        double toneHz, expected, tolerance;
    };
    const Case cases[] = {
        { "mid +12 dB at 1 kHz", OwnSetting::eqMid, 12.0f, 1000.0f, 1000.0, 12.0, 0.2 },
        { "mid -9 dB at 2.5 kHz", OwnSetting::eqMid, -9.0f, 2500.0f, 2500.0, -9.0, 0.2 },
        { "mid at 1 kHz leaves 8 kHz alone", OwnSetting::eqMid, 12.0f, 1000.0f, 8000.0, 0.0, 1.0 },
        { "low shelf +12 dB at 30 Hz", OwnSetting::eqLow, 12.0f, 0.0f, 30.0, 12.0, 1.0 },
        { "low shelf leaves 5 kHz alone", OwnSetting::eqLow, 12.0f, 0.0f, 5000.0, 0.0, 0.3 },
        { "high shelf -12 dB at 16 kHz", OwnSetting::eqHigh, -12.0f, 0.0f, 16000.0, -12.0, 1.0 },
        { "a route of depth 0.5 moves the mid band by 6 dB", std::nullopt, 0.5f, 0.0f, 400.0, 6.0, 0.2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The same tone is measured with and without the EQ, and the ratio of the two cancels
        // whatever else the voice does to its level.
        auto level = [&] (bool withEq)
        {
            Rig rig;
            Zone z = zoneOf (sine (c.toneHz, 1.0), 1);
            if (withEq && c.band.has_value())
                z.setOwn (*c.band, c.value);
            if (withEq && c.midHz > 0.0f)
                z.setOwn (OwnSetting::eqMidHz, c.midHz);
            rig.publish ({ z });
            if (withEq && ! c.band.has_value())
            {
                rig.params.lfo[3].value = 1.0f;
                rig.params.routes[0] = { 3, 11, 0, c.value };
                rig.params.routeCount = 1;
            }
            rig.engine.noteOn (rig.params, 60, 1.0f);
            const auto take = rig.render ((int) (0.3 * rate));
            // Skips the first 100 ms, where the voice starts and the filters settle. The remaining
            // 200 ms hold six whole periods even of the 30 Hz tone, so its RMS is not skewed by a
            // cut period.
            return rmsOf (take.left, (int) (0.1 * rate), (int) (0.3 * rate));
        };
        EXPECT_NEAR (dB (level (true) / level (false)), c.expected, c.tolerance);
    }
}

TEST (VoiceDynamics, TouchDarkensSoftKeysAndBrightensHardOnes)
{
    struct Case
    {
        const char* what;
        PlayMode mode;
        float touch;    // the kit's
        // 0 would be a valid touch of the sound's own, so none needs a value outside the range.
        float ownTouch; // the sound's, -1 for none
        float velocity;
        double atLeast, atMost; // dB at 6 kHz against no touch
    };
    // About 0.787. Touch turns around this velocity: softer keys close the filter, harder ones
    // brighten.
    const float neutral = 100.0f / 127.0f;
    const Case cases[] = {
        { "a soft key closes a low-pass", PlayMode::melodic, 1.0f, -1.0f, 0.3f, -40.0, -4.0 },
        { "velocity 100 is left alone", PlayMode::melodic, 1.0f, -1.0f, neutral, -0.05, 0.05 },
        { "a hard key brightens", PlayMode::melodic, 1.0f, -1.0f, 1.0f, 3.0, 6.0 },
        { "Beats mode has no touch of the kit's", PlayMode::beats, 1.0f, -1.0f, 0.3f, -0.05, 0.05 },
        { "a sound's own touch works in Beats mode too", PlayMode::beats, 0.0f, 1.0f, 0.3f, -40.0, -4.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto level = [&] (bool withTouch)
        {
            Rig rig;
            // At an amplitude of 0.1 even the largest boost allowed here, 6 dB, only reaches about
            // 0.2, far from full scale.
            Zone z = zoneOf (sine (6000.0, 1.0, 0.1f), 1);
            z.mode = c.mode;
            if (withTouch && c.ownTouch >= 0.0f)
                z.setOwn (OwnSetting::touch, c.ownTouch);
            rig.publish ({ z });
            // The reference run keeps the velocity and drops only the touch, so what velocity does
            // to the level cancels out. In the last case the kit's touch is 0 in both runs, so the
            // change can come only from the sound's own.
            rig.params.touch = withTouch ? c.touch : 0.0f;
            rig.engine.noteOn (rig.params, 60, c.velocity);
            const auto take = rig.render ((int) (0.2 * rate));
            return rmsOf (take.left, (int) (0.05 * rate), (int) (0.2 * rate));
        };
        const double change = dB (level (true) / level (false));
        EXPECT_GE (change, c.atLeast);
        EXPECT_LE (change, c.atMost);
    }
}
} // namespace qv::sampler
