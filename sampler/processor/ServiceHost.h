#pragma once

// What the sampler's services ask of the plug-in that owns them, and nothing of each other: the
// services they call are handed to them at construction. The owner is the processor; a service's
// test gives it a small host of its own.
//
// Threading contract: as the processor's own members (TembrixProcessor.h). The thread ids and
// the undo history are plain objects, read from any thread; setStatus, notifySoundUsed and
// setPlain are the message thread's, but setPlain also where a host installs a kit on a thread of
// its own (the shell's parameters take that, framework/shell/Processor.h).

#include "framework/shell/ThreadIds.h"
#include "framework/undo/History.h"

#include <juce_core/juce_core.h>

namespace qv::sampler
{
class ServiceHost
{
public:
    virtual ~ServiceHost() = default;

    /** The ids the message-thread members of the services are checked against. */
    virtual const shell::ThreadIds& threads() const noexcept = 0;
    /** The undo history each change of the user's is a step of. */
    virtual undo::History& history() noexcept = 0;
    /** The one line the window shows of what just happened. */
    virtual void setStatus (const juce::String& message) = 0;
    /** Tells the window the path of a sound file just added. */
    virtual void notifySoundUsed (const juce::String& path) = 0;
    /** A parameter of the processor's set to a plain value, as the host would. */
    virtual void setPlain (const juce::String& id, float plainValue) = 0;
};
} // namespace qv::sampler
