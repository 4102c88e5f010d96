// The input recorder fed block by block as the audio road feeds it: where a take starts (at once,
// on sound with its pre-roll, on the bar line), where it ends (bars, full buffers, the button),
// what it keeps of mono and missing inputs, and that its block call allocates and locks nothing.

#include "sampler/dsp/Recorder.h"
#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

#include <array>

namespace qv::sampler
{
namespace
{
/** Input whose frame i is i * 1e-5 until loud, then 0.5 + i * 1e-6: every frame tells where it
    came from. */
float inputAt (long long i, long long loudFrom)
{
    return i < loudFrom ? (float) (i % 900) * 1.0e-5f : 0.5f + (float) (i % 100000) * 1.0e-6f;
}

/** Feeds frames [from, to) of that input in blocks of 512, with the bar line at barFrame. */
void feed (InputRecorder& r, long long from, long long to, long long loudFrom, long long barFrame = -1,
           double framesPerBar = 96000.0)
{
    std::array<float, 512> block {};
    for (long long at = from; at < to; at += 512)
    {
        const int n = (int) std::min<long long> (512, to - at);
        for (int i = 0; i < n; ++i)
            block[(size_t) i] = inputAt (at + i, loudFrom);
        const int bar = barFrame >= at && barFrame < at + n ? (int) (barFrame - at) : -1;
        r.process (block.data(), block.data(), n, bar, framesPerBar);
    }
}
} // namespace

TEST (InputRecorder, TakesStartAtOnceOnSoundWithThePreRollOrOnTheBar)
{
    struct Case
    {
        const char* what;
        bool onSound, onBar;
        long long armedFor; // frames fed before the one that starts the take
        long long firstFrame; // the input frame the take starts with
    };
    const Case cases[] = {
        { "at once", false, false, 0, 0 },
        { "on sound, armed long enough: 96 frames before it", true, false, 1024 + 40, 1024 + 40 - 96 },
        { "on sound, armed 20 frames before it", true, false, 20, 0 },
        { "on the bar: frames before it are not kept", false, true, 1024 + 100, 1024 + 100 },
        { "on the bar wins over sound, and keeps no pre-roll", true, true, 1024 + 100, 1024 + 100 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        InputRecorder r;
        r.prepareBuffers (48000.0);
        r.waitForSound = c.onSound;
        r.startOnBar = c.onBar;
        r.lengthBars = 1;
        ASSERT_TRUE (r.arm());
        const long long starts = c.armedFor;
        // Loud from the start frame on; the bar line there too.
        feed (r, 0, starts + 200000, c.onSound ? starts : 0, c.onBar ? starts : -1);
        ASSERT_EQ (r.state.load(), InputRecorder::done);
        const int pre = (int) (starts - c.firstFrame);
        EXPECT_EQ (r.count.load(), (c.onSound && ! c.onBar ? pre : 0) + 96000) << "a bar, plus the pre-roll";
        for (int k : { 0, pre, pre + 1, r.count.load() - 1 })
            EXPECT_FLOAT_EQ (r.takeLeft()[k], inputAt (c.firstFrame + k, c.onSound ? starts : 0)) << "take frame " << k;
        EXPECT_EQ (r.full.load(), 0);
    }
}

TEST (InputRecorder, TakesEndAfterTheirBarsWhenFullOrWhenStopped)
{
    // 2 bars at 120 bpm in 4/4 at 48 kHz.
    InputRecorder bars;
    bars.prepareBuffers (48000.0);
    bars.lengthBars = 2;
    bars.arm();
    feed (bars, 0, 300000, 0, -1, 96000.0);
    EXPECT_EQ (bars.state.load(), InputRecorder::done);
    EXPECT_EQ (bars.count.load(), 192000);

    // No length: two minutes, then full.
    InputRecorder whole;
    whole.prepareBuffers (8000.0);
    ASSERT_EQ (whole.capacity.load(), 960000);
    whole.arm();
    feed (whole, 0, 1000000, 0);
    EXPECT_EQ (whole.state.load(), InputRecorder::done);
    EXPECT_EQ (whole.count.load(), 960000);
    EXPECT_EQ (whole.full.load(), 1);

    // The button while recording keeps what came in; while armed it disarms; idle, it arms.
    InputRecorder pressed;
    pressed.prepareBuffers (44100.0);
    pressed.pressRecord();
    EXPECT_EQ (pressed.state.load(), InputRecorder::armed);
    pressed.pressRecord();
    EXPECT_EQ (pressed.state.load(), InputRecorder::idle);
    pressed.pressRecord();
    feed (pressed, 0, 5120, 0);
    EXPECT_EQ (pressed.state.load(), InputRecorder::recording);
    pressed.pressRecord();
    EXPECT_EQ (pressed.state.load(), InputRecorder::done);
    feed (pressed, 5120, 10240, 0);
    EXPECT_EQ (pressed.count.load(), 5120);
    EXPECT_EQ (pressed.full.load(), 0);
}

TEST (InputRecorder, MonoAndMissingInputsPeaksAndUnsizedBuffers)
{
    InputRecorder r;
    EXPECT_FALSE (r.arm()) << "no buffers yet";
    EXPECT_EQ (r.state.load(), InputRecorder::idle);
    r.prepareBuffers (48000.0);
    EXPECT_EQ (r.capacity.load(), 5760000);
    r.arm();

    std::vector<float> mono (256, 0.25f), other (256, -0.75f);
    r.process (mono.data(), mono.data(), 256, -1, 0.0);   // a mono side chain: the same on both sides
    r.process (mono.data(), nullptr, 256, -1, 0.0);       // no right channel: the left on both
    r.process (nullptr, nullptr, 256, -1, 0.0);           // the side chain off: silence
    r.process (mono.data(), other.data(), 256, -1, 0.0);  // stereo
    EXPECT_EQ (r.takeMeterPeak(), 0.75f);
    EXPECT_EQ (r.takeMeterPeak(), 0.0f) << "taken by exchange";
    EXPECT_EQ (r.takeGuidePeak(), 0.75f);
    r.pressRecord();
    ASSERT_EQ (r.count.load(), 1024);
    const float expectLeft[] = { 0.25f, 0.25f, 0.0f, 0.25f }, expectRight[] = { 0.25f, 0.25f, 0.0f, -0.75f };
    for (int b = 0; b < 4; ++b)
    {
        EXPECT_EQ (r.takeLeft()[b * 256 + 100], expectLeft[b]) << "block " << b;
        EXPECT_EQ (r.takeRight()[b * 256 + 100], expectRight[b]) << "block " << b;
    }

    // The buffers are not touched while a take waits to be saved; a higher rate grows them later.
    r.prepareBuffers (96000.0);
    EXPECT_EQ (r.capacity.load(), 5760000);
    r.state = InputRecorder::idle;
    r.prepareBuffers (96000.0);
    EXPECT_EQ (r.capacity.load(), 11520000);
}

TEST (InputRecorder, ItsBlockCallAllocatesAndLocksNothing)
{
    InputRecorder r;
    r.prepareBuffers (48000.0);
    r.waitForSound = true;
    r.lengthBars = 1;
    r.arm();
    const auto watched = host::rt::watch (nullptr, false, [&] { feed (r, 0, 150000, 20000); });
    EXPECT_EQ (r.state.load(), InputRecorder::done);
    EXPECT_EQ (watched.counts.allocations, 0u);
    EXPECT_EQ (watched.counts.locks, 0u);
}
} // namespace qv::sampler
