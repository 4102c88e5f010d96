#pragma once

// What the chunk walks' views of a sound file share: a stream of a known length whose position a
// reader may set anywhere, as it may on the file's own stream, and how much of the sound's samples
// the file holds. Each view makes its own bytes (headers in memory, the audio read from the file)
// in read(); its headers keep the length the file claims, so that the opener can tell a file cut
// short from a whole one.
//
// Threading: the thread that reads the view, as the stream it wraps.

#include <juce_core/juce_core.h>

namespace qv::sampler
{
class FileView : public juce::InputStream
{
public:
    juce::int64 getTotalLength() override { return total; }
    bool isExhausted() override { return position >= total; }
    juce::int64 getPosition() override { return position; }

    // As the file's own stream: a position past the end is kept, and reads nothing.
    bool setPosition (juce::int64 newPosition) override
    {
        position = juce::jmax ((juce::int64) 0, newPosition);
        return true;
    }

    void skipNextBytes (juce::int64 count) override { setPosition (position + juce::jmax ((juce::int64) 0, count)); }

    /** The bytes of the samples the file holds, counted from the first of them: whatever chunks
        stand before them, nothing but these is audio. */
    juce::int64 audioHeld() const noexcept { return heldAudio; }

protected:
    juce::int64 total = 0, position = 0, heldAudio = 0;
};
} // namespace qv::sampler
