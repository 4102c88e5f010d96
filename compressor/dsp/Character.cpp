#include "compressor/dsp/Character.h"

#include "compressor/dsp/Curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace qv::compressor
{
namespace
{
void copyChannels (const float* const* src, int srcStart, float* const* dst, int dstStart, int channels, int n) noexcept
{
    for (int c = 0; c < channels; ++c)
        std::memcpy (dst[c] + dstStart, src[c] + srcStart, sizeof (float) * (size_t) n);
}

void runTwoTimes (TwoTimes& os, float* const* io, int start, int count, int channels) noexcept
{
    juce::dsp::AudioBlock<float> block (io, (size_t) channels, (size_t) start, (size_t) count);
    os.up (block);
    os.down (block);
}
} // namespace

//==============================================================================
void TwoTimes::Cascade::design (float transitionWidth, float stopbandDb)
{
    // The sections as JUCE's oversampler takes them from its design: the direct path's, then the
    // delayed path's after its first (a pure delay).
    const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
    sections = 0;
    for (int i = 0; i < structure.directPath.size() && sections < maxSections; ++i)
        alpha[sections++] = structure.directPath.getObjectPointer (i)->coefficients[0];
    for (int i = 1; i < structure.delayedPath.size() && sections < maxSections; ++i)
        alpha[sections++] = structure.delayedPath.getObjectPointer (i)->coefficients[0];
    jassert (structure.directPath.size() + structure.delayedPath.size() - 1 <= maxSections);
    direct = sections - sections / 2;
}

void TwoTimes::Cascade::snapToZero (int channels) noexcept
{
    // As JUCE's oversampler does after every block, on every prepared channel.
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < sections; ++k)
            if (! (state[c][k] < -1.0e-8f || state[c][k] > 1.0e-8f))
                state[c][k] = 0.0f;
}

void TwoTimes::prepare (int channels, int maxBlock)
{
    channels = juce::jlimit (1, 2, channels);
    maxBlock = std::max (1, maxBlock);
    // One stage at JUCE's normal quality (0.06 / -70 dB up, 0.075 / -60 dB down).
    upCascade.design (0.06f, -70.0f);
    downCascade.design (0.075f, -60.0f);
    twice.setSize (channels, 2 * maxBlock, false, true, false);

    // The filters' delay as JUCE's oversampler works it out from the same design.
    const float filterDelay = juce::dsp::Oversampling<float> ((size_t) channels, 1,
                                                               juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                               false, false)
                                  .getLatencyInSamples();

    // The allpass's delay tops the filters' up to the next whole sample, kept at 0.618 or more
    // (where a first-order Thiran's phase is best) by a whole sample more when needed.
    float fractional = 1.0f - (filterDelay - std::floor (filterDelay));
    if (fractional == 1.0f)
        fractional = 0.0f;
    else if (fractional < 0.618f)
        fractional += 1.0f;
    allpassOn = fractional > 0.0f;
    wholeDelay = (int) std::floor (fractional);
    float frac = fractional - (float) wholeDelay;
    if (frac < 0.618f && wholeDelay >= 1)
    {
        frac += 1.0f;
        --wholeDelay;
    }
    alpha = (1.0f - frac) / (1.0f + frac);
    latency = (int) (filterDelay + fractional);
    reset();
}

void TwoTimes::reset() noexcept
{
    for (auto* cascade : { &upCascade, &downCascade })
        for (auto& channel : cascade->state)
            std::fill (std::begin (channel), std::end (channel), 0.0f);
    twice.clear();
    std::fill (std::begin (downDelay), std::end (downDelay), 0.0f);
    std::fill (std::begin (last), std::end (last), 0.0f);
    std::fill (std::begin (previous), std::end (previous), 0.0f);
    std::fill (std::begin (output), std::end (output), 0.0f);
}

template <int Channels>
void TwoTimes::upFrom (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const size_t n = block.getNumSamples();
    const float* in[Channels];
    float* out[Channels];
    float s[Channels][maxSections];
    const int direct = upCascade.direct, sections = upCascade.sections;
    const float* a = upCascade.alpha;
    for (int c = 0; c < Channels; ++c)
    {
        in[c] = block.getChannelPointer ((size_t) c);
        out[c] = twice.getWritePointer (c);
        std::copy (std::begin (upCascade.state[c]), std::end (upCascade.state[c]), s[c]);
    }
    for (size_t i = 0; i < n; ++i)
    {
        float even[Channels], odd[Channels];
        for (int c = 0; c < Channels; ++c)
            even[c] = odd[c] = in[c][i];
        for (int k = 0; k < direct; ++k)
            for (int c = 0; c < Channels; ++c)
            {
                const float y = a[k] * even[c] + s[c][k];
                s[c][k] = even[c] - a[k] * y;
                even[c] = y;
            }
        for (int k = direct; k < sections; ++k)
            for (int c = 0; c < Channels; ++c)
            {
                const float y = a[k] * odd[c] + s[c][k];
                s[c][k] = odd[c] - a[k] * y;
                odd[c] = y;
            }
        for (int c = 0; c < Channels; ++c)
        {
            out[c][2 * i] = even[c];
            out[c][2 * i + 1] = odd[c];
        }
    }
    for (int c = 0; c < Channels; ++c)
        std::copy (s[c], s[c] + maxSections, std::begin (upCascade.state[c]));
}

template <int Channels>
void TwoTimes::downInto (juce::dsp::AudioBlock<float>& block) noexcept
{
    const size_t n = block.getNumSamples();
    const float* in[Channels];
    float* out[Channels];
    float s[Channels][maxSections], delay[Channels];
    const int direct = downCascade.direct, sections = downCascade.sections;
    const float* a = downCascade.alpha;
    for (int c = 0; c < Channels; ++c)
    {
        in[c] = twice.getReadPointer (c);
        out[c] = block.getChannelPointer ((size_t) c);
        std::copy (std::begin (downCascade.state[c]), std::end (downCascade.state[c]), s[c]);
        delay[c] = downDelay[c];
    }
    for (size_t i = 0; i < n; ++i)
    {
        float even[Channels], odd[Channels];
        for (int c = 0; c < Channels; ++c)
        {
            even[c] = in[c][2 * i];
            odd[c] = in[c][2 * i + 1];
        }
        for (int k = 0; k < direct; ++k)
            for (int c = 0; c < Channels; ++c)
            {
                const float y = a[k] * even[c] + s[c][k];
                s[c][k] = even[c] - a[k] * y;
                even[c] = y;
            }
        for (int k = direct; k < sections; ++k)
            for (int c = 0; c < Channels; ++c)
            {
                const float y = a[k] * odd[c] + s[c][k];
                s[c][k] = odd[c] - a[k] * y;
                odd[c] = y;
            }
        for (int c = 0; c < Channels; ++c)
        {
            out[c][i] = (delay[c] + even[c]) * 0.5f;
            delay[c] = odd[c];
        }
    }
    for (int c = 0; c < Channels; ++c)
    {
        std::copy (s[c], s[c] + maxSections, std::begin (downCascade.state[c]));
        downDelay[c] = delay[c];
    }
}

juce::dsp::AudioBlock<float> TwoTimes::up (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const int channels = std::min ((int) block.getNumChannels(), twice.getNumChannels());
    jassert (block.getNumSamples() * 2 <= (size_t) twice.getNumSamples());
    if (channels == 2)
        upFrom<2> (block);
    else if (channels == 1)
        upFrom<1> (block);
    upCascade.snapToZero (twice.getNumChannels());
    // Every prepared channel, as JUCE's oversampler hands back its buffer.
    return juce::dsp::AudioBlock<float> (twice).getSubBlock (0, 2 * block.getNumSamples());
}

void TwoTimes::down (juce::dsp::AudioBlock<float>& block) noexcept
{
    const int channels = std::min ((int) block.getNumChannels(), twice.getNumChannels());
    if (channels == 2)
        downInto<2> (block);
    else if (channels == 1)
        downInto<1> (block);
    downCascade.snapToZero (twice.getNumChannels());
    if (! allpassOn)
        return;
    // y[n] = x[n - d - 1] + alpha (x[n - d] - y[n - 1]), d the whole delay before the allpass.
    // The recursion waits on its last output, so a stereo block runs both channels in one loop,
    // each channel's step filling the other's wait.
    const size_t n = block.getNumSamples();
    const auto run = [this, n] (auto lanes, float* const* x) noexcept
    {
        constexpr size_t count = decltype (lanes)::value;
        float y[count], x1[count], x2[count]; // y[n - 1], x[n - 1], x[n - 2]
        for (size_t c = 0; c < count; ++c)
        {
            y[c] = output[c];
            x1[c] = last[c];
            x2[c] = previous[c];
        }
        for (size_t i = 0; i < n; ++i)
            for (size_t c = 0; c < count; ++c)
            {
                const float x0 = x[c][i];
                const float near = wholeDelay == 0 ? x0 : x1[c];
                const float far = wholeDelay == 0 ? x1[c] : x2[c];
                y[c] = far + alpha * (near - y[c]);
                x[c][i] = y[c];
                x2[c] = x1[c];
                x1[c] = x0;
            }
        for (size_t c = 0; c < count; ++c)
        {
            output[c] = y[c];
            last[c] = x1[c];
            previous[c] = x2[c];
        }
    };
    if (channels == 0)
        return;
    float* x[2] { block.getChannelPointer (0), channels > 1 ? block.getChannelPointer (1) : nullptr };
    if (channels == 2)
        run (std::integral_constant<size_t, 2> {}, x);
    else if (channels == 1)
        run (std::integral_constant<size_t, 1> {}, x);
}

//==============================================================================
void ShortDelay::prepare (int samples) noexcept
{
    jassert (samples >= 0 && samples <= maxDelay);
    delay = juce::jlimit (0, maxDelay, samples);
    clear();
}

void ShortDelay::clear() noexcept
{
    for (auto& h : history)
        std::fill (std::begin (h), std::end (h), 0.0f);
}

void ShortDelay::process (const float* const* src, float* const* dst, int channels, int n) noexcept
{
    const int d = delay;
    for (int c = 0; c < std::min (channels, 2); ++c)
    {
        const float* x = src[c];
        float* y = dst[c];
        float* h = history[c];
        const int head = std::min (d, n);
        std::memcpy (y, h, sizeof (float) * (size_t) head);
        if (n > d)
            std::memcpy (y + d, x, sizeof (float) * (size_t) (n - d));
        // The next history is the last d samples of the history followed by this block.
        if (n >= d)
        {
            std::memcpy (h, x + n - d, sizeof (float) * (size_t) d);
        }
        else
        {
            std::memmove (h, h + n, sizeof (float) * (size_t) (d - n));
            std::memcpy (h + d - n, x, sizeof (float) * (size_t) n);
        }
    }
}

//==============================================================================
void Character::prepare (double sampleRate, int channels, int maxBlock)
{
    rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    channels = juce::jlimit (1, 2, channels);
    maxBlock = std::max (1, maxBlock);
    wetOversampler.prepare (channels, maxBlock);
    dryOversampler.prepare (channels, maxBlock);
    latency = wetOversampler.getLatency();
    wetDelay.prepare (latency);
    dryDelay.prepare (latency);
    for (auto* b : { &wetPlain, &dryPlain, &scratch })
        b->setSize (channels, maxBlock, false, true, false);
    argument.assign ((size_t) (2 * maxBlock), 0.0f);

    // The filters' start-up has fallen far below -120 dB within 4 ms at any rate.
    warmSamples = std::max (32, (int) std::ceil (0.004 * rate));
    fadeStep = (float) (1.0 / std::max (0.004 * rate, 1.0));
    phase = Phase::plain;
    mix = mixStart = mixDir = 0.0f;
    warmLeft = 0;
}

void Character::advance (bool needed) noexcept
{
    switch (phase)
    {
        case Phase::plain:
            if (needed)
            {
                wetOversampler.reset();
                dryOversampler.reset();
                phase = Phase::warming;
                warmLeft = warmSamples;
            }
            break;
        case Phase::warming:
            if (! needed)
                phase = Phase::plain; // never heard, so nothing to cross back from
            break;
        case Phase::fading:
        case Phase::full:
            if (! needed)
                phase = Phase::fading;
            break;
    }
    mixStart = mix;
    mixDir = phase == Phase::fading ? (needed ? 1.0f : -1.0f) : 0.0f;
}

void Character::blend (float* const* io, int start, float* const* plain, int count, int channels) const noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float f = juce::jlimit (0.0f, 1.0f, mixStart + mixDir * fadeStep * (float) (i + 1));
        for (int c = 0; c < channels; ++c)
        {
            float& x = io[c][start + i];
            x = plain[c][i] + f * (x - plain[c][i]);
        }
    }
}

void Character::processWet (float* const* io, int start, int count, int channels, const Settings& s, Published& out) noexcept
{
    channels = std::min (channels, wetPlain.getNumChannels());
    if (channels <= 0 || count <= 0 )
        return;
    const bool needed = isNeeded (s);
    advance (needed);

    const float* in[2] { io[0] + start, channels > 1 ? io[1] + start : nullptr };
    float* const* plain = wetPlain.getArrayOfWritePointers();
    wetDelay.process (in, plain, channels, count);

    chunkPhase = phase;
    switch (chunkPhase)
    {
        case Phase::plain:
            copyChannels (plain, 0, io, start, channels, count);
            break;
        case Phase::warming:
        {
            float* const* w = scratch.getArrayOfWritePointers();
            copyChannels (io, start, w, 0, channels, count);
            saturate (w, 0, count, channels, s, nullptr); // unheard, so it raises no clip light
            copyChannels (plain, 0, io, start, channels, count);
            warmLeft -= count;
            if (warmLeft <= 0)
            {
                phase = Phase::fading;
                mix = 0.0f;
            }
            break;
        }
        case Phase::fading:
            saturate (io, start, count, channels, s, &out);
            blend (io, start, plain, count, channels);
            mix = juce::jlimit (0.0f, 1.0f, mixStart + mixDir * fadeStep * (float) count);
            if (mix >= 1.0f)
                phase = Phase::full;
            else if (mix <= 0.0f)
                phase = Phase::plain;
            break;
        case Phase::full:
            saturate (io, start, count, channels, s, &out);
            break;
    }
}

void Character::lineUpDry (float* const* dry, int count, int channels, bool heard) noexcept
{
    channels = std::min (channels, dryPlain.getNumChannels());
    if (channels <= 0 || count <= 0 )
        return;
    float* const* plain = dryPlain.getArrayOfWritePointers();
    dryDelay.process (dry, plain, channels, count);
    switch (chunkPhase)
    {
        case Phase::plain:
            copyChannels (plain, 0, dry, 0, channels, count);
            break;
        case Phase::warming:
        {
            float* const* w = scratch.getArrayOfWritePointers();
            copyChannels (dry, 0, w, 0, channels, count);
            runTwoTimes (dryOversampler, w, 0, count, channels);
            copyChannels (plain, 0, dry, 0, channels, count);
            break;
        }
        case Phase::fading:
            runTwoTimes (dryOversampler, dry, 0, count, channels);
            blend (dry, 0, plain, count, channels);
            break;
        case Phase::full:
            // At a steady 100 % there is no dry signal to line up.
            if (heard)
                runTwoTimes (dryOversampler, dry, 0, count, channels);
            break;
    }
}

bool Character::isSettled (const Settings& s) const noexcept
{
    return phase == (isNeeded (s) ? Phase::full : Phase::plain);
}

void Character::saturate (float* const* io, int start, int count, int channels, const Settings& s, Published* out) noexcept
{
    const float w = juce::jlimit (0.0f, 1.0f, s.warmthPercent / 100.0f);
    const bool clipOn = s.softClip;
    const float bias = 0.3f * w;
    const float drive = 1.0f + 0.8f * w;
    const float t0 = tanhApprox (bias);
    const float invSlope = 1.0f / ((1.0f - t0 * t0) * drive);

    juce::dsp::AudioBlock<float> block (io, (size_t) channels, (size_t) start, (size_t) count);
    auto up = wetOversampler.up (block);
    float warmPeak = 0.0f;
    for (size_t c = 0; c < up.getNumChannels(); ++c)
    {
        float* x = up.getChannelPointer (c);
        const size_t len = up.getNumSamples();
        if (w > 0.0f)
        {
            // The bias makes the curve asymmetric (even harmonics); t0 keeps silence at 0 and
            // the slope keeps quiet signals unchanged, so w only blends toward saturation.
            // The argument is clamped in a pass of its own, so the curve's loop has no branch
            // and vectorises (a compare in it would not, under strict floating point).
            float* u = argument.data();
            juce::FloatVectorOperations::copyWithMultiply (u, x, drive, (int) len);
            juce::FloatVectorOperations::add (u, bias, (int) len);
            juce::FloatVectorOperations::clip (u, u, -tanhEdge, tanhEdge, (int) len);
            for (size_t i = 0; i < len; ++i)
                x[i] += w * ((tanhRational (u[i]) - t0) * invSlope - x[i]);
        }
        // One pass for both ends (the samples are finite here: the processor clears any that
        // are not before they reach the engine).
        const auto ends = juce::FloatVectorOperations::findMinAndMax (x, (int) len);
        warmPeak = std::max (warmPeak, ends.getEnd());
        warmPeak = std::max (warmPeak, -ends.getStart());
        if (clipOn && warmPeak > 0.7f)
            for (size_t i = 0; i < len; ++i)
                x[i] = softClip (x[i], 0.7f);
    }
    wetOversampler.down (block);

    if (clipOn && warmPeak > 0.7f && out != nullptr)
        out->clipFlag.store (1.0f, std::memory_order_relaxed);
}
} // namespace qv::compressor
