// What an SFZ instrument sounds, imported whole (reader, sample check, kit) and measured: the
// record's room spent only on regions that sound when the instrument starts, the regions that
// cannot sound on a first note with no key held left out and named, a loop turned on
// without points looping the whole sample under a held key, and the key offsets moving every key
// of the regions that follow them. Each import prints its row: zones, keys and their range,
// velocity layers, loops and the status line.

#include "sampler/dsp/Loader.h"
#include "sampler/dsp/tests/VoiceRig.h"
#include "sampler/import/tests/ImportOutcome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>
#include <tuple>
#include <vector>

namespace qv::sampler::importer
{
namespace
{
using importfiles::Folder;
using importfiles::imported;
using importfiles::plain;
using importfiles::text;

/** One part of an instrument in file order: its header, then regions of samples named
    "<name>_<key>.wav", one a region, on keys from lowKey up, keys of them in turn; with takes,
    each round of the keys is the next take of a round robin of that many. */
struct Part
{
    const char* header;
    const char* name;
    int regions, lowKey, keys;
    // With 0 or 1 no sequence opcodes are written at all, so the regions that share a key simply
    // lie on top of each other.
    int takes = 0;
};

// Writes the samples to disk as it goes and returns only the SFZ text. The regions name their
// samples without dir, so the caller has to save the text as a file inside dir for them to be
// found.
juce::String partsText (const Folder& folder, const juce::String& dir, const std::vector<Part>& parts)
{
    juce::MemoryOutputStream out;
    for (const auto& p : parts)
    {
        out << p.header << "\n";
        // One file a key and not one a region: 4,096 regions over 34 keys need only 34 files. Each
        // key's tone is 1 Hz above the one before, starting from 110 Hz.
        for (int k = 0; k < p.keys; ++k)
            plain (folder, dir + "/" + p.name + "_" + juce::String (p.lowKey + k) + ".wav", 110.0 + k);
        for (int i = 0; i < p.regions; ++i)
        {
            // Keys wrap round: with lowKey 27 and 34 keys, region 33 is on key 60 and region 34 is
            // back on 27. The remainder and the division below need keys to be at least 1.
            const int key = p.lowKey + i % p.keys;
            out << "<region> sample=" << p.name << "_" << key << ".wav key=" << key;
            // The division counts finished rounds of the keys and the remainder wraps them into
            // the takes. With 88 keys and 7 takes, regions 0 to 87 are position 1, region 88
            // starts position 2 and region 615 is position 7, as 615 / 88 is 6.
            if (p.takes > 1)
                out << " seq_length=" << p.takes << " seq_position=" << 1 + i / p.keys % p.takes;
            out << "\n";
        }
    }
    return out.toString();
}
} // namespace

TEST (SfzStartFilters, TheRecordsRoomGoesToTheRegionsThatSoundAtTheStart)
{
    // Most cases put thousands of regions that must not sound ahead of the few that must, so an
    // import that filled its record in file order before filtering would lose the wanted ones.
    // What sounds at the start is settled by sw_default, by the lowest keyswitch or program where
    // no default is given, or by a controller's starting value: set_cc1=0 is below locc1=64, so
    // the swell layer is off.
    struct Case
    {
        const char* what;
        const char* head; // the control and global headers
        std::vector<Part> parts;
        const char* plays; // the name of every sample the kit plays
        // Two limits show here. regions is what the record holds and leftOut what it had no room
        // for, 0 in every case because filtered regions do not count. zones is what the kit takes,
        // at most 512; the rest appears only in the status, as 1800 - 512 = 1288. The first 512
        // still reach every key, so the tuba keeps its 34 notes from 27 to 60.
        int regions, zones, lowKey, highKey, leftOut;
        const char* status;
    } cases[] = {
        { "ten of the default articulation after 4,096 of another on one key", "<global> sw_lokey=24 sw_hikey=25 sw_default=25",
          { { "<group> sw_last=24", "legato", 4096, 60, 1 }, { "<group> sw_last=25", "sustain", 10, 60, 10 } }, "sustain", 10, 10, 60, 69, 0,
          "imported 10 notes; ignored: 5 things Tembrix doesn't do" },
        { "the lowest keyswitch after 4,096 regions of a higher one", "<global> sw_lokey=24 sw_hikey=30",
          { { "<group> sw_last=30", "staccato", 4096, 27, 34 }, { "<group> sw_last=24", "sustain", 34, 27, 34 } }, "sustain", 34, 34, 27, 60, 0,
          "imported 34 notes; ignored: 4 things Tembrix doesn't do" },
        { "the tuba's shape: 3,000 each of two articulations, then 1,800 of the default", "<global> sw_lokey=21 sw_hikey=23 sw_default=23",
          { { "<group> sw_last=21", "legato", 3000, 27, 34 },
            { "<group> sw_last=22", "staccato", 3000, 27, 34 },
            { "<group> sw_last=23", "sustain", 1800, 27, 34 } },
          "sustain", 1800, 512, 27, 60, 0, "imported 34 notes; ignored: 5 things Tembrix doesn't do; the first 512 samples kept, 1288 left out" },
        { "the first program of a bank after 4,096 regions of the second", "",
          { { "<master> loprog=1 hiprog=1", "organ", 4096, 27, 34 }, { "<master> loprog=0 hiprog=0", "piano", 34, 27, 34 } }, "piano", 34, 34, 27,
          60, 0, "imported 34 notes; ignored: 3 things Tembrix doesn't do" },
        { "4,096 regions that sound, then layers a controller holds off", "<control> set_cc1=0",
          { { "<group>", "sustain", 4096, 27, 34 }, { "<group> locc1=64", "swell", 20, 27, 34 } }, "sustain", 4096, 512, 27, 60, 0,
          "imported 34 notes; ignored: 2 things Tembrix doesn't do; the first 512 samples kept, 3584 left out" },
        { "the solo tuba's shape: legato takes before as many first-note takes, these past the kit's room", "",
          { { "<group> trigger=legato", "legato", 616, 21, 88, 7 }, { "<group>", "sustain", 616, 21, 88, 7 } }, "sustain", 616, 512, 21, 108, 0,
          "imported 88 notes; ignored: 1 thing Tembrix doesn't do; the first 512 samples kept, 104 left out" },
    };
    // Each case on its own: one that fails leaves the others to run.
    const auto check = [] (const Case& c)
    {
        SCOPED_TRACE (c.what);
        Folder folder;
        const auto file = text (folder, "Tuba/Tuba.sfz", juce::String (c.head) + "\n" + partsText (folder, "Tuba", c.parts));
        const auto o = imported (c.what, file, folder);
        EXPECT_EQ ((int) o.record.regions.size(), c.regions);
        EXPECT_EQ (o.zones, c.zones);
        EXPECT_EQ (o.lowestKey, c.lowKey);
        EXPECT_EQ (o.highestKey, c.highKey);
        EXPECT_EQ (o.record.leftOut, c.leftOut);
        EXPECT_EQ (o.status, juce::String (c.status));
        int others = 0;
        // Zones from a wrong part are added up and checked once, so a bad import gives a single
        // failure and not hundreds. The underscore ends the name, so a longer name that begins the
        // same way does not pass.
        for (const auto& z : o.kit.zones)
            others += juce::File (z.path).getFileName().startsWith (juce::String (c.plays) + "_") ? 0 : 1;
        EXPECT_EQ (others, 0) << "zones of another articulation or program, or of a layer held off";
    };
    for (const auto& c : cases)
        check (c);
}

TEST (SfzStartFilters, ARegionThatCannotSoundOnAFirstNoteWithNothingHeldStaysOutAndIsNamed)
{
    // A range can be emptied by opcodes from different places, and the cases try each mix: key=61
    // sets both ends and lokey=63 then lifts the low one above the high, while a group's lokey=70
    // does the same to a region's hikey=66. sw_previous and sw_down regions go because nothing was
    // played or is held before a first note; sw_up regions stay, since an untouched key is up.
    struct Case
    {
        const char* what;
        const char* instrument;
        const char* kept; // the samples of the kit's zones in order
        // Reason to number of regions held out for it. The wording speaks of every region because
        // the same text becomes the status when nothing is left to play, as in the last five
        // cases; when some regions do play, the shorter wording in named is reported instead.
        std::map<juce::String, int> heldOut;
        std::vector<const char*> named; // among what Tembrix doesn't do
        // Notes are keys covered by at least one zone. With sw_default=28 the higher banjo range
        // plays: 41 to 93 is 53 keys, and key 100, which belongs to no switch, makes 54.
        const char* status;
    } cases[] = {
        { "the guitar's fingering noise on key 0 turned off by hivel=0",
          "<region> sample=a.wav lokey=40 hikey=76 pitch_keycenter=52\n<region> sample=b.wav key=0 hivel=0", "a",
          { { "every region is on no velocity", 1 } }, { "a region on no velocity" }, "imported 37 notes; ignored: 1 thing Tembrix doesn't do" },
        { "a low velocity above the high one or above 127, in the region or its group",
          "<region> sample=a.wav key=60 lovel=1 hivel=99\n<region> sample=b.wav key=60 lovel=100 hivel=50\n"
          "<region> sample=c.wav key=60 lovel=128\n<group> lovel=100\n<region> sample=d.wav key=60 hivel=50",
          "a", { { "every region is on no velocity", 3 } }, { "a region on no velocity" }, "imported 1 note; ignored: 1 thing Tembrix doesn't do" },
        { "a low key above the high one, in the region, against key, or from its group",
          "<region> sample=a.wav lokey=60 hikey=72\n<region> sample=b.wav lokey=70 hikey=66\n<region> sample=c.wav key=61 lokey=63\n"
          "<group> lokey=70\n<region> sample=d.wav hikey=66",
          "a", { { "every region is on no key", 3 } }, { "a region on no key" }, "imported 13 notes; ignored: 1 thing Tembrix doesn't do" },
        { "the chord instrument's layers under a held key (sw_down)",
          "<region> sample=a.wav lokey=48 hikey=71\n<group> sw_down=36\n<region> sample=b.wav lokey=48 hikey=71\n"
          "<group> sw_lokey=72 sw_hikey=84\n<region> sample=c.wav key=36 sw_down=c6",
          "a", { { "every region sounds only while a keyswitch is held", 2 } }, { "sw_down", "a region that sounds only while a keyswitch is held" },
          "imported 24 notes; ignored: 4 things Tembrix doesn't do" },
        { "layers while a key is up (sw_up) sound", "<region> sample=a.wav lokey=48 hikey=71\n<group> sw_up=36\n<region> sample=b.wav lokey=72 hikey=84",
          "a b", {}, { "sw_up" }, "imported 37 notes; ignored: 1 thing Tembrix doesn't do" },
        { "a layer after a given note (sw_previous)", "<region> sample=a.wav key=60\n<region> sample=b.wav key=62 sw_previous=60", "a",
          { { "every region sounds only after a given note", 1 } }, { "sw_previous", "a region that sounds only after a given note" },
          "imported 1 note; ignored: 2 things Tembrix doesn't do" },
        { "the banjo's ranges of last keyswitches, no sw_default: the lowest range",
          "<global> sw_lokey=24 sw_hikey=29\n<group> sw_lolast=27 sw_hilast=29\n<region> sample=b.wav lokey=41 hikey=93\n"
          "<group> sw_lolast=24 sw_hilast=26\n<region> sample=a.wav lokey=46 hikey=88\n<group>\n<region> sample=c.wav key=100",
          "a c", {}, { "sw_lolast", "sw_hilast", "keyswitched articulations but the first" }, "imported 44 notes; ignored: 5 things Tembrix doesn't do" },
        { "the banjo's ranges, sw_default inside the higher one",
          "<global> sw_lokey=24 sw_hikey=29 sw_default=28\n<group> sw_lolast=24 sw_hilast=26\n<region> sample=a.wav lokey=46 hikey=88\n"
          "<group> sw_lolast=27 sw_hilast=29\n<region> sample=b.wav lokey=41 hikey=93\n<group>\n<region> sample=c.wav key=100",
          "b c", {}, { "sw_lolast", "sw_hilast", "keyswitched articulations but the first" }, "imported 54 notes; ignored: 6 things Tembrix doesn't do" },
        { "the banjo's ranges, sw_default on no articulation: the lowest range",
          "<global> sw_default=40\n<group> sw_lolast=27 sw_hilast=29\n<region> sample=b.wav lokey=41 hikey=93\n"
          "<group> sw_lolast=24 sw_hilast=26\n<region> sample=a.wav lokey=46 hikey=88",
          "a", {}, { "keyswitched articulations but the first" }, "imported 43 notes; ignored: 4 things Tembrix doesn't do" },
        { "a range and a single keyswitch, sw_default in the range",
          "<control> sw_default=25\n<group> sw_last=24\n<region> sample=a.wav key=60\n<group> sw_lolast=25 sw_hilast=26\n<region> sample=b.wav key=62",
          "b", {}, { "keyswitched articulations but the first" }, "imported 1 note; ignored: 4 things Tembrix doesn't do" },
        { "legato notes beside first, attack and release ones",
          "<region> sample=a.wav key=60 trigger=attack\n<region> sample=b.wav key=60 trigger=first\n<region> sample=c.wav key=60 trigger=legato\n"
          "<region> sample=e.wav key=60 trigger=release\n<group> trigger=legato\n<region> sample=d.wav key=62",
          "a b e", { { "every region sounds only on a note played while another is held", 2 } }, { "trigger=first", "trigger=legato" },
          "imported 1 note; ignored: 2 things Tembrix doesn't do" },
        // Where every region is of one kind, the import says which.
        { "only regions of no velocity", "<region> sample=a.wav hivel=0", "", { { "every region is on no velocity", 1 } }, {},
          "couldn't read Inst.sfz: every region is on no velocity" },
        { "only regions of no key", "<region> sample=a.wav lokey=70 hikey=66", "", { { "every region is on no key", 1 } }, {},
          "couldn't read Inst.sfz: every region is on no key" },
        { "only regions under a held key", "<region> sample=a.wav sw_down=36", "", { { "every region sounds only while a keyswitch is held", 1 } }, {},
          "couldn't read Inst.sfz: every region sounds only while a keyswitch is held" },
        { "only regions after a given note", "<region> sample=a.wav sw_previous=36", "", { { "every region sounds only after a given note", 1 } }, {},
          "couldn't read Inst.sfz: every region sounds only after a given note" },
        { "only legato regions", "<region> sample=a.wav trigger=legato", "",
          { { "every region sounds only on a note played while another is held", 1 } }, {},
          "couldn't read Inst.sfz: every region sounds only on a note played while another is held" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Folder folder;
        // All five samples exist in every case, whichever the instrument uses, so a region absent
        // from the kit was left out for its opcodes and not for want of a file.
        for (const char* name : { "a", "b", "c", "d", "e" })
            plain (folder, juce::String ("Inst/") + name + ".wav");
        const auto o = imported (c.what, text (folder, "Inst/Inst.sfz", c.instrument), folder);
        juce::StringArray kept;
        for (const auto& z : o.kit.zones)
            kept.add (juce::File (z.path).getFileNameWithoutExtension());
        EXPECT_EQ (kept.joinIntoString (" "), juce::String (c.kept));
        EXPECT_EQ (o.record.heldOut, c.heldOut);
        // Only that the feature was reported at all is checked here; how many different ones there
        // were is fixed by the status line.
        for (const auto* feature : c.named)
            EXPECT_GT (importfiles::timesIgnored (o.record, feature), 0) << feature;
        EXPECT_EQ (o.status, juce::String (c.status));
    }
}

TEST (SfzLoops, ALoopModeWithNoPointsLoopsTheWholeSampleAndAHeldNoteSoundsOn)
{
    // Single cycles of 100 and 50 frames (480 and 960 Hz) as a chord instrument's waves, and a
    // 0.1 s tone whose sampler chunk loops 1,200..3,600, each held on its root: by 200 ms any
    // unlooped one has long ended.
    struct Case
    {
        // The mode alone must turn the loop on. Where the sample stores no points the loop spans
        // it whole, 0 to 100 of 100 frames, the end being one past the last frame; where it does,
        // its own 1200 and 3600 are used.
        const char* what;
        int cycle; // frames of one cycle; 0: the tone looped in its sample
        const char* opcodes;
        bool loops;
        double loopStart, loopEnd; // frames, as the zone plays them
    } cases[] = {
        { "a 100-frame cycle, loop_continuous", 100, "loop_mode=loop_continuous", true, 0, 100 },
        { "a 50-frame cycle, loop_sustain", 50, "loop_mode=loop_sustain", true, 0, 50 },
        { "a 100-frame cycle, loopmode=loop_sustain", 100, "loopmode=loop_sustain", true, 0, 100 },
        { "the tone looped in its sample, loop_continuous", 0, "loop_mode=loop_continuous", true, 1200, 3600 },
        { "the tone looped in its sample, loop_sustain", 0, "loop_mode=loop_sustain", true, 1200, 3600 },
        { "a 100-frame cycle, no loop mode", 100, "", false, -1, -1 },
        { "a 100-frame cycle, no_loop", 100, "loop_mode=no_loop", false, -1, -1 },
    };
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Folder folder;
        double hz = 220.0;
        if (c.cycle > 0)
        {
            hz = 48000.0 / c.cycle;
            // Exactly one period fills the file, so the last frame leads back into the first
            // without a step and the loop sounds as a steady sine. At 48 kHz, 100 frames make 480
            // Hz and 50 make 960.
            const auto cycle = testfiles::makeAudio (1, c.cycle, [&] (int, int i)
            { return 0.5f * (float) std::sin (voicetest::twoPi * i / c.cycle); });
            folder.file ("Waves").createDirectory();
            testfiles::write (folder.file ("Waves/wave.wav"), cycle, 48000.0);
        }
        else
        {
            importfiles::tone (folder, "Waves/wave.wav", hz, 60, 0.1);
        }
        // key=60 also sets the root, so note 60 below plays the sample at its recorded pitch and
        // the measured frequency can be compared with hz directly.
        const auto file = text (folder, "Waves/Waves.sfz", juce::String ("<region> sample=wave.wav key=60 ") + c.opcodes);
        const auto o = imported (c.what, file, folder);
        // The lines below read the first zone and the first region, so any other count has to end
        // the test here.
        ASSERT_EQ (o.zones, 1) << o.status;
        auto zone = o.kit.zones[0];
        // The zone keeps its loop as fractions of the sample. Multiplying by the length brings
        // them back to frames: for the tone, 0.25 and 0.75 of 4,800 give 1200 and 3600.
        const double frames = (double) o.record.regions[0].length;
        EXPECT_EQ (zone.loop, c.loops);
        if (c.loops)
        {
            EXPECT_NEAR (zone.loopStart * frames, c.loopStart, 1.0e-3);
            EXPECT_NEAR (zone.loopEnd * frames, c.loopEnd, 1.0e-3);
        }

        // The kit's zone names its sample by path. The copy is given an id and the decoded audio
        // before it is published to the engine, and a failed decode stops the test before anything
        // is played.
        zone.id = 1;
        zone.sample = decodeSampleFile (formats, zone.path).sample;
        ASSERT_NE (zone.sample, nullptr);
        voicetest::Rig rig;
        rig.publish ({ zone });
        // The note starts at position 0 and is not released in the 0.3 s rendered, so sound that
        // lasts can come only from the loop.
        const auto take = rig.render ((int) (0.3 * voicetest::rate), [&] (int at)
        {
            if (at == 0)
                rig.engine.noteOn (rig.params, 60, 1.0f);
        });
        // The window is 50 ms long, which holds 11 periods of the 220 Hz tone, 24 at 480 Hz and 48
        // at 960, enough for a pitch counted from crossings.
        const int from = (int) (0.2 * voicetest::rate), to = (int) (0.25 * voicetest::rate);
        const double level = voicetest::rmsOf (take.left, from, to), heard = voicetest::crossingsHz (take.left, from, to);
        std::cout << "    held 200..250 ms: rms " << level << ", " << heard << " Hz" << std::endl;
        if (c.loops)
        {
            // The level is checked as well as the pitch, since a frequency taken from near silence
            // would mean nothing. The pitch limit of 0.2% is narrow enough to tell 100 frames from
            // 99: that loop would sound at 484.8 Hz, and only 0.96 Hz either side of 480 is
            // allowed.
            EXPECT_GT (level, 0.05);
            // The whole cycle, not one frame short of it: a loop a frame short of 50 plays 2% sharp.
            EXPECT_NEAR (heard, hz, hz * 0.002);
        }
        else
        {
            EXPECT_LT (level, 1.0e-4);
        }
    }
}

TEST (SfzKeyOffsets, NoteAndOctaveOffsetsMoveEveryKeyOfTheRegionsThatFollowThem)
{
    using Keys = std::tuple<int, int, int>; // a zone's low key, high key and root
    // An octave counts 12 keys and the two offsets add up: -1 octave and +2 notes move key 60 by
    // -10, to 50. A later control header replaces the offsets and does not add to them, so 48 goes
    // to 60 under the first and to 36 under the second. Named notes move too, with c4 as 60: a
    // note_offset of -3 gives 57.
    struct Case
    {
        const char* what;
        const char* instrument;
        const char* included; // setup.sfz beside it, when given
        // A key moved outside 0 to 127 counts as not given and is not clamped. One octave up,
        // key=120 would be 132, so that region falls back to the defaults: keys 0 to 127, root 60.
        // Five notes down, a low key of 2 becomes 0 and a root of 3 becomes 60, while the high key
        // moves normally from 10 to 5.
        std::vector<Keys> zones; // in file order
    } cases[] = {
        { "the marimba: octave_offset=2 in the control header",
          "<control> octave_offset=2\n<region> sample=a.wav lokey=24 hikey=47 pitch_keycenter=36\n"
          "<region> sample=b.wav lokey=48 hikey=72 pitch_keycenter=60",
          nullptr, { { 48, 71, 60 }, { 72, 96, 84 } } },
        { "note_offset down, on note names", "<control> note_offset=-3\n<region> sample=a.wav key=c4\n<region> sample=b.wav lokey=c#4 hikey=e4 pitch_keycenter=d4",
          nullptr, { { 57, 57, 57 }, { 58, 61, 59 } } },
        { "both opcodes, of either sign", "<control> octave_offset=-1 note_offset=2\n<region> sample=a.wav key=60", nullptr, { { 50, 50, 50 } } },
        { "a later control header sets the offsets anew, one naming only a path keeps them",
          "<control> octave_offset=1\n<region> sample=a.wav key=48\n<control> octave_offset=-1\n<region> sample=b.wav key=48\n"
          "<control> default_path=./\n<region> sample=c.wav key=48",
          nullptr, { { 60, 60, 60 }, { 36, 36, 36 }, { 36, 36, 36 } } },
        { "from the control header of an included file", "#include \"setup.sfz\"\n<region> sample=a.wav key=48", "<control> note_offset=12",
          { { 60, 60, 60 } } },
        { "keys moved off the range read as keys that are none",
          "<control> octave_offset=1\n<region> sample=a.wav lokey=110 hikey=120 pitch_keycenter=115\n<region> sample=b.wav key=120\n"
          "<control> octave_offset=0 note_offset=-5\n<region> sample=c.wav lokey=2 hikey=10 pitch_keycenter=3",
          nullptr, { { 122, 127, 127 }, { 0, 127, 60 }, { 0, 5, 60 } } },
        { "keyswitches move with the keys: two parts on one switch",
          "<control> sw_default=36\n<group> sw_last=36\n<region> sample=a.wav key=60\n"
          "<control> note_offset=-12\n<group> sw_last=48\n<region> sample=b.wav key=72",
          nullptr, { { 60, 60, 60 }, { 60, 60, 60 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Folder folder;
        for (const char* name : { "a", "b", "c" })
            plain (folder, juce::String ("Marimba/") + name + ".wav");
        // The included file has to be on disk, next to the instrument that names it, before the
        // import runs. Cases without one pass nullptr, which must not reach text().
        if (c.included != nullptr)
            text (folder, "Marimba/setup.sfz", c.included);
        const auto o = imported (c.what, text (folder, "Marimba/Marimba.sfz", c.instrument), folder);
        // Comparing whole lists checks the number and the order of the zones as well as their
        // keys. In the keyswitch case the second list entry exists only because sw_last=48 was
        // moved to 36 and so matches sw_default; unmoved, it would be another articulation and be
        // left out.
        std::vector<Keys> zones;
        for (const auto& z : o.kit.zones)
            zones.emplace_back (z.keyLow, z.keyHigh, z.root);
        EXPECT_EQ (zones, c.zones);
    }
}
} // namespace qv::sampler::importer
