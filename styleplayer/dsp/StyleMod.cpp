/*
 * Runs four modulation effects side by side and mixes them by gliding weights, so a change of type
 * is a crossfade. One templated loop does the work for both entry points: with audio it writes the
 * result over the input, without it the clocks, glides and delay lines still move, so sound
 * resumes at the right place in the cycle. Preparing comes first, since it sizes the lines and
 * works out the glide and tape factors for the rate. A negative depth marks a fresh start, on
 * which the next run takes its settings at once.
 */
#include "styleplayer/dsp/StyleMod.h"

#include "framework/fx/Filters.h"
#include "framework/fx/Glide.h"
#include "styleplayer/dsp/StyleVoice.h"

#include <algorithm>
#include <cmath>

namespace qv::styleplayer
{
namespace
{
constexpr double twoPi = 6.283185307179586;
}

void ModFx::prepare (double sampleRate)
{
    rate = sampleRate;
    // 60 ms covers the longest tape delay: 30 ms + 0.03 ms of flutter + 18 ms x 1.4 of wow is
    // about 55.2 ms at depth 1.
    for (auto& line : lines)
        line.setSize ((int) std::ceil (0.06 * rate));
    glide20 = fx::glideFactor (0.02, rate);
    tapeCoef = (float) std::exp (-twoPi * 11000.0 / rate);
    reset();
}

void ModFx::reset() noexcept
{
    for (auto& line : lines)
        line.clear();
    for (int c = 0; c < 2; ++c)
    {
        std::fill (std::begin (allpass[c]), std::end (allpass[c]), 0.0f);
        feedback[c] = tapeLowPass[c] = 0.0f;
    }
    // Zero also makes the phaser work out its coefficients on its next sample, whatever the
    // counter says.
    coefL = coefR = 0.0f;
    depth = wowDepth = -1.0f;
    wow = wowTarget = 0.0f;
    wowCountdown = 0;
    counter = 0;
}

void ModFx::process (float* left, float* right, int n, int type, float rateHz, float d) noexcept
{
    run<true> (left, right, n, type, rateHz, d);
}

void ModFx::advance (int n, int type, float rateHz, float d) noexcept
{
    run<false> (nullptr, nullptr, n, type, rateHz, d);
}

template <bool audio>
void ModFx::run (float* left, float* right, int n, int type, float rateHz, float target) noexcept
{
    type = std::clamp (type, 0, 3);
    if (depth < 0.0f)
    {
        depth = target;
        for (int m = 0; m < 4; ++m)
            weight[m] = m == type ? 1.0f : 0.0f;
    }
    const double r = std::clamp ((double) rateHz, 0.05, 20.0);
    // A sine delay of depth D changes speed by at most 2 pi r D, so this holds the sine's share of
    // the wow to 1.2 % at any rate: 1.9 ms at 1 Hz. Below about 0.106 Hz the 18 ms cap takes over.
    const float wowTargetDepth = (float) std::min (0.012 / (twoPi * r), 0.018);
    if (wowDepth < 0.0f)
        wowDepth = wowTargetDepth;
    const double step = r / rate;
    const float fr = (float) rate;

    for (int i = 0; i < n; ++i)
    {
        depth += (target - depth) * glide20;
        for (int m = 0; m < 4; ++m)
            weight[m] += ((m == type ? 1.0f : 0.0f) - weight[m]) * glide20;
        phase += step;
        if (phase >= 1.0)
            phase -= 1.0;
        const float inL = audio ? left[i] : 0.0f, inR = audio ? right[i] : 0.0f;
        lines[0].push (inL);
        lines[1].push (inR);

        const bool tapeOn = weight[tape] > 1.0e-4f;
        float s = 0.0f;
        if (tapeOn || audio)
            s = sinCycles ((float) phase);
        float tapeDelay = 0.0f;
        if (tapeOn)
        {
            wowDepth += (wowTargetDepth - wowDepth) * glide20;
            if (--wowCountdown <= 0)
            {
                random = random * 1664525u + 1013904223u;
                // The top 24 bits fit a float exactly and map to -1 up to just below 1.
                wowTarget = (float) (random >> 8) * (1.0f / 8388608.0f) - 1.0f;
                random = random * 1664525u + 1013904223u;
                const float u = (float) (random >> 8) * (1.0f / 16777216.0f);
                // A new drift target comes after 0.3 to 0.8 s; wow follows it with a time constant
                // of 2/3 s, so the drift has no steps.
                wowCountdown = (int) ((0.3f + 0.5f * u) * fr);
            }
            wow += (wowTarget - wow) * 1.5f / fr;
            flutterPhase += 7.3 / rate;
            if (flutterPhase >= 1.0)
                flutterPhase -= 1.0;
            tapeDelay = 0.03f + depth * (3.0e-5f * sinCycles ((float) flutterPhase) + wowDepth * (0.4f * wow + s));
        }

        if constexpr (audio)
        {
            // The sample stays as it came in; the glides, the LFO and the lines have already moved
            // on.
            if (depth < 1.0e-4f)
                continue;
            const float A = 0.5f + 0.5f * s;
            float sumL = 0.0f, sumR = 0.0f;
            if (weight[tremolo] > 1.0e-4f)
            {
                const float g = weight[tremolo] * (1.0f - A * depth);
                sumL += g * inL;
                sumR += g * inR;
            }
            if (weight[pan] > 1.0e-4f)
            {
                // The sides move against each other: at depth 1, s = 1 silences the left and
                // leaves the right at full level, and s = 0 gives both one half.
                sumL += weight[pan] * (1.0f - A * depth) * inL;
                sumR += weight[pan] * (1.0f - (0.5f - 0.5f * s) * depth) * inR;
            }
            if (weight[phaser] > 1.0e-4f)
            {
                // The tangents are costly, so the corners, 200 Hz to about 2986 Hz, are refreshed
                // every 16 phaser samples. The right side runs a quarter cycle ahead.
                if ((counter++ & 15) == 0 || coefL == 0.0f)
                {
                    const double fl = 200.0 * std::exp2 (3.9 * A);
                    const double fRight = 200.0 * std::exp2 (3.9 * (0.5 + 0.5 * std::cos (twoPi * phase)));
                    const double tl = std::tan ((0.5 * twoPi) * fl / rate);
                    const double tr = std::tan ((0.5 * twoPi) * fRight / rate);
                    coefL = (float) ((tl - 1.0) / (tl + 1.0));
                    coefR = (float) ((tr - 1.0) / (tr + 1.0));
                }
                const float in[2] = { inL, inR };
                const float coef[2] = { coefL, coefR };
                float out[2];
                for (int c = 0; c < 2; ++c)
                {
                    float x = in[c] + 0.45f * feedback[c];
                    for (auto& z : allpass[c])
                    {
                        const float y = coef[c] * x + z;
                        z = x - coef[c] * y;
                        x = y;
                    }
                    feedback[c] = x;
                    out[c] = weight[phaser] * ((1.0f - 0.5f * depth) * in[c] + 0.5f * depth * x);
                }
                sumL += out[0];
                sumR += out[1];
            }
            if (tapeOn)
            {
                const float behind = tapeDelay * fr + 1.0f;
                const float wl = fx::readCubic (lines[0], behind), wr = fx::readCubic (lines[1], behind);
                tapeLowPass[0] = wl + (tapeLowPass[0] - wl) * tapeCoef;
                tapeLowPass[1] = wr + (tapeLowPass[1] - wr) * tapeCoef;
                sumL += weight[tape] * tapeLowPass[0];
                sumR += weight[tape] * tapeLowPass[1];
            }
            // Branches with a negligible weight are skipped above; dividing by the sum keeps the
            // level steady through a crossfade.
            const float total = weight[0] + weight[1] + weight[2] + weight[3];
            left[i] = sumL / total;
            right[i] = sumR / total;
        }
    }
    if constexpr (audio)
    {
        bool finite = true;
        for (int c = 0; c < 2; ++c)
        {
            // The single & is deliberate in effect: both calls run, so each state is flushed even
            // after one has failed.
            finite &= fx::flushTiny (feedback[c]) & fx::flushTiny (tapeLowPass[c]);
            for (auto& z : allpass[c])
                finite &= fx::flushTiny (z);
        }
        if (! finite)
            reset();
    }
}
} // namespace qv::styleplayer
