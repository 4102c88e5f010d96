#pragma once

// The input recorder: takes of the side-chain input (or of the sampler's own output) into two
// take buffers of two minutes. It starts at once, when the input gets loud enough (keeping the
// 96 frames before it so the attack is not cut), or on the next bar line of the playing song,
// and stops after a number of bars, when its buffers are full, or when the user stops it.
//
// Threading contract:
// - Audio thread: process, once per block, and nothing else. It moves the state from armed to
//   recording and from recording to done, fills the buffers and raises the peaks.
// - Message thread: prepareBuffers, arm, pressRecord, takePeaks and, once the state is done,
//   reading the take. It changes the state only by exchange and compare-and-swap, so a press
//   that races the audio thread's own move never loses it.
// - The buffers are resized only while idle, with capacity published as 0 during the resize; the
//   audio thread touches them only with capacity above 0 and the state armed or recording. The
//   frame count and the buffers are read off the audio thread only once the state is done.
// - Every counter and flag that crosses the threads is an atomic.

#include <array>
#include <atomic>
#include <vector>

namespace qv::sampler
{
class InputRecorder
{
public:
    enum State
    {
        idle = 0,
        armed = 1,
        recording = 2,
        done = 3
    };
    static constexpr float defaultThreshold = 0.01f; // -40 dBFS
    static constexpr int preRollFrames = 96;
    static constexpr double bufferSeconds = 120.0;

    std::atomic<int> recordFrom { 0 }; // 0 the side chain, 1 the sampler's own output
    std::atomic<bool> waitForSound { false };
    std::atomic<bool> startOnBar { false };
    std::atomic<int> lengthBars { 0 }; // 0: until the buffers are full
    float threshold = defaultThreshold;
    std::atomic<int> state { idle };
    std::atomic<int> count { 0 };
    std::atomic<int> full { 0 };
    std::atomic<float> guidePeak { 0.0f }, meterPeak { 0.0f };
    std::atomic<int> capacity { 0 };

    /** Audio thread, once a block before process: where this block records from. A running
        take keeps the source it started with; a choice made meanwhile waits for the next take. */
    int sourceForBlock() noexcept
    {
        if (state.load (std::memory_order_relaxed) != recording)
            takeSource = recordFrom.load (std::memory_order_relaxed);
        return takeSource;
    }

    /** Audio thread: one block. left and right may be null (silence); right may equal left.
        barOffset: the frame of this block where the next bar line falls, or -1. */
    void process (const float* left, const float* right, int numFrames, int barOffset, double framesPerBar) noexcept;

    /** Message thread, while idle: grows the buffers to two minutes at the rate (at least
        8000 Hz). Nothing while armed, recording or done, or when they are big enough. */
    void prepareBuffers (double sampleRate);

    /** Message thread: a record press while idle or done: armed, unless the buffers are not
        sized. True when it armed. */
    bool arm() noexcept;
    /** Message thread: the record button: stops a recording (keeping it), disarms an armed
        recorder, and otherwise arms. */
    void pressRecord() noexcept;

    /** Message thread: the highest level since the last take of it (zeroed by the exchange). */
    float takeMeterPeak() noexcept { return meterPeak.exchange (0.0f); }
    float takeGuidePeak() noexcept { return guidePeak.exchange (0.0f); }

    /** Message thread, once the state is done: the take's channels, count frames each. */
    const float* takeLeft() const noexcept { return left.data(); }
    const float* takeRight() const noexcept { return right.data(); }

private:
    static void raise (std::atomic<float>& peak, float value) noexcept;

    std::vector<float> left, right;
    std::array<float, preRollFrames> preLeft {}, preRight {};
    int preWrite = 0, preFilled = 0;
    int target = 0;
    int takeSource = 0; // audio thread only
};
} // namespace qv::sampler
