#pragma once

// browse::Lister, the sample browser's one worker thread ("Tembrix browse"). It does every piece
// of file-system work the browser needs, so none of it runs on the message thread: it lists one
// folder (its folders and the files the patterns admit, folders first, natural order), reads the
// length, rate and channels of the picked sound, lists the drive roots, and tells which of the
// recent and favourite entries no longer exist. The browser posts requests and polls the results
// from its timer; the lister never calls into the browser.
//
// Only the newest of several waiting listing requests is served, so clicking quickly through
// folders lists only the folder the user stopped in. A listing stops after maxEntries rows or
// maxLooked entries of any kind:
// a folder of millions of files would otherwise keep the worker (and its memory) busy for ever.
//
// Threading: `lock` guards the requests and every result; the worker holds it only to take a
// request and to publish a result (a listing is swapped, not copied). Iterating a folder,
// sorting and opening a reader run without it. `formats` is the worker's alone. All of it is
// shared with the thread, so that one still held by a folder when the lister goes (a stalled
// network folder) ends alone later (platform::Worker); the thread is never killed.

#include "platform/Worker.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

#include <deque>
#include <functional>
#include <vector>

namespace qv::sampler::browse
{
enum RowKind
{
    item = 0,    // a file or folder
    action = 1,  // a row that does something when clicked
    heading = 2  // a section title
};

/** One row of a listing or of the browser's list. */
struct Row
{
    juce::String name;    // the file's or folder's name with its extension, a heading or an action's text
    juce::String path;    // full path; empty for headings and actions
    bool isFolder = false;
    juce::int64 size = 0; // bytes; 0 for folders and rows the browser makes itself
    bool missing = false; // a recent or favourite entry that is no longer there
    int kind = item;
};

/** The sound information of one file. */
struct SoundInfo
{
    juce::String path;
    double seconds = 0.0, rate = 0.0;
    int channels = 0;
    bool valid = false; // it opened as audio with a rate above 0
};

/** Folders before files; each by name in natural order, ignoring case. */
void sortRows (std::vector<Row>& rows);

/** The folder's item rows (not recursive, hidden entries and names starting with "." left out,
    files only when filter passes them), sorted; stops early when stop() says so, after most rows,
    or after mostLooked entries of any kind (a folder of files the filter refuses is not walked to
    its end). stop() is asked once before each entry. */
std::vector<Row> listFolder (const juce::String& path, const juce::WildcardFileFilter& filter,
                             const std::function<bool()>& stop, int most, int mostLooked);

/** The sound information of a file, read with formats. */
SoundInfo probeFile (juce::AudioFormatManager& formats, const juce::String& path);

/** The paths that are empty or name no existing file or folder, in order. */
juce::StringArray missingPaths (const juce::StringArray& paths);

class Lister
{
public:
    enum RequestKind
    {
        list = 0,
        probe = 1,
        drives = 2,
        check = 3 // which of `paths` are missing
    };

    struct Request
    {
        int kind = list;
        juce::String path;
        int id = 0;
        juce::StringArray paths;
    };

    static constexpr int maxEntries = 50000;
    static constexpr int maxLooked = 2 * maxEntries; // entries of any kind one listing reads
    static constexpr int idleWaitMs = 200;
    static constexpr int stopTimeoutMs = 4000;

    /** The file patterns a file must match to be listed, separated by ";". Not started. */
    explicit Lister (const juce::String& patterns);
    ~Lister();

    /** Starts the worker; requests posted before wait for it. */
    void startThread();

    // Message thread: posting. Each enters the lock, queues and wakes the worker.
    /** A listing of path; returns its id (the counter, raised under the lock). */
    int requestListing (const juce::String& path);
    void requestProbe (const juce::String& path);
    void requestDrives();
    /** An existence check of paths; returns its id. */
    int requestCheck (const juce::StringArray& paths);

    // Message thread: taking. Each is false when nothing waits.
    bool takeListing (std::vector<Row>& out, int& id);
    bool takeInfo (SoundInfo& out);
    bool takeDrives (juce::StringArray& out);
    bool takeMissing (juce::StringArray& out, int& id);

    /** Whether the worker has nothing queued and nothing in hand (tests wait for it). */
    bool isIdle() const;

    const juce::String patterns;

private:
    struct State
    {
        bool nextRequest (Request& out);
        void run (const juce::String& patterns, const platform::Worker::Control& control);

        mutable juce::CriticalSection lock;
        std::deque<Request> requests;
        bool working = false;
        bool listingReady = false, infoReady = false, drivesReady = false, missingReady = false;
        int requestCounter = 0, checkCounter = 0;
        int listingId = 0, missingId = 0;
        std::vector<Row> listing;
        SoundInfo info;
        juce::StringArray driveRoots, missing;
    };
    void post (Request request);

    std::shared_ptr<State> state { std::make_shared<State>() };
    platform::Worker worker { "Tembrix browse", stopTimeoutMs };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lister)
};
} // namespace qv::sampler::browse
