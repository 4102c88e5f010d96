#include "framework/audio/DelayLine.h"
#include "framework/audio/ParamJoin.h"
#include "framework/audio/Ring.h"
#include "framework/params/Parameters.h"
#include "testing/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace qv
{
namespace
{
TEST (Ring, LongBlockWrapsOnceAndLeavesTheIndexModuloSize)
{
    auto ring = std::make_unique<audio::Ring>();
    ring->writeIndex = 1000;
    std::vector<float> left (40000), right (40000);
    for (int i = 0; i < 40000; ++i)
    {
        left[(size_t) i] = (float) i;
        right[(size_t) i] = (float) i + 2.0f;
    }
    ring->write (left.data(), right.data(), 40000);
    EXPECT_EQ (ring->writeIndex.load(), (1000 + 40000) % 32768);
    // The newest sample sits just behind the index and is the mean of the two channels.
    EXPECT_FLOAT_EQ (ring->samples[(size_t) ((ring->writeIndex - 1) & audio::Ring::mask)], 39999.0f + 1.0f);

    std::vector<float> latest (4);
    ring->readLatest (latest.data(), 4);
    EXPECT_EQ (latest, (std::vector<float> { 39997.0f, 39998.0f, 39999.0f, 40000.0f }));
}

// The audio thread writes while a view reads: every value read is one that was written (here a
// block's number), never a torn or invented one, and under ThreadSanitizer no race is reported.
TEST (Ring, ReadingWhileTheAudioThreadWritesSeesOnlyWrittenValues)
{
    auto ring = std::make_unique<audio::Ring>();
    constexpr int blocks = 3000, blockSize = 256;
    std::atomic<bool> finished { false };
    std::thread audio ([&]
    {
        std::vector<float> block ((size_t) blockSize);
        for (int b = 1; b <= blocks; ++b)
        {
            std::fill (block.begin(), block.end(), (float) b);
            ring->write (block.data(), block.data(), blockSize);
        }
        finished = true;
    });

    std::vector<float> latest (4096);
    int reads = 0, bad = 0;
    while (! finished.load() || reads == 0)
    {
        ring->readLatest (latest.data(), (int) latest.size());
        for (float v : latest)
            if (! (v >= 0.0f && v <= (float) blocks && v == std::floor (v)))
                ++bad;
        ++reads;
    }
    audio.join();
    EXPECT_EQ (bad, 0);
    ring->readLatest (latest.data(), 1);
    EXPECT_EQ (latest[0], (float) blocks);
}

TEST (Ring, NullLeftWritesZerosWithoutReadingRight)
{
    auto ring = std::make_unique<audio::Ring>();
    std::fill (ring->samples.begin(), ring->samples.end(), 5.0f);
    ring->write (nullptr, nullptr, 100);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (ring->samples[(size_t) i], 0.0f);
    EXPECT_EQ (ring->samples[100], 5.0f);
    EXPECT_EQ (ring->writeIndex.load(), 100);
}

TEST (Ring, WritesOnlyWhileEnabled)
{
    auto ring = std::make_unique<audio::Ring>();
    std::vector<float> x (64, 1.0f);
    ring->writeIfEnabled (x.data(), x.data(), 64);
    EXPECT_EQ (ring->writeIndex.load(), 0);
    EXPECT_EQ (ring->samples[0], 0.0f);
    ring->enabled = true;
    ring->writeIfEnabled (x.data(), x.data(), 64);
    ring->enabled = false;
    ring->writeIfEnabled (x.data(), x.data(), 64);
    EXPECT_EQ (ring->writeIndex.load(), 64);
    ring->enabled = true;
    ring->writeIfEnabled (x.data(), x.data(), 10);
    EXPECT_EQ (ring->writeIndex.load(), 74); // resumes at the old index
}

// A reader never has more than a second left, nor more than the ring can hold with a long block's
// room: below 24576 Hz that is the second, above it the ring.
TEST (Ring, AReaderFarBehindCatchesUpToWhatTheRingHolds)
{
    constexpr int mask = audio::Ring::mask;
    struct Case
    {
        double rate;
        int write, read, left, readAfter;
    };
    const Case cases[] = {
        { 48000.0, 1000, 0, 1000, 0 },                                   // a little behind: all of it
        { 48000.0, 1000, 1000, 0, 1000 },                                // up to date
        { 48000.0, 1000, (1000 - 30000) & mask, 24576, (1000 - 24576) & mask }, // behind by 30000
        { 96000.0, 5, -1, 24576, (5 - 24576) & mask },                   // never read
        { 0.0, 1000, (1000 - 30000) & mask, 24576, (1000 - 24576) & mask }, // no rate yet: 48 kHz
        { 22050.0, 1000, (1000 - 30000) & mask, 22050, (1000 - 22050) & mask }, // one second
        { 22050.0, 1000, (1000 - 22050) & mask, 22050, (1000 - 22050) & mask }, // exactly one second
    };
    for (const auto& c : cases)
    {
        int read = c.read;
        EXPECT_EQ (audio::Ring::catchUp (c.write, read, c.rate), c.left) << c.rate << " " << c.read;
        EXPECT_EQ (read, c.readAfter) << c.rate << " " << c.read;
    }
    EXPECT_EQ (audio::Ring::readLimit (44100.0), audio::Ring::size - 8192);
    EXPECT_EQ (audio::Ring::readLimit (8000.0), 8000);
}

TEST (DelayLine, SizesToAPowerOfTwoWithHeadroom)
{
    const std::pair<int, int> cases[] = { { 0, 4 }, { 4, 8 }, { 28, 32 }, { 29, 64 }, { 124800, 131072 } };
    for (auto [n, size] : cases)
    {
        DelayLine d;
        d.setSize (n);
        EXPECT_EQ ((int) d.buffer.size(), size) << n;
        EXPECT_EQ (d.mask, size - 1);
        EXPECT_EQ (d.writeIndex, 0);
    }
}

TEST (DelayLine, TapsReturnWhatWasWrittenThatManySamplesAgo)
{
    DelayLine d;
    d.setSize (10);
    for (int i = 1; i <= 20; ++i)
        d.push ((float) i);
    EXPECT_EQ (d.tap (1), 20.0f);
    EXPECT_EQ (d.tap (5), 16.0f);
    EXPECT_FLOAT_EQ (d.tapLinear (2.25f), 19.0f - 0.25f);
}

TEST (DelayLine, ABlockPushedWholeLeavesWhatPushingItSampleBySampleLeaves)
{
    // From a write index part-way round (so a block wraps), blocks shorter than, as long as and
    // longer than the line.
    for (const int start : { 0, 5, 13 })
        for (const int n : { 1, 7, 16, 17, 40 })
        {
            DelayLine whole, oneByOne;
            whole.setSize (10); // 16 samples
            oneByOne.setSize (10);
            for (int i = 0; i < start; ++i)
            {
                whole.push (-1.0f - (float) i);
                oneByOne.push (-1.0f - (float) i);
            }
            std::vector<float> block ((size_t) n);
            for (int i = 0; i < n; ++i)
                block[(size_t) i] = (float) (100 + i);
            whole.pushBlock (block.data(), n);
            for (float x : block)
                oneByOne.push (x);
            EXPECT_EQ (whole.writeIndex, oneByOne.writeIndex) << start << " " << n;
            EXPECT_EQ (whole.buffer, oneByOne.buffer) << start << " " << n;
        }
}

struct JoinProcessor : qtest::StubProcessor
{
    JoinProcessor() { addParameter (p = new params::Float (juce::ParameterID ("x", 1), "X", { 0.0f, 1.0f }, 0.0f)); }
    params::Float* p;
};

TEST (ParamJoin, AnyNumberOfChangesArmTheGuardOnce)
{
    JoinProcessor proc;
    ParamJoin join (proc);
    join.attachToAll();
    EXPECT_FALSE (join.takeChanged());
    proc.p->setValueNotifyingHost (0.3f);
    proc.p->setValueNotifyingHost (0.6f);
    EXPECT_TRUE (join.takeChanged());
    EXPECT_FALSE (join.takeChanged());
    join.detachFromAll();
    proc.p->setValueNotifyingHost (0.1f);
    EXPECT_FALSE (join.takeChanged());
}
} // namespace
} // namespace qv
