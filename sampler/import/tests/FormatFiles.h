/*
 * Each builder writes its instrument into the caller's folder and returns the file to import.
 * Formats that refer to a loose sound get the tone written first, where their text or chunks lead
 * to it; the ZIP carries the sound's bytes inside instead. The XML texts spell the mapping out
 * again, while the EXS builder takes it from root, keyLo and keyHi, so a new mapping has to be
 * entered in both places.
 */
#pragma once

// One small instrument of every format the sampler imports, each mapping one tone over keys
// 60..72 with root 57 (a 220 Hz tone, so key 64 sounds at 220 x 2^(7/12) Hz), written the way
// each format stores it: XML text, gzip, a ZIP holding the tone, or chunks byte by byte.

#include "sampler/import/tests/ExsBuilder.h"
#include "sampler/import/tests/ImportFiles.h"
#include "sampler/import/tests/ZipWriter.h"

namespace qv::sampler::formatfiles
{
using importfiles::Folder;

constexpr double toneHz = 220.0;
constexpr int root = 57, keyLo = 60, keyHi = 72;

inline juce::File toneFile (const Folder& folder) { return importfiles::tone (folder, "tones/tone.wav", toneHz, 50, 2.0); }

inline juce::File decentSampler (const Folder& folder)
{
    toneFile (folder);
    // The path is stored with a backslash though the tone was written with a forward slash, so
    // separators are exercised too.
    return importfiles::text (folder, "Tone.dspreset",
                              "<DecentSampler><groups volume=\"-3dB\"><group><sample path=\"tones\\tone.wav\" rootNote=\"57\" loNote=\"60\" "
                              "hiNote=\"72\"/></group></groups></DecentSampler>");
}

inline juce::File mpcProgram (const Folder& folder, bool pads = false)
{
    // SampleName holds neither folder nor extension, so the tone lies right beside the program.
    importfiles::tone (folder, "tone.wav", toneHz, 50, 2.0);
    const juce::String type = pads ? "Drum" : "Keygroup";
    return importfiles::text (folder, pads ? "Pads.xpm" : "Tone.xpm",
                              "<MPCVObject><Program type=\"" + type + "\"><Instruments><Instrument number=\"64\"><LowNote>60</LowNote>"
                              "<HighNote>72</HighNote><OneShot>False</OneShot><Layers><Layer><SampleName>tone</SampleName><RootNote>57</RootNote>"
                              "</Layer></Layers></Instrument></Instruments></Program></MPCVObject>");
}

inline juce::File abletonPreset (const Folder& folder)
{
    toneFile (folder);
    // The absolute Path names a file that is not written here; the tone is reached through
    // RelativePath and Name.
    const juce::String text ("<?xml version=\"1.0\"?><Ableton><Rack><MultiSamplePart><KeyRange><Min Value=\"60\"/><Max Value=\"72\"/></KeyRange>"
                             "<RootKey Value=\"57\"/><SampleRef><FileRef><RelativePath Value=\"tones\"/><Name Value=\"tone.wav\"/>"
                             "<Path Value=\"C:/Users/someone/tone.wav\"/></FileRef></SampleRef></MultiSamplePart></Rack></Ableton>");
    return importfiles::gzipped (folder.file ("Tone.adg"), text.toRawUTF8(), text.getNumBytesAsUTF8());
}

inline juce::File bitwigMultisample (const Folder& folder)
{
    juce::MemoryBlock tone;
    {
        // Made in a folder of its own, so that no loose tone lies beside the archive.
        Folder scratch;
        toneFile (scratch).loadFileAsData (tone);
    }
    const auto map = zipwriter::textBlock ("<multisample name=\"Tone\"><sample file=\"tones/tone.wav\"><key root=\"57\" low=\"60\" high=\"72\"/>"
                                           "</sample></multisample>");
    const auto bytes = zipwriter::build ({ { "multisample.xml", map }, { "tones/tone.wav", tone } });
    const auto file = folder.file ("Tone.multisample");
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

inline juce::File logicExs (const Folder& folder, bool bigEndian = true)
{
    toneFile (folder);
    exsbuild::Builder b;
    b.bigEndian = bigEndian;
    // The four letters run backwards in the little-endian form, so magic and flag must change
    // together.
    b.magic = bigEndian ? "SOBT" : "TBOS";
    b.header ("Tone");
    exsbuild::ZoneFields z;
    z.root = root;
    z.keyLo = keyLo;
    z.keyHi = keyHi;
    b.zone (z);
    b.sample ("tone.wav", "Macintosh HD/Users/someone", "tone.wav");
    // Saved beside tone.wav, since the folder stored in the sample chunk is not one the test
    // creates.
    const auto file = folder.file ("tones/Tone.exs");
    b.write (file);
    return file;
}
} // namespace qv::sampler::formatfiles
