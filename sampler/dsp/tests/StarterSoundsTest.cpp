// The built-in sounds: their lengths, the tone's pitch and attack, the fixed noise, the kick's
// falling pitch and the decays that make a hat short and an open hat long.

#include "sampler/dsp/StarterSounds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::sampler
{
namespace
{
double rmsOf (const float* x, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / std::max (1, to - from));
}

int risingCrossings (const float* x, int from, int to)
{
    int count = 0;
    for (int i = from + 1; i < to; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            ++count;
    return count;
}
} // namespace

TEST (StarterSounds, LengthsAndFormat)
{
    const std::pair<const char*, int> cases[] = {
        { "tone", 96000 }, { "kick", 28800 }, { "snare", 16800 }, { "open hat", 33600 }, { "hat", 5760 },
        { "cowbell", 5760 }, { "Tone", 5760 }, // names are compared exactly; anything else is the hat
    };
    for (const auto& [name, frames] : cases)
    {
        SCOPED_TRACE (name);
        const auto sample = makeStarterSound (name);
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->getNumFrames(), frames);
        EXPECT_EQ (sample->getNumChannels(), 1);
        EXPECT_EQ (sample->sampleRate, 48000.0);
        EXPECT_FALSE (sample->overview.empty()) << "analysed like a loaded file";
        const auto* x = sample->audio.getReadPointer (0);
        EXPECT_EQ (x[0], 0.0f) << "every sound rises from silence";
        float top = 0.0f;
        for (int i = 0; i < frames; ++i)
        {
            ASSERT_TRUE (std::isfinite (x[i]));
            top = std::max (top, std::abs (x[i]));
        }
        EXPECT_GT (top, 0.05f);
        EXPECT_LE (top, 1.0f);
    }
}

TEST (StarterSounds, ToneIsMiddleCWithALinearFourMillisecondRise)
{
    const auto tone = makeStarterSound ("tone");
    ASSERT_NE (tone, nullptr);
    EXPECT_NEAR (tone->pitch, 60.0f, 0.1f);
    const auto* x = tone->audio.getReadPointer (0);
    // 261.63 Hz: count rising zero crossings over the steady second after the rise.
    EXPECT_NEAR (risingCrossings (x, 48000, 96000), 262, 1);

    // Against the unramped waveform the ratio is t / 4 ms for the first 192 frames, then 1.
    const double f = 261.6255653, twoPi = 6.283185307179586;
    for (int i = 8; i < 400; i += 7)
    {
        const double t = i / 48000.0;
        const double full = 0.5 * std::sin (twoPi * f * t) + 0.12 * std::sin (twoPi * 2 * f * t) + 0.04 * std::sin (twoPi * 3 * f * t);
        EXPECT_NEAR (x[i], full * std::min (t / 0.004, 1.0), 1.0e-5) << "frame " << i;
    }
}

TEST (StarterSounds, SameNameSameSoundAndTheHatsDifferInTheirDecay)
{
    for (const char* name : { "snare", "hat", "open hat", "kick" })
    {
        SCOPED_TRACE (name);
        const auto a = synthesiseStarter (name), b = synthesiseStarter (name);
        ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << "frame " << i;
    }

    // At 0.1 s the closed hat (decay rate 45) has fallen far below the open hat (rate 5).
    const auto hat = synthesiseStarter ("hat"), open = synthesiseStarter ("open hat");
    const int at = 4800;
    EXPECT_LT (rmsOf (hat.getReadPointer (0), at - 240, at), 0.1 * rmsOf (open.getReadPointer (0), at - 240, at));
    // The open hat still rings at half a second, about e^-2.5 of its start.
    const auto* o = open.getReadPointer (0);
    const double ratio = rmsOf (o, 24000 - 480, 24000) / rmsOf (o, 480, 960);
    EXPECT_NEAR (ratio, std::exp (-5.0 * 0.49), 0.05);
}

TEST (StarterSounds, KickPitchFallsTowardsFortyEightHertz)
{
    const auto kick = synthesiseStarter ("kick");
    const auto* x = kick.getReadPointer (0);
    // The first 50 ms hold about 5.4 cycles (48 Hz alone would give 2.4); from 0.25 s on the
    // sound is close to 48 Hz.
    EXPECT_GE (risingCrossings (x, 0, 2400), 5);
    EXPECT_NEAR (risingCrossings (x, 12000, 28800) / 0.35, 48.0, 4.0);
}
} // namespace qv::sampler
