#include "sampler/dsp/Preview.h"

#include "sampler/dsp/Loader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv::sampler
{
Preview::State::State()
{
    formats.registerBasicFormats();
    ringAudio.clear();
}

Preview::Preview()
{
    worker.start ([s = state] (const platform::Worker::Control& control) { s->run (control); });
}

Preview::~Preview() { worker.stop(); }

void Preview::play (const juce::String& file)
{
    auto& s = *state;
    {
        const juce::ScopedLock hold (s.lock);
        s.path = file;
        s.hasFile.store (file.isNotEmpty());
        // Not streamed yet: the new number is not the one the thread last wrote whole.
        s.requested.fetch_add (1);
    }
    worker.wake();
}

void Preview::stop() { play ({}); }

bool Preview::State::unplayed() const noexcept
{
    // In this order: the ring is looked at only once the audio thread has emptied it for this
    // request and the thread has said its last frame is in.
    const int request = requested.load();
    return acknowledged.load() != request || streamed.load() != request || ring.getNumReady() > 0;
}

bool Preview::isPlaying() const
{
    const auto& s = *state;
    const juce::ScopedLock hold (s.lock);
    return s.path.isNotEmpty() && (s.unplayed() || s.audible.load());
}

void Preview::setOutputRate (double rate) noexcept
{
    state->outputRate.store (rate > 0.0 ? rate : 48000.0);
}

bool Preview::isActive() const noexcept
{
    const auto& s = *state;
    return s.audible.load (std::memory_order_relaxed) || (s.hasFile.load (std::memory_order_relaxed) && s.unplayed());
}

//==============================================================================
// The thread.

bool Preview::State::superseded (int request, const platform::Worker::Control& control) const noexcept
{
    return control.shouldStop() || requested.load() != request;
}

void Preview::State::run (const platform::Worker::Control& control)
{
    while (! control.shouldStop())
    {
        busy.store (true);
        const int request = requested.load();
        if (request != acknowledged.load())
        {
            // The audio thread has not yet faded out and emptied the ring for this request.
            busy.store (false);
            control.wait (2);
            continue;
        }
        juce::String file;
        {
            const juce::ScopedLock hold (lock);
            file = path;
        }
        if (file.isEmpty())
        {
            busy.store (false);
            control.wait (idleWaitMs);
            continue;
        }

        const juce::File f (file);
        std::unique_ptr<juce::AudioFormatReader> reader;
        // The loader's door keeps its limits: no rate of a few hertz asking for gigabytes of
        // converted audio, no frame too wide to read through.
        reader = openSoundFile (formats, f);
        if (reader != nullptr && reader->lengthInSamples > 0 && reader->numChannels > 0)
            stream (*reader, request, control);
        reader.reset();

        // A file given up for a newer request is not what the audio thread waits for.
        if (! superseded (request, control))
            streamed.store (request);
        busy.store (false);
        while (! superseded (request, control))
            control.wait (idleWaitMs);
    }
}

void Preview::State::stream (juce::AudioFormatReader& reader, int request, const platform::Worker::Control& control)
{
    const double c = reader.sampleRate / outputRate.load();
    const juce::int64 length = reader.lengthInSamples;
    const int fadeLength = std::max (1, (int) (fadeSeconds * reader.sampleRate));
    const juce::int64 fadeStart = length - fadeLength;

    // The interpolators' input: what the last block left unread, then the new block.
    constexpr int carryRoom = 16;
    juce::AudioBuffer<float> input (2, readFrames + carryRoom);
    juce::AudioBuffer<float> converted (2, (int) std::ceil ((readFrames + carryRoom) / c) + 8);
    juce::LagrangeInterpolator interpolators[2];
    for (auto& i : interpolators)
        i.reset();
    int carried = 0;

    for (juce::int64 position = 0; position < length && ! superseded (request, control);)
    {
        const int n = (int) std::min<juce::int64> (readFrames, length - position);
        juce::AudioBuffer<float> block (input.getArrayOfWritePointers(), 2, carried, n);
        if (! reader.read (&block, 0, n, position, true, reader.numChannels > 1))
            block.clear();
        if (reader.numChannels == 1)
            block.copyFrom (1, 0, block, 0, 0, n);
        for (int ch = 0; ch < 2; ++ch)
            boundSamples (block.getWritePointer (ch), n);
        // The file ends with a 5 ms fade, so a sound cut off in the middle never clicks.
        for (int i = 0; i < n; ++i)
        {
            const juce::int64 frame = position + i;
            if (frame >= fadeStart)
            {
                const float g = (float) (length - 1 - frame) / (float) fadeLength;
                block.setSample (0, i, block.getSample (0, i) * g);
                block.setSample (1, i, block.getSample (1, i) * g);
            }
        }
        position += n;

        // Convert what is there, keeping a few frames back so the interpolators never read past
        // the end; their state runs on from block to block.
        const int available = carried + n;
        const int outFrames = std::max (0, (int) std::floor ((available - 2) / c));
        int used = 0;
        for (int ch = 0; ch < 2; ++ch)
            used = interpolators[ch].process (c, input.getReadPointer (ch), converted.getWritePointer (ch), outFrames);
        used = std::min (used, available);
        carried = available - used;
        for (int ch = 0; ch < 2; ++ch)
            std::memmove (input.getWritePointer (ch), input.getReadPointer (ch) + used, sizeof (float) * (size_t) carried);

        if (! writeToRing (converted.getReadPointer (0), converted.getReadPointer (1), outFrames, request, control))
            return;
    }
}

bool Preview::State::writeToRing (const float* left, const float* right, int n, int request,
                                  const platform::Worker::Control& control)
{
    for (int done = 0; done < n;)
    {
        if (superseded (request, control))
            return false;
        const int room = ring.getFreeSpace();
        if (room <= 0)
        {
            control.wait (5);
            continue;
        }
        const int count = std::min (room, n - done);
        int start1, size1, start2, size2;
        ring.prepareToWrite (count, start1, size1, start2, size2);
        for (int ch = 0; ch < 2; ++ch)
        {
            const float* from = (ch == 0 ? left : right) + done;
            if (size1 > 0)
                ringAudio.copyFrom (ch, start1, from, size1);
            if (size2 > 0)
                ringAudio.copyFrom (ch, start2, from + size1, size2);
        }
        ring.finishedWrite (size1 + size2);
        done += size1 + size2;
    }
    return true;
}

//==============================================================================
// The audio thread.

void Preview::pull (float* left, float* right, int n, float direction) noexcept
{
    auto& s = *state;
    const float step = direction / (float) (s.outputRate.load (std::memory_order_relaxed) * fadeSeconds);
    const float g = level.load (std::memory_order_relaxed);
    int start1, size1, start2, size2;
    s.ring.prepareToRead (n, start1, size1, start2, size2);
    int k = 0;
    for (const auto& [start, size] : { std::pair { start1, size1 }, std::pair { start2, size2 } })
    {
        const float* l = s.ringAudio.getReadPointer (0, 0) + start;
        const float* r = s.ringAudio.getReadPointer (1, 0) + start;
        for (int i = 0; i < size; ++i, ++k)
        {
            fade = juce::jlimit (0.0f, 1.0f, fade + step);
            left[k] = l[i] * g * fade;
            right[k] = r[i] * g * fade;
        }
    }
    const int read = size1 + size2;
    for (; k < n; ++k)
        left[k] = right[k] = 0.0f;
    s.audible.store (read > 0 && fade > 0.0f, std::memory_order_relaxed);
    if (read < n)
        fade = 0.0f; // the ring ran dry: audio that returns fades in again
    s.ring.finishedRead (read);
}

void Preview::mixChunk (float* left, float* right, int n) noexcept
{
    auto& st = *state;
    bool pulled = false;
    const int s = st.requested.load();
    bool skip = false;
    if (s != seen)
    {
        if (fade > 0.0f)
        {
            // Fade the old audition out before anything else.
            pull (scratch[0], scratch[1], n, -1.0f);
            pulled = true;
        }
        else if (st.busy.load())
        {
            // The thread is still writing for the old request.
            st.audible.store (false, std::memory_order_relaxed);
            skip = true;
        }
        else
        {
            st.ring.reset();
            seen = s;
            primed = false;
            st.acknowledged.store (s);
        }
    }
    if (! pulled && ! skip)
    {
        if (! primed)
        {
            const int ready = st.ring.getNumReady();
            if (ready < preRollFrames && st.streamed.load() != seen)
                skip = true;
            else
                primed = ready > 0;
            if (! primed)
                skip = true;
            if (skip)
                st.audible.store (false, std::memory_order_relaxed);
        }
        if (! skip)
        {
            pull (scratch[0], scratch[1], n, 1.0f);
            pulled = true;
        }
    }
    if (! pulled)
        for (auto& side : scratch)
            std::fill (side, side + n, 0.0f);

    if (right != nullptr)
        for (int i = 0; i < n; ++i)
        {
            left[i] = juce::jlimit (-1.0f, 1.0f, left[i] + scratch[0][i]);
            right[i] = juce::jlimit (-1.0f, 1.0f, right[i] + scratch[1][i]);
        }
    else
        for (int i = 0; i < n; ++i)
            left[i] = juce::jlimit (-1.0f, 1.0f, left[i] + 0.5f * (scratch[0][i] + scratch[1][i]));
}

void Preview::mixInto (float* left, float* right, int numFrames) noexcept
{
    if (left == nullptr)
        return;
    for (int done = 0; done < numFrames; done += chunkFrames)
    {
        const int n = std::min (chunkFrames, numFrames - done);
        mixChunk (left + done, right != nullptr ? right + done : nullptr, n);
    }
}
} // namespace qv::sampler
