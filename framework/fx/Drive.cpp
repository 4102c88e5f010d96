#include "framework/fx/Drive.h"

#include <algorithm>
#include <cmath>

namespace qv::fx
{
namespace
{
constexpr double pi = 3.14159265358979323846;
} // namespace

Drive::Drive() { prepare (48000.0); }
Drive::~Drive() = default;

void Drive::prepare (double sampleRate, int maxBlock)
{
    rate = sampleRate;
    capacity = std::max (1, maxBlock);
    amounts.assign ((size_t) capacity, 0.0f);
    for (auto& slot : slots)
    {
        // Two half-band polyphase IIR stages at maximum quality: 0.05/0.06 transition widths
        // and -90/-75 dB stop bands for the first stage, 0.1/0.12 and -80/-65 dB for the second.
        slot.oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
            2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
        slot.oversampler->initProcessing ((size_t) capacity);
    }
    radioHighPass.set (Svf::makeHighPass ((float) std::min (350.0, 0.49 * rate), 1.25f), rate);
    radioLowPass.set (Svf::makeLowPass ((float) std::min (3200.0, 0.49 * rate), 1.25f), rate);
    dcCoef = (float) (1.0 - std::exp (-2.0 * pi * 12.0 / rate));
    dcCoefOversampled = (float) (1.0 - std::exp (-2.0 * pi * 12.0 / (4.0 * rate)));
    for (int j = 0; j < 4; ++j)
        dcPow[j] = (float) std::pow (1.0 - (double) dcCoefOversampled, (double) (j + 1));
    reset();
}

void Drive::reset() noexcept
{
    resetSlot (0);
    resetSlot (1);
}

void Drive::resetSlot (int index) noexcept
{
    auto& slot = slots[(size_t) (index & 1)];
    if (slot.oversampler != nullptr)
        slot.oversampler->reset();
    for (int c = 0; c < 2; ++c)
    {
        slot.dc[c] = slot.tapeState[c] = 0.0f;
        slot.radioHighPass[c].clear();
        slot.radioLowPass[c].clear();
    }
}

void Drive::setAmount (float amount) noexcept
{
    std::fill (amounts.begin(), amounts.end(), amount);
}

int Drive::oversampledLatency() const noexcept
{
    return slots[0].oversampler != nullptr ? (int) slots[0].oversampler->getLatencyInSamples() : 0;
}

void Drive::process (int slotIndex, int type, float* left, float* right, int n) noexcept
{
    jassert (n <= capacity);
    n = std::min (n, capacity);
    if (type < soft || type > radio || n <= 0)
        return;
    juce::ScopedNoDenormals noDenormals;
    auto& slot = slots[(size_t) (slotIndex & 1)];
    float* const chans[2] = { left, right };
    const float* a = amounts.data();

    switch (type)
    {
        case soft:
        {
            float lastA = -1.0f, k = 1.0f, rk = 1.0f;
            for (int i = 0; i < n; ++i)
            {
                if (a[i] <= 0.001f)
                    continue;
                if (a[i] != lastA)
                    lastA = a[i], k = 8.0f * lastA + 1.0f, rk = 1.0f / std::sqrt (k);
                left[i] = std::tanh (k * left[i]) * rk;
                right[i] = std::tanh (k * right[i]) * rk;
            }
            break;
        }

        case tape:
        {
            // The low-pass falls from 18 kHz to 7 kHz as the drive rises; the amount is smoothed
            // by the owner, so its coefficient is recomputed only when the amount moves.
            float lastA = -1.0f, c = 0.0f, invRootK = 1.0f, k = 1.0f;
            for (int i = 0; i < n; ++i)
            {
                if (a[i] != lastA)
                {
                    lastA = a[i];
                    c = 1.0f - (float) std::exp (-2.0 * pi * (18000.0 - 11000.0 * lastA) / rate);
                    k = 8.0f * lastA + 1.0f;
                    invRootK = 0.63662f / std::sqrt (k);
                }
                for (int ch = 0; ch < 2; ++ch)
                {
                    float& st = slot.tapeState[ch];
                    st += c * (std::atan (1.5708f * k * chans[ch][i]) * invRootK - st);
                    chans[ch][i] = st;
                }
            }
            break;
        }

        case tube:
        {
            // The smoothed amount often holds still: its constants are kept until it moves.
            float lastA = -1.0f, k = 1.0f, b = 0.0f, tb = 0.0f, rk = 1.0f;
            for (int i = 0; i < n; ++i)
            {
                if (a[i] != lastA)
                {
                    lastA = a[i];
                    k = 8.0f * lastA + 1.0f;
                    b = 0.35f * lastA;
                    tb = std::tanh (b);
                    rk = 1.0f / std::sqrt (k);
                }
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float v = (std::tanh (k * chans[ch][i] + b) - tb) * rk;
                    float& s = slot.dc[ch];
                    s += (v - s) * dcCoef;
                    chans[ch][i] = v - s;
                }
            }
            break;
        }

        case radio:
        {
            float lastA = -1.0f, gain = 1.6f, blend = 0.0f, rk = 1.0f;
            for (int i = 0; i < n; ++i)
            {
                if (a[i] != lastA)
                {
                    lastA = a[i];
                    const float k = 8.0f * lastA + 1.0f;
                    gain = 1.6f * k;
                    blend = std::min (4.0f * lastA, 1.0f);
                    rk = 1.0f / std::sqrt (k);
                }
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float x = chans[ch][i];
                    const float l = slot.radioLowPass[ch].processLowPass (radioLowPass,
                                                                   slot.radioHighPass[ch].process (radioHighPass, x));
                    const float v = std::tanh (gain * l) * rk;
                    chans[ch][i] = x + (v - x) * blend;
                }
            }
            break;
        }

        default:
            processOversampled (slot, type, left, right, n);
            break;
    }
    // The oversampler's own filter states are out of reach: a bad sample shows in the block's
    // last output, since those filters would keep it.
    bool finite = std::isfinite (left[n - 1]) && std::isfinite (right[n - 1]);
    for (int c = 0; c < 2; ++c)
        finite &= flushTiny (slot.dc[c]) & flushTiny (slot.tapeState[c]) & slot.radioHighPass[c].flush()
                  & slot.radioLowPass[c].flush();
    if (! finite)
        resetSlot (slotIndex);
}

void Drive::processOversampled (Slot& slot, int type, float* left, float* right, int n) noexcept
{
    float* const chans[2] = { left, right };
    juce::dsp::AudioBlock<float> block (chans, 2, (size_t) n);
    auto up = slot.oversampler->processSamplesUp (block);
    const float* a = amounts.data();
    jassert ((int) up.getNumSamples() == 4 * n);

    // Each oversampled sample i takes the amount of base sample i / 4, so the per-amount
    // constants are worked out once per base sample.
    for (int ch = 0; ch < 2; ++ch)
    {
        float* x = up.getChannelPointer ((size_t) ch);
        float& dc = slot.dc[ch];
        for (int base = 0; base < n; ++base)
        {
            float* y = x + 4 * base;
            const float amount = a[base];
            if (type == fuzz)
            {
                // The positive side clips harder than the negative.
                const float gain = 30.0f * amount + 1.0f, scale = 1.0f / (1.2f * amount + 1.0f);
                float v[4];
                for (int j = 0; j < 4; ++j)
                {
                    // Beyond atanh (0.7) and -atanh (0.95) the clamp decides: no tanh needed.
                    const float z = gain * y[j];
                    const float t = z > 0.8674f ? 0.7f : z < -1.8319f ? -0.95f : std::clamp (std::tanh (z), -0.95f, 0.7f);
                    v[j] = t * scale;
                }
                // The DC blocker's four steps unrolled from the state before them, so the
                // recursion costs one step per base sample rather than four.
                const float c = dcCoefOversampled, r1 = dcPow[0], r2 = dcPow[1], r3 = dcPow[2], r4 = dcPow[3];
                const float d1 = dc * r1 + c * v[0];
                const float d2 = dc * r2 + c * (v[0] * r1 + v[1]);
                const float d3 = dc * r3 + c * (v[0] * r2 + v[1] * r1 + v[2]);
                dc = dc * r4 + c * (v[0] * r3 + v[1] * r2 + v[2] * r1 + v[3]);
                y[0] = v[0] - d1;
                y[1] = v[1] - d2;
                y[2] = v[2] - d3;
                y[3] = v[3] - dc;
            }
            else
            {
                const float k = 8.0f * amount + 1.0f, scale = 1.0f / std::sqrt (k);
                if (type == hardClip)
                    for (int j = 0; j < 4; ++j)
                        y[j] = std::clamp (k * y[j], -1.0f, 1.0f) * scale;
                else
                    for (int j = 0; j < 4; ++j)
                        y[j] = std::sin (k * y[j]) * scale;
            }
        }
    }
    slot.oversampler->processSamplesDown (block);
}
} // namespace qv::fx
