/*
 * Runs the effect stages in place on the caller's buffers, using the settings last given to
 * setSettings. findSideChain notes where the side chain lies in the block, takeSideChain copies a
 * run of it as mono into a member buffer, and markNotes fills a matching buffer of notes; fit
 * reads both later. The two buffers are indexed from the start of the current call and sized in
 * prepare, so a longer run reaches the fit without them.
 */
#include "bass/processor/GruntelEffects.h"

#include <algorithm>
#include <cmath>

namespace qv::bass
{
void GruntelEffects::prepare (double sampleRate, int maxBlock)
{
    rate = sampleRate;
    const int length = std::max (16, maxBlock);
    side.assign ((size_t) length, 0.0f);
    notes.assign ((size_t) length, -1);
    transient.prepare (rate);
    distortion.prepare (rate, length);
    eq.prepare (rate);
    bandComp.prepare (rate, length);
    fitUnit.prepare (rate);
}

void GruntelEffects::reset() noexcept
{
    transient.reset();
    distortion.reset();
    eq.reset();
    bandComp.prepare (rate);
    fitUnit.reset();
}

void GruntelEffects::findSideChain (const juce::AudioProcessor& p, const juce::AudioBuffer<float>& buffer) noexcept
{
    // Cleared first, so that an early return below leaves no side chain instead of the previous
    // block's position.
    sideFirst = sideChannels = 0;
    const int inputs = p.getBusCount (true);
    // With two or more input buses the side chain is the second; a lone input bus is itself the
    // side chain.
    const auto* bus = inputs > 0 ? p.getBus (true, inputs > 1 ? 1 : 0) : nullptr;
    if (bus == nullptr || ! bus->isEnabled())
        return;
    const int channels = bus->getNumberOfChannels();
    const int first = bus->getChannelIndexInProcessBlockBuffer (0);
    if (channels < 1 || first < 0 || first + channels > buffer.getNumChannels())
        return;
    sideFirst = first;
    sideChannels = channels;
}

void GruntelEffects::takeSideChain (const juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    // Stays false on the early return, so fit passes a null side chain and not samples of an
    // earlier run.
    sideValid = false;
    const int channels = sideChannels, first = sideFirst;
    if (channels < 1 || n > (int) side.size())
        return;
    std::fill (side.begin(), side.begin() + n, 0.0f);
    for (int c = 0; c < channels; ++c)
    {
        const float* x = buffer.getReadPointer (first + c, start);
        for (int i = 0; i < n; ++i)
            side[(size_t) i] += x[i];
    }
    // The side chain is the host's audio: a sample that is not finite would stay in the fit's
    // filters and meters for good (and, through a fit, in the layer's rotation), so it counts as
    // silence.
    const float scale = 1.0f / (float) channels;
    for (int i = 0; i < n; ++i)
    {
        const float v = side[(size_t) i] * scale;
        side[(size_t) i] = std::isfinite (v) ? v : 0.0f;
    }
    sideValid = true;
}

void GruntelEffects::markNotes (int start, int count) noexcept
{
    // Clamped to the buffer: with 512 entries, start 500 and count 20 mark 500 to 511.
    const int from = std::clamp (start, 0, (int) notes.size());
    const int to = std::clamp (start + count, from, (int) notes.size());
    std::fill (notes.begin() + from, notes.begin() + to, currentNote);
}

void GruntelEffects::shapeDry (float* dry, int n) noexcept
{
    transient.process (set.attack, set.sustain, dry, n);

    const bool target = set.distortionOn && set.drive > 0.001f && set.mix > 0.001f;
    // After switching off, the distortion keeps running towards 0 until its fade has ended, and
    // only then is it skipped.
    if (! target && distortion.fade() == 0.0f)
    {
        distortion.forgetGain();
        return;
    }
    const int piece = distortion.scratchLength();
    // Goes in pieces because a run may be longer than the distortion's scratch buffer.
    for (int from = 0; from < n; from += piece)
        distortion.process (set.drive, set.style, set.lowHz, set.highHz, set.mix, target ? 1.0f : 0.0f, dry + from,
                            std::min (piece, n - from));
    if (! target && distortion.fade() < 0.001f)
        distortion.settleOff();
}

void GruntelEffects::fit (float* left, float* right, int n) noexcept
{
    const bool tracked = n <= (int) notes.size();
    fitUnit.process (set.fit, sideValid ? side.data() : nullptr, left, right, n, tracked ? notes.data() : nullptr);
}

void GruntelEffects::tone (float* left, float* right, int n) noexcept
{
    eq.process (left, right, n, set.eq);
    bandComp.process (left, right, n, set.bands);
}
} // namespace qv::bass
