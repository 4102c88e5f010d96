// The two-voice bank on its own, with no processor around it: note handling, hand-over, legato,
// the body's hold, the shelves' gains and the fast tanh.

#include "kick/dsp/FastMath.h"
#include "kick/dsp/KickModel.h"
#include "kick/dsp/KickVoice.h"
#include "kick/dsp/HighShelfFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace qv::kick
{
namespace
{
// All sample counts in these tests assume this rate, so 48 samples make one millisecond.
constexpr double rate = 48000.0;

// A bank with its own parameters. The top is silent, so its noise cannot make two renders differ.
struct Rig
{
    KickParams p;
    KickVoiceBank bank;

    Rig()
    {
        p.sampleRate = rate;
        p.topLevel = 0.0f;
        // Needed once the rate is set, because the derived fields start out with values for 44.1
        // kHz.
        p.derive();
    }

    // Call after changing a field that derive reads, or the voices go on using the old
    // coefficients.
    void update() { p.derive(); }

    std::vector<float> render (int n)
    {
        std::vector<float> out ((size_t) n);
        for (auto& x : out)
            x = bank.render (p);
        return out;
    }

    const kick::KickVoice& current() const { return bank.voices[(size_t) bank.active]; }
    // Flipping the lowest bit turns index 0 into 1 and 1 into 0.
    const kick::KickVoice& other() const { return bank.voices[(size_t) (bank.active ^ 1)]; }
};

constexpr int fourMs = 192; // 4 ms at 48 kHz

/** Samples until the voice goes quiet, rendering the bank; -1 when it still sounds after limit. */
int samplesUntilInactive (Rig& rig, int voiceIndex, int limit)
{
    // The flag is checked before each render, so the result counts the samples already rendered
    // when the voice stopped.
    for (int i = 0; i < limit; ++i)
    {
        if (! rig.bank.voices[(size_t) voiceIndex].active)
            return i;
        rig.bank.render (rig.p);
    }
    return rig.bank.voices[(size_t) voiceIndex].active ? -1 : limit;
}
} // namespace

TEST (KickVoices, ASecondHitFadesTheFirstWithinFourMsAndStartsWithItsFullDrop)
{
    Rig rig;
    rig.bank.noteOn (rig.p, 36, 1.0f);
    const int first = rig.bank.active;
    // 50 ms, well inside the default 147 ms decay, so the first voice is still sounding when the
    // second hit arrives.
    rig.render (2400);
    ASSERT_TRUE (rig.bank.voices[(size_t) first].active);

    rig.bank.noteOn (rig.p, 36, 1.0f);
    ASSERT_NE (rig.bank.active, first);
    EXPECT_EQ (rig.current().sampleCount, 0u);
    const int gone = samplesUntilInactive (rig, first, 1000);
    // The fade subtracts 1/192 per sample in float; the margin allows for rounding around the
    // 192nd step.
    EXPECT_GE (gone, fourMs - 2);
    EXPECT_LE (gone, fourMs + 1);

    // The new voice starts drop semitones above the tune, as a fresh kick does.
    Rig fresh;
    fresh.bank.noteOn (fresh.p, 36, 1.0f);
    // The reference: one hit with nothing sounding before it. It is compared by index with a
    // second hit, so both renders must begin right at their note on.
    const auto a = fresh.render (4000);
    Rig second;
    second.bank.noteOn (second.p, 36, 1.0f);
    second.render (2400);
    second.bank.noteOn (second.p, 36, 1.0f);
    const auto b = second.render (4000);
    // After the old voice's 4 ms the two renders are the same kick from its start.
    for (int i = fourMs + 2; i < 4000; ++i)
        ASSERT_NEAR (b[(size_t) i], a[(size_t) i], 1e-6f) << i;
}

// Covers inputs outside the valid ranges: notes are limited before they index the held array, and
// the model lookup falls back to its last row.
TEST (KickVoices, NotesAreClampedAndOutOfRangeModelsPlayRound)
{
    Rig rig;
    rig.p.bassMode = true;
    rig.update();
    rig.bank.noteOn (rig.p, 300, 1.0f);
    EXPECT_EQ (rig.bank.currentNote, 127);
    EXPECT_FLOAT_EQ (rig.current().targetFreq, kick::noteHz (127));
    // The first key is still held and the voice sounds, so this takes the legato path; currentNote
    // must be limited there too.
    rig.bank.noteOn (rig.p, -5, 1.0f);
    EXPECT_EQ (rig.bank.currentNote, 0);
    rig.bank.noteOff (rig.p, 900); // limited to 127, no crash
    EXPECT_FALSE (rig.bank.held[127]);

    for (int model : { 4, 5, 99, -1 })
    {
        // Compares addresses, so the lookup has to return the very same table row and not just
        // equal values.
        const auto& row = kick::modelRow (model);
        EXPECT_EQ (&row, &kick::modelRow (4)) << model;
    }
}

// Runs the four combinations of tight and glide. A legato move needs tight off and a glide of at
// least 1 ms; the other three start the second voice, and the pitch glides whenever the glide time
// allows it.
TEST (KickVoices, BassModeVoiceHandling)
{
    struct Case
    {
        const char* name;
        bool tight;
        float glideMs;
        bool expectNewVoice;
        bool expectGlideFromPrevious;
    };
    const Case cases[] = {
        { "tight off, glide", false, 60.0f, false, true },
        { "tight on, glide: retrigger gliding from the old pitch", true, 60.0f, true, true },
        { "tight off, no glide: retrigger, immediate pitch", false, 0.5f, true, false },
        { "tight on, no glide", true, 0.0f, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.p.bassMode = true;
        rig.p.tight = c.tight;
        rig.p.glideMs = c.glideMs;
        // Full sustain keeps the first voice sounding through the 100 ms before the second key.
        rig.p.sustain = 1.0f;
        rig.update();
        // Makes the bank believe it was already in bass mode, so the first note does not go
        // through the mode switch.
        rig.bank.lastMode = true;

        rig.bank.noteOn (rig.p, 40, 1.0f);
        rig.render (4800);
        const int first = rig.bank.active;
        rig.bank.noteOn (rig.p, 45, 1.0f);

        EXPECT_EQ (rig.bank.active != first, c.expectNewVoice);
        EXPECT_FLOAT_EQ (rig.current().targetFreq, kick::noteHz (45));
        // One sample moves the pitch only 1/960 of the way at 60 ms, from 82.4 Hz towards 110 Hz,
        // so a glide is still far below the target. Without glide the coefficient is 1 and the
        // pitch is already there.
        rig.bank.render (rig.p);
        if (c.expectGlideFromPrevious)
            EXPECT_LT (rig.current().freq, kick::noteHz (45) - 1.0f);
        else
            EXPECT_FLOAT_EQ (rig.current().freq, kick::noteHz (45));

        // Releasing the older key while the newer sounds never releases the newer.
        rig.bank.noteOff (rig.p, 40);
        EXPECT_FALSE (rig.current().released);
        EXPECT_TRUE (rig.current().active);
        EXPECT_FLOAT_EQ (rig.current().targetFreq, kick::noteHz (45));

        // No key is left now, and this is also the current note, so both the tight and the legato
        // branch must release.
        rig.bank.noteOff (rig.p, 45);
        EXPECT_TRUE (rig.current().released);
    }
}

TEST (KickVoices, ReleasingTheNewerKeyMovesBackEvenWithoutGlide)
{
    // With tight off the voice returns to the highest held note, whatever the glide.
    Rig rig;
    rig.p.bassMode = true;
    rig.p.glideMs = 0.0f;
    rig.p.sustain = 1.0f;
    rig.update();
    rig.bank.lastMode = true;
    rig.bank.noteOn (rig.p, 40, 1.0f);
    rig.bank.noteOn (rig.p, 47, 1.0f);
    // The last key is not the highest, so releasing it has to send the voice up to 47 and not down
    // to 40.
    rig.bank.noteOn (rig.p, 45, 1.0f);
    const int voice = rig.bank.active;
    rig.bank.noteOff (rig.p, 45);
    EXPECT_EQ (rig.bank.active, voice);
    EXPECT_EQ (rig.bank.currentNote, 47);
    EXPECT_FLOAT_EQ (rig.current().targetFreq, kick::noteHz (47));
    // A blend of 0 shows that the voice was moved and not retriggered, since a new note starts
    // with blend at 1.
    EXPECT_EQ (rig.current().blend, 0.0f);
    rig.bank.render (rig.p);
    EXPECT_FLOAT_EQ (rig.current().freq, kick::noteHz (47)) << "no glide: the pitch jumps";
}

// The sounding voice belongs to the old mode, so the next note must fade it and start the other
// voice, even though glide is on and tight is off.
TEST (KickVoices, SwitchingModeBetweenNotesFadesTheSoundingVoice)
{
    Rig rig;
    rig.p.sustain = 1.0f;
    rig.bank.noteOn (rig.p, 36, 1.0f);
    // About 21 ms, short enough for the kick to be sounding still; sustain has no effect outside
    // bass mode.
    rig.render (1000);
    const int kickVoice = rig.bank.active;

    rig.p.bassMode = true;
    rig.update();
    rig.bank.noteOn (rig.p, 40, 1.0f);
    EXPECT_TRUE (rig.bank.lastMode);
    const int gone = samplesUntilInactive (rig, kickVoice, 1000);
    // Rules out -1, the answer for a voice that never stopped.
    EXPECT_GE (gone, 0);
    EXPECT_LE (gone, fourMs + 1);
    EXPECT_TRUE (rig.current().active);
    EXPECT_FLOAT_EQ (rig.current().targetFreq, kick::noteHz (40));
}

// The decay starts after the model's 12 ms offset plus the 5 ms attack. Until then its clamped
// time is 0, which makes the envelope exactly 1 and allows an exact comparison.
TEST (KickVoices, BoomHoldsItsBodyForTwelveMsPlusTheAttack)
{
    Rig rig;
    rig.p.model = 1;
    rig.p.attackMs = 5.0f;
    rig.update();
    rig.bank.noteOn (rig.p, 36, 1.0f);
    // 17 ms at 48 kHz is sample 816, where the decay time is only just reaching zero.
    const int hold = (int) std::floor ((12.0 + 5.0) * 0.001 * rate);
    for (int i = 0; i <= hold; ++i)
    {
        rig.bank.render (rig.p);
        ASSERT_EQ (rig.current().bodyEnv, 1.0f) << "sample " << i;
    }
    // One more millisecond brings Boom's curve down to about 0.85.
    rig.render (48);
    EXPECT_LT (rig.current().bodyEnv, 1.0f);
}

// With 0 dB the shelf must not colour the sound at all. The gains start at 1 and the smoothing
// then adds a difference of zero, so even exact equality holds over the whole render.
TEST (KickVoices, FlatLowShelfLeavesEveryGainAtOne)
{
    Rig rig;
    rig.p.lowShelf.set (kick::shelfDesign (40.0, 0.0, true), rate);
    rig.update();
    EXPECT_TRUE (rig.p.lowShelf.isFlat());
    EXPECT_EQ (rig.p.topShelfGain, 1.0f);
    rig.bank.noteOn (rig.p, 36, 1.0f);
    for (int i = 0; i < 2000; ++i)
    {
        rig.bank.render (rig.p);
        ASSERT_EQ (rig.current().shelfGain, 1.0f);
        ASSERT_EQ (rig.current().topShelfGain, 1.0f);
    }
}

// The kick's shelves keep the shape they were voiced with: the audio-EQ cookbook's shelf of slope
// 1, written out here as the reference the framework's design must meet.
static double cookbookShelfPower (double corner, double gainDb, bool low, double f)
{
    const double A = std::pow (10.0, gainDb / 40.0), w = 2.0 * M_PI * corner / rate;
    const double c = std::cos (w), k = 2.0 * std::sqrt (A) * std::sin (w) / 2.0 * std::sqrt (2.0);
    // The low and high shelf formulas differ only in the signs of some terms, so one factor covers
    // both.
    const double sign = low ? 1.0 : -1.0;
    const double b0 = A * ((A + 1.0) - sign * (A - 1.0) * c + k), b1 = sign * 2.0 * A * ((A - 1.0) - sign * (A + 1.0) * c);
    const double b2 = A * ((A + 1.0) - sign * (A - 1.0) * c - k), a0 = (A + 1.0) + sign * (A - 1.0) * c + k;
    const double a1 = -sign * 2.0 * ((A - 1.0) + sign * (A + 1.0) * c), a2 = (A + 1.0) + sign * (A - 1.0) * c - k;
    // This is e^-jw, a delay of one sample, so b1 and b2 multiply its first and second power.
    const auto z = std::polar (1.0, -2.0 * M_PI * f / rate);
    // std::norm returns the squared magnitude, the same quantity that the shelf's at gives.
    return std::norm ((b0 + b1 * z + b2 * z * z) / (a0 + a1 * z + a2 * z * z));
}

// Checks a cut and a boost on both shelf types, with frequencies below, at and above the 80 Hz
// corner.
TEST (KickVoices, ShelfPowerKeepsTheCookbookShape)
{
    for (bool low : { true, false })
        for (double gain : { -12.0, 3.0 })
        {
            fx::SvfPower s;
            s.set (kick::shelfDesign (80.0, gain, low), rate);
            ASSERT_FALSE (s.isFlat());
            for (double f : { 20.0, 55.0, 80.0, 200.0, 2000.0 })
            {
                const double want = cookbookShelfPower (80.0, gain, low, f);
                // Ten times the logarithm of a power ratio is its difference in dB, so the two
                // curves may differ by 0.001 dB at most.
                EXPECT_NEAR (10.0 * std::log10 (s.at (f) / want), 0.0, 0.001) << low << " " << gain << " " << f;
            }
            // Far from the corner the shelf reaches its gain on its own side and 0 dB on the other.
            EXPECT_NEAR (10.0 * std::log10 (s.at (low ? 5.0 : 20000.0)), gain, 0.3);
            EXPECT_NEAR (10.0 * std::log10 (s.at (low ? 5000.0 : 5.0)), 0.0, 0.3);
        }
}

TEST (KickVoices, FastTanhMatchesTheLibrary)
{
    double worst = 0.0;
    // Covers -20 to 20 in steps of 0.0001, from the nearly linear middle to far into saturation.
    for (int i = -200000; i <= 200000; ++i)
    {
        const float x = (float) i * 1.0e-4f;
        const double exact = std::tanh ((double) x);
        const double err = std::abs (kick::tanhFast (x) - exact);
        // The error is relative, so small inputs are held to the same precision as large ones. The
        // tiny floor avoids 0/0 at x = 0.
        worst = std::max (worst, err / std::max (std::abs (exact), 1e-30));
        // The sign must match at every point, and zero must not come out negative.
        ASSERT_EQ (kick::tanhFast (x) < 0.0f, x < 0.0f) << x;
    }
    EXPECT_LT (worst, 1e-6);
    // Far outside the sweep the result must be exactly 1 or -1, with no overflow even at -1e30.
    EXPECT_EQ (kick::tanhFast (50.0f), 1.0f);
    EXPECT_EQ (kick::tanhFast (-1e30f), -1.0f);
    EXPECT_EQ (kick::tanhFast (0.0f), 0.0f);
}
} // namespace qv::kick
