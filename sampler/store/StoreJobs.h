#pragma once

// The store's pool jobs (see Store.h for the threading contract): what each runs on a worker and
// how its answer reaches the store on the message thread.

#include "sampler/store/Store.h"

#include <utility>

namespace qv::sampler::packs
{
struct Store::Jobs
{
    /** What every job carries: the shared lifeline, a weak reference to its store and the
        store's deadlines when it was queued. */
    struct Context
    {
        std::shared_ptr<Lifeline> lifeline;
        juce::WeakReference<Store> store;
        Deadlines deadlines;
    };

    static constexpr int catalogueTimeoutMs = 8000;
    // Covers and clips get a time-out too, so that a stalled answer never holds a worker for good.
    static constexpr int fileTimeoutMs = 10000;
    static constexpr int downloadTimeoutMs = 10000;
    static constexpr size_t maxCoverBytes = 8u << 20;
    static constexpr size_t maxListenBytes = 32u << 20;
    static constexpr size_t maxErrorBytes = 64u << 10;
    static constexpr size_t minCoverBytes = 100;
    static constexpr size_t minListenBytes = 1001;

    static void catalogue (const Context&, const juce::String& address);
    static void cover (const Context&, const juce::File& file, const juce::String& id);
    static void listen (const Context&, const juce::File& file, const juce::String& id);
    static void download (const Context&, const Pack& pack, const juce::String& body, const juce::StringArray& extensions,
                          const DownloadRoom& room);
    static void listing (const Context&, const juce::StringArray& extensions);

    static void postListing (const Context& job, const juce::StringArray& extensions, bool fromRefresh)
    {
        std::shared_ptr<const Listing> fresh = std::make_shared<const Listing> (listPackFiles (extensions));
        post (job, [fresh, fromRefresh] (Store& s)
              {
                  s.listingAnswer (fresh);
                  if (! fromRefresh)
                      return;
                  s.listingRuns = false;
                  if (std::exchange (s.listingAgain, false))
                      s.refreshListing();
              });
    }

    static void postProgress (const Context& job, const juce::String& id, float fraction)
    {
        post (job, [id, fraction] (Store& s) { s.progressAnswer (id, fraction); });
    }

    /** Runs fn on the store on the message thread, when the store is still there then. Nothing is
        posted once the lifeline has ended. */
    template <typename Fn>
    static void post (const Context& job, Fn&& fn)
    {
        if (! job.lifeline->alive)
            return;
        juce::MessageManager::callAsync ([store = job.store, fn = std::forward<Fn> (fn)]() mutable
                                         {
                                             if (auto* s = store.get())
                                                 fn (*s);
                                         });
    }
};
} // namespace qv::sampler::packs
