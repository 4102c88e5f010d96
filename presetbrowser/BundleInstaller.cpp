#include "presetbrowser/BundleInstaller.h"

#include <deque>

namespace qv::presetbrowser
{
struct BundleInstaller::Shared
{
    struct Batch
    {
        juce::Array<juce::File> bundles;
        Done done;
    };

    explicit Shared (Install i) : install (std::move (i)) {}

    const Install install;
    juce::CriticalSection lock;
    std::deque<Batch> queue;
    bool running = false; // the worker's body is on its way through the queue
    std::atomic<bool> stop { false };
};

BundleInstaller::BundleInstaller (Install install) : shared (std::make_shared<Shared> (std::move (install))) {}

BundleInstaller::~BundleInstaller()
{
    {
        const juce::ScopedLock hold (shared->lock);
        shared->stop = true;
        shared->queue.clear();
    }
    worker.stop();
}

void BundleInstaller::install (const juce::Array<juce::File>& bundles, Done done)
{
    {
        const juce::ScopedLock hold (shared->lock);
        shared->queue.push_back ({ bundles, std::move (done) });
        if (shared->running)
            return;
        shared->running = true;
    }
    // The body holds the shared state, not the installer: it may outlast the installer by the
    // one file it is writing when told to stop. A body that went through the queue before has
    // ended, or is about to: starting again waits for that.
    worker.start ([s = shared] (const platform::Worker::Control&) { run (s); });
    if (worker.isRunning() || ! isBusy())
        return; // on its way, or through the queue already: only a body that ran marks it done
    run (shared); // no thread to be had: the work is done here rather than never
}

bool BundleInstaller::isBusy() const
{
    const juce::ScopedLock hold (shared->lock);
    return shared->running;
}

void BundleInstaller::run (const std::shared_ptr<Shared>& shared)
{
    for (;;)
    {
        Shared::Batch batch;
        {
            const juce::ScopedLock hold (shared->lock);
            if (shared->queue.empty() || shared->stop)
            {
                shared->running = false;
                return;
            }
            batch = std::move (shared->queue.front());
            shared->queue.pop_front();
        }
        juce::StringArray installed;
        juce::String problem;
        for (const auto& bundle : batch.bundles)
        {
            if (shared->stop)
                break;
            juce::String refused;
            installed.addArray (shared->install (bundle, refused, shared->stop));
            if (refused.isNotEmpty())
                problem = refused;
        }
        juce::MessageManager::callAsync ([shared, done = std::move (batch.done), installed, problem]
                                         {
                                             if (! shared->stop && done)
                                                 done (installed, problem);
                                         });
    }
}
} // namespace qv::presetbrowser
