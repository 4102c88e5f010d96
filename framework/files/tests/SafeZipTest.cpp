#include "framework/files/SafeZip.h"
#include "framework/files/tests/ZipFixtures.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace qv::files::test
{
namespace
{
const char* problemName (ZipProblem p)
{
    switch (p)
    {
        case ZipProblem::none: return "none";
        case ZipProblem::tooManyEntries: return "too many entries";
        case ZipProblem::badName: return "bad name";
        case ZipProblem::overlapping: return "overlapping";
        case ZipProblem::tooLarge: return "too large";
        case ZipProblem::repeatedName: return "repeated name";
    }
    return "?";
}

ZipLimits limitsOf (int entries, juce::int64 total)
{
    ZipLimits l;
    l.maxEntries = entries;
    l.maxTotalBytes = total;
    return l;
}

/** What JUCE's reader unpacks from every entry, in all. */
juce::int64 unpackedByJuce (const juce::File& file)
{
    juce::ZipFile zip (file);
    juce::int64 total = 0;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        juce::MemoryOutputStream out;
        if (in != nullptr)
            total += out.writeFromInputStream (*in, -1);
    }
    return total;
}
} // namespace

TEST (SafeZip, RefusesEntriesThatShareBytesAndSizesBeyondTheTotalOrTheRatio)
{
    const auto dir = qtest::testHome().getChildFile ("zips");
    const auto kit = textBytes ("<KIT><ZONE path=\"kit:samples/a.wav\"/></KIT>");
    const auto plain = zipBytes ({ { "kits/A/kit.tbkit", kit }, { "kits/A/samples/a.wav", zeros (3000) } });
    // One deflated entry of 8 MiB zeros that five more names read too.
    const auto shared = withSharedEntries (zipBytes ({ { "kits/A/kit.tbkit", kit }, { "kits/A/samples/0.wav", zeros (8 << 20) } }), 1,
                                           { "kits/A/samples/1.wav", "kits/A/samples/2.wav", "kits/A/samples/3.wav",
                                             "kits/A/samples/4.wav", "kits/A/samples/5.wav" });
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        ZipLimits limits;
        ZipProblem expected;
    } cases[] = {
        { "a plain archive", plain, {}, ZipProblem::none },
        { "a stored archive far larger than its entries' text", zipBytes ({ { "a.wav", zeros (2 << 20) } }, 0), {}, ZipProblem::none },
        { "a tiny archive of text that deflates well", zipBytes ({ { "a.txt", textBytes (juce::String::repeatedString ("a", 500000)) } }),
          {}, ZipProblem::none },
        { "entries sharing one stream", shared, {}, ZipProblem::overlapping },
        { "one entry named twice", withSharedEntries (plain, 0, { "kits/A/again.tbkit" }), {}, ZipProblem::overlapping },
        { "64 MiB of zeros in one entry", zipBytes ({ { "a.wav", zeros (64 << 20) } }), {}, ZipProblem::tooLarge },
        { "8 MiB of zeros: below the allowance", zipBytes ({ { "a.wav", zeros (8 << 20) } }), {}, ZipProblem::none },
        { "a declared size far beyond the data", withDeclaredSize (plain, "kits/A/samples/a", 0x40000000u), {}, ZipProblem::tooLarge },
        { "declared sizes beyond the total", zipBytes ({ { "a.wav", zeros (3000) }, { "b.wav", zeros (3000) } }, 0),
          limitsOf (10, 5000), ZipProblem::tooLarge },
        { "declared sizes at the total", zipBytes ({ { "a.wav", zeros (3000) }, { "b.wav", zeros (3000) } }, 0),
          limitsOf (10, 6000), ZipProblem::none },
        { "more entries than allowed", plain, limitsOf (1, (juce::int64) 1 << 30), ZipProblem::tooManyEntries },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        const auto file = saved (dir.getChildFile (juce::String (n++) + ".zip"), c.bytes);
        EXPECT_STREQ (problemName (checkZip (file, c.limits)), problemName (c.expected)) << c.what;
        // The readers that ask only whether the names are safe (instrument imports) get the same rule.
        if (c.limits.maxTotalBytes == ZipLimits().maxTotalBytes)
            EXPECT_EQ (zipNamesAreSafe (file, c.limits.maxEntries), c.expected == ZipProblem::none) << c.what;
    }

    // The shared stream is what JUCE's reader would unpack six times over from one small file.
    const auto bomb = saved (dir.getChildFile ("bomb.zip"), shared);
    EXPECT_LT (bomb.getSize(), 100000);
    EXPECT_GE (unpackedByJuce (bomb), (juce::int64) 6 * (8 << 20));
}

// Two entries that unpack to one file, as the confinement reads names and as a disk that does not
// tell case apart stores them: whichever a reader takes, the other was there to be taken instead.
TEST (SafeZip, EntriesNamingOneFileAreRefused)
{
    const auto dir = qtest::testHome().getChildFile ("zips");
    const auto sound = zeros (9600), junk = textBytes ("junk");
    const struct
    {
        const char* what;
        juce::StringArray names; // the first gets the sound, the others junk
        ZipProblem expected;
    } cases[] = {
        { "one name twice", { "Lo Keys/a.wav", "Lo Keys/a.wav" }, ZipProblem::repeatedName },
        { "another case", { "Lo Keys/a.wav", "lo keys/A.WAV" }, ZipProblem::repeatedName },
        { "a backslash", { "Lo Keys/a.wav", "Lo Keys\\a.wav" }, ZipProblem::repeatedName },
        { "a \".\" and a doubled separator", { "Lo Keys/a.wav", "./Lo Keys//a.wav" }, ZipProblem::repeatedName },
        { "a folder of the file's name", { "Lo Keys/a.wav", "Lo Keys/a.wav/" }, ZipProblem::repeatedName },
        { "the same name in two folders", { "Lo Keys/a.wav", "Hi Keys/a.wav" }, ZipProblem::none },
        // Refused one by one wherever they are read: they unpack to nothing, so repeat nothing.
        { "a refused name twice", { "../a.wav", "..\\a.wav", "//host/a.wav", "\\\\host\\a.wav" }, ZipProblem::none },
        { "names that differ by a character", { "Lo Keys/a.wav", "Lo Keys/a .wav", "Lo Keys/a.wav.bak" }, ZipProblem::none },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        std::vector<std::pair<juce::String, juce::MemoryBlock>> entries;
        for (const auto& name : c.names)
            entries.emplace_back (name, entries.empty() ? sound : junk);
        const auto file = saved (dir.getChildFile ("repeat" + juce::String (n++) + ".zip"), zipBytes (entries));
        ASSERT_EQ (juce::ZipFile (file).getNumEntries(), c.names.size()) << c.what;
        EXPECT_STREQ (problemName (checkZip (file, {})), problemName (c.expected)) << c.what;
        EXPECT_EQ (zipNamesAreSafe (file, 100), c.expected == ZipProblem::none) << c.what;
    }
}

TEST (SafeZip, ANameThatIsNotUtf8IsRefusedAndNoZipPasses)
{
    const auto dir = qtest::testHome().getChildFile ("zips");
    auto bytes = zipBytes ({ { "kits/A/bad-name.wav", zeros (10) } });
    auto* b = static_cast<uint8_t*> (bytes.getData());
    const auto end = endRecordOf (bytes);
    const auto directory = read32 (b + end + 16);
    b[directory + 46 + 7] = 0xc3; // a lead byte without its continuation
    EXPECT_EQ (checkZip (saved (dir.getChildFile ("bad.zip"), bytes), {}), ZipProblem::badName);

    EXPECT_EQ (checkZip (saved (dir.getChildFile ("text.zip"), textBytes ("no archive at all")), {}), ZipProblem::none);
    EXPECT_EQ (checkZip (dir.getChildFile ("absent.zip"), {}), ZipProblem::none);
}

// JUCE's reader never checks an entry's CRC-32: the capped writer and the entry reader compare
// what they unpacked with the checksum the directory JUCE walks gives, and what differs leaves
// no file. Bytes after the end of the archive move nothing: its directory is found as JUCE finds it.
TEST (SafeZip, EntriesUnpackingToOtherBytesThanTheirChecksumSaysAreRefused)
{
    const auto dir = qtest::testHome().getChildFile ("checksums");
    const auto text = textBytes ("the entry's own bytes"), stored = zeros (70000);
    const auto good = zipBytes ({ { "a.txt", text }, { "b.bin", stored } });
    auto trailed = good;
    trailed.append (textBytes (juce::String::repeatedString ("junk", 100)).getData(), 400);
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool aIsWhole, bIsWhole;
    } cases[] = {
        { "true checksums", good, true, true },
        { "junk after the end record", trailed, true, true },
        { "a wrong checksum on the text", withWrongChecksum (good, "a.txt"), false, true },
        { "a wrong checksum on the long entry", withWrongChecksum (good, "b.bin"), true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = saved (dir.getChildFile ("archive.zip"), c.bytes);
        juce::FileInputStream in (file);
        const auto checksums = entryChecksums (in);
        juce::ZipFile zip (file);
        ASSERT_EQ (zip.getNumEntries(), 2);
        ASSERT_EQ ((int) checksums.size(), 2);
        EXPECT_FALSE (checksumAt (checksums, 2).has_value());
        for (int i = 0; i < 2; ++i)
        {
            const bool whole = i == 0 ? c.aIsWhole : c.bIsWhole;
            const auto target = dir.getChildFile ("out" + juce::String (i));
            std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (i));
            juce::int64 written = 0;
            EXPECT_EQ (writeCapped (*entry, target, 1 << 20, written, checksumAt (checksums, i)),
                       whole ? EntryWrite::whole : EntryWrite::badChecksum) << i;
            EXPECT_EQ (target.existsAsFile(), whole) << i;
            juce::MemoryBlock data;
            EXPECT_EQ (readEntry (zip, i, 1 << 20, data, checksumAt (checksums, i)), whole) << i;
            EXPECT_EQ (entryMatches (zip, i, 1 << 20, checksumAt (checksums, i)), whole) << i;
            // Without a checksum to go by the bytes are taken as they come.
            EXPECT_TRUE (readEntry (zip, i, 1 << 20, data, std::nullopt)) << i;
            EXPECT_EQ (data, i == 0 ? text : stored) << i;
            target.deleteFile();
        }
    }

    // An entry longer than its limit is refused as such, and leaves nothing either.
    const auto file = saved (dir.getChildFile ("archive.zip"), good);
    juce::FileInputStream in (file);
    const auto checksums = entryChecksums (in);
    juce::ZipFile zip (file);
    std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (1));
    juce::int64 written = 0;
    const auto target = dir.getChildFile ("long");
    EXPECT_EQ (writeCapped (*entry, target, 1000, written, checksumAt (checksums, 1)), EntryWrite::overLimit);
    EXPECT_FALSE (target.exists());
}
} // namespace qv::files::test
