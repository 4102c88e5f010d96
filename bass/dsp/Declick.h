#pragma once

// The de-click after a parameter change: at the first sample of the block in which a change is
// seen and of the next block, a jump larger than twice the signal's own recent slope is taken
// out and the correction decays in about 3 ms. Without a change no sample is touched.
//
// Threading: audio thread only; the change flag comes from a ParamJoin (atomic).

namespace qv::bass
{
class Declick
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;
    void process (float* const* channels, int numChannels, int n, bool changed) noexcept;

private:
    int check[3] { -1, -1, -1 };
    float offset[2] {}, last[2] {}, before[2] {}, slope[2] {};
    float decay = 0.99f, slopeDecay = 0.999f;
};
} // namespace qv::bass
