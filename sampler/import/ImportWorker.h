#pragma once

// The one thread that reads a processor's instrument imports, one after another. The processor
// owns it; it starts with the first import and is stopped when the processor goes, with the
// import in hand told to stop early and waited for up to stopTimeoutMs. At most maxPending
// imports wait; a newer one puts out the oldest waiting, since the later import replaces the kit
// anyway.
//
// Threading contract
// - start() and the destructor: the owner's thread (the message thread).
// - The queue is guarded by the worker's lock, taken briefly by start() and by the thread.
// - Each import runs on the worker thread: the reader, then the sample check; its done callback
//   is called there with the finished record, and must hand it on (post it) rather than touch
//   the owner's state. It is never called once the destructor has begun.
// - The queue and the stop flag are shared with the thread: an import still held in a read when
//   the worker goes (a stalled network folder) ends alone later (platform::Worker), its record
//   dropped; the thread is never killed.

#include "platform/Worker.h"
#include "sampler/import/Instrument.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

namespace qv::sampler::importer
{
/** One whole import as the worker runs it: the reader of the file's format, then the sample
    check when the reader found regions and no error, then the removal of the files it wrote
    that no kept region plays (all of them when it is refused or stopped). */
ImportedInstrument runImport (const juce::String& path, int presetIndex, const juce::File& folder,
                              juce::AudioFormatManager& formats, const std::atomic<bool>* stop = nullptr);

class ImportWorker
{
public:
    static constexpr int maxPending = 4;
    using Done = std::function<void (ImportedInstrument&&)>;

    ImportWorker();
    ~ImportWorker();

    /** Queues one import of path; done gets its record on the worker thread. */
    void start (const juce::String& path, int presetIndex, const juce::File& folder, Done done);

    /** Whether an import waits or runs. */
    bool isBusy() const;

    /** Imports alive in every worker of the process (waiting or running): tests check that none
        outlive their processors. */
    static int liveJobs() noexcept;

    /** How long the destructor waits for an import in hand to see the stop flag. */
    static constexpr int stopTimeoutMs = 4000;

private:
    struct Job;
    struct State;
    static void runNext (State& state, juce::AudioFormatManager& formats);

    std::shared_ptr<State> state;
    platform::Worker thread { "Tembrix import", stopTimeoutMs };

    JUCE_DECLARE_NON_COPYABLE (ImportWorker)
};
} // namespace qv::sampler::importer
