// Progression MIDI files of the chord and style player: the shared chord library's writer and
// reader, with the playback's own settings, and a file for a drag written whole or not at all.

#include "styleplayer/processor/OvlanderMidiFiles.h"

#include "chords/player/MidiFiles.h"
#include "framework/files/SafeWrite.h"
#include "styleplayer/processor/OvlanderProcessor.h"

namespace qv::styleplayer
{
std::vector<chords::prog::Step> stepsFromMidiFile (const juce::MidiFile& file, int keyRoot, int* foundCount)
{
    return chords::prog::stepsFromMidiFile (file, keyRoot, foundCount);
}

std::vector<chords::prog::Step> stepsFromTimedNotes (std::vector<chords::prog::TimedNote> notes, int keyRoot, int* foundCount)
{
    return chords::prog::groupTimedNotes (std::move (notes), keyRoot, foundCount);
}

juce::String writeMidiFile (const juce::MidiFile& file, const juce::File& target)
{
    if (target == juce::File() || ! target.getParentDirectory().createDirectory().wasOk())
        return "the midi file's folder could not be made.";
    // Half a file would be handed to the host as if it were whole.
    if (! files::writeFile (target, [&file] (juce::OutputStream& out) { return file.writeTo (out); }))
        return "the midi file could not be written.";
    return {};
}

juce::MidiFile OvlanderProcessor::progressionToMidiFile (const chords::prog::Progression& p) const
{
    return chords::prog::progressionToMidiFile (player, p);
}

juce::String OvlanderProcessor::writeProgressionMidiFile (const chords::prog::Progression& p, const juce::File& target) const
{
    if (p.steps.empty())
        return "the progression has no steps.";
    return writeMidiFile (progressionToMidiFile (p), target);
}
} // namespace qv::styleplayer
