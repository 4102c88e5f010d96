/*
 * Reads SoundFonts built in memory and checks both the record and the sample files that come of
 * them. onePreset gives a small complete font, many tests alter one thing in it, and read turns it
 * into bytes for readSoundFont together with a folder. Reading a preset also writes: a region's
 * sample is a file below that folder, so the tests look on disk as well as in the record. With
 * several presets and none picked, only a list comes back. A few tests go through readInstrument
 * or runImport instead, which start from a file on disk.
 */
#include "sampler/import/Formats.h"
#include "sampler/import/ImportWorker.h"
#include "sampler/import/SoundFont.h"
#include "sampler/import/tests/ImportFiles.h"
#include "sampler/import/tests/SoundFontBuilder.h"
#include "testing/FullDisk.h"

#include <gtest/gtest.h>

namespace qv::sampler::importer
{
namespace
{
using namespace sfbuild;

// Generator numbers as the SoundFont format gives them. They are set apart from the reader's own,
// so a wrong number here would exercise another generator without a complaint from the compiler.
enum : std::uint16_t
{
    gStartLoop = 2, gEndLoop = 3, gFc = 8, gQ = 9, gPan = 17, gModLfo = 22, gAttack = 34, gDecay = 36, gSustain = 37, gRelease = 38,
    gInstrument = 41, gKeys = 43, gVels = 44, gAttenuation = 48, gCoarse = 51, gFine = 52, gSample = 53, gModes = 54,
    gExclusive = 57, gRoot = 58
};

/** One sample of a 440 Hz tone, one instrument playing it with the given zone generators, one
    preset playing the instrument with the given preset zone generators. */
Builder onePreset (const Zone& instrumentZone, const Zone& presetZone = {}, const Zone& presetGlobal = {})
{
    Builder b;
    // Root 69 is the A at 440 Hz, so header and tone agree. The loop from frame 1000 to 3000 is
    // what the loop offsets in later tests are counted from.
    b.samples.push_back ({ "Tone", sineFrames (440.0, 4800), 48000, 69, 0, 0, 1, 1000, 3000 });
    Zone zone = instrumentZone;
    // The format wants the sample generator last in its zone, and likewise the instrument
    // generator in a preset's zone. A later test relies on it too, changing the sample reference
    // through back().
    zone.push_back ({ gSample, 0 });
    b.instruments.push_back ({ "Inst", { zone } });
    Zone pz = presetZone;
    pz.push_back ({ gInstrument, 0 });
    Preset p { "Grand", 0, 0, {} };
    // A zone without an instrument generator is the preset's global zone. The format allows that
    // for the first zone only, so it has to be pushed before the other.
    if (! presetGlobal.empty())
        p.zones.push_back (presetGlobal);
    p.zones.push_back (pz);
    b.presets.push_back (p);
    return b;
}

// preset is a position in the font's list, not a program number, and -1 picks none. name supplies
// part of the sample folder's name and, through its extension, one of the signs of a compressed
// font.
ImportedInstrument read (const Builder& b, const juce::File& folder, int preset = -1, const juce::String& name = "Test.sf2")
{
    const auto data = b.build();
    // false makes the stream read data in place without a copy, so the built block is held in a
    // variable that outlives it.
    juce::MemoryInputStream in (data, false);
    return readSoundFont (in, name, preset, folder);
}
} // namespace

TEST (SoundFont, ThreePresetsAreOfferedAndAPickedOneIsRead)
{
    importfiles::Folder folder;
    auto b = onePreset ({});
    b.presets.push_back ({ "Strings", 1, 0, { { { gInstrument, 0 }, range (gKeys, 10, 20) } } });
    b.presets.push_back ({ "Pad", 4, 8, { { { gInstrument, 0 }, range (gKeys, 30, 40) } } });
    // With -1 and three presets there is nothing to read yet: the caller shows the list and reads
    // again with a position in it.
    const auto offer = read (b, folder.dir);
    EXPECT_TRUE (offer.error.isEmpty());
    EXPECT_TRUE (offer.regions.empty());
    EXPECT_TRUE (offer.name.isEmpty());
    EXPECT_EQ (offer.source, "SoundFont");
    // Bank, then number, then name, in the order of the file: number 4 in bank 8 is shown as 8:4.
    EXPECT_EQ (offer.presets, juce::StringArray ({ "0:0 Grand", "0:1 Strings", "8:4 Pad" }));

    const auto picked = read (b, folder.dir, 7); // past the last: the last
    EXPECT_EQ (picked.name, "Pad");
    ASSERT_EQ (picked.regions.size(), 1u);
    EXPECT_EQ (picked.regions[0].keyLo, 30);
    EXPECT_EQ (picked.regions[0].keyHi, 40);
    // The folder is named after the file and the preset, which keeps the samples of two presets of
    // one font apart.
    EXPECT_TRUE (juce::File (picked.regions[0].sample).isAChildOf (folder.dir.getChildFile ("Test Pad")));

    const auto alone = read (onePreset ({}), folder.dir);
    EXPECT_EQ (alone.name, "Grand"); // one preset: read at once
    EXPECT_EQ (alone.regions.size(), 1u);
}

// The samples point to each other by link, and types 4 and 2 mark them left and right. Their zones
// have the same keys and stand at pan -500 and 500, the two ends. In one file the channels carry
// the sides, so the region's own pan is 0.
TEST (SoundFont, LinkedLeftAndRightSamplesPlayAsOneStereoFile)
{
    importfiles::Folder folder;
    Builder b;
    b.samples.push_back ({ "Piano L", sineFrames (440.0, 4800), 44100, 69, 0, 1, 4 });
    b.samples.push_back ({ "Piano R", sineFrames (660.0, 4000), 44100, 69, 0, 0, 2 });
    b.instruments.push_back ({ "Piano", { { range (gKeys, 0, 100), amount (gPan, -500), { gSample, 0 } },
                                          { range (gKeys, 0, 100), amount (gPan, 500), { gSample, 1 } } } });
    b.presets.push_back ({ "Piano", 0, 0, { { { gInstrument, 0 } } } });
    const auto record = read (b, folder.dir);
    ASSERT_EQ (record.regions.size(), 1u) << record.error;
    const auto& r = record.regions[0];
    EXPECT_TRUE (juce::File (r.sample).getFileName().startsWith ("0 stereo Piano L ")) << r.sample;
    EXPECT_FLOAT_EQ (r.pan, 0.0f);
    // The longer side sets the length, 4800 frames against 4000.
    EXPECT_EQ (r.length, 4800);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (r.sample)));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    juce::AudioBuffer<float> audio (2, 4800);
    reader->read (&audio, 0, 4800, 0, true, true);
    // The same calls as above give the same frames again, so the file can be compared value for
    // value. 3999 is the right side's last frame.
    const auto left = sineFrames (440.0, 4800), right = sineFrames (660.0, 4000);
    for (int i : { 1, 777, 3999 })
    {
        // The audio reader scales 16-bit values by 1 / 32768, though sineFrames works with 32767.
        // The division here has to follow the reader.
        EXPECT_FLOAT_EQ (audio.getSample (0, i), left[(size_t) i] / 32768.0f);
        EXPECT_FLOAT_EQ (audio.getSample (1, i), right[(size_t) i] / 32768.0f);
    }
    EXPECT_EQ (audio.getSample (1, 4500), 0.0f); // the right sample is shorter: silence after it
}

// A region gets what the zones on its way have in common, the highest low end and the lowest high
// end. 60 to 72 under a preset's 64 to 127 leaves 64 to 72, and 0 to 200 under 10 to 100 and a
// global 20 to 90 leaves 20 to 90. Velocities start at 1, so a low end of 0 comes out as 1.
TEST (SoundFont, PresetAndInstrumentRangesCombine)
{
    importfiles::Folder folder;
    struct Case
    {
        const char* what;
        Zone instrument, preset, global;
        int lo, hi, vlo, vhi; // lo -1: no region
    } cases[] = {
        { "the instrument's own", { range (gKeys, 60, 72) }, {}, {}, 60, 72, 1, 127 },
        { "narrowed by the preset", { range (gKeys, 60, 72) }, { range (gKeys, 64, 127) }, {}, 64, 72, 1, 127 },
        { "outside the preset's", { range (gKeys, 60, 72) }, { range (gKeys, 80, 90) }, {}, -1, 0, 0, 0 },
        { "narrowed by the global zone too", { range (gKeys, 0, 200) }, { range (gKeys, 10, 100) }, { range (gKeys, 20, 90) }, 20, 90, 1, 127 },
        { "the global zone alone", {}, {}, { range (gKeys, 5, 6), range (gVels, 0, 50) }, 5, 6, 1, 50 },
        { "velocities", { range (gVels, 20, 90) }, { range (gVels, 50, 127) }, {}, 0, 127, 50, 90 },
        { "velocities that miss", { range (gVels, 20, 40) }, { range (gVels, 50, 127) }, {}, -1, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto record = read (onePreset (c.instrument, c.preset, c.global), folder.dir);
        if (c.lo < 0)
        {
            EXPECT_TRUE (record.regions.empty()) << c.what;
            // Ranges that don't meet take away the only region, and a preset without regions is
            // reported as an error.
            EXPECT_EQ (record.error, "no samples in that preset") << c.what;
            continue;
        }
        ASSERT_EQ (record.regions.size(), 1u) << c.what;
        const auto& r = record.regions[0];
        EXPECT_EQ (r.keyLo, c.lo) << c.what;
        EXPECT_EQ (r.keyHi, c.hi) << c.what;
        EXPECT_EQ (r.velLo, c.vlo) << c.what;
        EXPECT_EQ (r.velHi, c.vhi) << c.what;
    }
}

// A preset's amounts are added to the instrument's, and one the instrument lacks counts from its
// default: a preset attack of 13200 on -12000 is 1200. Times are 2 to the power of amount / 1200
// in seconds, so 1200 is 2000 ms, -1200 is 500 ms and 2400 is 4000 ms. -12000 would be about a
// millisecond and is read as 0.
TEST (SoundFont, GeneratorAmountsAreSignedOrUnsignedAsTheFormatSays)
{
    importfiles::Folder folder;
    struct Case
    {
        const char* what;
        Zone instrument, preset;
        std::function<void (const ImportedRegion&)> check;
    };
    // Sustain 200 + 100 is 300 centibels, or 10 to the power of -300 / 200 = 0.0316, and a sum of
    // 2000 is held at 1440. Attenuation 100 + 50 gives -6 dB, 0.4 of its nominal 15. Cutoff 9000
    // is 8.176 Hz times 2 to the power of 7.5, about 1480. Pan 400 + 300 passes the end at 500 and
    // is held at 1. Read as signed, the class 40000 would be -25536.
    const Case cases[] = {
        { "tunings add up, signed", { amount (gCoarse, -12), amount (gFine, -50) }, { amount (gCoarse, 2), amount (gFine, 7) },
          [] (const auto& r) { EXPECT_EQ (r.transpose, -10.0f); EXPECT_EQ (r.tune, -43.0f); } },
        { "attenuation in centibels", { amount (gAttenuation, 100) }, { amount (gAttenuation, 50) },
          [] (const auto& r) { EXPECT_FLOAT_EQ (r.volume, -6.0f); } },
        { "an exclusive class is unsigned", { amount (gExclusive, 40000) }, {},
          [] (const auto& r) { EXPECT_EQ (r.group, 40000); EXPECT_EQ (r.offBy, 40000); } },
        { "a root key override", { amount (gRoot, 50) }, {}, [] (const auto& r) { EXPECT_EQ (r.root, 50); } },
        { "a root key out of range is the sample's", { amount (gRoot, -1) }, {}, [] (const auto& r) { EXPECT_EQ (r.root, 69); } },
        { "a loop with signed offsets", { amount (gModes, 1), amount (gStartLoop, -10), amount (gEndLoop, 20) }, {},
          [] (const auto& r) { EXPECT_TRUE (r.loop); EXPECT_EQ (r.loopStart, 990.0); EXPECT_EQ (r.loopEnd, 3020.0); } },
        { "no loop mode, no loop", { amount (gModes, 2) }, {}, [] (const auto& r) { EXPECT_FALSE (r.loop); } },
        { "pan averaged and held", { amount (gPan, 400) }, { amount (gPan, 300) }, [] (const auto& r) { EXPECT_EQ (r.pan, 1.0f); } },
        { "attack -12000 is none", { amount (gAttack, -12000) }, {}, [] (const auto& r) { EXPECT_EQ (r.attack, 0.0f); } },
        { "attack 0 is a second", { amount (gAttack, 0) }, {}, [] (const auto& r) { EXPECT_FLOAT_EQ (r.attack, 1000.0f); } },
        { "attack 1200 is two", { amount (gAttack, 1200) }, {}, [] (const auto& r) { EXPECT_FLOAT_EQ (r.attack, 2000.0f); } },
        { "a preset-level attack alone adds to -12000", {}, { amount (gAttack, 13200) }, [] (const auto& r) { EXPECT_FLOAT_EQ (r.attack, 2000.0f); } },
        { "absent times stay unset", {}, {},
          [] (const auto& r) { EXPECT_EQ (r.attack, -1.0f); EXPECT_EQ (r.decay, -1.0f); EXPECT_EQ (r.release, -1.0f); EXPECT_EQ (r.sustain, -1.0f); EXPECT_EQ (r.filterType, -1); } },
        { "decay, release and sustain", { amount (gDecay, -1200), amount (gRelease, 2400), amount (gSustain, 200) }, { amount (gSustain, 100) },
          [] (const auto& r) { EXPECT_FLOAT_EQ (r.decay, 500.0f); EXPECT_FLOAT_EQ (r.release, 4000.0f); EXPECT_NEAR (r.sustain, 0.0316228f, 1.0e-6f); } },
        { "sustain held at 1440 centibels", { amount (gSustain, 1000) }, { amount (gSustain, 1000) },
          [] (const auto& r) { EXPECT_NEAR (r.sustain, 6.30957e-8f, 1.0e-12f); } },
        { "a filter at 13500 is none", { amount (gFc, 13500) }, {}, [] (const auto& r) { EXPECT_EQ (r.filterType, -1); } },
        { "a filter at 9000", { amount (gFc, 9000), amount (gQ, 200) }, {},
          [] (const auto& r) { EXPECT_EQ (r.filterType, 0); EXPECT_NEAR (r.cutoff, 1480.0f, 1.0f); EXPECT_FLOAT_EQ (r.resonance, 0.5f); } },
    };
    for (const auto& c : cases)
    {
        const auto record = read (onePreset (c.instrument, c.preset), folder.dir);
        ASSERT_EQ (record.regions.size(), 1u) << c.what << ": " << record.error;
        c.check (record.regions[0]);
        if (::testing::Test::HasFailure())
            FAIL() << c.what;
    }
}

// A header pitch of 255 is no key, so the root falls back to 60. The header's correction is added
// to the fine tuning: -20 + 3 = -17.
TEST (SoundFont, SampleHeadersGiveRootLengthAndCorrection)
{
    importfiles::Folder folder;
    auto b = onePreset ({ amount (gModLfo, 5), amount (gModLfo + 1, 5) }, { amount (gFine, 3) });
    b.samples[0].pitch = 255;
    b.samples[0].correction = -20;
    const auto record = read (b, folder.dir);
    ASSERT_EQ (record.regions.size(), 1u);
    EXPECT_EQ (record.regions[0].root, 60);
    EXPECT_EQ (record.regions[0].tune, -17.0f);
    EXPECT_EQ (record.regions[0].length, 4800);
    // The two neighbouring generators, 22 and 23, are counted together under one entry.
    EXPECT_EQ (record.ignored.at ("SoundFont modulation and LFOs"), 2);
}

// Two regions on one sample share a file, a second read of the same font takes up that file, and a
// font that differs only in its sound gets another one in the same folder.
TEST (SoundFont, SamplesAreWrittenOnceAndNamedByWhatTheyHold)
{
    importfiles::Folder folder;
    auto b = onePreset ({});
    b.instruments[0].zones.push_back ({ range (gKeys, 80, 90), { gSample, 0 } }); // the same sample twice
    const auto first = read (b, folder.dir);
    ASSERT_EQ (first.regions.size(), 2u);
    EXPECT_EQ (first.regions[0].sample, first.regions[1].sample);
    const juce::File wav (first.regions[0].sample);
    const auto written = wav.getLastModificationTime();
    // With the file set back an hour, writing it again would show as a newer time, even if the
    // bytes were the same.
    ASSERT_TRUE (wav.setLastModificationTime (written - juce::RelativeTime::hours (1)));
    const auto again = read (b, folder.dir);
    EXPECT_EQ (again.regions[0].sample, first.regions[0].sample);
    EXPECT_EQ (juce::File (again.regions[0].sample).getLastModificationTime(), written - juce::RelativeTime::hours (1)); // reused
    EXPECT_EQ (folder.dir.getChildFile ("Test Grand").getNumberOfChildFiles (juce::File::findFiles), 1);

    // Another file of the same name, preset and sample names, but another sound: its own file.
    auto other = onePreset ({});
    // Names, length, rate and root stay equal. Only the frames differ, so the file name has to
    // depend on them.
    other.samples[0].frames = sineFrames (220.0, 4800);
    const auto second = read (other, folder.dir);
    ASSERT_EQ (second.regions.size(), 1u);
    EXPECT_NE (second.regions[0].sample, first.regions[0].sample);
    EXPECT_EQ (juce::File (second.regions[0].sample).getParentDirectory(), wav.getParentDirectory());
}

// Samples written out on a disk that fills (a process whose files may not grow past 64 KiB,
// and samples of 94 KiB): the import is refused with the reason, and nothing is left behind,
// not even the first sample that fitted.
TEST (SoundFont, SamplesThatCannotBeWrittenSayWhyAndLeaveNothing)
{
    importfiles::Folder folder;
    auto b = onePreset ({ range (gKeys, 60, 127) });
    b.samples[0].frames = sineFrames (440.0, 48000);
    b.samples.push_back ({ "Small", sineFrames (220.0, 4800), 48000, 57 });
    // Put in front so that the small sample is written first: its 9600 bytes fit under the limit,
    // and the 96000 of the other don't. There is then a finished file to clear away when the
    // second one fails.
    b.instruments[0].zones.insert (b.instruments[0].zones.begin(), { range (gKeys, 0, 59), { gSample, 1 } });
    const auto data = b.build();
    // Beside the folder that is searched for leftovers, not in it, or the font itself would be
    // listed. It is written before the limit applies, being larger than 64 KiB.
    const auto file = folder.dir.getSiblingFile (folder.dir.getFileName() + " one.sf2");
    ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
    const auto answer = qtest::withFileSizeLimit (64 * 1024, [&]
    {
        // As the import worker makes it: what a refused import wrote is removed.
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        const auto record = runImport (file.getFullPathName(), -1, folder.dir, formats, nullptr);
        juce::StringArray left;
        for (const auto& entry : juce::RangedDirectoryIterator (folder.dir, true, "*", juce::File::findFiles))
            left.add (entry.getFile().getFileName());
        // Problem, bar, leftover files, error. The expected text ends at the bar, so a leftover
        // file or an error breaks the match too.
        return (record.writeProblem + "|" + left.joinIntoString (",") + record.error).toStdString();
    });
    // Ahead of the assertion, which returns from the test when it fails and would leave the font
    // on disk.
    file.deleteFile();
    ASSERT_TRUE (answer.has_value());
    EXPECT_EQ (*answer, "the disk is full|");
}

// Reaching the cap shortens an import but doesn't fail it. Regions whose samples weren't written
// are left out, and the cut is noted once however many there are, three in the first two rows.
TEST (SoundFont, WhatOneImportWritesIsCapped)
{
    importfiles::Folder folder;
    Builder b;
    Instrument inst { "Many", {} };
    for (int i = 0; i < 5; ++i)
    {
        // Each sample is 1000 frames, 2000 bytes, so under 5000 bytes two fit and a third would
        // make 6000. The tones differ, so that no two samples can share one file.
        b.samples.push_back ({ "S" + juce::String (i), sineFrames (200.0 + 50 * i, 1000), 48000, 60 + i });
        inst.zones.push_back ({ range (gKeys, 60 + i, 60 + i), { gSample, (std::uint16_t) i } });
    }
    b.instruments.push_back (inst);
    b.presets.push_back ({ "Many", 0, 0, { { { gInstrument, 0 } } } });
    const auto data = b.build();
    struct Case
    {
        const char* what;
        WriteLimits limits;
        size_t regions;
    } cases[] = {
        { "two files", { 2, 1 << 30 }, 2 },
        { "5000 bytes: two samples of 2000", { 100, 5000 }, 2 },
        { "no cap reached", {}, 5 },
    };
    for (const auto& c : cases)
    {
        // A new folder for each row: files from the row before could be reused and would be in the
        // count.
        const importfiles::Folder target;
        juce::MemoryInputStream in (data, false);
        const auto record = readSoundFont (in, "Many.sf2", 0, target.dir, nullptr, c.limits);
        EXPECT_EQ (record.regions.size(), c.regions) << c.what;
        EXPECT_EQ ((size_t) target.dir.getChildFile ("Many Many").getNumberOfChildFiles (juce::File::findFiles), c.regions) << c.what;
        EXPECT_EQ (record.ignored.count ("more sample data than Tembrix writes at once"), c.regions < 5 ? 1u : 0u) << c.what;
    }
}

// One of three signs is enough: the extension in upper or lower case, version 3 in the header, or
// the compressed bit on a sample. The last two catch a font that is named .sf2.
TEST (SoundFont, CompressedFilesAreRecognisedAndRefused)
{
    importfiles::Folder folder;
    const juce::String refusal = "SF3 (compressed) SoundFonts aren't read yet: use the SF2";
    auto byVersion = onePreset ({});
    byVersion.versionMajor = 3;
    auto byFlag = onePreset ({});
    byFlag.extraSampleFlags = 0x10;
    EXPECT_EQ (read (onePreset ({}), folder.dir, -1, "Test.SF3").error, refusal);
    EXPECT_EQ (read (byVersion, folder.dir).error, refusal);
    EXPECT_EQ (read (byFlag, folder.dir).error, refusal);
    // The same font without a sign is read, so the refusals above come from the signs.
    EXPECT_TRUE (read (onePreset ({}), folder.dir).error.isEmpty());

    auto three = onePreset ({});
    three.presets.push_back ({ "B", 1, 0, { { { gInstrument, 0 } } } });
    three.presets.push_back ({ "C", 2, 0, { { { gInstrument, 0 } } } });
    // Refused before its presets are offered: a pick could only be refused.
    EXPECT_EQ (read (three, folder.dir, -1, "Test.sf3").error, refusal);
    EXPECT_EQ (read (three, folder.dir, 1, "Test.sf3").error, refusal);
    EXPECT_FALSE (folder.dir.getChildFile ("Test B").exists()); // nothing written
}

// A reader that skips a pad byte after every odd size would land one byte too far when there is
// none, and miss the tables that follow the samples. The walk has to find the next chunk in both
// layouts.
TEST (SoundFont, AnOddSizedSampleListWithoutItsPadByteIsWalkedOn)
{
    importfiles::Folder folder;
    const juce::String refusal = "SF3 (compressed) SoundFonts aren't read yet: use the SF2";
    // The compressed files the common tool writes: the refusal such files get, their presets
    // table walked to its end.
    EXPECT_EQ (read (compressedWithoutPad (onePreset ({})), folder.dir, -1, "Test.sf3").error, refusal);
    auto three = onePreset ({});
    three.presets.push_back ({ "B", 1, 0, { { { gInstrument, 0 } } } });
    three.presets.push_back ({ "C", 2, 0, { { { gInstrument, 0 } } } });
    const auto refused = read (compressedWithoutPad (three), folder.dir, -1, "Test.sf3");
    EXPECT_EQ (refused.error, refusal);
    // The preset table lies behind the unpadded data, so these names can be listed only when the
    // step over that data was right. The list comes along with the refusal.
    EXPECT_EQ (refused.presets, juce::StringArray ({ "0:0 Grand", "0:1 B", "0:2 C" }));

    // Uncompressed sample data left odd-sized by its writer, padded or not: the preset is read.
    for (const bool padded : { true, false })
    {
        SCOPED_TRACE (padded ? "padded" : "without the pad");
        auto odd = onePreset ({});
        // The same bytes build would write, 4800 frames and a gap of 46, make 9692, and one more
        // byte turns the size odd. The positions in the sample header still hold.
        juce::MemoryOutputStream data;
        for (auto v : odd.samples[0].frames)
            data.writeShort (v);
        for (int i = 0; i < 46; ++i)
            data.writeShort (0);
        data.writeByte (0);
        odd.rawSampleData = data.getMemoryBlock();
        odd.padSampleList = padded;
        const auto record = read (odd, folder.dir);
        EXPECT_TRUE (record.error.isEmpty()) << record.error;
        ASSERT_EQ (record.regions.size(), 1u);
        EXPECT_EQ (record.regions[0].length, 4800);
        EXPECT_EQ (record.regions[0].root, 69);
    }
}

TEST (SoundFont, DamagedFilesSayWhatIsWrong)
{
    importfiles::Folder folder;
    const auto good = onePreset ({}).build();
    auto cut = [&] (size_t bytes) { return juce::MemoryBlock (good.getData(), juce::jmin (bytes, good.getSize())); };
    juce::MemoryBlock wave;
    // The length is passed along because the text holds zero bytes, at which a plain string would
    // end.
    wave.append ("RIFF\x04\0\0\0WAVE", 12);
    auto badSample = onePreset ({});
    // back() is the sample generator that onePreset puts last. The font has one sample, so index 9
    // lies outside its table.
    badSample.instruments[0].zones[0].back().amount = 9; // no such sample
    auto badRate = onePreset ({});
    badRate.samples[0].rate = 500;
    struct Case
    {
        const char* what;
        // 11 bytes are one short of the form's header. Byte 100 falls in the sample data, which
        // starts at 56. The last table is two records of 46 bytes, so 60 off the end takes its
        // terminal record and 14 bytes of the real one.
        juce::MemoryBlock data;
        const char* error;
    } cases[] = {
        { "empty", {}, "can't be read" },
        { "short", cut (11), "can't be read" },
        { "a wave file", wave, "not a SoundFont" },
        { "cut in the samples", cut (100), "its tables are missing or cut short" },
        { "cut in the tables", cut (good.getSize() - 60), "its tables are missing or cut short" },
        { "a sample outside the table", badSample.build(), "no samples in that preset" },
        { "a sample at 500 Hz", badRate.build(), "no samples in that preset" },
    };
    for (const auto& c : cases)
    {
        juce::MemoryInputStream in (c.data, false);
        const auto record = readSoundFont (in, "Bad.sf2", -1, folder.dir);
        EXPECT_EQ (record.error, c.error) << c.what;
    }
    // The form size may not reach past the file's end, and the walk takes what fits.
    auto longer = good;
    // Byte 7 is the top byte of the little-endian form size, so the file now claims more than two
    // billion bytes.
    static_cast<std::uint8_t*> (longer.getData())[7] = 0x7f;
    juce::MemoryInputStream in (longer, false);
    EXPECT_TRUE (readSoundFont (in, "Long.sf2", -1, folder.dir).error.isEmpty());
}

TEST (SoundFont, TheFormatsTableReadsSoundFontFiles)
{
    importfiles::Folder folder;
    const auto file = folder.file ("Keys.sf2");
    const auto data = onePreset ({}).build();
    ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
    EXPECT_EQ (formatTag (file.getFullPathName()), "SF2");
    // The tag comes from the extension, in either case. The sf3 extension shares the SF2 tag,
    // which brings such a file to the reader that refuses it with a reason.
    EXPECT_EQ (formatTag ("/x/Keys.SF3"), "SF2");
    const auto record = readInstrument (file.getFullPathName(), -1, folder.dir.getChildFile ("Imported"));
    ASSERT_EQ (record.regions.size(), 1u) << record.error;
    EXPECT_TRUE (juce::File (record.regions[0].sample).isAChildOf (folder.dir.getChildFile ("Imported/Keys Grand")));
}
} // namespace qv::sampler::importer
