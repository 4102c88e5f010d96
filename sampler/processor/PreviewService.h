#pragma once

// The sampler's audition and recording: the preview player (a file heard before it becomes a
// sound), the input recorder with the last take it wrote, and the part of a sound played on the
// audition voice.
//
// Threading contract:
// - The preview and the recorder keep their own contracts (Preview.h, Recorder.h): the audio
//   road mixes the one in and feeds the other once per block; the message thread plays, stops,
//   arms, reads and saves.
// - Everything else here (the last take's file and length, the take waiting to be cut, the
//   newest sound made from a take and whether a part loops) is the message thread's alone.
// - The preview's thread starts with this service and stops before it goes.

#include "sampler/dsp/Preview.h"
#include "sampler/dsp/Recorder.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace qv::sampler
{
class PreviewService
{
public:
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

private:
    InputRecorder inputRecorder;
    Preview filePreview;
    juce::String takeFile;
    double takeSeconds = 0.0;
    std::int32_t cutId = 0, newestId = 0;
    bool looping = false;
};
} // namespace qv::sampler
