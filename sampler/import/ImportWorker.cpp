#include "sampler/import/ImportWorker.h"

#include "sampler/import/Formats.h"
#include "sampler/import/SampleCheck.h"

#include <set>

namespace qv::sampler::importer
{
namespace
{
std::atomic<int> jobsAlive { 0 };
// Long enough for any reader to see the stop flag; a worker is never killed mid-read.
constexpr int joinTimeoutMs = 120000;

void keepOnlyWhatPlays (ImportedInstrument& record, const juce::File& folder, const std::atomic<bool>* stop)
{
    const bool refused = record.error.isNotEmpty() || record.regions.empty() || (stop != nullptr && stop->load());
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
    if (record.error.isEmpty() && ! record.regions.empty())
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

class ImportWorker::Thread : public juce::Thread
{
public:
    explicit Thread (ImportWorker& w) : juce::Thread ("Tembrix import"), worker (w) {}

    void run() override
    {
        formats.registerBasicFormats();
        while (! threadShouldExit())
        {
            worker.runNext();
            wait (-1);
        }
    }

    ImportWorker& worker;
    juce::AudioFormatManager formats;
};

ImportWorker::ImportWorker() = default;

ImportWorker::~ImportWorker()
{
    stopping = true;
    if (thread != nullptr)
    {
        thread->signalThreadShouldExit();
        thread->notify();
        thread->stopThread (joinTimeoutMs);
    }
    const juce::ScopedLock hold (lock);
    pending.clear();
}

void ImportWorker::start (const juce::String& path, int presetIndex, const juce::File& folder, Done done)
{
    {
        const juce::ScopedLock hold (lock);
        while ((int) pending.size() >= maxPending)
            pending.pop_front();
        pending.push_back (std::make_unique<Job> (path, presetIndex, folder, std::move (done)));
    }
    if (thread == nullptr)
    {
        thread = std::make_unique<Thread> (*this);
        thread->startThread();
    }
    thread->notify();
}

bool ImportWorker::isBusy() const
{
    const juce::ScopedLock hold (lock);
    return running || ! pending.empty();
}

int ImportWorker::liveJobs() noexcept { return jobsAlive.load(); }

void ImportWorker::runNext()
{
    for (;;)
    {
        std::unique_ptr<Job> job;
        {
            const juce::ScopedLock hold (lock);
            if (pending.empty() || stopping)
            {
                running = false;
                return;
            }
            job = std::move (pending.front());
            pending.pop_front();
            running = true;
        }
        auto record = runImport (job->path, job->presetIndex, job->folder, thread->formats, &stopping);
        if (! stopping && job->done)
            job->done (std::move (record));
    }
}
} // namespace qv::sampler::importer
