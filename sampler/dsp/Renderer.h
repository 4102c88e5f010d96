#pragma once

// The worker that makes time-stretched copies of sounds that follow the host tempo, on its own
// thread ("Tembrix stretch"). Requests wait in a first-in-first-out queue and results in a list,
// both under the renderer's own lock; the processor's timer hands requests in and collects the
// results on the message thread.
//
// Threading contract: request, takeResults and pending take the lock briefly on the message
// thread; the worker takes it to pick the next request and to file a result. The audio thread
// never calls anything here. The stretch itself arrives with the stretcher: until then a request
// is answered with no sample, which leaves the zone playing its unstretched sound.

#include "sampler/dsp/Sample.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <vector>

namespace qv::sampler
{
struct RenderRequest
{
    juce::String key;  // path, "|", ratio with 4 decimals, "|", warp
    SamplePtr sample;
    double ratio = 1.0; // output length over input length
    int warp = 0;       // 0 smooth, 1 beats
};

class Renderer : private juce::Thread
{
public:
    static constexpr int idleWaitMs = 200;
    static constexpr int stopTimeoutMs = 8000;

    Renderer();
    ~Renderer() override;

    /** Message thread: queues a request unless one with the same key waits already. */
    void request (RenderRequest r);
    /** Message thread: the results finished since the last call, in the order they were made. */
    std::vector<NamedSample> takeResults();
    int pending() const;

private:
    void run() override;

    juce::CriticalSection lock;
    juce::WaitableEvent wake;
    std::deque<RenderRequest> queue;
    std::vector<NamedSample> results;

    JUCE_DECLARE_NON_COPYABLE (Renderer)
};
} // namespace qv::sampler
