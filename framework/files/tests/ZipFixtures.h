#pragma once

// Hostile ZIP archives for the tests of the readers of outside archives, made at test time from
// JUCE's own writer: entries whose central directory all point at one deflate stream, sizes
// declared other than the data holds, and checksums other than the data's.

#include <juce_core/juce_core.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace qv::files::test
{
inline uint32_t read32 (const uint8_t* p) { return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24); }
inline uint16_t read16 (const uint8_t* p) { return (uint16_t) (p[0] | (p[1] << 8)); }
inline void write32 (uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (uint8_t) (v >> (8 * i));
}
inline void write16 (uint8_t* p, uint16_t v)
{
    p[0] = (uint8_t) v;
    p[1] = (uint8_t) (v >> 8);
}

/** A ZIP of the entries (name, bytes) at the compression level, as JUCE writes it. */
inline juce::MemoryBlock zipBytes (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries, int level = 9)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, bytes] : entries)
        builder.addEntry (new juce::MemoryInputStream (bytes, true), level, name, juce::Time::getCurrentTime());
    juce::MemoryBlock out;
    {
        juce::MemoryOutputStream stream (out, false);
        builder.writeToStream (stream, nullptr);
    }
    return out;
}

inline juce::MemoryBlock zeros (size_t size)
{
    juce::MemoryBlock b (size, true);
    return b;
}

inline juce::MemoryBlock textBytes (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

/** Offset of the end record. */
inline size_t endRecordOf (const juce::MemoryBlock& zip)
{
    const auto* b = static_cast<const uint8_t*> (zip.getData());
    for (size_t i = zip.getSize() - 22;; --i)
    {
        if (read32 (b + i) == 0x06054b50)
            return i;
        if (i == 0)
            return 0;
    }
}

/** The archive with its central directory extended by one entry a name for each of names, every
    one a copy of the entry at index 'shared' (its data, offset and sizes): entries that overlap. */
inline juce::MemoryBlock withSharedEntries (const juce::MemoryBlock& zip, int shared, const juce::StringArray& names)
{
    const auto* b = static_cast<const uint8_t*> (zip.getData());
    const auto end = endRecordOf (zip);
    const auto directory = (size_t) read32 (b + end + 16);
    const auto count = read16 (b + end + 10);
    juce::MemoryBlock out (zip.getData(), end); // local entries and directory, without the end record
    size_t pos = directory, copyAt = 0, copyLength = 0;
    for (int i = 0; i < count; ++i)
    {
        const size_t length = 46 + read16 (b + pos + 28) + read16 (b + pos + 30) + read16 (b + pos + 32);
        if (i == shared)
        {
            copyAt = pos;
            copyLength = length;
        }
        pos += length;
    }
    for (const auto& name : names)
    {
        juce::MemoryBlock header (b + copyAt, 46);
        auto* h = static_cast<uint8_t*> (header.getData());
        write16 (h + 28, (uint16_t) name.getNumBytesAsUTF8());
        write16 (h + 30, 0);
        write16 (h + 32, 0);
        out.append (header.getData(), 46);
        out.append (name.toRawUTF8(), name.getNumBytesAsUTF8());
    }
    juce::ignoreUnused (copyLength);
    juce::MemoryBlock record (b + end, 22);
    auto* r = static_cast<uint8_t*> (record.getData());
    const auto total = (uint16_t) (count + names.size());
    write16 (r + 8, total);
    write16 (r + 10, total);
    write32 (r + 12, (uint32_t) (out.getSize() - directory));
    write16 (r + 20, 0);
    out.append (record.getData(), 22);
    return out;
}

/** Calls edit with the archive's bytes and the central header of every entry whose name begins
    with prefix. */
inline juce::MemoryBlock withEntriesEdited (juce::MemoryBlock zip, const char* prefix, const std::function<void (uint8_t*, uint8_t*)>& edit)
{
    auto* b = static_cast<uint8_t*> (zip.getData());
    const auto end = endRecordOf (zip);
    size_t pos = read32 (b + end + 16);
    const auto count = read16 (b + end + 10);
    for (int i = 0; i < count; ++i)
    {
        const auto nameLength = read16 (b + pos + 28);
        if (nameLength >= std::strlen (prefix) && std::memcmp (b + pos + 46, prefix, std::strlen (prefix)) == 0)
            edit (b, b + pos);
        pos += 46 + nameLength + read16 (b + pos + 30) + read16 (b + pos + 32);
    }
    return zip;
}

/** The archive with the uncompressed size its central directory declares for every entry whose
    name begins with prefix set to declared. */
inline juce::MemoryBlock withDeclaredSize (juce::MemoryBlock zip, const char* prefix, uint32_t declared)
{
    return withEntriesEdited (std::move (zip), prefix, [declared] (uint8_t*, uint8_t* central) { write32 (central + 24, declared); });
}

/** The archive with the CRC-32 of every entry whose name begins with prefix changed, in its
    central directory and its local header alike: data a damaged copy would hold. */
inline juce::MemoryBlock withWrongChecksum (juce::MemoryBlock zip, const char* prefix)
{
    return withEntriesEdited (std::move (zip), prefix,
                              [] (uint8_t* bytes, uint8_t* central)
                              {
                                  const auto wrong = read32 (central + 16) ^ 0x5a5a5a5au;
                                  write32 (central + 16, wrong);
                                  write32 (bytes + read32 (central + 42) + 14, wrong);
                              });
}

inline juce::File saved (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}
} // namespace qv::files::test
