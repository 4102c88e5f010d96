/*
 * Builds zip archives with a multisample.xml map and sample entries, reads them with
 * readBitwigMultisample, and checks both the record returned and what was left on disk. The reader
 * extracts samples into the import folder it is given, so the tests look there for reuse, for
 * leftovers and for anything written outside it. Hostile names, links, false sizes and too many
 * entries are each mixed with, or compared against, input the reader accepts, so that a refusal
 * can be pinned on one cause. Every test has its own scratch folder, and the import folder lies
 * inside it.
 */
#include "platform/Paths.h"
#include "sampler/import/Bitwig.h"
#include "sampler/import/tests/ImportFiles.h"
#include "sampler/import/tests/ZipWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace qv::sampler::importer
{
namespace
{
using importfiles::Folder;
using zipwriter::Entry;
using zipwriter::textBlock;

// The tone is written to a scratch folder of its own and read back, so only the bytes remain. The
// same hz has to give the same bytes on each call, because one test compares an extracted sample
// with a second call.
juce::MemoryBlock toneBytes (double hz)
{
    Folder scratch;
    juce::MemoryBlock bytes;
    importfiles::tone (scratch, "t.wav", hz, 60, 0.2).loadFileAsData (bytes);
    return bytes;
}

juce::File archive (const Folder& folder, const juce::String& name, const std::vector<Entry>& entries)
{
    const auto file = folder.file (name);
    // The name may hold folders, as in "one/Pad.multisample", and replacing a file's data does not
    // create them.
    file.getParentDirectory().createDirectory();
    const auto bytes = zipwriter::build (entries);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

// rootAttributes follows the tag name directly and so begins with a blank. Passing "" leaves the
// name attribute out, which is not the same as passing an empty name.
juce::String map (const juce::String& samples, const juce::String& rootAttributes = " name=\"Strings\"")
{
    return "<?xml version=\"1.0\"?><multisample" + rootAttributes + ">" + samples + "</multisample>";
}

/** Every path below dir, links included and not followed. */
juce::StringArray everything (const juce::File& dir)
{
    juce::StringArray paths;
    std::error_code e;
    // Without the option to follow directory links, the iterator lists a link but does not enter
    // it. The error_code overloads keep a folder that can't be read from throwing: the walk ends
    // and the paths gathered so far are returned.
    for (std::filesystem::recursive_directory_iterator it (dir.getFullPathName().toStdString(), e), end; ! e && it != end; it.increment (e))
        paths.add (juce::String (it->path().string()) + (it->is_symlink() ? " (link)" : ""));
    return paths;
}
} // namespace

// Each archive holds both tones but its map names only one, so a single region shows that the map
// decides and not the entries. Some values change on the way: tune 0.5 becomes 50, a gain of -80
// is held at -60, and key low 70 with high 50 becomes 70 to 70. Loop modes are matched with their
// case, so "Loop" does not loop, and a lone round-robin sample expects position 1 of 2.
TEST (BitwigMultisamples, ElementsBecomeRegionFields)
{
    struct Case
    {
        juce::String sample;
        std::function<void (const ImportedRegion&)> check;
    } cases[] = {
        { "<sample file=\"a.wav\"/>", [] (const ImportedRegion& r) { EXPECT_EQ (r.keyLo, 0); EXPECT_EQ (r.keyHi, 127); EXPECT_EQ (r.root, 60); EXPECT_EQ (r.velLo, 1); EXPECT_FALSE (r.loop); } },
        { "<sample file=\"a.wav\"><key root=\"64\" low=\"70\" high=\"50\"/></sample>", [] (const ImportedRegion& r) { EXPECT_EQ (r.root, 64); EXPECT_EQ (r.keyLo, 70); EXPECT_EQ (r.keyHi, 70); } },
        { "<sample file=\"a.wav\"><velocity low=\"0\" high=\"300\"/></sample>", [] (const ImportedRegion& r) { EXPECT_EQ (r.velLo, 1); EXPECT_EQ (r.velHi, 127); } },
        { "<sample file=\"a.wav\"><loop mode=\"off\" start=\"10\" stop=\"900\"/></sample>",
          [] (const ImportedRegion& r) { EXPECT_FALSE (r.loop); EXPECT_EQ (r.loopStart, 10.0); EXPECT_EQ (r.loopEnd, 900.0); } },
        { "<sample file=\"a.wav\"><loop mode=\"sustain\" start=\"10\"/></sample>", [] (const ImportedRegion& r) { EXPECT_TRUE (r.loop); EXPECT_EQ (r.loopEnd, -1.0); } },
        { "<sample file=\"a.wav\"><loop mode=\"Loop\"/></sample>", [] (const ImportedRegion& r) { EXPECT_FALSE (r.loop); } },
        { "<sample file=\"a.wav\" tune=\"0.5\" gain=\"-80\" sample-start=\"-4\" sample-stop=\"5000\"/>",
          [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.tune, 50.0f); EXPECT_FLOAT_EQ (r.volume, -60.0f); EXPECT_EQ (r.offset, 0.0); EXPECT_EQ (r.end, 5000.0); } },
        { "<sample file=\"a.wav\" zone-logic=\"round-robin\"/>", [] (const ImportedRegion& r) { EXPECT_EQ (r.rrPos, 1); EXPECT_EQ (r.rrCount, 2); } },
        { "<sample file=\"Samples\\b.wav\"/>", [] (const ImportedRegion& r) { EXPECT_TRUE (r.sample.endsWith ("/Samples/b.wav")) << r.sample; } },
    };
    Folder folder;
    const auto tone = toneBytes (220.0);
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sample);
        // The number makes a new archive for each case, and since it is in the file's name but not
        // in the map's, the name "Strings" checked below can only come from the map.
        const auto file = archive (folder, "Strings " + juce::String (++n) + ".multisample",
                                   { { "multisample.xml", textBlock (map (c.sample)) }, { "a.wav", tone }, { "Samples/b.wav", tone } });
        const auto record = readBitwigMultisample (file.getFullPathName(), folder.file ("Imported"));
        ASSERT_TRUE (record.error.isEmpty()) << record.error;
        ASSERT_EQ (record.regions.size(), 1u);
        EXPECT_EQ (record.name, "Strings");
        // The region names a file that is really there, not just a path worked out from the map.
        EXPECT_TRUE (juce::File (record.regions[0].sample).existsAsFile());
        EXPECT_TRUE (platform::isInside (folder.file ("Imported"), juce::File (record.regions[0].sample)));
        c.check (record.regions[0]);
    }
}

TEST (BitwigMultisamples, CountsAndNames)
{
    Folder folder;
    const auto tone = toneBytes (220.0);
    auto read = [&] (const juce::String& name, const juce::String& xml)
    {
        return readBitwigMultisample (archive (folder, name, { { "multisample.xml", textBlock (xml) }, { "a.wav", tone } }).getFullPathName(),
                                      folder.file ("Imported"));
    };
    // The map has no name attribute here, so the file's name without its extension stands in. The
    // archive below has one that is empty, and that is kept as empty.
    const auto counted = read ("X.multisample", map ("<sample file=\"a.wav\"><key track=\"0\"/><loop mode=\"ping-pong\"/></sample>", ""));
    EXPECT_EQ (counted.name, "X");
    EXPECT_EQ (counted.source, "Bitwig multisample");
    EXPECT_EQ (counted.ignored.at ("key tracking off"), 1);
    EXPECT_EQ (counted.ignored.at ("back and forth loops"), 1);
    // A ping-pong loop is counted as not played as such, yet the region still loops.
    EXPECT_TRUE (counted.regions.at (0).loop);
    EXPECT_EQ (read ("Y.multisample", map ("<sample file=\"a.wav\"/>", " name=\"\"")).name, "");
}

TEST (BitwigMultisamples, TheSameArchiveReusesItsSamplesAndAnotherOfItsNameGetsItsOwn)
{
    Folder folder;
    const auto xml = textBlock (map ("<sample file=\"a.wav\"/>"));
    // Both archives are called Pad.multisample and share this map; they differ in their folder and
    // in the bytes of a.wav.
    const auto first = archive (folder, "one/Pad.multisample", { { "multisample.xml", xml }, { "a.wav", toneBytes (220.0) } });
    const auto imported = folder.file ("Imported");
    const auto a = readBitwigMultisample (first.getFullPathName(), imported);
    ASSERT_EQ (a.regions.size(), 1u);
    const juce::File written (a.regions[0].sample);
    ASSERT_TRUE (written.replaceWithText ("kept")); // a second extraction would overwrite this
    // The same archive and the same import folder as before, so the path has to come out the same
    // and the marker text has to survive.
    const auto again = readBitwigMultisample (first.getFullPathName(), imported);
    ASSERT_EQ (again.regions.size(), 1u);
    EXPECT_EQ (again.regions[0].sample, written.getFullPathName());
    EXPECT_EQ (written.loadFileAsString(), "kept");

    const auto second = archive (folder, "two/Pad.multisample", { { "multisample.xml", xml }, { "a.wav", toneBytes (440.0) } });
    const auto b = readBitwigMultisample (second.getFullPathName(), imported);
    ASSERT_EQ (b.regions.size(), 1u);
    // Had the second archive landed on the first one's path, its region would play the wrong
    // sample or overwrite one that an earlier import still uses.
    EXPECT_NE (b.regions[0].sample, written.getFullPathName());
    juce::MemoryBlock extracted;
    juce::File (b.regions[0].sample).loadFileAsData (extracted);
    EXPECT_EQ (extracted, toneBytes (440.0));
    // Looks through the whole import folder after three reads, so no file or folder with ".part"
    // in its name may outlast a read that worked.
    EXPECT_FALSE (everything (imported).joinIntoString ("\n").contains (".part"));
}

TEST (BitwigMultisamples, HostileEntriesNeverWriteOutsideTheImportFolder)
{
    Folder folder;
    const auto tone = toneBytes (220.0);
    // Climbing paths, a full path, drive paths with and without a slash, server paths and a device
    // path, written with either separator.
    const juce::StringArray hostile { "../evil.wav", "a/../../evil.wav", "/tmp/evil.wav", "C:/evil.wav", "C:evil.wav", "\\\\host\\share\\evil.wav",
                                      "//host/share/evil.wav", "\\\\.\\pipe\\evil", "..\\evil.wav" };
    std::vector<Entry> entries;
    juce::String samples;
    for (const auto& name : hostile)
    {
        // These carry the same tone as good.wav, which is accepted, so the name is all that sets
        // them apart. Each is also named in the map, so the reader has a reason to extract it.
        entries.push_back ({ name, tone });
        samples << "<sample file=\"" << name << "\"/>";
    }
    // A link that would point out, and a file written through a link-named folder.
    entries.push_back ({ "link.wav", textBlock ("/etc/passwd"), true });
    // As a link this would point at the scratch folder itself, and dir/through.wav would then be
    // written there, outside the import folder.
    entries.push_back ({ "dir", textBlock (folder.dir.getFullPathName()), true });
    entries.push_back ({ "dir/through.wav", tone });
    entries.push_back ({ "good.wav", tone });
    samples << "<sample file=\"link.wav\"/><sample file=\"dir\"/><sample file=\"dir/through.wav\"/><sample file=\"good.wav\"/>";
    entries.push_back ({ "multisample.xml", textBlock (map (samples)) });
    const auto file = archive (folder, "in/Evil.multisample", entries);
    const auto imported = folder.file ("in/Imported");

    const auto record = readBitwigMultisample (file.getFullPathName(), imported);
    // The two are good.wav and dir/through.wav: as dir is not made as a link, the second goes into
    // a plain folder of that name inside the import folder.
    ASSERT_EQ (record.regions.size(), 2u) << record.missing.joinIntoString (", ");
    for (const auto& r : record.regions)
        EXPECT_TRUE (platform::isInside (imported, juce::File (r.sample))) << r.sample;
    // Refused names are listed with forward slashes, so "\\.\pipe\evil" has to be looked up as
    // "//./pipe/evil".
    for (const auto& name : hostile)
        EXPECT_TRUE (record.missing.contains (name.replaceCharacter ('\\', '/'))) << name;
    EXPECT_TRUE (record.missing.contains ("link.wav"));
    EXPECT_TRUE (record.missing.contains ("dir"));
    // Nothing beside the archive but the import folder, no link anywhere, nothing in /tmp.
    const auto all = everything (folder.dir);
    // Walks the whole scratch folder and not just the import folder, since a file that got out
    // would lie beside it or above it.
    for (const auto& path : all)
    {
        EXPECT_FALSE (path.endsWith (" (link)")) << path;
        EXPECT_TRUE (path == file.getFullPathName() || path == file.getParentDirectory().getFullPathName()
                     || platform::isInside (imported, juce::File (path)) || path == imported.getFullPathName())
            << path;
    }
    // Outside the scratch folder, so the walk above can't see it. A file of that name left by
    // something else fails the test too.
    EXPECT_FALSE (juce::File ("/tmp/evil.wav").exists());
}

// Three samples for one budget: liar.wav declares 1000 bytes but unpacks to 4 MiB, big.wav is 4
// MiB and more than the budget of 1 MiB, and small.wav fits.
TEST (BitwigMultisamples, EntriesAreWrittenOnlyUpToWhatTheyDeclareAndTheImportsBudget)
{
    Folder folder;
    // 4 << 20 is 4194304 bytes, all zero, so that they pack down to very little.
    juce::MemoryBlock zeros (4 << 20, true);
    const auto xml = textBlock (map ("<sample file=\"liar.wav\"/><sample file=\"big.wav\"/><sample file=\"small.wav\"/>"));
    const auto file = archive (folder, "Bomb.multisample",
                               { { "multisample.xml", xml }, { "liar.wav", zeros, false, true, 1000 }, { "big.wav", zeros, false, true },
                                 { "small.wav", toneBytes (220.0) } });
    // More than 8 MiB of samples in under 100000 bytes: the archive's own size tells nothing of
    // what it writes.
    ASSERT_LT (file.getSize(), 100000);
    const auto imported = folder.file ("Imported");
    WriteLimits limits;
    limits.bytes = 1 << 20;
    const auto record = readBitwigMultisample (file.getFullPathName(), imported, nullptr, limits);
    // small.wav comes last in the map, so refusing the two before it neither ends the import nor
    // leaves too little of the budget for it.
    ASSERT_EQ (record.regions.size(), 1u);
    EXPECT_TRUE (record.regions[0].sample.endsWith ("small.wav"));
    EXPECT_TRUE (record.missing.contains ("liar.wav"));
    EXPECT_TRUE (record.missing.contains ("big.wav"));
    const auto extraction = juce::File (record.regions[0].sample).getParentDirectory();
    EXPECT_EQ (extraction.getNumberOfChildFiles (juce::File::findFiles), 1); // the cut files are gone
}

TEST (BitwigMultisamples, ArchivesOfTooManyEntriesAreRefusedBeforeAnythingIsMade)
{
    Folder folder;
    std::vector<Entry> entries;
    // The map names e0.wav, which is in the archive, so the number of entries is the only reason
    // for having no region. With the map there are 100001 entries.
    entries.push_back ({ "multisample.xml", textBlock (map ("<sample file=\"e0.wav\"/>")) });
    for (int i = 0; i < 100000; ++i)
        entries.push_back ({ "e" + juce::String (i) + ".wav", {} });
    const auto file = archive (folder, "Many.multisample", entries);
    const auto imported = folder.file ("Imported");
    const auto record = readBitwigMultisample (file.getFullPathName(), imported);
    EXPECT_FALSE (record.error.isEmpty());
    EXPECT_TRUE (record.regions.empty());
    // Not even an empty import folder may appear, so the count has to be judged before the folder
    // is created.
    EXPECT_FALSE (imported.exists());
}

// The map's name is matched with its case, so Multisample.XML counts as no map at all, while
// sample entries are compared without it: a.wav and A.WAV are one file on a file system that
// ignores case. A map whose samples all lack an entry or a name gives "no samples in it".
TEST (BitwigMultisamples, DamagedArchivesSayWhy)
{
    Folder folder;
    const auto tone = toneBytes (220.0);
    struct Case
    {
        juce::File file;
        const char* error;
    } cases[] = {
        { importfiles::text (folder, "Text.multisample", "not a zip"), "not a Bitwig multisample" },
        { archive (folder, "NoMap.multisample", { { "a.wav", tone } }), "not a Bitwig multisample" },
        { archive (folder, "CaseMap.multisample", { { "Multisample.XML", textBlock (map ("<sample file=\"a.wav\"/>")) }, { "a.wav", tone } }), "not a Bitwig multisample" },
        { archive (folder, "BadMap.multisample", { { "multisample.xml", textBlock ("plain words") } }), "its map can't be read" },
        { archive (folder, "OtherMap.multisample", { { "multisample.xml", textBlock ("<other/>") } }), "its map can't be read" },
        { archive (folder, "Empty.multisample", { { "multisample.xml", textBlock (map ("<sample file=\"gone.wav\"/><sample/>")) } }), "no samples in it" },
        // The reader would take the first of two entries of one name, an extraction the last.
        { archive (folder, "Twice.multisample", { { "multisample.xml", textBlock (map ("<sample file=\"a.wav\"/>")) }, { "a.wav", tone },
                                                  { "a.wav", textBlock ("junk") } }),
          "its archive holds a file twice" },
        { archive (folder, "TwiceInCase.multisample", { { "multisample.xml", textBlock (map ("<sample file=\"a.wav\"/>")) }, { "a.wav", tone },
                                                        { "A.WAV", textBlock ("junk") } }),
          "its archive holds a file twice" },
        { folder.file ("Absent.multisample"), "not a Bitwig multisample" },
    };
    // The cases share one import folder, which is no conflict since each is refused or ends
    // without a region.
    for (const auto& c : cases)
    {
        const auto record = readBitwigMultisample (c.file.getFullPathName(), folder.file ("Imported"));
        EXPECT_EQ (record.error, c.error) << c.file.getFileName();
        // An error and regions exclude each other here, even for the archives with a repeated
        // name, whose first a.wav is a proper tone.
        EXPECT_TRUE (record.regions.empty());
        EXPECT_FALSE (record.missing.contains ("")); // a sample naming no file lists no name
    }
}
} // namespace qv::sampler::importer
