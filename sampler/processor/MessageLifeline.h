#pragma once

// What work posted to the message thread holds to know its owner is still there.
//
// Threading contract: any thread may hold it; the owner's destructor clears alive under lock, so
// posted work that takes the lock and finds alive either runs before the owner goes or not at all.

#include <juce_core/juce_core.h>

namespace qv::sampler
{
struct MessageLifeline
{
    juce::CriticalSection lock;
    bool alive = true;
};
} // namespace qv::sampler
