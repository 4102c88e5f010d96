/*
 * Checks what becomes of an imported instrument's samples: which regions stay, which file names
 * are reported and how, and which length, root, loop and choke group a region ends up with. Some
 * tests build a record by hand or through readSfz and pass it to checkSamples, which edits it in
 * place; others give runImport a whole instrument file and read the record it returns. Real sample
 * files are written to a test folder first, since the results depend on what is found on disk.
 * Loops are then followed into the kit, where points counted in frames become fractions of the
 * sample's length.
 */
#include "sampler/import/ImportWorker.h"
#include "sampler/import/ImportedKit.h"
#include "sampler/import/SampleCheck.h"
#include "sampler/import/Sfz.h"
#include "sampler/import/tests/FormatFiles.h"
#include "sampler/import/tests/ImportFiles.h"

#include <gtest/gtest.h>

namespace qv::sampler::importer
{
namespace
{
// A juce::AudioFormatManager knows no formats until they are registered. Without the call in the
// constructor even a good tone would find no reader and be dropped as unreadable.
struct Formats : juce::AudioFormatManager
{
    Formats() { registerBasicFormats(); }
};

/** Bytes no sound reader takes, in a file named as a sound. */
juce::MemoryBlock noise()
{
    juce::MemoryBlock bytes (4096);
    // The fixed seed gives the same 4,096 bytes on every call and every run, so whether a reader
    // rejects them cannot change from one run to the next.
    juce::Random (11).fillBitsRandomly (bytes.getData(), bytes.getSize());
    return bytes;
}

ImportedRegion grouped (const juce::String& sample, int group, int offBy)
{
    auto r = importfiles::region (60, 60, sample);
    r.group = group;
    r.offBy = offBy;
    return r;
}
} // namespace

TEST (SampleCheck, MissingAndUnplayableSamplesGoAndAreListedOnce)
{
    importfiles::Folder folder;
    const auto tone = importfiles::tone (folder, "tone.wav", 440.0, 60, 0.5).getFullPathName();
    const auto empty = folder.file ("empty.wav");
    testfiles::write (empty, juce::AudioBuffer<float> (1, 0), 48000.0);
    importfiles::text (folder, "text.wav", "not audio");
    ImportedInstrument record;
    // The good tone stands first and last, so dropping the seven paths between must disturb
    // neither. gone.wav comes twice to show that a name is listed once however many regions use
    // it. The others are a file with no frames, a text file, a folder, a network path and a
    // device.
    for (const auto& path : { tone, folder.file ("gone.wav").getFullPathName(), folder.file ("gone.wav").getFullPathName(),
                              empty.getFullPathName(), folder.file ("text.wav").getFullPathName(), folder.dir.getFullPathName(),
                              juce::String ("//host/share/x.wav"), juce::String ("/dev/zero"), tone })
        record.regions.push_back (importfiles::region (60, 60, path));
    Formats formats;
    checkSamples (record, formats);
    ASSERT_EQ (record.regions.size(), 2u);
    for (const auto& r : record.regions)
    {
        EXPECT_EQ (r.sample, tone);
        EXPECT_EQ (r.length, 24000);
    }
    // File names only, without their folders, in the order the regions first met them. The order
    // matters, because the arrays are compared element by element.
    const juce::StringArray expected { "gone.wav", "empty.wav", "text.wav", folder.dir.getFileName(), "x.wav", "zero" };
    EXPECT_EQ (record.missing, expected);
    // Of those, what is there but holds no sound: the rest are not there at all (or lie off
    // the machine, which the import never asks).
    EXPECT_EQ (record.unreadable, (juce::StringArray { "empty.wav", "text.wav", folder.dir.getFileName(), "zero" }));
}

TEST (SampleCheck, EveryFormatSaysWhetherItsSamplesAreNotThereOrNoSound)
{
    using Make = juce::File (*) (const importfiles::Folder&);
    struct Format
    {
        const char* what;
        Make make;
        const char* gone; // what the import says when the sample is not there
    } formats[] = {
        { "SFZ",
          [] (const importfiles::Folder& f) {
              formatfiles::toneFile (f);
              return importfiles::text (f, "Tone.sfz", "<region> sample=tones/tone.wav lokey=60 hikey=72 pitch_keycenter=57");
          },
          "none of its samples are there" },
        { "Decent Sampler", formatfiles::decentSampler, "none of its samples are there" },
        { "MPC", [] (const importfiles::Folder& f) { return formatfiles::mpcProgram (f); }, "none of its samples are there" },
        { "Ableton", formatfiles::abletonPreset, "none of its samples are there" },
        { "Logic", [] (const importfiles::Folder& f) { return formatfiles::logicExs (f); }, "none of its samples were found" },
    };
    // An import that plays nothing can say so in either of two places. The error comes first when
    // it is set; otherwise the reason is asked of the record itself.
    const auto said = [] (const ImportedInstrument& record) { return record.error.isNotEmpty() ? record.error : record.whyNothingPlays(); };
    Formats manager;
    for (const auto& format : formats)
        for (const bool there : { true, false })
        {
            SCOPED_TRACE (juce::String (format.what) + (there ? ", noise" : ", not there"));
            importfiles::Folder folder;
            const auto instrument = format.make (folder);
            // The search goes into subfolders, since a format may keep its samples below the
            // instrument file. The two noise() calls make two separate blocks, but both live until
            // the whole expression ends and both are 4,096 bytes, so pointer and size agree.
            for (const auto& tone : folder.dir.findChildFiles (juce::File::findFiles, true, "tone.wav"))
                ASSERT_TRUE (there ? tone.replaceWithData (noise().getData(), noise().getSize()) : tone.deleteFile());
            const auto record = runImport (instrument.getFullPathName(), -1, folder.file ("Imported"), manager);
            EXPECT_TRUE (record.regions.empty());
            EXPECT_EQ (said (record), there ? juce::String ("its samples are not sounds we can read (tone.wav)") : juce::String (format.gone));
        }

    // A multisample carries its samples: one of noise is there once unpacked.
    importfiles::Folder folder;
    const auto bytes = zipwriter::build ({ { "multisample.xml", zipwriter::textBlock ("<multisample name=\"Tone\"><sample file=\"tones/tone.wav\"/></multisample>") },
                                           { "tones/tone.wav", noise() } });
    const auto archive = folder.file ("Tone.multisample");
    ASSERT_TRUE (archive.replaceWithData (bytes.getData(), bytes.getSize()));
    EXPECT_EQ (said (runImport (archive.getFullPathName(), -1, folder.file ("Imported"), manager)),
               "its samples are not sounds we can read (tone.wav)");

    // Some not there and the rest no sound: both said, the one that is there named.
    importfiles::text (folder, "noise.wav", "");
    folder.file ("noise.wav").replaceWithData (noise().getData(), noise().getSize());
    const auto both = importfiles::text (folder, "Both.sfz", "<region> sample=gone.wav key=60 <region> sample=noise.wav key=61");
    EXPECT_EQ (said (runImport (both.getFullPathName(), -1, folder.file ("Imported"), manager)),
               "its samples are missing or not sounds we can read (noise.wav)");
}

TEST (SampleCheck, AFlacSampleGivesTheRootAndLoopItsKeptWavChunkHolds)
{
    importfiles::Folder folder;
    const auto sfz = importfiles::loopedFlacSfz (folder);
    Formats formats;
    const auto record = runImport (sfz.getFullPathName(), -1, folder.file ("Imported"), formats);
    ASSERT_TRUE (record.error.isEmpty()) << record.error;
    ASSERT_EQ (record.regions.size(), 1u) << record.missing.joinIntoString (", ");
    const auto& r = record.regions[0];
    EXPECT_EQ (r.length, 24000);
    EXPECT_EQ (r.root, 57);
    EXPECT_TRUE (r.loop);
    EXPECT_EQ (r.loopStart, 6000.0);
    EXPECT_EQ (r.loopEnd, 18000.0);
    const auto kit = buildImportedKit (record);
    ASSERT_EQ (kit.zones.size(), 1u);
    EXPECT_TRUE (kit.zones[0].loop);
    // The record counts in frames and the zone in fractions of the length: 6000 / 24000 = 0.25 and
    // 18000 / 24000 = 0.75.
    EXPECT_FLOAT_EQ (kit.zones[0].loopStart, 0.25f);
    EXPECT_FLOAT_EQ (kit.zones[0].loopEnd, 0.75f);
    EXPECT_EQ (kit.zones[0].root, 57);
}

TEST (SampleCheck, GroupsAndOffByGroupsBecomeChokeGroups)
{
    importfiles::Folder folder;
    const auto tone = importfiles::tone (folder, "tone.wav", 440.0, 60, 0.1).getFullPathName();
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> groups; // group, off by
        // The expected choke of each region, 0 for none. In the chain, 1 is cut by 2 and 2 by 3,
        // so all three share choke 1, and group 4, which cuts itself, gets 2. Numbers follow the
        // order of the regions and not the group numbers: groups 7 and 3 become 1 and 2.
        std::vector<int> chokes;
        // Counts regions and not groups: in the last case group 9 is the only one past the eight,
        // but two regions belong to it, so 2 is expected.
        int overflow;
    } cases[] = {
        { "a hat that cuts itself", { { 1, 1 }, { 1, 0 }, { 2, 0 } }, { 1, 1, 0 }, 0 },
        { "a chain is one group", { { 1, 2 }, { 2, 3 }, { 3, 0 }, { 4, 4 } }, { 1, 1, 1, 2 }, 0 },
        { "a group nothing cuts", { { 5, 0 }, { 0, 5 } }, { 0, 0 }, 0 },
        { "numbered in region order", { { 7, 7 }, { 3, 3 } }, { 1, 2 }, 0 },
        { "nine groups: the ninth plays unchoked",
          { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 }, { 6, 6 }, { 7, 7 }, { 8, 8 }, { 9, 9 }, { 9, 0 } },
          { 1, 2, 3, 4, 5, 6, 7, 8, 0, 0 }, 2 },
    };
    Formats formats;
    for (const auto& c : cases)
    {
        ImportedInstrument record;
        for (auto [g, o] : c.groups)
            record.regions.push_back (grouped (tone, g, o));
        checkSamples (record, formats);
        std::vector<int> chokes;
        for (const auto& r : record.regions)
            chokes.push_back (r.choke);
        EXPECT_EQ (chokes, c.chokes) << c.what;
        // The entry is there only when something overflowed, and at() throws on a key that is
        // absent, so count() is asked first.
        EXPECT_EQ (record.ignored.count ("more than 8 choke groups") ? record.ignored.at ("more than 8 choke groups") : 0, c.overflow) << c.what;
    }
}

TEST (SampleCheck, AnSfzRegionTakesTheLoopAndRootItsSampleStoresWhereItGivesNone)
{
    importfiles::Folder folder;
    importfiles::tone (folder, "looped.wav", 220.0, 57, 0.5); // root 57, loop 6000..18000
    testfiles::write (folder.file ("plain.wav"), testfiles::sine (220.0, 48000.0, 0.5), 48000.0);
    struct Case
    {
        const char* opcodes;
        // Loop points alone do not make a zone loop: plain.wav with loop_start=100 loop_end=5000
        // and no mode keeps both points in its region, yet its zone does not loop. looped.wav
        // loops without a mode, because the sample stores a loop. With only loop_start=100 given,
        // the end still comes from the sample, 18000.
        bool loops; // as the kit's zone plays it
        double loopStart, loopEnd;
        int root;
    } cases[] = {
        { "sample=looped.wav", true, 6000, 18000, 57 },
        { "sample=looped.wav loop_mode=loop_continuous", true, 6000, 18000, 57 },
        { "sample=looped.wav loopmode=loop_sustain", true, 6000, 18000, 57 },
        { "sample=looped.wav loop_start=100 loop_end=5000", true, 100, 5000, 57 },
        { "sample=looped.wav loop_mode=loop_continuous loop_start=100", true, 100, 18000, 57 },
        { "sample=looped.wav loop_mode=one_shot", false, -1, -1, 57 },
        { "sample=looped.wav loop_mode=no_loop", false, -1, -1, 57 },
        { "sample=looped.wav pitch_keycenter=62", true, 6000, 18000, 62 },
        { "sample=looped.wav key=64", true, 6000, 18000, 64 },
        { "sample=plain.wav", false, -1, -1, 60 },
        { "sample=plain.wav loop_start=100 loop_end=5000", false, 100, 5000, 60 },
        { "sample=plain.wav loop_mode=loop_continuous loop_start=100 loop_end=5000", true, 100, 5000, 60 },
    };
    Formats formats;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.opcodes);
        // The SFZ text is passed directly and inst.sfz is not written to disk; its path places the
        // instrument in the folder that holds the samples.
        auto record = readSfz (folder.file ("inst.sfz").getFullPathName(), juce::String ("<region> ") + c.opcodes);
        checkSamples (record, formats);
        ASSERT_EQ (record.regions.size(), 1u);
        const auto& r = record.regions[0];
        EXPECT_EQ (r.loopStart, c.loopStart);
        EXPECT_EQ (r.loopEnd, c.loopEnd);
        EXPECT_EQ (r.root, c.root);
        const auto zone = zoneFromRegion (r, 0);
        EXPECT_EQ (zone.loop, c.loops);
        EXPECT_EQ (zone.root, c.root);
        // A zone that does not loop has its points left unchecked, since the region may still
        // carry some. Both samples last 0.5 s at 48 kHz, hence the 24,000 frames divided by below.
        if (c.loops)
        {
            EXPECT_NEAR (zone.loopStart, c.loopStart / 24000.0, 1.0e-6);
            EXPECT_NEAR (zone.loopEnd, c.loopEnd / 24000.0, 1.0e-6);
        }
    }
}
} // namespace qv::sampler::importer
