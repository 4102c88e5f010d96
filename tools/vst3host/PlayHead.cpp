/*
 * Keeps the transport position as a whole sample count and derives quarter notes, bars and seconds
 * from it. set() places the start, advance() moves on and wraps at the loop end, and getPosition()
 * reports the result.
 */
#include "tools/vst3host/PlayHead.h"

#include <cmath>

namespace qv::host
{
void ScriptedPlayHead::set (const Transport& t, double sampleRate)
{
    script = t;
    // Negated so that NaN is replaced too; samplesPerPpq() divides by this.
    if (! (script.bpm > 0.0))
        script.bpm = 120.0;
    if (script.numerator <= 0)
        script.numerator = 4;
    if (script.denominator <= 0)
        script.denominator = 4;
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    // Needs the corrected bpm and rate: at 120 bpm and 48000 Hz, startPpq 2 becomes sample 48000.
    position = (juce::int64) std::llround (script.startPpq * samplesPerPpq());
}

double ScriptedPlayHead::ppq() const noexcept { return (double) position.load() / samplesPerPpq(); }

juce::int64 ScriptedPlayHead::samplesToLoopEnd() const noexcept
{
    if (! loopActive() || ! script.playing)
        return -1;
    const auto end = (juce::int64) std::llround (script.loopEndPpq * samplesPerPpq());
    return std::max<juce::int64> (0, end - position.load());
}

void ScriptedPlayHead::advance (int numSamples) noexcept
{
    if (! script.playing)
        return;
    auto next = position.load() + numSamples;
    if (loopActive())
    {
        const auto start = (juce::int64) std::llround (script.loopStartPpq * samplesPerPpq());
        const auto end = (juce::int64) std::llround (script.loopEndPpq * samplesPerPpq());
        // A very short loop can round to end == start, and the modulo would divide by zero. With a
        // loop of 0 to 48000, 48100 wraps to 100.
        if (end > start && next >= end)
            next = start + (next - end) % (end - start);
    }
    position = next;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ScriptedPlayHead::getPosition() const
{
    PositionInfo info;
    const auto samples = position.load();
    const auto quarter = (double) samples / samplesPerPpq();
    const auto barLength = script.numerator * 4.0 / script.denominator;
    // The small term keeps a position on a bar line out of the bar before. In 6/8 barLength is 3,
    // so quarter 7 gives bar 2, starting at 6.
    const auto bars = std::floor (quarter / barLength + 1e-9);

    info.setTimeInSamples (samples);
    info.setTimeInSeconds ((double) samples / rate);
    info.setBpm (script.bpm);
    info.setTimeSignature (TimeSignature { script.numerator, script.denominator });
    info.setPpqPosition (quarter);
    info.setPpqPositionOfLastBarStart (bars * barLength);
    info.setBarCount ((juce::int64) bars);
    info.setIsPlaying (script.playing);
    info.setIsRecording (script.recording);
    info.setIsLooping (loopActive());
    if (loopActive())
        info.setLoopPoints (LoopPoints { script.loopStartPpq, script.loopEndPpq });
    return info;
}
} // namespace qv::host
