#pragma once

// Tremolo and auto-pan over up to three stereo pairs that share one gain per side. The caller
// owns the phase (free-running or from the host's beat position) and passes it per block. Owned
// by a processor and run on its audio thread only.

namespace qv::fx
{
class Tremolo
{
public:
    enum Shape
    {
        sine = 0,
        square = 1,
        ramp = 2
    };

    /** Ready for 48 kHz, as if prepared, so a unit run before its owner's prepare is safe. */
    Tremolo() { prepare (48000.0); }

    void prepare (double sampleRate, int maxBlock = 256);

    /** Forgets the depth and puts both gains back to 1, as after prepare. */
    void reset() noexcept;

    /** In place on up to three pairs (a pair with a null pointer is skipped). depth 0..1 (0 leaves
        the audio untouched once the fade has settled); phase in cycles at the first sample and
        increment in cycles per sample; shape 0 Sine, 1 Square, 2 Ramp; with pan on the right
        side runs half a cycle later. */
    void process (float* const left[3], float* const right[3], int n, float depth, double phase,
                  double increment, int shape, bool pan) noexcept;

private:
    double rate = 48000.0;
    float smoothedDepth = -1.0f;
    float gainLeft = 1.0f, gainRight = 1.0f;
    float depthGlide = 0.0f, gainGlide = 0.0f;
};
} // namespace qv::fx
