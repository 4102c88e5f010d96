// The processor's side of loading: which sample paths may be opened, zones waiting for the
// loader and what they get, files added on keys, and instances that go away while files load.

#include "platform/Worker.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/processor/LoadingService.h"
#include "sampler/tests/TembrixTestSupport.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"
#include "testing/Measure.h"
#include "testing/OpenHooks.h"
#include "testing/RealtimeChecks.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
using namespace gtest;
using namespace testfiles;

// Only the path and the keys are set; the root, gain, loop and arrival flags keep the Zone's
// defaults, so a test that depends on one of those sets it itself.
Zone zoneFor (const juce::String& path, int lo = 0, int hi = 127)
{
    Zone z;
    z.path = path;
    z.keyLow = lo;
    z.keyHigh = hi;
    return z;
}

/** Runs the processor's timer (the message loop) until no zone waits for the loader. */
bool waitUntilLoaded (TembrixProcessor& p, int timeoutMs = 30000)
{
    // True means only that the waiting is over: a zone whose file failed stops loading as well, so
    // callers still look at its sample or its missing flag. An empty kit counts as loaded at once.
    return qtest::pumpUntil ([&]
    {
        for (const auto& z : p.editing().zones())
            if (z.loading)
                return false;
        return true;
    }, timeoutMs);
}
} // namespace

TEST (TembrixSamplePaths, OnlyFullLocalPathsMayBeOpened)
{
    struct Case
    {
        const char* path;
        bool usable;
    };
    // Refused are relative paths, network shares and device paths in either slash style, and the
    // home shorthand. Drive letters depend on the platform: on Windows a full drive path is
    // usable, but C:kick.wav is relative to that drive's current folder and nul names a device
    // even with an extension.
    const Case cases[] = {
        { "/home/someone/sounds/kick.wav", true },
        { "/kick.wav", true },
        { "", false },
        { "sounds/kick.wav", false },
        { "../kick.wav", false },
        { "\\\\host\\share\\kick.wav", false }, // UNC: the rule "begins with a backslash" let it through
        { "//host/share/kick.wav", false },
        { "\\\\.\\pipe\\kick", false },
        { "\\\\?\\C:\\kick.wav", false },
        { "//?/C:/kick.wav", false },
        { "~/kick.wav", false },
        { "\\kick.wav", false },
       #if JUCE_WINDOWS
        { "C:\\sounds\\kick.wav", true },
        { "C:/sounds/kick.wav", true },
        { "C:kick.wav", false },
        { "C:\\sounds\\nul.wav", false },
       #else
        { "C:\\sounds\\kick.wav", false }, // names no file here
       #endif
    };
    for (const auto& c : cases)
        EXPECT_EQ (isUsableSamplePath (c.path), c.usable) << c.path;
}

TEST (TembrixLoading, RefusedEmptyFolderAndMissingPathsNeverReachTheLoader)
{
    Folder folder;
    auto p = prepared();
    std::vector<Zone> zones;
    // The last two pass as full local paths but still cannot be loaded: one is a folder that
    // exists, the other a file that does not.
    for (const auto& path : { juce::String(), juce::String ("sounds/kick.wav"), juce::String ("\\\\host\\share\\kick.wav"),
                              juce::String ("//host/share/kick.wav"), folder.dir.getFullPathName(),
                              folder.file ("gone.wav").getFullPathName() })
        zones.push_back (zoneFor (path));
    p->editing().setZones (std::move (zones));
    // A refused path does not cost the kit its zone: all six stay in the list, marked missing.
    ASSERT_EQ (p->editing().zones().size(), 6u);
    for (const auto& z : p->editing().zones())
    {
        EXPECT_TRUE (z.missing) << z.path;
        EXPECT_FALSE (z.loading) << z.path;
        EXPECT_EQ (z.sample, nullptr);
    }
    // Checked without running the message loop first. An idle loader alone could mean a job
    // already done, so the empty result list is needed too.
    EXPECT_TRUE (p->samples().loader().isIdle());
    EXPECT_TRUE (p->samples().loader().takeResults().empty());
}

TEST (TembrixLoading, TwoZonesOfOnePathShareOneDecodedSampleAndPlayIt)
{
    Folder folder;
    const auto file = folder.file ("Bell A4.wav");
    ASSERT_TRUE (write (file, sine (440.0, 48000.0, 1.5, 2), 48000.0));
    auto p = prepared();
    p->editing().setZones ({ zoneFor (file.getFullPathName(), 0, 59), zoneFor (file.getFullPathName(), 60, 127) });
    // Nothing has pumped the message loop since the install, so no result can have been handed to
    // the zones yet and both must still be waiting.
    EXPECT_TRUE (p->editing().zones()[0].loading);
    EXPECT_TRUE (p->editing().zones()[1].loading);
    const int versionBefore = p->editing().list().version();

    ASSERT_TRUE (waitUntilLoaded (*p));
    const auto& z = p->editing().zones();
    ASSERT_NE (z[0].sample, nullptr);
    // The addresses are compared, not the audio: two equal decodes would sound the same but hold
    // the memory twice.
    EXPECT_EQ (z[0].sample.get(), z[1].sample.get());
    EXPECT_FALSE (z[0].missing || z[1].missing);
    EXPECT_GT (p->editing().list().version(), versionBefore); // published again for the audio thread
    // 440 Hz is MIDI note 69, so the measured pitch is given in note numbers with fractions.
    EXPECT_NEAR (z[0].sample->pitch, 69.0f, 0.05f);
    EXPECT_EQ (p->samples().sampleCache().count (file.getFullPathName()), 1u);

    // A third zone of that path later shares it from the cache, without a new decode.
    auto copy = p->editing().zones();
    copy.push_back (zoneFor (file.getFullPathName(), 60, 60));
    p->editing().setZones (std::move (copy));
    // Again no pumping in between: the third zone has its sample as soon as setZones returns,
    // which only the cache can give it.
    EXPECT_EQ (p->editing().zones()[2].sample.get(), p->editing().zones()[0].sample.get());
    EXPECT_TRUE (p->samples().loader().isIdle());

    // Note 69 lies in the second zone only, so the sound heard comes from a zone that shares its
    // sample.
    const auto out = play (*p, 0.5, { on (0.0, 69) });
    EXPECT_GT (qtest::peak (out.left), 0.01);
}

TEST (TembrixLoading, AnUnreadableFileLeavesItsZoneMissingWithOneSentence)
{
    Folder folder;
    const auto file = folder.file ("broken.wav");
    // The file exists at a full local path, so it is not turned away at install like the missing
    // ones; it fails when the loader tries to read it.
    file.replaceWithText ("RIFF and nothing of a sound");
    auto p = prepared();
    const int statusBefore = p->statusCount();
    p->editing().setZones ({ zoneFor (file.getFullPathName()) });
    ASSERT_TRUE (waitUntilLoaded (*p));
    EXPECT_TRUE (p->editing().zones()[0].missing);
    EXPECT_EQ (p->editing().zones()[0].sample, nullptr);
    EXPECT_GT (p->statusCount(), statusBefore);
    EXPECT_TRUE (p->statusText().startsWith ("broken.wav")) << p->statusText();
    // A failed read leaves no entry behind in the cache for that path.
    EXPECT_EQ (p->samples().sampleCache().count (file.getFullPathName()), 0u);
}

TEST (TembrixLoading, HostileSoundFilesPlayFiniteOrStayMissingAndNeverHoldTheLoader)
{
    Folder folder;
    std::vector<float> huge (48000);
    // The largest float is about 3.4e38, so these samples are valid numbers, yet nearly any gain
    // or sum applied to them overflows to infinity.
    for (size_t i = 0; i < huge.size(); ++i)
        huge[i] = (i % 2 == 0 ? 3.0e38f : -3.0e38f) * (float) std::sin ((double) i * 0.01);
    const auto hugeFile = folder.file ("huge.wav");
    const auto hugeBytes = qtest::waveBytes (3, 1, 48000, 32, huge.data(), huge.size() * sizeof (float));
    ASSERT_TRUE (hugeFile.replaceWithData (hugeBytes.getData(), hugeBytes.getSize()));
    std::vector<juce::int16> words (48000, (juce::int16) 0x7f80); // as floats: infinities and NaNs
    const auto halfFile = folder.file ("float16.wav");
    const auto halfBytes = qtest::waveBytes (3, 1, 48000, 16, words.data(), words.size() * sizeof (juce::int16));
    ASSERT_TRUE (halfFile.replaceWithData (halfBytes.getData(), halfBytes.getSize()));
    const auto pipe = folder.file ("pipe.wav");
    ASSERT_TRUE (qtest::makePipe (pipe));
    // Opening a named pipe for reading can block until something writes to it, which would hold up
    // every file queued after it. The watch tells whether anyone opened it.
    const qtest::PipeWatch watch ({ pipe });

    auto p = prepared();
    // Kept outside the lambda because a gtest ASSERT inside would leave only the lambda and let
    // the test run on.
    bool loaded = false;
    const auto cost = qtest::costOf ([&]
    {
        p->editing().setZones ({ zoneFor (hugeFile.getFullPathName(), 36, 36), zoneFor (halfFile.getFullPathName(), 37, 37),
                       zoneFor (pipe.getFullPathName(), 38, 38) });
        loaded = waitUntilLoaded (*p);
    });
    juce::String spent;
    EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
    ASSERT_TRUE (loaded);
    EXPECT_FALSE (watch.released()) << "the pipe was opened";
    const auto& z = p->editing().zones();
    ASSERT_NE (z[0].sample, nullptr);
    EXPECT_TRUE (z[1].missing);
    EXPECT_TRUE (z[2].missing);

    // The copy carries its samples along, so the louder kit can play without loading again. 24 dB
    // is a factor of about 15.8, which takes a peak near 3e38 far past the float range unless the
    // values are held in bounds on the way.
    auto louder = p->editing().zones();
    for (auto& zone : louder)
        zone.gain = 24.0f;
    p->editing().setZones (std::move (louder));
    // The keys of the two missing zones are struck too: a zone without a sample must not disturb
    // the block.
    const auto out = play (*p, 1.0, { on (0.0, 36, 127), on (0.0, 37, 127), on (0.0, 38, 127) });
    EXPECT_TRUE (qtest::allFinite (out.left.data(), (int) out.left.size()));
    EXPECT_TRUE (qtest::allFinite (out.right.data(), (int) out.right.size()));
    // Silence is finite as well, so the checks above would pass on a kit that plays nothing.
    EXPECT_GT (qtest::peak (out.left), 0.01);
}

TEST (TembrixLoading, AResultForARemovedSoundOnlyPassesThroughTheCache)
{
    Folder folder;
    const auto file = folder.file ("late.wav");
    ASSERT_TRUE (write (file, sine (220.0, 48000.0, 1.0), 48000.0));
    auto p = prepared();
    p->editing().setZones ({ zoneFor (file.getFullPathName()) });
    // Removed before the message loop has run, so when the decoded file comes back there is no
    // zone left to take it.
    p->editing().removeZone (0);
    ASSERT_TRUE (p->editing().zones().empty());

    const int statusBefore = p->statusCount();
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p->samples().loader().isIdle(); }, 30000));
    // One more collection picks up the result, and the one after drops the entry nothing holds.
    p->loading().collectLoadedSamples();
    p->loading().collectLoadedSamples();
    EXPECT_EQ (p->samples().sampleCache().count (file.getFullPathName()), 0u);
    // The user is told nothing about a sound that is no longer in the kit.
    EXPECT_EQ (p->statusCount(), statusBefore);
}

TEST (TembrixAddFile, BeatsModeTakesTheKeyMelodicModeTheWholeKeyboard)
{
    Folder folder;
    const auto kick = folder.file ("kick.wav"), other = folder.file ("snare.wav");
    ASSERT_TRUE (write (kick, sine (60.0, 48000.0, 0.3), 48000.0));
    ASSERT_TRUE (write (other, sine (200.0, 48000.0, 0.3), 48000.0));
    auto p = prepared();

    p->setPlain ("mode", 0.0f); // beats
    // A key of -1 leaves the choice to the service. In beats mode it takes the window's last key,
    // here 40, and the next sound is then offered a key above it.
    p->kitState().window().setLastKey (40);
    ASSERT_TRUE (p->loading().addFileOnKey (kick.getFullPathName(), -1));
    ASSERT_EQ (p->editing().zones().size(), 1u);
    // A copy, not a reference: the edits below replace the list, and the variable is used again
    // for the melodic zone.
    auto z = p->editing().zones()[0];
    EXPECT_TRUE (z.keyLow == 40 && z.keyHigh == 40 && z.root == 40);
    EXPECT_EQ (z.mode, PlayMode::followKit);
    // Tempo and level need the decoded audio, so the zone only carries the wish until its sample
    // arrives.
    EXPECT_TRUE (z.tempoOnArrival && z.levelOnArrival);
    EXPECT_GE (p->kitState().window().nextSoundKey(), 41);

    // The same key again replaces the sound alone on it, unless layering is asked for.
    ASSERT_TRUE (p->loading().addFileOnKey (other.getFullPathName(), 40));
    ASSERT_EQ (p->editing().zones().size(), 1u);
    EXPECT_EQ (p->editing().zones()[0].path, other.getFullPathName());
    ASSERT_TRUE (p->loading().addFileOnKey (kick.getFullPathName(), 40, LoadingService::OnKey::layer));
    EXPECT_EQ (p->editing().zones().size(), 2u);
    // The layered sound goes to the end of the list and becomes the pick, so index 1 is the new
    // kick.
    EXPECT_EQ (p->editing().picked(), 1);

    p->setPlain ("mode", 1.0f); // melodic: the file becomes the kit
    ASSERT_TRUE (p->loading().addFileOnKey (other.getFullPathName(), -1));
    ASSERT_EQ (p->editing().zones().size(), 1u);
    z = p->editing().zones()[0];
    // Root 60 is only a starting value: loopAndRootOnArrival has the root worked out once the file
    // is there.
    EXPECT_TRUE (z.keyLow == 0 && z.keyHigh == 127 && z.root == 60);
    EXPECT_TRUE (z.loopAndRootOnArrival && z.tempoOnArrival);
    // Remembered by id rather than index, since an index can come to mean another sound when the
    // list changes.
    EXPECT_EQ (p->editing().list().lastSpreadZoneId(), z.id);
    EXPECT_TRUE (waitUntilLoaded (*p));
}

TEST (TembrixAddFile, RefusesWhatCannotBeASoundAndAFullKit)
{
    Folder folder;
    const auto text = folder.file ("notes.txt");
    text.replaceWithText ("hello");
    const auto good = folder.file ("tick.wav");
    ASSERT_TRUE (write (good, sine (1000.0, 48000.0, 0.1), 48000.0));
    auto p = prepared();
    p->setPlain ("mode", 0.0f);
    // Each path fails for its own reason: empty, not a sound file, a folder, nothing there, a
    // network share.
    for (const auto& path : { juce::String(), text.getFullPathName(), folder.dir.getFullPathName(),
                              folder.file ("gone.wav").getFullPathName(), juce::String ("\\\\host\\share\\tick.wav") })
        EXPECT_FALSE (p->loading().addFileOnKey (path, 36)) << path;
    // Unlike setZones, which keeps a zone it cannot load and marks it missing, adding a file that
    // is refused leaves no zone at all.
    EXPECT_TRUE (p->editing().zones().empty());

    std::vector<Zone> full;
    // Built-in sounds need no file on disk, and the modulo keeps the keys within 0 to 127 when the
    // kit has more sounds than the keyboard has keys.
    for (int i = 0; i < maxZones; ++i)
        full.push_back (zoneFor ("starter:hat", i % 128, i % 128));
    p->editing().setZones (std::move (full));
    const auto versionBefore = p->editing().list().version();
    EXPECT_FALSE (p->loading().addFileOnKey (good.getFullPathName(), 36, LoadingService::OnKey::layer));
    EXPECT_EQ (p->editing().zones().size(), (size_t) maxZones);
    // An unchanged version shows that the refusal published no new list to the audio thread.
    EXPECT_EQ (p->editing().list().version(), versionBefore);
}

TEST (TembrixLoading, KitsSwappedWhileNotesSoundCostTheAudioThreadNothing)
{
    // The message thread installs a new kit every few blocks while a chord rings; the old lists
    // and the samples only they held must come back to be freed here, never on the audio thread.
    Folder folder;
    std::vector<juce::File> files;
    for (int i = 0; i < 3; ++i)
    {
        files.push_back (folder.file ("pad" + juce::String (i) + ".wav"));
        ASSERT_TRUE (write (files.back(), sine (220.0 * (i + 1), 48000.0, 1.0, 2), 48000.0));
    }
    auto p = prepared();
    p->editing().setZones ({ zoneFor (files[0].getFullPathName()) });
    ASSERT_TRUE (waitUntilLoaded (*p));

    // Weak pointers watch the samples without owning them; a shared one here would keep each
    // sample alive and spoil the check at the end.
    std::vector<std::weak_ptr<Sample>> retiredSamples { p->editing().zones()[0].sample };
    juce::AudioBuffer<float> buffer (2, 256);
    host::rt::Counts total;
    for (int block = 0; block < 240; ++block)
    {
        // Chords start at blocks 0, 20, 40 and so on, and the kit changes ten blocks later, while
        // they ring. Block 10 brings files[1], block 30 files[2], block 50 files[0] again: twelve
        // swaps in all.
        if (block % 20 == 10)
        {
            const auto& next = files[(size_t) (block / 20 + 1) % files.size()];
            p->editing().setZones ({ zoneFor (next.getFullPathName()) });
            // No block runs while this waits, because the test plays both threads' parts in turn
            // on one thread.
            ASSERT_TRUE (qtest::pumpUntil ([&] { p->loading().collectLoadedSamples(); return ! p->editing().zones()[0].loading; }, 30000));
            retiredSamples.push_back (p->editing().zones()[0].sample);
        }
        juce::MidiBuffer midi;
        if (block % 20 == 0)
            for (int note : { 57, 60, 64 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        buffer.clear();
        // Only processBlock is watched, so what setZones, the loader and the MIDI buffer allocate
        // does not count.
        total += host::rt::watch (nullptr, false, [&] { p->processBlock (buffer, midi); }).counts;
        p->loading().collectLoadedSamples();
    }
    qtest::expectNoAllocationsOrLocks (total);

    // Every sample but the kit's last is gone by now, freed on this thread.
    p->loading().collectLoadedSamples();
    for (size_t i = 0; i + 1 < retiredSamples.size(); ++i)
    {
        // With three files in rotation an older entry may be the very sample the kit holds now,
        // and that one is rightly alive. The pointer from lock() is gone once the condition is
        // evaluated, so it cannot keep the sample from showing as expired.
        if (retiredSamples[i].lock() != p->editing().zones()[0].sample)
        {
            EXPECT_TRUE (retiredSamples[i].expired()) << "sample " << i;
        }
    }
}

TEST (TembrixArrival, RootAndLoopComeFromTheFileTheNameOrThePitch)
{
    Folder folder;
    struct Case
    {
        const char* what;
        const char* name;
        double hz;
        int unityNote; // -1: no sampler chunk
        int root;
        const char* says;
    };
    // Each tone is at the pitch of its expected root, so the cents stay near zero. The status text
    // counts note 60 as C3: 62 reads D3, 63 reads D#3 and 69 reads A3.
    const Case cases[] = {
        { "the file's root and loop", "looped.wav", 293.66, 62, 62, "its root from the file, D3: looped plays in tune across the keys" },
        // The name says A3 (57 where file names count C3 as 48); the tone sounds an octave up.
        { "a note name", "Pad A3.wav", 440.0, -1, 69, "its note from its name, A3: Pad A3 plays in tune across the keys" },
        { "the pitch", "pad.wav", 311.13, -1, 63, "found D#3: pad plays in tune across the keys" },
    };
    for (const auto& c : cases)
    {
        const auto file = folder.file (c.name);
        juce::StringPairArray metadata;
        if (c.unityNote >= 0)
        {
            // These are the keys under which JUCE's WAV format stores the sampler chunk. The file
            // has 48000 frames, so a loop from 12000 to 36000 becomes the fractions 0.25 and 0.75
            // checked below.
            metadata.set ("MidiUnityNote", juce::String (c.unityNote));
            metadata.set ("NumSampleLoops", "1");
            metadata.set ("Loop0Type", "0");
            metadata.set ("Loop0Start", "12000");
            metadata.set ("Loop0End", "36000");
        }
        ASSERT_TRUE (write (file, sine (c.hz, 48000.0, 1.0), 48000.0, metadata));
        auto p = prepared();
        p->setPlain ("mode", 1.0f);
        ASSERT_TRUE (p->loading().addFileOnKey (file.getFullPathName(), -1)) << c.what;
        ASSERT_TRUE (waitUntilLoaded (*p)) << c.what;
        const auto& z = p->editing().zones()[0];
        EXPECT_EQ (z.root, c.root) << c.what;
        EXPECT_NEAR (z.cents, 0.0f, 5.0f) << c.what;
        // The arrival flags are spent once used; left set, they would have the sound's root or
        // tempo worked out again over later edits.
        EXPECT_FALSE (z.loopAndRootOnArrival || z.tempoOnArrival) << c.what;
        EXPECT_EQ (p->statusText(), juce::String (c.says)) << c.what;
        EXPECT_EQ (z.loop, c.unityNote >= 0) << c.what;
        if (c.unityNote >= 0)
        {
            EXPECT_FLOAT_EQ (z.loopStart, 0.25f);
            EXPECT_FLOAT_EQ (z.loopEnd, 0.75f);
            EXPECT_EQ (z.loopCrossfade, 0.0f);
        }
    }
}

TEST (TembrixArrival, LevelTempoAndChokeOfASoundAddedOnAKey)
{
    Folder folder;
    struct Case
    {
        const char* name;
        float level; // peak
        float gain;
        float bpm;
        int choke;
    };
    // Gain is the distance in dB from the file's peak to -6, applied only outside the kept range:
    // -20 needs +14, and 0.99 is about -0.09, which needs -5.91. The 128 is read from the name,
    // and both hats get the same choke number, whatever the case of their letters.
    const Case cases[] = {
        { "quiet.wav", 0.1f, 14.0f, 0.0f, 0 },          // -20 dBFS: raised to peak at -6
        { "fine.wav", 0.5f, 0.0f, 0.0f, 0 },            // -6 dBFS lies within -12..-3: kept
        { "loud.wav", 0.99f, -5.91f, 0.0f, 0 },         // -0.09 dBFS: lowered
        { "Loop 128 BPM.wav", 0.5f, 0.0f, 128.0f, 0 },
        { "Closed Hat 3.wav", 0.5f, 0.0f, 0.0f, 1 },
        { "open hat.wav", 0.5f, 0.0f, 0.0f, 1 },
    };
    for (const auto& c : cases)
    {
        const auto file = folder.file (c.name);
        ASSERT_TRUE (write (file, sine (200.0, 48000.0, 1.5, 1, c.level), 48000.0, {}, 24));
        auto p = prepared();
        p->setPlain ("mode", 0.0f);
        ASSERT_TRUE (p->loading().addFileOnKey (file.getFullPathName(), 38)) << c.name;
        // Checked before waiting: the choke comes from the file's name, so it is there as soon as
        // the zone is.
        EXPECT_EQ (p->editing().zones()[0].choke, c.choke) << c.name;
        ASSERT_TRUE (waitUntilLoaded (*p)) << c.name;
        const auto& z = p->editing().zones()[0];
        EXPECT_NEAR (z.gain, c.gain, 0.05f) << c.name;
        EXPECT_NEAR (z.bpm, c.bpm, 0.01f) << c.name;
        EXPECT_FALSE (z.levelOnArrival || z.tempoOnArrival) << c.name;
    }
}

TEST (TembrixArrival, ALoopWithoutATempoIsMeasuredAtTheSongsTempo)
{
    // 3.3 s of six decaying hits at uneven times: a loop that says nothing of its tempo, in its
    // file, its name or its rhythm. Its bars are the nearest whole number of bars (at least one)
    // at the song's tempo, and its tempo what those bars make of its length.
    Folder folder;
    const auto file = folder.file ("groove.wav");
    const int frames = (int) (3.3 * rate);
    ASSERT_TRUE (write (file, makeAudio (1, frames, [] (int, int i)
    {
        // The hit times ascend, so the last one that has passed wins and the value ends as the
        // number of frames since the latest hit.
        double since = 1.0e9;
        for (double hit : { 0.0, 0.49, 1.17, 1.38, 2.34, 2.68 })
            if (i >= hit * rate)
                since = i - hit * rate;
        return 0.5f * (float) (std::exp (-since / 900.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 180.0 * since / rate));
    }), rate));

    struct Case
    {
        double songBpm, bars, bpm;
    };
    // A four-beat bar lasts 240 / bpm seconds, so 3.3 s is 3.3 * bpm / 240 bars: 1.24 at 90 gives
    // 1, 1.65 at 120 gives 2, 0.83 at 60 gives 1, 2.06 at 150 gives 2. The tempo is then bars *
    // 240 / 3.3, either 72.727 or 145.455.
    for (const auto& c : { Case { 90.0, 1.0, 72.727 }, Case { 120.0, 2.0, 145.455 }, Case { 60.0, 1.0, 72.727 }, Case { 150.0, 2.0, 145.455 } })
    {
        auto p = prepared();
        Transport t;
        t.bpm = c.songBpm;
        p->setPlayHead (&t);
        // The processor learns the song's tempo from a block it plays, so one short run has to
        // come before the file is added.
        play (*p, 0.05, {});
        // The transport is destroyed before the processor, which must not be left pointing at it.
        // The file is therefore added with no play head, at the tempo kept from the last block.
        p->setPlayHead (nullptr);
        ASSERT_TRUE (p->loading().addFileOnKey (file.getFullPathName(), -1));
        ASSERT_TRUE (waitUntilLoaded (*p));
        const auto& z = p->editing().zones().back();
        ASSERT_NE (z.sample, nullptr);
        ASSERT_GE (z.sample->onsets.size(), 4u) << "the fixture must read as a loop";
        ASSERT_FLOAT_EQ (z.sample->bpm, 0.0f) << "the fixture must have no tempo of its own";
        EXPECT_NEAR (z.bars, c.bars, 1.0e-4) << c.songBpm << " bpm";
        EXPECT_NEAR (z.bpm, c.bpm, 0.01) << c.songBpm << " bpm";
    }
}

TEST (TembrixArrival, EdgesThatAreNotNumbersStillLevelTheWholeSound)
{
    // A built-in sound is there at install, so the level pass runs at once.
    auto p = prepared();
    Zone z = zoneFor ("starter:kick", 36, 36);
    z.levelOnArrival = true;
    // Every ordering comparison with NaN is false, so a simple range check can let it through.
    // Both edges must fall back to the whole sound.
    z.start = std::numeric_limits<float>::quiet_NaN();
    z.end = std::numeric_limits<float>::infinity();
    p->editing().setZones ({ z });
    const auto& kick = p->editing().zones()[0];
    ASSERT_NE (kick.sample, nullptr);
    // The expected gain is worked out from the full length of the first channel: a peak of -2 dB,
    // say, would need -4 to reach -6.
    const double peakDb = juce::Decibels::gainToDecibels ((double) kick.sample->audio.getMagnitude (0, 0, kick.sample->getNumFrames()));
    EXPECT_NEAR (kick.gain, -6.0 - peakDb, 0.01);
    EXPECT_FALSE (kick.levelOnArrival);
}

TEST (TembrixLoading, TwentyInstancesGoneWhileLoadingLeaveNothingBehind)
{
    // Each instance asks for a long file and two short ones and goes away at once or after a
    // first collection: no instance may take near the loader's stop wait, and no sample it made
    // may outlive it.
    Folder folder;
    const auto longFile = folder.file ("long.wav");
    ASSERT_TRUE (write (longFile, sine (110.0, 48000.0, 40.0, 2, 0.3f), 48000.0));
    const auto a = folder.file ("a.wav"), b = folder.file ("b.flac");
    ASSERT_TRUE (write (a, sine (330.0, 48000.0, 0.5), 48000.0));
    ASSERT_TRUE (write (b, sine (440.0, 44100.0, 0.5, 2), 44100.0));

    std::vector<std::weak_ptr<Sample>> made;
    juce::uint32 slowest = 0;
    for (int i = 0; i < 20; ++i)
    {
        auto p = prepared();
        // The short file comes first because the odd rounds wait for zone 0 alone, and go on
        // without waiting for the long file.
        p->editing().setZones ({ zoneFor (a.getFullPathName(), 0, 40), zoneFor (longFile.getFullPathName(), 41, 80),
                       zoneFor (b.getFullPathName(), 81, 127) });
        if (i % 2 == 1)
        {
            qtest::pumpUntil ([&] { return p->editing().zones()[0].sample != nullptr; }, 20000);
            // Key 20 belongs to the first zone, so the instance goes away just after a voice has
            // played its sample.
            play (*p, 0.05, { on (0.0, 20) });
        }
        for (const auto& z : p->editing().zones())
            if (z.sample != nullptr)
                made.push_back (z.sample);
        const auto started = juce::Time::getMillisecondCounter();
        // Only the destruction is timed, and the slowest single instance is held to the limit, not
        // the sum of all twenty.
        p.reset();
        slowest = std::max (slowest, juce::Time::getMillisecondCounter() - started);
    }
    EXPECT_LT (slowest, (juce::uint32) Loader::stopTimeoutMs);
    // Without this the loop below would pass with nothing to check if no instance had ever
    // received a sample.
    EXPECT_FALSE (made.empty());
    for (const auto& w : made)
        EXPECT_TRUE (w.expired());
}
TEST (TembrixLoading, AnInstanceGoneWhileItsLoaderIsHeldByAStalledFolderGoesInItsTimeAndKillsNothing)
{
    // A sound on a network folder that stalls: the loader's read does not return. Closing the
    // instance meanwhile (the host closing its project) must not wait for ever, nor kill the
    // loader's thread, which aborts the host; the thread ends alone once the folder answers.
    Folder folder;
    const auto far = folder.file ("far away.wav");
    ASSERT_TRUE (write (far, sine (330.0, 48000.0, 0.5), 48000.0));
    // Set up before the zone is installed, so that the loader's first open of the file is already
    // caught.
    qtest::StallAtOpen stall (far);
    auto p = prepared();
    p->editing().setZones ({ zoneFor (far.getFullPathName()) });
    // Waits until the loader is really inside the stalled open; closing any sooner would test an
    // ordinary stop.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return stall.held() > 0; }, 20000));

    const auto started = juce::Time::getMillisecondCounter();
    p.reset();
    const auto waited = juce::Time::getMillisecondCounter() - started;
    // The destructor may use up its whole stop wait here; the ten seconds on top are slack for a
    // busy machine.
    EXPECT_LT (waited, (juce::uint32) Loader::stopTimeoutMs + 10000u);
    // The count is shared by the whole process, so exactly one holds only if no earlier test has
    // left a worker running.
    EXPECT_EQ (platform::Worker::leftRunning(), 1);

    stall.release();
    // Waiting for zero also keeps the thread from outliving the test's folder and from being
    // counted in later tests.
    EXPECT_TRUE (qtest::pumpUntil ([] { return platform::Worker::leftRunning() == 0; }, 20000))
        << "the loader's thread ended by itself once the folder answered";
}
} // namespace qv::sampler
