#pragma once

// ZIP archives written byte by byte, for the archives no well-behaved writer makes: names that
// climb or are rooted, symbolic-link entries, sizes that lie, more entries than a reader takes.

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::sampler::zipwriter
{
struct Entry
{
    juce::String name;
    juce::MemoryBlock data;
    bool symbolicLink = false;
    bool deflate = false;
    juce::int64 declaredSize = -1; // the uncompressed size the headers claim; -1: the true one
    bool wrongChecksum = false;    // the headers give a CRC-32 other than the data's
};

/** The CRC-32 of the bytes (zlib's polynomial, as the ZIP format has it). */
inline juce::uint32 crc32Of (const juce::MemoryBlock& data)
{
    juce::uint32 crc = 0xffffffffu;
    for (size_t i = 0; i < data.getSize(); ++i)
    {
        crc ^= (juce::uint8) data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put16 (juce::MemoryOutputStream& out, int v) { out.writeShort ((short) v); }
inline void put32 (juce::MemoryOutputStream& out, juce::int64 v) { out.writeInt ((int) (juce::uint32) v); }

/** What the local and the central header of an entry both hold, from the version needed to
    the name's length. */
inline void common (juce::MemoryOutputStream& out, const Entry& e, const juce::MemoryBlock& body, const std::string& name)
{
    put16 (out, 20);
    put16 (out, 0);
    put16 (out, e.deflate ? 8 : 0);
    put16 (out, 0);
    put16 (out, 0x21);
    put32 (out, (juce::int64) (crc32Of (e.data) ^ (e.wrongChecksum ? 0x5a5a5a5au : 0u)));
    put32 (out, (juce::int64) body.getSize());
    put32 (out, e.declaredSize >= 0 ? e.declaredSize : (juce::int64) e.data.getSize());
    put16 (out, (int) name.size());
}

/** The archive's bytes: each entry stored (or deflated), then the central directory. */
inline juce::MemoryBlock build (const std::vector<Entry>& entries)
{
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    std::vector<juce::int64> offsets;
    std::vector<juce::MemoryBlock> bodies;
    for (const auto& e : entries)
    {
        juce::MemoryBlock body;
        if (e.deflate)
        {
            juce::MemoryOutputStream packed (body, false);
            juce::GZIPCompressorOutputStream zip (packed, 9, -15);
            zip.write (e.data.getData(), e.data.getSize());
            zip.flush();
        }
        else if (e.data.getSize() > 0) // JUCE's copy of an empty block hands memcpy a null source
        {
            body = e.data;
        }
        bodies.push_back (body);
        offsets.push_back ((juce::int64) out.getPosition());
        const auto name = e.name.toStdString();
        put32 (out, 0x04034b50);
        common (out, e, body, name);
        put16 (out, 0);
        out.write (name.data(), name.size());
        out.write (body.getData(), body.getSize());
    }
    const auto directory = (juce::int64) out.getPosition();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];
        const auto name = e.name.toStdString();
        put32 (out, 0x02014b50);
        put16 (out, 0x0314); // made on Unix
        common (out, e, bodies[i], name);
        put16 (out, 0);
        put16 (out, 0);
        put16 (out, 0);
        put16 (out, 0);
        put32 (out, e.symbolicLink ? (juce::int64) 0120777 << 16 : (juce::int64) 0100644 << 16);
        put32 (out, offsets[i]);
        out.write (name.data(), name.size());
    }
    const auto size = (juce::int64) out.getPosition() - directory;
    put32 (out, 0x06054b50);
    put16 (out, 0);
    put16 (out, 0);
    put16 (out, (int) (entries.size() & 0xffff));
    put16 (out, (int) (entries.size() & 0xffff));
    put32 (out, size);
    put32 (out, directory);
    put16 (out, 0);
    out.flush();
    return bytes;
}

inline juce::MemoryBlock textBlock (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }
} // namespace qv::sampler::zipwriter
