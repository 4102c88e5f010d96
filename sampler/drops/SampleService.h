#pragma once

// Finding the local file of a sound a sample service drags by name: its index folders when set,
// else its usual folders in the user's home, else the system's file-index search program. The
// search may take long (deep listings, a child process), so it runs on a thread the caller owns:
// ServiceSoundSearch, which asks it to stop and waits a bounded time; one still held then (a
// stalled network folder) ends alone, its answer dropped (platform::Worker), never killed.
//
// Threading: findSpliceFile on any thread but the message thread; spliceIndex is written during
// set-up only, before any drop, and read afterwards.

#include "platform/Worker.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace qv::sampler::dawdrop
{
/** Set-up only: the folders that alone are searched, in place of the usual ones. */
juce::Array<juce::File>& spliceIndex();

/** The local file of the named sound (the newest of the same name, the first met on a tie); an
    empty File when there is none, the name is no acceptable sound name, or shouldStop says so. */
juce::File findSpliceFile (const juce::String& name, const std::function<bool()>& shouldStop = {});

/** The system index program and its arguments for a name, each its own argument (never a
    shell); empty for a name it would read as an option. */
juce::StringArray searchProgramArguments (const juce::String& name);

/** One search at a time on a thread of its own; the answer comes back on the message thread,
    and never after the object is gone. */
class ServiceSoundSearch
{
public:
    static constexpr int stopTimeoutMs = 2000;

    ServiceSoundSearch() = default;
    ~ServiceSoundSearch();

    /** Starts a search for name (a running one is stopped first, and an answer it may still
        have on its way is not delivered); done gets the file, or an empty File. */
    void find (const juce::String& name, std::function<void (const juce::File&)> done);
    bool isSearching() const { return worker.isRunning(); }

private:
    struct Alive
    {
        std::atomic<bool> alive { true };
        std::atomic<int> search { 0 }; // the search whose answer is still wanted
    };
    std::shared_ptr<Alive> alive = std::make_shared<Alive>();
    platform::Worker worker { "Tembrix sound search", stopTimeoutMs };
};
} // namespace qv::sampler::dawdrop
