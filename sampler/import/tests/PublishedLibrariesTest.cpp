// Instruments laid out the way published libraries write them, each imported whole (reader,
// sample check, kit) and counted: zones, keys, velocity layers, loops and the status line. Each
// test prints its row of that table, so a run shows what every fixture became.

#include "sampler/dsp/Loader.h"
#include "sampler/import/ImportWorker.h"
#include "sampler/import/ImportedKit.h"
#include "sampler/import/Sfz.h"
#include "sampler/import/tests/ImportOutcome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <set>

namespace qv::sampler::importer
{
namespace
{
using importfiles::Folder;
using importfiles::text;
using importfiles::plain;
using importfiles::imported;
using importfiles::timesIgnored;

/** A 24-bit mono WAV of an odd number of frames whose audio chunk lacks the pad byte the format
    asks for, as many published libraries' samples do: the text chunk their editor writes at the
    end of the file follows the audio at once. riffCountsPad says whether the RIFF size still
    counts that byte. */
juce::File unpadded (const Folder& folder, const juce::String& name, int frames, bool riffCountsPad)
{
    // The body is built on its own first because the RIFF size, which comes before it in the file,
    // is taken from its length. That size counts "WAVE" and all the chunks but not the eight bytes
    // of "RIFF" and the size itself.
    juce::MemoryOutputStream body;
    body.write ("WAVE", 4);
    body.write ("fmt ", 4);
    // A 16-byte format chunk follows: PCM, one channel, 48000 frames a second, 144000 bytes a
    // second, 3 bytes a frame, 24 bits.
    body.writeInt (16);
    body.writeShort (1);
    body.writeShort (1);
    body.writeInt (48000);
    body.writeInt (48000 * 3);
    body.writeShort (3);
    body.writeShort (24);
    body.write ("data", 4);
    // With an odd number of frames this size is odd too: 2401 * 3 = 7203. The chunk then ends on
    // an odd offset, where the format asks for a pad byte.
    body.writeInt (frames * 3);
    for (int i = 0; i < frames; ++i)
    {
        // A 220 Hz sine at half level; 8388607 is the largest 24-bit sample value.
        const auto v = (int) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / 48000.0) * 8388607.0);
        // Lowest byte first, as WAV stores its samples. Masking the two's complement value keeps
        // negative samples right.
        body.writeByte ((char) (v & 0xff));
        body.writeByte ((char) ((v >> 8) & 0xff));
        body.writeByte ((char) ((v >> 16) & 0xff));
    }
    // Starts directly after the last sample byte. A reader that skips a pad byte here would land
    // one byte into "LIST" and lose its place among the chunks.
    body.write ("LIST", 4);
    // 12 bytes: "INFO", "ISFT" and the zero length of an empty text.
    body.writeInt (12);
    body.write ("INFOISFT", 8);
    body.writeInt (0);
    juce::MemoryOutputStream wav;
    wav.write ("RIFF", 4);
    // With riffCountsPad the size is one more than the bytes that follow, so the file seems to be
    // one byte short.
    wav.writeInt ((int) body.getDataSize() + (riffCountsPad ? 1 : 0));
    wav.write (body.getData(), body.getDataSize());
    const auto file = folder.file (name);
    file.getParentDirectory().createDirectory();
    file.replaceWithData (wav.getData(), wav.getDataSize());
    return file;
}

} // namespace

TEST (PublishedSfz, ABankOfProgramsEachOnOneLineWithItsIncludePlaysItsFirstProgram)
{
    Folder folder;
    // A bank's title line before any header, then one line a program: its master header, its
    // opcodes and the include of its mapping.
    const char* programs[] = { "001-Acoustic Grand Piano", "005-Electric Piano 1" };
    // Has no header and no opcode=value pair, so the reader must pass over it without losing the
    // <master> on the next line.
    juce::String bank = "A0 bankname: Little GM by a maker\n";
    for (int p = 0; p < 2; ++p)
    {
        const juce::String program = programs[p], prefix = p == 0 ? "grand" : "epiano";
        // The label contains spaces and runs up to the #include on the same line. The reader has
        // to end the value there, or the mapping would never be followed.
        bank << "<master> loprog=" << p << " hiprog=" << p << " master_label=" << program.fromFirstOccurrenceOf ("-", false, false)
             << " #include \"Melodic/" << program << ".sfz\"\n";
        plain (folder, "GM/Samples/" + prefix + "_c3.wav", 130.8);
        plain (folder, "GM/Samples/" + prefix + "_c5.wav", 523.3);
        // The mapping lies in GM/Melodic but names its samples as Samples/..., which exists only
        // under GM. Sample paths therefore have to start from the main file's folder, not from the
        // included file's.
        text (folder, "GM/Melodic/" + program + ".sfz",
              "<group> ampeg_release=0.4\n<region> sample=Samples/" + prefix + "_c3.wav lokey=21 hikey=64 pitch_keycenter=48\n"
              "<region> sample=Samples/" + prefix + "_c5.wav lokey=65 hikey=108 pitch_keycenter=72\n");
    }
    const auto o = imported ("GM bank, a program a line", text (folder, "GM/Little GM.sfz", bank), folder);
    EXPECT_TRUE (o.record.error.isEmpty()) << o.record.error;
    EXPECT_EQ (o.record.ignored.count ("an #include it couldn't find"), 0u);
    // Every program's include is read, but only the first program sounds: the others would
    // stack every instrument of the bank on every key.
    EXPECT_EQ (o.zones, 2);
    // Keys 21 to 64 and 65 to 108 are 44 each, 88 together.
    EXPECT_EQ (o.keys, 88);
    ASSERT_EQ (o.kit.zones.size(), 2u);
    EXPECT_EQ (o.kit.zones[0].keyLow, 21);
    EXPECT_EQ (o.kit.zones[0].root, 48);
    EXPECT_EQ (o.kit.zones[1].keyHigh, 108);
    for (const auto& zone : o.kit.zones)
        EXPECT_TRUE (zone.path.contains ("grand_")) << zone.path;
    // count() on this map is 0 or 1: it says that the feature was noted, not how many times.
    EXPECT_EQ (o.record.ignored.count ("programs of the bank but the first"), 1u);
    // The label's value ends before the directive; the title line took no header with it.
    EXPECT_EQ (o.record.ignored.count ("master_label"), 1u);
    EXPECT_EQ (o.record.ignored.count ("loprog"), 1u);
}

TEST (PublishedSfz, AKitOfMicrophoneFoldersAndLayeredDefinesOnOneLine)
{
    Folder folder;
    // Two microphones, two pieces and two layers: eight files, one for each region expected below.
    for (const char* mic : { "close", "overhead" })
        for (const char* piece : { "kick", "snare" })
            for (const char* layer : { "soft", "hard" })
                plain (folder, juce::String ("Kit/Samples/") + mic + "/" + piece + "_" + layer + ".wav", 60.0);
    for (const char* mic : { "close", "overhead" })
        for (const char* piece : { "kick", "snare" })
        {
            const juce::String define = juce::String ("$") + juce::String (piece).toUpperCase();
            // $MIC and the velocity names stay unexpanded in these texts. They get their values
            // from the main file's defines that hold when the include is read.
            text (folder, juce::String ("Kit/") + mic + "/" + piece + ".sfz",
                  "<group> key=" + define + " group=1\n"
                  "<region> sample=Samples/$MIC/" + piece + "_soft.wav lovel=$SOFT_LO hivel=$SOFT_HI\n"
                  "<region> sample=Samples/$MIC/" + piece + "_hard.wav lovel=$HARD_LO hivel=$HARD_HI\n");
        }
    // $MIC is defined twice, and the includes after the second define must see the new value both
    // in their own path and in the sample paths inside. Several defines share a line, so a
    // define's value has to end before the next directive.
    const auto kit = text (folder, "Kit/Kit.sfz",
                           "// Two microphones, two layers\n"
                           "#define $KICK 36 #define $SNARE 38\n"
                           "#define $SOFT_LO 1 #define $SOFT_HI 31 #define $HARD_LO 32 #define $HARD_HI 127\n"
                           "#define $MIC close\n"
                           "<global> ampeg_release=0.3 #include \"$MIC/kick.sfz\" #include \"$MIC/snare.sfz\"\n"
                           "#define $MIC overhead\n"
                           "#include \"$MIC/kick.sfz\"\n#include \"$MIC/snare.sfz\"\n");
    const auto o = imported ("drum kit, $MIC folders", kit, folder);
    EXPECT_TRUE (o.record.error.isEmpty()) << o.record.error;
    EXPECT_TRUE (o.record.missing.isEmpty()) << o.record.missing.joinIntoString (", ");
    EXPECT_EQ (o.record.ignored.count ("an #include it couldn't find"), 0u);
    EXPECT_EQ (o.zones, 8);
    // Eight zones, yet only keys 36 and 38: the microphones and layers of a piece share its key.
    EXPECT_EQ (o.keys, 2);
    EXPECT_EQ (o.velocityRanges(), (std::set<std::pair<int, int>> { { 1, 31 }, { 32, 127 } }));
    ASSERT_EQ (o.record.regions.size(), 8u);
    // The last region read is the hard snare of the second microphone, so its path shows that the
    // second define of $MIC took effect.
    EXPECT_TRUE (o.record.regions[7].sample.endsWith ("Samples/overhead/snare_hard.wav")) << o.record.regions[7].sample;
    for (const auto& r : o.record.regions)
        EXPECT_FLOAT_EQ (r.release, 300.0f); // the value of the global ends at the directive
}

TEST (PublishedSfz, DefinesInAnIncludePathStayInsideTheInstrumentsFolder)
{
    Folder folder;
    text (folder, "outside.sfz", "<region> sample=a.wav");
    text (folder, "lib/inside.sfz", "<region> sample=b.wav");
    // Three ways to write an absolute place: from the root, on a network share and on a drive. All
    // three have to be refused on any platform, after the define has been put into the path.
    for (const char* value : { "/etc", "\\\\host\\share", "C:\\lib" })
    {
        // Both includes are on one line, which shows that the refused one doesn't take the next
        // one with it.
        const auto file = text (folder, "lib/inst.sfz", juce::String ("#define $DIR ") + value + "\n#include \"$DIR/outside.sfz\" #include \"inside.sfz\"\n");
        // Calls the reader alone, without the sample check of a whole import, so b.wav need not
        // exist.
        const auto record = readSfz (file.getFullPathName(), file.loadFileAsString());
        SCOPED_TRACE (value);
        // One region and it is b.wav: the include inside the folder was followed and the other
        // gave nothing but its count.
        ASSERT_EQ (record.regions.size(), 1u);
        EXPECT_TRUE (record.regions[0].sample.endsWith ("b.wav"));
        EXPECT_EQ (timesIgnored (record, "an #include it couldn't find"), 1);
    }
}

TEST (PublishedSfz, APianoOfHundredsOfIncludeFilesIsReadWholeAndTheBoundSaysSo)
{
    Folder folder;
    // A file a note and layer, 80 notes of four layers: 320 include files.
    juce::String main = "<control> default_path=Samples/\n<global> ampeg_release=0.8\n";
    // Keys 21 to 100, four files each.
    for (int key = 21; key < 101; ++key)
        for (int layer = 0; layer < 4; ++layer)
        {
            const auto name = juce::String (key) + "_v" + juce::String (layer + 1);
            // Equal temperament from A4: key 69 gives 440 Hz and 12 keys up doubles it.
            plain (folder, "Piano/Samples/" + name + ".wav", 440.0 * std::pow (2.0, (key - 69) / 12.0), 0.02);
            // The layers cover 1 to 32, 33 to 64, 65 to 96 and 97 to 127. The last one would end
            // at 128, so one is taken off to stay within MIDI's range.
            text (folder, "Piano/notes/" + name + ".sfz",
                  "<region> sample=" + name + ".wav key=" + juce::String (key) + " lovel=" + juce::String (layer * 32 + 1)
                      + " hivel=" + juce::String (layer * 32 + 32 - (layer == 3 ? 1 : 0)) + "\n");
            main << "#include \"notes/" << name << ".sfz\"\n";
        }
    const auto o = imported ("piano of 320 include files", text (folder, "Piano/Piano.sfz", main), folder);
    EXPECT_TRUE (o.record.error.isEmpty()) << o.record.error;
    // The message reads the first entry of the map, which is fine because gtest evaluates it only
    // when the check fails, and then the map isn't empty.
    EXPECT_TRUE (o.record.ignored.empty()) << o.record.ignored.begin()->first;
    EXPECT_EQ ((int) o.record.regions.size(), 320);
    EXPECT_EQ (o.keys, 80);
    // Counts different velocity ranges, not zones: the 80 keys use the same four.
    EXPECT_EQ (o.velocities, 4);
    EXPECT_EQ (o.kit.leftOut, 0); // the kit keeps the first 512 zones: these fit

    // Past the bound the rest are not followed, and the record says why.
    text (folder, "Wide/note.sfz", "<region> sample=a.wav key=60\n");
    // The same small file is named maxSfzIncludes + 5 times, so the bound has to count includes
    // followed and not different files. The piano above needs that bound to be at least 320.
    const auto wide = text (folder, "Wide/Wide.sfz", juce::String::repeatedString ("#include \"note.sfz\"\n", maxSfzIncludes + 5));
    // Read without the sample check, since no a.wav is written and an import would find the sample
    // missing.
    const auto record = readSfz (wide.getFullPathName(), wide.loadFileAsString());
    EXPECT_EQ ((int) record.regions.size(), maxSfzIncludes);
    EXPECT_EQ (record.ignored.count ("an #include it couldn't find"), 0u);
    // The five includes past the bound are counted one by one, apart from the ones that can't be
    // found.
    EXPECT_EQ (timesIgnored (record, "more #include files than Tembrix follows"), 5);
}

TEST (PublishedSfz, PedalAndLidNoisesOnNoKeyStayOutOfTheKeys)
{
    Folder folder;
    for (const char* name : { "pedal_down", "pedal_up", "lid" })
        plain (folder, juce::String ("Grand/Samples/") + name + ".wav", 80.0);
    juce::String notes;
    // The three bands join without a gap: 36 + 28 + 24 = 88 keys.
    const int lows[] = { 21, 57, 85 }, highs[] = { 56, 84, 108 }, roots[] = { 45, 69, 96 };
    for (int v = 0; v < 2; ++v)
        for (int z = 0; z < 3; ++z)
        {
            const auto name = "grand_" + juce::String (roots[z]) + (v == 0 ? "_p" : "_f");
            plain (folder, "Grand/Samples/" + name + ".wav", 440.0 * std::pow (2.0, (roots[z] - 69) / 12.0));
            notes << "<region> sample=" << name << ".wav lokey=" << lows[z] << " hikey=" << highs[z] << " pitch_keycenter=" << roots[z]
                  << " lovel=" << (v == 0 ? 1 : 80) << " hivel=" << (v == 0 ? 79 : 127) << "\n";
        }
    text (folder, "Grand/mapping/notes.sfz", notes);
    // Three ways to be on no key: both ends at -1, key=-1 on the group, and lokey=-1 alone on the
    // region. The last <group> is empty so that the lid doesn't inherit key=-1 and is judged by
    // its own lokey.
    const auto grand = text (folder, "Grand/Grand.sfz",
                             "<control> default_path=Samples/\n"
                             "<global> ampeg_release=0.5 #include \"mapping/notes.sfz\"\n"
                             "<group> lokey=-1 hikey=-1 on_locc64=64 on_hicc64=127 <region> sample=pedal_down.wav\n"
                             "<group> key=-1 on_locc64=0 on_hicc64=63 <region> sample=pedal_up.wav\n"
                             "<group> <region> sample=lid.wav lokey=-1\n");
    const auto o = imported ("concert grand, pedal and lid noises", grand, folder);
    EXPECT_TRUE (o.record.error.isEmpty()) << o.record.error;
    // Two velocity layers of three bands; the three noises add no zone.
    EXPECT_EQ (o.zones, 6);
    EXPECT_EQ (o.keys, 88);
    EXPECT_EQ (o.velocities, 2);
    EXPECT_EQ (timesIgnored (o.record, "a region on no key"), 3);
    for (const auto& z : o.kit.zones)
        EXPECT_FALSE (z.path.contains ("pedal") || z.path.contains ("lid")) << z.path;

    // The noises alone: the import says why nothing sounds rather than blaming the samples.
    const auto noises = text (folder, "Grand/Noises.sfz", "<control> default_path=Samples/\n<group> key=-1 <region> sample=pedal_down.wav\n"
                                                          "<region> sample=pedal_up.wav\n<region> sample=lid.wav lokey=-1\n");
    // The first two regions take key=-1 from their group and the third has lokey=-1 itself, so no
    // region is left and the status gives the reason in place of a summary.
    EXPECT_EQ (imported ("pedal and lid noises alone", noises, folder).status, "couldn't read Noises.sfz: every region is on no key");
}

TEST (PublishedSfz, AKeyswitchedInstrumentPlaysTheArticulationItStartsOn)
{
    // The index is the distance from switch key 24: "clean" is on 24, "tremolo" on 25, up to "dry"
    // on 29.
    const char* articulations[] = { "clean", "tremolo", "phaser", "drive", "chorus", "dry" };
    struct Case
    {
        const char* what;
        // c#1 is key 25, with c4 as 60, and its "#" must not be read as the start of a directive.
        // In the last case no articulation is on key 40, so the lowest switch counts again.
        juce::String global;
        const char* kept;
    } cases[] = {
        { "keyswitched keys, lowest switch", "<global> sw_lokey=24 sw_hikey=29", "clean" },
        { "keyswitched keys, sw_default", "<global> sw_lokey=24 sw_hikey=29 sw_default=c#1 ", "tremolo" },
        { "keyswitched keys, sw_default on no articulation", "<global> sw_default=40", "clean" },
    };
    // Each case on its own: one that fails leaves the others to run.
    const auto check = [&] (const Case& c)
    {
        SCOPED_TRACE (c.what);
        Folder folder;
        // Written from the highest switch down, as the switches are laid out on the keys.
        juce::String keys = "<control> default_path=Samples/\n" + c.global + "\n";
        // This order makes "dry" the first region in the file. An import that kept the first one
        // written instead of the lowest switch would fail the "clean" cases.
        for (int a = 5; a >= 0; --a)
        {
            plain (folder, juce::String ("Keys/Samples/") + articulations[a] + "_c3.wav", 130.8);
            keys << "<group> sw_last=" << (24 + a) << " sw_label=" << articulations[a] << "\n"
                 << "<region> sample=" << articulations[a] << "_c3.wav lokey=36 hikey=96 pitch_keycenter=48\n";
        }
        const auto o = imported (c.what, text (folder, "Keys/Keys.sfz", keys), folder);
        // All six articulations cover the same keys, so any that weren't left out would be stacked
        // on the one kept.
        ASSERT_EQ (o.zones, 1) << o.status;
        EXPECT_TRUE (o.kit.zones[0].path.endsWith (juce::String (c.kept) + "_c3.wav")) << o.kit.zones[0].path;
        EXPECT_EQ (o.keys, 61);
        // Five of the six are left out whichever one is kept, also when the kept one is not on the
        // lowest switch.
        EXPECT_EQ (timesIgnored (o.record, "keyswitched articulations but the first"), 5);
    };
    for (const auto& c : cases)
        check (c);
}

TEST (PublishedSfz, ALayerAControllerHoldsOffAtTheStartStaysOut)
{
    struct Case
    {
        const char* what;
        const char* control;
        // Controller 1 starts at 0 unless set: that is below locc1=64 and within hicc1=63, so
        // "body" sounds. At 100 it is the other way round.
        const char* kept; // the second layer's sample, or none
    } cases[] = {
        { "pluck, octave layer on cc1", "", "body" },
        { "pluck, cc1 set to 100", "<control> set_cc1=100\n", "pluck_c2" },
    };
    // Each case on its own: one that fails leaves the others to run.
    const auto check = [&] (const Case& c)
    {
        SCOPED_TRACE (c.what);
        Folder folder;
        for (const char* name : { "pluck_c3", "pluck_c2", "body" })
            plain (folder, juce::String ("Pluck/") + name + ".wav", 130.8);
        // The first group has no controller range and has to play in both cases. The other two
        // split controller 1 at 63 and 64, so one of them is held off whatever the start value.
        const auto pluck = text (folder, "Pluck/Pluck.sfz",
                                 juce::String (c.control)
                                     + "<group> amp_veltrack=100\n<region> sample=pluck_c3.wav lokey=36 hikey=84 pitch_keycenter=48\n"
                                       "<group> locc1=64 hicc1=127 transpose=-12\n<region> sample=pluck_c2.wav lokey=36 hikey=84 pitch_keycenter=48\n"
                                       "<group> hicc1=63\n<region> sample=body.wav lokey=36 hikey=84 pitch_keycenter=48 volume=-6\n");
        const auto o = imported (c.what, pluck, folder);
        ASSERT_EQ (o.zones, 2) << o.status;
        // Zones keep the order of the file here, so the ungated layer comes first and the second
        // one shows which gate was open.
        EXPECT_TRUE (o.kit.zones[0].path.endsWith ("pluck_c3.wav"));
        EXPECT_TRUE (o.kit.zones[1].path.endsWith (juce::String (c.kept) + ".wav")) << o.kit.zones[1].path;
        EXPECT_EQ (o.keys, 49);
        EXPECT_EQ (timesIgnored (o.record, "a layer a controller holds off at the start"), 1);
    };
    for (const auto& c : cases)
        check (c);
}

TEST (PublishedSfz, AWavWhoseOddAudioChunkLacksItsPadByteIsRead)
{
    // Each case on its own: one that fails leaves the others to run.
    const auto check = [] (bool riffCountsPad)
    {
        SCOPED_TRACE (riffCountsPad ? "the RIFF size counts the pad" : "the RIFF size leaves it out");
        Folder folder;
        // 2401 frames of 3 bytes are 7203 bytes of audio, the odd length this test depends on. An
        // even number of frames would need no pad byte.
        const auto wav = unpadded (folder, "Strings/Samples/cello_c2.wav", 2401, riffCountsPad);
        // 8 + 4 + 24 + 7211 + 20 = 7267 bytes. An even size would mean that a pad byte got in and
        // the test no longer checks anything.
        ASSERT_EQ (wav.getSize() % 2, 1);
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        // Opens the file directly before the import does, so a failure shows whether the sound
        // reader or the import is at fault.
        EXPECT_NE (openSoundFile (formats, wav), nullptr);
        const auto sfz = text (folder, "Strings/Strings.sfz", "<region> sample=Samples/cello_c2.wav lokey=24 hikey=47 pitch_keycenter=36\n");
        const auto o = imported (riffCountsPad ? "WAV without its pad byte, RIFF counts it" : "WAV without its pad byte", sfz, folder);
        EXPECT_TRUE (o.record.missing.isEmpty()) << o.status;
        ASSERT_EQ (o.zones, 1) << o.status;
        // The exact length: the text chunk after the audio must not be read as more samples, and
        // no last frame may be lost.
        EXPECT_EQ (o.record.regions[0].length, 2401);
        EXPECT_EQ (o.status, "imported 24 notes");
    };
    for (const bool riffCountsPad : { false, true })
        check (riffCountsPad);
}

TEST (PublishedDecentSampler, ALoopTurnedOnWithOneLoopsAsTheWavSaysElseTheWholeSample)
{
    Folder folder;
    // A 1 s tone whose sampler chunk loops 0.25 s .. 0.75 s, and one that stores no loop.
    importfiles::tone (folder, "Bottle/Samples/bottle_c3.wav", 130.8, 48);
    plain (folder, "Bottle/Samples/bottle_c4.wav", 261.6, 1.0);
    // The loop is turned on for the group, not on the samples, so both have to inherit it while
    // taking their points from different places.
    const auto preset = text (folder, "Bottle/Bottle.dspreset",
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DecentSampler minVersion=\"1.0.0\">\n"
                              "  <ui width=\"812\" height=\"375\"><tab name=\"main\"/></ui>\n"
                              "  <groups attack=\"0.001\" decay=\"25\" sustain=\"1.0\" release=\"0.43\" volume=\"-3dB\">\n"
                              "    <group loopEnabled=\"1\">\n"
                              "      <sample path=\"Samples/bottle_c3.wav\" rootNote=\"48\" loNote=\"36\" hiNote=\"59\"/>\n"
                              "      <sample path=\"Samples/bottle_c4.wav\" rootNote=\"60\" loNote=\"60\" hiNote=\"84\"/>\n"
                              "    </group>\n  </groups>\n</DecentSampler>\n");
    const auto o = imported ("bottle, loopEnabled=1, loops in the WAVs", preset, folder);
    ASSERT_EQ (o.zones, 2) << o.status;
    EXPECT_EQ (o.keys, 49);
    EXPECT_EQ (o.loops, 2);
    const auto& stored = o.kit.zones[0];
    EXPECT_TRUE (stored.loop);
    // The tolerance of 0.001 is 48 of the 48000 frames, so it doesn't matter here whether the end
    // is the last frame of the loop or the one after it.
    EXPECT_NEAR (stored.loopStart, 0.25f, 0.001f);
    EXPECT_NEAR (stored.loopEnd, 0.75f, 0.001f);
    const auto& whole = o.kit.zones[1];
    EXPECT_TRUE (whole.loop);
    // No stored loop and none in the preset: the whole sample loops, from 0 to 1.
    EXPECT_FLOAT_EQ (whole.loopStart, 0.0f);
    EXPECT_FLOAT_EQ (whole.loopEnd, 1.0f);

    // Points of its own win over the file's; "0" turns the loop off.
    struct Case
    {
        const char* attributes;
        bool loop;
        // Fractions of the 48000 frames: 4800 is 0.1 and 43200 is 0.9. With only loopStart given,
        // the end still comes from the file, 36000 or 0.75. With the loop off the points stay at 0
        // and 1, even though the WAV stores a loop.
        float start, end;
    } cases[] = {
        { "loopEnabled=\"true\"", true, 0.25f, 0.75f },
        { "loopEnabled=\"1\" loopStart=\"4800\" loopEnd=\"43200\"", true, 0.1f, 0.9f },
        { "loopEnabled=\"1\" loopStart=\"4800\"", true, 0.1f, 0.75f },
        { "loopEnabled=\"0\"", false, 0.0f, 1.0f },
        { "", false, 0.0f, 1.0f },
    };
    // Each case on its own: one that fails leaves the others to run.
    const auto check = [&] (const Case& c)
    {
        SCOPED_TRACE (c.attributes);
        // Written over the preset of the case before. The samples are the ones made above, so
        // these cases have to come after them.
        const auto one = text (folder, "Bottle/One.dspreset",
                               juce::String ("<DecentSampler><groups><group ") + c.attributes
                                   + "><sample path=\"Samples/bottle_c3.wav\" rootNote=\"48\"/></group></groups></DecentSampler>");
        const auto r = imported (c.attributes, one, folder);
        ASSERT_EQ (r.zones, 1) << r.status;
        EXPECT_EQ (r.kit.zones[0].loop, c.loop);
        EXPECT_NEAR (r.kit.zones[0].loopStart, c.start, 0.001f);
        EXPECT_NEAR (r.kit.zones[0].loopEnd, c.end, 0.001f);
    };
    for (const auto& c : cases)
        check (c);
}

TEST (PublishedDecentSampler, AGroupItsMakerTurnedOffIsLeftOut)
{
    Folder folder;
    for (const char* name : { "keys_c3", "keys_c4", "old_c3" })
        plain (folder, juce::String ("Keys/Samples/") + name + ".wav", 130.8);
    // The group turned off has a volume and its sample an attribute no other sample has, so there
    // is something to count if the reader goes into it.
    const auto preset = text (folder, "Keys/Keys.dspreset",
                              "<DecentSampler>\n  <groups>\n"
                              "    <group name=\"Keys\" enabled=\"true\">\n"
                              "      <sample path=\"Samples/keys_c3.wav\" rootNote=\"48\" loNote=\"36\" hiNote=\"59\"/>\n"
                              "      <sample path=\"Samples/keys_c4.wav\" rootNote=\"60\" loNote=\"60\" hiNote=\"84\"/>\n"
                              "    </group>\n"
                              "    <group name=\"Old layer\" enabled=\"false\" volume=\"-6dB\">\n"
                              "      <sample path=\"Samples/old_c3.wav\" rootNote=\"48\" loNote=\"36\" hiNote=\"84\" oldAttribute=\"1\"/>\n"
                              "    </group>\n  </groups>\n</DecentSampler>\n");
    const auto o = imported ("keys, a group turned off", preset, folder);
    ASSERT_EQ (o.zones, 2) << o.status;
    EXPECT_EQ (o.keys, 49);
    for (const auto& z : o.kit.zones)
        EXPECT_FALSE (z.path.contains ("old_")) << z.path;
    // Compares the whole map: the group counts once, and nothing inside it, such as oldAttribute,
    // may be listed as well.
    EXPECT_EQ (o.record.ignored, (std::map<juce::String, int> { { "a group turned off", 1 } }));
    EXPECT_EQ (o.status, "imported 49 notes; ignored: 1 thing Tembrix doesn't do");
}
} // namespace qv::sampler::importer

namespace qv::sampler::importer
{
TEST (PublishedSfz, AGrandsMicrophoneLayersStartedBySetHdccSound)
{
    Folder folder;
    // Two microphone layers, each gated by its fader's controller so that a fader at 0 silences
    // it, and both faders started up: the ambient one full, the room one half way.
    const int lows[] = { 21, 57, 85 }, highs[] = { 56, 84, 108 }, roots[] = { 45, 69, 96 };
    // This local string hides the text() helper, which is why the call further down names
    // importfiles::text in full. set_hdcc takes its value from 0 to 1, so 0.5 is about 64 of 127.
    juce::String text = "<control> default_path=Samples/ set_hdcc74=1 set_hdcc77=0.5 label_cc74=Ambient label_cc77=Room\n"
                        "<global> ampeg_release=0.6\n";
    for (const char* mic : { "ambient", "room" })
    {
        // A range from 1 up holds the layer off only when its fader is at 0. If set_hdcc were not
        // read, both controllers would start at 0 and nothing would sound.
        text << "<master> " << (juce::String (mic) == "ambient" ? "locc74=1 amplitude_oncc74=100" : "locc77=1 amplitude_oncc77=100") << "\n";
        for (int v = 0; v < 2; ++v)
        {
            text << "<group> lovel=" << (v == 0 ? 1 : 80) << " hivel=" << (v == 0 ? 79 : 127) << "\n";
            for (int z = 0; z < 3; ++z)
            {
                const auto name = juce::String (mic) + "_" + juce::String (roots[z]) + (v == 0 ? "_p" : "_f") + ".wav";
                plain (folder, "Grand/Samples/" + name, 440.0 * std::pow (2.0, (roots[z] - 69) / 12.0));
                text << "<region> sample=" << name << " lokey=" << lows[z] << " hikey=" << highs[z] << " pitch_keycenter=" << roots[z] << "\n";
            }
        }
    }
    const auto o = imported ("grand, two microphones started by set_hdcc", importfiles::text (folder, "Grand/Grand.sfz", text), folder);
    EXPECT_TRUE (o.record.error.isEmpty()) << o.record.error;
    // Two microphones, two velocity layers and three key bands make 12 zones, with none held off.
    EXPECT_EQ (o.zones, 12);
    EXPECT_EQ (o.keys, 88);
    EXPECT_EQ (o.velocities, 2);
    EXPECT_EQ (timesIgnored (o.record, "a layer a controller holds off at the start"), 0);
}

TEST (PublishedSfz, ADrumKitOfGatedMicrophonesStartedBySetHdccSounds)
{
    Folder folder;
    // Every microphone gated by its own fader, each started by set_hdcc; the room starts closed.
    const char* pieces[] = { "kick", "snare", "hat" };
    const int keys[] = { 36, 38, 42 };
    struct Mic
    {
        const char* name;
        int cc;
        // The value for set_hdcc, from 0 to 1. "0.75" is about 95 of 127 and inside 1 to 127; "0"
        // is outside, so the room's layer is held off.
        const char* start;
    } mics[] = { { "close", 100, "1" }, { "overhead", 101, "0.75" }, { "room", 102, "0" } };
    // All the starts and labels go on one <control> line, so the reader has to take several
    // set_hdcc opcodes from a single header.
    juce::String text = "<control> default_path=Samples/";
    for (const auto& mic : mics)
        text << " set_hdcc" << mic.cc << "=" << mic.start << " label_cc" << mic.cc << "=" << mic.name;
    text << "\n";
    for (const auto& mic : mics)
    {
        text << "<master> locc" << mic.cc << "=1 hicc" << mic.cc << "=127 volume_oncc" << mic.cc << "=6\n";
        for (int p = 0; p < 3; ++p)
        {
            text << "<group> key=" << keys[p] << " group=" << (p + 1) << "\n";
            for (int v = 0; v < 2; ++v)
            {
                const auto name = juce::String (mic.name) + "/" + pieces[p] + "_v" + juce::String (v + 1) + ".wav";
                plain (folder, "Kit/Samples/" + name, 60.0 + 40.0 * p);
                text << "<region> sample=" << name << " lovel=" << (v == 0 ? 1 : 64) << " hivel=" << (v == 0 ? 63 : 127) << "\n";
            }
        }
    }
    const auto o = imported ("drum kit, gated microphones", importfiles::text (folder, "Kit/Kit.sfz", text), folder);
    EXPECT_TRUE (o.record.error.isEmpty()) << o.record.error;
    // 3 microphones, 3 pieces and 2 layers make 18 regions; the room's 6 are held off and 12 are
    // left.
    EXPECT_EQ (o.zones, 12);
    EXPECT_EQ (o.keys, 3);
    EXPECT_EQ (o.velocities, 2);
    // Counted by region, not by <master>: the one closed microphone counts six times.
    EXPECT_EQ (timesIgnored (o.record, "a layer a controller holds off at the start"), 6);
    for (const auto& z : o.kit.zones)
        EXPECT_FALSE (z.path.contains ("/room/")) << z.path;
}

TEST (PublishedSfz, AControllersStartInEverySpellingAndHeaderPicksTheLayerThatSounds)
{
    // Two layers on one controller: "up" plays from its middle up, "down" below it.
    struct Case
    {
        const char* what;
        // Within one header the start value written last wins, whichever spelling it uses. Between
        // headers the inner one wins: global over control, master over global.
        const char* headers; // before the layers
        // The two layers' ranges split the controller, so one start value opens only one of them.
        // 0.8 is about 102 of 127 and reaches 64; 0.4 is about 51 and does not. In the last case
        // 64 / 127 = 0.504 lies just above 0.5, which opens "up" and closes "down".
        const char* up;      // the up layer's opcodes
        // In the case of each layer's own start, both set the controller to 1 for themselves. That
        // is inside 64 and up but above 63, so "up" plays and "down" doesn't.
        const char* down;    // the down layer's
        const char* kept;
    } cases[] = {
        { "set_hdcc high", "<control> set_hdcc20=0.8", "locc20=64", "hicc20=63", "up" },
        { "set_hdcc low", "<control> set_hdcc20=0.4", "locc20=64", "hicc20=63", "down" },
        { "set_realcc", "<control> set_realcc20=0.8", "locc20=64", "hicc20=63", "up" },
        { "written in capitals", "<control> SET_HDCC20=0.8", "LOCC20=64", "HICC20=63", "up" },
        { "lohdcc and hihdcc", "<control> set_hdcc20=0.8", "lohdcc20=0.5", "hihdcc20=0.49", "up" },
        { "lorealcc and hirealcc", "<control> set_cc20=100", "lorealcc20=0.5 hirealcc20=1", "hirealcc20=0.49", "up" },
        { "lohdcc without a start", "", "lohdcc20=0.5", "hihdcc20=0.49", "down" },
        { "one header, set_hdcc given last", "<control> set_cc20=0 set_hdcc20=0.8", "locc20=64", "hicc20=63", "up" },
        { "one header, set_cc given last", "<control> set_hdcc20=0.8 set_cc20=0", "locc20=64", "hicc20=63", "down" },
        { "a second control header", "<control> set_hdcc20=0.2\n<control> set_hdcc20=0.8", "locc20=64", "hicc20=63", "up" },
        { "global over control", "<control> set_cc20=0\n<global> set_hdcc20=0.8", "locc20=64", "hicc20=63", "up" },
        { "master over global", "<global> set_hdcc20=0.8\n<master> set_cc20=10", "locc20=64", "hicc20=63", "down" },
        { "each layer's own", "<control> set_cc20=0", "locc20=64 set_hdcc20=1", "hicc20=63 set_realcc20=1", "up" },
        { "a range in 0..1 against set_cc", "<control> set_cc20=64", "lohdcc20=0.5", "hihdcc20=0.5", "up" },
    };
    // Each case on its own: one that fails leaves the others to run.
    const auto check = [] (const Case& c)
    {
        SCOPED_TRACE (c.what);
        Folder folder;
        for (const char* name : { "up", "down" })
            plain (folder, juce::String ("Layers/") + name + ".wav");
        // Both layers cover keys 48 to 72, so the controller alone decides which one becomes a
        // zone.
        const auto sfz = importfiles::text (folder, "Layers/Layers.sfz",
                                            juce::String (c.headers) + "\n<group> " + c.up + "\n<region> sample=up.wav lokey=48 hikey=72\n<group> "
                                                + c.down + "\n<region> sample=down.wav lokey=48 hikey=72\n");
        const auto o = imported (c.what, sfz, folder);
        ASSERT_EQ (o.zones, 1) << o.status;
        EXPECT_TRUE (o.kit.zones[0].path.endsWith (juce::String ("/") + c.kept + ".wav")) << o.kit.zones[0].path;
        EXPECT_EQ (timesIgnored (o.record, "a layer a controller holds off at the start"), 1);
    };
    for (const auto& c : cases)
        check (c);
}

TEST (PublishedSfz, ADefineRightAfterItsHeaderNamesTheSample)
{
    Folder folder;
    plain (folder, "Bell/bell_c4.wav", 261.6);
    // The directive touches the header and is followed by opcodes on the same line. Its value has
    // to end at the blank after bell_c4, and $c must be replaced although ".wav" follows it
    // directly.
    const auto o = imported ("a define right after its header",
                             importfiles::text (folder, "Bell/Bell.sfz", "<region>#define $c bell_c4 key=61 sample=$c.wav\n"), folder);
    ASSERT_EQ (o.zones, 1) << o.status;
    EXPECT_EQ (o.keys, 1);
    EXPECT_EQ (o.kit.zones[0].keyLow, 61);
    // Also checks the singular: "1 note", not "1 notes".
    EXPECT_EQ (o.status, "imported 1 note");
}

TEST (PublishedSfz, AnIncludeThatIncludesItselfIsReadOnceAlongItsChain)
{
    struct Case
    {
        const char* what;
        // The order counts: the first entry is the file imported, the others are reached through
        // its includes.
        std::vector<std::pair<const char*, const char*>> files; // name, text; the first is the instrument
        // A circular include is refused where it stands and the rest of its file is still read.
        // When a includes b and b includes a, b's region and a's region remain: 2 zones and 1
        // refusal. Three self-includes in one file are refused and counted three times.
        int zones, circular;
    } cases[] = {
        { "a includes b, b includes a", { { "a.sfz", "#include \"b.sfz\"\n<region> sample=a.wav key=60" },
                                          { "b.sfz", "#include \"a.sfz\"\n<region> sample=b.wav key=62" } }, 2, 1 },
        { "a file that includes itself", { { "self.sfz", "#include \"self.sfz\"\n<region> sample=a.wav key=60" } }, 1, 1 },
        { "itself by another spelling", { { "self.sfz", "#include \"parts/../self.sfz\"\n<region> sample=a.wav key=60" } }, 1, 1 },
        { "itself on every line", { { "self.sfz", "#include \"self.sfz\"\n#include \"self.sfz\"\n<region> sample=a.wav key=60\n#include \"self.sfz\"" } }, 1, 3 },
        { "two named beyond ASCII", { { "Fl\u00fcgel.sfz", "#include \"B\u00e4nke.sfz\"\n<region> sample=a.wav key=60" },
                                      { "B\u00e4nke.sfz", "#include \"Fl\u00fcgel.sfz\"\n<region> sample=b.wav key=62" } }, 2, 1 },
        { "three in a ring", { { "a.sfz", "#include \"b.sfz\" <region> sample=a.wav key=60" },
                               { "b.sfz", "#include \"c.sfz\" <region> sample=b.wav key=62" },
                               { "c.sfz", "#include \"a.sfz\" <region> sample=a.wav key=64" } }, 3, 1 },
        // Not a loop: one file read twice, one after the other.
        { "one file included twice", { { "a.sfz", "#include \"b.sfz\"\n#include \"b.sfz\"\n<region> sample=a.wav key=60" },
                                       { "b.sfz", "<region> sample=b.wav key=62" } }, 3, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new folder for each case, because the file names are used again with other contents.
        Folder folder;
        plain (folder, "Loop/a.wav");
        plain (folder, "Loop/b.wav");
        juce::File first;
        for (const auto& [name, body] : c.files)
        {
            // Names and texts go through fromUTF8 because juce::String's plain constructor from
            // char* is meant for ASCII, and two of the files have umlauts in their names.
            const auto f = importfiles::text (folder, "Loop/" + juce::String::fromUTF8 (name), juce::String::fromUTF8 (body));
            // Keeps just the first file written, the one to import.
            if (first == juce::File())
                first = f;
        }
        const auto o = imported (c.what, first, folder);
        EXPECT_EQ (o.zones, c.zones) << o.status;
        EXPECT_EQ (timesIgnored (o.record, "an #include that includes itself"), c.circular);
        // A circular include exists on disk, so it must not be counted as one that couldn't be
        // found too.
        EXPECT_EQ (timesIgnored (o.record, "an #include it couldn't find"), 0);
    }

    // Through a link: the file the link leads to is the one being read.
    Folder folder;
    plain (folder, "Linked/a.wav");
    const auto main = importfiles::text (folder, "Linked/main.sfz", "#include \"link.sfz\"\n<region> sample=a.wav key=60");
    // Makes link.sfz point to main.sfz. Without the link the include would simply not be found, so
    // the test stops here if it can't be made.
    ASSERT_TRUE (main.createSymbolicLink (folder.file ("Linked/link.sfz"), true));
    const auto o = imported ("itself through a link", main, folder);
    EXPECT_EQ (o.zones, 1) << o.status;
    // The link's path differs from that of main.sfz, so comparing paths as they are written would
    // miss the loop. The file behind the link has to be compared.
    EXPECT_EQ (timesIgnored (o.record, "an #include that includes itself"), 1);
}

TEST (PublishedDecentSampler, AGroupAControllerHoldsOffAtTheStartStaysOut)
{
    Folder folder;
    // The sustained layer plays with the mod wheel down (0..63); the vibrato layer above keys 72
    // plays with it up (64..127). The wheel starts at 0.
    juce::String preset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DecentSampler minVersion=\"1.0.0\">\n  <groups>\n"
                          "    <group name=\"Sustain\" loCC1=\"0\" hiCC1=\"63\">\n";
    for (int z = 0; z < 9; ++z)
    {
        // Nine bands of ten keys from 21, the last cut at 108: 21 to 30, 31 to 40, up to 101 to
        // 108. The roots are 26, 36 and so on, and the first two files are used again by the gate
        // cases below.
        const int lo = 21 + z * 10, hi = z == 8 ? 108 : lo + 9, root = lo + 5;
        const auto name = "sus_" + juce::String (root) + ".wav";
        plain (folder, "Flute/Samples/" + name, 440.0 * std::pow (2.0, (root - 69) / 12.0));
        preset << "      <sample path=\"Samples/" << name << "\" rootNote=\"" << root << "\" loNote=\"" << lo << "\" hiNote=\"" << hi << "\"/>\n";
    }
    preset << "    </group>\n    <group name=\"Vibrato\" loCC1=\"64\" hiCC1=\"127\">\n";
    for (int z = 0; z < 5; ++z)
    {
        // Five bands from 72 to 108 that overlap the sustained ones, so a gate that was not read
        // would show up as 14 zones instead of 9.
        const int lo = 72 + z * 8, hi = z == 4 ? 108 : lo + 7, root = lo + 4;
        const auto name = "vib_" + juce::String (root) + ".wav";
        plain (folder, "Flute/Samples/" + name, 440.0 * std::pow (2.0, (root - 69) / 12.0));
        preset << "      <sample path=\"Samples/" << name << "\" rootNote=\"" << root << "\" loNote=\"" << lo << "\" hiNote=\"" << hi << "\"/>\n";
    }
    preset << "    </group>\n  </groups>\n</DecentSampler>\n";
    const auto o = imported ("flute, a vibrato group on the mod wheel", importfiles::text (folder, "Flute/Flute.dspreset", preset), folder);
    EXPECT_EQ (o.zones, 9) << o.status;
    EXPECT_EQ (o.keys, 88);
    for (const auto& z : o.kit.zones)
        EXPECT_TRUE (z.path.contains ("sus_")) << z.path;
    // The group counts once for each of its five samples.
    EXPECT_EQ (timesIgnored (o.record, "a layer a controller holds off at the start"), 5);

    // Gates on a sample, a sample's own over its group's, ends the format reads as off, and
    // names in another case (no gate: the format's names are case-sensitive).
    struct Case
    {
        const char* what;
        // The group's gate holds for both samples unless a sample sets its own. With loCC1="64" on
        // the group, a's loCC1="0" lets it play while b inherits 64 and is held off.
        const char* group;
        const char* a; // sample a's attributes
        const char* b;
        // Its length is also the number of zones expected: "a" is one, "ab" two.
        const char* kept; // "a" or "ab"
    } cases[] = {
        { "DS gate on a sample", "", "", "loCC1=\"64\" hiCC1=\"127\"", "a" },
        { "DS sample's gate over its group's", "loCC1=\"64\"", "loCC1=\"0\"", "", "a" },
        { "DS sample's end off (-1)", "loCC64=\"64\" hiCC64=\"127\"", "loCC64=\"-1\"", "", "a" },
        { "DS both ends off (-1)", "loCC1=\"-1\" hiCC1=\"-1\"", "", "", "ab" },
        { "DS a high end alone", "hiCC11=\"63\"", "", "", "ab" },
        { "DS names in another case", "", "", "locc1=\"64\" LOCC1=\"64\"", "ab" },
        { "DS a second controller", "loCC1=\"0\" hiCC1=\"127\"", "", "loCC64=\"90\" hiCC64=\"127\"", "a" },
    };
    // Each case on its own: one that fails leaves the others to run.
    const auto check = [&folder] (const Case& c)
    {
        SCOPED_TRACE (c.what);
        // Relies on sus_26.wav and sus_36.wav from the loop above. The roots 26 and 36 tell the
        // two samples apart in the kit.
        const auto one = importfiles::text (folder, "Flute/Gates.dspreset",
                                            juce::String ("<DecentSampler><groups><group ") + c.group + "><sample path=\"Samples/sus_26.wav\" rootNote=\"26\" "
                                                + c.a + "/><sample path=\"Samples/sus_36.wav\" rootNote=\"36\" " + c.b
                                                + "/></group></groups></DecentSampler>");
        const auto r = imported (c.what, one, folder);
        ASSERT_EQ (r.zones, (int) std::strlen (c.kept)) << r.status;
        // In all the cases sample a plays, and it comes first in the file, so zone 0 has to be the
        // one with root 26.
        EXPECT_EQ (r.kit.zones[0].root, 26);
    };
    for (const auto& c : cases)
        check (c);

    // Every layer held off: the import says why rather than blaming the samples.
    const auto held = importfiles::text (folder, "Flute/Held.dspreset",
                                         "<DecentSampler><groups><group loCC64=\"64\" hiCC64=\"127\"><sample path=\"Samples/sus_26.wav\" "
                                         "rootNote=\"26\"/></group></groups></DecentSampler>");
    // No region is left, so the status gives the reason from the record instead of a kit summary.
    EXPECT_EQ (imported ("every layer held off", held, folder).status,
               "couldn't read Held.dspreset: a controller holds every layer off at the start");
}
} // namespace qv::sampler::importer
