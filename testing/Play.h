#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <functional>
#include <vector>

// Playing a processor block by block the way a host does, with MIDI at given frames: the one
// loop every product's tests render through, so a fault in cutting events into blocks shows once.

namespace qv::qtest
{
/** A MIDI message at a frame counted from the start of the run. */
struct Event
{
    int sample;
    juce::MidiMessage message;
};

/** What a run left in the first two channels (a mono run repeats its one channel as right). */
struct Played
{
    std::vector<float> left, right;
};

struct PlayOptions
{
    int block = 256;
    int channels = 2;
    /** Before each block, given its index and first frame: a test moves a parameter, a transport
        or the kit here, as a host or the window would between two process calls. */
    std::function<void (int index, int start)> before;
    /** Writes the block's input (a side chain, an effect's signal); silence when not given. */
    std::function<void (juce::AudioBuffer<float>& io, int start)> input;
    /** After each block, with what the processor left in its audio and its MIDI (its MIDI out). */
    std::function<void (int start, const juce::AudioBuffer<float>& io, const juce::MidiBuffer& midi)> after;
};

/** Plays frames of the processor in blocks of options.block (the last one shorter), each block
    given the events that fall inside it at their offsets in it. */
inline Played play (juce::AudioProcessor& processor, int frames, const std::vector<Event>& events,
                    const PlayOptions& options = {})
{
    Played out;
    out.left.reserve ((size_t) std::max (0, frames));
    out.right.reserve ((size_t) std::max (0, frames));
    juce::AudioBuffer<float> buffer (options.channels, options.block);
    juce::MidiBuffer midi;
    for (int start = 0, index = 0; start < frames; start += options.block, ++index)
    {
        if (options.before)
            options.before (index, start);
        const int n = std::min (options.block, frames - start);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), options.channels, n);
        view.clear();
        if (options.input)
            options.input (view, start);
        midi.clear();
        for (const auto& e : events)
            if (e.sample >= start && e.sample < start + n)
                midi.addEvent (e.message, e.sample - start);
        processor.processBlock (view, midi);
        if (options.after)
            options.after (start, view, midi);
        const int right = options.channels > 1 ? 1 : 0;
        for (int i = 0; i < n; ++i)
        {
            out.left.push_back (view.getSample (0, i));
            out.right.push_back (view.getSample (right, i));
        }
    }
    return out;
}
} // namespace qv::qtest
