#pragma once

// The real-time stretchers the voices may use, with the scratch a stretched render reads into and
// out of: Voice-mode voices and sounds that follow the song's tempo take one while they play.
// Owned by the voice engine, which renders a stretched voice through it (VoiceRender.cpp).
//
// Threading contract
// - set() and build() run on the message thread while no audio is processed (the prepare step):
//   building a stretcher allocates, so it never happens where the audio thread could wait on it.
// - take(), release(), freeAll() and the scratch run on the audio thread; nothing there
//   allocates, locks or waits: the scratch is sized at construction and in set().

#include "sampler/dsp/Voice.h"
#include "sampler/dsp/VoiceStretcher.h"

#include <array>
#include <memory>
#include <vector>

namespace qv::sampler
{
class StretcherPool
{
public:
    static constexpr int maxStretchers = 32;
    static constexpr int maxPiece = 256;
    static constexpr int maxStretchInput = 4096;

    StretcherPool();

    /** Message thread, not while processing: the stretchers to use (at most 32; none means Voice
        mode resamples), every one free. Sizes the priming scratch for them. The voices must
        hold none of the old ones. */
    void set (std::vector<std::unique_ptr<VoiceStretcher>> pool);
    /** Message thread: 32 real-time grain stretchers (GrainStretcher) for two channels at the
        rate, to be given to set(). */
    static std::vector<std::unique_ptr<VoiceStretcher>> build (double sampleRate);
    /** The pool is the full one build() made for this rate (after builtFor (rate)). */
    bool isBuiltFor (double sampleRate) const noexcept
    {
        return sampleRate == builtRate && (int) stretchers.size() == maxStretchers;
    }
    void builtFor (double sampleRate) noexcept { builtRate = sampleRate; }

    int size() const noexcept { return (int) stretchers.size(); }
    /** The voice holds one of this pool's stretchers. */
    bool serves (const SamplerVoice& v) const noexcept { return v.stretchSlot >= 0 && v.stretchSlot < size(); }
    VoiceStretcher& of (const SamplerVoice& v) noexcept { return *stretchers[(size_t) v.stretchSlot]; }

    /** Gives the voice a free stretcher, reset, when one is free. */
    void take (SamplerVoice& v) noexcept
    {
        for (int i = 0; i < size(); ++i)
            if (! busy[(size_t) i])
            {
                busy[(size_t) i] = true;
                v.stretchSlot = i;
                stretchers[(size_t) i]->reset();
                return;
            }
    }
    void release (SamplerVoice& v) noexcept
    {
        if (v.stretchSlot >= 0 && v.stretchSlot < maxStretchers)
            busy[(size_t) v.stretchSlot] = false;
        v.stretchSlot = -1;
    }
    void freeAll() noexcept { busy.fill (false); }

    /** The scratch of a stretched render: the piece's input (maxStretchInput frames), its output
        (maxPiece frames) and the frames that prime a stretcher, per channel. */
    float* input (int channel) noexcept { return stretchIn[channel].data(); }
    float* output (int channel) noexcept { return stretchOut[channel].data(); }
    std::vector<float>& priming (int channel) noexcept { return primed[channel]; }

private:
    std::vector<std::unique_ptr<VoiceStretcher>> stretchers;
    double builtRate = 0.0; // the rate build() made the pool for
    std::array<bool, maxStretchers> busy {};
    std::vector<float> stretchIn[2], stretchOut[2], primed[2];
};
} // namespace qv::sampler
