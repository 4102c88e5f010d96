/*
 * Runs short SFZ texts through the note parser, the tokenizer and the full reader, and compares
 * what comes back. The read helper writes a text into a folder made for the test, loads it again
 * and hands path and text to readSfz, so that samples and includes resolve against real places on
 * disk. What the reader can't use is reported apart from errors, as counts in ignored and entries
 * in missing, and the tests keep the three apart. One test goes on to runImport, which needs audio
 * formats registered first. The last tests hold include depth, include count and expanded size to
 * their limits.
 */
#include "sampler/dsp/KitTranspose.h"
#include "sampler/import/ImportWorker.h"
#include "sampler/import/Sfz.h"
#include "sampler/import/tests/ImportFiles.h"

#include <gtest/gtest.h>

namespace qv::sampler::importer
{
namespace
{
/** The record of an SFZ text read as the file name.sfz in folder. */
ImportedInstrument read (const importfiles::Folder& folder, const juce::String& text, const juce::String& name = "inst.sfz")
{
    // The text goes to disk first because includes are looked up there, and a text may include the
    // very file it stands in, as the wide.sfz case does.
    const auto file = importfiles::text (folder, name, text);
    return readSfz (file.getFullPathName(), file.loadFileAsString());
}
} // namespace

// Octave n starts at 12 * (n + 1), so c4 is 60, c-1 is 0 and a0 is 21. A sharp adds one and a flat
// takes one away. What falls outside 0 to 127 gives -1: g9 is the last name that fits, at 127, and
// g#9 would be 128.
TEST (SfzNotes, NamesAndNumbersWithC4AsSixtyWhileTheSamplerShowsSixtyAsC3)
{
    // Text that is no note also answers -1, which can't be mistaken for key 0. The two rows with
    // long runs of nines ask for -1 where the number wouldn't fit an int. In bb3 the first b is
    // the note and the second the flat, so it is 59 - 1 = 58, whichever case the flat is in.
    struct Case
    {
        const char* text;
        int note;
    } cases[] = {
        { "60", 60 },   { " 60 ", 60 }, { "0", 0 },     { "127", 127 }, { "128", -1 },  { "-1", -1 },
        { "c4", 60 },   { "C4", 60 },   { "c#4", 61 },  { "db4", 61 },  { "Eb4", 63 },  { "b3", 59 },
        { "bb3", 58 },  { "bB3", 58 },  { "c-1", 0 },   { "C-1", 0 },   { "g9", 127 },  { "g#9", -1 },
        { "h4", -1 },   { "c", -1 },    { "c#", -1 },   { "cx4", -1 },  { "", -1 },     { "a0", 21 },
        { "99999999999999999999", -1 }, { "c99999999999", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (sfzNoteNumber (c.text), c.note) << c.text;
    // The same key, named the sampler's way on its display.
    EXPECT_EQ (keys::noteName (sfzNoteNumber ("c4")), "C3");
    // The display is one octave below the SFZ names over the whole range, so the lowest key reads
    // C-2 here and c-1 in the file.
    EXPECT_EQ (keys::noteName (sfzNoteNumber ("c-1")), "C-2");
}

// A value runs on until the next word that is followed by an equals sign. That is how a sample
// name with blanks survives without quotes.
TEST (SfzTokens, ValuesMayHoldBlanksUpToTheNextOpcode)
{
    // junk=1 stands before the first header and belongs to no section, and the last header is
    // never closed, so two sections remain.
    const auto sections = tokenizeSfz ("junk=1 <region> sample=Piano C4.wav lokey=60\tHIKEY = 72 <Group>a=1 b c=2 bad name=3 <open");
    ASSERT_EQ (sections.size(), 2u);
    EXPECT_EQ (sections[0].header, "region");
    EXPECT_EQ (sections[0].opcodes.at ("sample"), "Piano C4.wav");
    EXPECT_EQ (sections[0].opcodes.at ("lokey"), "60");
    // Header and opcode names come back in lower case, and the blanks around the equals sign
    // belong to neither name nor value.
    EXPECT_EQ (sections[0].opcodes.at ("hikey"), "72");
    EXPECT_EQ (sections[1].header, "group");
    EXPECT_EQ (sections[1].opcodes.at ("a"), "1 b");
    EXPECT_EQ (sections[1].opcodes.at ("c"), "2 bad"); // "bad name" holds a blank: dropped
    // Only the last word before the equals sign is taken as the opcode, so one called name exists
    // and the word before it stays in c's value.
    EXPECT_EQ (sections[1].opcodes.count ("name"), 1u);
}

// Numbers out of range are held at a limit and don't cost the region: hivel=300 becomes 127,
// lovel=0 becomes 1, seq_length=99 becomes 64, volume=-80 becomes -60 and cutoff=5 becomes 20.
// Envelope, loop, end and filter fields hold -1 when the text doesn't set them, so unset can be
// told from 0. The key range falls back to 0 to 127 and the root to 60.
TEST (SfzRegions, OpcodesBecomeRegionFields)
{
    importfiles::Folder folder;
    struct Case
    {
        const char* what;
        const char* text;
        // A std::function and not a plain function pointer, because one of the lambdas captures
        // folder.
        std::function<void (const ImportedRegion&)> check;
    };
    // Units change on the way in: attack 0.25 seconds becomes 250 ms, decay 500 seconds is held at
    // 100000 ms, sustain 50 percent becomes 0.5, and pan runs from -1 to 1, so -150 ends at -1.
    // key=63 sets low, high and root, then lokey=d4 moves only the low end, to 62. For random
    // takes rrPos isn't a turn within rrCount: lorand=0.5 hirand=1 gives 51 and 2. In a//b.wav the
    // comment begins inside the sample name and runs to the line's end, so hikey=70 is gone too.
    const Case cases[] = {
        { "a blank belongs to the value", "<region> sample=Piano C4.wav lokey=60",
          [] (const auto& r) { EXPECT_TRUE (r.sample.endsWith ("/Piano C4.wav")); EXPECT_EQ (r.keyLo, 60); EXPECT_EQ (r.keyHi, 127); } },
        { "key sets all three", "<region> sample=a.wav key=c4",
          [] (const auto& r) { EXPECT_EQ (r.keyLo, 60); EXPECT_EQ (r.keyHi, 60); EXPECT_EQ (r.root, 60); } },
        { "lokey widens key's range down, the centre stays", "<region> sample=a.wav key=63 lokey=d4",
          [] (const auto& r) { EXPECT_EQ (r.keyLo, 62); EXPECT_EQ (r.keyHi, 63); EXPECT_EQ (r.root, 63); } },
        { "velocities", "<region> sample=a.wav lovel=0 hivel=300",
          [] (const auto& r) { EXPECT_EQ (r.velLo, 1); EXPECT_EQ (r.velHi, 127); } },
        { "one velocity", "<region> sample=a.wav lovel=90 hivel=90", [] (const auto& r) { EXPECT_EQ (r.velLo, 90); EXPECT_EQ (r.velHi, 90); } },
        { "random takes", "<region> sample=a.wav lorand=0.5 hirand=1",
          [] (const auto& r) { EXPECT_TRUE (r.rrRandom); EXPECT_EQ (r.rrPos, 51); EXPECT_EQ (r.rrCount, 2); } },
        { "takes in turn", "<region> sample=a.wav seq_length=99 seq_position=3",
          [] (const auto& r) { EXPECT_FALSE (r.rrRandom); EXPECT_EQ (r.rrCount, 64); EXPECT_EQ (r.rrPos, 3); } },
        { "odd filter type: low-pass", "<region> sample=a.wav cutoff=500 fil_type=brf_2p",
          [] (const auto& r) { EXPECT_EQ (r.filterType, 0); EXPECT_FLOAT_EQ (r.cutoff, 500.0f); EXPECT_FLOAT_EQ (r.resonance, 0.0f); } },
        { "no cutoff, no filter", "<region> sample=a.wav fil_type=hpf_2p resonance=12",
          [] (const auto& r) { EXPECT_EQ (r.filterType, -1); EXPECT_EQ (r.cutoff, -1.0f); EXPECT_EQ (r.resonance, -1.0f); } },
        { "high-pass", "<region> sample=a.wav cutoff=5 filtype=hpf_1p resonance=12",
          [] (const auto& r) { EXPECT_EQ (r.filterType, 2); EXPECT_FLOAT_EQ (r.cutoff, 20.0f); EXPECT_FLOAT_EQ (r.resonance, 0.5f); } },
        { "levels held", "<region> sample=a.wav volume=-80 pan=-150 tune=-3.5 transpose=1.5",
          [] (const auto& r) { EXPECT_EQ (r.volume, -60.0f); EXPECT_EQ (r.pan, -1.0f); EXPECT_EQ (r.tune, -3.5f); EXPECT_EQ (r.transpose, 1.5f); } },
        { "envelope", "<region> sample=a.wav ampeg_attack=0.25 ampeg_decay=500 ampeg_sustain=50 ampeg_release=-2",
          [] (const auto& r) { EXPECT_FLOAT_EQ (r.attack, 250.0f); EXPECT_FLOAT_EQ (r.decay, 100000.0f); EXPECT_FLOAT_EQ (r.sustain, 0.5f); EXPECT_FLOAT_EQ (r.release, 0.0f); } },
        { "unset stays unset", "<region> sample=a.wav",
          [] (const auto& r) { EXPECT_EQ (r.attack, -1.0f); EXPECT_EQ (r.sustain, -1.0f); EXPECT_EQ (r.loopStart, -1.0); EXPECT_EQ (r.end, -1.0); EXPECT_EQ (r.root, 60); } },
        { "loops: the underscore names win", "<region> sample=a.wav loop_mode=loop_continuous loopstart=5 loop_start=10 loopend=90 loop_end=100 offset=-5 end=400",
          [] (const auto& r) { EXPECT_TRUE (r.loop); EXPECT_EQ (r.loopStart, 10.0); EXPECT_EQ (r.loopEnd, 100.0); EXPECT_EQ (r.offset, 0.0); EXPECT_EQ (r.end, 400.0); } },
        { "one shot", "<region> sample=a.wav loopmode=ONE_SHOT", [] (const auto& r) { EXPECT_TRUE (r.oneShot); EXPECT_FALSE (r.loop); } },
        { "release trigger", "<region> sample=a.wav trigger=release_key", [] (const auto& r) { EXPECT_TRUE (r.releaseTrigger); } },
        { "groups", "<region> sample=a.wav group=3 off_by=4.9", [] (const auto& r) { EXPECT_EQ (r.group, 3); EXPECT_EQ (r.offBy, 4); } },
        { "comments come out first", "<region> sample=a//b.wav /* lokey=10 */ hikey=70",
          [] (const auto& r) { EXPECT_TRUE (r.sample.endsWith ("/a")); EXPECT_EQ (r.keyLo, 0); EXPECT_EQ (r.keyHi, 127); } },
        { "backslashes and the default path", "<control> default_path=samples\\piano\\ <region> sample=..\\C4.wav",
          [&folder] (const auto& r) { EXPECT_EQ (r.sample, folder.file ("samples/C4.wav").getFullPathName()); } },
        { "malformed numbers read as 0", "<region> sample=a.wav lovel=abc volume=x5 lokey=zz",
          [] (const auto& r) { EXPECT_EQ (r.velLo, 1); EXPECT_EQ (r.volume, 0.0f); EXPECT_EQ (r.keyLo, 0); } },
    };
    for (const auto& c : cases)
    {
        const auto record = read (folder, c.text);
        EXPECT_TRUE (record.error.isEmpty()) << c.what;
        // Fatal, since the check below is handed regions[0].
        ASSERT_EQ (record.regions.size(), 1u) << c.what;
        c.check (record.regions[0]);
        // The expectations inside the lambdas don't know which row they serve. HasFailure covers
        // what has failed so far in this test, so the first bad row is named here and the loop
        // ends with it.
        if (::testing::Test::HasFailure())
            FAIL() << c.what;
    }
}

// A region starts from the values of global, master and group and lays its own opcodes over them,
// the nearer level winning.
TEST (SfzRegions, HeadersInheritAndAGlobalClearsMasterAndGroup)
{
    importfiles::Folder folder;
    const auto record = read (folder, "<global> volume=-3 <master> tune=10 <group> lokey=40 pan=20\n"
                                      "<region> sample=a.wav pan=-20\n"
                                      "<global> transpose=2 <region> sample=b.wav\n");
    ASSERT_EQ (record.regions.size(), 2u);
    const auto& a = record.regions[0];
    EXPECT_EQ (a.volume, -3.0f);
    EXPECT_EQ (a.tune, 10.0f);
    EXPECT_EQ (a.keyLo, 40);
    EXPECT_FLOAT_EQ (a.pan, -0.2f); // the region's own value wins
    const auto& b = record.regions[1];
    // b stands after the second global, which sets only transpose. The first global's volume isn't
    // carried over, and the master's tune and the group's lokey no longer apply, so all three are
    // back at their defaults.
    EXPECT_EQ (b.volume, 0.0f);
    EXPECT_EQ (b.tune, 0.0f);
    EXPECT_EQ (b.keyLo, 0);
    EXPECT_EQ (b.transpose, 2.0f);
}

// A region is dropped when it has no sample file to play, here the built-in wave and the one with
// nothing but lokey=3. Opcodes that can't be used cost a count, and their region stays.
TEST (SfzRegions, WhatItCannotUseIsCountedNotFailed)
{
    importfiles::Folder folder;
    const auto record = read (folder, "<curve> v000=0 <effect> type=4 <region> sample=*sine <region> lokey=3\n"
                                      "<region> sample=a.wav trigger=first fil_type=brf cutoff=100 amp_veltrack=0 xfin_lokey=3\n"
                                      "<region> sample=b.wav xfin_lokey=4 <weird>\n");
    EXPECT_TRUE (record.error.isEmpty());
    EXPECT_EQ (record.regions.size(), 2u);
    // Whole maps are compared, so an extra entry fails as well as a lacking one: amp_veltrack=0
    // must not be counted. trigger and fil_type are counted together with their value, since other
    // values of them are usable. xfin_lokey is counted by name, so its values 3 and 4 add up to 2
    // under one entry.
    const std::map<juce::String, int> expected { { "<curve>", 1 }, { "<effect>", 1 }, { "built-in waves (*sine ...)", 1 },
                                                 { "a region with no sample", 1 }, { "trigger=first", 1 }, { "fil_type=brf", 1 },
                                                 { "xfin_lokey", 2 }, { "<weird>", 1 } };
    EXPECT_EQ (record.ignored, expected);
}

// The error depends on whether a region header was met, not on whether a usable region came of it.
TEST (SfzRegions, NoRegionHeaderIsTheFailure)
{
    importfiles::Folder folder;
    EXPECT_EQ (read (folder, "").error, "no regions in it");
    // The one region header stands in a comment, and comments are taken out before headers are
    // looked for.
    EXPECT_EQ (read (folder, "<group> sample=a.wav // <region>").error, "no regions in it");
    // nothing.sfz is never written. The reader works from the text it is handed, so this is the
    // empty text again and not an error about a file.
    EXPECT_EQ (readSfz (folder.file ("nothing.sfz").getFullPathName(), {}).error, "no regions in it");
    const auto empty = read (folder, "<region> lokey=1");
    EXPECT_TRUE (empty.error.isEmpty()); // met but gave nothing: the import says none are there
    EXPECT_TRUE (empty.regions.empty());
    // The record is named after the file, without its extension.
    EXPECT_EQ (read (folder, "<region> sample=a.wav").name, "inst");
    EXPECT_EQ (read (folder, "<region> sample=a.wav").source, "SFZ");
}

// Taken are paths relative to the instrument's folder, which may leave it through two dots, and
// full paths from the root, with either kind of slash. Two leading backslashes, a drive letter
// with or without a backslash behind it, and a leading tilde are refused, and the region goes with
// its sample.
TEST (SfzPaths, FullLocalPathsAreTakenWholeAndServerDeviceAndHomePathsRefused)
{
    importfiles::Folder folder;
    const auto beside = [&] (const char* name) { return folder.file (name).getFullPathName(); };
    // The expected values assume a system whose full paths begin with a forward slash, as this one
    // must for the backslash row to turn back into it.
    const auto whole = folder.file ("lib/a.wav").getFullPathName();
    struct Case
    {
        juce::String sample, path; // path empty: refused
    } cases[] = {
        { "a.wav", beside ("a.wav") },
        { "sub/a.wav", beside ("sub/a.wav") },
        { "../Samples/a.wav", folder.dir.getSiblingFile ("Samples/a.wav").getFullPathName() },
        { whole, whole },
        { whole.replaceCharacter ('/', '\\'), whole },
        { "/etc/a.wav", "/etc/a.wav" },
        { "\\\\host\\share\\a.wav", {} },
        { "\\\\.\\pipe\\a.wav", {} },
        { "\\\\?\\C:\\a.wav", {} },
        { "C:\\a.wav", {} },
        { "c:a.wav", {} },
        { "~/a.wav", {} },
    };
    for (const auto& c : cases)
    {
        const auto record = read (folder, "<region> sample=" + c.sample);
        ASSERT_EQ (record.regions.size(), c.path.isNotEmpty() ? 1u : 0u) << c.sample;
        // A refused sample isn't dropped silently: it has its entry in missing, while an accepted
        // path has none.
        EXPECT_EQ (record.missing.size(), c.path.isNotEmpty() ? 0 : 1) << c.sample;
        if (c.path.isNotEmpty())
            EXPECT_EQ (record.regions[0].sample, c.path) << c.sample;
    }
    // The default path follows the same rule, and so does a full path joined to it.
    struct DefaultCase
    {
        // A plain a.wav is acceptable by itself but refused behind a server, drive or home prefix.
        // The prefixes bring their own closing slash: the lib folder's path with its slash and
        // a.wav make the same path as whole.
        juce::String defaultPath, sample, path;
    } defaults[] = {
        { folder.file ("lib").getFullPathName() + "/", "a.wav", whole },
        { folder.file ("lib").getFullPathName().replaceCharacter ('/', '\\') + "\\", "a.wav", whole },
        { "samples/", "a.wav", beside ("samples/a.wav") },
        { "\\\\host\\share\\", "a.wav", {} },
        { "C:\\Samples\\", "a.wav", {} },
        { "~/", "a.wav", {} },
    };
    for (const auto& c : defaults)
    {
        const auto record = read (folder, "<control> default_path=" + c.defaultPath + " <region> sample=" + c.sample);
        ASSERT_EQ (record.regions.size(), c.path.isNotEmpty() ? 1u : 0u) << c.defaultPath;
        if (c.path.isNotEmpty())
            EXPECT_EQ (record.regions[0].sample, c.path) << c.defaultPath;
    }
}

// Defines act in reading order: the first region is read with $A as 1, though $A becomes 5 further
// down.
TEST (SfzDefines, TheLongestNameWinsAndValuesAreNotSearchedAgain)
{
    importfiles::Folder folder;
    // At $AB both $A and $AB fit, and the longer gives lokey 2 where the shorter would leave 1B.
    // At $A0 only $A fits and the 0 stays behind it, so hikey is 10. $LOOP gives the text $A,
    // which isn't replaced in its turn.
    const auto record = read (folder, "#define $A 1\n#define $AB 2\n#define $LOOP $A\n"
                                      "<region> sample=a.wav lokey=$AB hikey=$A0 pitch_keycenter=$LOOP\n"
                                      "#define $A 5\n<region> sample=b.wav lokey=$A\n");
    ASSERT_EQ (record.regions.size(), 2u);
    EXPECT_EQ (record.regions[0].keyLo, 2);
    EXPECT_EQ (record.regions[0].keyHi, 10);
    EXPECT_EQ (record.regions[0].root, 60); // "$A" as written is no note
    EXPECT_EQ (record.regions[1].keyLo, 5); // a later define replaces
}

TEST (SfzIncludes, FollowedRelativeToTheirFileAndStoppedAtTheEighthLevel)
{
    importfiles::Folder folder;
    // more.sfzh stands beside keys.sfzh and not in the main folder. Its region comes in where the
    // directive stands, so b.wav is ahead of a.wav in the record.
    importfiles::text (folder, "parts/keys.sfzh", "#define $KEY 64\n#include \"more.sfzh\"\n<region> sample=../a.wav key=$KEY");
    importfiles::text (folder, "parts/more.sfzh", "<region> sample=b.wav");
    // The backslash in the first include is taken as a folder separator. The second names a file
    // that isn't there, which costs one count while the rest is still read.
    const auto record = read (folder, "#include \"parts\\keys.sfzh\"\n#include \"nowhere.sfzh\"\n<region> sample=c.wav lokey=$KEY");
    ASSERT_EQ (record.regions.size(), 3u);
    // Samples are named relative to the instrument file, wherever the text came from.
    EXPECT_EQ (record.regions[0].sample, folder.file ("b.wav").getFullPathName());
    // Resolved from the included file in parts, this would be a.wav inside the main folder.
    // Resolved from the main file, it is one folder further up.
    EXPECT_EQ (record.regions[1].sample, folder.dir.getSiblingFile ("a.wav").getFullPathName());
    EXPECT_EQ (record.regions[1].keyLo, 64);
    EXPECT_EQ (record.regions[2].keyLo, 64); // defines are shared with the including file
    EXPECT_EQ (record.ignored.at ("an #include it couldn't find"), 1);

    // A file deeper than the eighth level is not followed.
    for (int level = 1; level <= 9; ++level)
        importfiles::text (folder, "deep/" + juce::String (level) + ".sfzh",
                           "#include \"deep/" + juce::String (level + 1) + ".sfzh\"\n<region> sample=d" + juce::String (level) + ".wav");
    const auto deep = read (folder, "#include \"deep/1.sfzh\"\n<region> sample=a.wav");
    // Files 1 to 8 give eight regions and the main text the ninth. This count is the one that
    // matters: had 9.sfzh been followed, its include of the absent 10.sfzh would also leave one
    // entry in ignored, and only a tenth region would show the difference.
    EXPECT_EQ (deep.regions.size(), 9u); // the file and eight nested levels
    EXPECT_EQ (deep.ignored.at ("an #include it couldn't find"), 1);

    // Includes are held tighter than samples: a full path from the root, which a sample may have,
    // is refused for an include. Refused includes are counted under the same words as absent ones.
    const auto outside = read (folder, "#include \"/etc/hostname\"\n#include \"\\\\host\\x.sfzh\"\n<region> sample=a.wav");
    EXPECT_EQ (outside.ignored.at ("an #include it couldn't find"), 2);
}

// A directive needn't begin a line. A define's value ends at the first blank, so in the first row
// $c is just a, and key=61 and the sample are read as opcodes of the region whose header stands
// before the directive.
TEST (SfzDefines, ADirectiveRightAfterAHeaderIsRead)
{
    importfiles::Folder folder;
    importfiles::text (folder, "r.sfzh", "<region> sample=r.wav key=63");
    struct Case
    {
        const char* text;
        const char* sample;
        int key;
    } cases[] = {
        { "<region>#define $c a key=61 sample=$c.wav", "a.wav", 61 },
        { "<region> #define $c a key=61 sample=$c.wav", "a.wav", 61 },
        { "<group>#define $K 62\n<region> key=$K sample=b.wav", "b.wav", 62 },
        { "<control>#define $P Samples/ default_path=$P <region>key=64 sample=c.wav", "Samples/c.wav", 64 },
        { "<global>#include \"r.sfzh\"", "r.wav", 63 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto record = read (folder, c.text);
        ASSERT_EQ (record.regions.size(), 1u);
        EXPECT_EQ (record.regions[0].sample, folder.file (c.sample).getFullPathName());
        EXPECT_EQ (record.regions[0].keyLo, c.key);
        // The message reads the map's first entry, which an empty map doesn't have. gtest
        // evaluates the message only when the check has failed, and then there is an entry.
        EXPECT_TRUE (record.ignored.empty()) << record.ignored.begin()->first;
    }
}

TEST (SfzIncludes, NestedIncludesAreNamedFromTheMainFilesFolderAsPublishedLibrariesWriteThem)
{
    importfiles::Folder folder;
    const importfiles::PublishedKit kit (folder);
    const auto record = readSfz (kit.main.getFullPathName(), kit.main.loadFileAsString());
    EXPECT_TRUE (record.error.isEmpty()) << record.error;
    EXPECT_EQ (record.ignored.count ("an #include it couldn't find"), 0u);
    ASSERT_EQ ((int) record.regions.size(), importfiles::PublishedKit::regions);
    // Each piece on its key from the key map, in velocity layers of round robins in turn, its
    // samples beside the programs' folder.
    const auto samples = kit.main.getParentDirectory().getSiblingFile ("Samples/kit");
    for (size_t i = 0; i < record.regions.size(); ++i)
    {
        const auto& r = record.regions[i];
        // Regions come in file order, six to a piece: two velocity layers of three takes. Region
        // 10 is piece 10 / 6 = 1, layer 10 / 3 % 2 = 1 and take 10 % 3 = 1, so it must have
        // velocities 64 to 127, rrPos 2 and a file name ending in _vl2_rr2.wav. Adding or
        // reordering regions in the kit breaks this arithmetic.
        const int piece = (int) i / 6, layer = (int) i / 3 % 2, take = (int) i % 3;
        SCOPED_TRACE (r.sample);
        EXPECT_EQ (r.keyLo, importfiles::PublishedKit::keys[piece]);
        EXPECT_EQ (r.keyHi, importfiles::PublishedKit::keys[piece]);
        EXPECT_EQ (r.velLo, layer == 0 ? 1 : 64);
        EXPECT_EQ (r.velHi, layer == 0 ? 63 : 127);
        EXPECT_EQ (r.rrCount, 3);
        EXPECT_EQ (r.rrPos, take + 1);
        EXPECT_FLOAT_EQ (r.release, 200.0f); // the main file's global reaches every included region
        EXPECT_EQ (r.sample, samples.getChildFile (juce::String (importfiles::PublishedKit::pieces[piece]) + "_vl" + juce::String (layer + 1)
                                                   + "_rr" + juce::String (take + 1) + ".wav")
                                 .getFullPathName());
    }

    // The whole import keeps every region: each sample is there to be played.
    juce::AudioFormatManager formats;
    // A format manager knows no audio format until this call, and without one the import couldn't
    // open a sample.
    formats.registerBasicFormats();
    const auto imported = runImport (kit.main.getFullPathName(), -1, folder.file ("Imported"), formats);
    EXPECT_TRUE (imported.error.isEmpty()) << imported.error;
    EXPECT_TRUE (imported.missing.isEmpty()) << imported.missing.joinIntoString (", ");
    // readSfz gave this many regions above, so the same number here means the import dropped none
    // on its way.
    EXPECT_EQ ((int) imported.regions.size(), importfiles::PublishedKit::regions);
}

TEST (SfzIncludes, TheMainFolderIsLookedInFirstAndTheIncludingFilesFolderWhereItHoldsNoFile)
{
    importfiles::Folder folder;
    // main/parts/inner.sfzh and main/parts/parts/inner.sfzh both exist: the main folder's wins.
    importfiles::text (folder, "parts/outer.sfzh", "#include \"parts/inner.sfzh\"\n#include \"beside.sfzh\"\n#include \"parts\"\n");
    // The two inner files differ only in the sample they name, which is how the record tells which
    // of them was read.
    importfiles::text (folder, "parts/inner.sfzh", "<region> sample=main.wav");
    importfiles::text (folder, "parts/parts/inner.sfzh", "<region> sample=nested.wav");
    // Only beside the including file.
    importfiles::text (folder, "parts/beside.sfzh", "<region> sample=beside.wav");
    // "parts" names a folder in the main folder and in the including file's: no file to read.
    const auto record = read (folder, "#include \"parts/outer.sfzh\"\n#include \"gone.sfzh\"\n");
    ASSERT_EQ (record.regions.size(), 2u);
    EXPECT_EQ (record.regions[0].sample, folder.file ("main.wav").getFullPathName());
    EXPECT_EQ (record.regions[1].sample, folder.file ("beside.wav").getFullPathName());
    // One count is for the folder parts and one for gone.sfzh: a folder is treated like a file
    // that isn't there.
    EXPECT_EQ (record.ignored.at ("an #include it couldn't find"), 2);
}

// Three ways in which a short text could swell, each held by a rule of its own: values are
// substituted once, the expanded text has a size limit, and the number of includes has another.
TEST (SfzExpansionLimits, RunawayExpansionEndsAsTooBig)
{
    importfiles::Folder folder;
    // Each define is many copies of the next: substituted in one pass per name, the text would grow
    // by a factor of 64 per name.
    juce::String defines;
    // The names run from twenty X down to nine, each standing for 64 references to the name one
    // shorter. The last refers to eight X, which is never defined.
    for (int i = 0; i < 12; ++i)
    {
        defines << "#define $" << juce::String::repeatedString ("X", 20 - i) << " ";
        defines << juce::String::repeatedString ("$" + juce::String::repeatedString ("X", 19 - i) + " ", 64) << "\n";
    }
    // One value is 64 times 21 characters, 1344, and 2000 references to it make 2,688,000.
    const auto bomb = read (folder, defines + "<region> sample=a.wav lokey=" + juce::String::repeatedString ("$XXXXXXXXXXXXXXXXXXXX", 2000));
    // Values are not searched again, so the line grows once (to about 2.7 MB) and no further.
    EXPECT_TRUE (bomb.error.isEmpty());
    ASSERT_EQ (bomb.regions.size(), 1u);
    // What lokey holds after the one substitution still starts with a dollar sign and is no note,
    // so the key stays at 0.
    EXPECT_EQ (bomb.regions[0].keyLo, 0);

    // 200 references to 100,000 characters ask for 20 million, past the limit that the text above
    // stays under.
    const auto longLine = read (folder, "#define $B " + juce::String::repeatedString ("y", 100000) + "\n<region> sample=a.wav lokey="
                                            + juce::String::repeatedString ("$B", 200));
    EXPECT_EQ (longLine.error, "too big");

    // A file that includes itself many times on every line is held by the count of includes.
    const auto wide = read (folder, juce::String::repeatedString ("#include \"wide.sfz\"\n", 200) + "<region> sample=a.wav", "wide.sfz");
    // Each file read gives one region behind its 200 directives, so includes can add at most
    // maxSfzIncludes regions to the main file's one. The depth limit alone would leave room for
    // 200 includes at each of eight levels, multiplied together.
    EXPECT_LE ((int) wide.regions.size(), maxSfzIncludes + 1);
    // Running out of includes doesn't empty the record: what follows the directives is still read.
    EXPECT_GT (wide.regions.size(), 0u);
}
} // namespace qv::sampler::importer
