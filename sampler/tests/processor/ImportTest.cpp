// Instrument imports through the processor: the worker reads the file, the record comes back
// through the message loop, and the kit it builds plays; through the built bundle, a project
// saved after an import renders the imported notes at their pitch.

#include "platform/Worker.h"
#include "sampler/import/ImportWorker.h"
#include "sampler/import/Source.h"
#include "sampler/import/tests/ImportFiles.h"
#include "sampler/import/tests/SoundFontBuilder.h"
#include "sampler/tests/HostedSupport.h"
#include "sampler/processor/UserFolders.h"
#include "sampler/tests/TembrixTestSupport.h"
#include "testing/OpenHooks.h"
#include "tools/vst3host/Render.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::sampler
{
namespace
{
using importfiles::Folder;

// Waits for one expected outcome: an import that is refused while "imported" is awaited runs to
// the timeout and gives false. The check on isImporting keeps a matching text from counting while
// work still goes on.
bool waitForStatus (TembrixProcessor& p, const juce::String& start, int timeoutMs = 60000)
{
    return qtest::pumpUntil ([&] { return p.statusText().startsWith (start) && ! p.imports().isImporting(); }, timeoutMs);
}

// Needed before playing or looking into a sample, because an import reports its end while its
// sounds may still be loading. A kit without zones counts as loaded at once.
bool waitUntilLoaded (TembrixProcessor& p)
{
    return qtest::pumpUntil ([&]
    {
        for (const auto& z : p.editing().zones())
            if (z.loading || z.sample == nullptr)
                return false;
        return true;
    }, 60000);
}

/** A tone of 220 Hz whose sampler chunk says 50, mapped by the SFZ over 60..72 with A3 (57) as
    its root, looped in its middle; and a second tone of 440 Hz on 73..84 with root 69. */
juce::File pianoSfz (const Folder& folder)
{
    // The 50 stored here differs on purpose from the a3 in the SFZ, so the root found after the
    // import tells which of the two won.
    importfiles::tone (folder, "tones/low.wav", 220.0, 50, 2.0);
    importfiles::tone (folder, "tones/high.wav", 440.0, 69, 2.0);
    // The regions inherit the group's loop. They also mix spellings the reader must take alike: a
    // backslash and a slash in the paths, and keys as names and as numbers, c4 being 60 and a3
    // being 57.
    return importfiles::text (folder, "Test Piano.sfz",
                              "// two tones\n<group> loop_mode=loop_continuous loop_start=24000 loop_end=72000\n"
                              "<region> sample=tones\\low.wav lokey=c4 hikey=c5 pitch_keycenter=a3\n"
                              "<region> sample=tones/high.wav lokey=73 hikey=84 pitch_keycenter=a4 volume=-3\n");
}

// The offset is turned into an index with gtest::rate, so x must have been made at that rate and
// go on long enough after it.
double peakHzAfter (const std::vector<float>& x, double seconds) { return gtest::spectrumPeakHz (x, (int) (seconds * gtest::rate), 14); }

// Linux keeps one directory here for each live thread of the process.
int threadCount() { return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories); }
} // namespace

TEST (TembrixImport, AnSfzBecomesAPlayableKitWithItsRootsAndLoops)
{
    Folder folder;
    const auto sfz = pianoSfz (folder);
    auto p = gtest::prepared();
    p->setPlain ("mode", 0.0f);
    p->imports().startImport (sfz.getFullPathName(), -1);
    // No message has been pumped yet, so startImport itself must set this text. It also means that
    // a status left by an earlier import can't satisfy the wait that follows.
    EXPECT_EQ (p->statusText(), "reading Test Piano.sfz");
    ASSERT_TRUE (waitForStatus (*p, "imported")) << p->statusText();
    // 60 to 72 makes 13 keys and 73 to 84 makes 12, together 25.
    EXPECT_EQ (p->statusText(), "imported 25 notes");
    EXPECT_EQ (p->kit().name(), "Test Piano");
    EXPECT_EQ ((int) p->parameters().getRawParameterValue ("mode")->load(), 1); // melodic
    ASSERT_EQ (p->editing().zones().size(), 2u);
    // A reference into the current list, used up before messages are pumped again and the list
    // might change.
    const auto& low = p->editing().zones()[0];
    EXPECT_EQ (low.path, folder.file ("tones/low.wav").getFullPathName());
    EXPECT_EQ (low.keyLow, 60);
    EXPECT_EQ (low.keyHigh, 72);
    EXPECT_EQ (low.root, 57); // the instrument's root, not the file's
    EXPECT_TRUE (low.loop);
    // Loop points are kept as fractions of the sample: two seconds at 48 kHz are 96000 frames, so
    // 24000 becomes 0.25 and 72000 becomes 0.75.
    EXPECT_FLOAT_EQ (low.loopStart, 0.25f);
    EXPECT_FLOAT_EQ (low.loopEnd, 0.75f);
    EXPECT_EQ (p->editing().zones()[1].gain, -3.0f);
    EXPECT_EQ (p->editing().list().lastSpreadZoneId(), low.id);
    ASSERT_TRUE (waitUntilLoaded (*p));

    // Key 64 is seven semitones over the root 57: 220 Hz x 2^(7/12). The loop holds it past the
    // tone's two seconds.
    const auto out = gtest::play (*p, 3.0, { gtest::on (0.0, 64), gtest::on (0.0, 76) });
    // Key 64 uses up the two seconds in 2 / 1.498 = 1.33 s, so sound at 2.4 s comes from the loop.
    // Key 76 sounds as well, near 659 Hz, but its region is 3 dB down, which leaves the low tone
    // as the peak.
    EXPECT_NEAR (peakHzAfter (out.left, 2.4), 220.0 * std::pow (2.0, 7.0 / 12.0), 2.0);
}

TEST (TembrixImport, ASavedProjectRendersTheImportedNotesThroughTheBundle)
{
    Folder folder;
    const auto sfz = pianoSfz (folder);
    auto p = gtest::prepared();
    p->imports().startImport (sfz.getFullPathName(), -1);
    ASSERT_TRUE (waitForStatus (*p, "imported")) << p->statusText();
    juce::MemoryBlock component;
    p->getStateInformation (component);
    const auto stateFile = folder.file ("project.state"), wav = folder.file ("render.wav");
    ASSERT_TRUE (stateFile.replaceWithData (hosted::hostedState (component).getData(), hosted::hostedState (component).getSize()));
    // The processor goes before the host starts, so the render can draw only on the saved state
    // and the sample files.
    p.reset();

    juce::ChildProcess qvhost;
    ASSERT_TRUE (qvhost.start (juce::StringArray { QVHOST_PROGRAM, "render", QUORVEL_VST3_DIR "/Tembrix.vst3", "--state",
                                                   stateFile.getFullPathName(), "--settle", "8", "--notes", "64@0.5:100:2,79@0.5:100:2",
                                                   "--seconds", "3", "--out", wav.getFullPathName() }));
    // Drained before the exit code is read, so the child can't block on a full pipe and has
    // finished when asked.
    const auto output = qvhost.readAllProcessOutput();
    ASSERT_EQ (qvhost.getExitCode(), 0u) << output;
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    juce::String error;
    ASSERT_TRUE (host::readAudioFile (wav, audio, rate, error)) << error;
    // peakHzAfter counts in gtest::rate, so another rate in the file would shift both the offset
    // and the measured pitch.
    ASSERT_EQ (rate, gtest::rate);
    std::vector<float> left (audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples());
    // 64 on the low tone (root 57) and 79 on the high one (root 69): 329.6 Hz is the louder, 783.99
    // Hz lies apart; the peak is the low tone's shifted pitch.
    EXPECT_GT (audio.getMagnitude (0, (int) (0.6 * rate), 4800), 0.05f);
    EXPECT_NEAR (peakHzAfter (left, 0.7), 220.0 * std::pow (2.0, 7.0 / 12.0), 2.0);
}

TEST (TembrixImport, AnImportIsOneUndoStep)
{
    Folder folder;
    const auto sfz = pianoSfz (folder);
    auto p = gtest::prepared();
    // Gives the undo a kit with something in it to return to.
    p->kitState().buildStarterKit();
    ASSERT_TRUE (qtest::settle (30000));
    // Building the starter kit may leave steps of its own. With the history emptied after it has
    // settled, whatever can be undone later belongs to the import.
    p->history().clear();
    const auto before = p->kitState().kitAsText();
    p->imports().startImport (sfz.getFullPathName(), -1);
    ASSERT_TRUE (waitForStatus (*p, "imported")) << p->statusText();
    // Without a real change the comparison after the undo would pass for nothing.
    ASSERT_NE (p->kitState().kitAsText(), before);
    // The step is committed a little after it ends.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p->history().canUndo(); }, 30000));
    p->history().undo();
    EXPECT_TRUE (qtest::pumpUntil ([&] { return p->kitState().kitAsText() == before; }, 30000));
    EXPECT_FALSE (p->history().canUndo()); // one step, not one per zone or setting
}

TEST (TembrixImport, FailuresSayWhyAndLeaveTheKitAsItWas)
{
    Folder folder;
    importfiles::text (folder, "empty.sfz", "<group> lokey=1");
    // In the C++ string the backslashes are doubled, so the second region names
    // \\host\share\x.wav. It has to count as missing, just like the plain file name.
    importfiles::text (folder, "gone.sfz", "<region> sample=nothing.wav <region> sample=\\\\host\\share\\x.wav");
    importfiles::text (folder, "notes.txt", "x");
    // A sample that is there but holds no sound: bytes of noise named as a WAV.
    juce::MemoryBlock noise (4096);
    // The fixed seed keeps the bytes, and so the outcome, the same on each run.
    juce::Random (5).fillBitsRandomly (noise.getData(), noise.getSize());
    folder.file ("noise.wav").replaceWithData (noise.getData(), noise.getSize());
    importfiles::tone (folder, "tone.wav", 220.0, 57, 0.1);
    importfiles::text (folder, "noise.sfz", "<region> sample=noise.wav key=60");
    // One sample is missing and the other unreadable. The expected status covers both causes but
    // names only the file that is there.
    importfiles::text (folder, "both.sfz", "<region> sample=nothing.wav key=60 <region> sample=noise.wav key=61");
    // The controller starts at 0 and the layer needs at least 64, so no key could sound it. The
    // sample itself is good, which leaves the controller as the only reason to refuse.
    importfiles::text (folder, "held.sfz", "<control> set_cc20=0\n<region> sample=tone.wav locc20=64");
    // The same in a Decent Sampler preset, which sets no starting value: controller 1 has to be
    // taken as starting below 64.
    importfiles::text (folder, "held.dspreset", "<DecentSampler><groups><group loCC1=\"64\" hiCC1=\"127\"><sample path=\"tone.wav\"/>"
                                                "</group></groups></DecentSampler>");
    struct Case
    {
        // Three paths look alike but differ: notes.txt exists and is refused for its kind,
        // absent.sfz was not written, and the last is a folder, which is reported as if no file
        // were there.
        juce::String path, status;
    } cases[] = {
        { folder.file ("empty.sfz").getFullPathName(), "couldn't read empty.sfz: no regions in it" },
        { folder.file ("gone.sfz").getFullPathName(), "couldn't read gone.sfz: none of its samples are there" },
        { folder.file ("noise.sfz").getFullPathName(), "couldn't read noise.sfz: its samples are not sounds we can read (noise.wav)" },
        { folder.file ("both.sfz").getFullPathName(), "couldn't read both.sfz: its samples are missing or not sounds we can read (noise.wav)" },
        { folder.file ("held.sfz").getFullPathName(), "couldn't read held.sfz: a controller holds every layer off at the start" },
        { folder.file ("held.dspreset").getFullPathName(), "couldn't read held.dspreset: a controller holds every layer off at the start" },
        { folder.file ("notes.txt").getFullPathName(), "couldn't read notes.txt: not a kind of file Tembrix reads" },
        { folder.file ("absent.sfz").getFullPathName(), "couldn't read absent.sfz: the file isn't there" },
        { folder.dir.getFullPathName(), "couldn't read " + folder.dir.getFileName() + ": the file isn't there" },
    };
    auto p = gtest::prepared();
    p->kitState().buildStarterKit();
    // Taken once, before the loop, so each refusal is compared with the starter kit itself and
    // small changes can't add up unseen.
    const auto before = p->kitState().kitAsText();
    const auto name = p->kit().name();
    for (const auto& c : cases)
    {
        p->imports().startImport (c.path, -1);
        ASSERT_TRUE (waitForStatus (*p, "couldn't")) << c.path << ": " << p->statusText();
        EXPECT_EQ (p->statusText(), c.status);
        EXPECT_EQ (p->kitState().kitAsText(), before);
        EXPECT_EQ (p->kit().name(), name);
    }
}

TEST (TembrixImport, AFileOfSeveralPresetsIsOfferedAndTheKitStays)
{
    // Hands records straight to applyImport, the step that follows the worker's reading, so no
    // such file needs to exist under /sounds.
    auto p = gtest::prepared();
    p->kitState().buildStarterKit();
    const auto before = p->kitState().kitAsText();
    importer::ImportedInstrument offer;
    for (int i = 0; i < 12; ++i)
        offer.presets.add ("0:" + juce::String (i) + " Strings " + juce::String (i));
    p->imports().applyImport ("/sounds/Strings.sf2", std::move (offer));
    EXPECT_EQ (p->statusText(), "12 presets in Strings.sf2: pick one");
    // The count goes up with each new offer, which lets a second offer of the same file be told
    // from the first.
    EXPECT_EQ (p->imports().importOfferCount(), 1);
    EXPECT_EQ (p->imports().importOfferPath(), "/sounds/Strings.sf2");
    EXPECT_EQ (p->imports().importOfferPresets().size(), 12);
    EXPECT_EQ (p->kitState().kitAsText(), before);

    importer::ImportedInstrument one;
    // A single preset leaves nothing to choose, so an empty record becomes a failure, and the
    // offer count below must stay at 1.
    one.presets.add ("0:0 Alone");
    p->imports().applyImport ("/sounds/Alone.sf2", std::move (one));
    EXPECT_EQ (p->statusText(), "couldn't read Alone.sf2: none of its samples are there");
    EXPECT_EQ (p->imports().importOfferCount(), 1);
}

TEST (TembrixImport, APickedSoundFontPresetPlaysItsLinkedSamplesInStereo)
{
    Folder folder;
    sfbuild::Builder b;
    // The pair is linked by index, 1 pointing to the right sample and 0 back to the left. In the
    // SoundFont format type 4 marks a left sample and type 2 a right one.
    b.samples.push_back ({ "Bell L", sfbuild::sineFrames (440.0, 96000), 48000, 69, 0, 1, 4 });
    b.samples.push_back ({ "Bell R", sfbuild::sineFrames (660.0, 96000), 48000, 69, 0, 0, 2 });
    // Generators of the SoundFont format: 43 is the key range, 17 the pan, where -500 and 500 are
    // hard left and right, and 53 the sample's index. Both zones cover the same keys, so they can
    // become one stereo zone.
    b.instruments.push_back ({ "Bell", { { sfbuild::range (43, 60, 90), sfbuild::amount (17, -500), { 53, 0 } },
                                         { sfbuild::range (43, 60, 90), sfbuild::amount (17, 500), { 53, 1 } } } });
    for (const char* name : { "One", "Two", "Bell" })
        b.presets.push_back ({ name, b.presets.size() == 2 ? 0 : 1, 0, { { { 41, 0 } } } });
    const auto data = b.build();
    const auto file = folder.file ("Band.sf2");
    ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));

    auto p = gtest::prepared();
    p->kitState().buildStarterKit();
    const auto before = p->kitState().kitAsText();
    p->imports().startImport (file.getFullPathName(), -1);
    ASSERT_TRUE (waitForStatus (*p, "3 presets")) << p->statusText();
    EXPECT_EQ (p->statusText(), "3 presets in Band.sf2: pick one");
    EXPECT_EQ (p->imports().importOfferCount(), 1);
    // Bell is still at index 2, although its 0:0 would come first in an order by number. The offer
    // follows the file, and the index passed back relies on that.
    EXPECT_EQ (p->imports().importOfferPresets()[2], "0:0 Bell");
    EXPECT_EQ (p->kitState().kitAsText(), before);

    // The second import reads the same file again, now with the index of the preset to take.
    p->imports().startImport (p->imports().importOfferPath(), 2);
    ASSERT_TRUE (waitForStatus (*p, "imported")) << p->statusText();
    // Keys 60 to 90 inclusive.
    EXPECT_EQ (p->statusText(), "imported 31 notes");
    EXPECT_EQ (p->kit().name(), "Bell");
    // One zone, not two: the linked halves have been joined.
    ASSERT_EQ (p->editing().zones().size(), 1u);
    // SoundFont samples have no files of their own, so the import writes them under the user's
    // kits, in a folder named after the file and the preset.
    EXPECT_TRUE (juce::File (p->editing().zones()[0].path).isAChildOf (importer::importedFolder (kits::userKitsFolder()).getChildFile ("Band Bell")));
    ASSERT_TRUE (waitUntilLoaded (*p));
    ASSERT_EQ (p->editing().zones()[0].sample->getNumChannels(), 2);
    // Key 81 is an octave over the root: the left file's 440 Hz at 880, the right's 660 at 1320.
    const auto out = gtest::play (*p, 1.0, { gtest::on (0.0, 81) });
    // A different pitch on each side shows that the channels were neither mixed nor swapped.
    EXPECT_NEAR (peakHzAfter (out.left, 0.3), 880.0, 3.0);
    EXPECT_NEAR (peakHzAfter (out.right, 0.3), 1320.0, 3.0);
}

TEST (TembrixImport, ADrumProgramPlaysAsBeatsAndKeepsTheNewestSound)
{
    Folder folder;
    const auto wav = importfiles::tone (folder, "kick.wav", 100.0, 60, 0.2).getFullPathName();
    auto p = gtest::prepared();
    // Set to 0 first, so the 1 found afterwards must come from the region marked rrRandom.
    p->setPlain ("rrmode", 0.0f);
    const auto marker = p->editing().list().lastSpreadZoneId();
    importer::ImportedInstrument drums;
    drums.drumKit = true;
    auto a = importfiles::region (36, 36, wav);
    // The two regions differ on purpose: this one has a fixed pitch and must play as beats by
    // itself, while the plain one leaves its mode to the kit.
    a.fixedPitch = true;
    a.rrRandom = true;
    drums.regions = { a, importfiles::region (38, 38, wav) };
    p->imports().applyImport (folder.file ("Drums.xpm").getFullPathName(), std::move (drums));
    EXPECT_EQ ((int) p->parameters().getRawParameterValue ("mode")->load(), 0);
    EXPECT_EQ ((int) p->parameters().getRawParameterValue ("rrmode")->load(), 1);
    // The record carries no name, so the kit takes that of the file, without its extension.
    EXPECT_EQ (p->kit().name(), "Drums");
    ASSERT_EQ (p->editing().zones().size(), 2u);
    EXPECT_EQ (p->editing().zones()[0].mode, PlayMode::beats);
    EXPECT_EQ (p->editing().zones()[1].mode, PlayMode::followKit);
    // A drum program leaves this marker where it was, whereas a melodic import moves it to its
    // first zone.
    EXPECT_EQ (p->editing().list().lastSpreadZoneId(), marker);
    EXPECT_EQ (p->editing().picked(), 0);
    EXPECT_EQ (p->statusText(), "imported 2 notes");
}

TEST (TembrixImport, SixHundredRegionsKeepTheFirst512)
{
    Folder folder;
    importfiles::tone (folder, "t.wav", 330.0, 60, 0.1);
    juce::String text;
    // Keys repeat every 100 regions and the position rises from 1 to 6. The first 512 regions, i =
    // 0 to 511, already touch all 100 keys, so the status still says 100 notes while 600 - 512 =
    // 88 samples are left out.
    for (int i = 0; i < 600; ++i)
        text << "<region> sample=t.wav key=" << (i % 100) << " seq_length=6 seq_position=" << (1 + i / 100) << "\n";
    const auto sfz = importfiles::text (folder, "many.sfz", text);
    auto p = gtest::prepared();
    p->imports().startImport (sfz.getFullPathName(), -1);
    ASSERT_TRUE (waitForStatus (*p, "imported")) << p->statusText();
    EXPECT_EQ (p->statusText(), "imported 100 notes; the first 512 samples kept, 88 left out");
    EXPECT_EQ (p->editing().zones().size(), 512u);
}

TEST (TembrixImport, ProcessorsDestroyedDuringImportsLeaveNoThreadOrJob)
{
    Folder folder;
    importfiles::tone (folder, "t.wav", 330.0, 60, 0.5);
    juce::String text;
    // These 4000 samples don't exist, and looking for each keeps the worker busy long enough to be
    // interrupted. The one real sample added after the loop lets an undisturbed import succeed.
    for (int i = 0; i < 4000; ++i)
        text << "<region> sample=t" << i << ".wav key=" << (i % 128) << "\n";
    text << "<region> sample=t.wav\n";
    const auto sfz = importfiles::text (folder, "wide.sfz", text);
    // The first processor starts what the process keeps for good (JUCE's shared timer thread):
    // the count is taken after one has come and gone.
    {
        auto first = std::make_unique<TembrixProcessor>();
        first->imports().startImport (sfz.getFullPathName(), -1);
        ASSERT_TRUE (waitForStatus (*first, "imported"));
    }
    ASSERT_TRUE (qtest::settle (30000));
    const int threadsBefore = threadCount();
    for (int i = 0; i < 20; ++i)
    {
        auto p = std::make_unique<TembrixProcessor>();
        // One, two or three imports are started in a row, so a processor may also go while a newer
        // import has overtaken an older one.
        for (int k = 0; k <= i % 3; ++k)
            p->imports().startImport (sfz.getFullPathName(), -1);
        if (i % 2 == 1)
            qtest::pumpMessages (1); // some are gone before the worker starts, some mid-read
    }
    EXPECT_TRUE (qtest::settle (30000));
    // Threads may end a little after their processor, so the counts are polled. Fewer threads than
    // before is fine too, as an older one may have ended meanwhile.
    EXPECT_TRUE (qtest::pumpUntil ([&] { return importer::ImportWorker::liveJobs() == 0 && threadCount() <= threadsBefore; }, 60000))
        << importer::ImportWorker::liveJobs() << " jobs, " << threadCount() << " threads, " << threadsBefore << " before";
}
TEST (TembrixImport, AnInstanceGoneWhileItsImportIsHeldByAStalledFolderGoesInItsTimeAndKillsNothing)
{
    // An instrument on a network folder that stalls: the import's read does not return. Closing
    // the instance meanwhile must neither wait for ever nor kill the import's thread; the import
    // ends alone once the folder answers, and its record goes nowhere.
    Folder folder;
    const auto sfz = pianoSfz (folder);
    qtest::StallAtOpen stall (sfz);
    auto p = gtest::prepared();
    p->imports().startImport (sfz.getFullPathName(), -1);
    // The processor may go only once the read is really stuck in the open call; any sooner, and an
    // ordinary stop would be tested instead.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return stall.held() > 0; }, 20000));

    const auto started = juce::Time::getMillisecondCounter();
    p.reset();
    // Unsigned subtraction gives the right span even if the millisecond counter wraps round in
    // between.
    const auto waited = juce::Time::getMillisecondCounter() - started;
    // The destructor may wait out the worker's stop timeout, with ten seconds more for a slow
    // machine.
    EXPECT_LT (waited, (juce::uint32) importer::ImportWorker::stopTimeoutMs + 10000u);
    // The thread is still there and counted, so it was left to itself and not killed.
    EXPECT_EQ (platform::Worker::leftRunning(), 1);

    stall.release();
    // Nobody owns the import any more, so both counts can fall to zero only if the thread returns
    // from its read and cleans up by itself.
    EXPECT_TRUE (qtest::pumpUntil ([] { return platform::Worker::leftRunning() == 0 && importer::ImportWorker::liveJobs() == 0; }, 20000))
        << "the import ended by itself once the folder answered";
    // Lets messages still under way be delivered, so a record sent to the destroyed processor
    // would do its harm inside this test.
    EXPECT_TRUE (qtest::settle (20000));
}
} // namespace qv::sampler
