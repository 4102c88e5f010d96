// Takes from the recorder to the kit: the file saveTake writes (read back: where it starts, its
// fades, mono or stereo, 24 bits, its name), what it refuses and says, a take kept when it cannot
// be written, and the sound addTakeAsSound makes of it (keys, mode, status, the next key), down to
// a chop take cut into parts by the timer once its sample is in.

#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/processor/UserFolders.h"
#include "sampler/tests/TembrixTestSupport.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
// Drives a prepared processor without an audio device: record() feeds frames to the recorder by
// hand, the tests call saveTake and addTakeAsSound on the preview, and readBack() decodes the
// written file for comparison. GoogleTest builds a new fixture for each test, so the kit, the
// recorder and the folder start fresh, while recordingsTestRoot is shared by the whole program and
// has to be put back afterwards.
struct Takes : ::testing::Test
{
    // Declared before the processor, so it is destroyed after it.
    testfiles::Folder folder;
    std::unique_ptr<TembrixProcessor> p = gtest::prepared();

    // The path is set but the directory is not made here, so a test that saves straight away also
    // relies on saveTake making it.
    void SetUp() override { recordingsTestRoot = folder.dir.getChildFile ("Recordings").getFullPathName(); }
    void TearDown() override { recordingsTestRoot = {}; }

    /** A take of these frames, recorded through the recorder's own calls and finished. */
    void record (const std::vector<float>& left, const std::vector<float>& right)
    {
        // The order matters: buffers first, then a press that arms, then the frames in one block,
        // then a second press that finishes. A failed ASSERT leaves only this function, not the
        // test that called it, which would carry on with no finished take.
        p->preview().prepareTakeBuffers();
        p->preview().pressRecord();
        ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::armed);
        p->preview().recorder().process (left.data(), right.data(), (int) left.size(), -1, 0.0);
        p->preview().pressRecord();
        ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::done);
    }

    /** frames frames of silence with a steady 0.5 from loudFrom to loudTo. */
    static std::vector<float> take (int frames, int loudFrom, int loudTo)
    {
        std::vector<float> x ((size_t) frames, 0.0f);
        // The loud stretch is half open, and its end is held to the length, so a loudTo past the
        // end simply means loud to the last frame.
        for (int i = loudFrom; i < std::min (loudTo, frames); ++i)
            x[(size_t) i] = 0.5f;
        return x;
    }

    // The zeros are what a failed read gives back, so a missing or unreadable file shows up in the
    // callers as wrong channels, bits or length.
    struct Read
    {
        int channels = 0, bits = 0;
        juce::AudioBuffer<float> audio;
    };
    static Read readBack (const juce::String& path)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (path)));
        Read r;
        if (reader == nullptr)
            return r;
        r.channels = (int) reader->numChannels;
        r.bits = (int) reader->bitsPerSample;
        // The buffer is sized from the reader before reading, because read() fills the channels it
        // is given and does not grow them.
        r.audio.setSize (r.channels, (int) reader->lengthInSamples);
        reader->read (&r.audio, 0, (int) reader->lengthInSamples, 0, true, true);
        return r;
    }
};
} // namespace

TEST_F (Takes, TheFileStartsJustBeforeTheSoundEndsJustAfterItAndFades)
{
    struct Case
    {
        const char* what;
        int frames, loudFrom, loudTo;
        int length, fade;
        int startsAt; // the take frame the file starts with
    };
    // Expected numbers at 48000 frames a second. The first file runs from 100 - 96 = 4 to 10000 +
    // 2400 = 12400, so 12396 frames. In the second 50 - 96 would fall before the take, so it
    // starts at 0. The last two are loud to their end, leaving no room for the 2400-frame tail. A
    // 240-frame fade fits in 2000 frames, but 400 frames get only a quarter of their length, 100.
    const Case cases[] = {
        { "sound from frame 100: 96 frames (2 ms) before it", 20000, 100, 10000, 12400 - 4, 240, 4 },
        { "sound from frame 50: from the start", 20000, 50, 10000, 10000 + 2400, 240, 0 },
        { "2000 frames: 240-frame fades", 2000, 0, 2000, 2000, 240, 0 },
        { "400 frames: 100-frame fades", 400, 0, 400, 400, 100, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto x = take (c.frames, c.loudFrom, c.loudTo);
        record (x, x);
        const auto path = p->preview().saveTake();
        ASSERT_TRUE (path.isNotEmpty()) << p->statusText();
        EXPECT_EQ (p->preview().recorder().state.load(), InputRecorder::idle);
        EXPECT_EQ (p->preview().lastTakeFile(), path);
        // The length is that of the trimmed file, not of the recording: 12396 / 48000 = 0.25825
        // seconds in the first case.
        EXPECT_NEAR (p->preview().lastTakeSeconds(), c.length / 48000.0, 1.0e-9);
        const auto r = readBack (path);
        EXPECT_EQ (r.bits, 24);
        EXPECT_EQ (r.channels, 1) << "equal sides make a mono file";
        ASSERT_EQ (r.audio.getNumSamples(), c.length);
        const float* y = r.audio.getReadPointer (0);
        // Where the sound begins, counted in file frames: 100 - 4 = 96 in the first case, which is
        // still inside the 240-frame fade.
        const int soundAt = c.loudFrom - c.startsAt;
        EXPECT_EQ (y[0], 0.0f) << "faded in from nothing";
        if (soundAt >= c.fade)
        {
            EXPECT_EQ (y[soundAt - 1], 0.0f);
            EXPECT_NEAR (y[soundAt], 0.5f, 1.0e-5f);
        }
        else
        {
            // With a fade of 240, frame 120 has a gain of 120 / 240, so 0.5 becomes 0.25; from
            // frame 240 on the level is whole.
            EXPECT_NEAR (y[c.fade / 2], 0.5f * (float) (c.fade / 2) / (float) c.fade, 1.0e-3f) << "half way up the fade";
            EXPECT_NEAR (y[c.fade], 0.5f, 1.0e-5f);
        }
        // The fade-out can only be measured when the sound reaches the end of the file; otherwise
        // the fade falls on the silent tail.
        if (c.loudTo >= c.frames)
        {
            EXPECT_NEAR (y[c.length - c.fade - 1], 0.5f, 1.0e-5f);
            EXPECT_NEAR (y[c.length - c.fade / 2], 0.5f * (float) (c.fade / 2) / (float) c.fade, 3.0e-3f) << "half way down";
        }
        // The last frame may keep at most one step of the fade, 0.5 / 240 or about 0.0021 for the
        // long fade, plus a small allowance.
        EXPECT_LT (std::abs (y[c.length - 1]), 0.5f / c.fade + 1.0e-4f);
        juce::File (path).deleteFile();
    }
}

TEST_F (Takes, SidesThatDifferMakeAStereoFileLookedAtEverySeventhFrame)
{
    struct Case
    {
        const char* what;
        int frame;
        int channels;
    };
    // Past the fade-in, where the sides keep their difference whole.
    for (const auto& c : { Case { "a difference at frame 700 (7 x 100)", 700, 2 }, Case { "only at frame 703", 703, 1 } })
    {
        SCOPED_TRACE (c.what);
        const auto left = take (4000, 0, 4000);
        auto right = left;
        // About 84 steps of a 24-bit sample, so the difference is far too small to hear yet would
        // survive in the file. The take is loud from frame 0, so nothing is trimmed from its start
        // and frame 700 is a multiple of 7 in the take and in the file alike.
        right[(size_t) c.frame] += 0.00001f;
        record (left, right);
        const auto path = p->preview().saveTake();
        ASSERT_TRUE (path.isNotEmpty());
        const auto r = readBack (path);
        EXPECT_EQ (r.channels, c.channels);
        juce::File (path).deleteFile();
    }
}

TEST_F (Takes, NamesTakeTheTimeAndABracketedNumberWhenTaken)
{
    // Whatever second the save falls in, the plain name is taken already.
    const auto dir = juce::File (recordingsTestRoot);
    dir.createDirectory();
    const auto now = juce::Time::getCurrentTime();
    for (int s = 0; s < 4; ++s)
        dir.getChildFile ("Take " + (now + juce::RelativeTime::seconds (s)).formatted ("%Y-%m-%d %H.%M.%S") + ".wav").create();
    const auto x = take (3000, 0, 3000);
    record (x, x);
    const auto path = juce::File (p->preview().saveTake());
    EXPECT_EQ (path.getParentDirectory(), dir);
    const auto name = path.getFileName();
    EXPECT_TRUE (name.startsWith ("Take ") && name.endsWith (" (2).wav")) << name;
    // The second of the save is not known beforehand, so the pattern is checked by length against
    // a sample name.
    EXPECT_EQ (name.length(), juce::String ("Take 2026-01-31 23.59.59 (2).wav").length()) << name;
    EXPECT_TRUE (path.existsAsFile());
    // Nothing but the takes: the temporary file went into the take.
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles), 5);
}

TEST_F (Takes, RefusalsSayWhyAndAnUnwritableTakeIsKept)
{
    // Not finished: nothing.
    EXPECT_TRUE (p->preview().saveTake().isEmpty());
    // Counted rather than compared by text, so that even a repeat of the same message would be
    // noticed.
    const int said = p->statusCount();

    // Under 64 frames: nothing, and nothing said.
    record (take (50, 0, 50), take (50, 0, 50));
    EXPECT_TRUE (p->preview().saveTake().isEmpty());
    EXPECT_EQ (p->statusCount(), said);
    // A dropped take has to free the recorder, or the next record() could not arm it.
    EXPECT_EQ (p->preview().recorder().state.load(), InputRecorder::idle);

    // Silent (below 0.002 everywhere).
    std::vector<float> hush (8000, 0.0015f);
    record (hush, hush);
    EXPECT_TRUE (p->preview().saveTake().isEmpty());
    EXPECT_EQ (p->statusText(), "nothing came in: the take was silent");
    EXPECT_EQ (p->preview().recorder().state.load(), InputRecorder::idle);

    // A recordings folder that cannot be made (a file stands in its way): said, and kept.
    const auto blocker = folder.file ("blocked");
    blocker.replaceWithText ("not a folder");
    // The root now lies beneath an ordinary file, so the directory cannot be created.
    recordingsTestRoot = blocker.getChildFile ("Recordings").getFullPathName();
    const auto x = take (6000, 200, 6000);
    record (x, x);
    EXPECT_TRUE (p->preview().saveTake().isEmpty());
    EXPECT_EQ (p->statusText(), "couldn't save the take: check Recordings");
    EXPECT_EQ (p->preview().recorder().state.load(), InputRecorder::done) << "the take stays to be saved again";
    EXPECT_TRUE (p->preview().lastTakeFile().isEmpty());

    // Only the folder changes and nothing is recorded again, so a successful save proves that the
    // kept take still holds its frames.
    recordingsTestRoot = folder.file ("Later").getFullPathName();
    const auto saved = p->preview().saveTake();
    ASSERT_TRUE (saved.isNotEmpty());
    // The sound starts at frame 200, so the file starts at 200 - 96 = 104, and it is loud to the
    // end at 6000, giving 5896 frames.
    EXPECT_EQ (readBack (saved).audio.getNumSamples(), 6000 - 104);
}

TEST_F (Takes, ATakeBecomesASoundAsAskedAndMovesTheNextKey)
{
    struct Case
    {
        const char* what;
        int how;
        bool blockAt72;
        int lo, hi;
        const char* status;
        int nextKey;
    };
    // The first number is the way of adding, as passed to addTakeAsSound. With key 72 taken, the
    // melodic sound stops at 71 and the next key skips to 73. With nothing in the way, the range
    // reaches 60 + 48 = 108, and the next key is expected to be 108 as well, not 109.
    const Case cases[] = {
        { "a beat", 0, false, 60, 60, "the take: a beat on C3", 61 },
        { "melodic up to the next sound", 1, true, 60, 71, "the take: melodic from C3", 73 },
        { "voice over the free keys, at most 48", 2, false, 60, 108, "the take: Voice from C3", 108 },
        { "classic", 3, false, 60, 108, "the take: classic from C3", 108 },
    };
    const auto x = take (24000, 0, 24000);
    record (x, x);
    const auto path = p->preview().saveTake();
    ASSERT_TRUE (path.isNotEmpty());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<Zone> kit;
        if (c.blockAt72)
        {
            Zone other;
            other.path = "starter:kick";
            other.keyLow = other.keyHigh = other.root = 72;
            kit.push_back (other);
        }
        // Each case replaces the whole kit and sets the next key again, because the case before it
        // added a sound and moved that key.
        p->editing().setZones (std::move (kit));
        p->kitState().window().setNextSoundKey (60);
        // Adding the take clears the last take, so it is set again for the check at the end of
        // each case to mean something.
        p->preview().setLastTake (path, p->preview().lastTakeSeconds());
        const int index = p->preview().addTakeAsSound (path, c.how);
        // The new sound goes behind those already there, so it is at 1 when the blocking sound
        // holds 0.
        ASSERT_EQ (index, c.blockAt72 ? 1 : 0);
        const auto& z = p->editing().zones()[(size_t) index];
        EXPECT_EQ (z.path, path);
        EXPECT_EQ (z.keyLow, c.lo);
        EXPECT_EQ (z.keyHigh, c.hi);
        EXPECT_EQ (z.root, c.lo);
        EXPECT_EQ (z.fadeIn, 2.0f);
        EXPECT_EQ (z.fadeOut, 10.0f);
        EXPECT_FALSE (z.source);
        EXPECT_EQ (p->editing().picked(), index);
        if (c.how == 0)
            EXPECT_EQ (z.mode, PlayMode::beats);
        else
            EXPECT_EQ (p->preview().newestSoundId(), z.id);
        EXPECT_EQ (p->statusText(), c.status);
        EXPECT_EQ (p->kitState().window().nextSoundKey(), c.nextKey);
        EXPECT_TRUE (p->preview().lastTakeFile().isEmpty()) << "the take became a sound";
    }
}

TEST_F (Takes, AChopTakeIsAHiddenSourceCutIntoPartsOnceLoaded)
{
    // Four hits a quarter of a second apart.
    std::vector<float> x (48000, 0.0f);
    // A fixed seed gives the same noise, and so the same hits, on every run.
    juce::Random noise (5);
    for (int h = 0; h < 4; ++h)
        for (int i = 0; i < 3000; ++i)
            x[(size_t) (h * 12000 + 200 + i)] = 0.8f * (noise.nextFloat() * 2.0f - 1.0f) * (1.0f - i / 3000.0f);
    record (x, x);
    const auto path = p->preview().saveTake();
    ASSERT_TRUE (path.isNotEmpty());
    p->kitState().window().setNextSoundKey (48);
    const int index = p->preview().addTakeAsSound (path, 4);
    ASSERT_GE (index, 0);
    // The id is kept rather than the index, since the parts name their source by id and the kit
    // grows when they are added.
    const auto id = p->editing().zones()[(size_t) index].id;
    EXPECT_TRUE (p->editing().zones()[(size_t) index].source) << "not on the keys";
    EXPECT_EQ (p->editing().zones()[(size_t) index].chopKey, 48);
    // The key has not moved, as no part has been placed yet.
    EXPECT_EQ (p->kitState().window().nextSoundKey(), 48);
    EXPECT_EQ (p->preview().takeToCut(), id);
    EXPECT_EQ (p->statusText(), "the take: chopped from C2");

    // The cut happens on a timer, so the message loop has to run here; takeToCut() going back to 0
    // is the sign that it is over.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p->preview().takeToCut() == 0; }, 30000)) << "cut once its sample is in";
    EXPECT_TRUE (p->statusText().startsWith ("the take cut into ")) << p->statusText();
    EXPECT_TRUE (p->statusText().endsWith (" parts, from C2")) << p->statusText();
    int parts = 0;
    for (const auto& z : p->editing().zones())
        parts += z.parent == id ? 1 : 0;
    // At least two parts, not exactly four, so the test does not depend on where the cuts fall.
    EXPECT_GE (parts, 2);
    EXPECT_TRUE (p->statusText().contains (juce::String (parts)));
}

TEST_F (Takes, WhatCannotBeASoundIsRefusedAndAFullKitSaysSo)
{
    EXPECT_EQ (p->preview().addTakeAsSound ({}, 0), -1);
    EXPECT_EQ (p->preview().addTakeAsSound (folder.dir.getFullPathName(), 0), -1) << "a folder";
    EXPECT_EQ (p->preview().addTakeAsSound (folder.file ("gone.wav").getFullPathName(), 0), -1);
    // This file exists, so being there is not enough: its contents or type must be refused.
    const auto text = folder.file ("notes.txt");
    text.replaceWithText ("hello");
    EXPECT_EQ (p->preview().addTakeAsSound (text.getFullPathName(), 0), -1);
    EXPECT_TRUE (p->editing().zones().empty());

    const auto x = take (3000, 0, 3000);
    record (x, x);
    const auto path = p->preview().saveTake();
    // Exactly the limit of 512 sounds. The take itself is a good one, so the full kit is what
    // refuses it, and the size is checked afterwards to show that nothing was added or pushed out.
    std::vector<Zone> full (512);
    for (int i = 0; i < 512; ++i)
        full[(size_t) i].path = "starter:tone";
    p->editing().setZones (std::move (full));
    EXPECT_EQ (p->preview().addTakeAsSound (path, 1), -1);
    EXPECT_EQ (p->statusText(), "the kit is full: 512 sounds");
    EXPECT_EQ ((int) p->editing().zones().size(), 512);
}
} // namespace qv::sampler
