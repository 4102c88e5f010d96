#pragma once

// What the voice engine asks of a real-time time-stretcher: Voice-mode voices take their pitch
// from resampling and give a stretcher the job of restoring the sound's length. The library that
// does the stretching lives behind this interface, so the engine and its tests need none.
//
// Threading contract: a stretcher is built and configured on the message thread (the prepare
// step) before the engine sees it; from then on only the audio thread calls it, once per piece
// of up to 256 output samples, never per sample. No call may allocate, lock or wait.
//
// The engine stretches by two measures at once: a Voice-mode voice restores the length its
// resampling changed, and a sound that follows the song's tempo is made as much longer or shorter
// as the tempo asks. Both reach the stretcher only as the time ratio (and the counts of process);
// its transposition stays 1.

#include <juce_core/juce_core.h>

namespace qv::sampler
{
class VoiceStretcher
{
public:
    virtual ~VoiceStretcher() = default;

    /** Output frames per input frame the next calls will ask for, told before outputSeek and
        before every process call (process's own counts agree with it), so a stretcher that
        needs the ratio ahead of the audio, to pad and align its start, has it. */
    virtual void setTimeRatio (double ratio) noexcept { juce::ignoreUnused (ratio); }
    /** Pitch change inside the stretcher; the engine always asks for none (1). */
    virtual void setTransposeFactor (double factor) noexcept = 0;
    /** Input frames the stretcher holds back, and output frames it lags, at a ratio of 1. */
    virtual int getInputLatency() const noexcept = 0;
    virtual int getOutputLatency() const noexcept = 0;
    /** Feeds the frames that lead up to the first output frame, so that output starts there. */
    virtual void outputSeek (const float* const* input, int frames) noexcept = 0;
    /** Turns inFrames input frames into outFrames output frames (two channels each). */
    virtual void process (const float* const* input, int inFrames, float* const* output, int outFrames) noexcept = 0;
    virtual void reset() noexcept = 0;
    /** The next `frames` frames it will sound, as its input holds them, summed to mono: what a
        voice carried onto another copy of its sample matches the copy against. Null when the
        stretcher cannot tell (or sounds its input in step with the place the engine reckons). */
    virtual const float* nowPlaying (int frames) noexcept
    {
        juce::ignoreUnused (frames);
        return nullptr;
    }
    /** The voice fades out linearly over the next `frames` output frames while a copy whose sound
        correlates with this one by rho (0..1) fades in: the stretcher makes up the power that the
        crossing of two sounds not quite alike would lose. */
    virtual void crossingOut (float rho, int frames) noexcept { juce::ignoreUnused (rho, frames); }
};
} // namespace qv::sampler
