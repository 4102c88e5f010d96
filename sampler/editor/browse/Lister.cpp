/*
 * Does the browser's disk work on one worker thread: requests go into a queue, the worker serves
 * them one at a time, and each kind of result waits in a slot of its own until it is taken. A
 * request travels from post through State::nextRequest to State::run, which does the slow part
 * unlocked and publishes under the lock. A slot holds one result, so a newer one replaces one not
 * yet taken. Listings and checks carry an id, by which the caller tells whether an answer belongs
 * to its latest request.
 */
#include "sampler/editor/browse/Lister.h"

#include "platform/Paths.h"
#include "sampler/dsp/Loader.h"

#include <algorithm>

namespace qv::sampler::browse
{
void sortRows (std::vector<Row>& rows)
{
    // Natural order puts "Kick 2" before "Kick 10"; equal names compare as not less, as std::sort
    // requires.
    std::sort (rows.begin(), rows.end(), [] (const Row& a, const Row& b) {
        if (a.isFolder != b.isFolder)
            return a.isFolder;
        return a.name.compareNatural (b.name, false) < 0;
    });
}

std::vector<Row> listFolder (const juce::String& path, const juce::WildcardFileFilter& filter,
                             const std::function<bool()>& stop, int most, int mostLooked)
{
    std::vector<Row> rows;
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return rows;
    const juce::File folder (path);
    if (! folder.isDirectory())
        return rows;
    // Every entry looked at counts, not only the rows kept: a folder of a million files that are
    // no sound would otherwise be walked to its end.
    int looked = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                                            juce::File::FollowSymlinks::no))
    {
        // The entry that meets a limit is not looked at, so with mostLooked 3 the fourth ends the
        // walk. The rows kept are the first the file system gave, not the first by name, as
        // sorting comes after.
        if ((stop != nullptr && stop()) || (int) rows.size() >= most || looked++ >= mostLooked)
            break;
        const auto& file = entry.getFile();
        const auto full = file.getFullPathName();
        // Names are read after either separator: a path may have come from the other system.
        const auto name = platform::lastPathPart (full);
        if (name.startsWithChar ('.'))
            continue;
        const bool isFolder = entry.isDirectory();
        if (! isFolder && ! filter.isFileSuitable (file))
            continue;
        rows.push_back ({ name, full, isFolder, isFolder ? 0 : entry.getFileSize(), false, item });
    }
    sortRows (rows);
    return rows;
}

SoundInfo probeFile (juce::AudioFormatManager& formats, const juce::String& path)
{
    // A file that can't be opened comes back with its path set and valid false, so the caller can
    // still tell which probe it was.
    SoundInfo out;
    out.path = path;
    // Through the loader's door: a pipe or a device named in a folder would hold the lister.
    if (path.isNotEmpty() && juce::File::isAbsolutePath (path))
        if (const auto reader = openSoundFile (formats, juce::File (path)))
            if (reader->sampleRate > 0.0)
            {
                out.valid = true;
                out.rate = reader->sampleRate;
                out.channels = (int) reader->numChannels;
                // 88200 samples at 44100 Hz give 2 seconds; the test above keeps a zero rate out
                // of the division.
                out.seconds = (double) reader->lengthInSamples / reader->sampleRate;
            }
    return out;
}

juce::StringArray missingPaths (const juce::StringArray& paths)
{
    juce::StringArray out;
    for (const auto& p : paths)
        if (p.isEmpty() || ! juce::File::isAbsolutePath (p) || ! juce::File (p).exists())
            out.add (p);
    return out;
}

Lister::Lister (const juce::String& p) : patterns (p) {}

Lister::~Lister() { worker.stop(); }

void Lister::startThread()
{
    // The thread gets its own hold on the state and a copy of the patterns, never this, so it can
    // outlive the Lister.
    worker.start ([s = state, p = patterns] (const platform::Worker::Control& control) { s->run (p, control); });
}

void Lister::post (Request request)
{
    {
        const juce::ScopedLock hold (state->lock);
        state->requests.push_back (std::move (request));
    }
    worker.wake();
}

int Lister::requestListing (const juce::String& path)
{
    // The lock is held over both the count and the post, so ids stand in the queue in rising
    // order. post enters the same lock again, which a juce::CriticalSection allows on one thread.
    const juce::ScopedLock hold (state->lock);
    const int id = ++state->requestCounter;
    post ({ list, path, id, {} });
    return id;
}

void Lister::requestProbe (const juce::String& path) { post ({ probe, path, 0, {} }); }

void Lister::requestDrives() { post ({ drives, {}, 0, {} }); }

int Lister::requestCheck (const juce::StringArray& paths)
{
    const juce::ScopedLock hold (state->lock);
    const int id = ++state->checkCounter;
    post ({ check, {}, id, paths });
    return id;
}

bool Lister::takeListing (std::vector<Row>& out, int& id)
{
    auto& s = *state;
    const juce::ScopedLock hold (s.lock);
    if (! s.listingReady)
        return false;
    out.swap (s.listing);
    s.listing.clear();
    id = s.listingId;
    s.listingReady = false;
    return true;
}

bool Lister::takeInfo (SoundInfo& out)
{
    auto& s = *state;
    const juce::ScopedLock hold (s.lock);
    if (! s.infoReady)
        return false;
    out = s.info;
    s.infoReady = false;
    return true;
}

bool Lister::takeDrives (juce::StringArray& out)
{
    auto& s = *state;
    const juce::ScopedLock hold (s.lock);
    if (! s.drivesReady)
        return false;
    out = s.driveRoots;
    s.drivesReady = false;
    return true;
}

bool Lister::takeMissing (juce::StringArray& out, int& id)
{
    auto& s = *state;
    const juce::ScopedLock hold (s.lock);
    if (! s.missingReady)
        return false;
    out = s.missing;
    id = s.missingId;
    s.missingReady = false;
    return true;
}

bool Lister::isIdle() const
{
    // nextRequest sets working under the same lock in which it takes a request, so there is no
    // moment when a request in hand looks idle.
    const juce::ScopedLock hold (state->lock);
    return state->requests.empty() && ! state->working;
}

bool Lister::State::nextRequest (Request& out)
{
    const juce::ScopedLock hold (lock);
    // Of several waiting listings only the newest matters: the user has moved on from the others.
    const auto laterListing = [this] {
        return std::any_of (requests.begin() + 1, requests.end(), [] (const Request& r) { return r.kind == list; });
    };
    // With list A, probe, list B waiting, A is dropped, the probe is served and B comes next. A
    // dropped listing gets no answer, so its id never comes out of takeListing. The size is tested
    // first because laterListing starts at the second request.
    while (requests.size() > 1 && requests.front().kind == list && laterListing())
        requests.pop_front();
    working = ! requests.empty();
    if (! working)
        return false;
    out = std::move (requests.front());
    requests.pop_front();
    return true;
}

void Lister::State::run (const juce::String& patterns, const platform::Worker::Control& control)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const juce::WildcardFileFilter filter (patterns, "*", "audio");
    while (! control.shouldStop())
    {
        Request r;
        if (! nextRequest (r))
        {
            control.wait (idleWaitMs);
            continue;
        }
        if (r.kind == list)
        {
            // Only stopping the worker or reaching a limit cuts a listing short; a newer request
            // waits until this one is done.
            auto rows = listFolder (r.path, filter, [&control] { return control.shouldStop(); }, maxEntries, maxLooked);
            {
                const juce::ScopedLock hold (lock);
                // rows now holds any former listing not yet taken, which is freed after the lock
                // is let go.
                listing.swap (rows);
                listingId = r.id;
                listingReady = true;
                working = false;
            }
        }
        else if (r.kind == probe)
        {
            auto result = probeFile (formats, r.path);
            const juce::ScopedLock hold (lock);
            info = std::move (result);
            infoReady = true;
            working = false;
        }
        else if (r.kind == check)
        {
            auto result = missingPaths (r.paths);
            const juce::ScopedLock hold (lock);
            missing = std::move (result);
            missingId = r.id;
            missingReady = true;
            working = false;
        }
        else
        {
            juce::Array<juce::File> roots;
            juce::File::findFileSystemRoots (roots);
            juce::StringArray paths;
            for (const auto& f : roots)
                paths.add (f.getFullPathName());
            const juce::ScopedLock hold (lock);
            driveRoots = paths;
            drivesReady = true;
            working = false;
        }
    }
}
} // namespace qv::sampler::browse
