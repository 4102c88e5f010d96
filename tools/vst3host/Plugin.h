#pragma once

// One hosted plug-in instance: a VST3 bundle or an LV2 plug-in by URI, loaded through JUCE's
// plug-in formats, with every bus enabled (side-chain included), a scripted play head, watched
// processing and parameter access by id.
//
// Threading: load, prepare, release, state and the editor belong to the message thread (the
// thread that initialised JUCE). process() runs on whatever thread calls it, one thread at a time;
// that thread is the plug-in's audio thread for the call. Parameters may be set from any thread
// (JUCE's hosted parameters queue the change for the next block). The realtime counts are atomics.

#include "tools/vst3host/PlayHead.h"
#include "tools/vst3host/RtWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace qv::host
{
enum class ValueKind
{
    plain,     // in the parameter's own units, through its text (e.g. "-12" for a dB parameter)
    normalised // 0..1
};

struct LoadOptions
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool enableAllBuses = true; // side-chain and extra buses on when the plug-in allows
};

class Plugin
{
public:
    using Options = LoadOptions;

    /** A .vst3 bundle path, or an LV2 URI (anything with a scheme such as "http:" or "urn:"). */
    static std::unique_ptr<Plugin> load (const juce::String& bundleOrUri, juce::String& error, const Options&);
    static std::unique_ptr<Plugin> load (const juce::String& bundleOrUri, juce::String& error);
    static std::unique_ptr<Plugin> loadVst3 (const juce::File& bundle, juce::String& error, const Options& = {});
    static std::unique_ptr<Plugin> loadLv2 (const juce::String& uri, juce::String& error, const Options& = {});

    ~Plugin();

    juce::AudioPluginInstance& processor() noexcept { return *instance; }
    const juce::PluginDescription& description() const noexcept { return desc; }
    const juce::String& source() const noexcept { return where; }
    bool isVst3() const noexcept { return desc.pluginFormatName == "VST3"; }

    /** Prepares (again) without releasing first, as a host does when its rate or block changes. */
    void prepare (double sampleRate, int maxBlock);
    void release();
    double sampleRate() const noexcept { return rate; }
    int maxBlock() const noexcept { return block; }

    // Channel counts of the enabled layout. The process buffer has max(inputs, outputs) channels:
    // main input first, then the side-chain (auxiliary) inputs; main output first, then the rest.
    int mainInputChannels() const;
    int sideChainChannels() const;
    int totalInputChannels() const { return instance->getTotalNumInputChannels(); }
    int mainOutputChannels() const;
    int totalOutputChannels() const { return instance->getTotalNumOutputChannels(); }
    int bufferChannels() const { return std::max (totalInputChannels(), totalOutputChannels()); }
    /** No main input, or MIDI in: the checks play it notes and do not judge it as an effect. */
    bool isInstrument() const { return mainInputChannels() == 0 || instance->acceptsMidi(); }

    /** One block on the calling thread, watched for allocations and locks, then the play head moves on. */
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    ScriptedPlayHead& playHead() noexcept { return head; }

    /** What processing has done on the audio thread since load. */
    rt::Counts realtimeCounts() const noexcept;
    /** Whether the wrapper's callback lock was found (see RtWatch.h); false for non-JUCE plug-ins. */
    bool knowsFrameworkLock() const noexcept { return frameworkLock != nullptr; }

    // Parameters. An id is the VST3 parameter id as a number, or the plug-in's own string id
    // (JUCE derives the VST3 id from it), or else the parameter's name (case-insensitive).
    juce::AudioProcessorParameter* findParameter (const juce::String& idOrName) const;
    static juce::String parameterId (const juce::AudioProcessorParameter&);
    /** Sets a parameter; false with an error when it is unknown or the value is out of range. */
    bool setParameter (const juce::String& idOrName, double value, ValueKind, juce::String& error);
    juce::AudioProcessorParameter* bypassParameter() const { return instance->getBypassParameter(); }

    /** Parameters the VST3 wrapper adds for the host's sake rather than the plug-in's own: the
        emulated MIDI controllers and the program-change parameter. */
    static bool isEmulatedController (const juce::AudioProcessorParameter&);
    static bool isProgramParameter (const juce::AudioProcessorParameter&);
    /** A bypass the wrapper made up because the plug-in has none of its own (not in its state). */
    bool isWrapperBypass (const juce::AudioProcessorParameter&) const;
    /** The plug-in's own parameters: everything but the above. */
    std::vector<juce::AudioProcessorParameter*> ownParameters() const;

    /** The host-side state blob (for VST3: component and controller state, as JUCE's host keeps it). */
    juce::MemoryBlock saveState();
    void restoreState (const juce::MemoryBlock&);

    /** Processes one silent block to learn the wrapper's callback lock and to size the host's event
        lists; prepare() does this, callers need it only after replacing the play head or buses. */
    void calibrate();

private:
    Plugin (std::unique_ptr<juce::AudioPluginInstance>, juce::PluginDescription, juce::String source);
    static std::unique_ptr<Plugin> create (juce::AudioPluginFormat&, const juce::String& id, juce::String& error,
                                           const Options&);

    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription desc;
    juce::String where;
    ScriptedPlayHead head;
    double rate = 48000.0;
    int block = 512;
    const void* frameworkLock = nullptr;
    std::atomic<std::uint64_t> allocations { 0 }, frees { 0 }, locks { 0 };
    std::atomic<std::size_t> lastAllocationSize { 0 };
};

/** Runs fn on a fresh thread (the audio thread for what it processes) while this thread pumps the
    message loop, and returns when fn has finished. */
void runOnAudioThread (const std::function<void()>& fn);

/** Makes Xlib thread-safe and keeps X errors from ending the process, once, before any window
    exists (loading a plug-in does this; call it first if you open windows before that). */
void prepareDisplayForHosting();

/** The VST3 id JUCE gives a parameter with the string id `id`. */
juce::uint32 vst3IdForJuceId (const juce::String& id);

/** The latency a VST3 instance's processor reports right now (JUCE's host learns of a change only
    through a later message); -1 for other formats. */
int vst3ProcessorLatency (juce::AudioPluginInstance&);

/** False when a VST3 instance's first audio input is an auxiliary (side-chain) bus; true for
    other formats. */
bool vst3FirstInputIsMain (juce::AudioPluginInstance&);

/** The VST3 component's own state (what JUCE's host keeps as "IComponent"), read or written on
    the calling thread, whichever it is, without the host's message-manager lock: as a host that
    saves or loads a project on a thread of its own does. False for other formats or a refusal. */
bool vst3ComponentState (juce::AudioPluginInstance&, juce::MemoryBlock& out);
bool setVst3ComponentState (juce::AudioPluginInstance&, const juce::MemoryBlock& state);

/** Empty when processing was clean; else e.g. "processBlock allocated memory 3 times (last 2048 bytes)". */
juce::String realtimeProblem (const rt::Counts&);

/** Empty when every sample is finite; else where the first NaN or Inf is. */
juce::String nonFiniteProblem (const juce::AudioBuffer<float>&);
} // namespace qv::host
