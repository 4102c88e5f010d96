#pragma once

// How many frames a FLAC file's audio really holds. JUCE's FLAC reader believes the total its
// stream info claims and reads silence for whatever the file lacks, so a few kilobytes claiming
// minutes decode as minutes, into as much memory. The file's last frames are decoded, as the FLAC
// library finds and checks any frame (its sync code, the header's and the frame's checksums), and
// the audio ends where the last frame of the file's own stream there ends: from its first sample,
// which every frame header carries (a stream of fixed blocks numbers its frames, each but the last
// of the largest block). A frame is the stream's own when its rate, channels and bits are the
// stream info's and its number runs on from the frames before it and fits where its bytes lie: a
// stream or a frame copied after the audio numbers itself from the start again, and is left out,
// as a WAV's bytes after its audio are. When nothing of the stream's lies at the end, where its
// frames end is found by halving. So the work is that of a few dozen frames, whatever the file's
// size or its claim.
//
// Threading: whichever thread opened the stream; nothing here is shared.

#include <juce_core/juce_core.h>

namespace qv::sampler
{
/** The frames the FLAC stream's audio holds, read from its last frames; -1 when it cannot be
    told (no FLAC stream, or no length or block size claimed). Leaves the stream's position as it
    found it, so that a reader already decoding it goes on unaware. */
juce::int64 flacFramesHeld (juce::InputStream& in);
} // namespace qv::sampler
