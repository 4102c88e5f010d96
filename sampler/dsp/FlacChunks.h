#pragma once

// The WAV and AIFF chunks a FLAC file carries. `flac --keep-foreign-metadata` keeps every chunk of
// the WAV or AIFF file it was made from, one chunk a metadata block: APPLICATION blocks with the
// id "riff" (or "aiff"), the first holding the RIFF (FORM) header, then each chunk whole (the
// audio's only by its header). Looped instruments ship that way, their loops in the kept sampler
// chunk ("smpl"), or an AIFF's instrument chunk ("INST") and the markers it names ("MARK").
//
// Threading: whichever thread opened the stream; nothing here is shared.

#include <juce_core/juce_core.h>

namespace qv::sampler
{
/** The sampler chunk a FLAC stream keeps in its "riff" blocks, as the metadata keys JUCE's WAV
    reader gives the same chunk of a WAV file ("MidiUnityNote", "MidiPitchFraction",
    "NumSampleLoops", "Loop0Start", "Loop0End", ...), so one reading of those keys serves both.
    Only the first loop is given: the sampler plays no other, and a chunk may claim millions.
    Without one, the instrument chunk its "aiff" blocks keep, as the keys JUCE's AIFF reader gives
    it ("MidiUnityNote", "Detune", "Loop0Type", "Loop0StartIdentifier", ...), with those of the
    markers its sustain loop names ("Cue<n>Identifier", "Cue<n>Offset"). Empty when the stream is
    no FLAC or keeps neither whole. Reads the metadata blocks alone, at most a few dozen bytes of
    each and the first marker chunk (a megabyte at most), and leaves the stream's position as it
    found it. */
juce::StringPairArray flacSamplerMetadata (juce::InputStream& in);
} // namespace qv::sampler
