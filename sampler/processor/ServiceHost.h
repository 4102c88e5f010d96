#pragma once

// What the sampler's services ask of the plug-in that owns them, and nothing of each other: the
// services they call are handed to them at construction, and what only one service asks of the
// processor is that service's own small host. The owner is the processor; a service's test gives
// it a small host of its own.
//
// Threading contract: as the processor's own members (TembrixProcessor.h). The thread ids, the
// undo history and the parameters are plain objects, read from any thread (the parameters'
// values are atomics); setStatus, notifySoundUsed(s), isOutputOn and setPlain are the message
// thread's (setPlain's callers install kits, which only the message thread does).

#include "framework/shell/ThreadIds.h"
#include "framework/undo/History.h"

#include <juce_audio_processors/juce_audio_processors.h>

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
    /** Tells the window the paths of the sound files one edit added, in the order added. */
    virtual void notifySoundsUsed (const juce::StringArray& paths) = 0;
    /** The processor's parameters: the tree the kit's mode and a kit's settings live in. */
    virtual juce::AudioProcessorValueTreeState& parameters() noexcept = 0;
    /** A parameter of the processor's set to a plain value, as the host would. */
    virtual void setPlain (const juce::String& id, float plainValue) = 0;
    /** Whether the host gave the output bus (0: the main one) channels. */
    virtual bool isOutputOn (int bus) const = 0;
};
} // namespace qv::sampler
