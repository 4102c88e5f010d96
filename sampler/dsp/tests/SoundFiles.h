#pragma once

#include <unistd.h>

// Sound files the loader tests read, written here by JUCE's writers or, for the chunks JUCE does
// not write, byte by byte.

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>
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

/** The metadata blocks of FLAC bytes, each as its type and its content, and the audio frames
    after them; false when the bytes are no FLAC stream. */
struct FlacBlocks
{
    std::vector<std::pair<int, juce::MemoryBlock>> blocks;
    juce::MemoryBlock frames;

    bool read (const juce::MemoryBlock& flac)
    {
        const auto* p = static_cast<const juce::uint8*> (flac.getData());
        const size_t size = flac.getSize();
        if (size < 4 || std::memcmp (p, "fLaC", 4) != 0)
            return false;
        size_t at = 4;
        for (bool last = false; ! last;)
        {
            if (at + 4 > size)
                return false;
            last = (p[at] & 0x80) != 0;
            const size_t length = ((size_t) p[at + 1] << 16) | ((size_t) p[at + 2] << 8) | p[at + 3];
            if (at + 4 + length > size)
                return false;
            blocks.push_back ({ p[at] & 0x7f, juce::MemoryBlock (p + at + 4, length) });
            at += 4 + length;
        }
        frames = juce::MemoryBlock (p + at, size - at);
        return true;
    }

    juce::MemoryBlock bytes() const
    {
        juce::MemoryOutputStream out;
        out.write ("fLaC", 4);
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            const auto& [type, content] = blocks[i];
            out.writeByte ((char) (type | (i + 1 == blocks.size() ? 0x80 : 0)));
            for (int shift : { 16, 8, 0 })
                out.writeByte ((char) ((content.getSize() >> shift) & 0xff));
            out.write (content.getData(), content.getSize());
        }
        out.write (frames.getData(), frames.getSize());
        return out.getMemoryBlock();
    }
};

/** The APPLICATION blocks with the id "riff" that `flac --keep-foreign-metadata` (1.4) makes of
    a WAV file: the RIFF header with its "WAVE", then each chunk whole (its pad byte too), but the
    audio's, which only by its id and size. */
inline std::vector<juce::MemoryBlock> riffBlocksOf (const juce::MemoryBlock& wav)
{
    const auto* p = static_cast<const char*> (wav.getData());
    const size_t size = wav.getSize();
    std::vector<juce::MemoryBlock> blocks;
    auto add = [&] (size_t from, size_t bytes)
    {
        juce::MemoryBlock b ("riff", 4);
        b.append (p + from, bytes);
        blocks.push_back (b);
    };
    if (size < 12)
        return blocks;
    add (0, 12);
    for (size_t at = 12; at + 8 <= size;)
    {
        const auto length = (size_t) juce::ByteOrder::littleEndianInt (p + at + 4);
        const size_t whole = 8 + length + (length & 1);
        const bool audio = std::memcmp (p + at, "data", 4) == 0;
        add (at, audio ? 8 : juce::jmin (whole, size - at));
        at += whole;
    }
    return blocks;
}

/** A FLAC file of a sound file's audio (read by format's own reader), written by JUCE's FLAC
    writer, that keeps blocks (APPLICATION blocks' contents) after the writer's own. */
inline juce::MemoryBlock flacKeeping (const juce::MemoryBlock& sound, juce::AudioFormat& format, std::vector<juce::MemoryBlock> blocks)
{
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::MemoryInputStream (sound, false), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    juce::MemoryBlock encoded;
    {
        juce::FlacAudioFormat flac;
        auto* out = new juce::MemoryOutputStream (encoded, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            flac.createWriterFor (out, reader->sampleRate, reader->numChannels, (int) juce::jmin (24u, reader->bitsPerSample), {}, 0));
        if (writer == nullptr)
        {
            delete out;
            return {};
        }
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    FlacBlocks parsed;
    if (! parsed.read (encoded))
        return {};
    for (auto& block : blocks)
        parsed.blocks.push_back ({ 2, std::move (block) });
    return parsed.bytes();
}

/** A FLAC file of a WAV file's audio that keeps the WAV's chunks as `flac --keep-foreign-metadata`
    does: its "riff" blocks after the writer's own. */
inline juce::MemoryBlock flacKeepingChunks (const juce::MemoryBlock& wav)
{
    juce::WavAudioFormat wavFormat;
    return flacKeeping (wav, wavFormat, riffBlocksOf (wav));
}

/** FLAC bytes whose stream info claims frames in all, the rest of the stream as given (the
    whole file after the marker and stream info, of at least 42 bytes). */
inline juce::MemoryBlock flacClaiming (juce::MemoryBlock flac, juce::uint64 frames)
{
    if (flac.getSize() < 42 || std::memcmp (flac.getData(), "fLaC", 4) != 0)
        return {};
    // The stream info's bits 80..143: rate (20), channels - 1 (3), bits - 1 (5), frames (36).
    auto* p = static_cast<juce::uint8*> (flac.getData()) + 8 + 10;
    juce::uint64 packed = 0;
    for (int i = 0; i < 8; ++i)
        packed = (packed << 8) | p[i];
    packed = (packed & ~((juce::uint64 (1) << 36) - 1)) | (frames & ((juce::uint64 (1) << 36) - 1));
    for (int i = 7; i >= 0; --i, packed >>= 8)
        p[i] = (juce::uint8) (packed & 0xff);
    return flac;
}

/** A FLAC file of nothing but its marker and stream info (42 bytes: 44.1 kHz, stereo, 16 bits,
    blocks of 4096), claiming frames in all. */
inline juce::MemoryBlock flacHeaderClaiming (juce::uint64 frames)
{
    const juce::uint8 header[42] = { 'f', 'L', 'a', 'C', 0x80, 0, 0, 34,      // the last block: stream info
                                     0x10, 0, 0x10, 0, 0, 0, 0, 0, 0, 0,      // block sizes, frame sizes unknown
                                     0x0a, 0xc4, 0x42, 0xf0, 0, 0, 0, 0 };    // 44100 Hz, 2 channels, 16 bits
    return flacClaiming (juce::MemoryBlock (header, sizeof (header)), frames);
}

/** Mono frames of a sine for a HandWav. */
inline std::vector<juce::int16> sineFrames (double hz, double rate, int count)
{
    std::vector<juce::int16> out ((size_t) count);
    for (int i = 0; i < count; ++i)
        out[(size_t) i] = (juce::int16) std::lround (12000.0 * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));
    return out;
}
} // namespace qv::sampler::testfiles
