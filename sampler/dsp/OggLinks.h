#pragma once

// A chained Ogg Vorbis stream (links one after another, as `cat a.ogg b.ogg` makes them) given to
// JUCE's reader as its first link alone. That reader takes its channel count from the first link
// and copies that many channels out of every block the decoder gives, whichever link it comes
// from: a later link of fewer channels has it read past the decoder's buffers, and one of another
// rate plays at the first link's. The links are those the Vorbis library the reader decodes with
// finds (its pages checked by their checksums, a damaged page stepped over as it steps over it),
// so that the cut is where the reader itself would have crossed into the second link; the first
// link is then asked again and given on only when the library reads it as one link, of the
// channels and rate it had in the whole file.
//
// Threading: whichever thread opened the stream; nothing here is shared. The view returned belongs
// to the thread that reads it, as the stream it wraps did.

#include <juce_core/juce_core.h>

#include <memory>

namespace qv::sampler
{
/** What JUCE's Ogg Vorbis reader is to be given for file, read from its start: file itself (at
    its start) when the library finds one link in it or none (no Vorbis stream: left to the reader
    to refuse), a view of its first link when it finds more, and null when the first link cannot
    be told apart from the rest. */
std::unique_ptr<juce::InputStream> oggForReader (std::unique_ptr<juce::InputStream> file);
} // namespace qv::sampler
