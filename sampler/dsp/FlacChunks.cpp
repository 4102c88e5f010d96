#include "sampler/dsp/FlacChunks.h"

#include "sampler/dsp/AiffChunks.h"
#include "sampler/dsp/WaveChunks.h"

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

/** The kinds of chunk an "aiff" block may keep that give a loop and a root. */
enum class AiffChunk
{
    instrument, markers, other
};

/** Which of them an APPLICATION block of length bytes from at keeps, with the stream left at the
    chunk's body and bodyBytes what the block holds of it (a size past the block counts what is
    there). */
AiffChunk aiffChunkOf (juce::InputStream& in, juce::int64 at, juce::int64 length, juce::int64& bodyBytes)
{
    std::uint8_t raw[chunkDataAt] {};
    if (length < chunkDataAt || ! in.setPosition (at) || in.read (raw, chunkDataAt) != chunkDataAt || std::memcmp (raw, "aiff", 4) != 0)
        return AiffChunk::other;
    bodyBytes = juce::jmin ((juce::int64) juce::ByteOrder::bigEndianInt (raw + 8), length - chunkDataAt);
    if (std::memcmp (raw + 4, "INST", 4) == 0)
        return bodyBytes >= (juce::int64) aiffInstrumentBytes ? AiffChunk::instrument : AiffChunk::other;
    return std::memcmp (raw + 4, "MARK", 4) == 0 ? AiffChunk::markers : AiffChunk::other;
}

/** The keys JUCE's AIFF reader gives an instrument chunk, and those of the (at most two) markers
    its sustain loop names, as the reader gives markers ("NumCuePoints", "Cue<n>Identifier",
    "Cue<n>Offset"). A marker chunk past the cap is not read. */
void addAiffKeys (juce::InputStream& in, const std::uint8_t* instrument, juce::int64 markersAt, juce::int64 markersLength,
                  juce::StringPairArray& values)
{
    addAiffInstrumentKeys (values, instrument);
    if (markersAt < 0 || markersLength > (juce::int64) maxMetadataChunkBytes)
        return;
    juce::MemoryBlock body;
    if (! in.setPosition (markersAt))
        return;
    // A block cut short by the file's end holds the markers that are there.
    in.readIntoMemoryBlock (body, (ssize_t) markersLength);
    const int wanted[] = { values["Loop0StartIdentifier"].getIntValue(), values["Loop0EndIdentifier"].getIntValue() };
    int found = 0;
    size_t bytes = 0;
    readAiffMarkers (static_cast<const std::uint8_t*> (body.getData()), body.getSize(), bytes, [&] (int id, juce::uint32 at)
    {
        for (int w = 0; w < 2; ++w)
            if (id == wanted[w] && ! values.containsKey ("Cue" + juce::String (w) + "Identifier"))
            {
                values.set ("Cue" + juce::String (w) + "Identifier", juce::String (id));
                values.set ("Cue" + juce::String (w) + "Offset", juce::String (at));
                ++found;
            }
    });
    values.set ("NumCuePoints", juce::String (found));
}

juce::StringPairArray leftWhereItWas (juce::InputStream& in, juce::int64 position, const juce::StringPairArray& values)
{
    in.setPosition (position);
    return values;
}
} // namespace

juce::StringPairArray flacSamplerMetadata (juce::InputStream& in)
{
    juce::StringPairArray values;
    const auto position = in.getPosition();
    char magic[4] {};
    // An AIFF's instrument chunk names its loop's markers, which may come in any block after it
    // or before: the first of each, found in one pass, are read once the blocks end.
    std::uint8_t instrument[aiffInstrumentBytes] {};
    bool hasInstrument = false;
    juce::int64 markersAt = -1, markersLength = 0;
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
            if ((head[0] & 0x7f) == applicationBlock)
            {
                if (readSamplerChunk (in, at + 4, length, values))
                    return leftWhereItWas (in, position, values);
                juce::int64 bodyBytes = 0;
                if (const auto kind = aiffChunkOf (in, at + 4, length, bodyBytes); kind == AiffChunk::instrument && ! hasInstrument)
                    hasInstrument = in.read (instrument, (int) aiffInstrumentBytes) == (int) aiffInstrumentBytes;
                else if (kind == AiffChunk::markers && markersAt < 0)
                {
                    markersAt = at + 4 + chunkDataAt;
                    markersLength = bodyBytes;
                }
            }
            if (last)
                break;
            at += 4 + length;
        }
    }
    if (hasInstrument)
        addAiffKeys (in, instrument, markersAt, markersLength, values);
    return leftWhereItWas (in, position, values);
}
} // namespace qv::sampler
