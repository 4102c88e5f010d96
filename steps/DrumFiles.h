#pragma once

// Standard MIDI files of drum parts read as hits on a sixteenth grid, and the General MIDI drum
// map's kinds. The file's tempo, metre, note lengths, note-offs and channels play no part: a drum
// part is where its hits fall and how hard they are.
//
// Threading: plain functions, any thread but the audio thread (they read files and allocate).

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qv::steps
{
struct DrumNote
{
    int step = 0;     // sixteenths from the start of the file
    int note = 0;     // 0..127
    int velocity = 0; // 1..127
};

struct DrumRead
{
    bool readable = false; // a standard MIDI file with ticks per quarter note
    std::vector<DrumNote> notes;
};

/** Drum parts are a few kilobytes; anything past this is not one and is refused unread, so a
    dropped multi-gigabyte file never reaches memory. */
inline constexpr std::int64_t maxDrumFileBytes = 1 << 20;

/** Steps beyond this stand for "far past the pattern": huge tick counts never overflow. */
inline constexpr int farStep = 1 << 20;

/** Every note-on with a velocity above 0, track after track, each on its nearest sixteenth
    (halves away from zero). Unreadable: not MIDI, SMPTE timing, or larger than the cap. */
DrumRead readDrumNotes (const void* data, std::size_t size);
DrumRead readDrumFile (const juce::File& file);

/** 16 when every step is below 16, 32 when below 32, else 64. */
int drumPatternLength (const std::vector<DrumNote>& notes) noexcept;

/** The drum kind (0..7, as laneTypeNames) of a General MIDI drum note. */
int gmDrumKind (int note) noexcept;

/** The reader's fuzz property: whatever the bytes, the notes it gives are ones a pattern can take. */
std::string checkDrumFile (const std::uint8_t* data, std::size_t size);
} // namespace qv::steps
