/*
 * Writes small instrument files with Builder, reads them back with readLogicExs and checks the
 * regions, counts and errors that come out; the sample search, findExsSample, is also tested
 * directly. Zones name their group and sample by index, counted from 0 in the order the chunks
 * were added, so the order of calls on a Builder is part of the test data. The library folders and
 * the sample index are shared by the whole process. Library points them into its own folder and
 * puts the defaults back when it goes.
 */
#include "sampler/import/Exs.h"
#include "sampler/import/tests/ExsBuilder.h"
#include "sampler/import/tests/ImportFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace qv::sampler::importer
{
namespace
{
using exsbuild::Builder;
using exsbuild::GroupFields;
using exsbuild::ZoneFields;
using importfiles::Folder;

/** A folder with an instrument's sample beside it, and library folders of its own. */
struct Library
{
    // The folder member is ready before this body runs, so the library folders can be set inside
    // it and searches stay away from the user's own. The refresh drops what an earlier search may
    // have indexed. The index is filled by the first search, not here, which is why tests can
    // still add files after making a Library.
    Library()
    {
        setExsLibraryFolders ({ folder.file ("home/Music/Audio Music Apps/Samples"), folder.file ("home/Music/Audio Music Apps/Sampler Instruments") });
        refreshExsSampleIndex();
        importfiles::tone (folder, "inst/Piano C3.aif", 130.81);
    }
    // The folders belong to the process: a later test meets the ones it would meet alone.
    ~Library()
    {
        // This body runs before the folder member is destroyed, so the process stops pointing at
        // the folder while it still exists.
        useDefaultExsLibraryFolders();
        refreshExsSampleIndex();
    }
    // A second call with the same name replaces the file, so a test reads one instrument before it
    // writes the next, or gives each its own name.
    juce::File instrument (const Builder& b, const juce::String& name = "inst/Piano.exs") const
    {
        const auto file = folder.file (name);
        b.write (file);
        return file;
    }
    Folder folder;
};

// Starts an instrument with its header chunk and nothing else; the caller adds groups, zones and
// the sample. The magic is written as given, whatever the byte order, so the two have to be chosen
// to match.
Builder withSample (bool bigEndian = true, const char* magic = "SOBT")
{
    Builder b;
    b.bigEndian = bigEndian;
    b.magic = magic;
    b.header ("Grand");
    return b;
}

// The stored folder does not exist here, which makes the reader fall back on the sample beside the
// instrument. Called once per Builder, this becomes sample 0, the index a ZoneFields holds by
// default.
void sample (Builder& b, const char* file = "Piano C3.aif") { b.sample ("Piano C3.aif", "/Volumes/Old Drive/Samples", file); }
} // namespace

TEST (LogicExsZones, FieldsBecomeRegionFields)
{
    struct Case
    {
        const char* what;
        // Starts from a default ZoneFields, so a case names just the fields it is about. Options 7
        // sets the three lowest bits, 1, 2 and 4, which yield one shot, fixed pitch and reverse
        // together. Pan is divided by 50 and held to -1..1: 25 gives 0.5, and -100 gives -2, cut
        // to -1. Volume is held to -60..24 dB. A high velocity of 0 means no upper limit and reads
        // as 127.
        std::function<void (ZoneFields&)> set;
        std::function<void (const ImportedRegion&)> check;
    } cases[] = {
        { "options", [] (ZoneFields& z) { z.options = 7; }, [] (const ImportedRegion& r) { EXPECT_TRUE (r.oneShot); EXPECT_TRUE (r.fixedPitch); EXPECT_TRUE (r.reverse); } },
        { "no options", [] (ZoneFields&) {}, [] (const ImportedRegion& r) { EXPECT_FALSE (r.oneShot || r.fixedPitch || r.reverse || r.loop); } },
        { "keys past 127", [] (ZoneFields& z) { z.root = 200; z.keyLo = 130; z.keyHi = 0xff; },
          [] (const ImportedRegion& r) { EXPECT_EQ (r.root, 127); EXPECT_EQ (r.keyLo, 127); EXPECT_EQ (r.keyHi, 127); } },
        { "high key under low", [] (ZoneFields& z) { z.keyLo = 60; z.keyHi = 50; }, [] (const ImportedRegion& r) { EXPECT_EQ (r.keyHi, 60); } },
        { "zero velocities", [] (ZoneFields& z) { z.velLo = 0; z.velHi = 0; }, [] (const ImportedRegion& r) { EXPECT_EQ (r.velLo, 1); EXPECT_EQ (r.velHi, 127); } },
        { "high velocity under low", [] (ZoneFields& z) { z.velLo = 90; z.velHi = 20; }, [] (const ImportedRegion& r) { EXPECT_EQ (r.velHi, 90); } },
        { "signed bytes", [] (ZoneFields& z) { z.fine = -20; z.pan = -100; z.volume = -80; z.coarse = -12; },
          [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.tune, -20.0f); EXPECT_FLOAT_EQ (r.pan, -1.0f); EXPECT_FLOAT_EQ (r.volume, -60.0f); EXPECT_FLOAT_EQ (r.transpose, -12.0f); } },
        { "pan and volume", [] (ZoneFields& z) { z.pan = 25; z.volume = 30; }, [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.pan, 0.5f); EXPECT_FLOAT_EQ (r.volume, 24.0f); } },
        { "frames", [] (ZoneFields& z) { z.start = -5; z.end = 40000; z.loopStart = 100; z.loopEnd = 900; z.crossfade = -3; z.loopOptions = 1; },
          [] (const ImportedRegion& r) { EXPECT_EQ (r.offset, 0.0); EXPECT_EQ (r.end, 40000.0); EXPECT_EQ (r.loopStart, 100.0); EXPECT_EQ (r.loopEnd, 900.0);
                                         // The negative crossfade and start read as 0, while the
                                         // loop points pass through as frames; loopOptions 1 is
                                         // what turns the loop on.
                                         EXPECT_EQ (r.crossfade, 0.0f); EXPECT_TRUE (r.loop); } },
        { "no end", [] (ZoneFields& z) { z.end = 0; }, [] (const ImportedRegion& r) { EXPECT_EQ (r.end, -1.0); } },
    };
    Library library;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A Builder only ever appends, so each case needs a fresh one.
        auto b = withSample();
        ZoneFields z;
        c.set (z);
        // The zone goes in before the sample it names, so the reader can't look samples up until
        // it has walked all the chunks.
        b.zone (z);
        sample (b);
        const auto record = readLogicExs (library.instrument (b).getFullPathName());
        ASSERT_TRUE (record.error.isEmpty()) << record.error;
        ASSERT_EQ (record.regions.size(), 1u);
        // The name comes from the header chunk; the file itself is called Piano.
        EXPECT_EQ (record.name, "Grand");
        EXPECT_EQ (record.source, "Logic Sampler");
        EXPECT_EQ (record.regions[0].sample, library.folder.file ("inst/Piano C3.aif").getFullPathName()); // the stored folder is not here
        c.check (record.regions[0]);
    }
}

TEST (LogicExsChunks, BothByteOrdersAndTheMaskedSizesReadAlike)
{
    Library library;
    // Builds the same instrument in each form, so that any difference between the records comes
    // from the byte order or the size bits.
    auto build = [] (bool bigEndian, const char* magic, std::uint32_t sizeBits)
    {
        Builder b;
        b.bigEndian = bigEndian;
        b.magic = magic;
        b.header ("Grand");
        // An extra chunk ahead of the group and zone. With bits 0xabcd8000 its size of 20 (0x14)
        // is stored as 0xabcd8014, and the reader has to drop the added bits to find where the
        // next chunk starts. Taken at face value, the size would end the walk before any zone was
        // read.
        b.chunk (0, "", exsbuild::Bytes (20, 0), sizeBits);
        b.group ({ -3, 10, 0, 0, -1, 0, 0 });
        ZoneFields z;
        z.keyLo = 48;
        z.keyHi = 72;
        z.root = 60;
        // 70000 does not fit in 16 bits, so reading half of the field would show.
        z.start = 70000;
        // Four different bytes: read in the wrong order they would give 0x04030201.
        z.loopStart = 0x01020304;
        z.group = 0;
        b.zone (z);
        b.parameters();
        // The data is all zeros, so the file field is empty and the sample is found by the name in
        // the header. Its 600 bytes are more than the 592 that Builder::sample writes, and the
        // reader has to accept the longer chunk.
        b.chunk (3, "Piano C3.aif", exsbuild::Bytes (600, 0), sizeBits);
        return b;
    };
    const auto reference = readLogicExs (library.instrument (build (true, "SOBT", 0), "inst/big.exs").getFullPathName());
    ASSERT_EQ (reference.regions.size(), 1u) << reference.error;
    // The reference is checked against fixed numbers first; otherwise the comparisons below could
    // agree on values that are wrong in every form.
    EXPECT_EQ (reference.regions[0].offset, 70000.0);
    EXPECT_EQ (reference.regions[0].loopStart, (double) 0x01020304);
    EXPECT_FLOAT_EQ (reference.regions[0].volume, -3.0f);
    // The group's pan of 10 is added to the zone's 0, and 10 / 50 = 0.2.
    EXPECT_FLOAT_EQ (reference.regions[0].pan, 0.2f);
    EXPECT_EQ (reference.ignored.at ("the instrument's own settings (envelopes, filter, modulation)"), 1);
    struct Case
    {
        // Builder applies the byte order to its 32-bit fields but not to the magic, so the
        // little-endian cases spell it backwards: TBOS for SOBT, JBOS for SOBJ. The bits are set
        // in the SOBJ forms only and leave the low 15 bits free, enough for 600.
        bool bigEndian;
        const char* magic;
        std::uint32_t bits;
    } cases[] = { { false, "TBOS", 0 }, { true, "SOBJ", 0xabcd8000u }, { false, "JBOS", 0x7fff8000u } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.magic);
        const auto record = readLogicExs (library.instrument (build (c.bigEndian, c.magic, c.bits), juce::String ("inst/") + c.magic + ".exs").getFullPathName());
        ASSERT_EQ (record.regions.size(), 1u) << record.error;
        const auto& a = reference.regions[0];
        const auto& r = record.regions[0];
        EXPECT_EQ (std::tie (r.sample, r.keyLo, r.keyHi, r.root, r.velLo, r.velHi), std::tie (a.sample, a.keyLo, a.keyHi, a.root, a.velLo, a.velHi));
        EXPECT_EQ (std::tie (r.offset, r.end, r.loopStart, r.loopEnd, r.volume, r.pan), std::tie (a.offset, a.end, a.loopStart, a.loopEnd, a.volume, a.pan));
        EXPECT_EQ (record.name, reference.name);
    }
}

TEST (LogicExsChunks, HostileSizesAndIndicesNameNothing)
{
    Library library;
    struct Case
    {
        const char* what;
        std::function<void (Builder&)> add;
        // A zone whose sample index is out of range yields no region, while one with a bad group
        // index still plays, just without a group. After a size that can't be right nothing more
        // is read: 0xfffffff0 is -16 as a signed number, and the zone and sample behind it are
        // lost. The sample index lies in data bytes 92 to 95, so a zone of 95 bytes lacks its last
        // byte.
        size_t regions;
    } cases[] = {
        { "negative sample index", [] (Builder& b) { ZoneFields z; z.sample = -1; b.zone (z); sample (b); }, 0 },
        { "sample index past the list", [] (Builder& b) { ZoneFields z; z.sample = 0x7fffffff; b.zone (z); sample (b); }, 0 },
        { "negative group index keeps the zone's own values", [] (Builder& b) { ZoneFields z; z.group = -2; b.zone (z); sample (b); }, 1 },
        { "group index past the list", [] (Builder& b) { ZoneFields z; z.group = 0x40000000; b.zone (z); sample (b); }, 1 },
        { "a chunk size past the end stops the walk", [] (Builder& b) { ZoneFields z; b.zone (z); sample (b); b.chunk (1, "", exsbuild::Bytes (96, 0), 0x7fff0000u); }, 1 },
        { "a size that reads negative stops the walk", [] (Builder& b) { b.chunk (3, "x", {}, 0xfffffff0u); ZoneFields z; b.zone (z); sample (b); }, 0 },
        { "a zone too short is no zone", [] (Builder& b) { ZoneFields z; b.zone (z, 95); sample (b); }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto b = withSample();
        c.add (b);
        const auto record = readLogicExs (library.instrument (b).getFullPathName());
        EXPECT_EQ (record.regions.size(), c.regions) << record.error;
    }
    // The last chunk's size sums past the end: what came before it is kept.
    auto b = withSample();
    b.zone ({});
    sample (b);
    b.chunk (1, "", exsbuild::Bytes (10, 0));
    // Going back over 10 data bytes and the 84 of the header reaches the start of the last chunk,
    // and byte 7 is the lowest byte of its big-endian size at 4 to 7. The size thus turns from 10
    // into 0x60, or 96, long enough for a zone but past the end of the file.
    b.bytes[b.bytes.size() - 10 - 84 + 7] = 0x60; // its size now 10 + 96 with 10 bytes of data
    EXPECT_EQ (readLogicExs (library.instrument (b).getFullPathName()).regions.size(), 1u);
}

TEST (LogicExsGroups, LevelsVelocitiesTakesAndPickedGroupsFoldIn)
{
    Library library;
    struct Case
    {
        const char* what;
        // Filled by position: volume, pan, low and high velocity, sequence, select mode, select
        // value. High velocity 0 sets no limit, so the groups that leave both velocities at 0 do
        // not narrow their zones.
        std::vector<GroupFields> groups;
        // Also by position. The sixth to ninth numbers are the key and velocity ranges, and the
        // last two are the group and sample indices.
        std::vector<ZoneFields> zones;
        std::function<void (const ImportedInstrument&)> check;
    } cases[] = {
        { "a group's velocities drop a zone outside them, uncounted", { { 0, 0, 64, 127 } }, { { 0, 60, 0, 0, 0, 0, 127, 1, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
          [] (const ImportedInstrument& r) { EXPECT_TRUE (r.regions.empty()); EXPECT_TRUE (r.ignored.empty()); EXPECT_EQ (r.error, "none of its samples were found"); } },
        { "a group narrows the velocities", { { 6, -25, 20, 100 } }, { { 0, 60, 0, 0, 3, 0, 127, 1, 127, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
          [] (const ImportedInstrument& r) { ASSERT_EQ (r.regions.size(), 1u); EXPECT_EQ (r.regions[0].velLo, 20); EXPECT_EQ (r.regions[0].velHi, 100);
                                             // Zone and group add up: 3 + 6 = 9 dB, and a pan of 0
                                             // - 25 = -25, over 50, is -0.5. The velocities are
                                             // the overlap of 1..127 and 20..100.
                                             EXPECT_FLOAT_EQ (r.regions[0].volume, 9.0f); EXPECT_FLOAT_EQ (r.regions[0].pan, -0.5f); } },
        { "two round-robin groups", { { 0, 0, 0, 0, 0, 2 }, { 0, 0, 0, 0, 1, 2 } },
          { { 0, 60, 0, 0, 0, 48, 60, 1, 127, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, { 0, 60, 0, 0, 0, 48, 60, 1, 127, 0, 0, 0, 0, 0, 0, 0, 1, 0 } },
          [] (const ImportedInstrument& r) { ASSERT_EQ (r.regions.size(), 2u); EXPECT_EQ (r.regions[0].rrPos, 1); EXPECT_EQ (r.regions[1].rrPos, 2);
                                             EXPECT_EQ (r.regions[0].rrCount, 2); EXPECT_EQ (r.regions[1].rrCount, 2); } },
        { "three round-robin groups", { { 0, 0, 0, 0, 0, 2 }, { 0, 0, 0, 0, 1, 2 }, { 0, 0, 0, 0, -1, 2 } },
          { { 0, 60, 0, 0, 0, 48, 60, 1, 127, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, { 0, 60, 0, 0, 0, 48, 60, 1, 127, 0, 0, 0, 0, 0, 0, 0, 1, 0 },
            { 0, 60, 0, 0, 0, 48, 60, 1, 127, 0, 0, 0, 0, 0, 0, 0, 2, 0 } },
          [] (const ImportedInstrument& r) { ASSERT_EQ (r.regions.size(), 3u); EXPECT_EQ (r.regions[2].rrPos, 3);
                                             // The third group has sequence -1 and still takes a
                                             // turn, after the two that are numbered.
                                             for (const auto& x : r.regions) EXPECT_EQ (x.rrCount, 3); } },
        { "ranked groups keep the lowest", { { 0, 0, 0, 0, -1, 6, 3 }, { 0, 0, 0, 0, -1, 6, 1 } },
          { { 0, 60, 0, 0, 0, 48, 60, 1, 127, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, { 0, 61, 0, 0, 0, 48, 60, 1, 127, 0, 0, 0, 0, 0, 0, 0, 1, 0 } },
          [] (const ImportedInstrument& r) { ASSERT_EQ (r.regions.size(), 1u); EXPECT_EQ (r.regions[0].root, 61);
                                             // The second group wins with select value 1 against
                                             // 3, although it comes later in the file; root 61
                                             // marks its zone.
                                             EXPECT_EQ (r.ignored.at ("groups picked by a controller, an articulation or a key (the first plays)"), 1); } },
        { "controller groups apart both play", { { 0, 0, 0, 0, -1, 1 }, { 0, 0, 0, 0, -1, 3 } },
          { { 0, 60, 0, 0, 0, 0, 59, 1, 127, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, { 0, 61, 0, 0, 0, 60, 127, 1, 127, 0, 0, 0, 0, 0, 0, 0, 1, 0 } },
          [] (const ImportedInstrument& r) { EXPECT_EQ (r.regions.size(), 2u); EXPECT_TRUE (r.ignored.empty()); } },
        { "overlapping controller groups: the first plays", { { 0, 0, 0, 0, -1, 1 }, { 0, 0, 0, 0, -1, 1 } },
          { { 0, 60, 0, 0, 0, 0, 60, 1, 127, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, { 0, 61, 0, 0, 0, 60, 127, 1, 127, 0, 0, 0, 0, 0, 0, 0, 1, 0 },
            { 0, 62, 0, 0, 0, 0, 127, 1, 127, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
          [] (const ImportedInstrument& r) { ASSERT_EQ (r.regions.size(), 2u); EXPECT_EQ (r.regions[0].root, 60); EXPECT_EQ (r.regions[1].root, 62);
                                             // Zones 1 and 2 belong to different groups and share
                                             // key 60, which is enough to drop the second. Zone 3
                                             // overlaps both but stays, because it is in the first
                                             // group, the one that plays. In the case before, the
                                             // ranges end at 59 and start at 60, share no key, and
                                             // both groups survive.
                                             EXPECT_EQ (r.ignored.count ("groups picked by a controller, an articulation or a key (the first plays)"), 1u); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto b = withSample();
        // Groups are written in the order of the table, so the group index in a zone is the
        // position in that list.
        for (const auto& g : c.groups)
            b.group (g);
        for (const auto& z : c.zones)
            b.zone (z);
        sample (b);
        c.check (readLogicExs (library.instrument (b).getFullPathName()));
    }
}

TEST (LogicExsSamples, FoundWhereTheyLieAndIndexedOnce)
{
    Library library;
    const auto& f = library.folder;
    importfiles::tone (f, "lib/Strings/Section/Long/Violin A4.wav", 440.0);
    importfiles::tone (f, "home/Music/Audio Music Apps/Samples/Deep/Cello C2.wav", 65.4);
    // This folder lies outside both lib and the library folders, so the file can be reached
    // through the stored folder alone. That is what makes the empty result for the server's folder
    // telling: no other route could find it.
    importfiles::tone (f, "elsewhere/Harp.wav", 220.0);
    // The instrument itself is never written; the search needs its path to know which folders to
    // look in. The violin sample lies in another branch, under lib, the parent of the instrument's
    // folder.
    const auto exs = f.file ("lib/Instruments/Violin.exs");
    exs.getParentDirectory().createDirectory();
    struct Case
    {
        const char* what;
        juce::String folder, name;
        // An empty File means not found.
        juce::File expected;
    } cases[] = {
        { "the stored folder when it holds the file", f.file ("elsewhere").getFullPathName(), "Harp.wav", f.file ("elsewhere/Harp.wav") },
        { "through the parent's index", "/Volumes/Gone", "Violin A4.wav", f.file ("lib/Strings/Section/Long/Violin A4.wav") },
        { "through a library folder's index", "", "Cello C2.wav", f.file ("home/Music/Audio Music Apps/Samples/Deep/Cello C2.wav") },
        { "names compare exactly", "", "violin a4.wav", {} },
        { "a server's folder is never tried", "//host/share", "Harp.wav", {} },
        { "a name holding a path counts by its file name", "", "..\\..\\Violin A4.wav", f.file ("lib/Strings/Section/Long/Violin A4.wav") },
        { "nothing", "", "Absent.wav", {} },
        { "no name", "/x", "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (findExsSample (c.folder, c.name, exs), c.expected) << c.what;
    // The count covers the whole process, so it is compared with an earlier reading and not with a
    // fixed number. It has to be above 0, or the equality below would hold even if no index had
    // been made.
    const int walks = exsIndexWalks();
    EXPECT_GT (walks, 0);
    EXPECT_EQ (findExsSample ("", "Violin A4.wav", exs), f.file ("lib/Strings/Section/Long/Violin A4.wav"));
    EXPECT_EQ (exsIndexWalks(), walks); // the second search reuses the index

    // A file added after the walk is found once the index is refreshed.
    importfiles::tone (f, "lib/Strings/Late.wav", 220.0);
    // The index made by the searches above is still in use and does not know the new file.
    EXPECT_EQ (findExsSample ("", "Late.wav", exs), juce::File());
    refreshExsSampleIndex();
    EXPECT_EQ (findExsSample ("", "Late.wav", exs), f.file ("lib/Strings/Late.wav"));
    EXPECT_GT (exsIndexWalks(), walks);
}

TEST (LogicExsSamples, TheLibraryFoldersLieBelowTheHome)
{
    // The test's own home: the system's library folders do not exist on this machine.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // No Library here: this test is about the default folders, which the destructor of an earlier
    // Library has put back, along with an emptied index.
    const auto folders = exsLibraryFolders();
    ASSERT_EQ (folders.size(), 4);
    EXPECT_EQ (folders[0], home.getChildFile ("Music/Audio Music Apps/Samples"));
    EXPECT_EQ (folders[1], home.getChildFile ("Music/Audio Music Apps/Sampler Instruments"));
    const auto cello = home.getChildFile ("Music/Audio Music Apps/Sampler Instruments/Strings/Cello C2.wav");
    ASSERT_TRUE (cello.getParentDirectory().createDirectory().wasOk());
    // The search goes by file name, so the content need not be audio.
    ASSERT_TRUE (cello.replaceWithText ("x"));
    // Keeps the instrument's surroundings apart from the home, so the cello can't be found through
    // the instrument's parent folder.
    Folder elsewhere;
    const auto exs = elsewhere.file ("a/Cello.exs");
    EXPECT_EQ (findExsSample ("/Volumes/Gone", "Cello C2.wav", exs), cello);
    cello.getParentDirectory().deleteRecursively();
}

TEST (LogicExsSamples, AStoppedImportKeepsNoHalfIndex)
{
    Library library;
    importfiles::tone (library.folder, "lib/a/b/Deep.wav", 220.0);
    const auto exs = library.folder.file ("lib/Instruments/Deep.exs");
    exs.getParentDirectory().createDirectory();
    const std::atomic<bool> stopped { true };
    // The flag is already set when the search starts, so the walk is cut short and the answer is
    // the same empty File as for a sample that does not exist.
    EXPECT_EQ (findExsSample ("", "Deep.wav", exs, &stopped), juce::File());
    // There is no refresh between the two calls. Had the cut walk been kept as the index, this
    // search would miss the file as well.
    EXPECT_EQ (findExsSample ("", "Deep.wav", exs), library.folder.file ("lib/a/b/Deep.wav")); // walked afresh, not from a cut index
}

TEST (LogicExsSamples, TheHeaderNameStandsInForAnEmptyFileField)
{
    Library library;
    auto b = withSample();
    b.zone ({});
    // Folder and file fields are both empty, which leaves the header name as the one clue to the
    // sample.
    b.sample ("Piano C3.aif", "", "");
    const auto record = readLogicExs (library.instrument (b).getFullPathName());
    ASSERT_EQ (record.regions.size(), 1u) << record.error;
    EXPECT_TRUE (record.regions[0].sample.endsWith ("Piano C3.aif"));
}

TEST (LogicExsFailures, EachSaysWhy)
{
    Library library;
    // Its zone and sample reference are sound and just the file is absent, which gives a different
    // message from an instrument without zones.
    auto missing = withSample();
    missing.zone ({});
    missing.sample ("Gone.aif", "", "Gone.aif");
    auto noZones = withSample();
    sample (noZones);
    // Everything but the magic is valid, so the magic alone has to cause the refusal.
    auto badMagic = withSample (true, "RIFF");
    badMagic.zone ({});
    sample (badMagic);
    Builder tiny;
    // One byte less than the 84 of a chunk header.
    tiny.bytes.assign (83, 0);
    struct Case
    {
        // A reference, so the builders above have to outlive the table.
        const Builder& b;
        const char* error;
    } cases[] = { { missing, "none of its samples were found" }, { noZones, "no zones in it" }, { badMagic, "not a Logic Sampler instrument" },
                  { tiny, "not a Logic Sampler instrument" } };
    for (const auto& c : cases)
    {
        const auto record = readLogicExs (library.instrument (c.b).getFullPathName());
        EXPECT_EQ (record.error, c.error);
        EXPECT_TRUE (record.regions.empty());
    }
    // Written again because the loop left the 83-byte file under this name. Besides the error, the
    // record lists the names of the samples it could not find.
    const auto gone = readLogicExs (library.instrument (missing).getFullPathName());
    EXPECT_TRUE (gone.missing.contains ("Gone.aif"));
}
} // namespace qv::sampler::importer
