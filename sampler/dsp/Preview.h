#pragma once

// The browser's preview player thread ("Tembrix preview"). The processor starts it with the
// instance and stops it last of the workers; the player that streams a browsed file to the audio
// thread through a lock-free ring moves in here with the browser.
//
// Threading contract: constructed and destroyed on the message thread; the thread waits on its
// event at most 50 ms at a time, so a stop is seen at once. The audio thread never calls it.

#include <juce_core/juce_core.h>

namespace qv::sampler
{
class Preview : private juce::Thread
{
public:
    static constexpr int idleWaitMs = 50;
    static constexpr int stopTimeoutMs = 4000;

    Preview();
    ~Preview() override;

private:
    void run() override;

    juce::WaitableEvent wake;

    JUCE_DECLARE_NON_COPYABLE (Preview)
};
} // namespace qv::sampler
