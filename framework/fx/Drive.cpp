#include "framework/fx/Drive.h"

#include <algorithm>
#include <cmath>

namespace fx
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// One shaped sample of the oversampled types at 4x; dc is the slot's DC-blocker state.
template <int Type>
inline float shapeOversampled (float x, float a, float& dc, float dcCoef) noexcept
{
    if constexpr (Type == Drive::fuzz)
    {
        // The positive side clips harder than the negative.
        const float v = std::clamp (std::tanh ((30.0f * a + 1.0f) * x), -0.95f, 0.7f) / (1.2f * a + 1.0f);
        dc += (v - dc) * dcCoef;
        return v - dc;
    }
    else
    {
        const float k = 8.0f * a + 1.0f;
        if constexpr (Type == Drive::hardClip)
            return std::clamp (k * x, -1.0f, 1.0f) / std::sqrt (k);
        else
            return std::sin (k * x) / std::sqrt (k);
    }
}
} // namespace

Drive::Drive() = default;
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
            for (int c = 0; c < 2; ++c)
            {
                float* x = chans[c];
                for (int i = 0; i < n; ++i)
                {
                    if (a[i] <= 0.001f)
                        continue;
                    const float k = 8.0f * a[i] + 1.0f;
                    x[i] = std::tanh (k * x[i]) / std::sqrt (k);
                }
            }
            break;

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
            for (int i = 0; i < n; ++i)
            {
                const float k = 8.0f * a[i] + 1.0f;
                const float b = 0.35f * a[i];
                const float tb = std::tanh (b), rk = 1.0f / std::sqrt (k);
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float v = (std::tanh (k * chans[ch][i] + b) - tb) * rk;
                    float& s = slot.dc[ch];
                    s += (v - s) * dcCoef;
                    chans[ch][i] = v - s;
                }
            }
            break;

        case radio:
            for (int i = 0; i < n; ++i)
            {
                const float k = 8.0f * a[i] + 1.0f;
                const float blend = std::min (4.0f * a[i], 1.0f), rk = 1.0f / std::sqrt (k);
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float x = chans[ch][i];
                    const float l = slot.radioLowPass[ch].process (radioLowPass,
                                                                   slot.radioHighPass[ch].process (radioHighPass, x));
                    const float v = std::tanh (1.6f * k * l) * rk;
                    chans[ch][i] = x + (v - x) * blend;
                }
            }
            break;

        default:
            processOversampled (slot, type, left, right, n);
            break;
    }
    for (int c = 0; c < 2; ++c)
    {
        flushTiny (slot.dc[c]);
        flushTiny (slot.tapeState[c]);
        slot.radioHighPass[c].flush();
        slot.radioLowPass[c].flush();
    }
}

void Drive::processOversampled (Slot& slot, int type, float* left, float* right, int n) noexcept
{
    float* const chans[2] = { left, right };
    juce::dsp::AudioBlock<float> block (chans, 2, (size_t) n);
    auto up = slot.oversampler->processSamplesUp (block);
    const float* a = amounts.data();
    const int m = (int) up.getNumSamples();

    for (int ch = 0; ch < 2; ++ch)
    {
        float* x = up.getChannelPointer ((size_t) ch);
        float& dc = slot.dc[ch];
        switch (type)
        {
            case fuzz:
                for (int i = 0; i < m; ++i)
                    x[i] = shapeOversampled<fuzz> (x[i], a[i >> 2], dc, dcCoefOversampled);
                break;
            case hardClip:
                for (int i = 0; i < m; ++i)
                    x[i] = shapeOversampled<hardClip> (x[i], a[i >> 2], dc, 0.0f);
                break;
            default:
                for (int i = 0; i < m; ++i)
                    x[i] = shapeOversampled<fold> (x[i], a[i >> 2], dc, 0.0f);
                break;
        }
    }
    slot.oversampler->processSamplesDown (block);
}
} // namespace fx
