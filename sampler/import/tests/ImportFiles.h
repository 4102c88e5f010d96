#pragma once

// The instruments the import tests read, made here: tones written as WAV files with a root and a
// loop in their sampler chunk (or as FLAC files keeping that chunk), SFZ texts beside them, kits
// laid out as published libraries are, and records made by hand.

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

/** The kit of drum pieces as published SFZ libraries lay one out: Programs/Little Kit.sfz
    includes modules/keymap.sfz (each piece's key as a define) and modules/mapped.sfz, which
    includes mappings/<piece>.sfz; each mapping gives its piece velocity layers of round robins,
    every sample named ../Samples/kit/<piece>_vl<layer>_rr<take>.wav. Every include is named from
    the main file's folder, as the format reads them. */
struct PublishedKit
{
    static constexpr const char* pieces[] = { "heel_l", "heel_r", "rim" };
    static constexpr int keys[] = { 36, 38, 40 };
    static constexpr int layers = 2, takes = 3;
    static constexpr int regions = 3 * layers * takes;

    juce::File main;

    explicit PublishedKit (const Folder& folder)
    {
        juce::String keymap, mapped;
        for (int p = 0; p < 3; ++p)
        {
            const juce::String piece = pieces[p], define = "$KEY_" + piece.toUpperCase();
            keymap << "#define " << define << " " << keys[p] << "\n";
            mapped << "#include \"mappings/" << piece << ".sfz\"\n";
            juce::String mapping = "// " + piece + "\n";
            for (int v = 1; v <= layers; ++v)
            {
                mapping << "<group> key=" << define << " seq_length=" << takes << " lovel=" << (v == 1 ? 1 : 64)
                        << " hivel=" << (v == 1 ? 63 : 127) << "\n";
                for (int r = 1; r <= takes; ++r)
                {
                    const auto name = piece + "_vl" + juce::String (v) + "_rr" + juce::String (r) + ".wav";
                    tone (folder, "Little Kit/Samples/kit/" + name, 100.0 * (p + 1) + 10.0 * r, 60, 0.05);
                    mapping << "<region> sample=../Samples/kit/" << name << " seq_position=" << r << "\n";
                }
            }
            text (folder, "Little Kit/Programs/mappings/" + piece + ".sfz", mapping);
        }
        text (folder, "Little Kit/Programs/modules/keymap.sfz", keymap);
        text (folder, "Little Kit/Programs/modules/mapped.sfz", mapped);
        main = text (folder, "Little Kit/Programs/Little Kit.sfz",
                     "// Little Kit\n#include \"modules/keymap.sfz\"\n<global> ampeg_release=0.2\n#include \"modules/mapped.sfz\"\n");
    }
};

/** A tone as a FLAC file made from a looped WAV the way `flac --keep-foreign-metadata` makes
    one: the root and loop of tone() kept only in the WAV's sampler chunk among its "riff"
    blocks. */
inline juce::File flacTone (const Folder& folder, const juce::String& name, double hz, int root, double seconds)
{
    const auto wav = tone (folder, name + ".wav", hz, root, seconds);
    juce::MemoryBlock bytes;
    wav.loadFileAsData (bytes);
    wav.deleteFile();
    const auto flac = testfiles::flacKeepingChunks (bytes);
    const auto file = folder.file (name);
    file.replaceWithData (flac.getData(), flac.getSize());
    return file;
}

/** A pad as published looped instruments ship one: an SFZ of FLAC samples whose regions say
    loop_continuous and leave root and loop to the file (a 220 Hz half second, root 57, looped
    from 0.125 s to 0.375 s, over keys 60..72). */
inline juce::File loopedFlacSfz (const Folder& folder)
{
    flacTone (folder, "Looped Pad/samples/pad_a3.flac", 220.0, 57, 0.5);
    return text (folder, "Looped Pad/Looped Pad.sfz", "<group> loop_mode=loop_continuous\n<region> sample=samples/pad_a3.flac lokey=60 hikey=72\n");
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
