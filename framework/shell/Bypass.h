#pragma once

// The 10 ms bypass crossfade every product uses, with the dry signal delayed by the latency the
// product reports, so that a host's delay compensation lines the bypassed signal up exactly.
//
// Threading contract: audio thread only, after prepare (message thread, or the host's thread
// while not processing). prepare sizes the dry ring (latency + 1 samples per channel) and the
// dry slice (the prepared block); everything else is noexcept and allocation-free. A block
// longer than prepared is run by the caller in slices of at most maxSlice() samples.

#include <juce_audio_basics/juce_audio_basics.h>

namespace qv::shell
{
class Bypass
{
public:
    static constexpr double fadeSeconds = 0.01;

    void prepare (double sampleRate, int numChannels, int maxBlock, int latencySamples);

    /** Empties the dry ring; the mix stays where it is. */
    void clearDry() noexcept;

    int maxSlice() const noexcept { return sliceLength; }
    int latency() const noexcept { return delay; }

    /** Feeds `length` input samples of the slice at `start` into the dry ring; dry (c) then
        holds them `latency` samples late. length <= maxSlice(). */
    void delayDry (const juce::AudioBuffer<float>& buffer, int start, int length, int channels) noexcept;
    const float* dry (int channel) const noexcept { return dryBuffer.getReadPointer (channel); }

    /** Fully bypassed: the output is the delayed dry signal. */
    bool isHeld (bool on) const noexcept { return on && mix >= 1.0f; }
    /** The fade has arrived where `on` sends it (fully on, or fully off). */
    bool isAtRest (bool on) const noexcept { return on ? mix >= 1.0f : mix <= 0.0f; }
    bool isFading (bool on) const noexcept { return on || mix > 0.0f; }
    float mixValue() const noexcept { return mix; }

    /** The dry share of the next sample: moves one step towards on (1) or off (0). */
    float advance (bool on) noexcept
    {
        mix = on ? juce::jmin (1.0f, mix + step) : juce::jmax (0.0f, mix - step);
        return mix;
    }

    /** Where a block skipped as idle leaves the fade: at rest where `on` sends it. */
    void jumpTo (bool on) noexcept { mix = on ? 1.0f : 0.0f; }

    /** Output = the delayed dry slice (after delayDry for the same slice). */
    void copyDry (juce::AudioBuffer<float>& buffer, int start, int length, int channels) const noexcept;

    /** The wet signal in the buffer crossfaded with the delayed dry slice, sample by sample. */
    void crossfade (juce::AudioBuffer<float>& buffer, int start, int length, int channels, bool on) noexcept;

    /** For an instrument, which has no dry signal: fades the output to silence and back. */
    void fadeToSilence (float* const* data, int channels, int length, bool on) noexcept;

private:
    juce::AudioBuffer<float> dryRing, dryBuffer;
    int dryPosition = 0;
    int delay = 0;
    int sliceLength = 1;
    float step = 1.0f / 441.0f;
    float mix = 0.0f;
};
} // namespace qv::shell
