#pragma once

// An eight-line feedback-delay-network reverb with four room types. Owned by a processor and run
// in place on its audio thread only; prepare runs while no audio is processed.

#include "framework/audio/DelayLine.h"
#include "framework/fx/Filters.h"

#include <array>

namespace qv::fx
{
/** Passed by the caller per block. With mix 0.5 and send on (a send bus) the output is the input
    plus 0.55 x amount x the room: only the wet part is added. */
struct RoomSettings
{
    float amount = 0.0f;          // 0..1; 0 adds nothing once the glide has settled
    float size = 0.5f;            // 0..1: decay (5 x size + 1) x the type's decay base, seconds
    float preDelayMs = 18.0f;     // used up to 105 ms
    float highPassHz = 160.0f;    // on the reverb's output
    float lowPassHz = 20000.0f;   // on the reverb's output; out of use from 19900 Hz
    float mix = 0.5f;
    int type = 0;                 // 0 Room, 1 Hall, 2 Plate, 3 Big 80s
    bool send = true;
};

class Room
{
public:
    using Settings = RoomSettings;

    enum Type
    {
        room = 0,
        hall = 1,
        plate = 2,
        big80s = 3
    };

    /** Ready for 48 kHz, as if prepared, so a unit run before its owner's prepare is safe. */
    Room() { prepare (48000.0); }

    void prepare (double sampleRate, int maxBlock = 256);

    /** Clears everything and restores the first-call marks, without resizing. */
    void reset() noexcept;

    /** Zeroes the delay lines and filter states; the glides keep their values. */
    void clear() noexcept;

    void process (float* left, float* right, int n, const RoomSettings& settings) noexcept;

    /** The silent counterpart of process: the settings glide over n samples and the modulation
        LFO runs, but no audio is read or written. */
    void advance (int n, const RoomSettings& settings) noexcept;

private:
    struct Shape
    {
        float lengthScale, dampingHz, allpassGain, modDepth, decayBase;
    };
    static const Shape shapes[4];

    void adopt (const RoomSettings& s) noexcept;
    void glideControls (const RoomSettings& s, float factor) noexcept;
    void designBlock (const RoomSettings& s) noexcept;

    double rate = 48000.0;
    float F = 1.0f;
    std::array<DelayLine, 8> lines;
    std::array<DelayLine, 4> allpasses;
    std::array<int, 4> allpassLength {};
    DelayLine preDelayLine;
    std::array<float, 8> dampState {}, lineGain {}, lineLength {};
    float dampCoef = 0.0f;
    SvfCoeffs outHighPass, outLowPass;
    SvfState highPassState[2], lowPassState[2];
    bool lowPassInUse = false;

    // The values the filters, damping and line gains were last computed from (-1 = never).
    struct Designed
    {
        float highPassLog2 = -1.0f, lowPassLog2 = -1.0f, dampingHz = -1.0f;
        float lengthScale = -1.0f, decayBase = -1.0f, size = -1.0f;
    } designed;

    Shape shape { 0.45f, 5000.0f, 0.5f, 3.0f, 0.45f };
    float preDelayMs = 18.0f, highPassLog2 = 7.32f, lowPassLog2 = 14.29f;
    float amount = -1.0f, mix = 0.5f, send = 1.0f;
    float preDelaySamples = 1.0f;
    double lfoPhase = 0.0;
    bool first = true;
    float glide20 = 0.0f, glideBlock16 = 0.0f;
};
} // namespace qv::fx
