#include "sampler/dsp/AiffChunks.h"
#include "sampler/dsp/ChunkGuess.h"
#include "sampler/dsp/FileView.h"

#include "sampler/dsp/WaveChunks.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <limits>

namespace qv::sampler
{
namespace
{
/** A chunk name as the file holds it, read as a big-endian number. */
constexpr juce::uint32 idOf (const char* s) noexcept
{
    return ((juce::uint32) (unsigned char) s[0] << 24) | ((juce::uint32) (unsigned char) s[1] << 16)
           | ((juce::uint32) (unsigned char) s[2] << 8) | (juce::uint32) (unsigned char) s[3];
}

juce::uint32 be32 (const std::uint8_t* p) noexcept { return juce::ByteOrder::bigEndianInt (p); }
juce::uint16 be16 (const std::uint8_t* p) noexcept { return juce::ByteOrder::bigEndianShort (p); }

/** The buffer JUCE's AIFF reader copies frames through: a wider frame is never copied at all. */
constexpr int readerCopyBytes = 480 * 3 * 4;

/** The common chunk's fields up to the compression, and the chunk as JUCE's reader takes it
    (its sample rate as a ten-byte extended number, which the reader checks itself). */
constexpr size_t commonBytes = 18, commonWithCompressionBytes = 22;
/** The fields of a beats chunk JUCE's reader gives (flags, beats, root, key, metre, one-shot);
    it reads 84 bytes whatever the chunk's size. */
constexpr juce::int64 beatsFieldBytes = 18, beatsReadBytes = 84;

/** The metadata chunks the view keeps the first sound one of; everything else (category tags,
    names, application data, the format version, which the reader only checks) is left out. */
enum class Kind
{
    markers, comments, instrument, beats,
    common, sound, other
};
constexpr int keptKinds = (int) Kind::common;

Kind kindOf (juce::uint32 id)
{
    static constexpr struct
    {
        const char* name;
        Kind kind;
    } named[] = { { "COMM", Kind::common }, { "SSND", Kind::sound }, { "MARK", Kind::markers },
                  { "COMT", Kind::comments }, { "INST", Kind::instrument }, { "basc", Kind::beats } };
    for (const auto& n : named)
        if (id == idOf (n.name))
            return n.kind;
    return Kind::other;
}

struct Common
{
    int channels = 0, bits = 0, wholeBytes = 0; // wholeBytes: a sample's, as the file stores it
    juce::uint32 frames = 0, compression = 0;
    std::uint8_t rate[10] {};
};

struct Layout
{
    bool aifc = false, hasCommon = false, hasSound = false;
    Common common;
    juce::int64 audioAt = 0, audioDeclared = 0, audioPresent = 0;
    juce::MemoryBlock metadata; // the kept chunks, headers and pad bytes as the view gives them
    bool kept[keptKinds] {};
};

/** The four bytes of a name and the size after them, at a position of the file. */
bool readHeader (juce::InputStream& in, juce::int64 at, juce::uint32& id, juce::uint32& size)
{
    std::uint8_t raw[8];
    if (! in.setPosition (at) || in.read (raw, 8) != 8)
        return false;
    id = be32 (raw);
    size = be32 (raw + 4);
    return true;
}

/** The common chunk's fields, when they make a frame JUCE's reader can copy, in a width and a
    compression it reads once the width is declared in whole bytes. Without a compression (a
    plain AIFF, or a chunk too short to name one) the samples are big-endian integers. */
bool readCommon (juce::InputStream& in, juce::int64 bodyAt, juce::int64 size, bool aifc, Common& c)
{
    if (size < (juce::int64) commonBytes)
        return false;
    const bool named = aifc && size >= (juce::int64) commonWithCompressionBytes;
    std::uint8_t raw[commonWithCompressionBytes] {};
    const int wanted = (int) (named ? commonWithCompressionBytes : commonBytes);
    if (! in.setPosition (bodyAt) || in.read (raw, wanted) != wanted)
        return false;
    c.channels = (juce::int16) be16 (raw);
    c.frames = be32 (raw + 2);
    c.bits = (juce::int16) be16 (raw + 6);
    std::memcpy (c.rate, raw + 8, sizeof (c.rate));
    c.compression = named ? be32 (raw + 18) : idOf ("NONE");
    if (c.channels < 1 || c.bits < 1 || c.bits > 32)
        return false;
    c.wholeBytes = (c.bits + 7) / 8;
    if (c.channels * c.wholeBytes > readerCopyBytes)
        return false;
    static constexpr const char* readable[] = { "NONE", "twos", "sowt", "fl32", "FL32" };
    return std::any_of (std::begin (readable), std::end (readable), [&c] (const char* r) { return c.compression == idOf (r); });
}

/** Where the sound chunk's samples start (after its offset and block size, and the offset's
    bytes) and how much of them it claims and the file holds; false when the chunk cannot hold
    its own offset. */
bool readSound (juce::InputStream& in, juce::int64 bodyAt, juce::int64 size, juce::int64 total, Layout& layout)
{
    std::uint8_t raw[4];
    if (size < 8 || total - bodyAt < 8 || ! in.setPosition (bodyAt) || in.read (raw, 4) != 4)
        return false;
    const auto offset = (juce::int64) be32 (raw);
    if (offset > size - 8)
        return false;
    layout.audioAt = bodyAt + 8 + offset;
    layout.audioDeclared = size - 8 - offset;
    layout.audioPresent = juce::jlimit ((juce::int64) 0, layout.audioDeclared, total - layout.audioAt);
    return true;
}

/** The entries of a table's body (its count first) that lie in it whole, to the count it claims
    and at most maxListedEntries, as readAiffMarkers: each at least fixedBytes, whose whole size
    entryBytes gives from its start. */
template <typename EntryBytes, typename Visit>
int readTable (const std::uint8_t* body, size_t size, size_t& bytes, size_t fixedBytes, EntryBytes entryBytes, Visit visit)
{
    bytes = 0;
    if (size < 2)
        return 0;
    const int claimed = be16 (body);
    size_t at = 2;
    int count = 0;
    while (count < claimed && count < maxListedEntries && size - at >= fixedBytes)
    {
        const size_t entry = entryBytes (body + at);
        if (entry > size - at)
            break;
        visit (body + at);
        at += entry;
        ++count;
    }
    bytes = at - 2;
    return count;
}

/** The comments of a comment chunk's body that lie in it whole: each a time stamp, a marker's
    identifier and a text counted by its first two bytes, padded to even. */
int readComments (const std::uint8_t* body, size_t size, size_t& bytes)
{
    return readTable (body, size, bytes, 8, [] (const std::uint8_t* p) {
        const size_t text = be16 (p + 6);
        return 8 + text + (text & 1);
    }, [] (const std::uint8_t*) {});
}

void appendWord (juce::MemoryBlock& block, juce::uint32 v)
{
    const auto be = juce::ByteOrder::swapIfLittleEndian (v);
    block.append (&be, 4);
}

void appendShort (juce::MemoryBlock& block, juce::uint16 v)
{
    const auto be = juce::ByteOrder::swapIfLittleEndian (v);
    block.append (&be, 2);
}

/** A metadata chunk whose body fits in the file and the cap, into the view as the reader is to
    read it: a table's count cut to the entries it holds whole; false when nothing of it is. */
bool keep (Kind kind, const juce::MemoryBlock& body, juce::MemoryBlock& out)
{
    const auto* p = static_cast<const std::uint8_t*> (body.getData());
    const size_t size = body.getSize();
    const bool counted = kind == Kind::markers || kind == Kind::comments;
    size_t bytes = 0; // of a table, after its count
    int count = 0;
    if (counted)
        count = kind == Kind::markers ? readAiffMarkers (p, size, bytes) : readComments (p, size, bytes);
    else if (kind == Kind::instrument)
        bytes = size >= aiffInstrumentBytes ? aiffInstrumentBytes : 0;
    else
        bytes = (juce::int64) size >= beatsFieldBytes ? (size_t) std::min ((juce::int64) size, beatsReadBytes) : 0;
    if (counted ? count == 0 : bytes == 0)
        return false;
    static constexpr const char* names[] = { "MARK", "COMT", "INST", "basc" };
    const size_t kept = bytes + (counted ? 2 : 0);
    out.append (names[(int) kind], 4);
    appendWord (out, (juce::uint32) kept);
    if (counted)
        appendShort (out, (juce::uint16) count);
    out.append (p + (counted ? 2 : 0), bytes);
    if ((kept & 1) != 0)
        out.append ("", 1);
    return true;
}

/** The chunks the format's files are known to carry, for the look after an odd one. */
constexpr const char* knownChunks[] = { "COMM", "SSND", "MARK", "COMT", "INST", "basc", "cate", "FVER", "NAME",
                                        "AUTH", "(c) ", "ANNO", "APPL", "MIDI", "AESD", "ID3 ", "CHAN", "PEAK" };
constexpr ChunkForm chunkForm { knownChunks, std::size (knownChunks), true };

/** Whether the file starts as an AIFF or AIFF-C file does; aifc tells which. */
bool isAiffFile (juce::InputStream& in, bool& aifc)
{
    std::uint8_t head[12];
    if (! in.setPosition (0) || in.read (head, 12) != 12 || be32 (head) != idOf ("FORM"))
        return false;
    aifc = be32 (head + 8) == idOf ("AIFC");
    return aifc || be32 (head + 8) == idOf ("AIFF");
}

Layout walk (juce::InputStream& in, juce::int64 total, bool aifc)
{
    Layout layout;
    layout.aifc = aifc;
    juce::int64 at = 12;
    while (total - at >= 8)
    {
        juce::uint32 id = 0, size32 = 0;
        if (! readHeader (in, at, id, size32))
            break;
        const auto bodyAt = at + 8;
        const juce::int64 size = size32;
        const bool fits = size <= total - bodyAt;
        const auto kind = kindOf (id);
        if (kind == Kind::common && ! layout.hasCommon && fits)
            layout.hasCommon = readCommon (in, bodyAt, size, aifc, layout.common);
        // Audio cut short is read as far as it goes: its size stays what the header claims, so
        // that the loader can tell.
        else if (kind == Kind::sound && ! layout.hasSound)
            layout.hasSound = readSound (in, bodyAt, size, total, layout);
        else if ((int) kind < keptKinds && ! layout.kept[(int) kind] && fits && size <= (juce::int64) maxMetadataChunkBytes)
        {
            juce::MemoryBlock body ((size_t) size);
            if (in.setPosition (bodyAt) && in.read (body.getData(), (int) size) == (int) size)
                layout.kept[(int) kind] = keep (kind, body, layout.metadata);
        }
        // A chunk running past the file's end leaves nothing after it to be found.
        if (! fits)
            break;
        at = bodyAt + size;
        if (size & 1)
            at = nextAfterOdd (in, at, total, chunkForm);
    }
    return layout;
}

/** The file as the reader is to see it: the chunks before the samples made here, the samples
    read from the file. */
class AiffView final : public FileView
{
public:
    AiffView (std::unique_ptr<juce::InputStream> file, const Layout& layout)
        : source (std::move (file)), audioAt (layout.audioAt)
    {
        heldAudio = layout.audioPresent;
        const auto& c = layout.common;
        const auto frameBytes = (juce::int64) (c.channels * c.wholeBytes);
        const auto frames = std::min ({ (juce::int64) c.frames, layout.audioDeclared / frameBytes,
                                        (juce::int64) std::numeric_limits<juce::int32>::max() });
        head.append (layout.aifc ? "FORMsizeAIFCCOMM" : "FORMsizeAIFFCOMM", 16);
        appendWord (head, layout.aifc ? 24 : 18);
        appendShort (head, (juce::uint16) c.channels);
        appendWord (head, (juce::uint32) frames);
        appendShort (head, (juce::uint16) (c.wholeBytes * 8));
        head.append (c.rate, sizeof (c.rate));
        if (layout.aifc)
        {
            appendWord (head, c.compression);
            appendShort (head, 0); // a name of no letters, and its pad byte
        }
        head.append (layout.metadata.getData(), layout.metadata.getSize());
        head.append ("SSND", 4);
        appendWord (head, (juce::uint32) (8 + layout.audioDeclared));
        appendWord (head, 0); // no offset
        appendWord (head, 0); // no block size
        total = (juce::int64) head.getSize() + layout.audioPresent;
        // The reader takes the form's size as a signed number; nothing follows the samples.
        const auto form = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) std::min (total - 8, (juce::int64) 0x7fffffff));
        std::memcpy (static_cast<char*> (head.getData()) + 4, &form, 4);
    }

    int read (void* destination, int bytes) override
    {
        auto* out = static_cast<char*> (destination);
        const auto headBytes = (juce::int64) head.getSize();
        int done = 0;
        if (bytes > 0 && position < headBytes)
        {
            done = (int) std::min ((juce::int64) bytes, headBytes - position);
            std::memcpy (out, static_cast<const char*> (head.getData()) + position, (size_t) done);
            position += done;
        }
        if (done < bytes && position >= headBytes && position < total && source->setPosition (audioAt + position - headBytes))
        {
            const int wanted = (int) std::min ((juce::int64) (bytes - done), total - position);
            const int got = source->read (out + done, wanted);
            if (got > 0)
            {
                done += got;
                position += got;
            }
        }
        return done;
    }

private:
    std::unique_ptr<juce::InputStream> source;
    juce::MemoryBlock head;
    juce::int64 audioAt = 0;
};
} // namespace

int readAiffMarkers (const std::uint8_t* body, size_t size, size_t& bytes,
                     const std::function<void (int identifier, juce::uint32 position)>& visit)
{
    // Each: identifier, position, and a name counted by its first byte, padded to even.
    return readTable (body, size, bytes, 7, [] (const std::uint8_t* p) {
        const size_t text = p[6];
        return 7 + text + ((text & 1) == 0 ? 1 : 0);
    }, [&visit] (const std::uint8_t* p) {
        if (visit)
            visit ((int) be16 (p), be32 (p + 2));
    });
}

void addAiffInstrumentKeys (juce::StringPairArray& values, const std::uint8_t* instrument)
{
    values.set ("MidiUnityNote", juce::String ((juce::int8) instrument[0]));
    values.set ("Detune", juce::String ((juce::int8) instrument[1]));
    values.set ("NumSampleLoops", "2"); // as the reader says of every file: a sustain and a release loop
    values.set ("Loop0Type", juce::String (be16 (instrument + 8)));
    values.set ("Loop0StartIdentifier", juce::String (be16 (instrument + 10)));
    values.set ("Loop0EndIdentifier", juce::String (be16 (instrument + 12)));
}

std::unique_ptr<juce::InputStream> aiffForReader (std::unique_ptr<juce::InputStream> file)
{
    if (file == nullptr)
        return {};
    const auto total = file->getTotalLength();
    bool aifc = false;
    if (total < 12 || ! isAiffFile (*file, aifc))
        return file->setPosition (0) ? std::move (file) : nullptr;
    Layout layout;
    {
        // Chunk headers are read a few bytes at a time: through a buffer, a file of a million
        // small chunks costs a call to the system for every 64 KB, not three for every chunk.
        juce::BufferedInputStream buffered (file.get(), 1 << 16, false);
        layout = walk (buffered, total, aifc);
    }
    if (! layout.hasCommon || ! layout.hasSound)
        return {};
    return std::make_unique<AiffView> (std::move (file), layout);
}
} // namespace qv::sampler
