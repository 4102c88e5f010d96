#pragma once

// AIFF and AIFF-C files put together chunk by chunk: good ones in every sample layout the format
// has (1 to 32 bits, left-justified in whole bytes; AIFF-C's byte-swapped and floating-point
// samples), looped ones (an instrument chunk's sustain loop over two markers), and the shapes
// hostile senders make, each with what the loader must make of it. The FLAC blocks that
// `flac --keep-foreign-metadata` makes of an AIFF file are here too. The hostile shapes are
// waveshapes::Shape rows, so that whatever loads those in a child (the loader's test, a road's
// test) loads these the same way.
//
// Threading: the test's thread.

#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/dsp/tests/WaveShapes.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace qv::sampler::aiffshapes
{
/** An IEEE 754 extended number, as COMM holds the sample rate: the exponent (biased by 16383)
    and a 64-bit mantissa whose top bit is the integer part. */
inline void writeRate (juce::MemoryOutputStream& out, double rate)
{
    int exponent = 0;
    const double mantissa = std::frexp (rate, &exponent); // rate = mantissa x 2^exponent, mantissa in [0.5, 1)
    out.writeShortBigEndian ((short) (16383 + exponent - 1));
    out.writeInt64BigEndian ((juce::int64) (juce::uint64) std::ldexp (mantissa, 64));
}

/** A FORM of AIFF (or, aifc, of AIFF-C, its format version chunk first), one chunk after
    another, each written whole, without its pad byte, or with a size that claims more than is
    written. */
struct Form
{
    explicit Form (bool aifc = false) : compressed (aifc) {}

    bool compressed;
    juce::MemoryOutputStream body;

    Form& chunk (const char* id, const juce::MemoryBlock& data, bool pad = true, juce::int64 claimed = -1)
    {
        body.write (id, 4);
        body.writeIntBigEndian ((int) (juce::uint32) (claimed >= 0 ? claimed : (juce::int64) data.getSize()));
        body.write (data.getData(), data.getSize());
        if (pad && (data.getSize() & 1) != 0)
            body.writeByte (0);
        return *this;
    }

    /** The common chunk; an AIFF-C one names its compression (four letters) and an empty name. */
    Form& common (int channels, int bits, juce::uint32 frames, double rate = 48000.0, const char* compression = "NONE")
    {
        juce::MemoryOutputStream c;
        c.writeShortBigEndian ((short) channels);
        c.writeIntBigEndian ((int) frames);
        c.writeShortBigEndian ((short) bits);
        writeRate (c, rate);
        if (compressed)
        {
            c.write (compression, 4);
            c.writeShort (0); // a name of no letters, and its pad byte
        }
        return chunk ("COMM", c.getMemoryBlock());
    }

    /** The sound chunk: offset bytes the samples start after, then the samples. */
    Form& sound (const juce::MemoryBlock& samples, juce::uint32 offset = 0)
    {
        juce::MemoryOutputStream s;
        s.writeIntBigEndian ((int) offset);
        s.writeIntBigEndian (0); // block size
        for (juce::uint32 i = 0; i < offset; ++i)
            s.writeByte (0);
        s.write (samples.getData(), samples.getSize());
        return chunk ("SSND", s.getMemoryBlock());
    }

    juce::MemoryBlock bytes() const
    {
        juce::MemoryOutputStream file;
        file.write ("FORM", 4);
        file.writeIntBigEndian ((int) (4 + (compressed ? 12 : 0) + body.getDataSize()));
        file.write (compressed ? "AIFC" : "AIFF", 4);
        if (compressed)
        {
            file.write ("FVER", 4);
            file.writeIntBigEndian (4);
            file.writeIntBigEndian ((int) 0xa2805140u);
        }
        file.write (body.getData(), body.getDataSize());
        return file.getMemoryBlock();
    }
};

/** The tone every file holds: 440 Hz at rate, level of full scale on the first channel and half
    of it on the others. */
inline double toneAt (int frame, int channel, double rate, double level)
{
    return (channel == 0 ? level : 0.5 * level) * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * frame / rate);
}

/** frames of the tone as AIFF stores samples of bits: signed, each in the fewest whole bytes,
    left-justified (the bits below the sample's own zero), big-endian, or little-endian as
    AIFF-C's "sowt" has them. */
inline juce::MemoryBlock pcm (int bits, int channels, int frames, double rate = 48000.0, bool littleEndian = false, double level = 0.4)
{
    const int bytes = (bits + 7) / 8;
    juce::MemoryOutputStream out;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            const auto top = ((juce::int64) 1 << (bits - 1)) - 1;
            const auto value = (juce::int64) std::lround (toneAt (i, c, rate, level) * (double) top);
            const auto word = (juce::uint64) (value * ((juce::int64) 1 << (bytes * 8 - bits)));
            for (int b = 0; b < bytes; ++b)
                out.writeByte ((char) ((word >> (8 * (littleEndian ? b : bytes - 1 - b))) & 0xff));
        }
    return out.getMemoryBlock();
}

/** frames of the tone as big-endian 32-bit floats, as AIFF-C's "fl32" has them. */
inline juce::MemoryBlock floats (int channels, int frames, double rate = 48000.0, double level = 0.4)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            const auto v = (float) toneAt (i, c, rate, level);
            juce::uint32 raw;
            std::memcpy (&raw, &v, 4);
            out.writeIntBigEndian ((int) raw);
        }
    return out.getMemoryBlock();
}

/** A marker chunk's body: each marker's identifier and position, with a short name or none, and
    the count it claims (-1: as many as written). */
inline juce::MemoryBlock markers (const std::vector<std::pair<int, juce::uint32>>& list, juce::int64 claimed = -1, bool named = true)
{
    juce::MemoryOutputStream out;
    out.writeShortBigEndian ((short) (claimed >= 0 ? claimed : (juce::int64) list.size()));
    for (const auto& [id, position] : list)
    {
        out.writeShortBigEndian ((short) id);
        out.writeIntBigEndian ((int) position);
        const auto name = named ? "mark " + juce::String (id) : juce::String();
        out.writeByte ((char) name.length());
        out.write (name.toRawUTF8(), (size_t) name.length());
        if ((1 + name.length()) & 1)
            out.writeByte (0);
    }
    return out.getMemoryBlock();
}

/** A comment chunk's body claiming count comments and holding written of them. */
inline juce::MemoryBlock comments (juce::uint32 count, int written)
{
    juce::MemoryOutputStream out;
    out.writeShortBigEndian ((short) count);
    for (int i = 0; i < written; ++i)
    {
        out.writeIntBigEndian (0); // time stamp
        out.writeShortBigEndian (0); // no marker
        out.writeShortBigEndian (5);
        out.write ("a hit", 5);
        out.writeByte (0);
    }
    return out.getMemoryBlock();
}

/** An instrument chunk: base note, detune (cents), and the sustain loop's play mode (0 none, 1
    forward, 2 forward and back) between two markers' identifiers; no release loop. */
inline juce::MemoryBlock instrument (int baseNote, int detune, int playMode, int beginMarker, int endMarker)
{
    juce::MemoryOutputStream out;
    for (int v : { baseNote, detune, 0, 127, 1, 127 })
        out.writeByte ((char) v);
    for (int v : { 0, playMode, beginMarker, endMarker, 0, 0, 0 })
        out.writeShortBigEndian ((short) v);
    return out.getMemoryBlock();
}

/** A looped mono AIFF of the 16-bit tone: its sustain loop from loopStart to loopEnd over
    markers 1 and 2, root and detune in its instrument chunk. */
inline juce::MemoryBlock looped (int frames, int root, int detune, juce::uint32 loopStart, juce::uint32 loopEnd, int playMode = 1)
{
    Form f;
    return f.common (1, 16, (juce::uint32) frames)
        .chunk ("MARK", markers ({ { 1, loopStart }, { 2, loopEnd } }))
        .chunk ("INST", instrument (root, detune, playMode, 1, 2))
        .sound (pcm (16, 1, frames))
        .bytes();
}

/** The file every shape is written as, so that its sentence reads the same in every row. */
inline const char* const shapeFileName = "sound.aif";

/** The address space a shape's child may take: the outside tests' limit, under which JUCE's
    reader met a failed allocation of what an instrument chunk claimed. */
constexpr juce::int64 shapeRoom = (juce::int64) 256 << 20;

/** The shapes that crashed, held or flooded JUCE's AIFF reader, each with what the loader must
    make of it now: the sound loads, damaged metadata left out, or it is refused with its
    sentence. */
inline std::vector<waveshapes::Shape> shapes()
{
    using waveshapes::Outcome;
    std::vector<waveshapes::Shape> all;
    const auto add = [&all] (juce::String what, std::function<juce::MemoryBlock()> bytes, Outcome expected)
    {
        all.push_back ({ std::move (what), std::move (bytes), std::move (expected), 0 });
    };
    const auto tone = [] { return pcm (16, 1, 4800); };
    const Outcome loads { 4800 };
    const Outcome refused { 0, -1, -1, -1, 0, juce::String (shapeFileName) + " is not a sound file we can read" };

    // The sound chunk before the common one, in a width that makes a frame of no whole byte: the
    // reader divided by the frame's size. A width of 4 or 7 bits is a byte a sample.
    for (int bits : { 0, 4, 7 })
        add ("the sound chunk before the common one, " + juce::String (bits) + " bits a sample", [=] {
            Form f;
            return f.sound (pcm (juce::jmax (1, bits), 1, 4800)).common (1, bits, 4800).bytes();
        }, bits == 0 ? refused : loads);

    // Frames wider than the reader's copy buffer (5760 bytes): its read never advanced.
    struct Wide
    {
        int channels, bits;
    };
    for (const auto& w : { Wide { 2, 23048 }, Wide { 64, 721 } })
        add (juce::String (w.channels) + " channels of " + juce::String (w.bits) + " bits", [=] {
            Form f;
            const auto frameBytes = (size_t) (w.channels * w.bits + 7) / 8;
            return f.common (w.channels, w.bits, 10).sound (waveshapes::zeros (10 * frameBytes)).bytes();
        }, refused);
    // More channels than the loader takes, in frames the reader can copy (the widest fills its
    // buffer): refused as a WAV file of as many is, for its channels.
    for (int channels : { 65, 1440 })
        add (juce::String (channels) + " channels of 32 bits", [=] {
            Form f;
            return f.common (channels, 32, 10).sound (waveshapes::zeros ((size_t) channels * 40)).bytes();
        }, Outcome { 0, -1, -1, -1, 0, juce::String (shapeFileName) + " has more channels than we can read" });

    // Marker and comment chunks claiming 65,535 entries and holding none: the reader made and
    // listed every one of them, a tenth of a second a chunk.
    for (const char* id : { "MARK", "COMT" })
        add (juce::String ("200 ") + id + " chunks each claiming 65,535 entries", [=] {
            Form f;
            f.common (1, 16, 4800).sound (tone());
            for (int i = 0; i < 200; ++i)
                f.chunk (id, std::strcmp (id, "MARK") == 0 ? markers ({}, 65535) : comments (65535, 0));
            return f.bytes();
        }, loads);
    // A whole marker chunk of 65,535 markers (of no names, half a megabyte) is read as its first
    // few thousand.
    add ("a MARK of 65,535 markers", [=] {
        std::vector<std::pair<int, juce::uint32>> list;
        for (int i = 1; i <= 65535; ++i)
            list.push_back ({ i, (juce::uint32) (i % 4800) });
        Form f;
        return f.common (1, 16, 4800).sound (tone()).chunk ("MARK", markers (list, -1, false)).bytes();
    }, Outcome { 4800, -1, -1, -1, maxListedEntries });

    // An instrument chunk claiming more than the file holds: the reader allocated the claim and,
    // when that failed, read into the null it got.
    for (juce::uint32 claimed : { 0x0fffffffu, 0x7fffffffu, 0xffffffffu })
        add ("an INST claiming " + juce::String::toHexString ((juce::int64) claimed) + " bytes after the audio", [=] {
            Form f;
            return f.common (1, 16, 4800).sound (tone()).chunk ("INST", instrument (60, 0, 1, 1, 2), true, claimed).bytes();
        }, loads);

    // Category chunks of no length: the reader took the rest of the file as each one's text.
    add ("10,000 cate chunks of length 0 in a file of a megabyte", [=] {
        Form f;
        f.common (1, 16, 460000);
        for (int i = 0; i < 10000; ++i)
            f.chunk ("cate", {});
        return f.sound (pcm (16, 1, 460000)).bytes();
    }, Outcome { 460000 });
    return all;
}

/** The APPLICATION blocks with the id "aiff" that `flac --keep-foreign-metadata` makes of an
    AIFF file: the FORM header with its type, then each chunk whole with its pad byte, the sound
    chunk only by its header, offset and block size and the offset's bytes. */
inline std::vector<juce::MemoryBlock> aiffBlocksOf (const juce::MemoryBlock& aiff)
{
    const auto* p = static_cast<const char*> (aiff.getData());
    const size_t size = aiff.getSize();
    std::vector<juce::MemoryBlock> blocks;
    auto add = [&] (size_t from, size_t bytes)
    {
        juce::MemoryBlock b ("aiff", 4);
        b.append (p + from, juce::jmin (bytes, size - from));
        blocks.push_back (b);
    };
    if (size < 12)
        return blocks;
    add (0, 12);
    for (size_t at = 12; at + 8 <= size;)
    {
        const auto length = (size_t) juce::ByteOrder::bigEndianInt (p + at + 4);
        const size_t whole = 8 + length + (length & 1);
        if (std::memcmp (p + at, "SSND", 4) == 0)
            add (at, 16 + (at + 12 <= size ? (size_t) juce::ByteOrder::bigEndianInt (p + at + 8) : 0));
        else
            add (at, whole);
        at += whole;
    }
    return blocks;
}

/** A FLAC file of an AIFF file's audio that keeps the AIFF's chunks as
    `flac --keep-foreign-metadata` does: its "aiff" blocks after the writer's own. The AIFF is one
    JUCE's reader reads alone (8, 16 or 24 bits, its common chunk first). */
inline juce::MemoryBlock flacKeepingAiffChunks (const juce::MemoryBlock& aiff)
{
    juce::AiffAudioFormat aiffFormat;
    return testfiles::flacKeeping (aiff, aiffFormat, aiffBlocksOf (aiff));
}
} // namespace qv::sampler::aiffshapes
