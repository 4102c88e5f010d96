#include "chords/player/MidiFiles.h"

#include <cmath>

namespace qv::chords
{
namespace
{
constexpr int ppq = 960;

juce::MidiMessageSequence header (const juce::String& name, double bpm, int numerator)
{
    juce::MidiMessageSequence seq;
    seq.addEvent (juce::MidiMessage::textMetaEvent (3, name), 0.0);
    const auto micros = (int) std::lround (60000000.0 / juce::jlimit (20.0, 400.0, bpm));
    seq.addEvent (juce::MidiMessage::tempoMetaEvent (micros), 0.0);
    seq.addEvent (juce::MidiMessage::timeSignatureMetaEvent (numerator, 4), 0.0);
    return seq;
}

juce::MidiFile finish (juce::MidiMessageSequence& seq)
{
    seq.sort();
    seq.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ppq);
    file.addTrack (seq);
    return file;
}
} // namespace

juce::MidiFile chordsToMidiFile (const std::vector<std::vector<int>>& chords, double bpm, const juce::String& trackName)
{
    auto seq = header (trackName, bpm, 4);
    for (size_t i = 0; i < chords.size(); ++i)
    {
        const double at = (double) i * 4 * ppq;
        for (int n : chords[i])
        {
            if (n < 0 || n > 127)
                continue;
            seq.addEvent (juce::MidiMessage (0x90, n, 100), at);
            seq.addEvent (juce::MidiMessage (0x80, n, 0), at + 4 * ppq - 1);
        }
    }
    return finish (seq);
}

namespace prog
{
juce::MidiFile progressionToMidiFile (const ProgressionPlayer& player, const Progression& progression)
{
    auto seq = header (progression.name, player.tempo.load(), 4);
    const int key = player.keyParam() + player.transposeSemitones();
    int centre = 72;
    const int rhythm = progression.rhythmIndex();
    const bool asPlayed = progression.genre == "Yours";
    std::vector<StepEvent> events (512);
    double s = 0.0;
    for (const auto& step : progression.steps)
    {
        const int count = renderStepForMidi (step.notes.data(), (int) step.notes.size(), step.length, key, player.bassBase(),
                                             player.feelParam(), centre, events.data(), 512, rhythm, asPlayed);
        for (int i = 0; i < count; ++i)
        {
            const auto& e = events[(size_t) i];
            if (e.note < 0 || e.note > 127)
                continue;
            const int vel = juce::jlimit (1, 127, (int) std::lround (e.velocity * 125.0f));
            seq.addEvent (juce::MidiMessage (0x90, e.note, vel), (e.start + s) * ppq);
            seq.addEvent (juce::MidiMessage (0x80, e.note, 0), (e.start + s + e.length) * ppq - 1);
        }
        s += step.length;
    }
    return finish (seq);
}
} // namespace prog
} // namespace qv::chords
