#pragma once

// The WAV chunks a FLAC file carries. `flac --keep-foreign-metadata` keeps every chunk of the WAV
// file it was made from, one chunk a metadata block: APPLICATION blocks with the id "riff", the
// first holding the RIFF header, then each chunk whole (the audio's only by its header). Looped
// instruments ship that way, their loops in the kept sampler chunk ("smpl").
//
// Threading: whichever thread opened the stream; nothing here is shared.

#include <juce_core/juce_core.h>

namespace qv::sampler
{
/** The sampler chunk a FLAC stream keeps in its "riff" blocks, as the metadata keys JUCE's WAV
    reader gives the same chunk of a WAV file ("MidiUnityNote", "MidiPitchFraction",
    "NumSampleLoops", "Loop0Start", "Loop0End", ...), so one reading of those keys serves both.
    Only the first loop is given: the sampler plays no other, and a chunk may claim millions.
    Empty when the stream is no FLAC or keeps no whole chunk header. Reads the metadata blocks
    alone, at most a few dozen bytes of each, and leaves the stream's position as it found it. */
juce::StringPairArray flacSamplerMetadata (juce::InputStream& in);
} // namespace qv::sampler
