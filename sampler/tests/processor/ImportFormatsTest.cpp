// Every format the sampler imports, through the processor and then the built bundle: a file of
// each, generated here, becomes a kit whose saved project renders one note at its pitch. Pad
// programs play as beats, keygroup programs melodically.

#include "sampler/import/Source.h"
#include "sampler/import/tests/FormatFiles.h"
#include "sampler/processor/UserFolders.h"
#include "sampler/tests/HostedSupport.h"
#include "sampler/tests/TembrixTestSupport.h"
#include "testing/Budget.h"
#include "testing/MessageHolds.h"
#include "tools/vst3host/Render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace qv::sampler
{
namespace
{
using formatfiles::Folder;

// True once the status reports an end, good or bad, and false after 60 s. A refused import also
// gives true, so callers go on to check the status text or the zones.
bool waitForImport (TembrixProcessor& p)
{
    // The result arrives through the message loop, so the wait has to pump messages; a plain sleep
    // would not see the import end.
    return qtest::pumpUntil ([&] { return (p.statusText().startsWith ("imported") || p.statusText().startsWith ("couldn't")) && ! p.imports().isImporting(); },
                             60000);
}

/** The left channel of the project rendered by the headless host with key 64 held. */
std::vector<float> renderThroughTheBundle (TembrixProcessor& p, const Folder& folder, juce::String& problem)
{
    // The project reaches the bundle only as a file: the processor's state, passed through
    // hostedState, is written to project.state, and the host's sound comes back in render.wav.
    // Both sit in the test's own folder, so cases don't meet.
    juce::MemoryBlock component;
    p.getStateInformation (component);
    const auto state = hosted::hostedState (component);
    const auto stateFile = folder.file ("project.state"), wav = folder.file ("render.wav");
    stateFile.replaceWithData (state.getData(), state.getSize());
    juce::ChildProcess qvhost;
    // The note starts at 0.5 s and lasts 2 s of a 3 s render. Offsets in the checks count from the
    // start of the file, so 0.6 s there is 0.1 s into the note.
    if (! qvhost.start (juce::StringArray { QVHOST_PROGRAM, "render", QUORVEL_VST3_DIR "/Tembrix.vst3", "--state", stateFile.getFullPathName(),
                                            "--settle", "8", "--notes", "64@0.5:100:2", "--seconds", "3", "--out", wav.getFullPathName() }))
    {
        problem = "the host did not start";
        return {};
    }
    // The output is read to its end before the exit code is asked for: that keeps the child from
    // blocking on a full pipe, and the code means something only once the child has finished.
    const auto output = qvhost.readAllProcessOutput();
    if (qvhost.getExitCode() != 0)
    {
        problem = output;
        return {};
    }
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    if (! host::readAudioFile (wav, audio, rate, problem))
        return {};
    // Channel 0 is copied out, because the buffer ends with this function.
    return { audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples() };
}

/** The file imported into a fresh processor, as one zone, and rendered through the bundle with
    key 64 held from 0.5 s to 2.5 s: the left channel, or nothing with the reason in problem.
    check sees the processor after the import. */
std::vector<float> importedAndRendered (const juce::File& file, const Folder& folder, juce::String& problem,
                                        const std::function<void (TembrixProcessor&)>& check = {})
{
    auto p = gtest::prepared();
    // -1 names no preset. An index is passed only to take one preset from a file that offered
    // several.
    p->imports().startImport (file.getFullPathName(), -1);
    // The wait also succeeds on a "couldn't" status, so the zone count has to be checked too; the
    // status then goes into problem as the reason.
    if (! waitForImport (*p) || p->editing().zones().size() != 1)
    {
        problem = "the import ended as: " + p->statusText();
        return {};
    }
    // An empty std::function throws when called, and the default argument is an empty one.
    if (check)
        check (*p);
    return renderThroughTheBundle (*p, folder, problem);
}

/** The peak of the held note's last 0.4 s. */
float lateLevel (const std::vector<float>& left)
{
    // The window runs from 1.6 s to 2.0 s of the render, 1.1 s to 1.5 s after the note began, so
    // the key is still down throughout. left must reach at least 2.0 s, since nothing here checks
    // its length.
    const auto range = juce::FloatVectorOperations::findMinAndMax (left.data() + (int) (1.6 * gtest::rate), (int) (0.4 * gtest::rate));
    // The larger of the two excursions is the absolute peak: a range of -0.3 to 0.2 gives 0.3.
    return juce::jmax (-range.getStart(), range.getEnd());
}
} // namespace

// Each format's file describes the same single zone, so one set of expectations serves them all.
// The import is checked in the processor first and by ear, so to speak, in the bundle's render
// after that.
TEST (TembrixImportFormats, EachFormatsNoteRendersAtItsPitchThroughTheBundle)
{
    struct Case
    {
        const char* format;
        // A function rather than a file, so that each format is generated inside the loop, in that
        // round's own folder.
        std::function<juce::File (const Folder&)> make;
    } cases[] = {
        { "Decent Sampler", [] (const Folder& f) { return formatfiles::decentSampler (f); } },
        { "MPC keygroups", [] (const Folder& f) { return formatfiles::mpcProgram (f); } },
        { "Ableton", [] (const Folder& f) { return formatfiles::abletonPreset (f); } },
        { "Bitwig", [] (const Folder& f) { return formatfiles::bitwigMultisample (f); } },
        { "Logic", [] (const Folder& f) { return formatfiles::logicExs (f); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.format);
        Folder folder;
        const auto file = c.make (folder);
        auto p = gtest::prepared();
        // The mode starts at the value opposite to the expected one, so the 1 found after the
        // import can only have been set by it.
        p->setPlain ("mode", 0.0f);
        p->imports().startImport (file.getFullPathName(), -1);
        ASSERT_TRUE (waitForImport (*p)) << p->statusText();
        // The status counts keys, not zones: the one zone spans 13 keys.
        EXPECT_EQ (p->statusText(), "imported 13 notes");
        EXPECT_EQ (p->kit().name(), "Tone");
        EXPECT_EQ ((int) p->parameters().getRawParameterValue ("mode")->load(), 1); // melodic
        ASSERT_EQ (p->editing().zones().size(), 1u);
        EXPECT_EQ (p->editing().zones()[0].keyLow, formatfiles::keyLo);
        EXPECT_EQ (p->editing().zones()[0].keyHigh, formatfiles::keyHi);
        EXPECT_EQ (p->editing().zones()[0].root, formatfiles::root);

        juce::String problem;
        const auto left = renderThroughTheBundle (*p, folder, problem);
        p.reset();
        ASSERT_FALSE (left.empty()) << problem;
        // Loudness is checked before pitch, because a spectrum has a highest bin even when the
        // render is next to silent.
        EXPECT_GT (juce::FloatVectorOperations::findMaximum (left.data() + (int) (0.6 * gtest::rate), 4800), 0.05f);
        // Key 64 lies seven semitones over the root 57, a ratio of 2^(7/12), about 1.498. A zone
        // that ignored its root or played at fixed pitch would miss the 2 Hz tolerance.
        EXPECT_NEAR (gtest::spectrumPeakHz (left, (int) (0.7 * gtest::rate), 14), formatfiles::toneHz * std::pow (2.0, 7.0 / 12.0), 2.0);
    }
}

TEST (TembrixImportFormats, AnSfzRegionLoopsAsItsSampleStoresAndAHeldNoteOutlastsTheSample)
{
    // A half-second tone whose sampler chunk says root 57 and loops its middle: key 64 plays it
    // 1.5 times as fast, so without its loop the note is silent from about 0.85 s.
    struct Case
    {
        // With no opcode the loop stored in the sample decides. The last two modes must override
        // that stored loop, which is why the same sample falls silent with them.
        const char* opcodes;
        bool sustains;
    } cases[] = { { "", true }, { " loop_mode=loop_continuous", true }, { " loop_mode=no_loop", false }, { " loop_mode=one_shot", false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.opcodes);
        Folder folder;
        // The half second lasts 0.5 / 1.498 = 0.33 s at key 64. Started at 0.5 s, it ends near
        // 0.83 s, well before the late window opens at 1.6 s.
        importfiles::tone (folder, "tones/short.wav", formatfiles::toneHz, formatfiles::root, 0.5);
        // The region gives no pitch_keycenter, so the root checked below has to come from the
        // sample.
        const auto file = importfiles::text (folder, "Short.sfz", juce::String ("<region> sample=tones/short.wav lokey=60 hikey=72") + c.opcodes);
        juce::String problem;
        const auto left = importedAndRendered (file, folder, problem, [] (TembrixProcessor& p)
                                               { EXPECT_EQ (p.editing().zones()[0].root, formatfiles::root); }); // the sample's own root
        ASSERT_FALSE (left.empty()) << problem;
        const auto late = lateLevel (left);
        if (c.sustains)
        {
            EXPECT_GT (late, 0.05f);
            // Measured from 1.6 s, where only the loop still sounds: going round it must not shift
            // the pitch.
            EXPECT_NEAR (gtest::spectrumPeakHz (left, (int) (1.6 * gtest::rate), 14), formatfiles::toneHz * std::pow (2.0, 7.0 / 12.0), 2.0);
        }
        else
        {
            // This limit is fifty times below the one for a sustained note, so a result between
            // the two fails either way.
            EXPECT_LT (late, 0.001f);
        }
    }
}

TEST (TembrixImportFormats, ADecentSamplerLoopTurnedOnWithOneHoldsTheNoteOnWithItsPointsInTheWavOrNone)
{
    // A half-second tone played 1.5 times as fast by key 64: without a loop the held note is
    // silent from about 0.85 s.
    struct Case
    {
        const char* what;
        const char* enabled;
        // fileLoop chooses how the WAV is written, sustains what the render must show. The middle
        // case has no loop points anywhere, and turning the loop on must then repeat the whole
        // sample.
        bool fileLoop, sustains;
    } cases[] = {
        { "the WAV's loop", "1", true, true },
        { "the whole sample", "1", false, true },
        { "turned off", "0", true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Folder folder;
        folder.file ("Samples").createDirectory();
        // Both branches write the same pitch and length to the same path, so the stored loop is
        // what sets the cases apart.
        if (c.fileLoop)
            importfiles::tone (folder, "Samples/bottle.wav", formatfiles::toneHz, formatfiles::root, 0.5);
        else
            testfiles::write (folder.file ("Samples/bottle.wav"), testfiles::sine (formatfiles::toneHz, 48000.0, 0.5), 48000.0);
        // The loop is switched on the group while the sample element says nothing of it, so the
        // sample has to inherit the setting.
        const auto file = importfiles::text (folder, "Bottle.dspreset",
                                             juce::String ("<DecentSampler><groups><group loopEnabled=\"") + c.enabled
                                                 + "\"><sample path=\"Samples/bottle.wav\" rootNote=\"57\" loNote=\"60\" hiNote=\"72\"/>"
                                                   "</group></groups></DecentSampler>");
        juce::String problem;
        const auto left = importedAndRendered (file, folder, problem);
        ASSERT_FALSE (left.empty()) << problem;
        if (c.sustains)
            EXPECT_GT (lateLevel (left), 0.05f);
        else
            EXPECT_LT (lateLevel (left), 0.001f);
    }
}

TEST (TembrixImportFormats, AMultisampleOf512ShortSoundsLoadsAndRestoresInsideItsBudget)
{
    // Four layers on every key, each a sound of 0.2 s: after the import, every second is the
    // loader's reading and analysis of the sounds, paid 512 times over.
    Folder folder;
    // One tone is read into memory once and stored under 512 names. The archive still holds 512
    // separate files, so no sound can be shared by its path.
    juce::MemoryBlock tone;
    importfiles::tone (folder, "t.wav", formatfiles::toneHz, formatfiles::root, 0.2).loadFileAsData (tone);
    juce::String map = "<multisample name=\"Layers\">";
    // Slot 0 is kept for multisample.xml, whose text is complete only after the loop; the sounds
    // follow it in the archive.
    std::vector<zipwriter::Entry> entries (1);
    for (int i = 0; i < maxZones; ++i)
    {
        // i runs through all 128 keys before the layer rises. For i = 300 the key is 44 and the
        // layer 2, with velocities 65 to 96.
        const int key = i % 128, layer = i / 128;
        const auto name = "layer " + juce::String (layer) + "/key " + juce::String (key) + ".wav";
        map << "<sample file=\"" << name << "\"><key root=\"" << key << "\" low=\"" << key << "\" high=\"" << key
            << "\"/><velocity low=\"" << layer * 32 + 1 << "\" high=\"" << layer * 32 + 32 << "\"/></sample>";
        entries.push_back ({ name, tone });
    }
    entries[0] = { "multisample.xml", zipwriter::textBlock (map + "</multisample>") };
    const auto bytes = zipwriter::build (entries);
    const auto file = folder.file ("Layers.multisample");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    // Every sound of a list installed after versionBefore holds its sample.
    const auto loadedAfter = [] (TembrixProcessor& p, int versionBefore)
    {
        // The version has to differ as well, because a second restore starts with all samples of
        // the old list still loaded and would otherwise count as done at once.
        const auto& zones = p.editing().zones();
        return p.editing().list().version() != versionBefore && (int) zones.size() == maxZones && p.samples().loader().isIdle()
               && std::all_of (zones.begin(), zones.end(), [] (const Zone& z) { return z.sample != nullptr; });
    };
    auto p = gtest::prepared();
    // Lives through the import and both restores, so the longest hold checked at the end covers
    // all three.
    qtest::MessageHolds holds;
    bool loaded = false;
    const auto importing = qtest::costOf ([&]
    {
        const int before = p->editing().list().version();
        p->imports().startImport (file.getFullPathName(), -1);
        // The import ends before its sounds are loaded, so a second wait is needed, and both fall
        // inside the measured cost.
        loaded = waitForImport (*p) && qtest::pumpUntil ([&] { return loadedAfter (*p, before); }, 120000);
    });
    ASSERT_TRUE (loaded) << p->statusText() << ", " << p->editing().zones().size() << " sounds";

    juce::MemoryBlock state;
    p->getStateInformation (state);
    // A separate processor, so the first restore starts without the imported list.
    auto again = gtest::prepared();
    bool restored = true;
    const auto restoring = qtest::costOf ([&]
    {
        // The first round restores into a new processor, the second over a kit already loaded.
        // Both are paid from one budget.
        for (int i = 0; i < 2 && restored; ++i)
        {
            const int before = again->editing().list().version();
            again->setStateInformation (state.getData(), (int) state.getSize());
            restored = qtest::pumpUntil ([&] { return loadedAfter (*again, before); }, 120000);
        }
    });
    ASSERT_TRUE (restored) << again->editing().zones().size() << " sounds";

    juce::String spentImporting, spentRestoring;
    // keeps also writes what was spent into the string, which the message and the recorded
    // property then use.
    EXPECT_TRUE (qtest::keeps (importing, { 5.0, (juce::int64) 1 << 30 }, spentImporting)) << "imported and loaded in " << spentImporting;
    EXPECT_TRUE (qtest::keeps (restoring, { 5.0, (juce::int64) 1 << 30 }, spentRestoring)) << "two restores in " << spentRestoring;
    // The limit grows with timeStretch, so it is one second only where that factor is 1.
    EXPECT_LT (holds.longestSeconds(), 1.0 * qtest::timeStretch) << "the window was held that long";
    RecordProperty ("imported", spentImporting.toStdString());
    RecordProperty ("restored", spentRestoring.toStdString());
}

TEST (TembrixImportFormats, APadProgramPlaysAsBeatsAndAKeygroupProgramMelodically)
{
    for (const bool pads : { true, false })
    {
        SCOPED_TRACE (pads ? "pads" : "keygroups");
        Folder folder;
        const auto file = formatfiles::mpcProgram (folder, pads);
        auto p = gtest::prepared();
        // Starts on the opposite of the expected mode in each round: 1 must become 0 for pads, and
        // 0 must become 1 for keygroups.
        p->setPlain ("mode", pads ? 1.0f : 0.0f);
        p->imports().startImport (file.getFullPathName(), -1);
        ASSERT_TRUE (waitForImport (*p)) << p->statusText();
        EXPECT_EQ ((int) p->parameters().getRawParameterValue ("mode")->load(), pads ? 0 : 1);
        ASSERT_EQ (p->editing().zones().size(), 1u);
        // A pad comes in on key 64 alone, so low and high are equal, while a keygroup keeps its
        // whole range.
        EXPECT_EQ (p->editing().zones()[0].keyLow, pads ? 64 : formatfiles::keyLo);
        EXPECT_EQ (p->editing().zones()[0].keyHigh, pads ? 64 : formatfiles::keyHi);
    }
}

TEST (TembrixImportFormats, ADamagedFileSaysWhyAndTheKitStays)
{
    Folder folder;
    const auto good = formatfiles::decentSampler (folder);
    auto p = gtest::prepared();
    p->imports().startImport (good.getFullPathName(), -1);
    ASSERT_TRUE (waitForImport (*p)) << p->statusText();
    ASSERT_EQ (p->editing().zones().size(), 1u);
    // A copy, so it stays valid if a later import replaces the list of zones.
    const auto kept = p->editing().zones()[0].path;
    struct Case
    {
        // The extension is right and the content wrong in each case, and the expected reason
        // belongs to the format the extension stands for.
        const char* name;
        const char* content;
        const char* error;
    } cases[] = {
        { "Broken.dspreset", "<Other/>", "not a Decent Sampler preset" },
        { "Broken.xpm", "<MPCVObject/>", "no program in it" },
        { "Broken.adv", "plain", "not an Ableton preset" },
        { "Broken.multisample", "plain", "not a Bitwig multisample" },
        { "Broken.exs", "short", "not a Logic Sampler instrument" },
    };
    for (const auto& c : cases)
    {
        const auto file = importfiles::text (folder, c.name, c.content);
        p->imports().startImport (file.getFullPathName(), -1);
        const auto status = juce::String ("couldn't read ") + c.name + ": " + c.error;
        // Waits for the exact text, not just "couldn't": the refusal from the round before starts
        // the same way, but names another file.
        ASSERT_TRUE (qtest::pumpUntil ([&] { return p->statusText() == status && ! p->imports().isImporting(); }, 60000)) << p->statusText();
        ASSERT_EQ (p->editing().zones().size(), 1u);
        EXPECT_EQ (p->editing().zones()[0].path, kept);
        EXPECT_EQ (p->kit().name(), "Tone");
    }
}

TEST (TembrixImportFormats, ARefusedArchiveLeavesTheKitAndNothingItWrote)
{
    Folder folder;
    const auto good = formatfiles::decentSampler (folder);
    auto p = gtest::prepared();
    p->imports().startImport (good.getFullPathName(), -1);
    ASSERT_TRUE (waitForImport (*p)) << p->statusText();
    ASSERT_EQ (p->editing().zones().size(), 1u);
    const auto kept = p->editing().zones()[0].path;

    const auto imported = importer::importedFolder (kits::userKitsFolder());
    // Lists files and folders at every depth, so even an empty folder left behind shows. Sorting
    // makes two lists comparable, since the order of a directory search is not fixed.
    auto filesThere = [&]
    {
        juce::StringArray paths;
        for (const auto& f : imported.findChildFiles (juce::File::findFilesAndDirectories, true))
            paths.add (f.getFullPathName());
        paths.sort (false);
        return paths;
    };

    // Bytes no sound reader takes, as random as audio so the archive passes its size rules: the
    // import unpacks them, finds no sound and must take back what it wrote.
    juce::MemoryBlock noise ((size_t) 2 << 20);
    // A fixed seed gives the same bytes on each run.
    juce::Random random (7);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    zipwriter::Entry unreadable { "big.wav", noise };
    // A sample that inflates from a megabyte-sized archive to 64 MB: refused before unpacking.
    zipwriter::Entry inflating { "big.wav", juce::MemoryBlock ((size_t) 64 << 20, true) };
    // Zeros shrink to almost nothing when deflated, which makes the unpacked size stand far above
    // the archive's.
    inflating.deflate = true;

    struct Case
    {
        const char* what;
        zipwriter::Entry sample;
        const char* status;
    };
    const Case cases[] = {
        { "a sample no reader takes", unreadable, "couldn't read Bomb.multisample: its samples are not sounds we can read (big.wav)" },
        { "a sample inflating far past its archive", inflating,
          "couldn't read Bomb.multisample: too big once unpacked" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto bytes = zipwriter::build (
            { { "multisample.xml", zipwriter::textBlock ("<multisample name=\"Bomb\"><sample file=\"big.wav\"/></multisample>") },
              c.sample });
        const auto bomb = folder.file ("Bomb.multisample");
        ASSERT_TRUE (bomb.replaceWithData (bytes.getData(), bytes.getSize()));
        // Taken anew in each round, after the archive is written, so the comparison covers this
        // import alone.
        const auto before = filesThere();
        p->imports().startImport (bomb.getFullPathName(), -1);
        // The wait takes any refusal of this file, and the exact reason is compared afterwards, so
        // a wrong reason fails at once with both texts instead of running into the timeout.
        ASSERT_TRUE (qtest::pumpUntil ([&] { return p->statusText().startsWith ("couldn't read Bomb") && ! p->imports().isImporting(); }, 60000))
            << p->statusText();
        EXPECT_EQ (p->statusText(), c.status);
        ASSERT_EQ (p->editing().zones().size(), 1u);
        EXPECT_EQ (p->editing().zones()[0].path, kept);
        EXPECT_EQ (filesThere(), before);
    }
}
} // namespace qv::sampler
