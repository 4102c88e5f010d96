#pragma once

// The zones a key plays: every zone of the list under the key and velocity (or within reach of a
// key or layer blend, with the blend's gain), capped at 64, then one member of each round-robin
// group, in turn per key or at random. Owned by the voice engine, which starts a voice on each.
//
// Threading contract: audio thread only (from the engine's note calls); fixed arrays, nothing
// allocates, locks or waits.

#include "sampler/dsp/EngineParams.h"

#include <array>
#include <cstdint>

namespace qv::sampler
{
/** The sample a zone plays: its stretched rendering when it has one, else its decoded sample. */
inline const Sample* playedSample (const Zone& z) noexcept
{
    return z.rendered != nullptr ? z.rendered.get() : z.sample.get();
}

class ZonePicker
{
public:
    static constexpr int maxCandidates = 64;

    struct Candidate
    {
        const Zone* zone = nullptr;
        float gain = 0.0f;
    };

    ZonePicker();

    /** Finds the zones of the snapshot the key plays at this velocity (release-trigger zones or
        the others); returns how many. Every zone is tested before the candidates are capped. */
    int find (const ZoneSnapshot& snapshot, const EngineParams& params, int note, int velocity127, bool releaseTrigger) noexcept;
    /** Keeps one member of each round-robin group among the candidates, in their order. */
    void pickRoundRobin (const EngineParams& params, int note) noexcept;
    int count() const noexcept { return candidateCount; }
    const Candidate& operator[] (int index) const noexcept { return candidates[(size_t) index]; }

    /** Equal-power fades at the edges of a key or velocity range: 1 inside, 0 outside. */
    static float rangeGain (float value, float lo, float hi, float fadeLow, float fadeHigh) noexcept;

private:
    std::array<Candidate, maxCandidates> candidates {};
    int candidateCount = 0;
    std::array<int, 128> rrCounter {}, rrLast {};
    uint32_t rrRandom = 0x2468ACEu;
};
} // namespace qv::sampler
