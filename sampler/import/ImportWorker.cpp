/*
 * Runs instrument imports in the background and clears away the files they wrote but do not use. A
 * queued job passes from the owner's thread to the worker loop, which reads it, checks its
 * samples, prunes its files and hands the record to the job's callback. Queue and flags sit in a
 * state block that the thread's function shares, so they stay valid even if the thread outlasts
 * its owner. One lock guards the queue, another orders callbacks against destruction, and the two
 * are never held together here.
 */
#include "sampler/import/ImportWorker.h"

#include "sampler/import/Formats.h"
#include "sampler/import/SampleCheck.h"

#include <set>

namespace qv::sampler::importer
{
namespace
{
std::atomic<int> jobsAlive { 0 };

void keepOnlyWhatPlays (ImportedInstrument& record, const juce::File& folder, const std::atomic<bool>* stop)
{
    // A refused record leaves the played set empty, so the loop below treats every written file as
    // unused.
    const bool refused = record.error.isNotEmpty() || record.writeProblem.isNotEmpty() || record.regions.empty()
                         || (stop != nullptr && stop->load());
    std::set<juce::String> played;
    if (! refused)
        for (const auto& r : record.regions)
            played.insert (r.sample);
    juce::StringArray kept;
    for (const auto& path : record.written)
    {
        if (played.count (path) > 0)
        {
            kept.add (path);
            continue;
        }
        const juce::File file (path);
        if (! file.isAChildOf (folder))
            continue; // readers write below the folder only; anything else is not theirs to remove
        // With folder /k and file /k/a/b/x.wav, b and then a are removed if empty; /k stays, as it
        // is no child of itself.
        file.deleteFile();
        // The folders made for it go too once they are empty (a folder that is not is kept).
        for (auto dir = file.getParentDirectory(); dir.isAChildOf (folder) && dir.deleteFile(); dir = dir.getParentDirectory())
            ;
    }
    record.written = kept;
}
} // namespace

ImportedInstrument runImport (const juce::String& path, int presetIndex, const juce::File& folder,
                              juce::AudioFormatManager& formats, const std::atomic<bool>* stop)
{
    auto record = readInstrument (path, presetIndex, folder, stop);
    if (record.error.isEmpty() && record.writeProblem.isEmpty() && ! record.regions.empty())
        checkSamples (record, formats, stop);
    // A refused import leaves nothing of what it wrote, and a kept one only the files it plays.
    keepOnlyWhatPlays (record, folder, stop);
    return record;
}

struct ImportWorker::Job
{
    Job (const juce::String& p, int preset, const juce::File& f, Done d)
        : path (p), presetIndex (preset), folder (f), done (std::move (d))
    {
        ++jobsAlive;
    }
    ~Job() { --jobsAlive; }

    juce::String path;
    int presetIndex;
    juce::File folder;
    Done done;
};

struct ImportWorker::State
{
    juce::CriticalSection lock;
    std::deque<std::unique_ptr<Job>> pending;
    bool running = false;
    std::atomic<bool> stopping { false };
    // Held while a done callback runs: once the destructor has taken it, none runs again.
    juce::CriticalSection handing;
};

ImportWorker::ImportWorker() : state (std::make_shared<State>()) {}

ImportWorker::~ImportWorker()
{
    {
        // Taking this lock waits out a callback already running; a later one sees the flag and is
        // skipped.
        const juce::ScopedLock hold (state->handing);
        state->stopping = true;
    }
    thread.stop();
    const juce::ScopedLock hold (state->lock);
    // The thread may still share the state, so waiting jobs are freed here rather than whenever it
    // ends.
    state->pending.clear();
}

void ImportWorker::start (const juce::String& path, int presetIndex, const juce::File& folder, Done done)
{
    {
        const juce::ScopedLock hold (state->lock);
        // With four waiting, a fifth drops the oldest, whose callback is never called; the running
        // import has already left the queue.
        while ((int) state->pending.size() >= maxPending)
            state->pending.pop_front();
        state->pending.push_back (std::make_unique<Job> (path, presetIndex, folder, std::move (done)));
    }
    // The job is queued before the start and the wake, so the loop finds it either way.
    if (! thread.isRunning())
        thread.start ([s = state] (const platform::Worker::Control& control) {
            juce::AudioFormatManager formats;
            formats.registerBasicFormats();
            while (! control.shouldStop())
            {
                runNext (*s, formats);
                control.wait (-1);
            }
        });
    thread.wake();
}

bool ImportWorker::isBusy() const
{
    const juce::ScopedLock hold (state->lock);
    return state->running || ! state->pending.empty();
}

int ImportWorker::liveJobs() noexcept { return jobsAlive.load(); }

void ImportWorker::runNext (State& s, juce::AudioFormatManager& formats)
{
    for (;;)
    {
        std::unique_ptr<Job> job;
        {
            const juce::ScopedLock hold (s.lock);
            if (s.pending.empty() || s.stopping)
            {
                s.running = false;
                return;
            }
            job = std::move (s.pending.front());
            s.pending.pop_front();
            // Set under the lock that covers the pop, so isBusy() never sees a job that is neither
            // waiting nor running.
            s.running = true;
        }
        auto record = runImport (job->path, job->presetIndex, job->folder, formats, &s.stopping);
        const juce::ScopedLock hold (s.handing);
        if (! s.stopping && job->done)
            job->done (std::move (record));
    }
}
} // namespace qv::sampler::importer
