#pragma once

// A stand-in stretcher for the engine's tests: it keeps no audio of its own, spreads each piece's
// input evenly over the output asked for, and counts what it was given, so a test sees how the
// engine feeds a stretcher without any stretching library.

#include "sampler/dsp/VoiceStretcher.h"

#include <algorithm>

namespace qv::sampler
{
struct CountingStretcher final : VoiceStretcher
{
    int inputLatency = 0, outputLatency = 0;
    long long framesIn = 0, framesOut = 0, seekFrames = 0;
    double transpose = -1.0;

    void setTransposeFactor (double factor) noexcept override { transpose = factor; }
    int getInputLatency() const noexcept override { return inputLatency; }
    int getOutputLatency() const noexcept override { return outputLatency; }
    void outputSeek (const float* const*, int frames) noexcept override { seekFrames += frames; }
    void process (const float* const* input, int inFrames, float* const* output, int outFrames) noexcept override
    {
        framesIn += inFrames;
        framesOut += outFrames;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < outFrames; ++i)
                output[c][i] = inFrames > 0 ? input[c][std::min (inFrames - 1, (int) ((long long) i * inFrames / outFrames))] : 0.0f;
    }
    void reset() noexcept override {}
};
} // namespace qv::sampler
