// Decoding sound files and the loader thread: formats, tempo, root and loop metadata, the length
// and channel limits, damaged files, merged requests and stopping.

#include "platform/Worker.h"
#include "sampler/dsp/Loader.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"
#include "testing/Measure.h"
#include "testing/OpenHooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace qv::sampler
{
namespace
{
using namespace testfiles;

struct Decoder
{
    Decoder() { formats.registerBasicFormats(); }
    NamedSample decode (const juce::File& f) { return decodeSampleFile (formats, f.getFullPathName()); }
    juce::AudioFormatManager formats;
};

/** Waits (generously) until the loader has handed out the given number of results. */
std::vector<NamedSample> waitForResults (Loader& loader, size_t count, int timeoutMs = 20000)
{
    std::vector<NamedSample> all;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (all.size() < count && juce::Time::getMillisecondCounter() < deadline)
    {
        for (auto& r : loader.takeResults())
            all.push_back (std::move (r));
        if (all.size() < count)
            juce::Thread::yield();
    }
    return all;
}
} // namespace

TEST (LoaderDecode, ReadsWavAiffAndFlacWithTheirRateAndChannels)
{
    Folder folder;
    struct Case
    {
        const char* name;
        int channels;
        double rate;
    };
    const Case cases[] = { { "tone.wav", 1, 48000.0 }, { "tone.aif", 2, 44100.0 }, { "tone.flac", 2, 96000.0 },
                           { "tone.aiff", 1, 22050.0 } };
    for (const auto& c : cases)
    {
        const auto file = folder.file (c.name);
        ASSERT_TRUE (write (file, sine (440.0, c.rate, 1.0, c.channels), c.rate)) << c.name;
        Decoder d;
        const auto r = d.decode (file);
        ASSERT_NE (r.sample, nullptr) << c.name << ": " << r.problem;
        EXPECT_TRUE (r.problem.isEmpty());
        EXPECT_EQ (r.name, file.getFullPathName());
        EXPECT_EQ (r.sample->getNumChannels(), c.channels) << c.name;
        EXPECT_EQ (r.sample->sampleRate, c.rate);
        EXPECT_EQ (r.sample->getNumFrames(), (int) c.rate);
        EXPECT_NEAR (qtest::peak (qtest::channel (r.sample->audio, c.channels - 1)), 0.5, 0.01);
        // Analysed before it is handed out.
        EXPECT_NEAR (r.sample->pitch, 69.0f, 0.05f) << c.name;
        EXPECT_EQ (r.sample->overview.size(), 2048u);
    }
}

// JUCE's Ogg Vorbis reader gives floats and names 16 bits: the rule against floating point in
// other widths is the plain formats' alone, whose readers would take integers for floats.
TEST (LoaderDecode, OggVorbisReadsAsTheOtherFormatsDo)
{
    Folder folder;
    for (const auto& [channels, rate] : { std::pair { 1, 44100.0 }, std::pair { 2, 48000.0 } })
    {
        SCOPED_TRACE (channels);
        const auto file = folder.file ("tone.ogg");
        ASSERT_TRUE (write (file, sine (440.0, rate, 1.0, channels), rate));
        Decoder d;
        const auto r = d.decode (file);
        ASSERT_NE (r.sample, nullptr) << r.problem;
        EXPECT_TRUE (r.problem.isEmpty()) << r.problem;
        EXPECT_EQ (r.sample->getNumChannels(), channels);
        EXPECT_EQ (r.sample->sampleRate, rate);
        EXPECT_EQ (r.sample->getNumFrames(), (int) rate);
        EXPECT_TRUE (qtest::allFinite (r.sample->audio));
        EXPECT_NEAR (qtest::peak (qtest::channel (r.sample->audio, channels - 1)), 0.5, 0.05);
        EXPECT_NEAR (r.sample->pitch, 69.0f, 0.05f);
        // The browser and the import's check open it through the same door.
        const auto reader = openSoundFile (d.formats, file);
        ASSERT_NE (reader, nullptr);
        EXPECT_TRUE (reader->usesFloatingPointData);
    }
}

TEST (LoaderDecode, ThreeOrMoreChannelsAreReadAsTheirFirstTwo)
{
    Folder folder;
    for (int channels : { 3, 6 })
    {
        const auto file = folder.file ("multi" + juce::String (channels) + ".wav");
        ASSERT_TRUE (write (file, makeAudio (channels, 4800, [] (int c, int) { return 0.1f * (float) (c + 1); }), 48000.0));
        Decoder d;
        const auto r = d.decode (file);
        ASSERT_NE (r.sample, nullptr) << r.problem;
        ASSERT_EQ (r.sample->getNumChannels(), 2);
        EXPECT_NEAR (r.sample->audio.getSample (0, 100), 0.1f, 1e-3f);
        EXPECT_NEAR (r.sample->audio.getSample (1, 100), 0.2f, 1e-3f);
    }
}

TEST (LoaderDecode, DecodingStopsAtFiveMinutes)
{
    // Six minutes at a low rate keep the file small; the limit is in seconds, whatever the rate.
    Folder folder;
    const auto file = folder.file ("long.wav");
    ASSERT_TRUE (write (file, sine (50.0, 1000.0, 360.0), 1000.0));
    Decoder d;
    const auto r = d.decode (file);
    ASSERT_NE (r.sample, nullptr) << r.problem;
    EXPECT_EQ (r.sample->getNumFrames(), 300000);
    EXPECT_TRUE (r.problem.isEmpty());
}

TEST (LoaderTempo, FromAcidChunksAppleBeatsAndFileNames)
{
    struct Case
    {
        const char* what;
        const char* fileName;
        float acidTempo; // < 0: no acid chunk
        juce::uint32 acidBeats;
        double seconds;
        float bpm;
        float bars;
        bool hasTempo;
    };
    const Case cases[] = {
        { "acid tempo and beats", "loop.wav", 120.0f, 8, 4.0, 120.0f, 2.0f, true },
        { "acid beats alone", "loop.wav", 0.0f, 16, 4.0, 240.0f, 4.0f, true },
        { "acid tempo alone", "loop.wav", 96.0f, 0, 5.0, 96.0f, 2.0f, true },
        { "tempo in the name", "Loop 128 BPM.wav", -1.0f, 0, 3.75, 128.0f, 2.0f, true },
        { "fractional tempo in the name", "beat_92.5bpm.wav", -1.0f, 0, 2.0, 92.5f, (float) (92.5 * 2.0 / 240.0), true },
        { "a name tempo out of range", "loop 300bpm.wav", -1.0f, 0, 2.0, 0.0f, 0.0f, false },
        { "the acid chunk wins over the name", "Loop 90 bpm.wav", 140.0f, 0, 2.0, 140.0f, (float) (140.0 * 2.0 / 240.0), true },
        { "an acid tempo out of range falls to the name", "Loop 100 bpm.wav", 500.0f, 0, 2.4, 100.0f, 1.0f, true },
        { "nothing", "pad.wav", -1.0f, 0, 2.0, 0.0f, 0.0f, false },
    };
    Folder folder;
    for (const auto& c : cases)
    {
        HandWav wav;
        wav.rate = 8000;
        wav.frames = sineFrames (220.0, wav.rate, (int) (c.seconds * wav.rate));
        if (c.acidTempo >= 0.0f)
            wav.addAcid (c.acidTempo, c.acidBeats);
        const auto file = folder.file (c.fileName);
        ASSERT_TRUE (wav.writeTo (file));
        Decoder d;
        const auto r = d.decode (file);
        ASSERT_NE (r.sample, nullptr) << c.what << ": " << r.problem;
        EXPECT_EQ (r.sample->hasTempo, c.hasTempo) << c.what;
        EXPECT_NEAR (r.sample->bpm, c.bpm, 1e-3f) << c.what;
        EXPECT_NEAR (r.sample->bars, c.bars, 1e-3f) << c.what;
    }
}

TEST (LoaderTempo, AppleBeatsCountWhenThereAreNoAcidBeats)
{
    Sample s;
    s.audio.setSize (1, 4 * 8000);
    s.sampleRate = 8000.0;
    juce::StringPairArray metadata;
    metadata.set ("apple beats", "8");
    readTempo (s, metadata, "/x/loop.aif");
    EXPECT_FLOAT_EQ (s.bpm, 120.0f);
    EXPECT_FLOAT_EQ (s.bars, 2.0f);
    EXPECT_TRUE (s.hasTempo);
}

TEST (LoaderMetadata, RootAndLoopFromTheSamplerChunk)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> values;
        int root;
        float cents;
        double loopStart;
        double loopEnd;
    };
    const Case cases[] = {
        { "unity 60 alone says nothing", { { "MidiUnityNote", "60" } }, -1, 0.0f, -1, -1 },
        { "unity 61", { { "MidiUnityNote", "61" } }, 61, 0.0f, -1, -1 },
        { "unity 60 with a pitch fraction", { { "MidiUnityNote", "60" }, { "MidiPitchFraction", "2147483648" } }, 60, 50.0f, -1, -1 },
        { "unity 60 with a loop", { { "MidiUnityNote", "60" }, { "NumSampleLoops", "1" }, { "Loop0Start", "100" }, { "Loop0End", "4000" } },
          60, 0.0f, 100, 4000 },
        { "a loop of 16 frames is none", { { "NumSampleLoops", "1" }, { "Loop0Start", "100" }, { "Loop0End", "116" } }, -1, 0.0f, -1, -1 },
        { "a loop past the end is none", { { "NumSampleLoops", "1" }, { "Loop0Start", "0" }, { "Loop0End", "8002" } }, -1, 0.0f, -1, -1 },
        { "a loop ending one past the end fits", { { "NumSampleLoops", "1" }, { "Loop0Start", "0" }, { "Loop0End", "8001" } }, -1, 0.0f, 0, 8001 },
        { "a negative loop start is none", { { "NumSampleLoops", "1" }, { "Loop0Start", "-5" }, { "Loop0End", "400" } }, -1, 0.0f, -1, -1 },
        { "a unity note out of range", { { "MidiUnityNote", "200" } }, -1, 0.0f, -1, -1 },
    };
    for (const auto& c : cases)
    {
        Sample s;
        s.audio.setSize (1, 8000);
        juce::StringPairArray metadata;
        for (const auto& [k, v] : c.values)
            metadata.set (k, v);
        readRootAndLoop (s, metadata);
        EXPECT_EQ (s.rootFromFile, c.root) << c.what;
        EXPECT_NEAR (s.centsFromFile, c.cents, 1e-3f) << c.what;
        EXPECT_EQ (s.loopStartFromFile, c.loopStart) << c.what;
        EXPECT_EQ (s.loopEndFromFile, c.loopEnd) << c.what;
    }
}

TEST (LoaderMetadata, ASamplerChunkWrittenByJuceIsReadBack)
{
    Folder folder;
    const auto file = folder.file ("looped.wav");
    juce::StringPairArray metadata;
    metadata.set ("MidiUnityNote", "61");
    metadata.set ("NumSampleLoops", "1");
    metadata.set ("Loop0Type", "0");
    metadata.set ("Loop0Start", "1000");
    metadata.set ("Loop0End", "30000");
    ASSERT_TRUE (write (file, sine (277.18, 48000.0, 1.0), 48000.0, metadata));
    Decoder d;
    const auto r = d.decode (file);
    ASSERT_NE (r.sample, nullptr) << r.problem;
    EXPECT_EQ (r.sample->rootFromFile, 61);
    EXPECT_EQ (r.sample->loopStartFromFile, 1000.0);
    EXPECT_EQ (r.sample->loopEndFromFile, 30000.0);
    EXPECT_NEAR (r.sample->pitch, 61.0f, 0.05f);
}

TEST (LoaderMetadata, ASamplerChunkAfterTheAudioIsStillRead)
{
    // Many editors append their loop chunk after the audio: the check that steps over the audio
    // to see it must not turn such files away.
    HandWav wav;
    wav.frames = sineFrames (440.0, 48000.0, 48000);
    juce::MemoryOutputStream smpl;
    for (int i = 0; i < 3; ++i)
        smpl.writeInt (0);
    smpl.writeInt (69); // root
    for (int i = 0; i < 3; ++i)
        smpl.writeInt (0);
    smpl.writeInt (1); // loops
    smpl.writeInt (0);
    for (int v : { 0, 0, 1000, 30000, 0, 0 })
        smpl.writeInt (v);
    wav.chunksAfterAudio.push_back ({ "smpl", smpl.getMemoryBlock() });
    Folder folder;
    const auto file = folder.file ("late-loop.wav");
    ASSERT_TRUE (wav.writeTo (file));
    Decoder d;
    const auto r = d.decode (file);
    ASSERT_NE (r.sample, nullptr) << r.problem;
    EXPECT_EQ (r.sample->rootFromFile, 69);
    EXPECT_EQ (r.sample->loopStartFromFile, 1000.0);
    EXPECT_EQ (r.sample->loopEndFromFile, 30000.0);
}

TEST (LoaderDecode, DamagedFilesGiveOneShortSentenceAndNoSample)
{
    Folder folder;
    struct Case
    {
        const char* what;
        const char* name;
        std::function<void (const juce::File&)> make;
        const char* says;
    };
    HandWav headerOnly;
    // JUCE's WAV reader copies through a buffer of 5760 bytes: a frame wider than that never
    // advances, and the read would spin for ever.
    HandWav wideFrames;
    wideFrames.channels = 3000;
    wideFrames.frames.assign (3000 * 4, 100);
    HandWav hugeRate;
    hugeRate.rate = 0x7fffffff;
    hugeRate.frames = sineFrames (100.0, 48000.0, 1000);
    // A sampler chunk claiming 2 GB with 0x0fffffff loops before the audio: JUCE's reader would
    // allocate the 2 GB and walk a loop for every 24 of them, holding the loader for minutes; and
    // the audio behind a chunk running past the file's end cannot be found. (Such a chunk after
    // the audio is only left out: see WaveShapesTest.)
    const auto lyingChunk = [] (const char* id, juce::uint32 claimed)
    {
        HandWav wav;
        wav.frames = sineFrames (440.0, 48000.0, 4800);
        juce::MemoryOutputStream body;
        for (int i = 0; i < 7; ++i)
            body.writeInt (0);
        body.writeInt (0x0fffffff); // loops
        body.writeInt (0);
        for (int i = 0; i < 6; ++i)
            body.writeInt (i * 100);
        wav.chunks.push_back ({ id, body.getMemoryBlock() });
        auto bytes = wav.bytes();
        auto* raw = static_cast<char*> (bytes.getData());
        // The chunk's own header: the first of its id.
        const size_t end = bytes.getSize() - 8;
        for (size_t i = 12; i <= end; ++i)
            if (std::memcmp (raw + i, id, 4) == 0)
            {
                const auto field = juce::ByteOrder::swapIfBigEndian (claimed); // little-endian
                std::memcpy (raw + i + 4, &field, 4);
                break;
            }
        return bytes;
    };
    const Case cases[] = {
        { "a sampler chunk claiming 2 GB", "smpl.wav", [&] (const juce::File& f)
          {
              const auto bytes = lyingChunk ("smpl", 2012443196u);
              f.replaceWithData (bytes.getData(), bytes.getSize());
          }, "is not a sound file" },
        { "a cue chunk running past the end of the file", "cue.wav", [&] (const juce::File& f)
          {
              const auto bytes = lyingChunk ("cue ", 200000u);
              f.replaceWithData (bytes.getData(), bytes.getSize());
          }, "is not a sound file" },
        { "an empty file", "empty.wav", [] (const juce::File& f) { f.create(); }, "is not a sound file" },
        { "text", "text.wav", [] (const juce::File& f) { f.replaceWithText ("not a sound at all"); }, "is not a sound file" },
        { "a header and no frames", "header.wav", [&] (const juce::File& f) { headerOnly.writeTo (f); }, "holds no sound" },
        { "random bytes as FLAC", "noise.flac", [] (const juce::File& f)
          {
              juce::MemoryBlock bytes (4096);
              juce::Random random (5);
              random.fillBitsRandomly (bytes.getData(), bytes.getSize());
              f.replaceWithData (bytes.getData(), bytes.getSize());
          }, "is not a sound file" },
        { "random bytes as MP3", "noise.mp3", [] (const juce::File& f)
          {
              juce::MemoryBlock bytes (4096);
              juce::Random random (6);
              random.fillBitsRandomly (bytes.getData(), bytes.getSize());
              f.replaceWithData (bytes.getData(), bytes.getSize());
          }, "" },
        { "an absurd sample rate", "rate.wav", [&] (const juce::File& f) { hugeRate.writeTo (f); }, "sample rate" },
        { "3000 channels", "wide.wav", [&] (const juce::File& f) { wideFrames.writeTo (f); }, "channels" },
        { "no such file", "gone.wav", [] (const juce::File&) {}, "is missing" },
    };
    for (const auto& c : cases)
    {
        const auto file = folder.file (c.name);
        c.make (file);
        Decoder d;
        const auto r = d.decode (file);
        if (juce::String (c.says).isEmpty() && r.sample != nullptr)
            continue; // MP3 frames may be found in noise; decoding it must only be safe
        EXPECT_EQ (r.sample, nullptr) << c.what;
        EXPECT_TRUE (r.problem.startsWith (c.name)) << c.what << ": " << r.problem;
        EXPECT_TRUE (r.problem.contains (c.says)) << c.what << ": " << r.problem;
        EXPECT_FALSE (r.problem.containsChar ('\n'));
    }
}

// JUCE's FLAC reader takes the length the stream info claims and reads silence for what the file
// lacks: a header claiming 2^36 - 1 frames made a 42-byte file a five-minute silent sound after
// seconds of work and hundreds of megabytes. A claim beyond what the file's bytes could hold is
// refused at once; an honest file, and one claiming what its frames could hold, still load.
TEST (LoaderDecode, AFlacHeaderClaimingMoreThanItsSizeCouldHoldIsRefusedAtOnce)
{
    Folder folder;
    const auto honest = folder.file ("honest.flac");
    ASSERT_TRUE (write (honest, sine (440.0, 44100.0, 0.5, 2), 44100.0));
    juce::MemoryBlock tone;
    honest.loadFileAsData (tone);
    const juce::uint64 never = (juce::uint64 (1) << 36) - 1;
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool loads;
    } cases[] = {
        { "a header alone claiming 2^36 - 1 frames", flacHeaderClaiming (never), false },
        { "a header alone claiming one frame", flacHeaderClaiming (1), false },
        { "half a second claiming 2^36 - 1 frames", flacClaiming (tone, never), false },
        { "half a second as written", tone, true },
        { "half a second claiming a second", flacClaiming (tone, 44100), true },
    };
    for (const auto& c : cases)
    {
        ASSERT_GE (c.bytes.getSize(), 42u) << c.what;
        const auto file = folder.file ("claim.flac");
        file.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        Decoder d;
        NamedSample r;
        const auto cost = qtest::costOf ([&] { r = d.decode (file); });
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << c.what << ": " << spent;
        std::printf ("  %s: spent %s\n", c.what, spent.toRawUTF8());
        if (c.loads)
        {
            ASSERT_NE (r.sample, nullptr) << c.what << ": " << r.problem;
            EXPECT_GE (r.sample->getNumFrames(), 22050) << c.what;
            EXPECT_NEAR (qtest::peak (qtest::channel (r.sample->audio, 1)), 0.5, 0.01) << c.what;
        }
        else
        {
            EXPECT_EQ (r.sample, nullptr) << c.what;
            EXPECT_EQ (r.problem, describeLoadProblem (LoadProblem::unreadable, "claim.flac")) << c.what;
        }
    }
}

TEST (LoaderDecode, AFileCutShortKeepsThePartThatIsThere)
{
    // The header claims 10 s; 0.5 s was written. The rest must not be read as silence, and a
    // header claiming gigabytes must not make us allocate them.
    Folder folder;
    for (juce::int64 claimed : { (juce::int64) 48000 * 10 * 2, (juce::int64) 0x7ffffff0 })
    {
        HandWav wav;
        wav.frames = sineFrames (440.0, 48000.0, 24000);
        wav.claimedDataBytes = claimed;
        const auto file = folder.file ("cut.wav");
        ASSERT_TRUE (wav.writeTo (file));
        Decoder d;
        const auto r = d.decode (file);
        ASSERT_NE (r.sample, nullptr) << r.problem;
        EXPECT_LE (r.sample->getNumFrames(), 24000 + 64);
        EXPECT_GE (r.sample->getNumFrames(), 24000);
        EXPECT_EQ (r.problem, "cut.wav is cut short; the part that is there was loaded");
    }
}

TEST (LoaderDecode, ValuesThatAreNotNumbersInAFloatFileBecomeSilence)
{
    Folder folder;
    const auto file = folder.file ("float.wav");
    auto audio = sine (440.0, 48000.0, 0.5);
    audio.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (0, 200, std::numeric_limits<float>::infinity());
    ASSERT_TRUE (write (file, audio, 48000.0, {}, 32));
    Decoder d;
    const auto r = d.decode (file);
    ASSERT_NE (r.sample, nullptr) << r.problem;
    EXPECT_TRUE (qtest::allFinite (r.sample->audio));
    EXPECT_EQ (r.sample->audio.getSample (0, 100), 0.0f);
    EXPECT_EQ (r.sample->audio.getSample (0, 200), 0.0f);
    EXPECT_NEAR (r.sample->audio.getSample (0, 150), audio.getSample (0, 150), 1e-6f);
}

TEST (LoaderDecode, PipesAndDevicesAreMissingAndNeverOpened)
{
    Folder folder;
    const auto pipe = folder.file ("pipe.wav");
    ASSERT_TRUE (qtest::makePipe (pipe));
    const auto link = [&folder] (const juce::String& name, const juce::String& target)
    {
        const auto f = folder.file (name);
        EXPECT_EQ (::symlink (target.toRawUTF8(), f.getFullPathName().toRawUTF8()), 0);
        return f;
    };
    const juce::File cases[] = { pipe, link ("to pipe.wav", pipe.getFullPathName()), link ("zero.wav", "/dev/zero"),
                                 link ("null.wav", "/dev/null") };
    const qtest::PipeWatch watch ({ pipe });
    Decoder d;
    for (const auto& file : cases)
    {
        SCOPED_TRACE (file.getFileName());
        NamedSample r;
        const auto cost = qtest::costOf ([&] { r = d.decode (file); });
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        EXPECT_EQ (r.sample, nullptr);
        EXPECT_EQ (r.problem, file.getFileName() + " is missing");
    }
    EXPECT_FALSE (watch.released()) << "the pipe was opened";
}

// Another program may rename a pipe, a device or a file past the cap over a sound between the
// loader's check of it and its open: the loader reads only what it opened and judged, so each is
// missing at once, and the pipe is never waited on.
TEST (LoaderDecode, ASoundSwappedAfterItsCheckIsMissingAndNeverWaitedOn)
{
    Folder folder;
    const auto pipe = folder.file ("pipe");
    ASSERT_TRUE (qtest::makePipe (pipe));
    const auto cases = qtest::swappedInKinds (pipe);
    const auto sound = folder.file ("x.wav"), swapIn = folder.file ("swap-in");
    const qtest::PipeWatch watch ({ pipe, sound });
    Decoder d;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        sound.deleteFile();
        ASSERT_TRUE (write (sound, sine (440.0, 48000.0, 0.5), 48000.0));
        ASSERT_TRUE (c.make (swapIn));
        const qtest::SwapAtOpen swap (sound, swapIn);
        NamedSample r;
        const auto cost = qtest::costOf ([&] { r = d.decode (sound); });
        EXPECT_TRUE (swap.swapped());
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        EXPECT_EQ (r.sample, nullptr);
        EXPECT_EQ (r.problem, "x.wav is missing");
    }
    EXPECT_FALSE (watch.released()) << "a pipe was opened and waited on";
}

TEST (LoaderDecode, HugeFloatValuesAreHeldInRangeAndImpossibleSampleFormatsAreRefused)
{
    Folder folder;
    struct Case
    {
        const char* name;
        int tag, bits;
        std::vector<float> values; // written as 32-bit floats, else as 16-bit words
        bool loads;
    };
    const Case cases[] = {
        { "huge.wav", 3, 32, { 3.0e38f, -3.0e38f, 0.5f, 3.0f, -200.0f, 1.0e30f }, true },
        { "float16.wav", 3, 16, { 0.25f, -0.25f, 0.5f, 0.75f }, false },
        { "float64.wav", 3, 64, { 0.25f, -0.25f, 0.5f, 0.75f }, false },
        { "int12.wav", 1, 12, { 0.25f, -0.25f, 0.5f, 0.75f }, false },
    };
    Decoder d;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Enough frames to be a sound; the values repeat.
        std::vector<float> frames;
        for (int i = 0; i < 4800; ++i)
            frames.push_back (c.values[(size_t) i % c.values.size()]);
        std::vector<juce::int16> words;
        for (const float v : frames)
            words.push_back ((juce::int16) juce::jlimit (-32768.0f, 32767.0f, v * 20000.0f));
        // Other widths carry the 16-bit words as their data, however the header reads it.
        const bool floats = c.bits == 32;
        const void* data = floats ? (const void*) frames.data() : (const void*) words.data();
        const size_t bytes = floats ? frames.size() * sizeof (float) : words.size() * sizeof (juce::int16);
        const auto file = folder.file (c.name);
        const auto wav = qtest::waveBytes (c.tag, 1, 48000, c.bits, data, bytes);
        ASSERT_TRUE (file.replaceWithData (wav.getData(), wav.getSize()));

        const auto r = d.decode (file);
        if (! c.loads)
        {
            EXPECT_EQ (r.sample, nullptr);
            EXPECT_EQ (r.problem, juce::String (c.name) + " is not a sound file we can read");
            continue;
        }
        ASSERT_NE (r.sample, nullptr) << r.problem;
        const auto& audio = r.sample->audio;
        ASSERT_TRUE (qtest::allFinite (audio));
        EXPECT_LE (audio.getMagnitude (0, 0, audio.getNumSamples()), maxSampleMagnitude);
        // What a library may hold above full scale is kept as it is.
        for (int i : { 2, 3, 4 })
            EXPECT_EQ (audio.getSample (0, i), frames[(size_t) i]) << i;
        EXPECT_EQ (audio.getSample (0, 0), maxSampleMagnitude);
        EXPECT_EQ (audio.getSample (0, 1), -maxSampleMagnitude);
        // Gains and sums of many voices stay finite over what is loaded.
        float sum = 0.0f;
        for (int i = 0; i < audio.getNumSamples(); ++i)
            sum += audio.getSample (0, i) * 1000.0f * 128.0f;
        EXPECT_TRUE (std::isfinite (sum));
    }
}

TEST (LoaderDecode, AFileThatIsNotAbsoluteIsNotOpened)
{
    Decoder d;
    const auto r = decodeSampleFile (d.formats, "sounds/kick.wav");
    EXPECT_EQ (r.sample, nullptr);
    EXPECT_FALSE (r.problem.isEmpty());
}

//==============================================================================
TEST (LoaderThread, RepeatedRequestsForOnePathCostOneDecode)
{
    Folder folder;
    const auto a = folder.file ("a.wav"), b = folder.file ("b.wav");
    ASSERT_TRUE (write (a, sine (220.0, 48000.0, 2.0), 48000.0));
    ASSERT_TRUE (write (b, sine (330.0, 48000.0, 0.5), 48000.0));

    Loader loader;
    {
        // Held, so the loader cannot take a path before every request is in.
        const juce::ScopedLock sl (loader.getLock());
        for (int i = 0; i < 5; ++i)
            loader.request (a.getFullPathName());
        loader.request (b.getFullPathName());
    }
    loader.request (a.getFullPathName()); // queued or being decoded: dropped either way

    auto results = waitForResults (loader, 2);
    ASSERT_EQ (results.size(), 2u);
    EXPECT_EQ (results[0].name, a.getFullPathName());
    EXPECT_EQ (results[1].name, b.getFullPathName());
    ASSERT_NE (results[0].sample, nullptr);
    EXPECT_NEAR (results[1].sample->pitch, 64.0f, 0.1f);

    // Nothing more comes for the repeats.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (! loader.isIdle() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::yield();
    EXPECT_TRUE (loader.isIdle());
    EXPECT_TRUE (loader.takeResults().empty());

    // Once its result is out, a path may be asked again, and it is decoded anew.
    loader.request (a.getFullPathName());
    auto again = waitForResults (loader, 1);
    ASSERT_EQ (again.size(), 1u);
    ASSERT_NE (again[0].sample, nullptr);
    EXPECT_NE (again[0].sample.get(), results[0].sample.get());
}

TEST (LoaderThread, FailuresArriveAsResultsWithTheirSentence)
{
    Folder folder;
    const auto bad = folder.file ("bad.wav");
    bad.replaceWithText ("RIFF nonsense");
    Loader loader;
    loader.request (bad.getFullPathName());
    auto results = waitForResults (loader, 1);
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].sample, nullptr);
    EXPECT_TRUE (results[0].problem.startsWith ("bad.wav"));
}

TEST (LoaderThread, APipeAskedForIsAnsweredAtOnceAndTheLoaderGoesInItsTime)
{
    // A loader blocked on a pipe could not be stopped: its end would kill the thread and abort
    // the host.
    Folder folder;
    const auto pipe = folder.file ("pipe.wav");
    ASSERT_TRUE (qtest::makePipe (pipe));
    const qtest::PipeWatch watch ({ pipe });
    std::vector<NamedSample> results;
    const auto cost = qtest::costOf ([&]
    {
        Loader loader;
        loader.request (pipe.getFullPathName());
        results = waitForResults (loader, 1);
    });
    juce::String spent;
    EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
    ASSERT_EQ (results.size(), 1u);
    EXPECT_EQ (results[0].sample, nullptr);
    EXPECT_EQ (results[0].problem, "pipe.wav is missing");
    EXPECT_FALSE (watch.released()) << "the pipe was opened";
}

TEST (LoaderThread, CanReadFileGoesByTheRegisteredFormats)
{
    Loader loader;
    for (const char* name : { "/x/a.wav", "/x/a.WAV", "/x/a.aif", "/x/a.aiff", "/x/a.flac", "/x/a.ogg", "/x/a.mp3" })
        EXPECT_TRUE (loader.canReadFile (juce::File (name))) << name;
    for (const char* name : { "/x/a.txt", "/x/a", "/x/a.mid" })
        EXPECT_FALSE (loader.canReadFile (juce::File (name))) << name;
}

TEST (LoaderThread, DestroyingItWhileALongFileDecodesReturnsWithinItsStopWait)
{
    // A long file at a high rate takes a while to decode and analyse; the loader must let go of
    // it, not be killed at the end of its stop wait.
    Folder folder;
    const auto file = folder.file ("long.wav");
    ASSERT_TRUE (write (file, sine (100.0, 96000.0, 60.0, 2, 0.3f), 96000.0));

    for (int round = 0; round < 3; ++round)
    {
        auto loader = std::make_unique<Loader>();
        loader->request (file.getFullPathName());
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (loader->getCurrentPath().isEmpty() && loader->takeResults().empty()
               && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::yield();
        const auto started = juce::Time::getMillisecondCounter();
        loader.reset();
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, (juce::uint32) Loader::stopTimeoutMs);
    }
}
TEST (LoaderThread, ALoaderHeldByAStalledFolderGoesWithinItsStopWaitAndIsNeverKilled)
{
    // A read from a stalled network folder does not return and sees no stop: the loader going
    // meanwhile must neither wait for ever nor kill its thread (which aborts the host). The
    // thread is left to end alone, and ends once the folder answers.
    Folder folder;
    const auto file = folder.file ("far away.wav");
    ASSERT_TRUE (write (file, sine (440.0, 48000.0, 0.5), 48000.0));
    qtest::StallAtOpen stall (file);
    auto loader = std::make_unique<Loader>();
    loader->request (file.getFullPathName());
    ASSERT_TRUE (stall.waitUntilHeld());

    const auto started = juce::Time::getMillisecondCounter();
    loader.reset();
    const auto waited = juce::Time::getMillisecondCounter() - started;
    EXPECT_LT (waited, (juce::uint32) Loader::stopTimeoutMs + 10000u);
    EXPECT_EQ (platform::Worker::leftRunning(), 1);
    EXPECT_EQ (stall.held(), 1);

    stall.release();
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (platform::Worker::leftRunning() > 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (2);
    EXPECT_EQ (platform::Worker::leftRunning(), 0) << "the thread ended by itself once the folder answered";
}
} // namespace qv::sampler
