#pragma once

// The one walk over an AIFF or AIFF-C file's chunks, before JUCE's AIFF reader is given the file.
// That reader believes every size and count it meets: it divides by a frame's size before it
// knows it (a sound chunk before the common one, a frame of under a byte), copies frames through
// a buffer of 5760 bytes and never advances past a wider one, lists every marker or comment a
// chunk's count claims (65,535 of them from two bytes), allocates what an instrument chunk claims
// and reads into the null it gets when that fails, and reads the rest of the file for a category
// chunk shorter than its own tag. Nor does it read samples of any width but 8, 16, 24 and 32
// bits: 12 and 20 bits, stored left-justified in 16 and 24, read as silence. So the reader never
// sees the file itself. The walk goes over every chunk to the file's end, each size held against
// the file (an odd one's next chunk looked for after its pad byte and where a writer that left it
// out put it), and takes the first usable common chunk and sound chunk wherever they stand. The
// reader is then given a view of the file: a common chunk made here, declaring the samples' whole
// bytes (the bits below a narrower sample are zero, as the format stores them), the first sound
// chunk of each kind of metadata the loader reads (markers, comments, instrument, beats), with
// counts cut to the entries the chunk holds whole and to the first maxListedEntries, and the sound
// chunk last, its samples read from the file as they are read: nothing of the audio is copied
// (the view says how much of it the file holds, FileView::audioHeld). A
// damaged or oversized metadata chunk is left out (its loop or markers are lost, the sound is
// not); category chunks always are, as nothing here reads their tags. Only a file without a
// usable common or sound chunk is refused. Anything but an AIFF or AIFF-C file is left as it is.
//
// Threading: whichever thread opened the stream; nothing here is shared. The view belongs to the
// thread that reads it, as the stream it wraps did.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace qv::sampler
{
/** What JUCE's readers are to be given for file, read from its start: file itself (at its start)
    when it holds no AIFF or AIFF-C file, null when no usable common or sound chunk is found (a
    frame of no whole byte or of more than 32 bits a sample, none of the channels, more than
    JUCE's reader copies at once, a compression it does not read), and otherwise the view of it
    described above. A channel count past the loader's is handed on, so that the loader refuses
    the file for its channels. The walk reads the chunk headers through a buffer, so its work
    grows with the number of chunks and not with their sizes, and reads the bodies of the first
    sound metadata chunks alone (a megabyte at most each). */
std::unique_ptr<juce::InputStream> aiffForReader (std::unique_ptr<juce::InputStream> file);

/** The markers of a marker chunk's body of size bytes (its count first) that lie in it whole,
    to the count it claims and at most maxListedEntries: visit (identifier, position) for each
    when given. Returns how many, and sets bytes to what they take after the count. */
int readAiffMarkers (const std::uint8_t* body, size_t size, size_t& bytes,
                     const std::function<void (int identifier, juce::uint32 position)>& visit = {});

/** The size of an instrument chunk: base note, detune, key and velocity ranges, gain, and the
    sustain and release loops (play mode and two markers' identifiers each). */
constexpr size_t aiffInstrumentBytes = 20;

/** The keys JUCE's AIFF reader gives an instrument chunk's root and sustain loop
    ("MidiUnityNote", "Detune", "NumSampleLoops", "Loop0Type", "Loop0StartIdentifier",
    "Loop0EndIdentifier"), from its aiffInstrumentBytes, added to values. */
void addAiffInstrumentKeys (juce::StringPairArray& values, const std::uint8_t* instrument);
} // namespace qv::sampler
