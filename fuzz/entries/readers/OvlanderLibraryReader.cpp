// The chord and style player's progression library file, read and saved the way each instance of
// the player does it: whatever the bytes, every progression read fits one field of the file, and
// a file that is not text is never replaced. And a MIDI file imported into that library: what the
// import keeps is what the library file and the step text read back.

#include "fuzz/entries/readers/Readers.h"

#include "chords/Progression.h"
#include "chords/host/UserProgressions.h"
#include "chords/player/MidiFiles.h"
#include "framework/xml/SafeXml.h"

#include <cmath>

namespace qv::fuzz
{
namespace
{
bool writeFile (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (data, size);
}

bool fitsOneField (const juce::String& text)
{
    return ! text.containsAnyOf ("\t\r\n") && text.length() <= chords::prog::maxFieldLength;
}
} // namespace

std::string ovlanderLibrary (const std::uint8_t* data, std::size_t size)
{
    const auto file = chords::prog::ovlanderProgressionsFile();
    if (! writeFile (file, data, size))
        return "the library file could not be written";

    std::string fault;
    {
        // As a new instance of the player reads the file.
        chords::prog::UserProgressions first;
        first.file = file;
        first.load();
        const auto& lib = first;
        for (const auto& p : lib.userProgressions)
            if (! fitsOneField (p.name) || ! fitsOneField (p.style) || ! fitsOneField (p.source) || ! fitsOneField (p.folder))
                fault = "a progression read from the file keeps a tab, a line break or an overlong text";
            else if (p.steps.empty() || p.steps.size() > (size_t) chords::prog::maxSteps)
                fault = "a progression read from the file has no steps or too many";
        for (const auto& list : { lib.favouriteProgressions, lib.progressionFolders })
            for (const auto& s : list)
                if (! fitsOneField (s))
                    fault = "a favourite or folder read from the file keeps a tab, a line break or an overlong text";

        const bool readable = qv::xml::checkedText (data, size).has_value();
        if (fault.empty() && ! readable)
        {
            // A file that is not text is never replaced: the save refuses and the bytes stay.
            juce::MemoryBlock after;
            if (first.save().isEmpty())
                fault = "a library file that is not text was replaced by a save";
            else if (! file.loadFileAsData (after) || after != juce::MemoryBlock (data, size))
                fault = "a library file that is not text was changed by a refused save";
        }
        else if (fault.empty())
        {
            // Written once, the file reads back as it is and a second instance writes the same bytes.
            if (first.save().isNotEmpty())
                fault = "the library could not be saved";
            else
            {
                const auto once = file.loadFileAsString();
                chords::prog::UserProgressions second;
                second.file = file;
                second.load();
                if (second.save().isNotEmpty())
                    fault = "the library could not be saved again";
                else if (const auto twice = file.loadFileAsString(); twice != once)
                    fault = "a saved library saves differently:\n  first:  " + once.toStdString() + "\n  second: " + twice.toStdString();
            }
        }
    }
    file.getParentDirectory().deleteRecursively();
    return fault;
}

std::string ovlanderMidiFile (const std::uint8_t* data, std::size_t size)
{
    namespace prog = chords::prog;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-fuzz-midi-import");
    const auto midi = folder.getChildFile ("Fuzzed.mid");
    if (! writeFile (midi, data, size))
        return "the midi file could not be written";

    std::string fault;
    juce::MidiFile file;
    juce::String problem;
    if (! prog::readMidiFile (midi, file, problem))
    {
        if (problem.isEmpty() || problem != problem.toLowerCase() || ! problem.endsWithChar ('.'))
            fault = "a refused midi file gave no short lower-case sentence: " + problem.toStdString();
        folder.deleteRecursively();
        return fault;
    }

    int found = 0;
    const auto steps = prog::stepsFromMidiFile (file, 0, &found);
    if (steps.size() > (std::size_t) prog::maxSteps)
        fault = "an import kept more steps than a progression holds";
    for (const auto& st : steps)
    {
        if (! fault.empty())
            break;
        if (! std::isfinite (st.length) || st.length < prog::shortestStep || st.length > prog::longestStep)
            fault = "an import kept a step length outside 1/8 .. 32 beats";
        else if (st.notes.size() > (std::size_t) prog::maxNotesPerStep)
            fault = "an import kept a chord wider than a step holds";
        else
            for (const int n : st.notes)
                if (n < prog::lowestStoredNote || n > prog::highestStoredNote)
                    fault = "an import kept a note outside the stored range";
    }

    // The host state keeps the steps as their text; the library file keeps them in a line.
    const auto text = prog::stepsToText (steps);
    if (fault.empty() && prog::stepsFromText (text) != steps)
        fault = "an import's steps read back differently from their text: " + text.toStdString();
    if (fault.empty() && ! steps.empty())
    {
        prog::UserProgressions first;
        first.file = prog::ovlanderProgressionsFile();
        prog::Progression imported;
        imported.genre = "Yours";
        imported.name = "Fuzzed";
        imported.source = "midi";
        imported.steps = steps;
        first.userProgressions.push_back (imported);
        if (first.save().isNotEmpty())
            fault = "the imported progression could not be saved";
        else
        {
            const auto once = first.file.loadFileAsString();
            prog::UserProgressions second;
            second.file = first.file;
            second.load();
            if (second.userProgressions.size() != 1 || second.userProgressions[0].steps != steps)
                fault = "an imported progression reads back from the library file differently";
            else if (second.save().isNotEmpty())
                fault = "the library could not be saved again";
            else if (first.file.loadFileAsString() != once)
                fault = "the library with an import saves differently the second time";
        }
        first.file.getParentDirectory().deleteRecursively();
    }
    folder.deleteRecursively();
    return fault;
}

std::vector<Seed> ovlanderMidiFileSeeds()
{
    // Chords as a user's own files hold them: triads at 480 ticks, a chord wider than a step, and
    // a file timed in frames.
    auto bytesOf = [] (const juce::MidiFile& f)
    {
        juce::MemoryOutputStream out;
        f.writeTo (out, 1);
        return out.getMemoryBlock();
    };
    auto chordsFile = [] (const std::vector<std::vector<int>>& chords, double beats)
    {
        juce::MidiMessageSequence seq;
        for (size_t c = 0; c < chords.size(); ++c)
            for (const int n : chords[c])
            {
                seq.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 90), (double) c * beats * 480.0);
                seq.addEvent (juce::MidiMessage::noteOff (1, n), ((double) c + 1.0) * beats * 480.0 - 10.0);
            }
        seq.updateMatchedPairs();
        juce::MidiFile f;
        f.setTicksPerQuarterNote (480);
        f.addTrack (seq);
        return f;
    };
    std::vector<int> wide;
    for (int i = 0; i < 40; ++i)
        wide.push_back (20 + 2 * i);
    auto frames = chordsFile ({ { 60, 64, 67 }, { 57, 60, 64 } }, 2.0);
    frames.setSmpteTimeFormat (25, 40);
    return { { "triads.mid", bytesOf (chordsFile ({ { 60, 64, 67 }, { 65, 69, 72 }, { 67, 71, 74 }, { 60, 64, 67 } }, 4.0)) },
             { "wide-chord.mid", bytesOf (chordsFile ({ wide, { 60, 64, 67 } }, 4.0)) },
             { "frames.mid", bytesOf (frames) } };
}
} // namespace qv::fuzz
