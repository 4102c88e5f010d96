// Good AIFF and AIFF-C files load with their frames, rate and channels and their tone sample for
// sample, in every width the format stores (12 and 20 bits left-justified in 16 and 24), and a
// looped one gives its sustain loop (its markers' positions) and its root and detune, as a WAV's
// sampler chunk gives them.

#include "sampler/dsp/Loader.h"
#include "sampler/dsp/tests/AiffShapes.h"
#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::sampler
{
namespace
{
using namespace aiffshapes;

/** What a file is, and what it must load as. level: the tone's peak on the first channel. */
struct Case
{
    const char* what;
    juce::MemoryBlock bytes;
    int channels = 1;
    double rate = 48000.0;
    int frames = 24000;
    int bits = 16; // the samples' own width, for how near each must come to the tone; 0: floats
    int root = -1;
    float cents = 0.0f;
    double loopStart = -1.0, loopEnd = -1.0;
};

juce::MemoryBlock plain (int channels, int bits, double rate, int frames)
{
    Form f;
    return f.common (channels, bits, (juce::uint32) frames, rate).sound (pcm (bits, channels, frames, rate)).bytes();
}

juce::MemoryBlock compressed (int channels, int bits, const char* compression)
{
    Form f (true);
    const bool floating = std::strcmp (compression, "fl32") == 0;
    return f.common (channels, bits, 24000, 48000.0, compression)
        .sound (floating ? floats (channels, 24000) : pcm (bits, channels, 24000, 48000.0, std::strcmp (compression, "sowt") == 0))
        .bytes();
}

/** A looped file as JUCE's own AIFF writer makes it from a loop's metadata. */
juce::MemoryBlock writtenByJuce (int root, juce::uint32 loopStart, juce::uint32 loopEnd)
{
    juce::StringPairArray meta;
    meta.set ("MidiUnityNote", juce::String (root));
    meta.set ("Loop0Type", "1");
    meta.set ("Loop0StartIdentifier", "1");
    meta.set ("Loop0EndIdentifier", "2");
    meta.set ("NumCuePoints", "2");
    for (int i = 0; i < 2; ++i)
    {
        meta.set ("Cue" + juce::String (i) + "Identifier", juce::String (i + 1));
        meta.set ("Cue" + juce::String (i) + "Offset", juce::String (i == 0 ? loopStart : loopEnd));
    }
    juce::AudioBuffer<float> audio (1, 24000);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, (float) toneAt (i, 0, 48000.0, 0.4));
    juce::MemoryBlock bytes;
    juce::AiffAudioFormat aiff;
    auto* out = new juce::MemoryOutputStream (bytes, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (aiff.createWriterFor (out, 48000.0, 1, 16, meta, 0));
    if (writer == nullptr)
    {
        delete out;
        return {};
    }
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    writer.reset();
    return bytes;
}

NamedSample decode (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.replaceWithData (bytes.getData(), bytes.getSize());
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return decodeSampleFile (formats, file.getFullPathName());
}
} // namespace

TEST (LoaderAiff, EveryLayoutOfTheFormatLoadsItsToneSampleForSample)
{
    const auto withName = [] (Form f) {
        f.common (1, 16, 24000);
        return f.chunk ("NAME", waveshapes::bytesOf ("odd"), false).sound (pcm (16, 1, 24000)).bytes();
    };
    const Case cases[] = {
        { "8 bits, mono, 44.1 kHz", plain (1, 8, 44100.0, 22050), 1, 44100.0, 22050, 8 },
        { "16 bits, stereo", plain (2, 16, 48000.0, 24000), 2, 48000.0, 24000, 16 },
        { "24 bits, mono, 96 kHz", plain (1, 24, 96000.0, 48000), 1, 96000.0, 48000, 24 },
        { "32 bits, stereo", plain (2, 32, 48000.0, 24000), 2, 48000.0, 24000, 32 },
        { "12 bits in 16, mono", plain (1, 12, 48000.0, 24000), 1, 48000.0, 24000, 12 },
        { "20 bits in 24, stereo", plain (2, 20, 48000.0, 24000), 2, 48000.0, 24000, 20 },
        { "AIFF-C, 16 bits uncompressed", compressed (1, 16, "NONE"), 1, 48000.0, 24000, 16 },
        { "AIFF-C, 16 bits little-endian (sowt)", compressed (2, 16, "sowt"), 2, 48000.0, 24000, 16 },
        { "AIFF-C, 12 bits in 16 little-endian (sowt)", compressed (1, 12, "sowt"), 1, 48000.0, 24000, 12 },
        { "AIFF-C, 32-bit floats (fl32)", compressed (2, 32, "fl32"), 2, 48000.0, 24000, 0 },
        { "the sound chunk before the common one", [] {
              Form f;
              return f.sound (pcm (16, 1, 24000)).common (1, 16, 24000).bytes();
          }(), 1, 48000.0, 24000, 16 },
        { "samples after an offset of 8 bytes", [] {
              Form f;
              return f.common (1, 16, 24000).sound (pcm (16, 1, 24000), 8).bytes();
          }(), 1, 48000.0, 24000, 16 },
        { "an odd name chunk without its pad byte before the sound", withName (Form()), 1, 48000.0, 24000, 16 },
    };
    testfiles::Folder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto r = decode (folder.file ("tone.aif"), c.bytes);
        ASSERT_NE (r.sample, nullptr) << r.problem;
        EXPECT_TRUE (r.problem.isEmpty()) << r.problem;
        EXPECT_EQ (r.sample->getNumChannels(), c.channels);
        EXPECT_EQ (r.sample->sampleRate, c.rate);
        ASSERT_EQ (r.sample->getNumFrames(), c.frames);
        // Each sample as near the tone as its width lets it be: a sample read in the wrong width,
        // or not at all, is far from it.
        // (A float holds 24 bits of a 32-bit sample.)
        const double step = c.bits == 0 ? 1e-6 : std::max (1.5 / std::ldexp (1.0, c.bits - 1), 1e-7);
        double worst = 0.0;
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.frames; ++i)
                worst = std::max (worst, std::abs ((double) r.sample->audio.getSample (ch, i) - toneAt (i, ch, c.rate, 0.4)));
        EXPECT_LE (worst, step);
        EXPECT_NEAR (qtest::peak (qtest::channel (r.sample->audio, 0)), 0.4, 0.01);
        EXPECT_NEAR (r.sample->pitch, 69.0f, 0.05f);
    }
}

TEST (LoaderAiff, TheSustainLoopAndTheInstrumentsRootAreTheSoundsLoopAndRoot)
{
    const auto reordered = [] {
        Form f;
        return f.common (1, 16, 24000).chunk ("INST", instrument (57, 0, 1, 7, 3)).sound (pcm (16, 1, 24000))
            .chunk ("MARK", markers ({ { 3, 20000 }, { 5, 100 }, { 7, 600 } })).bytes();
    };
    const Case cases[] = {
        { "a forward loop", looped (24000, 62, 0, 1000, 23000), 1, 48000.0, 24000, 16, 62, 0.0f, 1000, 23000 },
        { "a forward and back loop", looped (24000, 62, 0, 1000, 23000, 2), 1, 48000.0, 24000, 16, 62, 0.0f, 1000, 23000 },
        // Detune is what a player alters the pitch by: the sound is that much off its root the
        // other way, as a WAV's pitch fraction says it.
        { "a detune of -10 cents", looped (24000, 70, -10, 1000, 23000), 1, 48000.0, 24000, 16, 70, 10.0f, 1000, 23000 },
        { "markers after the audio, the loop's among others", reordered(), 1, 48000.0, 24000, 16, 57, 0.0f, 600, 20000 },
        { "a loop ending at the last frame", looped (24000, 62, 0, 0, 24000), 1, 48000.0, 24000, 16, 62, 0.0f, 0, 24000 },
        { "a loop as JUCE's writer makes it", writtenByJuce (64, 2000, 22000), 1, 48000.0, 24000, 16, 64, 0.0f, 2000, 22000 },
        { "play mode 0 is no loop", looped (24000, 62, 0, 1000, 23000, 0), 1, 48000.0, 24000, 16, 62, 0.0f, -1, -1 },
        { "a loop beginning after its end is none", looped (24000, 62, 0, 23000, 1000), 1, 48000.0, 24000, 16, 62, 0.0f, -1, -1 },
        { "a loop past the end is none", looped (24000, 62, 0, 1000, 24002), 1, 48000.0, 24000, 16, 62, 0.0f, -1, -1 },
        { "a loop on a marker the file lacks is none", [] {
              Form f;
              return f.common (1, 16, 24000).chunk ("MARK", markers ({ { 1, 1000 } })).chunk ("INST", instrument (62, 0, 1, 1, 2))
                  .sound (pcm (16, 1, 24000)).bytes();
          }(), 1, 48000.0, 24000, 16, 62, 0.0f, -1, -1 },
    };
    testfiles::Folder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto r = decode (folder.file ("looped.aiff"), c.bytes);
        ASSERT_NE (r.sample, nullptr) << r.problem;
        ASSERT_EQ (r.sample->getNumFrames(), c.frames);
        EXPECT_EQ (r.sample->rootFromFile, c.root);
        EXPECT_NEAR (r.sample->centsFromFile, c.cents, 1e-3f);
        EXPECT_EQ (r.sample->loopStartFromFile, c.loopStart);
        EXPECT_EQ (r.sample->loopEndFromFile, c.loopEnd);
        EXPECT_NEAR (qtest::peak (qtest::channel (r.sample->audio, 0)), 0.4, 0.01);
    }
}
} // namespace qv::sampler
