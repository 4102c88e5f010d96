#pragma once

// A play head that reports a scripted transport to a hosted plug-in.
//
// Threading: script it with set() while the plug-in is not processing; the thread that calls
// processBlock reads it (through getPosition) and moves it on with advance() after each block.
// The sample position is an atomic so that another thread may watch it while audio runs.

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace qv::host
{
struct Transport
{
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    double startPpq = 0.0;   // position of the first rendered sample, in quarter notes
    bool playing = true;     // when stopped the position does not move
    bool recording = false;
    bool looping = false;
    double loopStartPpq = 0.0;
    double loopEndPpq = 0.0; // a loop is used only when looping and end > start
};

class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    void set (const Transport& t, double sampleRate);
    const Transport& transport() const noexcept { return script; }

    /** Moves on by numSamples (wrapping at the loop end) if playing. */
    void advance (int numSamples) noexcept;

    /** Samples from the current position to the loop end, or -1 when no loop applies. */
    juce::int64 samplesToLoopEnd() const noexcept;

    double ppq() const noexcept;
    juce::int64 samplePosition() const noexcept { return position.load(); }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    bool loopActive() const noexcept { return script.looping && script.loopEndPpq > script.loopStartPpq; }
    double samplesPerPpq() const noexcept { return rate * 60.0 / script.bpm; }

    Transport script;
    double rate = 48000.0;
    std::atomic<juce::int64> position { 0 }; // timeline samples since ppq 0
};
} // namespace qv::host
