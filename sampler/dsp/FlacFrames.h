#pragma once

// How many frames a FLAC file's audio really holds. JUCE's FLAC reader believes the total its
// stream info claims and reads silence for whatever the file lacks, so a few kilobytes claiming
// minutes decode as minutes, into as much memory. The file's last frames are decoded, as the FLAC
// library finds and checks any frame (its sync code, the header's and the frame's checksums), and
// the audio ends where the last sound frame there ends: from its first sample, which every frame
// header carries. So the work is that of a few frames, whatever the file's size or its claim.
//
// Threading: whichever thread opened the stream; nothing here is shared.

#include <juce_core/juce_core.h>

namespace qv::sampler
{
/** The frames the FLAC stream's audio holds, read from its last frames; -1 when it cannot be
    told (no FLAC stream, no length claimed, or no sound frame among the last ones). Leaves the
    stream's position as it found it, so that a reader already decoding it goes on unaware. */
juce::int64 flacFramesHeld (juce::InputStream& in);
} // namespace qv::sampler
