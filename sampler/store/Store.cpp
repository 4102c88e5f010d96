/*
 * Keeps the store's state on the message thread and hands slow work to a pool. A request method
 * checks whether it may run, marks its state and queues a job holding copies of what it needs; the
 * matching answer method later writes the result into that state. State is written before the
 * listener is called, so a listener that reads the store back sees the new values.
 */
#include "sampler/store/Store.h"

#include "sampler/store/Install.h"
#include "sampler/store/Site.h"
#include "sampler/store/StoreJobs.h"

#include <algorithm>
#include <limits>

namespace qv::sampler::packs
{
Deadline packDeadline (const Deadlines& deadlines, juce::int64 bytes)
{
    auto deadline = deadlines.pack;
    if (bytes < 0)
    {
        deadline.totalMs = deadlines.unsizedPackMs;
        return deadline;
    }
    // Capping the size first keeps size * 1000 far inside 64 bits. At the default 64 KiB per
    // second, a 100 MiB pack adds 104857600 * 1000 / 65536 = 1600000 ms to the base time. The
    // floor of 1 prevents a division by zero, and the clamp below matters when a very low rate is
    // set.
    const auto size = std::min (bytes, maxPackBytes);
    const auto ms = (juce::int64) deadline.totalMs + size * 1000 / std::max ((juce::int64) 1, deadlines.packBytesPerSecond);
    deadline.totalMs = (int) std::min (ms, (juce::int64) std::numeric_limits<int>::max());
    return deadline;
}

Store::Store (Listener* l) : listener (l) {}

Store::~Store()
{
    lifeline->end(); // the pool, the last member, then waits for its jobs as it goes
}

juce::String Store::noteOf (const juce::String& id) const
{
    const auto it = notes.find (id);
    return it != notes.end() ? it->second : juce::String();
}

bool Store::isDownloading (const juce::String& id) const
{
    const auto it = progress.find (id);
    // 0 already counts as downloading, so a queued download that has received nothing yet is
    // covered; -1 marks an ended one.
    return it != progress.end() && it->second >= 0.0f;
}

void Store::fetchCatalogue (bool fresh)
{
    // status starts as "loading" before anything was asked, so fetched is what lets the first call
    // through. After that, a new fetch has to wait until catalogueAnswer moves status on.
    if (! canRefresh())
        return;
    fetched = true;
    status = "loading";
    problem.clear();
    if (listener != nullptr)
        listener->catalogueChanged();
    pool.addJob ([job = Jobs::Context { lifeline, this, deadlines }, address = catalogueAddress (fresh)]
                 { Jobs::catalogue (job, address); });
}

void Store::catalogueAnswer (const juce::String& refusal, const juce::Array<Pack>& packs)
{
    if (refusal.isEmpty())
    {
        catalogue = packs;
        status = "ready";
        problem.clear();
    }
    else
    {
        // The previous catalogue stays in place, so a failed refresh doesn't empty the list.
        status = "error";
        problem = refusal;
    }
    if (listener != nullptr)
        listener->catalogueChanged();
}

juce::File Store::fetchCover (const Pack& pack)
{
    const auto file = coverCacheFile (pack);
    // The id is recorded only when there is a cache file to aim for. Once recorded, later calls
    // return an invalid File, even if the cover was cached or its fetch failed.
    if (file == juce::File() || ! coversAsked.insert (pack.id).second)
        return {};
    if (file.existsAsFile())
        return file;
    pool.addJob ([job = Jobs::Context { lifeline, this, deadlines }, file, id = pack.id] { Jobs::cover (job, file, id); });
    return {};
}

void Store::coverAnswer (const juce::String& id, const juce::File& file)
{
    if (listener != nullptr)
        listener->coverArrived (id, file);
}

juce::File Store::playListen (const Pack& pack)
{
    const auto file = listenCacheFile (pack);
    if (file == juce::File())
        return {};
    if (file.existsAsFile())
        return file;
    // Set only when the clip must be fetched; listenAnswer clears or replaces it.
    notes[pack.id] = storeMessages::gettingListen;
    if (listener != nullptr)
        listener->packChanged (pack.id);
    pool.addJob ([job = Jobs::Context { lifeline, this, deadlines }, file, id = pack.id] { Jobs::listen (job, file, id); });
    return {};
}

void Store::listenAnswer (const juce::String& id, const juce::File& clip, bool found)
{
    notes[id] = found ? juce::String() : juce::String (storeMessages::noListen);
    if (listener != nullptr)
    {
        if (found)
            listener->listenReady (id, clip);
        listener->packChanged (id);
    }
}

void Store::startDownload (const Pack& pack)
{
    if (isDownloading (pack.id) || ! isValidPackId (pack.id))
        return;
    // Set before the job is queued, so a second call for the same pack is turned away at once.
    progress[pack.id] = 0.0f;
    notes[pack.id] = {};
    if (listener != nullptr)
        listener->packChanged (pack.id);

    juce::DynamicObject::Ptr request = new juce::DynamicObject();
    request->setProperty ("id", pack.id);
    // A copy, so the largest size found applies to this download only and downloadRoom keeps its
    // own settings.
    auto room = downloadRoom;
    for (const auto& p : catalogue)
        room.largestAnnouncedBytes = std::max (room.largestAnnouncedBytes, announcedBytes (p));
    pool.addJob ([job = Jobs::Context { lifeline, this, deadlines }, pack, body = juce::JSON::toString (juce::var (request.get()), true),
                  extensions = soundExtensions, room] { Jobs::download (job, pack, body, extensions, room); });
}

void Store::progressAnswer (const juce::String& id, float fraction)
{
    // A progress step still queued behind the answer must not bring a finished download back.
    if (! isDownloading (id))
        return;
    progress[id] = fraction;
    if (listener != nullptr)
        listener->packChanged (id);
}

void Store::downloadAnswer (const juce::String& id, const juce::String& result)
{
    // Ends the running state before the listener is told, so it may start the same pack again from
    // its callback.
    progress[id] = -1.0f;
    notes[id] = result.isNotEmpty() ? result : juce::String (storeMessages::downloaded);
    if (listener != nullptr)
    {
        listener->packChanged (id);
        listener->downloadFinished (id, result);
    }
}
void Store::refreshListing()
{
    if (listingRuns)
    {
        listingAgain = true;
        return;
    }
    listingRuns = true;
    pool.addJob ([job = Jobs::Context { lifeline, this, deadlines }, extensions = soundExtensions] { Jobs::listing (job, extensions); });
}

void Store::listingAnswer (std::shared_ptr<const Listing> fresh)
{
    // The snapshot is replaced whole, so a reference kept from installedFiles() may dangle after
    // this. fresh must not be null, since the readers dereference listing unchecked.
    listing = std::move (fresh);
    listed = true;
    if (listener != nullptr)
        listener->listingChanged();
}

int Store::installedVersionOf (const juce::String& id) const
{
    for (const auto& pack : *listing)
        if (pack.id == id)
            return pack.version;
    // A listed pack whose version is 0 gives the same result as one that isn't listed.
    return 0;
}
} // namespace qv::sampler::packs
