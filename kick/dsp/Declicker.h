#pragma once

// Click repair after parameter changes. A changed parameter can step the output (a new volume,
// a new shelf gain). At three watch positions after the change (the next block's start, 5 ms
// in, and 5 ms into the following block) a step that the signal's recent curvature does not
// explain is absorbed into an offset that decays with a 3 ms time constant. Audio thread only.

namespace qv::kick
{
struct Declicker
{
    int positions[3] = { -1, -1, -1 };
    int spacing = 0;

    struct Channel
    {
        float offset = 0.0f, prev = 0.0f, prev2 = 0.0f, envelope = 0.0f;
    };
    Channel channels[2];
    float decay = 0.0f;
    float envelopeDecay = 0.0f;

    void prepare (double sampleRate, int spacingSamples) noexcept;

    /** A parameter changed before a block of n samples. */
    void arm (int n) noexcept;

    /** Repairs the first two channels (n samples each) and moves the watch positions on by n. */
    void process (float* const* data, int numChannels, int n) noexcept;
};
} // namespace qv::kick
