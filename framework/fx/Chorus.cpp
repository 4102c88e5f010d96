#include "framework/fx/Chorus.h"

#include "framework/fx/Filters.h"
#include "framework/fx/Glide.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace qv::fx
{
void Chorus::prepare (double sampleRate, int)
{
    rate = sampleRate;
    // 40 ms, or 1920 samples at 48 kHz. The longest tap at an amount of 1 is the ensemble's, 10 +
    // 3.5 + 0.25 = 13.75 ms plus one sample, which leaves ample room.
    for (auto& line : lines)
        line.setSize ((int) (0.04 * rate));
    // One-pole low-pass at 8 kHz for the delayed signal; at 48 kHz the factor is about 0.35.
    lowPassCoef = (float) std::exp (-2.0 * juce::MathConstants<double>::pi * 8000.0 / rate);
    amountGlide = glideFactor (0.02, rate);
    reset();
}

// Forgets the audio but keeps phases, amount and type, so process can use it to recover from bad
// samples without restarting the modulation.
void Chorus::clearLines() noexcept
{
    for (auto& line : lines)
        line.clear();
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 2; ++c)
            lowPassState[p][c] = flangerFeedback[p][c] = 0.0f;
}

void Chorus::reset() noexcept
{
    clearLines();
    slowPhase = vibratoPhase = 0.0;
    // Negative marks a fresh start: the next block takes its amount and type directly instead of
    // gliding to them.
    smoothedAmount = -1.0f;
    typeInUse = -1;
}

void Chorus::process (float* const left[3], float* const right[3], int n, float amount, float rateHz,
                      int type) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    type = std::clamp (type, 0, 2);

    // Packs the indices of the usable pairs: with pair 1 null the list is 0, 2 and numPairs is 2.
    // A pair missing either channel is skipped, and its lines and filters stay as they were.
    int pairs[3], numPairs = 0;
    for (int p = 0; p < 3; ++p)
        if (left[p] != nullptr && right[p] != nullptr)
            pairs[numPairs++] = p;

    if (smoothedAmount < 0.0f)
    {
        smoothedAmount = amount;
        typeInUse = type;
    }

    auto clearFeedback = [this]
    {
        for (auto& pair : flangerFeedback)
            pair[0] = pair[1] = 0.0f;
    };

    // A change of type first aims the amount at zero, whatever was asked for. The loop below
    // restores the target once the new type is in.
    float target = type != typeInUse ? 0.0f : amount;
    // With the amount already at zero, a new type is taken here and this block stays dry; the
    // effect rises from the next block on.
    if (target <= 0.0f && smoothedAmount < 1.0e-5f)
    {
        smoothedAmount = 0.0f;
        if (type != typeInUse)
        {
            typeInUse = type;
            clearFeedback();
        }
        // The lines keep filling so that the effect starts from real history when it comes back;
        // while it is off that is all it does, so the block goes in whole rather than a sample
        // at a time.
        for (int j = 0; j < numPairs; ++j)
        {
            const int p = pairs[j];
            lines[(size_t) (2 * p)].pushBlock (left[p], n);
            lines[(size_t) (2 * p + 1)].pushBlock (right[p], n);
        }
        return;
    }

    // With the rate held to 10 Hz at most the step is far below 1, so a single subtraction is
    // enough to wrap the phase in the loop.
    const double slowStep = std::clamp ((double) rateHz, 0.05, 10.0) / rate;
    const double vibratoStep = 6.0 / rate;
    const float fs = (float) rate;
    const float c = lowPassCoef;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    for (int i = 0; i < n; ++i)
    {
        smoothedAmount += (target - smoothedAmount) * amountGlide;
        if (type != typeInUse && smoothedAmount < 1.0e-4f)
        {
            typeInUse = type;
            // The flanger's last taps belong to an earlier sound and would be fed into the lines
            // if they were kept.
            clearFeedback();
            target = amount;
        }
        slowPhase += slowStep;
        if (slowPhase >= 1.0)
            slowPhase -= 1.0;
        vibratoPhase += vibratoStep;
        if (vibratoPhase >= 1.0)
            vibratoPhase -= 1.0;
        // Triangle between -1 and 1: phase 0 gives 1, 0.25 gives 0, 0.5 gives -1 and 0.75 gives 0
        // again.
        const float tri = std::abs ((float) slowPhase - 0.5f) * 4.0f - 1.0f;
        const float V = smoothedAmount;

        switch (typeInUse)
        {
            case chorus:
            {
                // At an amount of 1 the sweep is 3.4 ms around a base of 7 ms, so the delay runs
                // from 3.6 to 10.4 ms. Left and right move in opposite directions, which widens
                // the sound.
                const float s = (0.0022f * V + 0.0012f) * fs * tri;
                const float base = 0.007f * fs;
                // Reads come after this sample's write, so "d samples back" is a tap at d + 1.
                const float dl = base + s + 1.0f, dr = base - s + 1.0f;
                // At an amount of 0 the dry gain is 1 and the wet gain 0. All three types share
                // this, so output and input are equal at the point where types are swapped.
                const float dry = 1.0f - 0.25f * V, wetGain = 0.85f * V;
                for (int j = 0; j < numPairs; ++j)
                {
                    const int p = pairs[j];
                    auto& ll = lines[(size_t) (2 * p)];
                    auto& rl = lines[(size_t) (2 * p + 1)];
                    const float x = left[p][i], y = right[p][i];
                    ll.push (x);
                    rl.push (y);
                    const float wl = readCubic (ll, dl), wr = readCubic (rl, dr);
                    float& sl = lowPassState[p][0];
                    float& sr = lowPassState[p][1];
                    // Only the delayed signal is filtered; the dry part keeps its treble.
                    sl = wl + (sl - wl) * c;
                    sr = wr + (sr - wr) * c;
                    left[p][i] = x * dry + sl * wetGain;
                    right[p][i] = y * dry + sr * wetGain;
                }
                break;
            }
            case ensemble:
            {
                const float d = (0.002f * V + 0.0015f) * fs;
                const float base = 0.01f * fs + 1.0f;
                // A 6 Hz vibrato of a quarter of a millisecond, added to the left taps and
                // subtracted from the right ones.
                const float w = std::sin (twoPi * (float) vibratoPhase) * 0.00025f * fs;
                // The six tap angles are the slow phase plus fixed offsets: one sine and cosine
                // and the angle-addition rule give all of them.
                const float sa = std::sin (twoPi * (float) slowPhase), ca = std::cos (twoPi * (float) slowPhase);
                static constexpr float offSin[3] = { 0.0f, 0.86602540f, -0.86602540f };  // sin(2 pi j / 3)
                static constexpr float offCos[3] = { 1.0f, -0.5f, -0.5f };
                static constexpr float panSin = 0.86602540f, panCos = 0.5f;             // 1.0472 rad
                float dl[3], dr[3];
                for (int t = 0; t < 3; ++t)
                {
                    const float s = sa * offCos[t] + ca * offSin[t];
                    const float co = ca * offCos[t] - sa * offSin[t];
                    dl[t] = s * d + base + w;
                    // The same addition rule once more, with 60 degrees: each right tap runs a
                    // sixth of a cycle ahead of its left one.
                    dr[t] = (s * panCos + co * panSin) * d + base - w;
                }
                const float dry = 1.0f - 0.3f * V, wetGain = 0.9f * V;
                for (int j = 0; j < numPairs; ++j)
                {
                    const int p = pairs[j];
                    auto& ll = lines[(size_t) (2 * p)];
                    auto& rl = lines[(size_t) (2 * p + 1)];
                    const float x = left[p][i], y = right[p][i];
                    ll.push (x);
                    rl.push (y);
                    // The mean of the three taps, so the wet level does not grow with their
                    // number.
                    const float wl = (readCubic (ll, dl[0]) + readCubic (ll, dl[1]) + readCubic (ll, dl[2])) * (1.0f / 3.0f);
                    const float wr = (readCubic (rl, dr[0]) + readCubic (rl, dr[1]) + readCubic (rl, dr[2])) * (1.0f / 3.0f);
                    float& sl = lowPassState[p][0];
                    float& sr = lowPassState[p][1];
                    sl = wl + (sl - wl) * c;
                    sr = wr + (sr - wr) * c;
                    left[p][i] = x * dry + sl * wetGain;
                    right[p][i] = y * dry + sr * wetGain;
                }
                break;
            }
            default:
            {
                // At an amount of 1 the sweep is 2.2 ms around 2.8 ms, so the delay runs from 0.6
                // to 5 ms, or about 29 to 240 samples at 48 kHz.
                const float s = (0.0016f * V + 0.0006f) * fs * tri;
                const float base = 0.0028f * fs + 1.0f;
                const float dl = base + s, dr = base - s;
                // The feedback stays at or below 0.55 for amounts up to 1, so each pass round the
                // line is weaker than the last and the sound dies away.
                const float fb = 0.55f * V, dry = 1.0f - 0.3f * V, wetGain = 0.7f * V;
                for (int j = 0; j < numPairs; ++j)
                {
                    const int p = pairs[j];
                    auto& ll = lines[(size_t) (2 * p)];
                    auto& rl = lines[(size_t) (2 * p + 1)];
                    const float x = left[p][i], y = right[p][i];
                    // What goes into the line is the input plus the tap read one sample earlier,
                    // each channel feeding itself. The output mixes the plain input, not this sum.
                    ll.push (x + fb * flangerFeedback[p][0]);
                    rl.push (y + fb * flangerFeedback[p][1]);
                    const float wl = readCubic (ll, dl), wr = readCubic (rl, dr);
                    flangerFeedback[p][0] = wl;
                    flangerFeedback[p][1] = wr;
                    left[p][i] = x * dry + wl * wetGain;
                    right[p][i] = y * dry + wr * wetGain;
                }
                break;
            }
        }
    }
    bool finite = true;
    for (int p = 0; p < 3; ++p)
        for (int ch = 0; ch < 2; ++ch)
            finite &= flushTiny (lowPassState[p][ch]) & flushTiny (flangerFeedback[p][ch]);
    // A value that is not finite can also sit in the delay lines and would come back through the
    // taps, so the lines are emptied together with the filters.
    if (! finite)
        clearLines();
}

// Stands in for process over n samples in which nothing sounds, without a loop. Phases and amount
// arrive where the sample-by-sample steps would have taken them, so the modulation carries on in
// place when audio returns.
void Chorus::advance (int n, float amount, float rateHz, int type) noexcept
{
    type = std::clamp (type, 0, 2);
    if (smoothedAmount < 0.0f)
        smoothedAmount = amount;
    if (type != typeInUse)
    {
        // Nothing sounds, so there is nothing to fade: the new type is taken at once.
        typeInUse = type;
        for (auto& pair : flangerFeedback)
            pair[0] = pair[1] = 0.0f;
    }
    const double slowStep = std::clamp ((double) rateHz, 0.05, 10.0) / rate;
    slowPhase += slowStep * n;
    // n may span many cycles, so whole turns are removed with floor: 0.9 + 2.3 = 3.2 becomes 0.2.
    slowPhase -= std::floor (slowPhase);
    vibratoPhase += 6.0 / rate * n;
    vibratoPhase -= std::floor (vibratoPhase);
    // The glide in closed form: each sample leaves 1 - amountGlide of the distance to the target,
    // so n samples leave that factor to the power n.
    smoothedAmount = amount + (smoothedAmount - amount) * (float) std::pow (1.0 - (double) amountGlide, (double) n);
    // The glide alone only comes near zero; this sets it to exactly 0 below the same limit process
    // uses.
    if (amount <= 0.0f && smoothedAmount < 1.0e-5f)
        smoothedAmount = 0.0f;
}
} // namespace qv::fx
