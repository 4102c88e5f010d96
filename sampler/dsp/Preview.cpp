#include "sampler/dsp/Preview.h"

namespace qv::sampler
{
Preview::Preview() : juce::Thread ("Tembrix preview") { startThread(); }

Preview::~Preview()
{
    signalThreadShouldExit();
    wake.signal();
    stopThread (stopTimeoutMs);
}

void Preview::run()
{
    while (! threadShouldExit())
        wake.wait (idleWaitMs);
}
} // namespace qv::sampler
