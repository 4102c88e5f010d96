#include "sampler/dsp/Renderer.h"

namespace qv::sampler
{
Renderer::Renderer() : juce::Thread ("Tembrix stretch") { startThread(); }

Renderer::~Renderer()
{
    signalThreadShouldExit();
    wake.signal();
    stopThread (stopTimeoutMs);
}

void Renderer::request (RenderRequest r)
{
    {
        const juce::ScopedLock hold (lock);
        for (const auto& waiting : queue)
            if (waiting.key == r.key)
                return;
        queue.push_back (std::move (r));
    }
    wake.signal();
}

std::vector<NamedSample> Renderer::takeResults()
{
    const juce::ScopedLock hold (lock);
    return std::exchange (results, {});
}

int Renderer::pending() const
{
    const juce::ScopedLock hold (lock);
    return (int) queue.size();
}

void Renderer::run()
{
    while (! threadShouldExit())
    {
        RenderRequest next;
        bool have = false;
        {
            const juce::ScopedLock hold (lock);
            if (! queue.empty())
            {
                next = std::move (queue.front());
                queue.pop_front();
                have = true;
            }
        }
        if (! have)
        {
            wake.wait (idleWaitMs);
            continue;
        }
        // No stretcher yet: the request is answered so that nothing waits for it.
        const juce::ScopedLock hold (lock);
        results.push_back ({ next.key, nullptr, "time-stretch is not available yet" });
    }
}
} // namespace qv::sampler
