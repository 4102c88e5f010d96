#pragma once

// The one walk over a WAV file's chunks, before JUCE's WAV reader is given the file. That reader
// believes every size it meets: it allocates what a metadata chunk claims and lists every loop or
// cue the chunk then holds, reads the rest of the file once for every label of a list whose
// length field wraps or falls short, and looks for ever for the next label of an odd last list
// whose pad byte the file lacks. So the reader never sees the file itself. The walk goes over
// every chunk of a RIFF or RF64 WAVE file to its end, and over the sub-chunks of its lists, each
// size held against the file, an odd one's next chunk looked for after its pad byte and where a
// writer that left the pad out put it. The reader is then given a view of the file holding the
// format, the audio and the first sound chunk of each kind of metadata it reads (XML apart, see
// WaveChunks.cpp), with sizes and pad bytes as the format has them and long tables cut to their
// first entries. A damaged or oversized metadata chunk is left out of the view (its loop or
// markers are lost, the sound is not); only a file whose format or audio cannot be found is
// refused. The view reads the file as it is read itself: nothing of the audio is copied; it keeps
// the audio's claimed size and says how much of it the file holds (FileView::audioHeld). JUCE's
// reader takes RIFF and RF64 files alone (not BW64): anything else is left to it as it is.
//
// Threading: whichever thread opened the stream; nothing here is shared. The view belongs to the
// thread that reads it, as the stream it wraps did.

#include <juce_core/juce_core.h>

#include <memory>

namespace qv::sampler
{
/** Metadata chunks (loops, cues, broadcast text, lists) are a few kilobytes in real files; a
    larger one is left out of what the reader sees. */
constexpr juce::uint32 maxMetadataChunkBytes = 1024 * 1024;

/** The loops of a sampler chunk, the cues of a cue chunk and the sub-chunks of a list the reader
    is given, the first of them. It lists every one as text, six to eight strings an entry: a
    megabyte of them cost it a second and most of 100 MB. Real files hold a handful, and the
    sampler plays the first loop. */
constexpr int maxListedEntries = 4096;

/** What JUCE's readers are to be given for file, read from its start: file itself (at its start)
    when it holds no RIFF or RF64 WAVE file, null when it holds one whose format or audio cannot be
    found, and otherwise the view of it described above. The walk reads the chunk headers alone
    (and the headers of the lists' sub-chunks), through a buffer, so its work grows with the
    number of chunks and never with their sizes. */
std::unique_ptr<juce::InputStream> waveForReader (std::unique_ptr<juce::InputStream> file);
} // namespace qv::sampler
