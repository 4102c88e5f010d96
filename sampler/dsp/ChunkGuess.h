#pragma once

// Where the next chunk of a RIFF or IFF file stands after one of odd size. The formats pad such a
// chunk to an even length, but many writers leave the pad byte out (after odd-sized audio above
// all), so both places are looked at: the padded one is taken unless the unpadded one plainly
// holds the next chunk and the padded one does not. The WAV and AIFF walks share it; each names
// the chunks its format is known to carry and the byte order of its sizes.
//
// Threading: whichever thread reads the stream; nothing here is shared.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace qv::sampler
{
struct ChunkForm
{
    const char* const* known; // four-letter names the format's files carry
    std::size_t knownCount;
    bool bigEndian;           // sizes as AIFF stores them, else as RIFF does
};

/** Where the chunk after one of odd size ending at end starts: after its pad byte, as the format
    has it, whatever bytes its name holds, or at end, where a writer that left the pad out put it,
    when a name the format carries, or a name of letters whose size fits the file, stands there
    and no likelier one after the pad; total (the file's end) when the file ends at the pad
    byte. */
juce::int64 nextAfterOdd (juce::InputStream& in, juce::int64 end, juce::int64 total, const ChunkForm& form);
} // namespace qv::sampler
