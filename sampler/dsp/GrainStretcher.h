#pragma once

// The voices' own real-time stretcher: a time-domain overlap-add of Hann-windowed grains, each
// grain's source position found by a similarity search so that it continues the waveform the
// previous grain left off (waveform-similarity overlap-add). It costs a few multiply-adds per
// sample where a phase vocoder pays for FFTs and trigonometry per bin, so a chord of Voice-mode
// notes plays in real time. Offline renders keep the library's finer engine (StretchAdapter).
//
// Threading contract: built on the message thread (all memory is sized by the constructor);
// from then on one thread, the audio thread, calls setTimeRatio, outputSeek, process and reset,
// none of which allocates, locks or waits.
//
// Timing: output frame t stands for input frame t / ratio. Grains of 2 x hop frames are laid
// every hop output frames; grain k is centred on output frame (k + 1) x hop and its source
// centred near the input frame that stands for it, within +- the search range. outputSeek takes
// the sound's first frames; the first output frame of the next process call is the first of
// them, at full level (a grain centred there, the window's peak, starts the output). To emit a
// piece the stretcher needs, past the input frame its end stands for, one hop of output's worth
// of input (hop / ratio), one hop and the search range: the input latency (hop, output frames,
// scaled by 1 / ratio) plus the output latency (input frames). The frames fed ahead stay ahead
// however the ratio moves, because each grain's place is taken from what has been fed; a ratio
// that falls below the one primed for leaves the grains a little behind the feed, never silent.
//
// Onsets (a click, a hit over a held tone), found as the input is fed, sound once each, at their
// level, within 7 ms (seven tenths of the search range) of the output frame the ratio puts them
// at, whatever the ratio (placeForOnsets); a click spread over a few frames by a voice's
// resampling, or following another closely, counts as one. Below a quarter, where the feed a
// voice primes falls short of the grains' places, they come up to about two hops late rather
// than twice or not at all.

#include "sampler/dsp/VoiceStretcher.h"

#include <vector>

namespace qv::sampler
{
class GrainStretcher final : public VoiceStretcher
{
public:
    /** Two channels at the given rate; the grain, hop and search range scale with the rate. */
    explicit GrainStretcher (double sampleRate);

    int getHop() const noexcept { return hop; }
    int getGrain() const noexcept { return 2 * hop; }
    int getSearchRange() const noexcept { return range; }

    void setTimeRatio (double ratio) noexcept override;
    /** Pitch comes from the voice's resampling: any factor other than 1 is ignored. */
    void setTransposeFactor (double) noexcept override {}
    int getInputLatency() const noexcept override { return hop; }
    int getOutputLatency() const noexcept override { return hop + range + guard; }
    void outputSeek (const float* const* input, int frames) noexcept override;
    void process (const float* const* input, int inFrames, float* const* output, int outFrames) noexcept override;
    void reset() noexcept override;
    /** Up to one hop of frames: the source of the grain sounding now, from the next frame on. */
    const float* nowPlaying (int frames) noexcept override;
    void crossingOut (float rho, int frames) noexcept override;

private:
    /** Frames of slack for the feed's rounding (the voices carry the fraction of a frame). */
    static constexpr int guard = 8;
    /** The coarse search runs on the mono sum decimated by this (a box filter). */
    static constexpr int decimation = 4;
    /** Output frames per inner step of process: bounds what one step writes into the ring. */
    static constexpr int step = 256;
    /** The onsets remembered (ring indices), enough for those a grain's search can reach. */
    static constexpr int onsetSlots = 64;

    void start() noexcept;
    void write (const float* const* input, int frames, int offset) noexcept;
    void writeSilence (int frames) noexcept;
    void pushFrame (float left, float right) noexcept;
    void makeGrain() noexcept;
    long long chooseStart (long long nominal) noexcept;
    long long coarseSearch (long long lo, long long hi, long long ref, long long nominal) const noexcept;
    long long fineSearch (long long lo, long long hi, float referenceEnergy) noexcept;
    void noteOnset (float blockEnergy) noexcept;
    /** Where the next grain may start so that every onset sounds once and on time: the
        continuation alone, or a span to search and the frame it should be nearest. */
    struct Place
    {
        bool continuation;
        long long lo, hi, centre;
        long long beforeLo = 0, beforeHi = -1; // a span wholly before the onset that sounded last
    };
    Place placeForOnsets (long long ref, long long nominal, long long oldest, long long newest) const noexcept;
    void noteSounded (long long at) noexcept;
    void levelSeam() noexcept;
    void levelCrossing (float* const* output, int offset, int frames) noexcept;
    void processStep (const float* const* input, int inFrames, float* const* output, int outFrames, int inOffset,
                      int outOffset) noexcept;

    const int hop, range;
    const int capacity, mask, coarseCapacity, coarseMask;
    const long long origin; // ring index of the sound's first frame: silence lies before it

    std::vector<float> window;
    // Mirrored rings (each frame written at i and i + capacity), so any span of up to capacity
    // frames is contiguous.
    std::vector<float> ringL, ringR, coarse;
    std::vector<float> overlap[2], ready[2];
    std::vector<float> reference; // the mono frames the next grain's first half should match
    std::vector<float> playing;   // nowPlaying's answer

    double ratio = 1.0;
    bool ratioTold = false, started = false;
    long long written = 0;      // ring frames written, the silence before the sound included
    long long lead = 0;         // input frames fed ahead of the output by outputSeek
    long long emitted = 0;      // output frames handed out since the seek
    long long grainOut = 0;     // output frame where the next grain starts (the first at -hop)
    long long previous = 0;     // ring index where the last grain's source started
    double anchorIn = 0.0;      // the input frame that the end of the current call stands for
    long long anchorOut = 0;    // ... and that end, in output frames
    int readyCount = 0, readyAt = 0, toDrop = 0;
    float match = 1.0f; // how well the last grain's source continues the one before (0..1)
    float crossRho = 1.0f;
    int crossLength = 0, crossDone = 0; // a crossing out in progress (crossingOut)
    float coarseSum = 0.0f;
    int coarseFill = 0;
    // Onsets: the energy of the mono sum's steps per coarse frame against the most of late.
    float lastMono = 0.0f, stepEnergy = 0.0f, stepHeld = 0.0f;
    float priorEnergy = 0.0f; // the coarse frame before, weighed with each one
    bool priorFound = false;  // it started an onset
    long long onsets[onsetSlots] {};
    int onsetCount = 0; // all found since the start; the newest onsetSlots are kept
    int sounded = 0;    // of them, those a grain has reached
};
} // namespace qv::sampler
