// Big hostile instruments, generated here, read as the import worker reads them (the reader, then
// the sample check): each finishes inside the family's budget, refuses or keeps a bounded record,
// and leaves below the import folder only the files that record plays.

#include "sampler/dsp/Loader.h"
#include "sampler/dsp/ZoneList.h"
#include "sampler/import/ImportWorker.h"
#include "sampler/import/Source.h"
#include "sampler/import/tests/ExsBuilder.h"
#include "sampler/import/tests/ImportFiles.h"
#include "sampler/import/tests/SoundFontBuilder.h"
#include "sampler/import/tests/ZipWriter.h"
#include "testing/Budget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace qv::sampler::importer
{
namespace
{
using importfiles::Folder;

/** Every regular file below dir. */
juce::StringArray filesBelow (const juce::File& dir)
{
    juce::StringArray paths;
    // With an error code the walk ends instead of throwing when dir does not exist, so an import
    // that was refused before it made its folder yields an empty list.
    std::error_code e;
    for (std::filesystem::recursive_directory_iterator it (dir.getFullPathName().toStdString(), e), end; ! e && it != end; it.increment (e))
        if (it->is_regular_file())
            paths.add (juce::String (it->path().string()));
    return paths;
}

// The record and what it cost to make travel together, so one helper can judge both for every kind
// of instrument.
struct Outcome
{
    ImportedInstrument record;
    qtest::Cost cost;
};

Outcome importWithin (const juce::File& file, const juce::File& folder)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    Outcome out;
    // Only runImport is measured: registering the formats comes before, and building the hostile
    // file is the caller's work, done earlier still.
    out.cost = qtest::costOf ([&] { out.record = runImport (file.getFullPathName(), -1, folder, formats); });
    return out;
}

/** The budget kept, and below folder only files that a kept region plays. */
void expectBoundedAndClean (const Outcome& out, const juce::File& folder)
{
    // Filled in by keeps, so it can be streamed into the failure message and printed after a pass
    // as well.
    juce::String spent;
    EXPECT_TRUE (qtest::keeps (out.cost, {}, spent)) << spent;
    std::printf ("  spent %s\n", spent.toRawUTF8()); // the figure beside the verdict, for whoever reads the run
    // Paths are compared as whole strings, so a region has to spell its sample just as the
    // directory walk does. The check runs one way: a file without a region fails, while a region
    // whose sample lies elsewhere is not noticed here.
    juce::StringArray played;
    for (const auto& r : out.record.regions)
        played.add (r.sample);
    for (const auto& path : filesBelow (folder))
        EXPECT_TRUE (played.contains (path)) << path << " stays on disk but plays in no region";
}

juce::String repeated (const juce::String& text, int times)
{
    // Appending to a stream spares copying the text built so far at every step, which matters for
    // the hundreds of thousands of repeats asked for below. Zero times gives an empty string.
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << text;
    return out.toString();
}

juce::MemoryBlock toneBytes()
{
    // The WAV is written to a scratch folder and read back whole, header included, so the test's
    // own folder holds no loose copy that an importer could find in place of the archived one.
    Folder scratch;
    juce::MemoryBlock bytes;
    importfiles::tone (scratch, "t.wav", 220.0, 60, 0.05).loadFileAsData (bytes);
    return bytes;
}

// Hands back the file it was given, so a case can build its archive and return it in one
// expression.
juce::File writeArchive (const juce::File& file, const std::vector<zipwriter::Entry>& entries)
{
    const auto bytes = zipwriter::build (entries);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}
} // namespace

TEST (HostileImports, SfzTextsThatOnceRanForMinutesKeepTheBudget)
{
    struct Case
    {
        const char* what;
        // A function rather than a string, so each large text is built when its case runs and not
        // all of them up front.
        std::function<juce::String()> text;
        std::function<void (const ImportedInstrument&)> check;
    } cases[] = {
        { "4,000 defines of as many name lengths and a line of 400,000 \"$\"",
          []
          {
              // The names are x, xx, xxx and so on up to 4,000 letters, about 8 MB of names in
              // all. $x must still resolve to the one-letter define and give key 61, although
              // every other name begins with the same letter.
              juce::MemoryOutputStream out;
              for (int i = 1; i <= 4000; ++i)
                  out << "#define $" << juce::String::repeatedString ("x", i) << " 61\n";
              out << "<region> sample=a.wav lokey=$x hikey=" << juce::String::repeatedString ("$", 400000) << "\n";
              return out.toString();
          },
          [] (const ImportedInstrument& r)
          {
              ASSERT_EQ (r.regions.size(), 1u) << r.error;
              EXPECT_EQ (r.regions[0].keyLo, 61);
          } },
        { "defines named by runs of \"$\" met at every \"$\" of a long line",
          []
          {
              // Names of 1 to 3,000 "$" end in an x that the long line does not contain, so each
              // matches for a while and then fails. Comparing them all afresh at one position
              // could touch 4.5 million characters, and the line has 400,000 positions.
              juce::MemoryOutputStream out;
              for (int i = 1; i <= 3000; ++i)
                  out << "#define " << juce::String::repeatedString ("$", i) << "x 1\n";
              out << "<region> sample=a.wav lokey=" << juce::String::repeatedString ("$", 400000) << "\n";
              // At about 5 MB this text is shorter than the one before, which is accepted at over
              // 8 MB, so the refusal expected below cannot rest on the length of the text alone.
              return out.toString();
          },
          [] (const ImportedInstrument& r) { EXPECT_EQ (r.error, "too big"); } },
        { "one region of a million made-up opcodes",
          []
          {
              // x0 to x999999 are all different, so a record that kept a count under every name
              // would grow by a million entries.
              juce::MemoryOutputStream out;
              out << "<region> sample=a.wav key=62 ";
              for (int i = 0; i < 1000000; ++i)
                  out << "x" << i << "=1 ";
              return out.toString();
          },
          [] (const ImportedInstrument& r)
          {
              ASSERT_EQ (r.regions.size(), 1u) << r.error;
              EXPECT_EQ (r.regions[0].keyLo, 62);
              // The one entry allowed beyond the cap is otherFeatures, which the next check
              // requires to be there.
              EXPECT_LE ((int) r.ignored.size(), ImportedInstrument::maxIgnoredFeatures + 1);
              EXPECT_GT (r.ignored.count (ImportedInstrument::otherFeatures), 0u);
          } },
        { "a group of 1,000 made-up opcodes over 4,000 regions",
          []
          {
              // Every region inherits the whole group, so 1,000 opcodes over 4,000 regions make 4
              // million pairs to account for. g7 is set again in the region with another value, to
              // show that an override does not count twice: 4,000, not 8,000.
              juce::MemoryOutputStream out;
              out << "<group> ";
              for (int i = 0; i < 1000; ++i)
                  out << "g" << i << "=1 ";
              out << repeated ("<region> sample=a.wav key=63 g7=2\n", 4000);
              return out.toString();
          },
          [] (const ImportedInstrument& r)
          {
              EXPECT_EQ (r.regions.size(), 4000u) << r.error;
              // Counted once for every region that carries it, the region's own copy included.
              EXPECT_EQ (r.ignored.at ("g7"), 4000);
              // g999 stands in the group alone, so this count shows that inherited opcodes are
              // counted per region too.
              EXPECT_EQ (r.ignored.at ("g999"), 4000);
          } },
        { "as many regions as the text holds of an articulation that does not start, then one of the default",
          []
          {
              // Each region is read in turn and kept only when it sounds: the half million before
              // the default's take no room, and none of them is held past its turn.
              juce::MemoryOutputStream out;
              out << "<global> sw_default=25 <group> sw_last=24\n";
              // The line takes 29 bytes, so dividing by 32 leaves about a tenth of maxTextBytes
              // free for the lines before and after it.
              out << repeated ("<region> sample=a.wav key=60\n", (int) (maxTextBytes / 32));
              out << "<group> sw_last=25 <region> sample=a.wav key=61\n";
              return out.toString();
          },
          [] (const ImportedInstrument& r)
          {
              ASSERT_EQ (r.regions.size(), 1u) << r.error;
              EXPECT_EQ (r.regions[0].keyLo, 61);
              // Regions of another articulation are reported under ignored, one count for each,
              // and must not appear as left out as well.
              EXPECT_EQ (r.leftOut, 0);
              EXPECT_EQ (r.ignored.at ("keyswitched articulations but the first"), (int) (maxTextBytes / 32));
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new folder for each case, so that files from one import cannot fail or satisfy the
        // checks of the next.
        Folder folder;
        // The sound the texts name really exists, so a lost region or an error comes from the text
        // and not from a missing sample.
        importfiles::tone (folder, "a.wav", 220.0, 60, 0.1);
        const auto file = importfiles::text (folder, "inst.sfz", c.text());
        const auto out = importWithin (file, folder.file ("Tembrix Imported"));
        expectBoundedAndClean (out, folder.file ("Tembrix Imported"));
        // The ASSERTs in a check return from its lambda alone, so a failing case does not keep the
        // later ones from running.
        c.check (out.record);
    }
}

// One entity of 50 KB met 20,000 times in an element's text: JUCE's parser would copy a
// gigabyte (an MPC program of 110 KB held its import for minutes at 3.8 GB). Every reader of XML
// refuses it at once with its own sentence, and leaves nothing behind.
TEST (HostileImports, AnEntityMetThousandsOfTimesInTextIsRefusedByEveryXmlReaderAtOnce)
{
    // The root is a parameter because the name after DOCTYPE has to be the document's own root
    // element, and that differs from format to format.
    const auto documentType = [] (const char* root)
    { return juce::String ("<!DOCTYPE ") + root + " [<!ENTITY e \"" + juce::String::repeatedString ("x", 50000) + "\">]>"; };
    // 60,000 bytes of references stand for 20,000 x 50,000 = 1,000,000,000 characters once
    // expanded.
    const auto uses = juce::String::repeatedString ("&e;", 20000);
    const struct
    {
        const char* what;
        // These lambdas capture documentType and uses by reference; both are locals declared
        // before the table and outlive it.
        std::function<juce::File (const Folder&)> make;
        const char* says;
    } cases[] = {
        { "an MPC program",
          [&] (const Folder& f)
          {
              // An XML declaration has to come before the document type. The other cases leave it
              // out, so the refusal is tried with and without one.
              return importfiles::text (f, "quadratic.xpm", "<?xml version=\"1.0\"?>" + documentType ("MPCVObject")
                                                               + "<MPCVObject><Program type=\"Drum\"><ProgramName>" + uses
                                                               + "</ProgramName></Program></MPCVObject>");
          },
          "not an MPC program" },
        { "a Decent Sampler preset",
          [&] (const Folder& f)
          {
              return importfiles::text (f, "quadratic.dspreset", documentType ("DecentSampler") + "<DecentSampler><groups><group>"
                                                                     + uses + "</group></groups></DecentSampler>");
          },
          "not a Decent Sampler preset" },
        { "a Bitwig multisample",
          [&] (const Folder& f)
          {
              const auto map = documentType ("multisample") + "<multisample name=\"q\"><sample file=\"a.wav\">" + uses + "</sample></multisample>";
              // The archive also carries a playable a.wav, so the map is the sole ground for
              // refusal, and a sound unpacked before the map was read would show up as a leftover.
              return writeArchive (f.file ("quadratic.multisample"), { { "multisample.xml", zipwriter::textBlock (map) }, { "a.wav", toneBytes() } });
          },
          "its map can't be read" },
        { "an Ableton preset",
          [&] (const Folder& f)
          {
              const auto text = documentType ("Ableton") + "<Ableton><MultiSamplePart>" + uses + "</MultiSamplePart></Ableton>";
              // Inside gzip the entity cannot be seen in the file's raw bytes, so it has to be
              // caught after unpacking.
              return importfiles::gzipped (f.file ("quadratic.adv"), text.toRawUTF8(), text.getNumBytesAsUTF8());
          },
          "not an Ableton preset" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Folder folder;
        const auto file = c.make (folder);
        const auto imported = folder.file ("Tembrix Imported");
        const auto out = importWithin (file, imported);
        expectBoundedAndClean (out, imported);
        // The whole sentence is compared, so a refusal for another reason, or from another reader,
        // fails the case.
        EXPECT_EQ (out.record.error, c.says);
        EXPECT_TRUE (out.record.regions.empty());
    }
}

// A FLAC file of 42 bytes whose header claims 2^36 - 1 frames, named by an SFZ: once taken as a
// five-minute silent sound after seconds of work; now the file is refused when the import checks
// it, the region with it.
TEST (HostileImports, AnSfzNamingAFlacWhoseHeaderClaimsMoreThanItCouldHoldKeepsNoRegion)
{
    Folder folder;
    // 2^36 - 1 is the largest count that FLAC's 36-bit field for total samples can hold. The cast
    // comes first because shifting a plain int by 36 bits is undefined.
    const auto lying = testfiles::flacHeaderClaiming ((juce::uint64 (1) << 36) - 1);
    folder.file ("lying.flac").replaceWithData (lying.getData(), lying.getSize());
    importfiles::tone (folder, "a.wav", 220.0, 60, 0.1);
    // The sound region after the lying one shows that a bad sample costs its own region and not
    // the whole instrument.
    const auto file = importfiles::text (folder, "lying.sfz", "<region> sample=lying.flac key=60\n<region> sample=a.wav key=62\n");
    const auto imported = folder.file ("Tembrix Imported");
    const auto out = importWithin (file, imported);
    expectBoundedAndClean (out, imported);
    ASSERT_EQ (out.record.regions.size(), 1u) << out.record.error;
    EXPECT_TRUE (out.record.regions[0].sample.endsWith ("a.wav"));
    EXPECT_TRUE (out.record.missing.contains ("lying.flac")) << out.record.missing.joinIntoString ("|");
}

// A multisample whose sound or map unpacks to other bytes than its checksum says is damaged: it
// imports nothing and leaves nothing it wrote. The same archive with true checksums imports.
TEST (HostileImports, ABitwigArchiveWithAWrongChecksumImportsNothing)
{
    // The map gives a root but no key range, so the true-checksum case needs nothing more than
    // this to import.
    const auto map = zipwriter::textBlock ("<multisample name=\"Crc\"><sample file=\"a.wav\"><key root=\"60\"/></sample></multisample>");
    const struct
    {
        const char* what;
        bool wrongMap, wrongSound;
        // An empty string marks the case that must import; the region and file counts at the end
        // of the loop are chosen by it.
        const char* says;
    } cases[] = {
        { "true checksums", false, false, "" },
        { "a wrong checksum on the sound", false, true, "its archive is damaged" },
        { "a wrong checksum on the map", true, false, "can't be read" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Folder folder;
        zipwriter::Entry mapEntry { "multisample.xml", map }, sound { "a.wav", toneBytes() };
        mapEntry.wrongChecksum = c.wrongMap;
        sound.wrongChecksum = c.wrongSound;
        // A ZIP checksum covers the unpacked bytes, so with the sound deflated a mismatch shows
        // once it has been inflated, when part of it may already have been written.
        sound.deflate = true;
        const auto file = writeArchive (folder.file ("Crc.multisample"), { mapEntry, sound });
        const auto imported = folder.file ("Tembrix Imported");
        const auto out = importWithin (file, imported);
        expectBoundedAndClean (out, imported);
        EXPECT_EQ (out.record.error, c.says);
        EXPECT_EQ (out.record.regions.size(), juce::String (c.says).isEmpty() ? 1u : 0u);
        // A good import leaves one file, the unpacked sound: the map must not be written out
        // beside it.
        EXPECT_EQ (filesBelow (imported).size(), juce::String (c.says).isEmpty() ? 1 : 0) << filesBelow (imported).joinIntoString ("\n");
    }
}

TEST (HostileImports, AbletonPartsNamingMissingSamplesBesideABigFolderKeepTheBudget)
{
    Folder folder;
    // A folder of many files below the preset, none of them the samples the parts name.
    for (int i = 0; i < 30000; ++i)
        folder.file ("Library/Sounds/" + juce::String (i / 1000) + "/s" + juce::String (i) + ".wav").create();
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\"?><Ableton><Rack>";
    for (int i = 0; i < 2048; ++i)
        text << "<MultiSamplePart><SampleRef><FileRef><RelativePath Value=\"Samples/Gone\"/><Name Value=\"gone " << i
             << ".wav\"/></FileRef></SampleRef></MultiSamplePart>";
    text << "</Rack></Ableton>";
    // The preset sits in Library itself, which puts the whole Sounds tree below its own folder,
    // where a search for lost samples would look.
    const auto file = importfiles::gzipped (folder.file ("Library/Rack.adg"), text.getData(), text.getDataSize());
    const auto out = importWithin (file, folder.file ("Tembrix Imported"));
    expectBoundedAndClean (out, folder.file ("Tembrix Imported"));
    EXPECT_TRUE (out.record.regions.empty());
    // All the names differ, so each part must be reported missing once.
    EXPECT_EQ (out.record.missing.size(), 2048);
}

TEST (HostileImports, LogicInstrumentNamingThousandsOfMissingSamplesKeepsTheBudget)
{
    Folder folder;
    exsbuild::Builder b;
    b.header ("Gone");
    // One zone is enough to make this an instrument; the load lies in the 9,000 sample chunks,
    // whose names all differ and whose files do not exist.
    b.zone ({});
    for (int i = 0; i < 9000; ++i)
        b.sample ("gone " + std::to_string (i) + ".wav", "/Volumes/Gone/Samples", "gone " + std::to_string (i) + ".wav");
    const auto file = folder.file ("inst/Gone.exs");
    ASSERT_TRUE (b.write (file));
    const auto out = importWithin (file, folder.file ("Tembrix Imported"));
    expectBoundedAndClean (out, folder.file ("Tembrix Imported"));
    EXPECT_EQ (out.record.error, "none of its samples were found");
    // A lower bound, so a reader that lists somewhat fewer than the 9,000 names still passes.
    EXPECT_GE (out.record.missing.size(), 8000);
}

TEST (HostileImports, ABitwigArchiveOfThousandsOfSamplesWritesOnlyWhatTheKitKeeps)
{
    Folder folder;
    // All entries share these bytes but not their names, so the file count at the end depends on
    // the names kept and not on the content.
    const auto tone = toneBytes();
    std::vector<zipwriter::Entry> entries;
    juce::MemoryOutputStream map;
    map << "<?xml version=\"1.0\"?><multisample name=\"Many\">";
    for (int i = 0; i < 5000; ++i)
    {
        const auto name = "s/" + juce::String (i) + ".wav";
        entries.push_back ({ name, tone });
        // Keys wrap at 128 to stay in the MIDI range: sample 130 lands on key 2. Many samples
        // therefore share a key and remain separate regions.
        map << "<sample file=\"" << name << "\"><key root=\"60\" low=\"" << (i % 128) << "\" high=\"" << (i % 128) << "\"/></sample>";
    }
    map << "</multisample>";
    // The map's text is complete only after the loop, so it is put in front of the sounds
    // afterwards.
    entries.insert (entries.begin(), { "multisample.xml", zipwriter::textBlock (map.toString()) });
    const auto file = writeArchive (folder.file ("Many.multisample"), entries);
    const auto imported = folder.file ("Tembrix Imported");
    const auto out = importWithin (file, imported);
    expectBoundedAndClean (out, imported);
    EXPECT_TRUE (out.record.error.isEmpty()) << out.record.error;
    EXPECT_EQ ((int) out.record.regions.size(), maxZones);
    EXPECT_EQ (out.record.leftOut, 5000 - maxZones);
    // With no name used twice, one file per kept region means that the samples beyond maxZones
    // left nothing on disk.
    EXPECT_EQ (filesBelow (imported).size(), maxZones);
}

TEST (HostileImports, ARefusedBitwigArchiveLeavesNothingItWrote)
{
    Folder folder;
    // A sample that inflates far past its packed size into bytes no sound reader takes.
    juce::MemoryBlock junk ((size_t) 64 << 20, true);
    const auto map = zipwriter::textBlock ("<multisample name=\"Bomb\"><sample file=\"big.wav\"/><sample file=\"also.wav\"/></multisample>");
    zipwriter::Entry big { "big.wav", junk };
    big.deflate = true;
    zipwriter::Entry also { "also.wav", zipwriter::textBlock ("not a sound") };
    const auto file = writeArchive (folder.file ("Bomb.multisample"), { { "multisample.xml", map }, big, also });
    // Guards the premise: stored without packing, the archive would be over 64 MB and the test
    // would no longer be about inflation.
    ASSERT_LT (file.getSize(), 1 << 20);
    const auto imported = folder.file ("Tembrix Imported");
    const auto out = importWithin (file, imported);
    expectBoundedAndClean (out, imported);
    EXPECT_TRUE (out.record.regions.empty());
    EXPECT_TRUE (filesBelow (imported).isEmpty()) << filesBelow (imported).joinIntoString ("\n");
}

TEST (HostileImports, ASoundFontSampleLongerThanTheSamplerPlaysIsWrittenCut)
{
    Folder folder;
    // One sample whose header spans 400 MB of sample data: the data is a hole in the file, so
    // the test writes a few kilobytes.
    sfbuild::Builder b;
    sfbuild::Sample s;
    s.name = "Long";
    s.rate = 44100;
    s.frames = sfbuild::sineFrames (441.0, 4410, 44100);
    b.samples.push_back (s);
    b.instruments.push_back ({ "Long", { { sfbuild::amount (53, 0) } } });
    b.presets.push_back ({ "Long", 0, 0, { { sfbuild::amount (41, 0) } } });
    // A complete small font is built first and then stretched by patching its sizes, so every
    // field that is not patched stays as the builder wrote it.
    const auto small = b.build();
    const auto* bytes = static_cast<const char*> (small.getData());
    const std::string all (bytes, small.getSize());
    const auto smpl = all.find ("smpl"), shdr = all.find ("shdr");
    ASSERT_NE (smpl, std::string::npos);
    ASSERT_NE (shdr, std::string::npos);
    // 400 MB is 209,715,200 frames of 16 bits. It has to stay even, since half of it is added to
    // the sample's end.
    const std::uint32_t gap = 400u << 20;
    // Adds to a 32-bit size in place. It copies through memcpy because an offset in the text need
    // not be aligned for an integer.
    auto patch = [] (std::string& text, size_t at, std::uint32_t add)
    {
        std::uint32_t v = 0;
        std::memcpy (&v, text.data() + at, 4);
        v += add;
        std::memcpy (text.data() + at, &v, 4);
    };
    // The cut falls after the 8 bytes of the smpl header and the 4,410 frames of 2 bytes, so the
    // tone stays in front of the hole and everything after it moves back by gap.
    std::string head = all.substr (0, smpl + 8 + 2 * 4410), tail = all.substr (smpl + 8 + 2 * 4410);
    patch (head, 4, gap);            // the form
    patch (head, smpl - 8, gap);     // the sdta list, whose header comes just before "sdta"
    patch (head, smpl + 4, gap);     // smpl
    // shdr was found in the whole text, so the head's length comes off to give an offset in the
    // tail. Past the 8-byte chunk header, the first record has 20 bytes of name and 4 of start
    // before its end.
    patch (tail, shdr - head.size() + 8 + 24, gap / 2); // the sample's end, in frames
    const auto file = folder.file ("Long.sf2");
    {
        // Closed at the end of this block, so the tail is on disk before the size is checked and
        // the import opens the file.
        std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary);
        out.write (head.data(), (std::streamsize) head.size());
        // Seeking past the end and writing there leaves a gap that reads as zeros.
        out.seekp ((std::streamoff) (head.size() + gap));
        out.write (tail.data(), (std::streamsize) tail.size());
    }
    ASSERT_EQ (file.getSize(), (juce::int64) (small.getSize() + gap));

    const auto imported = folder.file ("Tembrix Imported");
    const auto out = importWithin (file, imported);
    expectBoundedAndClean (out, imported);
    ASSERT_EQ (out.record.regions.size(), 1u) << out.record.error;
    const auto& r = out.record.regions[0];
    EXPECT_EQ (r.length, (std::int64_t) (44100 * LoadLimits::maxSeconds));
    // Two bytes for each mono frame of the longest sound allowed, with 1,024 bytes to spare for
    // the header.
    EXPECT_LE (juce::File (r.sample).getSize(), (juce::int64) (44100 * LoadLimits::maxSeconds * 2 + 1024));
    EXPECT_GT (out.record.ignored.count ("a sample longer than Tembrix plays, cut short"), 0u);
}
TEST (HostileImports, ALongSoundFontSampleImportsAndLoadsHoldingLittleMoreThanTheSoundItMakes)
{
    // Two minutes of a mono 48 kHz sample: 11 MB of sample data, a sound of 22 MB and its
    // half-rate copies once loaded.
    Folder folder;
    const auto file = folder.file ("Long.sf2");
    {
        // The builder and its bytes live in this block, so they are released before the import is
        // measured.
        sfbuild::Builder b;
        b.samples.push_back ({ "Long", sfbuild::sineFrames (220.0, 120 * 48000, 48000, 0.3), 48000, 57 });
        b.instruments.push_back ({ "Long", { { sfbuild::amount (53, 0) } } });
        b.presets.push_back ({ "Long", 0, 0, { { sfbuild::amount (41, 0) } } });
        const auto data = b.build();
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
    }

    // The reader and the check go through the sample data in pieces: what they hold does not grow
    // with it.
    const auto imported = folder.file ("Tembrix Imported");
    const auto out = importWithin (file, imported);
    ASSERT_EQ (out.record.regions.size(), 1u) << out.record.error;
    // The sample data alone is 120 x 48,000 x 2 = 11,520,000 bytes, so a reader or check that held
    // it whole would break this limit.
    EXPECT_LE (out.cost.peakBytes, (juce::int64) 4 << 20) << (out.cost.peakBytes >> 10) << " kB";

    // Loading the sound made from it holds the sound and not much more.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // Declared outside the measured call, so the sound outlives it and its buffers can be added up
    // below.
    NamedSample loaded;
    const auto cost = qtest::costOf ([&] { loaded = decodeSampleFile (formats, out.record.regions[0].sample); });
    ASSERT_NE (loaded.sample, nullptr) << loaded.problem;
    const auto bytesOf = [] (const juce::AudioBuffer<float>& a) { return (juce::int64) a.getNumChannels() * a.getNumSamples() * (juce::int64) sizeof (float); };
    // The yardstick is what the loaded sound really holds, the full-rate audio and every level, so
    // the limit follows the sound and not a fixed figure.
    juce::int64 kept = bytesOf (loaded.sample->audio);
    for (const auto& level : loaded.sample->levels)
        kept += bytesOf (level);
    EXPECT_EQ (loaded.sample->getNumFrames(), 120 * 48000);
    EXPECT_NEAR (loaded.sample->pitch, 57.0f, 0.05f);
    if (qtest::memoryIsMeasured)
    {
        EXPECT_GT (cost.peakBytes, kept / 2); // the measure sees the sound itself
        // An eighth on top is the room for working buffers: a sound of 40,000 kB may peak at
        // 45,000 kB, which a second full copy would far exceed.
        EXPECT_LE (cost.peakBytes, kept + kept / 8) << (cost.peakBytes >> 10) << " kB at the peak for " << (kept >> 10) << " kB kept";
    }
    std::printf ("  peak %lld kB loading a sound of %lld kB\n", (long long) (cost.peakBytes >> 10), (long long) (kept >> 10));
}
} // namespace qv::sampler::importer
