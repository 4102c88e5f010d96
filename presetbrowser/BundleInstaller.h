#pragma once

// Bundles installed off the message thread. A bundle of a thousand presets is a thousand files
// written, each whole before it is renamed into place: seconds on a slow or busy disk, which the
// window must not wait for. The installs run one after another on one thread (two at once could
// both take one free name); each batch's answer comes back on the message thread.
//
// Threading contract:
// - install(), isBusy() and the destructor: the message thread.
// - The queue is shared with the installer's platform::Worker under one lock, taken briefly on
//   both sides; the stop flag is an atomic. The install function runs on the worker and must
//   touch only the disk. The worker's body runs while batches wait and ends when none is left;
//   the next install starts it again.
// - done is called on the message thread, and only while the installer is there: the destructor
//   raises the stop flag first, and an answer delivered later sees it and does nothing.
// - The destructor asks the install in hand to stop and waits up to stopWaitMs for it; a body
//   still inside one file is then left to finish it by itself (platform/Worker.h), holding only
//   what it shares with nobody (the installer's state is shared with it, never owned by the
//   installer alone). No thread is ever killed.

#include "platform/Worker.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace qv::presetbrowser
{
class BundleInstaller
{
public:
    using Install = std::function<juce::StringArray (const juce::File& bundle, juce::String& problem, const std::atomic<bool>& stop)>;
    /** The presets every bundle of a batch brought, and the last sentence a refused one gave. */
    using Done = std::function<void (const juce::StringArray& installed, const juce::String& problem)>;

    static constexpr int stopWaitMs = 4000;

    explicit BundleInstaller (Install install);
    ~BundleInstaller();

    /** Queues the bundles as one batch, installed in order; done hears of the batch once. */
    void install (const juce::Array<juce::File>& bundles, Done done);

    /** A batch waits or is being installed. */
    bool isBusy() const;

private:
    struct Shared;
    static void run (const std::shared_ptr<Shared>& shared);
    std::shared_ptr<Shared> shared;
    platform::Worker worker { "bundle installer", stopWaitMs };

    JUCE_DECLARE_NON_COPYABLE (BundleInstaller)
};
} // namespace qv::presetbrowser
