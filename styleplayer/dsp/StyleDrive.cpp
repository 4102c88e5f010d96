/*
 * Saturates a stereo block and adds the result to the clean signal. Two identically built
 * oversamplers run side by side: shaped carries the tanh shaper, delayed carries the plain input,
 * so both come back with the same delay and can be summed. process skips all work while the drive
 * is off and faded out, and otherwise cuts the block into pieces that fit the buffers sized by
 * prepare. The fade state joins the two conditions: 0 gives the untouched input, 1 the delayed
 * input plus the shaped signal.
 */
#include "styleplayer/dsp/StyleDrive.h"

#include "styleplayer/dsp/StyleVoice.h"

#include <algorithm>
#include <cmath>

namespace qv::styleplayer
{
// Prepares at once because reset, latency and the processing dereference the oversamplers, which
// prepare creates.
Drive::Drive() { prepare (48000.0, 512); }
Drive::~Drive() = default;

void Drive::prepare (double sampleRate, int maxBlock)
{
    rate = sampleRate;
    capacity = std::max (maxBlock, 512);
    using Os = juce::dsp::Oversampling<float>;
    // The last argument asks for a whole-sample latency, so the rounding in latency() loses
    // nothing. Keep both constructions alike, or the dry and shaped signals would no longer line
    // up.
    shaped = std::make_unique<Os> (2, 1, Os::filterHalfBandPolyphaseIIR, true, true);
    delayed = std::make_unique<Os> (2, 1, Os::filterHalfBandPolyphaseIIR, true, true);
    shaped->initProcessing ((size_t) capacity);
    delayed->initProcessing ((size_t) capacity);
    dry.setSize (2, capacity);
    dryDelayed.setSize (2, capacity);
    // The time constants count base-rate samples, as the drive's glides are specified; they step
    // per oversampled sample.
    amountGlide = (float) (1.0 - std::exp (-1.0 / (0.04 * rate)));
    powerGlide = (float) (1.0 - std::exp (-1.0 / (0.4 * rate)));
    gainGlide = (float) (1.0 - std::exp (-1.0 / (0.1 * rate)));
    fadeStep = (float) (1.0 / (0.015 * rate));
    reset();
}

void Drive::reset() noexcept
{
    shaped->reset();
    delayed->reset();
    amount = fade = 0.0f;
    lowPass[0] = lowPass[1] = 0.0f;
    inPower = outPower = 0.0f;
    outGain = 1.0f;
}

int Drive::latency() const noexcept { return (int) std::lround (shaped->getLatencyInSamples()); }

void Drive::process (float* left, float* right, int n, float target) noexcept
{
    // The fade has to run out as well, so switching off still plays the ramp down before the work
    // stops.
    if (target < 1.0e-4f && fade <= 0.0f)
    {
        amount = 0.0f;
        return;
    }
    for (int from = 0; from < n; from += capacity)
        processPiece (left + from, right + from, std::min (capacity, n - from), target);
}

void Drive::processPiece (float* left, float* right, int n, float target) noexcept
{
    dry.copyFrom (0, 0, left, n);
    dry.copyFrom (1, 0, right, n);
    // Starting from nothing, states left by an earlier passage would leak into the fade in, so
    // they are cleared first.
    if (fade <= 0.0f)
    {
        shaped->reset();
        delayed->reset();
        lowPass[0] = lowPass[1] = 0.0f;
        inPower = outPower = 0.0f;
        outGain = 1.0f;
    }

    dryDelayed.copyFrom (0, 0, left, n);
    dryDelayed.copyFrom (1, 0, right, n);
    {
        juce::dsp::AudioBlock<float> block (dryDelayed.getArrayOfWritePointers(), 2, 0, (size_t) n);
        delayed->processSamplesUp (block);
        delayed->processSamplesDown (block);
    }

    float* channels[2] = { left, right };
    juce::dsp::AudioBlock<float> io (channels, 2, (size_t) n);
    auto up = shaped->processSamplesUp (io);
    float* ul = up.getChannelPointer (0);
    float* ur = up.getChannelPointer (1);
    const int m = (int) up.getNumSamples();

    // r stays within 0.35..1, so -1 forces a design on the first sample; later samples redesign
    // only while amount still moves.
    float designedR = -1.0f, p = 0.0f, b = 0.0f, o = 0.0f, k = 1.0f, norm = 1.0f;
    for (int j = 0; j < m; ++j)
    {
        amount += (target - amount) * amountGlide;
        const float r = 0.65f * amount + 0.35f;
        if (r != designedR)
        {
            designedR = r;
            p = std::exp (-6.2832f * (15000.0f - 9000.0f * r) / (2.0f * (float) rate));
            b = 0.22f * r;
            o = std::tanh (b);
            k = 60.0f * r * r + 6.0f * r + 1.0f;
            // Divides by the shaper's slope at the bias point, so quiet signals pass at about
            // unity gain. With amount 1, r is 1 and k is 67; with amount 0, k is about 10.5.
            norm = 1.0f / ((1.0f - o * o) * k);
        }
        const float L = ul[j], R = ur[j];
        inPower += ((L * L + R * R) * 0.5f - inPower) * powerGlide;
        const float yl = (fastTanh (k * L + b) - o) * norm;
        const float yr = (fastTanh (k * R + b) - o) * norm;
        lowPass[0] = yl + (lowPass[0] - yl) * p;
        lowPass[1] = yr + (lowPass[1] - yr) * p;
        outPower += ((lowPass[0] * lowPass[0] + lowPass[1] * lowPass[1]) * 0.5f - outPower) * powerGlide;
        // The floor avoids dividing by zero in silence, and the clamp keeps the level match
        // between half and four times.
        const float gainTarget = outPower > 1.0e-12f ? std::clamp (std::sqrt (inPower / outPower), 0.5f, 4.0f) : 1.0f;
        outGain += (gainTarget - outGain) * gainGlide;
        ul[j] = outGain * lowPass[0];
        ur[j] = outGain * lowPass[1];
    }
    shaped->processSamplesDown (io);

    const float* dl = dry.getReadPointer (0);
    const float* dr = dry.getReadPointer (1);
    const float* ddl = dryDelayed.getReadPointer (0);
    const float* ddr = dryDelayed.getReadPointer (1);
    const bool on = target >= 1.0e-4f;
    const float wet = 0.8f * amount;
    for (int i = 0; i < n; ++i)
    {
        fade = on ? std::min (fade + fadeStep, 1.0f) : std::max (fade - fadeStep, 0.0f);
        // left now holds the shaped signal, which is why the input was copied to dry. At fade 1
        // the dl terms cancel, leaving wet * shaped + delayed dry.
        left[i] = dl[i] + fade * (wet * left[i] + ddl[i] - dl[i]);
        right[i] = dr[i] + fade * (wet * right[i] + ddr[i] - dr[i]);
    }
}
} // namespace qv::styleplayer
