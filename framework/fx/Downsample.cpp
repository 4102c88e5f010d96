#include "framework/fx/Downsample.h"

#include "framework/fx/Glide.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace qv::fx
{
namespace
{
// Three stages before the hold and two after it: sixth- and fourth-order Butterworth-like
// low-passes at 0.3 x the held rate.
constexpr float kPre[3] = { 1.9305019f, 1.4144272f, 0.51759833f };
constexpr float kPost[2] = { 1.8518518f, 0.76335883f };
constexpr float onThreshold = 0.0001f;

inline float heldRateFor (float amount) noexcept
{
    return 48000.0f * std::exp2 (-6.6f * std::clamp (amount, 0.0f, 1.0f));
}
} // namespace

void Downsample::prepare (double sampleRate, int)
{
    rate = sampleRate;
    glide20 = glideFactor (0.02, rate);
    reset();
}

void Downsample::reset() noexcept
{
    holdPhase = 1.0;
    held[0] = held[1] = 0.0f;
    targetRate = 48000.0f;
    mix = 0.0f;
    counter = 0;
    designedRate = -1.0f;
    clearStages();
}

void Downsample::clearStages() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        for (auto& s : preState[c])
            s.clear();
        for (auto& s : postState[c])
            s.clear();
    }
}

void Downsample::design() noexcept
{
    if (targetRate == designedRate)
        return;
    designedRate = targetRate;
    const float hz = 0.3f * targetRate; // the stage clamps to 10 Hz .. 0.49 x rate
    for (int s = 0; s < 3; ++s)
        pre[s].set (Svf::makeLowPass (hz, kPre[s]), rate);
    for (int s = 0; s < 2; ++s)
        post[s].set (Svf::makeLowPass (hz, kPost[s]), rate);
}

void Downsample::process (float* left, float* right, int n, float amount) noexcept
{
    const bool on = amount >= onThreshold;
    if (! on && mix <= 0.0f)
    {
        holdPhase = 1.0;
        return;
    }

    juce::ScopedNoDenormals noDenormals;
    const float rateTarget = heldRateFor (amount);
    const float mixTarget = std::min (20.0f * amount, 1.0f);
    float* const chans[2] = { left, right };
    design();

    for (int i = 0; i < n; ++i)
    {
        glideTo (targetRate, rateTarget, glide20, 1.0e-3f);
        mix += (mixTarget - mix) * glide20;
        if (counter == 0)
            design();
        counter = (counter + 1) & 15;

        holdPhase += (double) targetRate / rate;
        const bool take = holdPhase >= 1.0;
        if (take)
            holdPhase -= std::floor (holdPhase);

        for (int c = 0; c < 2; ++c)
        {
            const float x = chans[c][i];
            float v = x;
            for (int s = 0; s < 3; ++s)
                v = preState[c][s].processLowPass (pre[s], v);
            if (take)
                held[c] = v;
            float y = held[c];
            for (int s = 0; s < 2; ++s)
                y = postState[c][s].processLowPass (post[s], y);
            chans[c][i] = x + (y - x) * mix;
        }
    }

    bool finite = true;
    for (int c = 0; c < 2; ++c)
    {
        for (auto& s : preState[c])
            finite &= s.flush();
        for (auto& s : postState[c])
            finite &= s.flush();
        finite &= flushTiny (held[c]);
    }
    if (! finite)
    {
        clearStages();
        held[0] = held[1] = 0.0f;
    }

    if (! on && mix < onThreshold)
    {
        mix = 0.0f;
        clearStages();
    }
}

void Downsample::advance (int n, float amount) noexcept
{
    if (n <= 0)
        return;
    const bool on = amount >= onThreshold;
    if (! on && mix <= 0.0f)
    {
        holdPhase = 1.0;
        return;
    }
    const float f = glideAfter (glide20, n);
    const float rateBefore = targetRate;
    targetRate += (heldRateFor (amount) - targetRate) * f;
    mix += (std::min (20.0f * amount, 1.0f) - mix) * f;
    // The hold keeps its cadence (at the mean of the old and new rates) and holds silence.
    holdPhase += (double) n * 0.5 * ((double) rateBefore + (double) targetRate) / rate;
    if (holdPhase >= 1.0)
    {
        holdPhase -= std::floor (holdPhase);
        held[0] = held[1] = 0.0f;
    }
    counter = (counter + n) & 15;
    if (! on && mix < onThreshold)
    {
        mix = 0.0f;
        clearStages();
    }
}
} // namespace qv::fx
