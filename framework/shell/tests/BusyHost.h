#pragma once

// A host around a processor in the manner of a VST3 host over JUCE's wrapper, on a busy machine:
// - the host keeps its own value of each parameter: what it set, and what the plug-in told it
//   from the message thread, which JUCE's wrapper passes on as an edit the host takes as its own
//   (and sends back in the next block); a change told from another thread only moves the host's
//   view, as an output change does;
// - what the host sets waits for its next block and reaches the processor there, where it is
//   not told back and changes nothing when the parameter holds it already (as JUCE's wrapper
//   delivers a host's parameter changes);
// - an audio thread plays one block after another, and can be held before its next one (a late
//   callback); a call can be run on it between two blocks;
// - busy threads spin beside it all.
//
// Threading: set, value, told and pending from any thread; the model's own state is under its
// lock, which is never held while the processor is called.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace qv::shelltest
{
class BusyHost : private juce::AudioProcessorListener
{
public:
    BusyHost (juce::AudioProcessor& p, int busyThreads) : processor (p)
    {
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        processor.addListener (this);
        for (int i = 0; i < busyThreads; ++i)
            busy.emplace_back ([this] {
                double x = 1.0;
                while (! quit.load (std::memory_order_relaxed))
                    x = x * 1.0000001 + 1.0e-9;
                sink = x;
            });
        audio = std::thread ([this] { play(); });
    }

    ~BusyHost() override
    {
        quit = true;
        audio.join();
        for (auto& t : busy)
            t.join();
        processor.removeListener (this);
        processor.releaseResources();
    }

    /** The host sets a value (normalised): its own at once, the processor's in the next block. */
    void set (int index, float value)
    {
        const std::lock_guard<std::mutex> hold (lock);
        values[index] = value;
        waiting[index] = value;
    }

    float value (int index)
    {
        const std::lock_guard<std::mutex> hold (lock);
        return values.count (index) > 0 ? values[index] : processor.getParameters()[index]->getValue();
    }

    /** How often the plug-in told this parameter's value from the message thread. */
    int toldOnMessageThread (int index)
    {
        const std::lock_guard<std::mutex> hold (lock);
        return told[index];
    }

    /** The most any one parameter was told from the message thread. */
    int mostToldOnMessageThread()
    {
        const std::lock_guard<std::mutex> hold (lock);
        int most = 0;
        for (const auto& entry : told)
            most = std::max (most, entry.second);
        return most;
    }

    bool pending()
    {
        const std::lock_guard<std::mutex> hold (lock);
        return ! waiting.empty();
    }

    int blocks() const { return blockCount.load(); }

    /** Holds the audio thread before its next block (true) or lets it go on; returns once it holds. */
    void hold (bool on)
    {
        held = on;
        while (on && ! holding.load())
            std::this_thread::yield();
    }

    /** Runs fn on the audio thread between two blocks and returns once it has run. */
    void betweenBlocks (std::function<void()> fn)
    {
        ran = false;
        {
            const std::lock_guard<std::mutex> hold (lock);
            between = std::move (fn);
        }
        while (! ran.load())
            std::this_thread::yield();
    }

private:
    void play()
    {
        juce::AudioBuffer<float> buffer (juce::jmax (2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()),
                                         blockSize);
        juce::MidiBuffer midi;
        while (! quit.load())
        {
            if (held.load())
            {
                holding = true;
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
                continue;
            }
            holding = false;
            std::function<void()> fn;
            std::map<int, float> arriving;
            {
                const std::lock_guard<std::mutex> hold (lock);
                fn.swap (between);
                arriving.swap (waiting);
            }
            if (fn)
            {
                fn();
                ran = true;
            }
            // As JUCE's wrapper does: a value the parameter holds already changes nothing.
            delivering = true;
            for (const auto& [index, value] : arriving)
                if (auto* p = processor.getParameters()[index]; p->getValue() != value)
                    p->setValueNotifyingHost (value);
            delivering = false;
            buffer.clear();
            processor.processBlock (buffer, midi);
            ++blockCount;
            // A block's worth of time at a small buffer.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (delivering)
            return;
        const bool edit = juce::MessageManager::getInstance()->isThisTheMessageThread();
        const std::lock_guard<std::mutex> hold (lock);
        values[index] = value;
        if (edit)
        {
            waiting[index] = value;
            ++told[index];
        }
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    static constexpr int blockSize = 64;
    juce::AudioProcessor& processor;
    std::mutex lock;
    std::map<int, float> values, waiting;
    std::map<int, int> told;
    std::function<void()> between;
    std::atomic<bool> quit { false }, held { false }, holding { false }, ran { false };
    std::atomic<int> blockCount { 0 };
    std::atomic<double> sink { 0.0 };
    static inline thread_local bool delivering = false;
    std::thread audio;
    std::vector<std::thread> busy;
};
} // namespace qv::shelltest
