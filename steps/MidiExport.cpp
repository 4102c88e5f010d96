/*
 * Renders steps to MIDI with the same hit calculation playback uses, so both agree on chance,
 * swing and feel. Hits become notes in ticks, overlaps are settled per key, and the notes are then
 * split into on and off events sorted by tick. The writer names and saves such a file and returns
 * its path; the exporter copies the file at a given path elsewhere. An empty path is the sign of
 * failure passed between them.
 */
#include "steps/MidiExport.h"

#include "framework/files/SafeWrite.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv::steps
{
namespace
{
struct Note
{
    std::int64_t on, off;
    int key, velocity;
};

std::int64_t tickOf (double beat) { return (std::int64_t) std::llround (beat * midiTicksPerQuarter); }

juce::String patternLetter (int pattern)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 7, pattern)));
}

// "chain" with an empty chain counts as the shown pattern, for the notes and for the file name
// alike.
bool isChain (const StepPlayer& player, const juce::String& what) { return what == "chain" && player.chainLength.load() > 0; }
} // namespace

juce::MidiFile buildStepsMidi (const StepPlayer& player, const juce::String& what, int row, double tempo)
{
    // Has to precede the limiting, which would let NaN through.
    if (! std::isfinite (tempo))
        tempo = 120.0;
    tempo = juce::jlimit (20.0, 999.0, tempo);

    const bool chain = isChain (player, what) && row < 0;
    const int shown = juce::jlimit (0, 7, player.showing.load());
    // Counted in sixteenths; a pattern that occurs twice in the chain is added twice.
    std::int64_t total = 0;
    if (chain)
    {
        const int n = juce::jlimit (0, 32, player.chainLength.load());
        for (int i = 0; i < n; ++i)
            total += player.lengths[(size_t) juce::jlimit (0, 7, player.chain[(size_t) i].load())].load();
    }
    else
        total = player.lengths[(size_t) shown].load();

    const auto swing = (double) player.swing.load();
    const auto seed = player.seed.load();
    const bool soloing = player.anySolo();
    float feelCopy[32];
    const float* feel = nullptr;
    // One copy serves the whole export: 16 shifts followed by 16 velocity factors, the layout
    // hitsForStep reads.
    if (player.feelOn.load())
    {
        for (size_t i = 0; i < 16; ++i)
        {
            feelCopy[i] = player.feelShift[i].load();
            feelCopy[16 + i] = player.feelVel[i].load();
        }
        feel = feelCopy;
    }

    const auto spanBeats = (double) total * 0.25;
    // A sixteenth is 960 / 4 = 240 ticks.
    const auto endTick = total * 240;
    std::vector<Note> notes;
    // Room for the most one step can give: a flam and four rolls.
    StepPlayer::Hit hits[5];
    for (std::int64_t j = 0; j < total; ++j)
    {
        int pattern = shown, step = (int) j;
        if (chain && ! player.locate (j, pattern, step))
            continue;
        if (! juce::isPositiveAndBelow (step, StepPlayer::numSteps))
            continue;
        for (int r = row >= 0 ? row : 0; r < (row >= 0 ? row + 1 : StepPlayer::numRows); ++r)
        {
            // A row number beyond the kit gives a file without notes.
            if (! juce::isPositiveAndBelow (r, StepPlayer::numRows))
                break;
            const auto key = player.rowKey[(size_t) r].load();
            const auto word = player.steps[pattern][r][step].load();
            if (key < 0 || key > 127 || word == 0)
                continue;
            if (row < 0 && (player.mute[(size_t) r].load() || (soloing && ! player.solo[(size_t) r].load())))
                continue;
            const auto ownSwing = (double) player.rowSwing[(size_t) r].load();
            // A row's own swing replaces both the pattern's swing and the feel. j counts from the
            // start of the timeline, because the chance draw depends on it.
            const int n = ownSwing > 0.0 ? StepPlayer::hitsForStep (decodeStep (word), j, key, ownSwing, seed, hits, nullptr)
                                         : StepPlayer::hitsForStep (decodeStep (word), j, key, swing, seed, hits, feel);
            for (int h = 0; h < n; ++h)
            {
                auto s = hits[h].start, e = hits[h].end;
                // A flam on step 0 starts at beat -0.03125. In a 16-step pattern, 4 beats are
                // added and it lands on tick 3810 of 3840.
                if (s < 0)
                    s += spanBeats, e += spanBeats;
                // A late hit of the last sixteenth belongs to the next pass: it wraps to the front,
                // as an early one of the first sixteenth wraps to the end.
                if (tickOf (s) >= endTick)
                    s -= spanBeats, e -= spanBeats;
                // Starts at most one tick before the end, so that a note of one tick still fits in
                // the track.
                const auto on = juce::jlimit<std::int64_t> (0, juce::jmax<std::int64_t> (0, endTick - 1), tickOf (s));
                notes.push_back ({ on, juce::jmax (tickOf (e), on + 1), key, juce::jlimit (1, 127, hits[h].velocity) });
            }
        }
    }

    // As playback does: one note-on per key and tick, and a new note on a sounding key ends the old
    // one there. Nothing may end after the end of the track, where readers stop.
    std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b)
                      { return a.key < b.key || (a.key == b.key && a.on < b.on); });
    // Depends on the sort by key and then start: a note has to be compared only with the last one
    // kept.
    std::vector<Note> kept;
    for (const auto& n : notes)
    {
        if (! kept.empty() && kept.back().key == n.key)
        {
            // The first one collected wins, since the stable sort keeps step and row order on
            // equal ticks.
            if (kept.back().on == n.on)
                continue;
            kept.back().off = juce::jmin (kept.back().off, n.on);
        }
        kept.push_back (n);
    }
    // Gives every note at least one tick and lets none pass the end of the track.
    for (auto& n : kept)
        n.off = juce::jlimit (n.on + 1, juce::jmax (n.on + 1, endTick), n.off);

    struct Event
    {
        std::int64_t tick;
        int order; // note-offs before note-ons on one tick
        juce::MidiMessage message;
    };
    std::vector<Event> events;
    for (const auto& n : kept)
    {
        events.push_back ({ n.on, 1, juce::MidiMessage::noteOn (1, n.key, (juce::uint8) n.velocity) });
        events.push_back ({ n.off, 0, juce::MidiMessage::noteOff (1, n.key, (juce::uint8) 0) });
    }
    // When a key is struck again on the tick where its last note ends, the off has to come first,
    // or it would silence the new note.
    std::stable_sort (events.begin(), events.end(), [] (const Event& a, const Event& b)
                      { return a.tick < b.tick || (a.tick == b.tick && a.order < b.order); });

    juce::MidiMessageSequence track;
    // Tempo is stored as microseconds per quarter: 120 becomes 500000.
    track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::lround (60000000.0 / tempo)), 0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0);
    for (auto& e : events)
        track.addEvent (e.message, (double) e.tick);
    // Placed at the end of the pattern, not after the last note, so that closing rests count
    // towards the length.
    track.addEvent (juce::MidiMessage::endOfTrack(), (double) endTick);
    track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (midiTicksPerQuarter);
    file.addTrack (track);
    return file;
}

juce::String stepsMidiFileName (const StepPlayer& player, const juce::String& what, const juce::String& base)
{
    const auto suffix = isChain (player, what) ? " chain " + player.chainText()
                                               : " pattern " + patternLetter (player.showing.load());
    return juce::File::createLegalFileName ((base + suffix).trim()) + ".mid";
}

juce::String writeStepsMidi (const StepPlayer& player, const juce::String& what, int row, double tempo,
                             const juce::String& base, const juce::File& folder)
{
    // "row" is never a chain, so a row's file is named after the shown pattern it comes from.
    const auto name = stepsMidiFileName (player, row >= 0 ? juce::String ("row") : what, base);
    if (! folder.createDirectory().wasOk())
        return {};
    const auto file = folder.getChildFile (name);
    const auto midi = buildStepsMidi (player, row >= 0 ? juce::String ("row") : what, row, tempo);
    if (! files::writeFile (file, [&midi] (juce::OutputStream& out) { return midi.writeTo (out); }))
        return {};
    return file.getFullPathName();
}

MidiExportResult exportStepsMidi (const juce::String& writtenPath, const juce::File& targetFolder, bool withDaw)
{
    MidiExportResult result;
    // An unusable path or a vanished file returns with both texts empty, so nothing is reported;
    // only a failed copy has a message.
    if (writtenPath.isEmpty() || ! juce::File::isAbsolutePath (writtenPath))
        return result;
    const juce::File written (writtenPath);
    if (written.isDirectory() || ! written.existsAsFile())
        return result;

    auto target = targetFolder.getChildFile (written.getFileName());
    if (target.exists())
        target = target.getNonexistentSibling (true);
    if (target != written && ! files::copyFile (written, target, files::Folders::make))
    {
        result.status = "couldn't save the midi file";
        return result;
    }

    // Only the name in the message is shortened; the returned path stays complete.
    auto shown = target.getFileName();
    if (shown.length() > 34)
        shown = shown.substring (0, 30) + "..mid";
    result.status = withDaw ? juce::String ("dropped in your DAW? turn WITH DAW off so it doesn't play twice")
                            : "on your desktop: " + shown + ". Drag it onto a track";
    result.path = target.getFullPathName();
    return result;
}
} // namespace qv::steps
