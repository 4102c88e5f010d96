// The voice's read on a whole call or block: the choice of decimated copy and kernel for an
// increment, and the block read, whose plain stretches run in one tight loop with the sinc taps of
// up to 64 frames summed together.

#include "sampler/dsp/VoiceFrame.h"

namespace qv::sampler
{
void SamplerVoice::chooseLevel (double increment) noexcept
{
    // In short blocks a steady note asks again and again for the same increment on the same
    // copy: the log and the kernel's band are looked up only when one of them moved.
    if (increment == call.chosenIncrement && sample == call.chosenSample && call.level0[0] == call.chosenLevel0
        && call.frames == call.chosenFrames)
        return;
    call.chosenIncrement = increment;
    call.chosenSample = sample;
    call.chosenLevel0 = call.level0[0];
    call.chosenFrames = call.frames;
    const int copies = sample != nullptr ? (int) sample->levels.size() : 0;
    call.level = increment >= 1.999999999 ? std::min ((int) std::floor (std::log2 (increment) + 1e-9), copies) : 0;
    call.scale = std::ldexp (1.0, -call.level);
    call.scaledIncrement = call.scale * increment;
    if (call.level == 0 && call.scaledIncrement <= 1.0)
        call.kernel = nullptr;
    else
    {
        const auto& bank = sincBank();
        const auto& band = bank.bands[(size_t) SincBank::bandFor (call.scaledIncrement)];
        call.kernel = bank.weights.data() + band.offset;
        call.kernelTaps = band.taps;
        call.kernelHalf = band.half;
    }
    if (call.level == 0)
    {
        call.levelData[0] = call.level0[0];
        call.levelData[1] = call.level0[1];
        call.levelCount = call.frames;
        return;
    }
    const auto& copy = sample->levels[(size_t) call.level - 1];
    call.levelData[0] = copy.getReadPointer (0);
    call.levelData[1] = copy.getReadPointer (std::min (1, copy.getNumChannels() - 1));
    call.levelCount = copy.getNumSamples();
}

int SamplerVoice::readBlock (double increment, float* left, float* right, int n, bool& more) noexcept
{
    more = true;
    const auto& k = call;
    // Everything readFrame looks at per frame, settled for the call: what is left is the read.
    const bool plainCall = ! k.freezes && ! freezing && (k.loops || k.fadeOut <= 0.0);
    const double stop = ! k.loops ? k.length : k.crossfade > 0.0 ? k.loopEnd - k.crossfade : k.loopEnd;
    const double origin = k.reverse ? k.regionEnd - 1.0 : k.regionStart;
    const double direction = k.reverse ? -1.0 : 1.0;
    const float* const l = k.levelData[0];
    const float* const r = k.levelData[1];
    const float* const kernel = k.kernel;
    const int taps = k.kernelTaps, half = k.kernelHalf, last = k.levelCount - 1;
    const double scale = k.scale;
    int i = 0;
    while (i < n)
    {
        if (plainCall && age + 1.0 >= k.fadeIn && position < stop)
        {
            double absolute = origin;
            double at = position, heard = age;
            // The loop's bounds and the run's count in locals: the call that sums a full run
            // could otherwise change them, and they would be loaded again on every frame.
            const bool loops = k.loops;
            const double loopEnd = k.loopEnd, loopLength = k.loopLength, length = k.length;
            SincRun run;
            int count = 0;
            for (; i < n && at < stop; ++i)
            {
                absolute = origin + direction * at;
                const double c = absolute * scale;
                int base = (int) c;
                base -= (double) base > c ? 1 : 0;
                const int first = base + 1 - half;
                if (kernel != nullptr && first >= 0 && first + taps - 1 <= last)
                {
                    const double phase = (c - base) * SincBank::phases;
                    const int row = (int) phase;
                    run.row[count] = row;
                    run.blend[count] = (float) (phase - row);
                    run.first[count] = first;
                    run.slot[count] = i;
                    if (++count == SincRun::size)
                    {
                        run.count = count;
                        sumRun (run, kernel, taps, l, r, left, right);
                        count = 0;
                    }
                }
                else if (kernel == nullptr && base >= 1 && base + 2 <= last)
                {
                    // At or below the sample's own rate, away from the ends: the cubic read
                    // without its range tests (scale is 1 on the full-rate data).
                    const float t = (float) (c - base);
                    const float* p = l + base;
                    left[i] = cubicOf (p[-1], p[0], p[1], p[2], t);
                    if (r == l)
                        right[i] = left[i];
                    else
                    {
                        const float* q = r + base;
                        right[i] = cubicOf (q[-1], q[0], q[1], q[2], t);
                    }
                }
                else
                    interpolate (absolute, left[i], right[i]);
                heard += 1.0;
                at += increment;
                if (loops)
                    while (at >= loopEnd)
                        at -= loopLength;
                else if (at >= length)
                {
                    ++i;
                    more = false;
                    break;
                }
            }
            run.count = count;
            sumRun (run, kernel, taps, l, r, left, right);
            position = at;
            age = heard;
            playhead = (float) (absolute * k.playheadScale);
            if (! more || i >= n)
                break;
        }
        if (! readFrame (increment, left[i], right[i]))
        {
            more = false;
            return i + 1;
        }
        ++i;
    }
    return i;
}
} // namespace qv::sampler
