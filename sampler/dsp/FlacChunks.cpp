#include "sampler/dsp/FlacChunks.h"

#include <cstdint>
#include <cstring>

namespace qv::sampler
{
namespace
{
constexpr int applicationBlock = 2;
// A FLAC file holds a handful of metadata blocks; a stream of thousands of empty ones is no file.
constexpr int maxMetadataBlocks = 1024;
// The block's application id, then the chunk's id and size.
constexpr int chunkDataAt = 12;
// The sampler chunk's fixed part, and one loop after it.
constexpr int headerBytes = 36, loopBytes = 24;

juce::uint32 le32 (const std::uint8_t* p) noexcept { return juce::ByteOrder::littleEndianInt (p); }

void set (juce::StringPairArray& values, const char* key, const std::uint8_t* p)
{
    values.set (key, juce::String (le32 (p)));
}

/** The sampler chunk of one APPLICATION block of length bytes from at, into values; false when
    the block holds none. */
bool readSamplerChunk (juce::InputStream& in, juce::int64 at, juce::int64 length, juce::StringPairArray& values)
{
    std::uint8_t raw[chunkDataAt + headerBytes + loopBytes] {};
    const int wanted = (int) juce::jmin ((juce::int64) sizeof (raw), length);
    if (wanted < chunkDataAt || ! in.setPosition (at))
        return false;
    const int got = in.read (raw, wanted);
    if (got < chunkDataAt || std::memcmp (raw, "riff", 4) != 0 || std::memcmp (raw + 4, "smpl", 4) != 0)
        return false;
    // A size that claims more than the block (or the file) holds counts for what is there.
    const auto present = juce::jmin ((juce::int64) le32 (raw + 8), (juce::int64) (got - chunkDataAt));
    if (present < headerBytes)
        return false;
    const auto* chunk = raw + chunkDataAt;
    set (values, "Manufacturer", chunk);
    set (values, "Product", chunk + 4);
    set (values, "SamplePeriod", chunk + 8);
    set (values, "MidiUnityNote", chunk + 12);
    set (values, "MidiPitchFraction", chunk + 16);
    set (values, "SmpteFormat", chunk + 20);
    set (values, "SmpteOffset", chunk + 24);
    set (values, "NumSampleLoops", chunk + 28);
    set (values, "SamplerData", chunk + 32);
    if (le32 (chunk + 28) > 0 && present >= headerBytes + loopBytes)
    {
        const auto* loop = chunk + headerBytes;
        set (values, "Loop0Identifier", loop);
        set (values, "Loop0Type", loop + 4);
        set (values, "Loop0Start", loop + 8);
        set (values, "Loop0End", loop + 12);
        set (values, "Loop0Fraction", loop + 16);
        set (values, "Loop0PlayCount", loop + 20);
    }
    return true;
}
} // namespace

juce::StringPairArray flacSamplerMetadata (juce::InputStream& in)
{
    juce::StringPairArray values;
    const auto position = in.getPosition();
    char magic[4] {};
    if (in.setPosition (0) && in.read (magic, 4) == 4 && std::memcmp (magic, "fLaC", 4) == 0)
    {
        juce::int64 at = 4;
        for (int blocks = 0; blocks < maxMetadataBlocks; ++blocks)
        {
            std::uint8_t head[4] {};
            if (! in.setPosition (at) || in.read (head, 4) != 4)
                break;
            const bool last = (head[0] & 0x80) != 0;
            const juce::int64 length = ((juce::int64) head[1] << 16) | ((juce::int64) head[2] << 8) | head[3];
            if ((head[0] & 0x7f) == applicationBlock && readSamplerChunk (in, at + 4, length, values))
                break;
            if (last)
                break;
            at += 4 + length;
        }
    }
    in.setPosition (position);
    return values;
}
} // namespace qv::sampler
