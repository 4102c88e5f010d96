#pragma once

// Reading ZIP archives that come from outside: bundles, packs and instruments carry their files
// in ZIPs written by anyone. JUCE's own extraction makes the target's parent folders before it
// checks anything and recreates symbolic links, so archives from outside are read here entry by
// entry instead: names checked before use, entries written only up to a cap, the central
// directory checked for its entry count and for names that are not valid UTF-8 before JUCE's
// reader makes text of them, no two entries reading the same bytes (entries that share one deflate
// stream unpack one small download into many times its size), no two entries naming one file (a
// reader that takes the first of them, or the last, installs something other than was checked)
// and the sizes they declare within a total and a ratio to the archive's own size (a deflate
// stream of zeros unpacks to a thousand times its size). Our readers write no entry beyond the
// size it declares (writeCapped), so the declared sizes bound what an archive can put on disk.
// JUCE's reader never looks at an entry's CRC-32 either: the readers here compare it with what
// they unpacked, so a damaged download or archive is refused rather than installed.
//
// Threading: any thread but the audio thread.

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace qv::files
{
/** What an archive may hold before anything of it is read. */
struct ZipLimits
{
    int maxEntries = 10000;
    juce::int64 maxTotalBytes = (juce::int64) 8 << 30; // the declared sizes of all entries
    // Declared sizes against the archive's own: audio barely deflates, text some ten times; a
    // thousand times is a stream of zeros. What harms is gigabytes on disk, so below the allowance
    // the ratio is not asked (a small archive of text or silence passes; its entries stay capped).
    juce::int64 maxRatio = 100;
    juce::int64 ratioAllowance = 16 << 20;
};

enum class ZipProblem
{
    none,
    tooManyEntries,
    badName,     // a name that is not UTF-8
    overlapping, // two entries read the same bytes of the archive
    tooLarge,    // the declared sizes exceed the total or the ratio
    repeatedName // two entries name one file, read as the confinement reads them and in any case
};

/** The first problem of the central directory JUCE's reader would walk (every place it could
    find one is checked), or none. A file that is no ZIP passes: JUCE's reader then finds no
    entries in it. */
ZipProblem checkZip (const juce::File& zip, const ZipLimits& limits);

/** checkZip over an archive already opened (platform::openPlainFile), so that the archive that
    is checked is the one then read (juce::ZipFile over the same stream). */
ZipProblem checkZip (juce::InputStream& zip, const ZipLimits& limits);

/** checkZip with maxEntries and the default total and ratio: true when it finds no problem. */
bool zipNamesAreSafe (const juce::File& zip, int maxEntries);

/** An entry name as read from the archive with "/" for either separator. */
juce::String normalisedEntryName (const juce::String& name);

/** The file an entry name unpacks to, as the confinement reads it (either separator, empty and
    "." parts dropped), lower-cased as JUCE lower-cases text (beyond ASCII, by the process's
    locale), since a disk may not tell case apart: two entries of one key are one file. Empty for
    a name that names no file. */
juce::String entryKey (const juce::String& name);

/** Names no archive we read may use: holding "..", a NUL, a root, a drive, a UNC or device path. */
bool isRefusedEntryName (const juce::String& name);

/** The CRC-32 of each entry as the central directory JUCE's reader walks gives it, in the order
    of juce::ZipFile's entries (the end record it finds, from the end of the last megabyte back).
    Reads the stream from wherever it stands; empty for what JUCE finds no entries in. */
std::vector<juce::uint32> entryChecksums (juce::InputStream& zip);

/** The checksum entryChecksums gives the entry at index, or nothing for an index it has none for. */
std::optional<juce::uint32> checksumAt (const std::vector<juce::uint32>& checksums, int index);

enum class EntryWrite
{
    whole,
    overLimit,   // the stream holds more than the limit
    badChecksum, // what it holds is not what its checksum says
    failed       // the file could not be made or written (error says why)
};

/** Copies at most limit bytes of the stream into file (replacing it) and adds what it read to
    written. Anything but whole leaves no file: a stream holding more than limit, bytes whose
    CRC-32 differs from checksum (when one is given; none: an entry without a directory to check
    it by), or a file that could not be made or written, whose errno goes to error when given. */
EntryWrite writeCapped (juce::InputStream& in, const juce::File& file, juce::int64 limit, juce::int64& written,
                        std::optional<juce::uint32> checksum, int* error = nullptr);

enum class EntryCheck
{
    whole,
    overLimit,   // it declares or holds more than the limit
    wrongSize,   // it holds other than the size the directory declares for it
    badChecksum  // what it holds is not what its checksum says
};

/** What the entry unpacks to, read through without keeping it: for readers that must know an
    archive whole before they write any of it. JUCE's reader takes the directory's uncompressed
    size only as a length to report and reads on to the data's real end, so an entry that states
    0, or too few, reads whole with its checksum right: the bytes read are counted against it. */
EntryCheck checkEntry (juce::ZipFile& zip, int index, juce::int64 limit, std::optional<juce::uint32> checksum);

/** checkEntry is whole: the entry unpacks to exactly the size it declares, at most limit, and
    matches checksum. */
bool entryMatches (juce::ZipFile& zip, int index, juce::int64 limit, std::optional<juce::uint32> checksum);

/** The whole entry as bytes, when it declares and holds at most limit of them, exactly as many
    as it declares, and they match checksum. */
bool readEntry (juce::ZipFile& zip, int index, juce::int64 limit, juce::MemoryBlock& data,
                std::optional<juce::uint32> checksum);

/** Whether bytes read from an entry are what its checksum says (no checksum: nothing to check). */
bool matchesChecksum (const juce::MemoryBlock& data, std::optional<juce::uint32> checksum);
} // namespace qv::files
