#pragma once

// The sampler's audition and recording: the preview player (a file heard before it becomes a
// sound), the input recorder with the last take it wrote, the takes saved as files and put on
// the keys (through the editing road, one undo step each), and the
// part of a sound played on the audition voice.
//
// Threading contract:
// - The preview and the recorder keep their own contracts (Preview.h, Recorder.h): the audio
//   road mixes the one in and feeds the other once per block; the message thread plays, stops,
//   arms, reads and saves.
// - Everything else here (the takes, the last take's file and length, the take waiting to be
//   cut, the newest sound made from a take and whether a part loops) is the message thread's
//   alone. The block rate the takes are cut and written at is the processor's, set by its
//   prepareToPlay.
// - The preview's thread starts with this service and stops before it goes.

#include "sampler/dsp/Preview.h"
#include "sampler/dsp/Recorder.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace qv::sampler
{
class KitEditing;
class KitModes;
class KitSamples;
class KitService;
class ServiceHost;
class WindowValues;

class PreviewService
{
public:
    /** owner: undo steps, status line and the sound-used notice; edits: the kit's installs and
        pick (KitEditing.h); kit: the sounds a take joins (read only); samples: which files the
        loader reads (KitSamples.h); window: the next free key a take goes
        on; modes: the keys free of sounds and a new sound's mode; sampleRate: the block rate, as
        the processor's prepareToPlay sets it. */
    PreviewService (ServiceHost& owner, const KitService& kit, const KitSamples& kitSamples, KitEditing& edits,
                    WindowValues& window, KitModes& kitModes, const double& sampleRate) noexcept
        : host (owner), kitService (kit), samples (kitSamples), editing (edits), windowValues (window), modes (kitModes), blockRate (sampleRate)
    {
    }

    /** The preview player. */
    Preview& player() noexcept { return filePreview; }
    /** Fed by the audio road once per block; armed, stopped and read on the message thread. */
    InputRecorder& recorder() noexcept { return inputRecorder; }
    const InputRecorder& recorder() const noexcept { return inputRecorder; }

    //==============================================================================
    // Message thread.
    /** The take file written last (empty: none, or it became a sound) and its length. */
    const juce::String& lastTakeFile() const noexcept { return takeFile; }
    double lastTakeSeconds() const noexcept { return takeSeconds; }
    void setLastTake (const juce::String& path, double seconds)
    {
        takeFile = path;
        takeSeconds = seconds;
    }
    void forgetLastTake() { takeFile.clear(); }

    /** A take sound the timer cuts into parts once its sample is in (0: none). */
    std::int32_t takeToCut() const noexcept { return cutId; }
    void setTakeToCut (std::int32_t id) noexcept { cutId = id; }
    /** The newest sound made from a take or a part (0: none). */
    std::int32_t newestSoundId() const noexcept { return newestId; }
    void setNewestSoundId (std::int32_t id) noexcept { newestId = id; }

    /** The last part request loops and was not stopped (the hear button shows "stop the loop"). */
    bool isPartLooping() const noexcept { return looping; }
    void setPartLooping (bool loop) noexcept { looping = loop; }

    //==============================================================================
    // Takes (message thread, checked at each entry).
    /** Grows the take buffers to two minutes at the current rate, unless a take is under way. */
    void prepareTakeBuffers();
    /** The record button: stops a take (keeping it), disarms, or arms (forgetting the name of the
        last saved take). */
    void pressRecord();
    /** The side-chain guide's record button: the side chain, armed without the toggle. */
    void armSideChainTake();
    /** A finished take trimmed, faded and written as "Take <date> <time>.wav" in the recordings
        folder: its path, or empty (with a status line unless it was under 64 frames). A take
        that could not be written stays in memory, finished, to be saved again. */
    juce::String saveTake();
    /** The saved take a sound of the kit: how 0 a beat on the next key, 1 melodic, 2 voice and
        3 classic over the free keys above it, 4 a hidden source cut into parts once loaded.
        Its index, or -1. One undo step. */
    int addTakeAsSound (const juce::String& path, int how);

private:
    ServiceHost& host;
    const KitService& kitService;
    const KitSamples& samples;
    KitEditing& editing;
    WindowValues& windowValues;
    KitModes& modes;
    const double& blockRate;
    InputRecorder inputRecorder;
    Preview filePreview;
    juce::String takeFile;
    double takeSeconds = 0.0;
    std::int32_t cutId = 0, newestId = 0;
    bool looping = false;
};
} // namespace qv::sampler
