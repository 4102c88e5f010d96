#include "sampler/import/SoundFontFile.h"

#include "sampler/import/SoundFont.h"

#include <cstring>

namespace qv::sampler::importer::soundfont
{
namespace
{
struct ChunkHeader
{
    char id[5] {};
    juce::int64 dataStart = 0, size = 0;
};

bool readHeader (juce::InputStream& in, juce::int64 at, ChunkHeader& h)
{
    if (! in.setPosition (at))
        return false;
    char raw[8] {};
    if (in.read (raw, 8) != 8)
        return false;
    std::memcpy (h.id, raw, 4);
    h.size = (juce::int64) juce::ByteOrder::littleEndianInt (raw + 4);
    h.dataStart = at + 8;
    return true;
}

bool is (const ChunkHeader& h, const char* id) { return std::memcmp (h.id, id, 4) == 0; }

/** A header that can start a chunk there: an id of four printable characters, its data inside
    end. */
bool startsChunk (juce::InputStream& in, juce::int64 at, juce::int64 end)
{
    ChunkHeader h;
    if (at + 8 > end || ! readHeader (in, at, h) || h.dataStart + h.size > end)
        return false;
    for (int i = 0; i < 4; ++i)
        if (h.id[i] < 0x20 || h.id[i] > 0x7e)
            return false;
    return true;
}

constexpr int maxChunks = 4096;

struct Walk
{
    juce::InputStream& in;
    Chunks& out;
    bool tooBig = false;

    bool readTable (const ChunkHeader& h, Table& table)
    {
        if (h.size > maxSoundFontTableBytes)
        {
            tooBig = true;
            return false;
        }
        table.data.setSize ((size_t) h.size);
        return in.setPosition (h.dataStart) && in.read (table.data.getData(), (int) h.size) == (int) h.size;
    }

    /** Walks the chunks in [from, end); lists are walked inside. */
    void chunks (juce::int64 from, juce::int64 end, const char* list)
    {
        // A SoundFont has a dozen chunks; a file of millions of empty ones is walked no further.
        int walked = 0;
        for (juce::int64 at = from; at + 8 <= end && ++walked <= maxChunks;)
        {
            ChunkHeader h;
            if (! readHeader (in, at, h) || h.dataStart + h.size > end)
                return;
            // Lists are read at the top only: a list nested in a list is no SoundFont's, and
            // following them would let a file nest as deep as it is long.
            if (is (h, "LIST") && h.size >= 4 && *list == 0)
            {
                char type[4] {};
                in.setPosition (h.dataStart);
                if (in.read (type, 4) == 4)
                {
                    const char* name = std::memcmp (type, "sdta", 4) == 0   ? "sdta"
                                       : std::memcmp (type, "pdta", 4) == 0 ? "pdta"
                                       : std::memcmp (type, "INFO", 4) == 0 ? "INFO"
                                                                             : "";
                    if (*name != 0)
                        chunks (h.dataStart + 4, h.dataStart + h.size, name);
                }
            }
            else if (std::strcmp (list, "sdta") == 0 && is (h, "smpl"))
            {
                out.sampleStart = h.dataStart;
                out.sampleBytes = h.size;
                out.sampleFrames = h.size / 2;
            }
            else if (std::strcmp (list, "INFO") == 0 && is (h, "ifil") && h.size >= 4)
            {
                char v[2] {};
                in.setPosition (h.dataStart);
                if (in.read (v, 2) == 2)
                    out.versionMajor = (int) juce::ByteOrder::littleEndianShort (v);
            }
            else if (std::strcmp (list, "pdta") == 0)
            {
                for (auto [id, table] : { std::pair { "phdr", &out.phdr }, std::pair { "pbag", &out.pbag }, std::pair { "pgen", &out.pgen },
                                          std::pair { "inst", &out.inst }, std::pair { "ibag", &out.ibag }, std::pair { "igen", &out.igen },
                                          std::pair { "shdr", &out.shdr } })
                    if (is (h, id) && ! readTable (h, *table))
                        return;
            }
            if (tooBig)
                return;
            at = h.dataStart + h.size + (h.size & 1);
            // The common tool for compressed SoundFonts writes no pad byte after its odd-sized
            // sample list, so the padded offset lands one byte into the next chunk. Where that
            // offset starts no chunk and the one before it does, the chunk is there.
            if ((h.size & 1) != 0 && ! startsChunk (in, at, end) && startsChunk (in, at - 1, end))
                --at;
        }
    }
};
} // namespace

std::uint8_t Table::u8 (int record, int offset) const noexcept
{
    const auto at = (juce::int64) record * recordSize + offset;
    return record >= 0 && at >= 0 && at < (juce::int64) data.getSize() ? static_cast<const std::uint8_t*> (data.getData())[at] : 0;
}

std::uint16_t Table::u16 (int record, int offset) const noexcept
{
    return (std::uint16_t) (u8 (record, offset) | (u8 (record, offset + 1) << 8));
}

std::uint32_t Table::u32 (int record, int offset) const noexcept
{
    return (std::uint32_t) u16 (record, offset) | ((std::uint32_t) u16 (record, offset + 2) << 16);
}

juce::String Table::name (int record) const
{
    juce::String text;
    for (int i = 0; i < 20; ++i)
    {
        const auto c = u8 (record, i);
        if (c == 0)
            break;
        text += (juce::juce_wchar) c;
    }
    return text.trim();
}

Chunks readChunks (juce::InputStream& in)
{
    Chunks out;
    const auto length = in.getTotalLength();
    if (length > maxInstrumentBytes)
    {
        out.error = "too big";
        return out;
    }
    char head[12] {};
    if (length < 12 || ! in.setPosition (0) || in.read (head, 12) != 12)
    {
        out.error = "can't be read";
        return out;
    }
    if (std::memcmp (head, "RIFF", 4) != 0 || std::memcmp (head + 8, "sfbk", 4) != 0)
    {
        out.error = "not a SoundFont";
        return out;
    }
    const auto end = juce::jmin ((juce::int64) juce::ByteOrder::littleEndianInt (head + 4) + 8, length);
    Walk walk { in, out };
    walk.chunks (12, end, "");
    if (walk.tooBig)
    {
        out.error = "too big";
        return out;
    }
    if (out.phdr.data.getSize() < 76 || out.pbag.data.getSize() < 4 || out.pgen.data.getSize() < 4 || out.ibag.data.getSize() < 4
        || out.igen.data.getSize() < 4 || out.inst.data.getSize() < 44 || out.shdr.data.getSize() < 92 || out.sampleBytes < 1)
        out.error = "its tables are missing or cut short";
    return out;
}
} // namespace qv::sampler::importer::soundfont
