#pragma once

// The pack store's requests and caches, without any window: the catalogue, each pack's cover and
// listen clip (kept in ".store" under the pack's id and version, fetched once a version), and the
// download that streams a pack's archive to a temporary file and installs it. The store panel
// owns one Store, shows its state and is told of changes through Store::Listener.
//
// Threading contract:
// - Message thread: construction, destruction, every operation, every answer and every member.
// - Pool threads (2): the four jobs. A job carries copies of what it needs, the Lifeline and a
//   weak reference to the store; it reads nothing else of the store, writes only the cache files
//   and its own temporary archive, and posts its answers with MessageManager::callAsync. An
//   answer is applied only when the weak reference still leads to the store.
// - Every request ends within its deadline (Deadlines, copied into each job as it is queued) or
//   as soon as its answer comes slower than the deadline's minimum rate. A download also ends
//   once it passes its pack's cap or the room its disk has left (DownloadRoom).
// - Destruction ends the Lifeline first (alive cleared, every open request cancelled), then
//   drops the pool's waiting jobs and waits up to 4000 ms for the running ones. A download then
//   stops after its current read and deletes its temporary archive; a listen clip that arrived
//   whole is still cached. A job still held then (a stalled disk) ends alone later: the pool
//   never kills its threads (platform::JobQueue).

#include "platform/Worker.h"
#include "sampler/store/Catalogue.h"
#include "sampler/store/Fetch.h"
#include "sampler/store/Listing.h"

#include <juce_events/juce_events.h>

#include <map>
#include <memory>
#include <set>

namespace qv::sampler::packs
{
/** The sentences the store shows. */
namespace storeMessages
{
inline const char* const gettingListen = "getting a listen...";
inline const char* const noListen = "no listen for this one yet";
inline const char* const downloaded = "downloaded: in HOME, under PACKS";
inline const char* const stoppedPartWay = "the download stopped part way. try again";
inline const char* const tooLarge = "the download was larger than it should be. try again later";
inline const char* const notSaved = "couldn't save the download: is the disk full?";
inline const char* const nameTooLong = "couldn't save the download: its name is too long for the disk";
inline const char* const notWritable = "couldn't save the download: the packs folder can't be written";
inline const char* const didNotWork = "that didn't work. try again later";
// A catalogue that arrived but cannot be used: too large, cut or overlong, not UTF-8 or not JSON.
inline const char* const damagedList = "the store's list was damaged. try again later";
} // namespace storeMessages

/** How long each of the store's requests may take and how slowly it may arrive. A pack's overall
    deadline grows with its announced size (packDeadline); the rest end in seconds. */
struct Deadlines
{
    Deadline catalogue { 20000, 2048, 10 };
    Deadline file { 30000, 2048, 10 }; // covers and listen clips
    Deadline pack { 60000, 8192, 20 };
    // The slowest line whose whole download of a pack its deadline still allows for.
    juce::int64 packBytesPerSecond = 64 << 10;
    // A pack that announces no size, neither in the catalogue nor in its answer, gets minutes:
    // allowing for the largest pack at the slowest line would hold an endless answer for hours.
    int unsizedPackMs = 10 * 60 * 1000;
};

/** The pack's deadline for a download of that many bytes (its announced size; -1 when unknown,
    which gives unsizedPackMs). */
Deadline packDeadline (const Deadlines& deadlines, juce::int64 bytes);

/** What a download may write to the disk. */
struct DownloadRoom
{
    // A pack whose catalogue entry gives no size may hold what the largest pack the catalogue
    // announces may (packByteCap: twice it and a margin), and never more than this, whatever its
    // answer announces: 2 GB is more than a pack of sounds and kits comes to, and far below a
    // disk, but far more than an endless answer should write before it is refused. A catalogue
    // that gives no sizes at all leaves this alone.
    juce::int64 unsizedPackBytes = (juce::int64) 2 << 30;
    // The largest size the catalogue announces for any pack (announcedBytes), -1 for none: set
    // by startDownload from the catalogue it has.
    juce::int64 largestAnnouncedBytes = -1;
    // Left free on the packs folder's disk whatever a download announces: the host, its project
    // and the pack's own unpacking need room to write too. Asked before the first byte and again
    // every checkFreeEvery bytes, since the disk's other writers fill it meanwhile.
    juce::int64 keepFree = (juce::int64) 256 << 20;
    juce::int64 checkFreeEvery = (juce::int64) 4 << 20;
};

class Store
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        /** A catalogue answer arrived: catalogue, status and problem may have changed. */
        virtual void catalogueChanged() {}
        /** The cover's cache file is in place (decode it). */
        virtual void coverArrived (const juce::String& /*id*/, const juce::File& /*file*/) {}
        /** The listen clip is ready: play it. */
        virtual void listenReady (const juce::String& /*id*/, const juce::File& /*clip*/) {}
        /** notes or progress of this pack changed. */
        virtual void packChanged (const juce::String& /*id*/) {}
        /** A new listing of the installed packs is in place. */
        virtual void listingChanged() {}
        /** A download ended: error is empty when the pack is installed. */
        virtual void downloadFinished (const juce::String& /*id*/, const juce::String& /*error*/) {}
    };

    explicit Store (Listener* listener = nullptr);
    ~Store();

    void setListener (Listener* l) { listener = l; }

    /** Starts a catalogue fetch unless one is unanswered; fresh adds the time-stamp query. */
    void fetchCatalogue (bool fresh);

    /** For a pack whose cover was not asked for yet in this store's life: its cache file when it
        is cached (nothing is fetched), else an invalid File and the cover is fetched. */
    juce::File fetchCover (const Pack& pack);

    /** The cached clip to play now, or an invalid File while the clip is fetched (its note then
        reads "getting a listen..."). */
    juce::File playListen (const Pack& pack);

    /** Downloads and installs the pack unless its download is running. After an install the
        installed packs are listed again before the download's answer arrives. */
    void startDownload (const Pack& pack);

    /** Which files count as sounds in the listing: ".wav", ".aif"... (see extensionsOf). */
    void setSoundExtensions (const juce::StringArray& extensions) { soundExtensions = extensions; }

    /** Lists the installed packs again on a worker; a request while one runs is done after it. */
    void refreshListing();

    /** The last listing of the installed packs (empty until the first arrives). */
    const Listing& installedFiles() const { return *listing; }
    bool hasListing() const { return listed; }

    /** The version of the first listed installed pack with this id, or 0. */
    int installedVersionOf (const juce::String& id) const;

    /** Read by each request as it is queued; tests shorten them. */
    Deadlines deadlines;
    /** Read by each download as it is queued; tests lower it. */
    DownloadRoom downloadRoom;

    juce::Array<Pack> catalogue;
    juce::String status { "loading" }; // "loading", "ready" or "error"
    juce::String problem;
    std::map<juce::String, juce::String> notes;
    std::map<juce::String, float> progress; // 0..1 while downloading, -1 after
    bool fetched = false;

    /** Whether a refresh may be asked for now: no catalogue fetch is unanswered. */
    bool canRefresh() const { return ! (fetched && status == "loading"); }

    /** The note of a pack, or empty. */
    juce::String noteOf (const juce::String& id) const;

    /** Whether the pack's download is running. */
    bool isDownloading (const juce::String& id) const;

    /** Jobs queued or running (tests wait for none). */
    int jobsInFlight() { return pool.getNumJobs(); }

    /** The pool's work (StoreJobs.h). */
    struct Jobs;

private:

    void catalogueAnswer (const juce::String& refusal, const juce::Array<Pack>& packs);
    void coverAnswer (const juce::String& id, const juce::File& file);
    void listenAnswer (const juce::String& id, const juce::File& clip, bool found);
    void progressAnswer (const juce::String& id, float fraction);
    void downloadAnswer (const juce::String& id, const juce::String& result);
    void listingAnswer (std::shared_ptr<const Listing> fresh);

    Listener* listener = nullptr;
    std::set<juce::String> coversAsked;
    juce::StringArray soundExtensions;
    std::shared_ptr<const Listing> listing { std::make_shared<const Listing>() };
    bool listed = false, listingRuns = false, listingAgain = false;
    std::shared_ptr<Lifeline> lifeline { std::make_shared<Lifeline>() };
    platform::JobQueue pool { "Tembrix store", 2, 4000 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (Store)
    JUCE_DECLARE_NON_COPYABLE (Store)
};
} // namespace qv::sampler::packs
