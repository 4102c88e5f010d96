#include "framework/shell/Bypass.h"

#include <algorithm>
#include <cstring>

namespace qv::shell
{
void Bypass::prepare (double sampleRate, int numChannels, int maxBlock, int latencySamples)
{
    delay = std::max (0, latencySamples);
    sliceLength = std::max (1, maxBlock);
    step = (float) (1.0 / std::max (1.0, sampleRate * fadeSeconds));
    const int channels = std::max (1, numChannels);
    dryRing.setSize (channels, delay + 1);
    dryBuffer.setSize (channels, sliceLength);
    clearDry();
}

void Bypass::clearDry() noexcept
{
    dryRing.clear();
    dryBuffer.clear();
    dryPosition = 0;
}

void Bypass::delayDry (const juce::AudioBuffer<float>& buffer, int start, int length, int channels) noexcept
{
    // The ring holds the last delay + 1 samples in, the slot at dryPosition the oldest. What
    // comes out first is the ring's `delay` newest samples before the slice, oldest first, then
    // the slice itself `delay` samples late; the slice's last samples are then written into the
    // ring. Each part is at most two copies, which sample by sample cost as much again as the
    // products' whole block work at short blocks.
    const int ringSize = dryRing.getNumSamples();
    channels = std::min (channels, dryRing.getNumChannels());
    length = std::min (length, sliceLength);
    if (length <= 0 || ringSize <= 0)
        return;
    const auto copyOut = [ringSize] (const float* ring, int from, float* out, int count) noexcept
    {
        const int first = std::min (count, ringSize - from);
        std::memcpy (out, ring + from, sizeof (float) * (size_t) first);
        std::memcpy (out + first, ring, sizeof (float) * (size_t) (count - first));
    };
    const auto copyIn = [ringSize] (float* ring, int from, const float* in, int count) noexcept
    {
        const int first = std::min (count, ringSize - from);
        std::memcpy (ring + from, in, sizeof (float) * (size_t) first);
        std::memcpy (ring, in + first, sizeof (float) * (size_t) (count - first));
    };
    const int held = std::min (delay, length);
    const int kept = std::min (length, ringSize); // the slice's samples the ring keeps
    for (int c = 0; c < channels; ++c)
    {
        const float* in = buffer.getReadPointer (c, start);
        float* ring = dryRing.getWritePointer (c);
        float* out = dryBuffer.getWritePointer (c);
        copyOut (ring, (dryPosition + 1) % ringSize, out, held);
        std::memcpy (out + held, in, sizeof (float) * (size_t) (length - held));
        copyIn (ring, (dryPosition + length - kept) % ringSize, in + length - kept, kept);
    }
    dryPosition = (dryPosition + length) % ringSize;
}

void Bypass::copyDry (juce::AudioBuffer<float>& buffer, int start, int length, int channels) const noexcept
{
    channels = std::min (channels, dryBuffer.getNumChannels());
    for (int c = 0; c < channels; ++c)
        buffer.copyFrom (c, start, dryBuffer, c, 0, length);
}

void Bypass::crossfade (juce::AudioBuffer<float>& buffer, int start, int length, int channels, bool on) noexcept
{
    if (! isFading (on))
        return;
    channels = std::min (channels, dryBuffer.getNumChannels());
    for (int i = 0; i < length; ++i)
    {
        const float m = advance (on);
        for (int c = 0; c < channels; ++c)
        {
            float* out = buffer.getWritePointer (c, start);
            out[i] = (1.0f - m) * out[i] + m * dryBuffer.getSample (c, i);
        }
    }
}

void Bypass::fadeToSilence (float* const* data, int channels, int length, bool on) noexcept
{
    if (! isFading (on))
        return;
    for (int i = 0; i < length; ++i)
    {
        const float g = 1.0f - advance (on);
        for (int c = 0; c < channels; ++c)
            data[c][i] *= g;
    }
}
} // namespace qv::shell
