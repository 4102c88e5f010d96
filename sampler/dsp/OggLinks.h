#pragma once

// A chained Ogg Vorbis stream (links one after another, as `cat a.ogg b.ogg` makes them) given to
// JUCE's reader as its first link alone. That reader takes its channel count from the first link
// and copies that many channels out of every block the decoder gives, whichever link it comes
// from: a later link of fewer channels has it read past the decoder's buffers, and one of another
// rate plays at the first link's. Nor is the Vorbis library the reader decodes with let look for
// the links of a whole chain: it keeps every link it finds on the stack and in memory, so a file
// of thousands of small links takes all of either. The file is framed into pages here as the
// library frames it (their checksums checked, a damaged page stepped over as it steps over it):
// the last page tells, as it tells the library, whether there is more than one link, and the
// first link ends at the first page of another stream; the first link is then asked again and
// given on only when the library reads it as one link, of the channels and rate it read at the
// file's start.
//
// Threading: whichever thread opened the stream; nothing here is shared. The view returned belongs
// to the thread that reads it, as the stream it wraps did.

#include <juce_core/juce_core.h>

#include <memory>

namespace qv::sampler
{
/** What JUCE's Ogg Vorbis reader is to be given for file, read from its start: file itself (at
    its start) when the library would find one link in it or none (no Vorbis stream: left to the
    reader to refuse), a view of its first link when it would find more, and null when the first
    link cannot be told apart from the rest, is longer than 64 MB, begins more than 64 logical
    streams, or the file's last 1 MB holds no page. */
std::unique_ptr<juce::InputStream> oggForReader (std::unique_ptr<juce::InputStream> file);
} // namespace qv::sampler
