/*
 * Turns blocks of input into a take, driven by a state that both threads move with
 * compare-and-swap. A block first feeds the peaks, then goes frame by frame through the start
 * test, the pre-roll copy and the take buffers until the target length is reached. Arming needs
 * sized buffers, so prepareBuffers has to come before arm.
 */
#include "sampler/dsp/Recorder.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
void InputRecorder::raise (std::atomic<float>& peak, float value) noexcept
{
    float seen = peak.load (std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another value is at least as high, and
    // tries again if the peak was zeroed meanwhile.
    while (value > seen && ! peak.compare_exchange_weak (seen, value, std::memory_order_relaxed))
    {
    }
}

void InputRecorder::process (const float* l, const float* r, int n, int barOffset, double framesPerBar) noexcept
{
    float level = 0.0f;
    for (const float* side : { l, r })
        if (side != nullptr)
            for (int i = 0; i < n; ++i)
                level = std::max (level, std::abs (side[i]));
    // Raised before the state is checked, so the meters move even when nothing is armed.
    raise (meterPeak, level);
    raise (guidePeak, level);

    const int room = capacity.load (std::memory_order_acquire);
    int s = state.load (std::memory_order_acquire);
    if (room <= 0 || (s != armed && s != recording))
        return;

    int frames = count.load (std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
    {
        const float x = l != nullptr ? l[i] : 0.0f;
        const float y = r != nullptr ? r[i] : x;
        if (s == armed)
        {
            const bool onBar = startOnBar.load (std::memory_order_relaxed);
            const bool onSound = waitForSound.load (std::memory_order_relaxed);
            // The bar line wins over the sound test when both are set. A barOffset of -1 matches
            // no frame, so the recorder stays armed.
            const bool starts = onBar ? i == barOffset : (! onSound || std::max (std::abs (x), std::abs (y)) >= threshold);
            if (! starts)
            {
                preLeft[(size_t) preWrite] = x;
                preRight[(size_t) preWrite] = y;
                preWrite = (preWrite + 1) % preRollFrames;
                preFilled = std::min (preRollFrames, preFilled + 1);
                continue;
            }
            frames = 0;
            if (onSound && ! onBar)
            {
                // The frames before the sound, oldest first, so the attack is whole.
                for (int k = 0; k < preFilled; ++k)
                {
                    // Adding preRollFrames keeps the index from going negative: with preWrite 10
                    // and all 96 filled, k = 0 gives 10, the oldest frame.
                    const int at = (preWrite - preFilled + k + preRollFrames) % preRollFrames;
                    left[(size_t) k] = preLeft[(size_t) at];
                    right[(size_t) k] = preRight[(size_t) at];
                }
                frames = std::min (preFilled, room);
            }
            target = room;
            const int bars = lengthBars.load (std::memory_order_relaxed);
            // The pre-roll comes on top of the bars: 2 bars of 96000 frames after 96 kept frames
            // give a target of 192096, capped at room.
            if (bars > 0 && framesPerBar > 0.0)
                target = (int) std::min<double> (room, frames + std::round (bars * framesPerBar));
            // The message thread may have stopped or disarmed meanwhile: its word stands.
            int expected = armed;
            if (! state.compare_exchange_strong (expected, recording))
            {
                count.store (frames, std::memory_order_release);
                return;
            }
            s = recording;
        }
        // Tested before the write, so a take that reaches its target on a block's last frame
        // becomes done in the next block.
        if (frames >= target)
        {
            if (target >= room)
                full.store (1);
            // Stored before the state changes, so whoever sees done also sees the final count.
            count.store (frames, std::memory_order_release);
            int expected = recording;
            state.compare_exchange_strong (expected, done);
            return;
        }
        left[(size_t) frames] = x;
        right[(size_t) frames] = y;
        ++frames;
    }
    if (s == recording)
        count.store (frames, std::memory_order_release);
}

void InputRecorder::prepareBuffers (double sampleRate)
{
    if (state.load() != idle)
        return;
    const int needed = (int) std::ceil (std::max (sampleRate, 8000.0) * bufferSeconds);
    if (capacity.load() >= needed)
        return;
    capacity.store (0);
    left.assign ((size_t) needed, 0.0f);
    right.assign ((size_t) needed, 0.0f);
    capacity.store (needed);
}

bool InputRecorder::arm() noexcept
{
    if (capacity.load() <= 0)
        return false;
    int s = state.load();
    if (s != idle && s != done)
        return false;
    // The audio thread leaves the count and the pre-roll alone until it sees the state armed.
    count.store (0);
    full.store (0);
    // Emptied so a new take cannot open with frames kept from an earlier wait.
    preWrite = preFilled = 0;
    return state.compare_exchange_strong (s, armed);
}

void InputRecorder::pressRecord() noexcept
{
    const int seen = state.load();
    if (seen != armed && seen != recording)
    {
        arm();
        return;
    }
    // A press while armed or recording never arms again, even when the audio thread moved the
    // state on meanwhile (it started the take, or ended it: both are kept).
    int expected = recording;
    // Recording is tried before armed: the other way round, a take starting between the two tries
    // would be stopped at once.
    if (state.compare_exchange_strong (expected, done))
        return;
    expected = armed;
    state.compare_exchange_strong (expected, idle);
}
} // namespace qv::sampler
