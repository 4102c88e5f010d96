/*
 * Feeds MPC program texts to readMpcProgram and checks the regions, counts and errors that come
 * back. The XML is put together from nested helpers: layer() goes into instrument(), which goes
 * into program(). The text is passed in directly, so the path serves to locate samples and need
 * not name a file that exists. Just the test of stored sample files writes sounds to disk, because
 * there the answer depends on which files lie beside the program.
 */
#include "sampler/import/Mpc.h"
#include "sampler/import/tests/ImportFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv::sampler::importer
{
namespace
{
// The blanks around the program name are deliberate input: the tests expect "Kit One", so the
// reader has to trim it.
juce::String program (const char* type, const juce::String& instruments)
{
    return juce::String ("<MPCVObject><Version/><Program type=\"") + type + "\"><ProgramName> Kit One </ProgramName><Instruments>" + instruments
           + "</Instruments></Program></MPCVObject>";
}

// The sample name has no extension. The reader is expected to answer with Kick.wav in the
// program's folder.
juce::String layer (const juce::String& values) { return "<Layer><SampleName>Kick</SampleName>" + values + "</Layer>"; }

// The attributes go in as raw text, so an empty string makes an instrument without a number.
juce::String instrument (const juce::String& attributes, const juce::String& values, const juce::String& layers)
{
    return "<Instrument " + attributes + ">" + values + "<Layers>" + layers + "</Layers></Instrument>";
}
} // namespace

TEST (MpcPrograms, KeygroupAndPadValuesBecomeRegionFields)
{
    // Volumes multiply as gains before they turn into decibels: 0.5 * 0.5 = 0.25, which is -12.04
    // dB. Pans run from 0 to 1 with 0.5 in the middle, and their distances from the middle add up:
    // 0.25 on the pad and 0.5 on the layer give (0.25 - 0.5) * 2 + 0 = -0.5. Two pans of 1.0 would
    // give 2 and are held at 1.
    struct Case
    {
        const char* what;
        const char* type;
        juce::String instrument;
        // Gets the only region of the program. In the first case HighNote 40 lies below LowNote
        // 48, and the range becomes the single key 48 instead of an empty one.
        std::function<void (const ImportedRegion&)> check;
    } cases[] = {
        { "keygroup root 0 is 60", "Keygroup", instrument ("number=\"1\"", "<LowNote>48</LowNote><HighNote>40</HighNote>", layer ("<RootNote>0</RootNote>")),
          [] (const ImportedRegion& r) { EXPECT_EQ (r.root, 60); EXPECT_EQ (r.keyLo, 48); EXPECT_EQ (r.keyHi, 48); EXPECT_FALSE (r.oneShot); } },
        { "keygroup root 200 is 127", "keygroup", instrument ("", "", layer ("<RootNote>200</RootNote>")),
          [] (const ImportedRegion& r) { EXPECT_EQ (r.root, 127); EXPECT_EQ (r.keyLo, 0); EXPECT_EQ (r.keyHi, 127); } },
        { "pad on its number", "Drum", instrument ("number=\"36\"", "<OneShot>False</OneShot>", layer ("")),
          [] (const ImportedRegion& r) { EXPECT_EQ (r.keyLo, 36); EXPECT_EQ (r.keyHi, 36); EXPECT_EQ (r.root, 36); EXPECT_FALSE (r.oneShot); } },
        { "pads are one-shots by default", "Drum", instrument ("number=\"40\"", "", layer ("")), [] (const ImportedRegion& r) { EXPECT_TRUE (r.oneShot); } },
        { "unit volumes are 0 dB", "Drum", instrument ("number=\"1\"", "<Volume>1</Volume>", layer ("<Volume>1</Volume>")),
          [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.volume, 0.0f); } },
        { "halves multiply", "Drum", instrument ("number=\"1\"", "<Volume>0.5</Volume>", layer ("<Volume>0.5</Volume>")),
          [] (const ImportedRegion& r) { EXPECT_NEAR (r.volume, -12.04f, 0.01f); } },
        { "silence is -60 dB", "Drum", instrument ("number=\"1\"", "", layer ("<Volume>0</Volume>")), [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.volume, -60.0f); } },
        { "pans add", "Drum", instrument ("number=\"1\"", "<Pan>0.5</Pan>", layer ("<Pan>1.0</Pan>")), [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.pan, 1.0f); } },
        { "pans clamp", "Drum", instrument ("number=\"1\"", "<Pan>1.0</Pan>", layer ("<Pan>1.0</Pan>")), [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.pan, 1.0f); } },
        { "pan left", "Drum", instrument ("number=\"1\"", "<Pan>0.25</Pan>", layer ("<Pan>0.5</Pan>")), [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.pan, -0.5f); } },
        { "tunings add", "Drum",
          instrument ("number=\"1\"", "<TuneCoarse>-2</TuneCoarse><TuneFine>10</TuneFine>", layer ("<TuneCoarse>5</TuneCoarse><TuneFine> 15 </TuneFine>")),
          [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.transpose, 3.0f); EXPECT_FLOAT_EQ (r.tune, 25.0f); } },
        { "velocities", "Drum", instrument ("number=\"1\"", "", layer ("<VelStart>0</VelStart><VelEnd>300</VelEnd>")),
          [] (const ImportedRegion& r) { EXPECT_EQ (r.velLo, 1); EXPECT_EQ (r.velHi, 127); } },
        // Text split by an element reaches the number reader whole, past the XML door's look at
        // exponents: one past an int must read as out of range, not as what its int wraps to.
        { "an exponent past an int is out of range", "Drum", instrument ("number=\"1\"", "", layer ("<TuneFine>1e<b/>4294967298</TuneFine>")),
          [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.tune, 0.0f); } },
        { "an exponent's leading zeros do not count", "Drum", instrument ("number=\"1\"", "", layer ("<TuneFine>25e<b/>-0000000000001</TuneFine>")),
          [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.tune, 2.5f); } },
        { "an exponent of zeros ends before a sign", "Drum", instrument ("number=\"1\"", "", layer ("<TuneFine>25e<b/>00+4294967298</TuneFine>")),
          [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.tune, 25.0f); } },
        { "mute groups choke", "Drum", instrument ("number=\"42\"", "<MuteGroup>3</MuteGroup>", layer ("")),
          [] (const ImportedRegion& r) { EXPECT_EQ (r.group, 3); EXPECT_EQ (r.offBy, 3); } },
    };
    importfiles::Folder folder;
    // In the exponent cases 4294967298 is 2^32 + 2, so an exponent that wrapped would be read as 2
    // and turn 1e4294967298 into 100 rather than the expected 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto path = folder.file ("Kit.xpm").getFullPathName();
        const auto record = readMpcProgram (path, program (c.type, c.instrument));
        ASSERT_TRUE (record.error.isEmpty()) << record.error;
        // One instrument with one layer makes one region, and the checks below index it without
        // looking further.
        ASSERT_EQ (record.regions.size(), 1u);
        // The type is compared without regard to case because one case spells it "keygroup", which
        // must not be taken for a drum kit.
        EXPECT_EQ (record.drumKit, juce::String (c.type).compareIgnoreCase ("Keygroup") != 0);
        EXPECT_EQ (record.name, "Kit One");
        // No Kick.wav is written in this test: the reader names the file even when it isn't there.
        EXPECT_EQ (record.regions[0].sample, folder.file ("Kick.wav").getFullPathName());
        c.check (record.regions[0]);
    }
}

TEST (MpcPrograms, APadsLayersSplitItsVelocitiesAndOthersAreSkippedOrCounted)
{
    // Eight layers go in and two come out. Pad 36 has two playable layers, one inactive and one
    // with an empty sample name. The second instrument has no number, the third is on 200, and pad
    // 37 has just an inactive layer. "false" and "FALSE" both have to count as inactive.
    const auto record = readMpcProgram ("/kits/Drums.xpm",
                                        program ("Drum", instrument ("number=\"36\"", "<FilterType>2</FilterType>",
                                                                     layer ("<VelStart>1</VelStart><VelEnd>63</VelEnd>")
                                                                         + layer ("<VelStart>64</VelStart><VelEnd>127</VelEnd>")
                                                                         + layer ("<Active>false</Active>") + "<Layer><SampleName/></Layer>")
                                                             + instrument ("", "", layer ("") + layer (""))
                                                             + instrument ("number=\"200\"", "", layer (""))
                                                             + instrument ("number=\"37\"", "<FilterType>2</FilterType>", layer ("<Active>FALSE</Active>"))));
    ASSERT_EQ (record.regions.size(), 2u);
    // The two layers meet at 63 and 64, so no velocity plays both or neither.
    EXPECT_EQ (record.regions[0].velHi, 63);
    EXPECT_EQ (record.regions[1].velLo, 64);
    EXPECT_EQ (record.regions[1].keyLo, 36);
    EXPECT_EQ (record.ignored.at ("pads past 127"), 3); // two layers without a number, one past 127
    EXPECT_EQ (record.ignored.at ("pad filters"), 1);   // the filter of the pad with only inactive layers is not
    EXPECT_TRUE (record.drumKit);
}

TEST (MpcPrograms, AMissingSampleNameFallsBackToTheStoredFileBesideTheProgram)
{
    importfiles::Folder folder;
    const auto path = folder.file ("Kit.xpm").getFullPathName();
    // Only Kick.WAV exists at first, so the name "Kick 1" finds nothing and the reader has to turn
    // to the stored file.
    importfiles::tone (folder, "Kick.WAV", 100.0);
    // Reads a pad of one layer with the given name and stored file and returns the region's sample
    // path, or "none" when the layer gave no region.
    auto sampleOf = [&] (const juce::String& name, const juce::String& stored)
    {
        const auto record = readMpcProgram (path, program ("Drum", instrument ("number=\"36\"", "",
                                                                               "<Layer><SampleName>" + name + "</SampleName><SampleFile>" + stored + "</SampleFile></Layer>")));
        return record.regions.empty() ? juce::String ("none") : record.regions[0].sample;
    };
    // The folder in the stored path is dropped: the file is looked for beside the program, not in
    // Samples.
    EXPECT_EQ (sampleOf ("Kick 1", "Samples/Kick.WAV"), folder.file ("Kick.WAV").getFullPathName());
    // The backslashes have to be taken as separators on every platform, or the whole text would
    // count as one file name.
    EXPECT_EQ (sampleOf ("Kick 1", "C:\\MPC\\Samples\\Kick.WAV"), folder.file ("Kick.WAV").getFullPathName());
    EXPECT_EQ (sampleOf ("Kick 1", ""), folder.file ("Kick 1.wav").getFullPathName()); // kept: the sample check drops it
    // Must come after the checks above, which need this file to be absent. Once it exists, the
    // sample name wins over the stored file.
    importfiles::tone (folder, "Kick 1.wav", 100.0);
    EXPECT_EQ (sampleOf ("Kick 1", "Samples/Kick.WAV"), folder.file ("Kick 1.wav").getFullPathName());
    // A sample name that is a network path, with no stored file to turn to, gives no region at
    // all.
    EXPECT_EQ (sampleOf ("\\\\host\\share\\Kick", ""), "none");
    EXPECT_EQ (sampleOf ("Kick 2", "//host/share/Kick.WAV"), folder.file ("Kick.WAV").getFullPathName()); // only its file name counts
}

TEST (MpcPrograms, FailuresSayWhatIsMissing)
{
    // The cases go inwards: no XML or another root element, a root without a program, a program
    // without pads, and pads whose layers give no region. Each level has its own message, so a
    // reader that stops at the wrong level is noticed.
    struct Case
    {
        juce::String text;
        const char* error;
    } cases[] = {
        { "", "not an MPC program" },
        { "plain words", "not an MPC program" },
        { "<Other><Program/></Other>", "not an MPC program" },
        { "<MPCVObject><Version/></MPCVObject>", "no program in it" },
        { "<MPCVObject><Program type=\"Drum\"/></MPCVObject>", "no pads in it" },
        { program ("Drum", instrument ("number=\"1\"", "", layer ("<Active>False</Active>"))), "no samples on its pads" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readMpcProgram ("/kits/x.xpm", c.text).error, c.error) << c.text;
}
} // namespace qv::sampler::importer
