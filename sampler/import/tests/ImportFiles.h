#pragma once

// The instruments the import tests read, made here: tones written as WAV files with a root and a
// loop in their sampler chunk, SFZ texts beside them, and records made by hand.

#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/import/Instrument.h"

namespace qv::sampler::importfiles
{
using testfiles::Folder;

/** A mono 16-bit tone of hz at 48 kHz whose sampler chunk says root (and loops the middle). */
inline juce::File tone (const Folder& folder, const juce::String& name, double hz, int root = 60, double seconds = 1.0)
{
    juce::StringPairArray metadata;
    metadata.set ("MidiUnityNote", juce::String (root));
    metadata.set ("NumSampleLoops", "1");
    metadata.set ("Loop0Type", "0");
    metadata.set ("Loop0Start", juce::String ((int) (seconds * 12000)));
    metadata.set ("Loop0End", juce::String ((int) (seconds * 36000)));
    const auto file = folder.file (name);
    file.getParentDirectory().createDirectory();
    testfiles::write (file, testfiles::sine (hz, 48000.0, seconds), 48000.0, metadata);
    return file;
}

inline juce::File text (const Folder& folder, const juce::String& name, const juce::String& content)
{
    const auto file = folder.file (name);
    file.getParentDirectory().createDirectory();
    file.replaceWithText (content);
    return file;
}

/** Writes bytes gzip-compressed, as some instrument formats are stored. */
inline juce::File gzipped (const juce::File& file, const void* data, size_t size)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    {
        juce::GZIPCompressorOutputStream zip (out, 9, 15 + 16);
        zip.write (data, size);
    }
    return file;
}

inline importer::ImportedRegion region (int lo, int hi, const juce::String& sample = "/x.wav")
{
    importer::ImportedRegion r;
    r.keyLo = lo;
    r.keyHi = hi;
    r.sample = sample;
    return r;
}
} // namespace qv::sampler::importfiles
