/*
 * Checks the path from an instrument file to the line shown after an import. The first group of
 * tests fills an ImportedInstrument by hand and checks its counts, its move, its region cap and
 * the text importSummary makes of it. The second group covers what happens around the readers:
 * choosing a format from the path, refusing a file before reading it, decoding text bytes and
 * limiting size. Tests share no state; those that need files make them in a Folder of their own.
 */
#include "sampler/import/Formats.h"
#include "sampler/import/ImportedKit.h"
#include "sampler/import/tests/ImportFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qv::sampler::importer
{
using importfiles::region;

// Overlaps count by key, not by region: 36-38 and 38-40 give 36, 37, 38, 39 and 40, and adding
// 0-127 on top gives 128 rather than 133.
TEST (ImportedInstrument, NoteCountCoversDistinctKeysOfPlayedRegionsOnly)
{
    ImportedInstrument record;
    EXPECT_EQ (record.noteCount(), 0);
    auto released = region (10, 20);
    released.releaseTrigger = true;
    record.regions.push_back (released);
    EXPECT_EQ (record.noteCount(), 0); // only release-triggered regions
    record.regions.push_back (region (36, 38));
    record.regions.push_back (region (38, 40));
    EXPECT_EQ (record.noteCount(), 5); // 38 counted once
    record.regions.push_back (region (0, 127));
    EXPECT_EQ (record.noteCount(), 128);
}

TEST (ImportedInstrument, IgnoredFeaturesAreCountedByName)
{
    ImportedInstrument record;
    for (int i = 0; i < 3; ++i)
        record.ignore ("<effect>");
    record.ignore ("trigger=first");
    // The size is asserted before the lookups because operator[] inserts a missing name, which
    // would change the count.
    ASSERT_EQ (record.ignored.size(), 2u);
    EXPECT_EQ (record.ignored["<effect>"], 3);
    EXPECT_EQ (record.ignored["trigger=first"], 1);
    record.regions.push_back (region (60, 60));
    // The summary counts distinct names, not occurrences: four ignore calls with two names read as
    // 2 things.
    EXPECT_EQ (importSummary (record, 0), "imported 1 note; ignored: 2 things Tembrix doesn't do");
}

TEST (ImportedInstrument, AMoveTakesEveryFieldAndLeavesTheSourceEmpty)
{
    ImportedInstrument a;
    a.name = "Grand";
    a.source = "SFZ";
    a.error = "x";
    a.regions.push_back (region (1, 2));
    a.ignore ("y");
    a.addMissing ("z.wav");
    a.addMissing ("z.wav");
    // An unreadable sample goes into missing as well as unreadable, so missing ends up holding
    // both z.wav and n.wav.
    a.addUnreadable ("n.wav");
    a.holdOut ("w", "why");
    a.drumKit = true;
    a.presets.add ("0:0 Grand");
    a.leftOut = 3;
    // The copy has to be taken before the move empties a; the loop then holds copy and move to the
    // same expectations.
    ImportedInstrument copy = a;
    ImportedInstrument b (std::move (a));
    for (const auto* r : { &b, &copy })
    {
        EXPECT_EQ (r->name, "Grand");
        EXPECT_EQ (r->source, "SFZ");
        EXPECT_EQ (r->error, "x");
        EXPECT_EQ (r->regions.size(), 1u);
        EXPECT_EQ (r->ignored.size(), 2u);
        EXPECT_EQ (r->missing, (juce::StringArray { "z.wav", "n.wav" })); // each listed once
        EXPECT_EQ (r->unreadable, juce::StringArray ("n.wav"));
        EXPECT_EQ (r->heldOut, (std::map<juce::String, int> { { "why", 1 } }));
        EXPECT_TRUE (r->drumKit);
        EXPECT_EQ (r->presets.size(), 1);
        EXPECT_EQ (r->leftOut, 3);
    }
    // A default move leaves an int unchanged, so leftOut == 0 holds only if the type's own move
    // resets it.
    EXPECT_TRUE (a.name.isEmpty() && a.source.isEmpty() && a.error.isEmpty() && a.regions.empty() && a.ignored.empty()
                 && a.missing.isEmpty() && a.unreadable.isEmpty() && a.heldOut.empty() && a.presets.isEmpty() && a.leftOut == 0);
    EXPECT_TRUE (a.drumKit); // the flag is copied
}

TEST (ImportedInstrument, AFullRecordCountsFurtherRegionsAsLeftOut)
{
    ImportedInstrument record;
    for (int i = 0; i < ImportedInstrument::maxRegions + 10; ++i)
        record.add (region (60, 60));
    EXPECT_EQ ((int) record.regions.size(), ImportedInstrument::maxRegions);
    EXPECT_EQ (record.leftOut, 10);
    const auto kit = buildImportedKit (record);
    EXPECT_EQ ((int) kit.zones.size(), 512);
    // Two limits add up here: regions the record kept beyond the kit's 512 zones, plus the 10 the
    // record had already refused. Zones and leftOut together equal the maxRegions + 10 offered.
    EXPECT_EQ (kit.leftOut, ImportedInstrument::maxRegions - 512 + 10);
}

TEST (ImportSummary, LinesAsTheUserReadsThem)
{
    struct Case
    {
        // Regions become single-key regions from key 20 upwards, so 88 of them end at key 107 and
        // stay in MIDI range. leftOut is passed to importSummary as an argument; the record's own
        // field isn't set.
        int regions, missing, ignored, leftOut;
        bool oneKey;
        const char* line;
    } cases[] = {
        { 61, 0, 0, 0, false, "imported 61 notes" },
        { 1, 0, 0, 0, true, "imported 1 note" },
        { 12, 3, 2, 0, false, "imported 12 notes; 3 samples missing; 2 things ignored" },
        { 12, 1, 1, 0, false, "imported 12 notes; 1 sample missing; 1 thing ignored" },
        { 12, 2, 0, 0, false, "imported 12 notes; 2 samples missing" },
        { 88, 0, 1, 40, false, "imported 88 notes; ignored: 1 thing Tembrix doesn't do; the first 512 samples kept, 40 left out" },
        { 5, 0, 0, 88, false, "imported 5 notes; the first 512 samples kept, 88 left out" },
    };
    for (const auto& c : cases)
    {
        ImportedInstrument record;
        for (int i = 0; i < c.regions; ++i)
            record.regions.push_back (region (c.oneKey ? 60 : 20 + i, c.oneKey ? 60 : 20 + i));
        for (int i = 0; i < c.missing; ++i)
            record.addMissing ("m" + juce::String (i) + ".wav");
        // Names differ so that they count separately. The wording depends on missing samples: with
        // some it is "2 things ignored", with none the longer "ignored: 1 thing ..." form.
        for (int i = 0; i < c.ignored; ++i)
            record.ignore ("thing " + juce::String (i));
        EXPECT_EQ (importSummary (record, c.leftOut), c.line);
    }
}

// Extensions come back in lower case, and a dot in a folder name doesn't count: /a.sfz/readme has
// none. An extension can be returned and still have an empty tag, as .txt does.
TEST (ImportFormats, TheTableChoosesByTheLastExtension)
{
    struct Case
    {
        const char* path;
        const char* extension;
        const char* tag;
    } cases[] = {
        { "/a/Piano.sfz", ".sfz", "SFZ" },  { "/a/PIANO.SFZ", ".sfz", "SFZ" },   { "C:\\x.y\\Strings.Sfz", ".sfz", "SFZ" },
        { "/a.sfz/readme", "", "" },        { "/a/kit.tbkit", ".tbkit", "" },    { "/a/noext", "", "" },
        { "/a/b.sfz.txt", ".txt", "" },     { "", "", "" },
        { "/a/Keys.dspreset", ".dspreset", "DS" }, { "/a/Pad.MultiSample", ".multisample", "BWS" }, { "/a/Kit.XPM", ".xpm", "MPC" },
        { "/a/Kit.adv", ".adv", "ABL" },    { "/a/Rack.adg", ".adg", "ABL" },    { "/a/Piano.exs", ".exs", "EXS" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (extensionOf (c.path), c.extension) << c.path;
        EXPECT_EQ (formatTag (c.path), c.tag) << c.path;
    }
}

// The order shows in /dev/zero: it has no known extension, yet it is reported as not there, so the
// check for a regular file precedes the one for format.
TEST (ImportFormats, FileChecksComeBeforeTheReader)
{
    importfiles::Folder folder;
    const auto wav = importfiles::tone (folder, "a.wav", 440.0);
    const auto sfz = importfiles::text (folder, "a.sfz", "<region> sample=a.wav");
    struct Case
    {
        juce::String path, error;
    } cases[] = {
        { "", "the file isn't there" },
        { folder.dir.getFullPathName(), "the file isn't there" },
        { folder.file ("gone.sfz").getFullPathName(), "the file isn't there" },
        { "relative/a.sfz", "the file isn't there" },
        { "~/a.sfz", "the file isn't there" },
        { "/dev/zero", "the file isn't there" },
        { wav.getFullPathName(), "not a kind of file Tembrix reads" },
        { sfz.getFullPathName(), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readInstrument (c.path, -1, folder.dir).error, c.error) << c.path;
}

// Valid UTF-8 decodes as such, so c3 a9 is one character. A cut sequence (f0 9f) or a lead byte
// followed by a space is invalid, and those bytes become the characters U+00F0, U+009F and U+00C3.
TEST (ImportFormats, TextFromFilesIsValidUtf8OrLatin1ByteByByte)
{
    struct Case
    {
        std::string bytes;
        juce::String text;
    } cases[] = {
        { "plain", "plain" },
        { "caf\xc3\xa9", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")) },
        { "cut \xf0\x9f", juce::String ("cut ") + juce::String::charToString (0xf0) + juce::String::charToString (0x9f) },
        { "lone \xc3 byte", juce::String ("lone ") + juce::String::charToString (0xc3) + " byte" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        const auto text = textOf (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (text, c.text) << c.bytes;
        // getNumBytesAsUTF8 leaves out the terminator, hence the + 1.
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8() + 1)) << c.bytes;
    }
}

TEST (ImportFormats, TwoGibibytesAreReadAndOneByteMoreIsTooBig)
{
    importfiles::Folder folder;
    // Sparse files: the size is what the check reads, no disk is spent.
    const auto exact = folder.file ("exact.sf2"), over = folder.file ("over.sf2"), bigText = folder.file ("big.sfz");
    // The pairs must all deduce to one type for the initializer list, so both limits need the same
    // integer type.
    for (const auto& [file, size] : { std::pair { exact, maxInstrumentBytes }, std::pair { over, maxInstrumentBytes + 1 },
                                      std::pair { bigText, maxTextBytes + 1 } })
    {
        // The file must exist first, since resize_file throws on a missing path.
        ASSERT_TRUE (file.create());
        std::filesystem::resize_file (file.getFullPathName().toStdString(), (std::uintmax_t) size);
    }
    // The file holds just zeros, so another error is acceptable; the test rules out size as the
    // reason, which makes the limit inclusive.
    EXPECT_NE (readInstrument (exact.getFullPathName(), -1, folder.dir).error, "too big");
    EXPECT_EQ (readInstrument (over.getFullPathName(), -1, folder.dir).error, "too big");
    EXPECT_EQ (readInstrument (bigText.getFullPathName(), -1, folder.dir).error, "too big");
}
} // namespace qv::sampler::importer
