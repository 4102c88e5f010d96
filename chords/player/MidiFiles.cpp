#include "chords/player/MidiFiles.h"

#include "framework/files/UserFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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
namespace
{
/** Notes that start together: offsets from key + 60, distinct and ascending. */
struct Chord
{
    double start, end;
    std::vector<int> notes;
};

std::vector<Chord> chordsOf (std::vector<TimedNote> notes, int key)
{
    std::stable_sort (notes.begin(), notes.end(), [] (const TimedNote& a, const TimedNote& b) { return a.start < b.start; });
    std::vector<Chord> chords;
    for (const auto& n : notes)
    {
        if (chords.empty() || n.start > chords.back().start + 0.2)
            chords.push_back ({ n.start, n.end, {} });
        auto& c = chords.back();
        const int note = n.note - key - 60;
        if (std::find (c.notes.begin(), c.notes.end(), note) == c.notes.end())
            c.notes.push_back (note);
        c.end = std::max (c.end, n.end);
    }
    for (auto& c : chords)
        std::sort (c.notes.begin(), c.notes.end());
    return chords;
}

/** The steps of chords whose notes are as they are stored: a chord that repeats the one before
    it lengthens it, so that a step never repeats its neighbour (the progression's own MIDI file
    would play the two as one chord, which reads back as one step). */
std::vector<Step> stepsOf (const std::vector<Chord>& chords, int* outCount)
{
    std::vector<Chord> kept;
    for (const auto& c : chords)
    {
        // max, so that a short repeat inside a long chord never shortens it.
        if (! kept.empty() && kept.back().notes == c.notes)
            kept.back().end = std::max (kept.back().end, c.end);
        else
            kept.push_back (c);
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
        step.notes = kept[i].notes;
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
} // namespace

std::vector<Step> groupTimedNotes (std::vector<TimedNote> notes, int key, int* outCount)
{
    return stepsOf (chordsOf (std::move (notes), key), outCount);
}

std::vector<Step> stepsFromMidiFile (const juce::MidiFile& file, int* outCount) { return stepsFromMidiFile (file, 0, outCount); }

std::vector<Step> stepsFromMidiFile (const juce::MidiFile& file, int keyRoot, int* outCount)
{
    if (outCount != nullptr)
        *outCount = 0;
    juce::MidiFile copy (file);
    const short format = copy.getTimeFormat();
    if (format == 0 || (format < 0 && (format & 0xff) == 0))
        return {}; // no timing can be read: every time would be a division by zero
    double beatUnit = format;
    if (beatUnit <= 0.0)
    {
        copy.convertTimestampTicksToSeconds();
        beatUnit = 0.5;
    }

    constexpr double unended = std::numeric_limits<double>::quiet_NaN();
    std::vector<TimedNote> notes;
    std::vector<int> sounding ((size_t) 16 * 128);
    for (int t = 0; t < copy.getNumTracks(); ++t)
    {
        // Per key and channel, the note still waiting for its end (its index in notes, or -1;
        // the drum channel's notes are not kept, and their ends not needed).
        std::fill (sounding.begin(), sounding.end(), -1);
        for (const auto* e : *copy.getTrack (t))
        {
            const auto& m = e->message;
            if (! m.isNoteOn() && ! m.isNoteOff())
                continue;
            const double at = m.getTimeStamp() / beatUnit;
            auto& waiting = sounding[(size_t) ((m.getChannel() - 1) * 128 + m.getNoteNumber())];
            if (waiting >= 0)
                notes[(size_t) waiting].end = at;
            waiting = -1;
            if (m.isNoteOn() && m.getChannel() != 10)
            {
                waiting = (int) notes.size();
                notes.push_back ({ at, unended, m.getNoteNumber(), m.getVelocity() });
            }
        }
    }
    for (auto& n : notes)
        n.end = std::max (std::isnan (n.end) ? n.start + 1.0 : n.end, n.start + 0.05);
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

    auto chords = chordsOf (std::move (notes), keyRoot);
    const int lowest = chords.front().notes.front();
    const int octave = (int) std::floor ((lowest + 5) / 12.0);
    // A chord pack's bass an octave or more under its voicing takes the top notes past the
    // range: each comes in by octaves, so the chord stays the chord it was. The chords are then
    // kept as the step text reads back, so that the library file and the host state hold what
    // was imported (a chord wider than a step holds loses its top notes here, not on reload),
    // and only then are repeats merged: two chords the move makes one are one step.
    for (auto& c : chords)
    {
        for (auto& n : c.notes)
            n -= 12 * octave;
        keepInStoredRange (c.notes);
        std::sort (c.notes.begin(), c.notes.end());
        if ((int) c.notes.size() > maxNotesPerStep)
            c.notes.resize ((size_t) maxNotesPerStep);
    }
    return stepsOf (chords, outCount);
}

namespace
{
// JUCE's variable-length number: at most four bytes; false when the bytes end inside it.
bool readVariableLength (const juce::uint8*& p, const juce::uint8* end, juce::uint32& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (p >= end)
            return false;
        const auto byte = *p++;
        value = (value << 7) | (byte & 0x7fu);
        if ((byte & 0x80u) == 0)
            return true;
    }
    return true;
}

juce::uint32 bigEndian32 (const juce::uint8* p) { return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3]; }

// The events of one track, walked as JUCE's track reader walks them (running status included).
int countTrackEvents (const juce::uint8* p, const juce::uint8* end, int budget)
{
    int events = 0;
    juce::uint8 status = 0;
    juce::uint32 skip = 0;
    while (p < end && events <= budget)
    {
        if (! readVariableLength (p, end, skip) || p >= end)
            break;
        auto first = *p;
        if (first >= 0x80)
            ++p;
        else if (status < 0x80)
            break;
        else
            first = status;

        if (first == 0xff)
        {
            if (p >= end)
                break;
            ++p;
            if (! readVariableLength (p, end, skip))
                break;
        }
        else if (first == 0xf0 || first == 0xf7)
        {
            if (! readVariableLength (p, end, skip))
                break;
        }
        else
        {
            const auto high = first & 0xf0;
            skip = high == 0xc0 || high == 0xd0 || first == 0xf1 || first == 0xf3 ? 1
                 : first < 0xf0 || first == 0xf2                                  ? 2
                                                                                  : 0;
            if (first < 0xf0)
                status = first;
        }
        if ((juce::uint64) skip > (juce::uint64) (end - p))
            p = end;
        else
            p += skip;
        ++events;
    }
    return events;
}
} // namespace

int countMidiEvents (const void* data, size_t size, int stopAbove)
{
    const auto* p = static_cast<const juce::uint8*> (data);
    const auto* end = p + size;
    // JUCE finds the header at the start, or after a RIFF wrapper's first 20 bytes at most.
    if (size >= 20 && std::memcmp (p, "RIFF", 4) == 0)
        p += 20;
    if (end - p < 14 || std::memcmp (p, "MThd", 4) != 0)
        return -1;
    const auto headerLength = bigEndian32 (p + 4);
    const int tracks = (p[10] << 8) | p[11];
    const int division = (p[12] << 8) | p[13];
    // Frame timing with no ticks in a frame gives every time as a division by zero.
    if (division == 0 || ((division & 0x8000) != 0 && (division & 0xff) == 0))
        return -1;
    if ((juce::uint64) headerLength > (juce::uint64) (end - p - 8))
        return -1;
    p += 8 + headerLength;

    int events = 0;
    for (int t = 0; t < tracks && end - p >= 8 && events <= stopAbove; ++t)
    {
        const auto length = bigEndian32 (p + 4);
        const bool isTrack = std::memcmp (p, "MTrk", 4) == 0;
        p += 8;
        if ((juce::uint64) length > (juce::uint64) (end - p))
            break;
        if (isTrack)
            events += countTrackEvents (p, p + length, stopAbove - events);
        p += length;
    }
    return events;
}

bool readMidiFile (const juce::File& file, juce::MidiFile& into, juce::String& problem)
{
    into.clear();
    problem.clear();
    if (! file.existsAsFile())
    {
        problem = "the midi file is not there.";
        return false;
    }
    if (file.getSize() > maxMidiFileBytes)
    {
        problem = "the midi file is larger than any we read.";
        return false;
    }
    // A link to a device passes both checks above (it is there, of size 0) and would be read
    // until memory runs out: what is read is judged on its descriptor.
    const auto read = files::readUserFile (file, maxMidiFileBytes);
    if (! read.wasRead())
    {
        problem = files::sayOf ("the midi file", read.problem) + ".";
        return false;
    }
    const auto& bytes = read.bytes;
    const auto events = countMidiEvents (bytes.getData(), bytes.getSize());
    if (events < 0)
    {
        problem = "it is not a midi file we can read.";
        return false;
    }
    if (events > maxMidiEvents)
    {
        problem = "the midi file holds more notes than any we read.";
        return false;
    }
    juce::MemoryInputStream in (bytes, false);
    if (! into.readFrom (in, false))
    {
        into.clear();
        problem = "it is not a midi file we can read.";
        return false;
    }
    return true;
}
} // namespace prog
} // namespace qv::chords
