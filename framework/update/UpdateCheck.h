#pragma once

// Tells the user when a newer version of the family is out. One instance serves every instance
// of the product in the process: each panel holds a shared reference from UpdateCheck::shared(),
// and the checker lives while one of them does. At most once every 20 hours (counted from the
// last successful check, kept in "updates.json") it fetches a small JSON document
// {"version": "1.0.9", "url": "https://..."} on its own one-thread pool.
//
// Threading contract:
// - Message thread: shared() / lockOrCreate(), construction, destruction, apply(), getUrl(),
//   getVersion(); hasUpdate is an atomic that panels read at every timer tick.
// - Pool thread: the request and the cache write. The job holds no pointer to the checker, only
//   a shared record (alive flag and the stream in flight, under that record's lock) and a weak
//   reference; its answer comes back to the message thread through MessageManager::callAsync and
//   is applied only when the checker still exists.
// - Destruction never waits for the network: it clears the alive flag and cancels the request in
//   flight; the job then ends on its own. The pool belongs to the process-wide record behind
//   shared(), so it outlives every checker.
// - version and url are guarded by the checker's lock.
//
// The meters plug-in builds none.

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

namespace qv
{
class UpdateCheck : public std::enable_shared_from_this<UpdateCheck>
{
public:
    /** The live instance, or a new one, which reads the cache and starts a check when it is due. */
    static std::shared_ptr<UpdateCheck> shared();

    /** The same as shared(), by the name some panels use. */
    static std::shared_ptr<UpdateCheck> lockOrCreate();

    ~UpdateCheck();

    /** The published version is newer than the running one. */
    std::atomic<bool> hasUpdate { false };

    /** The download address: always an https address on the maker's host (the site address when
        the answer gave none that qualifies). */
    juce::String getUrl() const;

    /** The published version from the last answer or the cache; empty when none. */
    juce::String getVersion() const;

    /** Takes an answer (from the server or the cache): version and url, the url kept only when it
        is https on exactly the maker's host, else the site address; then hasUpdate. */
    void apply (const juce::var& json);

    /** Dotted versions compared part by part by their leading digits (a missing part is 0). */
    static bool isNewer (const juce::String& remote, const juce::String& current);

    /** The running version: the project version this build was made from. */
    static juce::String currentVersion();

    /** "updates.json" in the maker's folder of the user's application data ("Quorvel Audio"); an
        invalid juce::File when that folder cannot be determined. */
    static juce::File cacheFile();

    /** The maker's own address of the document, and its site (the fallback download address). */
    static juce::String builtInAddress();
    static juce::String siteAddress();
    static juce::String siteHost();

    /** QUORVEL_UPDATES_URL when it is set and acceptable, else the built-in address. */
    static juce::String checkAddress();

    /** What QUORVEL_UPDATES_URL may name: https anywhere, or plain http on the loopback address. */
    static bool isAcceptableAddress (const juce::String& address);

    static constexpr juce::int64 checkIntervalSeconds = 72000; // 20 hours
    static constexpr int connectionTimeoutMs = 4000;
    static constexpr int maxBodyBytes = 64 * 1024;

    /** Tests replace the clock (seconds since 1970); nullptr restores the system's. */
    static void setClock (std::function<juce::int64()> secondsSince1970);

    /** Waits until no check is queued or running; true when that happened within the time. */
    static bool waitForIdle (int timeoutMs);

    struct Fetch; // the record shared with the job

private:
    UpdateCheck();
    void startIfDue();

    std::shared_ptr<Fetch> fetch;
    juce::CriticalSection lock;
    juce::String version, url;
    juce::int64 lastChecked = 0;

    JUCE_DECLARE_NON_COPYABLE (UpdateCheck)
};
} // namespace qv
