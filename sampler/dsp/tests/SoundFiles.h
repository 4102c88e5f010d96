#pragma once

#include <unistd.h>

// Sound files the loader tests read, written here by JUCE's writers or, for the chunks JUCE does
// not write, byte by byte.

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>

namespace qv::sampler::testfiles
{
/** A fresh folder below the test's temporary folder, deleted with the object. */
struct Folder
{
    // Named by the process and a count: test processes run side by side, and a name that was
    // free when looked at may be taken (and later removed) by another before it is made.
    Folder() : dir (juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("tembrix-sounds-" + juce::String ((int) ::getpid()) + "-" + juce::String (++made)))
    {
        dir.deleteRecursively();
        dir.createDirectory();
    }
    static inline int made = 0;
    ~Folder() { dir.deleteRecursively(); }
    juce::File file (const juce::String& name) const { return dir.getChildFile (name); }
    juce::File dir;
};

/** channels x frames of f(channel, frame). */
inline juce::AudioBuffer<float> makeAudio (int channels, int frames, const std::function<float (int, int)>& f)
{
    juce::AudioBuffer<float> audio (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, f (c, i));
    return audio;
}

inline juce::AudioBuffer<float> sine (double hz, double rate, double seconds, int channels = 1, float level = 0.5f)
{
    return makeAudio (channels, (int) (rate * seconds), [=] (int, int i)
    {
        return level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
    });
}

/** Writes audio with JUCE's writer for the file's extension (.wav, .aif, .flac). */
inline bool write (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate,
                   const juce::StringPairArray& metadata = {}, int bits = 16)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    if (format == nullptr)
        return false;
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
    if (out == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (out.get(), rate, (unsigned) audio.getNumChannels(), bits, metadata, 0));
    if (writer == nullptr)
        return false;
    out.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

/** A 16-bit PCM WAV written by hand, with extra chunks (each a four-letter id and its bytes)
    before the data, and a data size that may claim more than is written. */
struct HandWav
{
    int channels = 1;
    juce::uint32 rate = 48000;
    std::vector<juce::int16> frames; // interleaved
    std::vector<std::pair<juce::String, juce::MemoryBlock>> chunks;
    std::vector<std::pair<juce::String, juce::MemoryBlock>> chunksAfterAudio;
    juce::int64 claimedDataBytes = -1; // -1: what is written

    void addAcid (float tempo, juce::uint32 beats)
    {
        juce::MemoryOutputStream acid;
        acid.writeInt (0);          // flags
        acid.writeShort (60);       // root note
        acid.writeShort (0x8000);   // unknown
        acid.writeFloat (0.0f);     // unknown
        acid.writeInt ((int) beats);
        acid.writeShort (4);        // meter denominator
        acid.writeShort (4);        // meter numerator
        acid.writeFloat (tempo);
        chunks.push_back ({ "acid", acid.getMemoryBlock() });
    }

    juce::MemoryBlock bytes() const
    {
        juce::MemoryOutputStream body;
        body.write ("WAVE", 4);
        body.write ("fmt ", 4);
        body.writeInt (16);
        body.writeShort (1);
        body.writeShort ((short) channels);
        body.writeInt ((int) rate);
        // The byte rate is an unsigned 32-bit field: an absurd rate wraps in it, as it would in any writer.
        body.writeInt ((int) (juce::uint32) ((juce::uint64) rate * (juce::uint64) channels * 2u));
        body.writeShort ((short) (channels * 2));
        body.writeShort (16);
        const auto writeChunks = [&body] (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& list)
        {
            for (const auto& [id, data] : list)
            {
                body.write (id.toRawUTF8(), 4);
                body.writeInt ((int) data.getSize());
                body.write (data.getData(), data.getSize());
                if (data.getSize() & 1)
                    body.writeByte (0);
            }
        };
        writeChunks (chunks);
        body.write ("data", 4);
        const auto written = (juce::int64) frames.size() * 2;
        body.writeInt ((int) (claimedDataBytes >= 0 ? claimedDataBytes : written));
        for (auto v : frames)
            body.writeShort (v);
        writeChunks (chunksAfterAudio);

        juce::MemoryOutputStream file;
        file.write ("RIFF", 4);
        file.writeInt ((int) body.getDataSize());
        file.write (body.getData(), body.getDataSize());
        return file.getMemoryBlock();
    }

    bool writeTo (const juce::File& f) const
    {
        const auto data = bytes();
        return f.replaceWithData (data.getData(), data.getSize());
    }
};

/** Mono frames of a sine for a HandWav. */
inline std::vector<juce::int16> sineFrames (double hz, double rate, int count)
{
    std::vector<juce::int16> out ((size_t) count);
    for (int i = 0; i < count; ++i)
        out[(size_t) i] = (juce::int16) std::lround (12000.0 * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));
    return out;
}
} // namespace qv::sampler::testfiles
