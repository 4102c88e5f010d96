#pragma once

// The de-click after a parameter change. A change can step the output (a new volume, a new
// filter setting). At the watch positions armed after a change, a jump that the signal's own
// recent curvature does not explain (more than twice the decaying peak of its second
// difference) is absorbed into an offset added to the output, which decays with a 3 ms time
// constant. Without an armed watch or an offset left to decay, no sample is touched; the
// curvature is tracked throughout, so that the next watch knows the signal.
//
// The positions: this block's first sample, the sample `spacing` on, and the same sample one
// block later (a look-ahead that delays the change, or a change that reaches the sound in the
// following block, steps there). A block may be processed in slices: the watches move on by each
// slice's length, and skip() moves them on over samples that are not processed.
//
// Threading: audio thread only; the change flag comes from the processor's own join (an atomic).

#include <array>

namespace qv::fx
{
class Declick
{
public:
    /** Forgets everything (watches, offsets, the tracked signal). */
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** A repaired sample is kept inside -1..1, as the product's output stage keeps every other. */
    void setKeepsWithinUnit (bool keep) noexcept { clampsToUnit = keep; }

    /** A change took effect before this block of n samples: watch sample 0, sample `spacing` and
        sample spacing + n. */
    void arm (int n, int spacing = 0) noexcept;

    /** Repairs the first two channels (n samples each from the given pointers), then moves the
        watches on by n. `silent`: the caller knows the n samples are zero. */
    void process (float* const* channels, int numChannels, int n, bool silent = false) noexcept;

    /** Moves the watches on by n samples that are not processed. */
    void skip (int n) noexcept;

    bool isWatching() const noexcept { return watches[0] >= 0 || watches[1] >= 0 || watches[2] >= 0; }

    /** Nothing watched and no offset left: it adds nothing to silence. */
    bool addsNothing() const noexcept { return ! isWatching() && state[0].offset == 0.0f && state[1].offset == 0.0f; }

private:
    struct Channel
    {
        float offset = 0.0f, last = 0.0f, beforeLast = 0.0f, curvature = 0.0f;
    };

    template <bool clamp>
    void run (float* x, Channel& c, int n) const noexcept;
    bool isAtRest() const noexcept;

    std::array<int, 3> watches { -1, -1, -1 };
    std::array<Channel, 2> state {};
    float offsetDecay = 0.99f, curvatureDecay = 0.999f;
    int restLength = -1;    // the block length restDecay was worked out for
    float restDecay = 1.0f; // curvatureDecay to the power restLength
    bool clampsToUnit = false;
};
} // namespace qv::fx
