#pragma once

// The silence shortcut: tells a product when a block may skip its engine because the input has
// been silent for longer than every tail the product has, the last output was silent and the
// engine says it is at rest. Then silence costs next to nothing.
//
// Threading contract: audio thread only (prepare and reset also while not processing). Plain
// members, no allocation, no lock.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qv::shell
{
class SilenceGate
{
public:
    /** tailSamples: silent input samples after which nothing of the sound can remain; peaks
        below `quietBelow` count as silence. The gate waits for one real output block first. */
    void prepare (std::uint64_t tailSamples, float quietBelow = 1.0e-6f) noexcept
    {
        limit = tailSamples;
        threshold = quietBelow;
        reset();
    }

    /** For a product whose tail follows its settings (an echo time, a tempo), set every block:
        the gate may open once this many silent samples have passed (rounded up, at least one).
        The silence already heard counts against the new length. */
    void sleepAfter (double samples) noexcept
    {
        limit = (std::uint64_t) std::max (1.0, std::ceil (samples)) - 1;
    }

    void reset() noexcept
    {
        silent = 0;
        lastOutputQuiet = false;
    }

    /** The block's input peak; a block with NaN in it counts as sound. */
    void noteInput (float peak, int numSamples) noexcept
    {
        silent = peak < threshold ? silent + (std::uint64_t) numSamples : 0;
    }

    void noteOutput (float peak) noexcept { lastOutputQuiet = peak < threshold; }

    bool isInputQuiet() const noexcept { return silent > 0; }

    /** Input silent past every tail, the last output silent, and the engine at rest. */
    bool canSkip (bool engineAtRest) const noexcept { return silent > limit && lastOutputQuiet && engineAtRest; }

    std::uint64_t silentSamples() const noexcept { return silent; }

private:
    std::uint64_t silent = 0;
    std::uint64_t limit = std::uint64_t (1) << 30;
    float threshold = 1.0e-6f;
    bool lastOutputQuiet = false;
};
} // namespace qv::shell
