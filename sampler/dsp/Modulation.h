#pragma once

// The sampler's three block LFOs: each runs a phase in cycles, locked to the host's beat while
// synced and playing, free otherwise, with a sample-and-hold pair that moves on at every whole
// cycle. Run once per block or 64-sample sub-block, before it renders; what they give fills the
// LFO section of EngineParams (the voices run their own phases for retriggered LFOs).
//
// Threading contract: audio thread only (the processor's block modulation); plain values, no
// allocation, no lock.

#include "sampler/dsp/Voice.h"

#include <array>
#include <cstdint>

namespace qv::sampler
{
/** One LFO's parameters as read raw for a block. */
struct LfoSettings
{
    int shape = 0;
    bool sync = true;
    int division = 10;
    float hz = 2.0f;
    float phase = 0.0f; // offset in cycles, 0..1
    bool retrigger = false;
    float fadeInMs = 0.0f;
};

class BlockLfos
{
public:
    static constexpr int count = 3;

    /** Moves the three LFOs over a block of n samples that starts at beat, and writes sources 0..2
        of params.lfo (shape, rate, phase, fade-in, retrigger and this block's value). tempo is
        clamped to 20..999 bpm. */
    void run (const std::array<LfoSettings, count>& settings, double beat, bool playing, int n, double tempo,
              double sampleRate, EngineParams& params) noexcept;

    /** The rate in Hz an LFO runs at. */
    static double rateHz (const LfoSettings& s, double tempo) noexcept;

    std::array<double, count> phase {}; // cycles, not wrapped
    std::array<float, count> held {}, next {};
    std::uint32_t seed = 0x2545F491u;
};
} // namespace qv::sampler
