#pragma once

// Ping-pong, stereo and tape echo with high- and low-passed feedback. Owned by a processor and
// run in place on its audio thread only; prepare runs while no audio is processed.

#include "framework/audio/DelayLine.h"
#include "framework/fx/Filters.h"

namespace qv::fx
{
/** Passed by the caller per block. With mix 0.5 and send on (a send bus) the output is the input
    plus 0.8 x amount x the echo: only the wet part is added. */
struct EchoSettings
{
    float amount = 0.0f;          // 0..1; 0 adds nothing once the glide has settled
    float time = 0.5f;            // seconds, held within 0.02..2.5
    float feedback = 0.3f;        // 0..1, used up to 0.95
    float loopHighPassHz = 250.0f;
    float loopLowPassHz = 8000.0f;
    float mix = 0.5f;             // 0..1; 0.5 = full dry and full wet
    int type = 0;                 // 0 Ping Pong, 1 Stereo, 2 Tape
    bool send = true;             // the dry signal stays whole whatever the mix
};

class Echo
{
public:
    using Settings = EchoSettings;

    enum Type
    {
        pingPong = 0,
        stereo = 1,
        tape = 2
    };

    /** Ready for 48 kHz, as if prepared, so a unit run before its owner's prepare is safe. */
    Echo() { prepare (48000.0); }

    /** Sizes both lines for 2.6 s, clears them and marks the next block as the first. */
    void prepare (double sampleRate, int maxBlock = 256);

    /** Clears lines and states and restores the first-call marks, without resizing. */
    void reset() noexcept;

    /** Zeroes both delay lines and the loop filter states; the glides keep their values. */
    void clear() noexcept;

    void process (float* left, float* right, int n, const EchoSettings& settings) noexcept;

    /** The silent counterpart of process: the time, levels and loop filters glide over n
        samples and the wow clock runs, but no audio is read or written. */
    void advance (int n, const EchoSettings& settings) noexcept;

private:
    struct Targets
    {
        double delay;
        float amount, feedback, mix, send, ping, stereo, tape;
    };

    Targets targetsOf (const EchoSettings& s) const noexcept;
    template <bool gliding>
    void run (float* left, float* right, int from, int to, const Targets& t) noexcept;
    void adopt (const EchoSettings& s) noexcept;
    void designLoop() noexcept;
    void glideLoop (const EchoSettings& s, float factor) noexcept;
    /** One glide step of the delay and levels towards the targets, by the given factors. */
    void glideTowards (const Targets& t, double delayFactor, float factor) noexcept;

    double rate = 48000.0;
    DelayLine lineL, lineR;
    // The smoothed delay in samples; in double, since a float glide of 150 ms stalls up to two
    // samples short of a delay of a few thousand.
    double delay = -1.0;
    float amount = 0.0f, feedback = 0.0f, mix = 0.5f, send = 1.0f;
    float ping = 1.0f, stereoW = 0.0f, tapeW = 0.0f;
    float highPassLog2 = 8.0f, lowPassLog2 = 13.0f;
    SvfCoeffs highPass, lowPass;
    float designedHighPass = -1.0f, designedLowPass = -1.0f, designedTape = -1.0f;
    SvfState highPassState[2], lowPassState[2];
    double clock = 0.0;
    bool first = true;
    int counter = 0;
    float glide20 = 0.0f, glideLoop16 = 0.0f;
    double glide150 = 0.0;
};
} // namespace qv::fx
