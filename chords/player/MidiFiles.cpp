#include "chords/player/MidiFiles.h"

#include <algorithm>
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
std::vector<Step> groupTimedNotes (std::vector<TimedNote> notes, int key, int* outCount)
{
    std::stable_sort (notes.begin(), notes.end(), [] (const TimedNote& a, const TimedNote& b) { return a.start < b.start; });

    struct Group
    {
        double start, end;
        std::vector<int> notes;
    };
    std::vector<Group> groups;
    for (const auto& n : notes)
    {
        if (groups.empty() || n.start > groups.back().start + 0.2)
            groups.push_back ({ n.start, n.end, {} });
        auto& g = groups.back();
        if (std::find (g.notes.begin(), g.notes.end(), n.note) == g.notes.end())
            g.notes.push_back (n.note);
        g.end = std::max (g.end, n.end);
    }

    std::vector<Group> kept;
    for (auto& g : groups)
    {
        std::sort (g.notes.begin(), g.notes.end());
        // A repeated chord lengthens the one it repeats; max, so that a short repeat inside a long
        // chord never shortens it.
        if (! kept.empty() && kept.back().notes == g.notes)
            kept.back().end = std::max (kept.back().end, g.end);
        else
            kept.push_back (std::move (g));
    }
    if (outCount != nullptr)
        *outCount = (int) kept.size();

    auto eighths = [] (double beats) { return juce::jlimit (shortestStep, longestStep, std::round (beats * 8.0) / 8.0); };
    std::vector<Step> steps;
    for (size_t i = 0; i < kept.size() && steps.size() < (size_t) maxSteps; ++i)
    {
        const double next = i + 1 < kept.size() ? kept[i + 1].start : kept[i].end;
        Step step;
        step.length = eighths (next - kept[i].start);
        for (int n : kept[i].notes)
            step.notes.push_back (n - key - 60);
        steps.push_back (std::move (step));
    }
    if (steps.empty())
        return steps;

    double total = 0.0;
    for (const auto& st : steps)
        total += st.length;
    const double bars = std::ceil ((total - 0.3) / 4.0);
    if (total < bars * 4.0)
        steps.back().length = eighths (bars * 4.0 - total + steps.back().length);
    return steps;
}

std::vector<Step> stepsFromMidiFile (const juce::MidiFile& file, int* outCount) { return stepsFromMidiFile (file, 0, outCount); }

std::vector<Step> stepsFromMidiFile (const juce::MidiFile& file, int keyRoot, int* outCount)
{
    if (outCount != nullptr)
        *outCount = 0;
    juce::MidiFile copy (file);
    double beatUnit = copy.getTimeFormat();
    if (beatUnit <= 0.0)
    {
        copy.convertTimestampTicksToSeconds();
        beatUnit = 0.5;
    }

    std::vector<TimedNote> notes;
    for (int t = 0; t < copy.getNumTracks(); ++t)
    {
        juce::MidiMessageSequence seq (*copy.getTrack (t));
        seq.updateMatchedPairs();
        for (const auto* e : seq)
        {
            const auto& m = e->message;
            if (! m.isNoteOn() || m.getChannel() == 10)
                continue;
            const double start = m.getTimeStamp() / beatUnit;
            double end = e->noteOffObject != nullptr ? e->noteOffObject->message.getTimeStamp() / beatUnit : start + 1.0;
            end = std::max (end, start + 0.05);
            notes.push_back ({ start, end, m.getNoteNumber(), m.getVelocity() });
        }
    }
    if (notes.empty())
        return {};

    double first = notes.front().start;
    for (const auto& n : notes)
        first = std::min (first, n.start);
    for (auto& n : notes)
    {
        n.start -= first;
        n.end -= first;
    }

    auto steps = groupTimedNotes (std::move (notes), keyRoot, outCount);
    if (! steps.empty() && ! steps.front().notes.empty())
    {
        const int lowest = *std::min_element (steps.front().notes.begin(), steps.front().notes.end());
        const int octave = (int) std::floor ((lowest + 5) / 12.0);
        for (auto& st : steps)
            for (auto& n : st.notes)
                n = juce::jlimit (lowestStoredNote, highestStoredNote, n - 12 * octave);
    }
    return steps;
}
} // namespace prog
} // namespace qv::chords
