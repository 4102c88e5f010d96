// Importing other instruments' presets into the bass synthesizer: where each preset lands, the
// names it takes on a second and third import, what a converted sound holds, what a file that
// gives nothing does (nothing, and one sentence), and that names from files stay in the presets
// folder.

#include "GruntelTestSupport.h"

#include "bass/import/tests/ImportFixtures.h"
#include "bass/processor/GruntelImport.h"
#include "bass/processor/GruntelPresets.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

namespace qv::bass
{
using namespace fixtures;

namespace
{
// The raw value is in the parameter's own units, not 0 to 1. An unknown id yields a null pointer,
// so a mistyped id crashes the test instead of failing it.
float plain (GruntelProcessor& p, const juce::String& id) { return p.parameters().getRawParameterValue (id)->load(); }

// Parameters keep their default normalised, so it is converted back to be comparable with plain().
float defaultOf (GruntelProcessor& p, const juce::String& id)
{
    auto* param = p.parameters().getParameter (id);
    return param->convertFrom0to1 (param->getDefaultValue());
}

// Creates missing parent folders, so a test can name a nested path directly. It uses EXPECT
// because ASSERT cannot be used in a function that returns a value; the file is returned so that
// the call can sit inside import().
juce::File write (const juce::File& f, const Bytes& bytes)
{
    EXPECT_TRUE (f.getParentDirectory().createDirectory().wasOk());
    EXPECT_TRUE (f.replaceWithData (bytes.data(), bytes.size()));
    return f;
}
} // namespace

class GruntelImport : public ::testing::Test
{
protected:
    // The presets folder is on disk and outlives a test. Left in place, earlier presets would
    // occupy names and the next import would get a tag such as (FM). The processor member is
    // already constructed when this runs.
    void SetUp() override
    {
        presetsFolder().deleteRecursively();
        source.deleteRecursively();
        ASSERT_TRUE (source.createDirectory().wasOk());
    }
    void TearDown() override { source.deleteRecursively(); }

    ImportResult import (const juce::File& item) { return processor.importPresets (juce::Array<juce::File> { item }); }

    // The folder's own name appears in results: a file lying directly in it is filed under
    // "Imported/import source".
    juce::File source = qtest::testHome().getChildFile ("import source");
    GruntelProcessor processor;
};

TEST_F (GruntelImport, AProgramLandsInItsFoldersNameAndImportsAgainTakeTheTag)
{
    // File name and program name differ on purpose: the preset is called after the name stored in
    // the program, and only the folder comes from the path.
    const auto file = write (source.getChildFile ("Banks/deep-one.fxp"), program ("Deep", params16()));
    const juce::String expected[] = { "Imported/Banks/Deep", "Imported/Banks/Deep (FM)", "Imported/Banks/Deep (FM 2)" };
    for (const auto& name : expected)
    {
        juce::String first = "untouched";
        EXPECT_EQ (processor.importPresetFiles ({ file }, first), 1);
        EXPECT_EQ (first, name);
        EXPECT_EQ (processor.getPresetName(), name) << "the first preset made is loaded";
        EXPECT_TRUE (presetsFolder().getChildFile (name + ".vdpreset").existsAsFile());
    }
    EXPECT_EQ (listUserPresets().size(), 3);

    // Three names are taken by now, so the fourth import moves on to (FM 3). The status text shows
    // just the last part of the name, without its folders.
    const auto again = import (file);
    EXPECT_EQ (again.first, "Imported/Banks/Deep (FM 3)");
    EXPECT_EQ (importStatusText (again), "imported 1 preset, now playing Deep (FM 3)");
}

TEST_F (GruntelImport, AFolderNamesItsPresetsFromThePickedFolderDownAndABankAddsItsName)
{
    const auto picked = source.getChildFile ("Picked");
    write (picked.getChildFile ("Deep.fxp"), program ("Root", params16()));
    // The upper-case extension must be recognised too. The second program has no name, so it takes
    // the bank's name and its position, "Two 2".
    write (picked.getChildFile ("Sub/Inner/Two.FXB"), bank ({ program ("A", params16()), program ("", params16()) }, 2));
    write (picked.getChildFile ("Sub/Pluck.fst"), osc3State());
    write (picked.getChildFile ("Sub/Glass.fst"), dx10State());
    // Holds a valid program under a foreign extension, so it is the extension that keeps it out of
    // the count and the notes.
    write (picked.getChildFile ("Sub/notes.txt"), program ("Not", params16()));

    const auto result = import (picked);
    // Root, A, Two 2, Glass and Pluck. The .fst presets take their file names.
    EXPECT_EQ (result.count, 5);
    EXPECT_TRUE (result.notes.isEmpty()) << result.notes.joinIntoString ("\n");
    // FM records first, in the order the files were found; the 3-Osc ones after them.
    EXPECT_EQ (result.first, "Imported/Picked/Root");
    // The list comes sorted by path, unlike the import order, in which Glass precedes Pluck
    // because of its kind.
    EXPECT_EQ (listUserPresets().joinIntoString ("|"),
               "Imported/Picked/Root|Imported/Picked/Sub/Glass|Imported/Picked/Sub/Inner/Two/A|"
               "Imported/Picked/Sub/Inner/Two/Two 2|Imported/Picked/Sub/Pluck");
    EXPECT_EQ (importStatusText (result), "imported 5 presets, now playing Root");

    // Picked on its own, the same bank is filed under the folder it lies in.
    const auto alone = import (picked.getChildFile ("Sub/Inner/Two.FXB"));
    EXPECT_EQ (alone.count, 2);
    EXPECT_EQ (alone.first, "Imported/Inner/Two/A");
}

TEST_F (GruntelImport, ABankOfSixHundredProgramsGivesFiveHundredTwelveAndSaysSo)
{
    // 600 programs run past the limit of 512, so the last 88 are dropped and a note says so. The
    // import still counts as a success.
    const auto result = import (write (source.getChildFile ("Big.fxb"), bankOf (600)));
    EXPECT_EQ (result.count, 512);
    EXPECT_EQ (listUserPresets().size(), 512);
    EXPECT_TRUE (presetsFolder().getChildFile ("Imported/" + source.getFileName() + "/Big/P512.vdpreset").existsAsFile());
    EXPECT_FALSE (presetsFolder().getChildFile ("Imported/" + source.getFileName() + "/Big/P513.vdpreset").exists());
    EXPECT_EQ (importStatusText (result),
               "imported 512 presets, now playing P1; Big.fxb: only the first 512 of its 600 programs were read");
}

TEST_F (GruntelImport, AnFmProgramIsTheInitSoundWithItsFmSettingsAndOneUndoStep)
{
    gtest::set (processor, "cutoff", 500.0f);
    gtest::set (processor, "volume", -12.0f);
    // Closes the two edits above as steps of their own, so that the count taken next changes by
    // the import alone.
    processor.history().commit();
    const int stepsBefore = (int) processor.history().undoSteps().size();

    auto p = params16 (0.1f, 0.05f);
    p[11] = 0.8f; // octave floor (5.52) - 3 = 2
    ASSERT_EQ (import (write (source.getChildFile ("Banks/Fm.fxp"), program ("Bell", p))).count, 1);
    // Commits what the import changed, so that the count below includes it.
    processor.history().commit();

    EXPECT_EQ (plain (processor, "dxmode"), 1.0f);
    EXPECT_EQ (plain (processor, "tight"), 0.0f);
    EXPECT_NEAR (plain (processor, "dxatt"), p[0], 1e-6);
    EXPECT_NEAR (plain (processor, "dxvib"), p[10], 1e-6);
    EXPECT_NEAR (plain (processor, "dxwave"), p[13], 1e-6);
    EXPECT_NEAR (plain (processor, "dxlfo"), p[15], 1e-6);
    EXPECT_NEAR (plain (processor, "dxtune"), p[12], 1e-6);
    EXPECT_EQ (plain (processor, "dxoct"), 2.0f);
    EXPECT_EQ (plain (processor, "dx2init"), 0.0f);
    EXPECT_EQ (plain (processor, "cutoff"), defaultOf (processor, "cutoff")) << "what the program does not set is Init's";
    EXPECT_EQ (plain (processor, "volume"), -12.0f) << "the level stays, as on every preset load";

    // The whole import is one step back to the sound before.
    EXPECT_EQ ((int) processor.history().undoSteps().size(), stepsBefore + 1);
    processor.history().undo();
    EXPECT_NEAR (plain (processor, "cutoff"), 500.0f, 0.01f);
    EXPECT_EQ (plain (processor, "dxmode"), 0.0f);

    // And it plays, through the FM voices.
    processor.history().redo();
    // The fixture never prepares the processor, so rate and block size are set here before the
    // first audio is played.
    processor.setRateAndBufferSizeDetails (gtest::rate, 256);
    processor.prepareToPlay (gtest::rate, 256);
    const auto out = gtest::play (processor, 0.4, { gtest::on (0.0, 45) });
    double sum = 0.0;
    for (auto v : out.left)
    {
        ASSERT_TRUE (std::isfinite (v));
        sum += (double) v * v;
    }
    // An RMS over the whole 0.4 s; the threshold only tells sound from silence, not one level from
    // another.
    EXPECT_GT (std::sqrt (sum / (double) out.left.size()), 1.0e-3);
}

TEST_F (GruntelImport, AThreeOscStateSetsOscillatorsNoiseEnvelopesAndFilter)
{
    // Of the three 218 records the second drives the amplitude and the third the filter. The first
    // holds near-zero times that match none of the expected values, so reading the wrong record
    // would show. Oscillator levels 64 and 128 become 0.4 and 0.8, full scale being 0.8.
    const auto state = flState ({
        { 201, text8 ("3x Osc") },
        { 213, osc3Data ({ Osc { 5, 0, 0, 0 }, Osc { 3, 12, 10, 0 }, Osc { 0, -24, 0, 25 } }, 64, 128) },
        { 218, envelope (true, 1, 1, 1, 1, 1, 1) },
        { 218, envelope (true, 65536 / 2, 65536 / 4, 65536, 64, 65536 / 8, 0) },
        { 218, envelope (true, 65536, 0, 65536 / 2, 32, 0, -96) },
        { 219, ints ({ 0, 0, 0, 64, 128, 0 }) },
    });
    ASSERT_EQ (import (write (source.getChildFile ("Fl/Pluck.fst"), state)).count, 1);

    struct Expect
    {
        const char* id;
        float value;
    };
    // Times follow 4000 ms * t squared: attack 0.5 gives 1000, release 1/8 gives 62.5. The amp
    // hold of 0.25 is left out of l1dec because sustain is exactly half. The filter amount of -96
    // loses its sign, and twice 96/128 is 1.5, limited to a contour of 1.
    const Expect expected[] = {
        { "o1on", 0.0f }, { "noise", 0.8f }, // the noise shape: oscillator 1 off, its level as noise
        { "o2wave", 2.0f }, { "o2range", 3.0f }, { "o2detune", 0.1f }, { "o2level", 0.4f }, { "o2on", 1.0f },
        { "o3wave", 6.0f }, { "o3range", 1.0f }, { "o3detune", 0.1f }, { "o3level", 0.8f }, { "o3on", 1.0f },
        { "o3kbd", 1.0f }, { "adslink", 1.0f },
        { "l1atk", 1000.0f }, { "l1dec", 4000.0f }, { "l1sus", 0.5f },
        { "l2atk", 1000.0f }, { "l2dec", 4000.0f }, { "l3sus", 0.5f }, // linked: every oscillator follows
        { "reltime", 62.5f },
        { "cutoff", 16.0f * std::pow (2.0f, 2.5f) }, { "emphasis", 0.45f }, { "keytrack", 0.0f },
        { "contour", 1.0f }, { "fatk", 4000.0f }, { "fdec", 1000.0f }, { "fsus", 0.25f },
        { "drift", 0.0f }, { "drive", 0.0f }, { "saturate", 0.0f }, { "retrig", 1.0f }, { "mono", 0.0f },
        { "tight", 0.0f }, { "dxmode", 0.0f },
    };
    // The tolerance grows with the value: about 0.01 for levels and switches, 0.41 for a time of
    // 4000 ms.
    for (const auto& e : expected)
        EXPECT_NEAR (plain (processor, e.id), e.value, 0.01f + 1e-4f * std::abs (e.value)) << e.id;
    EXPECT_EQ (processor.getPresetName(), "Imported/Fl/Pluck");
}

TEST_F (GruntelImport, AThreeOscStateWithoutItsEnvelopesKeepsInitsAndTheNoiseOfOscillatorOne)
{
    // A single 218 record is not enough to supply the amp or filter envelope. Its times of 1.0
    // would give 4000 ms if they were used, so a wrong match shows against Init's values.
    ASSERT_EQ (import (write (source.getChildFile ("Fl/Plain.fst"), flState ({ { 201, utf16 ("3xOsc") },
                                                                               { 213, osc3Data ({ Osc { 5, 0, 0, 0 }, Osc { 5, 0, 0, 0 }, Osc { 5, 0, 0, 0 } }, 64, 32) },
                                                                               { 218, envelope (true, 65536, 65536, 65536, 0, 65536, 0) } })))
                   .count,
               1);
    for (auto* id : { "l1atk", "l1dec", "l1sus", "l2atk", "reltime" })
        EXPECT_EQ (plain (processor, id), defaultOf (processor, id)) << id;
    EXPECT_EQ (plain (processor, "contour"), 0.0f);
    // All three oscillators are noise. By the scale of the test above the other two would give 0.4
    // and 0.2; the levels are not added, which would make 1.4.
    EXPECT_NEAR (plain (processor, "noise"), 0.8f, 1e-6) << "the largest noise level: oscillator 1's";
    for (auto* id : { "o1on", "o2on", "o3on" })
        EXPECT_EQ (plain (processor, id), 0.0f) << id;
}

// Hold and decay are squared separately and then added: 0.5 and 0.5 give 1000 + 1000 = 2000 ms,
// not the 4000 of a single time of 1.0. The filter decay includes the hold at either sustain, as
// the first two rows show.
TEST_F (GruntelImport, EnvelopeTimesFollowTheSquareLawWithinTheirLimits)
{
    // Raw 16.16 times and a sustain in 1/128: the hold joins the decay only when the sound decays
    // to below half; the filter envelope needs an amount above 0.01 to count.
    struct Case
    {
        double attack, hold, decay;
        int sustain;
        double release;
        int amount;
        float l1atk, l1dec, reltime, contour, fdec;
    };
    const Case cases[] = {
        { 0.5, 0.5, 0.5, 64, 0.5, 64, 1000.0f, 1000.0f, 1000.0f, 1.0f, 2000.0f }, // sustain 0.5: no hold in the amp decay
        { 0.5, 0.5, 0.5, 32, 0.5, 32, 1000.0f, 2000.0f, 1000.0f, 0.5f, 2000.0f }, // below half: hold joins
        { 0.0, 0.0, 0.0, 0, 0.0, 1, 1.0f, 1.0f, 10.0f, 0.0f, 0.0f },              // floors; amount 1/128 < 0.01
        { 3.0, 0.0, 3.0, 128, 3.0, -128, 10000.0f, 10000.0f, 10000.0f, 1.0f, 10000.0f },
    };
    // Turns seconds-like values into 16.16 integers: 0.5 becomes 32768.
    const auto fixed = [] (double v) { return (std::int32_t) std::lround (v * 65536.0); };
    int n = 0;
    for (const auto& c : cases)
    {
        const auto env = envelope (true, fixed (c.attack), fixed (c.hold), fixed (c.decay), c.sustain, fixed (c.release), c.amount);
        // The same envelope fills all three records, so amp and filter are tested from one row,
        // and the empty oscillator data leaves only the envelopes to compare.
        const auto state = flState ({ { 201, text8 ("3xOsc") }, { 213, osc3Data ({}, 0, 0) }, { 218, env }, { 218, env }, { 218, env } });
        const auto file = write (source.getChildFile ("Env/Case " + juce::String (++n) + ".fst"), state);
        ASSERT_EQ (import (file).count, 1) << n;
        EXPECT_NEAR (plain (processor, "l1atk"), c.l1atk, 0.01f * c.l1atk) << n;
        // Reads oscillator 3's decay and, below, oscillator 2's sustain against the shared
        // columns, so the link between the oscillators' envelopes is checked as well.
        EXPECT_NEAR (plain (processor, "l3dec"), c.l1dec, 0.01f * c.l1dec) << n;
        EXPECT_NEAR (plain (processor, "l2sus"), c.sustain / 128.0f, 1e-4) << n;
        EXPECT_NEAR (plain (processor, "reltime"), c.reltime, 0.01f * c.reltime) << n;
        EXPECT_NEAR (plain (processor, "contour"), c.contour, 1e-4) << n;
        // With a contour of zero the filter envelope was ignored, so the row's fdec of 0 is a
        // filler and not an expected time.
        if (c.contour > 0.0f)
        {
            EXPECT_NEAR (plain (processor, "fdec"), c.fdec, 0.01f * c.fdec) << n;
        }
    }
}

TEST_F (GruntelImport, FilesThatGiveNothingLeaveTheSoundAsItWasAndSaySo)
{
    gtest::set (processor, "cutoff", 500.0f);
    const auto name = processor.getPresetName();
    const auto folder = source.getChildFile ("Odd");
    // The data is a valid DX10 state under another plug-in's name: the name decides, not the data.
    write (folder.getChildFile ("Other.fst"), flState ({ { 201, utf16 ("Some Synth") }, { 213, dx10Data (fixedRamp(), 0) } }));
    write (folder.getChildFile ("Chunk.fxp"), opaqueChunk ("FPCh"));
    // Shortened to 200 bytes while its header still announces three programs, so the note can name
    // the 3 although none is readable.
    auto cut = bankOf (3);
    cut.resize (200);
    write (folder.getChildFile ("Cut.fxb"), cut);
    // One byte past the limit, the smallest size that must be refused.
    write (folder.getChildFile ("Huge.fxb"), Bytes ((size_t) maxImportFileBytes + 1, 0));
    // A pipe given an import name is passed over, never waited on.
    ASSERT_EQ (::mkfifo (folder.getChildFile ("Pipe.fxp").getFullPathName().toRawUTF8(), 0600), 0);

    juce::String first = "untouched";
    // With nothing made, the count is 0 and the caller's string is left alone.
    EXPECT_EQ (processor.importPresetFiles ({ folder }, first), 0);
    EXPECT_EQ (first, "untouched");
    const auto result = import (folder);
    EXPECT_EQ (result.notes.joinIntoString ("|"),
               "Chunk.fxp: its sound is stored as the plug-in's own chunk, which cannot be converted|"
               "Cut.fxb: none of its 3 programs could be read|Huge.fxb: the file is larger than 1 mb|"
               "Other.fst: it is not the state of an fm or 3-osc plug-in|Pipe.fxp: it is not a file that can be read");
    // Several notes are summed up as a number, a single one is quoted in full, and a path that
    // does not exist yields no note at all.
    EXPECT_EQ (importStatusText (result), "no fm or 3-osc presets found there; 5 files or presets could not be imported in full");
    EXPECT_EQ (importStatusText (import (folder.getChildFile ("Other.fst"))),
               "no fm or 3-osc presets found there; Other.fst: it is not the state of an fm or 3-osc plug-in");
    EXPECT_EQ (importStatusText (import (source.getChildFile ("missing.fxp"))), "no fm or 3-osc presets found there");

    EXPECT_NEAR (plain (processor, "cutoff"), 500.0f, 0.01f);
    EXPECT_EQ (processor.getPresetName(), name);
    // SetUp removed the folder, so its absence shows that a fruitless import does not even create
    // it.
    EXPECT_FALSE (presetsFolder().exists());
}

TEST_F (GruntelImport, APresetThatCannotBeSavedIsNotCountedAndTheSoundStays)
{
    gtest::set (processor, "cutoff", 500.0f);
    ASSERT_TRUE (presetsFolder().createDirectory().wasOk());
    // A plain file now occupies the path where the import needs a folder, so every save beneath it
    // fails while the program itself converts well. The sound must be untouched even so, as
    // loading depends on the save.
    ASSERT_TRUE (presetsFolder().getChildFile ("Imported").replaceWithText ("a file where the folder goes"));

    const auto result = import (write (source.getChildFile ("Banks/Deep.fxp"), program ("Deep", params16())));
    EXPECT_EQ (result.count, 0);
    EXPECT_EQ (result.notes.joinIntoString ("|"), "Deep: the preset could not be saved");
    EXPECT_NEAR (plain (processor, "cutoff"), 500.0f, 0.01f);
    EXPECT_EQ (plain (processor, "dxmode"), 0.0f);
}

TEST_F (GruntelImport, NamesFromFilesStayInsideThePresetsFolder)
{
    // Names that mean something to a file system: parent steps, separators of both kinds, absolute
    // paths, a drive, a network share, the home sign and the current folder.
    const std::string names[] = { "../../../escape", "a/b", "..", "/abs", "C:\\win", "\\\\host\\share\\x", "~", "." };
    std::vector<Bytes> programs;
    for (const auto& n : names)
        programs.push_back (program (n, params16()));
    const auto result = import (write (source.getChildFile ("Banks/Names.fxb"), bank (programs, (std::uint32_t) programs.size())));
    EXPECT_EQ (result.count, (int) std::size (names));

    const auto imported = presetsFolder().getChildFile ("Imported");
    int inside = 0;
    // Searches the whole test home, not just the presets folder, so that a preset written
    // elsewhere under it is found and reported.
    for (const auto& f : qtest::testHome().findChildFiles (juce::File::findFiles, true, "*.vdpreset"))
    {
        EXPECT_TRUE (f.isAChildOf (imported)) << f.getFullPathName();
        inside += f.isAChildOf (imported) ? 1 : 0;
    }
    // Equality also shows that each of the eight names got a file of its own and none overwrote
    // another.
    EXPECT_EQ (inside, result.count);
    EXPECT_TRUE (listUserPresets().contains ("Imported/Banks/Names/a-b"));
    // Separators become dashes and the dots stay, so the name is one plain path component.
    EXPECT_TRUE (listUserPresets().contains ("Imported/Banks/Names/..-..-..-escape"));
}
} // namespace qv::bass
