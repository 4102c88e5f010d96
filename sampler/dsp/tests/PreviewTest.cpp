// The preview player measured as the audio thread hears it: a file plays at its own pitch and
// speed at 0.7 of its level, after 4096 frames of pre-roll (or all of a shorter file), fading in
// and out over 5 ms; a second file replaces the first through a fade; mono files sound on both
// sides and mono outputs take the mean; the mix never leaves -1..1; missing files and headers
// with rates no one plays give silence; and the mix-in allocates and locks nothing.

#include "sampler/dsp/Preview.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "testing/Measure.h"
#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace qv::sampler
{
namespace
{
constexpr double outRate = 48000.0;

/** The audio thread's side: blocks of 256 frames added to what the output already holds. */
struct Listener
{
    Preview& preview;
    std::vector<float> left, right;

    void render (int frames, float base = 0.0f, bool mono = false)
    {
        std::vector<float> l (256), r (256);
        for (int done = 0; done < frames; done += 256)
        {
            std::fill (l.begin(), l.end(), base);
            std::fill (r.begin(), r.end(), base);
            preview.mixInto (l.data(), mono ? nullptr : r.data(), 256);
            left.insert (left.end(), l.begin(), l.end());
            right.insert (right.end(), r.begin(), r.end());
        }
    }

    /** Blocks until the request is acknowledged (one, unless the preview thread was looking at
        the request just then), then the thread's work on the whole (short) file, with no block
        pulled: until it is all in the ring, the preview asks for blocks. */
    bool waitUntilStreamed (int timeoutMs = 60000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
        do
        {
            render (256);
            if (preview.isAcknowledged())
                break;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        } while (std::chrono::steady_clock::now() < end);
        while (! preview.isStreamed())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        return true;
    }
};

juce::File writeTone (testfiles::Folder& folder, const juce::String& name, double hz, double rate, double seconds,
                      int channels = 2, float level = 0.5f)
{
    const auto file = folder.file (name);
    EXPECT_TRUE (testfiles::write (file, testfiles::sine (hz, rate, seconds, channels, level), rate, {}, 24));
    return file;
}
} // namespace

TEST (Preview, AFilePlaysAtItsOwnPitchAfterThePreRollAndFadesIn)
{
    testfiles::Folder folder;
    const auto file = writeTone (folder, "tone.wav", 1000.0, 44100.0, 1.0);
    Preview preview;
    preview.setOutputRate (outRate);
    EXPECT_FALSE (preview.isPlaying());
    preview.play (file.getFullPathName());
    EXPECT_TRUE (preview.isPlaying());

    Listener ear { preview };
    ASSERT_TRUE (ear.waitUntilStreamed());
    const size_t before = ear.left.size();
    ear.render (60000);
    const auto& y = ear.left;
    const int start = qtest::firstAbove (y, 1.0e-6);
    ASSERT_GE (start, 0);
    EXPECT_LT ((size_t) start, before + 256) << "the whole file waits: it starts at once";
    // 44.1 kHz into 48 kHz: one second of file is 48000 output frames, at 1 kHz.
    const int last = [&] { int i = (int) y.size() - 1; while (i > 0 && std::abs (y[(size_t) i]) < 1.0e-6f) --i; return i; }();
    EXPECT_NEAR (last - start, 48000, 60);
    EXPECT_NEAR (qtest::zeroCrossingHz (y, outRate, start + 2000, start + 40000), 1000.0, 1.0);
    EXPECT_NEAR (qtest::peak (y, start + 2000, start + 40000), 0.5 * Preview::gain, 0.01);
    // The fade-in: 240 frames (5 ms) to full level.
    EXPECT_LT (qtest::peak (y, start, start + 60), 0.5 * Preview::gain * 0.3);
    EXPECT_GT (qtest::peak (y, start + 240, start + 300), 0.5 * Preview::gain * 0.9);
    EXPECT_EQ (ear.left, ear.right);
    EXPECT_FALSE (preview.isPlaying()) << "played out";
    EXPECT_FALSE (preview.isActive());
}

TEST (Preview, ASecondFileFadesTheFirstOutThenStartsAfterItsPreRoll)
{
    testfiles::Folder folder;
    const auto first = writeTone (folder, "first.wav", 500.0, outRate, 2.0);
    const auto second = writeTone (folder, "second.wav", 2000.0, outRate, 2.0);
    Preview preview;
    preview.setOutputRate (outRate);
    preview.play (first.getFullPathName());
    Listener ear { preview };
    ASSERT_TRUE (ear.waitUntilStreamed());
    ear.render (12800);
    ASSERT_GT (qtest::peak (ear.left, (int) ear.left.size() - 256), 0.3);

    preview.play (second.getFullPathName());
    const int switched = (int) ear.left.size();
    ear.render (256);
    // Out over 240 frames, then silence while the second file's pre-roll fills.
    EXPECT_GT (std::abs (ear.left[(size_t) switched]), 0.0f);
    EXPECT_EQ (qtest::peak (ear.left, switched + 240, switched + 256), 0.0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    do
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
        ear.render (256);
    } while (qtest::peak (ear.left, (int) ear.left.size() - 256) == 0.0 && std::chrono::steady_clock::now() < end);
    ear.render (4096);
    const int back = qtest::firstAbove (ear.left, 1.0e-6, switched + 240);
    ASSERT_GT (back, 0);
    EXPECT_NEAR (qtest::zeroCrossingHz (ear.left, outRate, back + 300, back + 4000), 2000.0, 2.0);
    EXPECT_GT (qtest::peak (ear.left, back + 240, back + 300), 0.3);
    EXPECT_LT (qtest::peak (ear.left, back, back + 24), 0.1) << "faded in";
}

TEST (Preview, ShortMonoFilesMonoOutputsAndTheCeiling)
{
    testfiles::Folder folder;
    // 2000 frames: shorter than the pre-roll, mono, at full level.
    const auto file = writeTone (folder, "blip.wav", 750.0, outRate, 2000.0 / outRate, 1, 1.0f);
    struct Case
    {
        const char* what;
        bool monoOutput;
        float base;
    };
    for (const auto& c : { Case { "stereo output", false, 0.0f }, Case { "mono output", true, 0.0f }, Case { "a loud mix", false, 0.9f } })
    {
        SCOPED_TRACE (c.what);
        Preview preview;
        preview.setOutputRate (outRate);
        preview.play (file.getFullPathName());
        Listener ear { preview };
        ASSERT_TRUE (ear.waitUntilStreamed());
        ear.render (4096, c.base, c.monoOutput);
        const double sounding = qtest::peak (ear.left) - c.base;
        if (c.base > 0.0f)
        {
            EXPECT_LE (qtest::peak (ear.left), 1.0);
            EXPECT_FLOAT_EQ ((float) qtest::peak (ear.left), 1.0f) << "clamped, not wrapped";
            continue;
        }
        EXPECT_NEAR (sounding, Preview::gain, 0.02);
        if (! c.monoOutput)
        {
            EXPECT_EQ (ear.left, ear.right) << "a mono file on both sides";
        }
        const int start = qtest::firstAbove (ear.left, 1.0e-6);
        int last = (int) ear.left.size() - 1;
        while (last > 0 && ear.left[(size_t) last] == 0.0f)
            --last;
        EXPECT_NEAR (last - start, 2000, 8);
    }
}

TEST (Preview, AShortSoundWrittenWholeBeforeTheFirstPullPlaysUntilItsLastFrameIsPulled)
{
    testfiles::Folder folder;
    struct Case
    {
        const char* what;
        int frames;
    };
    for (const auto& c : { Case { "less than a block", 200 }, Case { "less than the pre-roll", 3000 }, Case { "past the pre-roll", 10000 } })
    {
        SCOPED_TRACE (c.what);
        const auto file = writeTone (folder, juce::String (c.frames) + ".wav", 440.0, outRate, c.frames / outRate);
        Preview preview;
        preview.setOutputRate (outRate);
        preview.play (file.getFullPathName());
        Listener ear { preview };
        ASSERT_TRUE (ear.waitUntilStreamed());
        ASSERT_GT (preview.framesWaiting(), 0);
        EXPECT_TRUE (preview.isPlaying()) << preview.framesWaiting() << " frames wait unplayed";
        EXPECT_TRUE (preview.isActive()) << preview.framesWaiting() << " frames wait unplayed";

        // The audio thread's blocks, one at a time: playing while any frame waits.
        for (int blocks = 0; preview.framesWaiting() > 0; ++blocks)
        {
            ASSERT_LT (blocks, c.frames / 256 + 8) << "the ring never empties";
            ASSERT_TRUE (preview.isPlaying()) << preview.framesWaiting() << " frames wait unplayed";
            ASSERT_TRUE (preview.isActive()) << preview.framesWaiting() << " frames wait unplayed";
            ear.render (256);
        }
        ear.render (256);
        EXPECT_FALSE (preview.isPlaying()) << "played out";
        EXPECT_FALSE (preview.isActive()) << "played out";
        const int start = qtest::firstAbove (ear.left, 1.0e-6);
        int last = (int) ear.left.size() - 1;
        while (last > 0 && ear.left[(size_t) last] == 0.0f)
            --last;
        ASSERT_GE (start, 0);
        EXPECT_NEAR (last - start, c.frames, 8) << "the whole sound was heard";
    }
}

TEST (Preview, StopsMissingFilesAndTheRealTimeRules)
{
    testfiles::Folder folder;
    Preview preview;
    preview.setOutputRate (outRate);
    Listener ear { preview };

    // Nothing to stop: nothing plays and nothing sounds.
    preview.stop();
    EXPECT_FALSE (preview.isPlaying());
    ear.render (2048);
    EXPECT_EQ (qtest::peak (ear.left), 0.0);

    // A file that is not there plays nothing and stops showing as playing.
    preview.play (folder.file ("nothing.wav").getFullPathName());
    ASSERT_TRUE (ear.waitUntilStreamed());
    EXPECT_FALSE (preview.isPlaying());
    ear.render (4096);
    EXPECT_EQ (qtest::peak (ear.left), 0.0);

    // A header claiming two frames a second (gigabytes of converted audio): nothing either.
    testfiles::HandWav slow;
    slow.rate = 2;
    slow.frames.assign (4000, 1000);
    const auto slowFile = folder.file ("slow.wav");
    ASSERT_TRUE (slowFile.replaceWithData (slow.bytes().getData(), slow.bytes().getSize()));
    preview.play (slowFile.getFullPathName());
    ASSERT_TRUE (ear.waitUntilStreamed());
    EXPECT_FALSE (preview.isPlaying());
    ear.render (4096);
    EXPECT_EQ (qtest::peak (ear.left), 0.0);

    // A stop in the middle fades out within 5 ms; the mix-in allocates and locks nothing.
    const auto file = writeTone (folder, "long.wav", 300.0, outRate, 2.0);
    preview.play (file.getFullPathName());
    ASSERT_TRUE (ear.waitUntilStreamed());
    ear.left.clear();
    std::vector<float> l (256), r (256);
    const auto blocks = [&] (int count)
    {
        return host::rt::watch (nullptr, false, [&]
        {
            for (int i = 0; i < count; ++i)
            {
                std::fill (l.begin(), l.end(), 0.0f);
                preview.mixInto (l.data(), r.data(), 256);
                ear.left.insert (ear.left.end(), l.begin(), l.end());
            }
        }).counts;
    };
    ear.left.reserve (40 * 256);
    auto watched = blocks (21);
    preview.stop();
    watched += blocks (19);
    EXPECT_GT (qtest::peak (ear.left, 0, 20 * 256), 0.3);
    EXPECT_EQ (qtest::peak (ear.left, 21 * 256 + 240), 0.0);
    EXPECT_EQ (watched.allocations, 0u);
    EXPECT_EQ (watched.locks, 0u);
    EXPECT_FALSE (preview.isPlaying());
}
} // namespace qv::sampler
