#pragma once

// The MIDI files the chord views hand to a host's drag: a file name made from a chord's or a
// progression's name that stays inside its folder whatever the name holds, the folder created
// for the current user alone, and a write that never leaves a partial file under the final name
// (it goes to a temporary file beside it that then replaces the old one).
//
// Threading: message thread only.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace qv::chords::ui
{
/** The longest file name (before ".mid") made from a name. */
inline constexpr int maxDragNameLength = 80;

/** name with "/" written as " over ", then only characters legal in a file name, trimmed and
    cut to maxDragNameLength; fallback when nothing usable is left (empty, or nothing but dots,
    which would name the folder or its parent). */
juce::String dragFileName (const juce::String& name, const juce::String& fallback);

/** The folder, created when missing and, where the system has owners, readable by its owner
    only; an invalid juce::File when it cannot be made (or the path is not absolute). */
juce::File ensurePrivateFolder (const juce::File& folder);

/** Writes midi (a standard MIDI file) as target through a temporary file in the same folder;
    false, leaving what was there, when any step fails. */
bool writeMidiFile (const juce::MidiFile& midi, const juce::File& target);

/** folder / (dragFileName (name, fallback) + ".mid") written with writeMidiFile: its full path,
    or empty when the folder cannot be made, the name would leave it or writing failed. */
juce::String writeDragMidi (const juce::MidiFile& midi, const juce::File& folder, const juce::String& name,
                            const juce::String& fallback);
} // namespace qv::chords::ui
