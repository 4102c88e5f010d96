#pragma once

// Warmth and the soft clip run at twice the rate, which costs more than the compressor itself;
// while both are off the wet and dry paths take a plain delay of the same length instead, so
// the latency stays what the host was told. Turning a stage on resets the 2x filters and runs
// them unheard until their start-up has died away, then crosses over from the delay; turning
// both off crosses back. Either way the two paths overlap for a few milliseconds, so the
// change makes no click.
//
// Threading: prepare while audio is stopped; everything else on the audio thread, without
// allocating.

#include "compressor/dsp/Published.h"
#include "compressor/dsp/Settings.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace qv::compressor
{
/** A whole-sample delay of a few samples for up to two channels, out of place. */
class ShortDelay
{
public:
    static constexpr int maxDelay = 16;

    void prepare (int samples) noexcept;
    void clear() noexcept;
    /** dst[i] = src[i - delay], across calls; dst and src must not overlap. */
    void process (const float* const* src, float* const* dst, int channels, int n) noexcept;

private:
    int delay = 0;
    float history[2][maxDelay] {};
};

/** JUCE's 2x half-band polyphase IIR up and down, made whole-sample in latency by a first-order
    Thiran allpass after the way down, as JUCE's own integer-latency option does, but run as one
    recursion per sample rather than through a general delay line (which cost as much as the
    filters themselves). The filters are JUCE's design at its normal quality, run with the same
    arithmetic in the same order as juce::dsp::Oversampling runs them, sample for sample; but
    both channels of a stereo block step together, since each allpass section waits on its own
    last output and one channel's step fills the other's wait (one channel after the other cost
    a quarter of the compressor). */
class TwoTimes
{
public:
    static constexpr int maxSections = 16;

    void prepare (int channels, int maxBlock);
    void reset() noexcept;
    int getLatency() const noexcept { return latency; }
    juce::dsp::AudioBlock<float> up (const juce::dsp::AudioBlock<float>& block) noexcept;
    void down (juce::dsp::AudioBlock<float>& block) noexcept;

private:
    /** A cascade of first-order allpass sections for the direct (even) and the delayed (odd)
        samples, each section's state per channel. */
    struct Cascade
    {
        float alpha[maxSections] {};
        int direct = 0, sections = 0; // the first `direct` sections are the direct path's
        float state[2][maxSections] {};

        void design (float transitionWidth, float stopbandDb);
        void snapToZero (int channels) noexcept;
    };

    template <int Channels>
    void upFrom (const juce::dsp::AudioBlock<float>& block) noexcept;
    template <int Channels>
    void downInto (juce::dsp::AudioBlock<float>& block) noexcept;

    Cascade upCascade, downCascade;
    float downDelay[2] {};
    juce::AudioBuffer<float> twice; // the 2x samples between up and down
    int latency = 0;
    bool allpassOn = false;
    int wholeDelay = 0; // 0 or 1 sample before the allpass
    float alpha = 0.0f;
    float last[2] {}, previous[2] {}, output[2] {}; // the allpass's last two inputs and its output
};

class Character
{
public:
    void prepare (double sampleRate, int channels, int maxBlock);
    int getLatency() const noexcept { return latency; }

    /** Whether warmth or the soft clip asks for the 2x stage. */
    static bool isNeeded (const Settings& s) noexcept { return s.softClip || s.warmthPercent > 0.0f; }

    /** The wet chunk in place: warmth and soft clip at 2x, the delay, or a blend while crossing. */
    void processWet (float* const* io, int start, int count, int channels, const Settings& s, Published& out) noexcept;

    /** The dry copy of the same chunk (from index 0) in place, through the same filters or the
        same delay as the wet one, with the same blend; heard says whether the mix uses it. */
    void lineUpDry (float* const* dry, int count, int channels, bool heard) noexcept;

    /** No crossing under way and the stage where the settings put it. */
    bool isSettled (const Settings& s) const noexcept;

private:
    enum class Phase
    {
        plain,   // the delay alone
        warming, // the 2x filters run unheard from rest
        fading,  // both run, the blend moves toward the target
        full     // the 2x stage alone
    };

    void saturate (float* const* io, int start, int count, int channels, const Settings& s, Published* out) noexcept;
    void advance (bool needed) noexcept;
    void blend (float* const* io, int start, float* const* plain, int count, int channels) const noexcept;

    double rate = 44100.0;
    int latency = 0, warmSamples = 0;
    float fadeStep = 1.0f;
    TwoTimes wetOversampler, dryOversampler;
    juce::AudioBuffer<float> wetPlain, dryPlain, scratch;
    std::vector<float> argument; // warmth's curve argument at 2x
    ShortDelay wetDelay, dryDelay;

    Phase phase = Phase::plain, chunkPhase = Phase::plain;
    int warmLeft = 0;
    float mixStart = 0.0f; // the blend (0 delay, 1 the 2x stage) at the start of this chunk
    float mixDir = 0.0f;   // its step direction over this chunk
    float mix = 0.0f;
};
} // namespace qv::compressor
