/*
 * Quadruples one channel's sample rate through two doubling filters in series, then reports the
 * largest magnitude or hands out the signal. The first filter writes straight into the second's
 * input area, just after the history kept there from the chunk before. Run prepare first, since
 * the filters it designs fix the buffer sizes. Both channels share the taps, but each has its own
 * history.
 */
#include "meters/analysis/TruePeakUpsampler.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstring>

namespace views
{
TruePeakUpsampler::Stage TruePeakUpsampler::design (float transitionWidth, float stopBandDb)
{
    const auto coefficients = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopBandDb);
    const float* h = coefficients->getRawCoefficients();
    Stage s;
    s.taps = (int) coefficients->getFilterOrder() + 1;
    // The half-band design gives N = 4m + 3 taps: pairs at the even offsets and one centre tap.
    jassert (s.taps % 4 == 3);
    s.half = (s.taps - 3) / 4;
    // The taps are symmetric, so half of the even ones will do: seven taps give m = 1, pairs h[0]
    // and h[2], centre h[3] and a history of 3.
    for (int j = 0; j <= s.half; ++j)
        s.pairs.push_back (h[2 * j]);
    s.centre = h[2 * s.half + 1];
    s.history = 2 * s.half + 1;
    return s;
}

void TruePeakUpsampler::prepare()
{
    stages[0] = design (0.05f, -90.0f);
    stages[1] = design (0.10f, -80.0f);
    for (auto& lane : lanes)
    {
        lane.in1.assign ((size_t) (stages[0].history + chunk), 0.0f);
        lane.in2.assign ((size_t) (stages[1].history + 2 * chunk), 0.0f);
        lane.out.assign ((size_t) (4 * chunk), 0.0f);
    }
}

void TruePeakUpsampler::reset() noexcept
{
    for (auto& lane : lanes)
    {
        std::fill (lane.in1.begin(), lane.in1.end(), 0.0f);
        std::fill (lane.in2.begin(), lane.in2.end(), 0.0f);
    }
}

void TruePeakUpsampler::runStage (const Stage& s, float* buffer, int count, float* out) noexcept
{
    // With u the doubled input and H = 2m + 1 values of history before u[0] in the buffer:
    //   even output n = sum over j of h[2j] (u[n - H + j] + u[n - j])   (j ascending, as JUCE sums)
    //   odd output n  = h[2m + 1] u[n - m]
    const int H = s.history;
    const float* u = buffer + H;
    // Sized for the second stage, which takes up to 2 * chunk inputs; a larger count would overrun
    // it.
    float even[chunk * 2];
    std::fill (even, even + count, 0.0f);
    for (int j = 0; j <= s.half; ++j)
    {
        const float c = s.pairs[(size_t) j];
        const float* a = u - H + j;
        const float* b = u - j;
        for (int n = 0; n < count; ++n)
            even[n] += (a[n] + b[n]) * c;
    }
    const float* mid = u - s.half;
    for (int n = 0; n < count; ++n)
    {
        out[2 * n] = even[n];
        out[2 * n + 1] = mid[n] * s.centre;
    }
    // The last H inputs become the next call's history. When count is below H the two ranges
    // overlap, hence memmove.
    std::memmove (buffer, buffer + count, sizeof (float) * (size_t) H);
}

int TruePeakUpsampler::runChunk (int channel, const float* input, int n) noexcept
{
    auto& lane = lanes[channel];
    float* in1 = lane.in1.data() + stages[0].history;
    // Placing a zero between samples halves the level, so each stage's input is doubled.
    for (int i = 0; i < n; ++i)
        in1[i] = 2.0f * input[i];
    float* in2 = lane.in2.data() + stages[1].history;
    runStage (stages[0], lane.in1.data(), n, in2);
    // Only the 2n new values; the history before them is already doubled.
    for (int i = 0; i < 2 * n; ++i)
        in2[i] *= 2.0f;
    runStage (stages[1], lane.in2.data(), 2 * n, lane.out.data());
    return 4 * n;
}

float TruePeakUpsampler::process (int channel, const float* input, int n) noexcept
{
    float highest = 0.0f;
    for (int done = 0; done < n;)
    {
        const int run = std::min (chunk, n - done);
        const int produced = runChunk (channel, input + done, run);
        const auto range = juce::FloatVectorOperations::findMinAndMax (lanes[channel].out.data(), produced);
        // Negating the minimum lets negative peaks count: a range of -0.9 to 0.5 gives 0.9.
        highest = std::max ({ highest, -range.getStart(), range.getEnd() });
        done += run;
    }
    return highest;
}

void TruePeakUpsampler::processInto (int channel, const float* input, int n, float* out) noexcept
{
    for (int done = 0; done < n;)
    {
        const int run = std::min (chunk, n - done);
        const int produced = runChunk (channel, input + done, run);
        // For 300 samples the second chunk holds 44 and lands at out + 1024.
        std::copy (lanes[channel].out.data(), lanes[channel].out.data() + produced, out + 4 * done);
        done += run;
    }
}
} // namespace views
