#include "framework/files/SafeZip.h"

#include "framework/xml/SafeXml.h"
#include "platform/Paths.h"
#include "platform/PlainFiles.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace qv::files
{
namespace
{
uint32_t littleEndian32 (const uint8_t* p) { return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24); }
uint16_t littleEndian16 (const uint8_t* p) { return (uint16_t) (p[0] | (p[1] << 8)); }

bool readAt (juce::InputStream& in, juce::int64 at, void* into, int bytes)
{
    return at >= 0 && in.setPosition (at) && in.read (into, bytes) == bytes;
}

struct Span
{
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
        declared += littleEndian32 (header + 24);
        // The bytes JUCE's entry stream reads: the local header with its name and extra field, then
        // the compressed size the directory gives, all from the offset the directory gives.
        const juce::int64 local = littleEndian32 (header + 42);
        const juce::int64 compressed = littleEndian32 (header + 20);
        uint8_t localHeader[30];
        const juce::int64 localLength = readAt (in, local, localHeader, 30)
                                            ? 30 + littleEndian16 (localHeader + 26) + littleEndian16 (localHeader + 28)
                                            : 30;
        spans.push_back ({ local, local + localLength + compressed });
        pos += 46 + nameLength + littleEndian16 (header + 30) + littleEndian16 (header + 32);
    }
    std::sort (spans.begin(), spans.end(), [] (const Span& a, const Span& b) { return a.start < b.start; });
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].start < spans[i - 1].end)
            return ZipProblem::overlapping;
    if (declared > limits.maxTotalBytes || declared > limits.maxRatio * length + limits.ratioAllowance)
        return ZipProblem::tooLarge;
    return ZipProblem::none;
}
} // namespace

ZipProblem checkZip (const juce::File& zip, const ZipLimits& limits)
{
    const auto in = platform::openPlainFile (zip);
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
    pieces.addTokens (name, "/\\", {});
    pieces.removeString (".");
    pieces.removeEmptyStrings (false);
    return pieces.joinIntoString ("/").toLowerCase();
}

bool isRefusedEntryName (const juce::String& name)
{
    return name.contains ("..") || name.containsChar (0) || platform::isRootedPath (name) || platform::isUncPath (name)
           || platform::isDevicePath (name);
}

bool writeCapped (juce::InputStream& in, const juce::File& file, juce::int64 limit, juce::int64& written)
{
    if (file.exists() && ! file.deleteFile())
        return false;
    bool ok = true;
    juce::int64 total = 0;
    {
        juce::FileOutputStream out (file, 16384);
        if (! out.openedOk())
            return false;
        juce::HeapBlock<char> buffer (65536);
        for (;;)
        {
            const int got = in.read (buffer.get(), 65536);
            if (got <= 0)
                break;
            total += got;
            if (total > limit || ! out.write (buffer.get(), (size_t) got))
            {
                ok = false;
                break;
            }
        }
        // Not flushed here: JUCE's flush also syncs the disk, which for an archive of hundreds of
        // files costs far more than the writing. The stream writes its buffer as it closes, and
        // the size on disk then tells whether every byte got there.
        ok = ok && ! out.getStatus().failed();
        written += total;
    }
    ok = ok && file.getSize() == total;
    if (! ok)
        file.deleteFile();
    return ok;
}

bool readEntry (juce::ZipFile& zip, int index, juce::int64 limit, juce::MemoryBlock& data)
{
    const auto* entry = zip.getEntry (index);
    if (entry == nullptr || entry->uncompressedSize > limit)
        return false;
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    if (in == nullptr)
        return false;
    juce::MemoryOutputStream out (data, false);
    const auto copied = out.writeFromInputStream (*in, limit + 1);
    return copied <= limit;
}
} // namespace qv::files
