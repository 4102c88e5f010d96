/*
 * Filters a stereo pair through two low-pass and two high-pass stages, with cutoffs that glide in
 * octaves and a dry-to-filtered fade for each cut. Each call to process takes one of three routes:
 * an early return when both cuts are off and faded out, a plain filter loop when nothing moves, or
 * a loop that glides, redesigns and fades sample by sample. The last two share the states and end
 * in the same tidying, which also sets a finished fade to exactly zero so that the early return
 * can be taken next time.
 */
#include "framework/fx/Cuts.h"

#include "framework/fx/Glide.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace qv::fx
{
namespace
{
// The two stages of a fourth-order Butterworth response.
constexpr float kFirst = 1.8484288f, kSecond = 0.7651109f;
} // namespace

void Cuts::prepare (double sampleRate, int)
{
    rate = sampleRate;
    glide20 = glideFactor (0.02, rate);
    reset();
}

void Cuts::reset() noexcept
{
    for (auto& ch : lpState)
        ch[0].clear(), ch[1].clear();
    for (auto& ch : hpState)
        ch[0].clear(), ch[1].clear();
    highFade = lowFade = 0.0f;
    // Makes design recompute both cuts, which a new rate needs even when the frequencies stay the
    // same.
    designedHigh = designedLow = -1.0f;
    counter = 0;
    first = true;
}

void Cuts::design() noexcept
{
    // An exact comparison is enough, since an unmoved glide keeps the identical float, and it
    // spares the exponential and the two filter designs.
    if (highLog2 != designedHigh)
    {
        // The clamp follows the rate: at 44.1 kHz a 20 kHz cutoff is held at 19845 Hz.
        const float hz = std::clamp (std::exp2 (highLog2), 20.0f, 0.45f * (float) rate);
        lp1.set (Svf::makeLowPass (hz, kFirst), rate);
        lp2.set (Svf::makeLowPass (hz, kSecond), rate);
        designedHigh = highLog2;
    }
    if (lowLog2 != designedLow)
    {
        const float hz = std::clamp (std::exp2 (lowLog2), 10.0f, 0.45f * (float) rate);
        hp1.set (Svf::makeHighPass (hz, kFirst), rate);
        hp2.set (Svf::makeHighPass (hz, kSecond), rate);
        designedLow = lowLog2;
    }
}

void Cuts::process (float* left, float* right, int n, float highCutHz, float lowCutHz) noexcept
{
    const float highTarget = log2Hz (highCutHz), lowTarget = log2Hz (lowCutHz);
    if (first)
    {
        // The first call after a reset takes its frequencies at once, with no sweep from old ones;
        // the fades still start from zero.
        first = false;
        highLog2 = highTarget;
        lowLog2 = lowTarget;
    }
    const bool highOn = highCutHz < 19900.0f, lowOn = lowCutHz > 20.5f;
    if (! highOn && ! lowOn && highFade <= 0.0f && lowFade <= 0.0f)
    {
        // While nothing is heard the frequencies follow without a glide, so a cut switched on
        // later fades in at its own frequency and does not sweep there.
        highLog2 = highTarget;
        lowLog2 = lowTarget;
        return;
    }

    juce::ScopedNoDenormals noDenormals;
    const float highFadeTarget = highOn ? 1.0f : 0.0f, lowFadeTarget = lowOn ? 1.0f : 0.0f;
    float* const chans[2] = { left, right };
    // A call that follows the bypass starts from coefficients of the frequencies it took there.
    design();

    if (highLog2 == highTarget && lowLog2 == lowTarget && highFade == highFadeTarget && lowFade == lowFadeTarget)
    {
        // Settled: nothing glides, so each channel runs its stages straight through.
        counter = (counter + n) & 15;
        // Local copies: the compiler cannot keep states in registers that the audio pointers
        // might alias.
        // Both channels in one pass give the processor two independent chains to overlap.
        SvfState la[2] = { lpState[0][0], lpState[1][0] }, lb[2] = { lpState[0][1], lpState[1][1] };
        SvfState ha[2] = { hpState[0][0], hpState[1][0] }, hb[2] = { hpState[0][1], hpState[1][1] };
        const SvfCoeffs l1 = lp1, l2 = lp2, h1 = hp1, h2 = hp2;
        // Both cuts off with settled fades has already returned above, so the last branch can only
        // mean the low cut alone.
        if (highOn && lowOn)
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 2; ++c)
                    chans[c][i] = hb[c].processHighPass (h2, ha[c].processHighPass (h1, lb[c].processLowPass (l2, la[c].processLowPass (l1, chans[c][i]))));
        else if (highOn)
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 2; ++c)
                    chans[c][i] = lb[c].processLowPass (l2, la[c].processLowPass (l1, chans[c][i]));
        else
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 2; ++c)
                    chans[c][i] = hb[c].processHighPass (h2, ha[c].processHighPass (h1, chans[c][i]));
        for (int c = 0; c < 2; ++c)
        {
            lpState[c][0] = la[c], lpState[c][1] = lb[c];
            hpState[c][0] = ha[c], hpState[c][1] = hb[c];
        }
        // Skips the gliding loop but still reaches the state checks at the end.
        n = 0;
    }

    for (int i = 0; i < n; ++i)
    {
        // Settled glides snap, so coefficients stop being recomputed once nothing moves.
        glideTo (highLog2, highTarget, glide20);
        glideTo (lowLog2, lowTarget, glide20);
        glideTo (highFade, highFadeTarget, glide20, 1.0e-6f);
        glideTo (lowFade, lowFadeTarget, glide20, 1.0e-6f);
        if (counter == 0)
            design();
        // Coefficients are renewed on every 16th sample while the glides move on each one. The
        // counter carries over between calls, so the spacing does not depend on block size: from
        // 5, a block of 100 samples ends at 105 & 15 = 9.
        counter = (counter + 1) & 15;

        const bool runHigh = highFade > 1.0e-5f, runLow = lowFade > 1.0e-5f;
        for (int c = 0; c < 2; ++c)
        {
            float y = chans[c][i];
            // Fade 0 keeps the dry sample and 1 gives the filtered one: with 1.0 in, 0.2 filtered
            // and a fade of 0.25, y becomes 0.8. The high cut runs before the low cut, as in the
            // settled loop, so states fit either route.
            if (runHigh)
                y += (lpState[c][1].processLowPass (lp2, lpState[c][0].processLowPass (lp1, y)) - y) * highFade;
            if (runLow)
                y += (hpState[c][1].processHighPass (hp2, hpState[c][0].processHighPass (hp1, y)) - y) * lowFade;
            chans[c][i] = y;
        }
    }

    bool finite = true;
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 2; ++s)
            finite &= lpState[c][s].flush() & hpState[c][s].flush();
    // A value that is not finite would circulate in a recursive state for good, so one bad state
    // restarts both cuts on both channels.
    if (! finite)
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 2; ++s)
                lpState[c][s].clear(), hpState[c][s].clear();

    if (! highOn && highFade < 1.0e-5f)
    {
        // Below this level the loop no longer runs the stages and their states stand still.
        // Clearing them keeps a later fade-in from starting with remains of old audio.
        highFade = 0.0f;
        for (auto& ch : lpState)
            ch[0].clear(), ch[1].clear();
    }
    if (! lowOn && lowFade < 1.0e-5f)
    {
        lowFade = 0.0f;
        for (auto& ch : hpState)
            ch[0].clear(), ch[1].clear();
    }
}
} // namespace qv::fx
