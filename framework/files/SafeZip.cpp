/*
 * Works over the central directory twice, with two pieces of code that must stay in step. The
 * checkZip functions look at the directory behind every end record in the archive's tail and
 * return the first problem found, while entryChecksums follows one end record and collects the
 * stored CRC-32 values. A caller picks an entry's value with checksumAt and hands it to
 * writeCapped, checkEntry or readEntry, which unpack under a byte limit and compare. Nothing here
 * makes unpacking wait for checkZip, so the caller has to run it first.
 */
#include "framework/files/SafeZip.h"

#include "framework/xml/SafeXml.h"
#include "platform/Paths.h"
#include "platform/PlainFiles.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace qv::files
{
namespace
{
// Built byte by byte, so neither the alignment of p nor the host's byte order matters: 50 4b 05 06
// gives 0x06054b50. The caller guarantees four readable bytes.
uint32_t littleEndian32 (const uint8_t* p) { return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24); }
uint16_t littleEndian16 (const uint8_t* p) { return (uint16_t) (p[0] | (p[1] << 8)); }

// A short read counts as failure. On success the stream stands just past the bytes read, which
// checkDirectory relies on to read a name straight after its header.
bool readAt (juce::InputStream& in, juce::int64 at, void* into, int bytes)
{
    return at >= 0 && in.setPosition (at) && in.read (into, bytes) == bytes;
}

struct Span
{
    // Half open: end is the first byte after the span, so 0 to 100 and 100 to 150 touch without
    // overlapping.
    juce::int64 start, end;
};

/** The central directory JUCE's reader would walk from an end record at eocd, checked against the
    limits. */
ZipProblem checkDirectory (juce::InputStream& in, juce::int64 eocd, const ZipLimits& limits)
{
    uint8_t record[22];
    if (! readAt (in, eocd, record, 22))
        return ZipProblem::none; // JUCE reads nothing from a cut record either
    const int count = littleEndian16 (record + 10);
    juce::int64 offset = littleEndian32 (record + 16);
    const auto length = in.getTotalLength();
    if (offset >= 4)
    {
        uint8_t sig[4];
        // An offset four bytes too high is accepted: if the record says 104 and the entry
        // signature is at 100, the walk starts at 100. entryChecksums makes the same correction,
        // and the two must agree or they would read different directories.
        if (! (readAt (in, offset, sig, 4) && littleEndian32 (sig) == 0x02014b50))
            if (readAt (in, offset - 4, sig, 4) && littleEndian32 (sig) == 0x02014b50)
                offset -= 4;
    }
    if (offset < 0 || offset >= length)
        return ZipProblem::none;
    if (count > limits.maxEntries)
        return ZipProblem::tooManyEntries;
    juce::int64 pos = offset, declared = 0;
    std::vector<char> name;
    std::vector<Span> spans;
    spans.reserve ((size_t) count);
    std::set<juce::String> keys;
    for (int i = 0; i < count; ++i)
    {
        uint8_t header[46];
        // A directory cut short ends the walk but not the check: the entries gathered so far still
        // go through the overlap and size tests below.
        if (pos + 46 > length || ! readAt (in, pos, header, 46))
            break;
        const int nameLength = littleEndian16 (header + 28);
        if (pos + 46 + nameLength > length)
            break;
        name.resize ((size_t) nameLength);
        if (nameLength > 0 && in.read (name.data(), nameLength) != nameLength)
            break;
        if (! xml::isValidUtf8 (name.data(), name.size()))
            return ZipProblem::badName;
        // Made text as JUCE's reader makes it, so the names compared are the ones the readers see.
        // A name no reader writes under unpacks to nothing, so it repeats nothing either.
        if (const auto text = juce::String::fromUTF8 (name.data(), nameLength); ! isRefusedEntryName (text))
            if (const auto key = entryKey (text); key.isNotEmpty() && ! keys.insert (key).second)
                return ZipProblem::repeatedName;
        // Cannot overflow: count comes from 16 bits and each size from 32, so the sum stays far
        // below what 64 bits hold.
        declared += littleEndian32 (header + 24);
        // The bytes JUCE's entry stream reads: the local header with its name and extra field, then
        // the compressed size the directory gives, all from the offset the directory gives.
        const juce::int64 local = littleEndian32 (header + 42);
        const juce::int64 compressed = littleEndian32 (header + 20);
        uint8_t localHeader[30];
        // The local header has its own name and extra lengths, which may differ from the
        // directory's, so they are read from there. If it cannot be read, the fixed 30 bytes are
        // assumed.
        const juce::int64 localLength = readAt (in, local, localHeader, 30)
                                            ? 30 + littleEndian16 (localHeader + 26) + littleEndian16 (localHeader + 28)
                                            : 30;
        spans.push_back ({ local, local + localLength + compressed });
        pos += 46 + nameLength + littleEndian16 (header + 30) + littleEndian16 (header + 32);
    }
    // Once sorted by start, comparing neighbours is enough: if each span ends before the next
    // begins, no two further apart can meet. Spans 0 to 100 and 50 to 80 are caught because 50 is
    // less than 100.
    std::sort (spans.begin(), spans.end(), [] (const Span& a, const Span& b) { return a.start < b.start; });
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].start < spans[i - 1].end)
            return ZipProblem::overlapping;
    // With the default limits, an archive of 1 MiB may declare up to 100 + 16 = 116 MiB.
    if (declared > limits.maxTotalBytes || declared > limits.maxRatio * length + limits.ratioAllowance)
        return ZipProblem::tooLarge;
    return ZipProblem::none;
}
} // namespace

ZipProblem checkZip (const juce::File& zip, const ZipLimits& limits)
{
    const auto in = platform::openPlainFile (zip);
    // A file that does not open gives none as well, so none alone does not show that an archive
    // was read.
    return in != nullptr ? checkZip (*in, limits) : ZipProblem::none;
}

ZipProblem checkZip (juce::InputStream& in, const ZipLimits& limits)
{
    const auto length = in.getTotalLength();
    // JUCE looks for the end record in the last megabyte; every place it could find one is checked.
    const juce::int64 tailStart = std::max ((juce::int64) 0, length - 1048576 - 64);
    juce::MemoryBlock tail;
    in.setPosition (tailStart);
    in.readIntoMemoryBlock (tail, (ssize_t) (length - tailStart));
    const auto* bytes = static_cast<const uint8_t*> (tail.getData());
    // With fewer than four bytes i starts negative and nothing is checked. A signature that turns
    // up by chance inside other data is followed too.
    for (juce::int64 i = (juce::int64) tail.getSize() - 4; i >= 0; --i)
        if (littleEndian32 (bytes + i) == 0x06054b50)
            if (const auto problem = checkDirectory (in, tailStart + i, limits); problem != ZipProblem::none)
                return problem;
    return ZipProblem::none;
}

bool zipNamesAreSafe (const juce::File& zip, int maxEntries)
{
    ZipLimits limits;
    limits.maxEntries = maxEntries;
    return checkZip (zip, limits) == ZipProblem::none;
}

juce::String normalisedEntryName (const juce::String& name) { return name.replaceCharacter ('\\', '/'); }

juce::String entryKey (const juce::String& name)
{
    juce::StringArray pieces;
    // For example "Kits\.//Snare.WAV" splits into "Kits", ".", "" and "Snare.WAV", and becomes
    // "kits/snare.wav". A ".." piece is kept, which is why checkDirectory asks isRefusedEntryName
    // first.
    pieces.addTokens (name, "/\\", {});
    pieces.removeString (".");
    pieces.removeEmptyStrings (false);
    return pieces.joinIntoString ("/").toLowerCase();
}

bool isRefusedEntryName (const juce::String& name)
{
    // ".." is looked for anywhere in the text, not only as a whole path part, so "take..1.wav" is
    // refused too.
    return name.contains ("..") || name.containsChar (0) || platform::isRootedPath (name) || platform::isUncPath (name)
           || platform::isDevicePath (name);
}

std::vector<juce::uint32> entryChecksums (juce::InputStream& zip)
{
    // JUCE's own search for the end record (findCentralDirectoryFileHeader), step for step, so
    // that the directory read here is the one whose entries the readers unpack.
    juce::BufferedInputStream in (zip, 8192);
    in.setPosition (in.getTotalLength());
    auto pos = in.getPosition();
    const auto lowest = std::max ((juce::int64) 0, pos - 1048576);
    uint8_t buffer[32] = {};
    juce::int64 offset = -1;
    int count = 0;
    while (pos > lowest && offset < 0)
    {
        in.setPosition (pos - 22);
        pos = in.getPosition();
        // Keeps the first four bytes of the block after this one, so a signature lying across the
        // two is still found. It must come before the read, which overwrites them.
        std::memcpy (buffer + 22, buffer, 4);
        if (in.read (buffer, 22) != 22)
            return {};
        for (int i = 0; i < 22; ++i)
        {
            if (littleEndian32 (buffer + i) != 0x06054b50)
                continue;
            in.setPosition (pos + i);
            // Overwrites the block being searched, so the loop over i has to be left afterwards.
            // The offset, no longer negative, then ends the outer loop.
            in.read (buffer, 22);
            count = littleEndian16 (buffer + 10);
            offset = littleEndian32 (buffer + 16);
            if (offset >= 4)
            {
                in.setPosition (offset);
                if (in.readInt() != 0x02014b50)
                {
                    in.setPosition (offset - 4);
                    if (in.readInt() == 0x02014b50)
                        offset -= 4;
                }
            }
            break;
        }
    }
    const auto length = in.getTotalLength();
    if (offset < 0 || offset >= length)
        return {};
    // Then its walk of the directory, which reads all of it or nothing.
    juce::MemoryBlock directory;
    const auto size = (size_t) (length - offset);
    in.setPosition (offset);
    if (in.readIntoMemoryBlock (directory, (ssize_t) size) != size)
        return {};
    const auto* bytes = static_cast<const uint8_t*> (directory.getData());
    std::vector<juce::uint32> checksums;
    size_t at = 0;
    for (int i = 0; i < count && at + 46 <= size; ++i)
    {
        const size_t nameLength = littleEndian16 (bytes + at + 28);
        if (at + 46 + nameLength > size)
            break;
        // Values are paired with entries purely by position, so sorting the ZipFile's entries
        // would give them each other's checksums.
        checksums.push_back (littleEndian32 (bytes + at + 16));
        at += 46 + nameLength + littleEndian16 (bytes + at + 30) + littleEndian16 (bytes + at + 32);
    }
    return checksums;
}

std::optional<juce::uint32> checksumAt (const std::vector<juce::uint32>& checksums, int index)
{
    // Without a value the readers skip the checksum comparison altogether, so a wrong index
    // weakens the check rather than failing it.
    if (index < 0 || (size_t) index >= checksums.size())
        return std::nullopt;
    return checksums[(size_t) index];
}

EntryWrite writeCapped (juce::InputStream& in, const juce::File& file, juce::int64 limit, juce::int64& written,
                        std::optional<juce::uint32> checksum, int* error)
{
    auto failed = [error] (int code)
    {
        if (error != nullptr)
            *error = code;
        return EntryWrite::failed;
    };
    // JUCE's FileOutputStream appends to a file that exists, so the old one has to go first. It is
    // therefore lost even if the write then fails.
    if (file.exists() && ! file.deleteFile())
        return failed (errno);
    auto outcome = EntryWrite::whole;
    juce::int64 total = 0;
    uLong crc = crc32 (0L, Z_NULL, 0);
    {
        // The inner scope closes the stream before the size is asked and before the file may be
        // deleted.
        juce::FileOutputStream out (file, 16384);
        // Read at once: JUCE's stream made its message of the open's errno and nothing since.
        if (! out.openedOk())
            return failed (errno);
        juce::HeapBlock<char> buffer (65536);
        for (;;)
        {
            const int got = in.read (buffer.get(), 65536);
            if (got <= 0)
                break;
            total += got;
            // Tested before writing, so the file never grows past limit. With a limit of 100000
            // and full reads, the first 65536 bytes are written and the second block, making
            // 131072, is not, though written still counts both.
            if (total > limit)
            {
                outcome = EntryWrite::overLimit;
                break;
            }
            if (! out.write (buffer.get(), (size_t) got))
            {
                outcome = failed (errno);
                break;
            }
            crc = crc32 (crc, reinterpret_cast<const Bytef*> (buffer.get()), (uInt) got);
        }
        // Not flushed here: JUCE's flush also syncs the disk, which for an archive of hundreds of
        // files costs far more than the writing. The stream writes its buffer as it closes, and
        // the size on disk then tells whether every byte got there.
        if (outcome == EntryWrite::whole && out.getStatus().failed())
            outcome = failed (errno);
        written += total;
    }
    // The CRC covers the bytes read, not those on disk, so only this comparison notices a write
    // lost at closing. No errno is at hand by then, hence 0.
    if (outcome == EntryWrite::whole && file.getSize() != total)
        outcome = failed (0);
    if (outcome == EntryWrite::whole && checksum && (juce::uint32) crc != *checksum)
        outcome = EntryWrite::badChecksum;
    if (outcome != EntryWrite::whole)
        file.deleteFile();
    return outcome;
}

namespace
{
/** The entry's stream, when it declares at most limit bytes. */
std::unique_ptr<juce::InputStream> openEntry (juce::ZipFile& zip, int index, juce::int64 limit)
{
    const auto* entry = zip.getEntry (index);
    if (entry == nullptr || entry->uncompressedSize > limit)
        return nullptr;
    return std::unique_ptr<juce::InputStream> (zip.createStreamForEntry (index));
}
} // namespace

EntryCheck checkEntry (juce::ZipFile& zip, int index, juce::int64 limit, std::optional<juce::uint32> checksum)
{
    const auto in = openEntry (zip, index, limit);
    // overLimit also stands for an index with no entry and for a stream that could not be made,
    // since openEntry returns null for each.
    if (in == nullptr)
        return EntryCheck::overLimit;
    const auto declared = (juce::int64) zip.getEntry (index)->uncompressedSize;
    juce::HeapBlock<char> buffer (65536);
    juce::int64 total = 0;
    uLong crc = crc32 (0L, Z_NULL, 0);
    for (int got; (got = in->read (buffer.get(), 65536)) > 0;)
    {
        total += got;
        if (total > limit)
            return EntryCheck::overLimit;
        crc = crc32 (crc, reinterpret_cast<const Bytef*> (buffer.get()), (uInt) got);
    }
    // Comes before the checksum: an entry declaring 0 bytes but holding 500 is wrongSize even if
    // its CRC-32 is right.
    if (total != declared)
        return EntryCheck::wrongSize;
    return ! checksum || (juce::uint32) crc == *checksum ? EntryCheck::whole : EntryCheck::badChecksum;
}

bool entryMatches (juce::ZipFile& zip, int index, juce::int64 limit, std::optional<juce::uint32> checksum)
{
    return checkEntry (zip, index, limit, checksum) == EntryCheck::whole;
}

bool readEntry (juce::ZipFile& zip, int index, juce::int64 limit, juce::MemoryBlock& data, std::optional<juce::uint32> checksum)
{
    const auto in = openEntry (zip, index, limit);
    if (in == nullptr)
        return false;
    // false replaces what data held instead of appending. A later refusal leaves the unpacked
    // bytes in data, so the caller must go by the result.
    juce::MemoryOutputStream out (data, false);
    // One byte more than limit is asked for, to tell an entry of exactly limit bytes from a longer
    // one: with a limit of 10, a copy of 11 is refused.
    const auto copied = out.writeFromInputStream (*in, limit + 1);
    // Trims data to the bytes written. Without it the block could keep spare room at its end,
    // which the checksum would then include.
    out.flush();
    if (copied > limit || copied != (juce::int64) zip.getEntry (index)->uncompressedSize)
        return false;
    return matchesChecksum (data, checksum);
}

bool matchesChecksum (const juce::MemoryBlock& data, std::optional<juce::uint32> checksum)
{
    return ! checksum
           || (juce::uint32) crc32 (crc32 (0L, Z_NULL, 0), static_cast<const Bytef*> (data.getData()), (uInt) data.getSize()) == *checksum;
}
} // namespace qv::files
