/*
 * Makes time-stretched copies of samples and runs that work on a worker thread. One render
 * stretches the whole sound; the other copies it slice by slice to new positions and, when
 * lengthening, first calls the smooth render for material to fill the longer slots. Both end by
 * carrying the source's analysis over to the copy, and both return null when told to stop. The
 * thread's loop takes one job at a time from a state shared with the message thread, renders with
 * the lock released, then files the result and clears the current name under one lock.
 */
#include "sampler/dsp/Renderer.h"

#include "sampler/dsp/StretchAdapter.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace qv::sampler
{
namespace
{
int stretchedLength (const Sample& source, double ratio)
{
    // An empty source still gives one frame, so the copy's buffer is never of zero length.
    return std::max (1, (int) std::llround (source.getNumFrames() * ratio));
}

/** What the analysis of the source says of the copy: the same tone, the tempo and the hits
    moved by the ratio; then the pictures and half-rate copies of the new audio. */
void carryAnalysis (const Sample& source, Sample& copy, double ratio, const std::function<bool()>& shouldStop)
{
    copy.pitch = source.pitch;
    copy.zeroCrossHz = source.zeroCrossHz;
    copy.key = source.key;
    copy.minor = source.minor;
    // Twice the length is half the tempo: 120 bpm at ratio 2 becomes 60. A tempo of 0 stays 0, and
    // the bar count needs no change.
    copy.bpm = source.bpm > 0.0f ? (float) (source.bpm / ratio) : 0.0f;
    copy.bars = source.bars;
    copy.hasTempo = source.hasTempo;
    copy.rootFromFile = source.rootFromFile;
    copy.centsFromFile = source.centsFromFile;
    copy.onsets = source.onsets;
    for (auto& o : copy.onsets)
        o.seconds = (float) (o.seconds * ratio);
    // Both of these work on the copy's audio, so it must be complete by now. The second is handed
    // the stop question, which is why both renders ask it again afterwards before returning the
    // copy.
    copy.buildOverviews();
    copy.buildLevels (shouldStop);
}
} // namespace

SamplePtr renderSmooth (const Sample& source, double ratio, const std::function<bool()>& shouldStop)
{
    // Zero, negative and NaN ratios all fail this test and become 1, which also keeps the later
    // division of the tempo by the ratio valid.
    ratio = ratio > 0.0 ? ratio : 1.0;
    auto copy = std::make_shared<Sample>();
    copy->sampleRate = source.sampleRate;
    const int channels = std::max (1, source.getNumChannels());
    const int length = stretchedLength (source, ratio);
    copy->audio.setSize (channels, length);
    // An empty source skips the stretch below, so its single frame has to be silent already.
    copy->audio.clear();

    if (source.getNumFrames() > 0 && source.getNumChannels() > 0)
    {
        StretchAdapter stretch (StretchAdapter::Mode::offline, source.sampleRate, renderSeed);
        stretch.presetDefault (channels);
        if (! stretch.stretchWhole (source.audio.getArrayOfReadPointers(), source.getNumFrames(),
                                    copy->audio.getArrayOfWritePointers(), length, shouldStop))
            return nullptr;
    }
    carryAnalysis (source, *copy, ratio, shouldStop);
    if (shouldStop && shouldStop())
        return nullptr;
    return copy;
}

SamplePtr renderBeats (const Sample& source, double ratio, const std::function<bool()>& shouldStop)
{
    ratio = ratio > 0.0 ? ratio : 1.0;
    const int sourceLength = source.getNumFrames();
    const int channels = std::max (1, source.getNumChannels());
    const int length = stretchedLength (source, ratio);
    const double rate = source.sampleRate;
    auto copy = std::make_shared<Sample>();
    copy->sampleRate = rate;
    copy->audio.setSize (channels, length);
    copy->audio.clear();

    // The slices: from each clear hit to the next, the first from the start, the last to the end.
    std::vector<int> bounds { 0 };
    // Distance is measured from the last bound kept, not from the previous hit. With strong hits
    // at 0.50, 0.52 and 0.54 s, the second is dropped and the third kept, being 40 ms after the
    // first. A hit in the first 30 ms stays inside the opening slice. The bounds therefore always
    // rise.
    for (const auto& o : source.onsets)
    {
        const int at = (int) std::llround (o.seconds * rate);
        if (o.strength >= 0.2f && at < sourceLength && at - bounds.back() > 0.03 * rate)
            bounds.push_back (at);
    }
    // The + 1 matters only for an empty source, which gets one slice of one silent frame.
    bounds.push_back (std::max (sourceLength, bounds.back() + 1));

    const int fade = (int) (0.004 * rate);
    const int xfade = (int) (0.01 * rate);
    SamplePtr filler;
    if (ratio > 1.0)
    {
        // Rendered at the same ratio, so a frame index in the filler is the same moment in the
        // copy.
        filler = renderSmooth (source, ratio, shouldStop);
        if (filler == nullptr)
            return nullptr;
    }

    const auto sourceFrame = [&] (int c, int i) -> float
    {
        if (i < 0 || i >= sourceLength || source.getNumChannels() == 0)
            return 0.0f;
        return source.audio.getSample (std::min (c, source.getNumChannels() - 1), i);
    };
    const auto fillerFrame = [&] (int c, int i) -> float
    {
        if (filler == nullptr || i < 0 || i >= filler->getNumFrames())
            return 0.0f;
        return filler->audio.getSample (std::min (c, filler->getNumChannels() - 1), i);
    };

    const int slices = (int) bounds.size() - 1;
    for (int s = 0; s < slices; ++s)
    {
        const int a = bounds[(size_t) s], z = bounds[(size_t) s + 1];
        const int t = (int) std::llround (a * ratio);
        // The slot's length is the difference of two rounded ends, so neighbouring slots meet
        // without gap or overlap. At ratio 1.5, a slice from 1001 to 2002 fills 1502 to 3003,
        // which is 1501 frames; rounding its own length would give 1502 and run into the next
        // slot.
        const int n = (int) std::llround (z * ratio) - t;
        const int sliceLength = z - a;
        const bool last = s == slices - 1;
        const bool filled = filler != nullptr && sliceLength < n;
        // The hit plays unchanged up to its last 10 ms (all of it when shorter), which crossfade
        // into the smooth render; the smooth render fills the rest of the slot.
        const int crossStart = std::max (0, sliceLength - xfade);
        // At least 1, because the crossfade weight divides by it.
        const int crossLength = std::max (1, sliceLength - crossStart);
        for (int c = 0; c < channels; ++c)
        {
            float* out = copy->audio.getWritePointer (c);
            for (int k = 0; k < n && t + k < length; ++k)
            {
                float v;
                if (filled)
                {
                    if (k < crossStart)
                        v = sourceFrame (c, a + k);
                    else if (k < sliceLength)
                    {
                        // The weight starts at 0 and stops one step short of 1; the next frame is
                        // pure filler.
                        const float w = (float) (k - crossStart) / (float) crossLength;
                        v = sourceFrame (c, a + k) * (1.0f - w) + fillerFrame (c, t + k) * w;
                    }
                    else
                        v = fillerFrame (c, t + k);
                }
                else
                    v = sourceFrame (c, a + k);
                // The factor falls from 1 to 1/fade on the slot's last frame. It applies to filler
                // as well, since the next slice starts abruptly at its hit.
                if (! last && fade > 0 && k >= n - fade)
                    v *= (float) (n - k) / (float) fade;
                out[t + k] += v;
            }
        }
    }
    carryAnalysis (source, *copy, ratio, shouldStop);
    if (shouldStop && shouldStop())
        return nullptr;
    return copy;
}

//==============================================================================
Renderer::Renderer()
{
    // The thread's function holds its own reference to the state and does not capture the
    // Renderer, so it can outlast it.
    worker.start ([s = state] (const platform::Worker::Control& control) { run (*s, control); });
}

Renderer::~Renderer() { worker.stop(); }

void Renderer::request (RenderRequest&& job)
{
    if (job.sample == nullptr)
        return;
    {
        const juce::ScopedLock hold (state->lock);
        // The checks and the push share one lock, so a name cannot slip from waiting to current
        // between them.
        if (job.soundName == state->current || state->refused.count (job.soundName) > 0)
            return;
        for (const auto& waiting : state->queue)
            if (waiting.soundName == job.soundName)
                return;
        state->queue.push_back (std::move (job));
    }
    // Called after the lock is released, so the woken thread does not have to wait for it.
    worker.wake();
}

std::vector<NamedSample> Renderer::takeResults()
{
    const juce::ScopedLock hold (state->lock);
    return std::exchange (state->results, {});
}

int Renderer::pending() const
{
    const juce::ScopedLock hold (state->lock);
    return (int) state->queue.size() + (state->current.isEmpty() ? 0 : 1);
}

void Renderer::run (State& s, const platform::Worker::Control& control)
{
    const std::function<bool()> stop = [&control] { return control.shouldStop(); };
    while (! control.shouldStop())
    {
        RenderRequest job;
        {
            const juce::ScopedLock hold (s.lock);
            if (! s.queue.empty())
            {
                job = std::move (s.queue.front());
                s.queue.pop_front();
                // Set under the same lock as the pop, so pending() never misses a job on its way
                // from queue to render.
                s.current = job.soundName;
            }
        }
        // request() turns away null samples, so null here means that the queue was empty.
        if (job.sample == nullptr)
        {
            control.wait (idleWaitMs);
            continue;
        }
        // Held by nothing but this request: the sound it was for is gone, and so is its render.
        if (job.sample.use_count() == 1)
        {
            const juce::ScopedLock hold (s.lock);
            // Left set, the name would still count as pending and block a new request for it.
            s.current.clear();
            continue;
        }
        SamplePtr result;
        try
        {
            result = job.kind == Warp::beats ? renderBeats (*job.sample, job.ratio, stop) : renderSmooth (*job.sample, job.ratio, stop);
        }
        catch (const std::bad_alloc&)
        {
            // A long sound stretched four times may not fit: it keeps playing unstretched, the
            // exception never reaches the host, and the same render is not tried again.
            result = nullptr;
            const juce::ScopedLock hold (s.lock);
            s.refused.insert (job.soundName);
        }
        // Dropped before the lock is taken: if this is the last reference, freeing the audio does
        // not hold up the message thread.
        job.sample.reset();
        const juce::ScopedLock hold (s.lock);
        // Null after a stop or a failed allocation: nothing is filed, but the name is still
        // cleared.
        if (result != nullptr)
            s.results.push_back ({ job.soundName, std::move (result), {} });
        s.current.clear();
    }
}
} // namespace qv::sampler
