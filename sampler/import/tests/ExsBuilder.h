#pragma once

#include <algorithm>

// Logic sampler instruments written byte by byte: chunk headers in either byte order, zones,
// groups and sample references at the offsets the reader takes them from.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qv::sampler::exsbuild
{
using Bytes = std::vector<std::uint8_t>;

struct ZoneFields
{
    int options = 0, root = 60, fine = 0, pan = 0, volume = 0, keyLo = 0, keyHi = 127, velLo = 1, velHi = 127;
    std::int32_t start = 0, end = 0, loopStart = 0, loopEnd = 0, crossfade = 0;
    int loopOptions = 0, coarse = 0;
    std::int32_t group = -1, sample = 0;
};

struct GroupFields
{
    int volume = 0, pan = 0, velLo = 0, velHi = 0;
    std::int32_t sequence = -1;
    int selectMode = 0, selectValue = 0;
};

struct Builder
{
    bool bigEndian = true;
    std::string magic = "SOBT";
    Bytes bytes;

    void put32 (Bytes& b, size_t at, std::uint32_t v) const
    {
        for (int i = 0; i < 4; ++i)
            b[at + (size_t) i] = (std::uint8_t) (bigEndian ? v >> (24 - 8 * i) : v >> (8 * i));
    }

    /** One chunk; sizeBits is ORed into the stored data size (the masked forms' flags). */
    void chunk (int type, const std::string& name, const Bytes& data, std::uint32_t sizeBits = 0)
    {
        Bytes header (84, 0);
        header[3] = (std::uint8_t) type;
        put32 (header, 4, (std::uint32_t) data.size() | sizeBits);
        for (size_t i = 0; i < 4 && i < magic.size(); ++i)
            header[16 + i] = (std::uint8_t) magic[i];
        for (size_t i = 0; i < name.size() && i < 64; ++i)
            header[20 + i] = (std::uint8_t) name[i];
        bytes.insert (bytes.end(), header.begin(), header.end());
        bytes.insert (bytes.end(), data.begin(), data.end());
    }

    void header (const std::string& name) { chunk (0, name, Bytes (20, 0)); }

    void zone (const ZoneFields& z, size_t size = 96)
    {
        // The fields are written in full, then a zone cut short loses what lies past its size.
        Bytes d (std::max (size, (size_t) 96), 0);
        auto at = [&d] (size_t offset) -> std::uint8_t& { return d[offset - 84]; };
        at (84) = (std::uint8_t) z.options;
        at (85) = (std::uint8_t) z.root;
        at (86) = (std::uint8_t) (std::int8_t) z.fine;
        at (87) = (std::uint8_t) (std::int8_t) z.pan;
        at (88) = (std::uint8_t) (std::int8_t) z.volume;
        at (90) = (std::uint8_t) z.keyLo;
        at (91) = (std::uint8_t) z.keyHi;
        at (93) = (std::uint8_t) z.velLo;
        at (94) = (std::uint8_t) z.velHi;
        put32 (d, 96 - 84, (std::uint32_t) z.start);
        put32 (d, 100 - 84, (std::uint32_t) z.end);
        put32 (d, 104 - 84, (std::uint32_t) z.loopStart);
        put32 (d, 108 - 84, (std::uint32_t) z.loopEnd);
        put32 (d, 112 - 84, (std::uint32_t) z.crossfade);
        at (117) = (std::uint8_t) z.loopOptions;
        at (164) = (std::uint8_t) (std::int8_t) z.coarse;
        put32 (d, 172 - 84, (std::uint32_t) z.group);
        put32 (d, 176 - 84, (std::uint32_t) z.sample);
        d.resize (size);
        chunk (1, "zone", d);
    }

    void group (const GroupFields& g, size_t size = 92)
    {
        // The fields are written in full, then a zone cut short loses what lies past its size.
        Bytes d (std::max (size, (size_t) 96), 0);
        auto at = [&d] (size_t offset) -> std::uint8_t& { return d[offset - 84]; };
        at (84) = (std::uint8_t) (std::int8_t) g.volume;
        at (85) = (std::uint8_t) (std::int8_t) g.pan;
        at (89) = (std::uint8_t) g.velLo;
        at (90) = (std::uint8_t) g.velHi;
        if (size >= 88)
        {
            put32 (d, 164 - 84, (std::uint32_t) g.sequence);
            at (168) = (std::uint8_t) g.selectMode;
        }
        if (size >= 92)
            at (175) = (std::uint8_t) g.selectValue;
        chunk (2, "group", d);
    }

    /** A sample reference: the name in the header, the stored folder and the file field. */
    void sample (const std::string& name, const std::string& folder, const std::string& file)
    {
        Bytes d (592, 0);
        for (size_t i = 0; i < folder.size() && i < 256; ++i)
            d[164 - 84 + i] = (std::uint8_t) folder[i];
        for (size_t i = 0; i < file.size() && i < 256; ++i)
            d[420 - 84 + i] = (std::uint8_t) file[i];
        chunk (3, name, d);
    }

    void parameters() { chunk (4, "params", Bytes (100, 0)); }

    bool write (const juce::File& file) const
    {
        file.getParentDirectory().createDirectory();
        return file.replaceWithData (bytes.data(), bytes.size());
    }
};
} // namespace qv::sampler::exsbuild
