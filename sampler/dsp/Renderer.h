#pragma once

// The worker that makes time-stretched copies of sounds that follow the host tempo, on its own
// thread ("Tembrix stretch"). It knows nothing of zones or tempo: one sample and one length ratio
// in, a new sample out, smooth (the whole sound stretched, pitch kept) or beats (each hit cut out
// and put at its new time, hits kept sharp). Requests wait in a first-in-first-out queue and
// results in a list; the processor's timer hands requests in and collects the results.
//
// Threading contract: one critical section guards the queue, the name being rendered and the
// results. request, takeResults and pending take it briefly on the message thread; the worker
// takes it to pick the next request and to file a result, never during a render. The source
// sample is shared read-only; a result is seen by nobody before it is filed. The audio thread
// never calls anything here. The destructor asks a render in progress to give up between chunks;
// the queue and the results are shared with the thread, so that one not done by the end of the
// stop wait finishes alone on them (platform::Worker) instead of being killed.

#include "platform/Worker.h"
#include "sampler/dsp/Sample.h"
#include "sampler/dsp/Zone.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace qv::sampler
{
struct RenderRequest
{
    juce::String soundName; // the result is filed under it: path, "|", ratio with 4 decimals, "|", warp
    SamplePtr sample;       // the source, never null
    double ratio = 1.0;     // output length over input length
    Warp kind = Warp::smooth;
};

/** The stretch's fixed seed, so that a render is the same every time. */
constexpr int renderSeed = 12345;

/** The whole source stretched to round(length x ratio) frames (at least 1), pitch kept, with its
    analysis carried over: tempo divided by the ratio, hits moved by it, overviews and half-rate
    copies made again. shouldStop, asked between chunks, abandons it (null). */
SamplePtr renderSmooth (const Sample& source, double ratio, const std::function<bool()>& shouldStop = {});

/** Each hit (onsets of strength 0.2 or more, at least 30 ms apart) played from its new start:
    cut to its new slot with a 4 ms fade (the last one runs to the end); when the ratio lengthens
    the sound, the smooth render fills the slot after the hit, crossfaded over its last 10 ms. */
SamplePtr renderBeats (const Sample& source, double ratio, const std::function<bool()>& shouldStop = {});

class Renderer
{
public:
    static constexpr int idleWaitMs = 200;
    static constexpr int stopTimeoutMs = 8000;

    Renderer();
    ~Renderer();

    /** Message thread: queues a render and returns at once. Dropped when a request of that name
        waits already or is being rendered (the earlier one stays), when its turn comes with its
        source held by nothing else (the sound it was for is gone), and when that render ran out
        of memory before. */
    void request (RenderRequest&& job);
    /** Message thread: the results filed since the last call, in the order they were made. */
    std::vector<NamedSample> takeResults();
    /** Requests waiting, the one being rendered included. */
    int pending() const;

private:
    struct State
    {
        juce::CriticalSection lock;
        std::deque<RenderRequest> queue;
        juce::String current;
        std::vector<NamedSample> results;
        std::set<juce::String> refused; // renders that did not fit in memory
    };
    static void run (State& state, const platform::Worker::Control& control);

    std::shared_ptr<State> state { std::make_shared<State>() };
    platform::Worker worker { "Tembrix stretch", stopTimeoutMs };

    JUCE_DECLARE_NON_COPYABLE (Renderer)
};
} // namespace qv::sampler
