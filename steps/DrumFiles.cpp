/*
 * Turns the bytes of a MIDI file into drum hits on a sixteenth grid. readDrumFile checks the file
 * and its size, then passes the bytes to readDrumNotes, which parses and quantises them;
 * drumPatternLength and gmDrumKind interpret the resulting steps and note numbers. checkDrumFile
 * runs the same parser and tests its promises. No state is kept between calls.
 */
#include "steps/DrumFiles.h"

#include "framework/files/UserFiles.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace qv::steps
{
DrumRead readDrumNotes (const void* data, std::size_t size)
{
    DrumRead result;
    if (data == nullptr || size == 0 || (std::int64_t) size > maxDrumFileBytes)
        return result;

    juce::MemoryInputStream in (data, size, false);
    juce::MidiFile file;
    if (! file.readFrom (in, false))
        return result;
    const int ticksPerQuarter = file.getTimeFormat();
    // Zero is caught here too, as ticksPerStep would become a zero divisor. Returning before
    // readable is set keeps the rule that an unreadable file has no notes.
    if (ticksPerQuarter <= 0)
        return result; // SMPTE timing has no beats to put sixteenths on
    result.readable = true;

    const double ticksPerStep = ticksPerQuarter / 4.0;
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);
        for (int i = 0; i < track->getNumEvents(); ++i)
        {
            const auto& message = track->getEventPointer (i)->message;
            if (! message.isNoteOn()) // a velocity of 0 is a note-off in disguise
                continue;
            // At 480 ticks per quarter a step is 120 ticks, so tick 175 lands on step 1 and tick
            // 180 on step 2. The cap is applied while the value is still a double, because casting
            // one too large for an int is undefined.
            const double step = std::round (std::max (0.0, message.getTimeStamp()) / ticksPerStep);
            result.notes.push_back ({ (int) std::min (step, (double) farStep), message.getNoteNumber(),
                                      juce::jlimit (1, 127, (int) message.getVelocity()) });
        }
    }
    return result;
}

DrumRead readDrumFile (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxDrumFileBytes)
        return {};
    // A link to a device or a pipe passes the checks above; what is read is judged on its
    // descriptor, and never past the length the file had then.
    const auto read = files::readUserFile (file, maxDrumFileBytes);
    if (! read.wasRead())
        return {};
    return readDrumNotes (read.bytes.getData(), read.bytes.getSize());
}

int drumPatternLength (const std::vector<DrumNote>& notes) noexcept
{
    // An empty list gives 16. A last step of 100 still gives 64, so the length does not prove that
    // every note fits.
    int last = 0;
    for (const auto& n : notes)
        last = std::max (last, n.step);
    return last < 16 ? 16 : (last < 32 ? 32 : 64);
}

int gmDrumKind (int note) noexcept
{
    switch (note)
    {
        case 35: case 36: return 0;
        case 37: case 38: case 39: case 40: return 1;
        case 42: case 44: return 2;
        case 46: return 3;
        case 49: case 51: case 52: case 53: case 55: case 57: case 59: return 4;
        case 41: case 43: case 45: case 47: case 48: case 50: return 5;
        case 54: case 56: case 58: return 6;
        default: break;
    }
    // Numbers without a case end here: 75 gives 6, while 34 and 82 give 7.
    return note >= 60 && note <= 81 ? 6 : 7;
}

std::string checkDrumFile (const std::uint8_t* data, std::size_t size)
{
    const auto read = readDrumNotes (data, size);
    if (! read.readable && ! read.notes.empty())
        return "an unreadable file still gave notes";
    for (const auto& n : read.notes)
    {
        if (n.step < 0 || n.step > farStep)
            return "a step outside 0.." + std::to_string (farStep) + ": " + std::to_string (n.step);
        if (n.note < 0 || n.note > 127)
            return "a note number outside 0..127: " + std::to_string (n.note);
        if (n.velocity < 1 || n.velocity > 127)
            return "a velocity outside 1..127: " + std::to_string (n.velocity);
    }
    const int length = drumPatternLength (read.notes);
    if (length != 16 && length != 32 && length != 64)
        return "a pattern length other than 16, 32 or 64";
    return {};
}
} // namespace qv::steps
