#include "framework/shell/Bypass.h"

#include <algorithm>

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
    const int ringSize = dryRing.getNumSamples();
    channels = std::min (channels, dryRing.getNumChannels());
    length = std::min (length, sliceLength);
    for (int c = 0; c < channels; ++c)
    {
        const float* in = buffer.getReadPointer (c, start);
        float* ring = dryRing.getWritePointer (c);
        float* out = dryBuffer.getWritePointer (c);
        int pos = dryPosition;
        for (int i = 0; i < length; ++i)
        {
            ring[pos] = in[i];
            if (++pos == ringSize)
                pos = 0;
            out[i] = ring[pos]; // written `delay` samples ago
        }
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
