#include "sampler/dsp/WaveChunks.h"
#include "sampler/dsp/ChunkGuess.h"
#include "sampler/dsp/FileView.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <limits>
#include <vector>

namespace qv::sampler
{
namespace
{
/** A chunk name as JUCE's reader compares it: the four bytes read as a little-endian number. */
constexpr juce::uint32 idOf (const char* s) noexcept
{
    return (juce::uint32) (unsigned char) s[0] | ((juce::uint32) (unsigned char) s[1] << 8)
           | ((juce::uint32) (unsigned char) s[2] << 16) | ((juce::uint32) (unsigned char) s[3] << 24);
}

/** The chunks JUCE's WAV reader reads, by what it reads from them ("inst" and "INST" alike, a
    list by its type); the view keeps the first sound one of each. The XML chunks ("axml",
    "iXML") are none of them: the reader hands their text to JUCE's XML parser, which goes one
    call deeper for every element inside another (a chunk of nothing but opening tags ends the
    thread's stack) and expands what entities a document type declares, and nothing here reads
    what it takes from them. */
enum class Kind
{
    format, audio, broadcast, sampler, instrument, cues, info, labels, acid, tracktion,
    other // stepped over by the reader, and left out of the view
};
constexpr int keptKinds = (int) Kind::other;

/** One chunk of the file the view keeps: its name, where its body starts, the size its header
    is to give and how much of that the file holds (less only for audio cut short, the last
    chunk). A table too long to list is kept as its first part, sized as that. */
struct Chunk
{
    juce::uint32 id;
    juce::int64 bodyAt, declared, present;
};

struct Layout
{
    bool isWave = false, rf64 = false;
    std::vector<Chunk> chunks; // in the file's order
    bool found[keptKinds] {};
};

/** The four bytes of a name and the size after them, at a position of the file. */
bool readHeader (juce::InputStream& in, juce::int64 at, juce::uint32& id, juce::uint32& size)
{
    char raw[8];
    if (! in.setPosition (at) || in.read (raw, 8) != 8)
        return false;
    id = juce::ByteOrder::littleEndianInt (raw);
    size = juce::ByteOrder::littleEndianInt (raw + 4);
    return true;
}

Kind kindOf (juce::InputStream& in, juce::uint32 id, juce::int64 bodyAt, juce::int64 size)
{
    static constexpr struct
    {
        const char* name;
        Kind kind;
    } named[] = { { "fmt ", Kind::format },    { "data", Kind::audio },   { "bext", Kind::broadcast }, { "smpl", Kind::sampler },
                  { "inst", Kind::instrument }, { "INST", Kind::instrument }, { "cue ", Kind::cues },   { "acid", Kind::acid },    { "Trkn", Kind::tracktion } };
    for (const auto& n : named)
        if (id == idOf (n.name))
            return n.kind;
    if (id != idOf ("LIST") || size < 4)
        return Kind::other;
    char type[4];
    if (! in.setPosition (bodyAt) || in.read (type, 4) != 4)
        return Kind::other;
    const auto t = juce::ByteOrder::littleEndianInt (type);
    if (t == idOf ("info") || t == idOf ("INFO"))
        return Kind::info;
    return t == idOf ("adtl") ? Kind::labels : Kind::other;
}

// The fixed part of a sampler chunk and of a cue chunk, and one loop or cue after it.
constexpr juce::int64 samplerHeaderBytes = 36, cueHeaderBytes = 4, entryBytes = 24;

/** How much of a list the reader may be given: none (-1) unless its sub-chunks tile its body as
    the reader walks them (each within the list, each followed by its pad byte, the last one's
    pad being the list's own), else the whole list, or its first maxListedEntries sub-chunks. In
    a list of labels, a label or note must hold the cue number and a text the identifier and the
    four numbers the reader takes from it: anything shorter has it read what follows as text,
    the rest of the file at worst, once for each. */
juce::int64 listBytes (juce::InputStream& in, juce::int64 bodyAt, juce::int64 size, bool labels)
{
    const auto end = bodyAt + size;
    auto at = bodyAt + 4;
    juce::int64 kept = -1, count = 0;
    while (at < end)
    {
        juce::uint32 id = 0, length = 0;
        if (end - at < 8 || ! readHeader (in, at, id, length))
            return -1;
        if ((juce::int64) length > end - (at + 8))
            return -1;
        if (labels && (id == idOf ("labl") || id == idOf ("note")) && length < 4)
            return -1;
        if (labels && id == idOf ("ltxt") && length < 20)
            return -1;
        if (count++ == maxListedEntries)
            kept = at - bodyAt;
        at += 8 + (juce::int64) length + (length & 1);
    }
    if (at != end + (size & 1))
        return -1;
    return kept >= 0 ? kept : size;
}

/** How much of a chunk of this kind, which fits in the file, the reader may be given: -1 for
    none, else its size or the part of it the reader is to list. */
juce::int64 soundBytes (juce::InputStream& in, Kind kind, juce::int64 bodyAt, juce::int64 size)
{
    // The reader takes the format's first 16 bytes whatever the chunk's size, and nothing more
    // unless the chunk holds the extensible format's 40.
    if (kind == Kind::format)
        return size >= 16 ? size : -1;
    if (size > (juce::int64) maxMetadataChunkBytes)
        return -1;
    switch (kind)
    {
        case Kind::info:
        case Kind::labels:
            return listBytes (in, bodyAt, size, kind == Kind::labels);
        case Kind::sampler:
            return std::min (size, samplerHeaderBytes + maxListedEntries * entryBytes);
        case Kind::cues:
            return std::min (size, cueHeaderBytes + maxListedEntries * entryBytes);
        default:
            return size;
    }
}

/** The chunks the format's files are known to carry, for the look after an odd one. */
constexpr const char* knownChunks[] = { "fmt ", "data", "fact", "bext", "smpl", "inst", "INST", "cue ", "plst",
                                        "axml", "iXML", "LIST", "acid", "Trkn", "JUNK", "junk", "PAD ", "FLLR",
                                        "id3 ", "ID3 ", "cart", "levl", "DISP", "_PMX" };
constexpr ChunkForm chunkForm { knownChunks, std::size (knownChunks), false };

Layout walk (juce::InputStream& in, juce::int64 total)
{
    Layout layout;
    char head[12];
    if (! in.setPosition (0) || in.read (head, 12) != 12 || juce::ByteOrder::littleEndianInt (head + 8) != idOf ("WAVE"))
        return layout;
    const auto riff = juce::ByteOrder::littleEndianInt (head);
    juce::int64 at = 12, audioBytes64 = 0;
    if (riff == idOf ("RF64"))
    {
        // The sizes past 4 GB are in the ds64 chunk, first after the name; the reader takes the
        // audio's from there.
        layout.isWave = layout.rf64 = true;
        juce::uint32 id = 0, size = 0;
        char sizes[16];
        if (! readHeader (in, at, id, size) || id != idOf ("ds64") || size < 28 || (juce::int64) size > total - at - 8
            || in.read (sizes, 16) != 16)
            return layout;
        audioBytes64 = (juce::int64) std::min ((juce::uint64) juce::ByteOrder::littleEndianInt64 (sizes + 8),
                                               (juce::uint64) std::numeric_limits<juce::int64>::max() / 2);
        at += 8 + size;
        if (size & 1)
            at = nextAfterOdd (in, at, total, chunkForm);
    }
    else if (riff == idOf ("RIFF"))
        layout.isWave = true;
    else
        return layout;

    while (total - at >= 8)
    {
        juce::uint32 id = 0, size32 = 0;
        if (! readHeader (in, at, id, size32))
            break;
        const auto bodyAt = at + 8;
        juce::int64 size = size32;
        // An RF64 file's audio is as long as its ds64 says, whatever its own header's 32 bits
        // hold (0xFFFFFFFF as the format asks, or 0 or 1 as some writers leave them); the
        // reader reads it so.
        if (layout.rf64 && id == idOf ("data") && audioBytes64 > 0)
            size = audioBytes64;
        const auto kind = kindOf (in, id, bodyAt, size);
        const bool fits = size <= total - bodyAt;
        bool notKept = false;
        auto& found = kind == Kind::other ? notKept : layout.found[(int) kind];
        if (kind == Kind::audio && ! found)
        {
            // Audio cut short is read as far as it goes: its size stays what the header claims,
            // so that the loader can tell.
            found = true;
            layout.chunks.push_back ({ id, bodyAt, size, std::min (size, total - bodyAt) });
        }
        else if (kind != Kind::other && kind != Kind::audio && fits && ! found)
        {
            if (const auto kept = soundBytes (in, kind, bodyAt, size); kept >= 0)
            {
                found = true;
                layout.chunks.push_back ({ id, bodyAt, kept, kept });
            }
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

/** The file as the reader is to see it: headers made here, bodies read from the file. */
class WaveView final : public FileView
{
public:
    WaveView (std::unique_ptr<juce::InputStream> file, const Layout& layout) : source (std::move (file))
    {
        if (layout.rf64)
        {
            addMade ("RF64", 4);
            addWord (0xffffffffu);
            addMade ("WAVEds64", 8);
            addWord (28);
            riffSizeAt = made.getSize();
            addLong (0);
            juce::int64 audio = 0;
            for (const auto& c : layout.chunks)
                if (c.id == idOf ("data"))
                    audio = c.declared;
            addLong (audio);
            addLong (0); // sample count, which the reader does not read
            addWord (0); // no table of other sizes
        }
        else
        {
            addMade ("RIFF", 4);
            riffSizeAt = made.getSize();
            addWord (0);
            addMade ("WAVE", 4);
        }
        for (const auto& c : layout.chunks)
        {
            if (c.id == idOf ("data"))
                heldAudio = c.present;
            addWord (c.id);
            addWord (layout.rf64 && c.id == idOf ("data") ? 0xffffffffu : (juce::uint32) c.declared);
            if (c.present > 0)
            {
                pieces.push_back ({ total, c.present, c.bodyAt, false });
                total += c.present;
            }
            // An odd chunk's pad byte, which the file may lack.
            if (c.present == c.declared && (c.present & 1) != 0)
                addMade ("", 1);
        }
        const auto riffSize = total - 8;
        auto* bytes = static_cast<char*> (made.getData()) + riffSizeAt;
        if (layout.rf64)
        {
            const auto v = juce::ByteOrder::swapIfBigEndian ((juce::uint64) riffSize);
            std::memcpy (bytes, &v, 8);
        }
        else
        {
            const auto v = juce::ByteOrder::swapIfBigEndian ((juce::uint32) std::min (riffSize, (juce::int64) 0xffffffffu));
            std::memcpy (bytes, &v, 4);
        }
    }

    int read (void* destination, int bytes) override
    {
        auto* out = static_cast<char*> (destination);
        int done = 0;
        while (done < bytes && position < total)
        {
            const auto next = std::upper_bound (pieces.begin(), pieces.end(), position,
                                                [] (juce::int64 p, const Piece& piece) { return p < piece.at; });
            const auto& piece = *(next - 1);
            const auto into = position - piece.at;
            const int wanted = (int) std::min ((juce::int64) (bytes - done), piece.length - into);
            int got = 0;
            if (piece.made)
            {
                std::memcpy (out + done, static_cast<const char*> (made.getData()) + piece.from + into, (size_t) wanted);
                got = wanted;
            }
            else if (source->setPosition (piece.from + into))
                got = source->read (out + done, wanted);
            if (got <= 0)
                break;
            done += got;
            position += got;
            // The file is shorter than it was when it was walked: what follows is not there either.
            if (got < wanted)
                break;
        }
        return done;
    }

private:
    struct Piece
    {
        juce::int64 at, length, from; // from: a position in the file, or in made
        bool made;
    };

    void addMade (const void* data, size_t size)
    {
        if (! pieces.empty() && pieces.back().made)
            pieces.back().length += (juce::int64) size;
        else
            pieces.push_back ({ total, (juce::int64) size, (juce::int64) made.getSize(), true });
        made.append (data, size);
        total += (juce::int64) size;
    }
    void addWord (juce::uint32 v)
    {
        const auto le = juce::ByteOrder::swapIfBigEndian (v);
        addMade (&le, 4);
    }
    void addLong (juce::int64 v)
    {
        const auto le = juce::ByteOrder::swapIfBigEndian ((juce::uint64) v);
        addMade (&le, 8);
    }

    std::unique_ptr<juce::InputStream> source;
    juce::MemoryBlock made;
    std::vector<Piece> pieces;
    size_t riffSizeAt = 0;
};
} // namespace

std::unique_ptr<juce::InputStream> waveForReader (std::unique_ptr<juce::InputStream> file)
{
    if (file == nullptr)
        return {};
    const auto total = file->getTotalLength();
    Layout layout;
    if (total >= 12)
    {
        // Chunk headers are read a few bytes at a time: through a buffer, a file of a million
        // small chunks costs a call to the system for every 64 KB, not three for every chunk.
        juce::BufferedInputStream buffered (file.get(), 1 << 16, false);
        layout = walk (buffered, total);
    }
    if (! layout.isWave)
        return file->setPosition (0) ? std::move (file) : nullptr;
    if (! layout.found[(int) Kind::format] || ! layout.found[(int) Kind::audio])
        return {};
    return std::make_unique<WaveView> (std::move (file), layout);
}
} // namespace qv::sampler
