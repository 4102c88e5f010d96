#include "tools/vst3host/Plugin.h"

#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace qv::host
{
namespace
{
// The plug-in formats, made once per process and kept until JUCE shuts down: the LV2 format
// scans the installed bundles when it is made, and its instances refer to that world.
struct Formats : juce::DeletedAtShutdown
{
    juce::VST3PluginFormat vst3;
    std::unique_ptr<juce::LV2PluginFormat> lv2;

    juce::LV2PluginFormat& getLv2()
    {
        if (lv2 == nullptr)
            lv2 = std::make_unique<juce::LV2PluginFormat>();
        return *lv2;
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (Formats)
};
JUCE_IMPLEMENT_SINGLETON (Formats)

// Enough events for the largest MIDI block the checks and renders send, so that the host side's
// event lists have grown before anything is watched.
constexpr int warmUpEvents = 256;

bool looksLikeUri (const juce::String& s)
{
    const auto colon = s.indexOfChar (':');
    return colon > 1 && s.substring (0, colon).containsOnly ("abcdefghijklmnopqrstuvwxyz+.-") && ! juce::File::isAbsolutePath (s);
}
} // namespace

void prepareDisplayForHosting()
{
    // What a host does before any window exists: Xlib made thread-safe (a plug-in's own JUCE
    // talks to the server from its message thread) and X errors from plug-in windows logged
    // instead of ending the process. JUCE does neither when it is not the application itself.
    static std::once_flag once;
    std::call_once (once, [] {
        const char* display = std::getenv ("DISPLAY");
        if (display == nullptr || *display == 0)
            return;
        void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (x11 == nullptr)
            return;
        using InitThreads = int (*)();
        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
        if (auto init = reinterpret_cast<InitThreads> (dlsym (x11, "XInitThreads")))
            init();
        // A handler already there (a test's, which keeps what it is told) is told too; Xlib's
        // own, which ends the process, is not.
        static std::atomic<ErrorHandler> before { nullptr };
        if (auto set = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
        {
            const auto previous = set ([] (void* connection, void* event) -> int {
                static std::atomic<int> reported { 0 };
                if (reported++ < 3)
                    std::cerr << "qvhost: an X request failed (ignored, as hosts do)" << std::endl;
                if (auto earlier = before.load())
                    earlier (connection, event);
                return 0;
            });
            if (reinterpret_cast<void*> (previous) != dlsym (x11, "_XDefaultError"))
                before = previous;
        }
    });
}

juce::uint32 vst3IdForJuceId (const juce::String& id)
{
    // JUCE's VST3 wrapper: the string id's hash with the top bit cleared (its default
    // JUCE_USE_STUDIO_ONE_COMPATIBLE_PARAMETERS).
    return static_cast<juce::uint32> (id.hashCode()) & 0x7fffffffu;
}

Plugin::Plugin (std::unique_ptr<juce::AudioPluginInstance> p, juce::PluginDescription d, juce::String source)
    : instance (std::move (p)), desc (std::move (d)), where (std::move (source))
{
    instance->setPlayHead (&head);
}

Plugin::~Plugin()
{
    if (instance != nullptr)
    {
        if (auto* editor = instance->getActiveEditor())
            delete editor;
        instance->releaseResources();
        instance->setPlayHead (nullptr);
        instance.reset();
    }
}

std::unique_ptr<Plugin> Plugin::load (const juce::String& bundleOrUri, juce::String& error)
{
    return load (bundleOrUri, error, Options {});
}

std::unique_ptr<Plugin> Plugin::load (const juce::String& bundleOrUri, juce::String& error, const Options& options)
{
    if (looksLikeUri (bundleOrUri))
        return loadLv2 (bundleOrUri, error, options);
    return loadVst3 (juce::File::getCurrentWorkingDirectory().getChildFile (bundleOrUri), error, options);
}

std::unique_ptr<Plugin> Plugin::loadVst3 (const juce::File& bundle, juce::String& error, const Options& options)
{
    if (! bundle.exists())
    {
        error = "no such bundle: " + bundle.getFullPathName();
        return nullptr;
    }
    return create (Formats::getInstance()->vst3, bundle.getFullPathName(), error, options);
}

std::unique_ptr<Plugin> Plugin::loadLv2 (const juce::String& uri, juce::String& error, const Options& options)
{
    return create (Formats::getInstance()->getLv2(), uri, error, options);
}

std::unique_ptr<Plugin> Plugin::create (juce::AudioPluginFormat& format, const juce::String& id, juce::String& error,
                                        const Options& options)
{
    prepareDisplayForHosting();
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, id);
    if (found.isEmpty())
    {
        error = "no " + format.getName() + " plug-in found in " + id;
        return nullptr;
    }

    juce::String why;
    auto made = format.createInstanceFromDescription (*found[0], options.sampleRate, options.blockSize, why);
    if (made == nullptr)
    {
        error = "could not create " + found[0]->name + ": " + (why.isNotEmpty() ? why : juce::String ("unknown reason"));
        return nullptr;
    }

    if (options.enableAllBuses)
    {
        // Side-chains are often off by default; a host that routes one turns it on before prepare.
        auto layout = made->getBusesLayout();
        for (int dir = 0; dir < 2; ++dir)
        {
            const bool isInput = dir == 0;
            for (int i = 0; i < made->getBusCount (isInput); ++i)
            {
                auto& set = (isInput ? layout.inputBuses : layout.outputBuses).getReference (i);
                if (set.isDisabled())
                    set = made->getBus (isInput, i)->getDefaultLayout();
            }
        }
        if (layout != made->getBusesLayout() && made->checkBusesLayoutSupported (layout))
            made->setBusesLayout (layout);
    }

    std::unique_ptr<Plugin> plugin (new Plugin (std::move (made), *found[0], id));
    plugin->prepare (options.sampleRate, options.blockSize);
    return plugin;
}

void Plugin::prepare (double sampleRate, int maxBlock)
{
    rate = sampleRate;
    block = std::max (1, maxBlock);
    // No setRateAndBufferSizeDetails first: JUCE's host skips a prepare whose rate and block
    // size it already has, and would then send larger blocks than the plug-in prepared for.
    const int latencyBefore = instance->getLatencySamples();
    instance->prepareToPlay (rate, block);
    // A plug-in that changes its latency while being prepared tells the host asynchronously;
    // give that message a moment to arrive so that callers see the latency it will run with. A
    // VST3 processor is asked for its latency, so the wait happens only when the host's figure is
    // behind; other formats get the moment whenever the host's figure did not change.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
    {
        const int own = vst3ProcessorLatency (*instance);
        const auto settled = [&] {
            return own >= 0 ? instance->getLatencySamples() == own : instance->getLatencySamples() != latencyBefore;
        };
        for (int i = 0; i < 10 && ! settled(); ++i)
            mm->runDispatchLoopUntil (5);
    }
    head.set (head.transport(), rate);
    calibrate();
}

void Plugin::release() { instance->releaseResources(); }

void Plugin::calibrate()
{
    juce::AudioBuffer<float> buffer (bufferChannels(), std::max (1, std::min (block, 64)));
    buffer.clear();
    juce::MidiBuffer midi;
    midi.ensureSize ((size_t) warmUpEvents * 16);
    for (int i = 0; i < warmUpEvents; ++i)
        midi.addEvent (juce::MidiMessage::noteOff (1 + (i / 128) % 16, i % 128), 0);

    // The calibration block runs on an audio thread like every other block, so that a plug-in
    // which takes the host's thread for its message thread sees the same picture as later.
    rt::Call call;
    runOnAudioThread ([&] {
        call = rt::watch (nullptr, true, [&] { instance->processBlock (buffer, midi); });
    });
    frameworkLock = call.lastTopLevelMutex; // the play head has not moved: processBlock does not advance it
}

int Plugin::mainInputChannels() const
{
    auto* bus = instance->getBus (true, 0);
    if (bus == nullptr || ! bus->isEnabled() || ! vst3FirstInputIsMain (*instance))
        return 0;
    return bus->getNumberOfChannels();
}

int Plugin::sideChainChannels() const { return totalInputChannels() - mainInputChannels(); }

int Plugin::mainOutputChannels() const
{
    auto* bus = instance->getBus (false, 0);
    return bus != nullptr && bus->isEnabled() ? bus->getNumberOfChannels() : 0;
}

void Plugin::process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto call = rt::watch (frameworkLock, true, [&] { instance->processBlock (buffer, midi); });
    if (! call.counts.clean())
    {
        allocations += call.counts.allocations;
        frees += call.counts.frees;
        locks += call.counts.locks;
        if (call.counts.allocations > 0)
            lastAllocationSize = call.counts.lastAllocationSize;
    }
    head.advance (buffer.getNumSamples());
}

rt::Counts Plugin::realtimeCounts() const noexcept
{
    return { allocations.load(), frees.load(), locks.load(), lastAllocationSize.load() };
}

juce::String Plugin::parameterId (const juce::AudioProcessorParameter& p)
{
    if (auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&p))
        return hosted->getParameterID();
    return juce::String (p.getParameterIndex());
}

namespace
{
// Ids JUCE's VST3 wrapper gives the parameters it adds itself.
constexpr juce::uint32 wrapperProgramId = 0x70727374;     // 'prst'
constexpr juce::uint32 wrapperBypassId = 0x62797073;      // 'byps'
constexpr juce::uint32 wrapperControllerBase = 0x6d636d00; // 'mdm*', 16 channels x 130 controllers
constexpr juce::uint32 wrapperControllerCount = 16 * 130;

bool hostedId (const juce::AudioProcessorParameter& p, juce::uint32& id)
{
    auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&p);
    if (hosted == nullptr)
        return false;
    const auto text = hosted->getParameterID();
    if (text.isEmpty() || ! text.containsOnly ("0123456789"))
        return false;
    id = (juce::uint32) text.getLargeIntValue();
    return true;
}
} // namespace

bool Plugin::isEmulatedController (const juce::AudioProcessorParameter& p)
{
    juce::uint32 id = 0;
    return hostedId (p, id) && id >= wrapperControllerBase && id < wrapperControllerBase + wrapperControllerCount
           && p.getName (64).startsWith ("MIDI CC ");
}

bool Plugin::isProgramParameter (const juce::AudioProcessorParameter& p)
{
    juce::uint32 id = 0;
    return hostedId (p, id) && id == wrapperProgramId;
}

bool Plugin::isWrapperBypass (const juce::AudioProcessorParameter& p) const
{
    juce::uint32 id = 0;
    return &p == instance->getBypassParameter() && hostedId (p, id) && id == wrapperBypassId;
}

std::vector<juce::AudioProcessorParameter*> Plugin::ownParameters() const
{
    std::vector<juce::AudioProcessorParameter*> out;
    for (auto* p : instance->getParameters())
        if (! isEmulatedController (*p) && ! isProgramParameter (*p) && ! isWrapperBypass (*p))
            out.push_back (p);
    return out;
}

juce::AudioProcessorParameter* Plugin::findParameter (const juce::String& idOrName) const
{
    const auto& params = instance->getParameters();
    const auto wanted = idOrName.trim();
    if (wanted.isEmpty())
        return nullptr;

    for (auto* p : params)
        if (parameterId (*p) == wanted)
            return p;

    if (isVst3() && ! wanted.containsOnly ("0123456789"))
    {
        const auto hashed = juce::String (vst3IdForJuceId (wanted));
        for (auto* p : params)
            if (parameterId (*p) == hashed)
                return p;
    }

    for (auto* p : params)
        if (p->getName (1024).equalsIgnoreCase (wanted))
            return p;
    return nullptr;
}

bool Plugin::setParameter (const juce::String& idOrName, double value, ValueKind kind, juce::String& error)
{
    auto* p = findParameter (idOrName);
    if (p == nullptr)
    {
        error = "no parameter " + idOrName;
        return false;
    }

    float normalised = (float) value;
    if (kind == ValueKind::plain)
    {
        // Hosted parameters know their units only through the plug-in's own text parser.
        normalised = p->getValueForText (juce::String (value));
    }
    if (! (normalised >= 0.0f && normalised <= 1.0f))
    {
        error = "value " + juce::String (value) + " out of range for " + idOrName;
        return false;
    }
    p->setValueNotifyingHost (normalised);
    return true;
}

juce::MemoryBlock Plugin::saveState()
{
    juce::MemoryBlock m;
    instance->getStateInformation (m);
    return m;
}

void Plugin::restoreState (const juce::MemoryBlock& m) { instance->setStateInformation (m.getData(), (int) m.getSize()); }

void runOnAudioThread (const std::function<void()>& fn)
{
    std::atomic<bool> done { false };
    std::thread worker ([&] {
        fn();
        done = true;
    });
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    const bool pump = mm != nullptr && mm->isThisTheMessageThread();
    while (! done)
    {
        if (pump)
            mm->runDispatchLoopUntil (1);
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    worker.join();
}

juce::String realtimeProblem (const rt::Counts& c)
{
    juce::StringArray parts;
    if (c.allocations > 0)
        parts.add ("allocated memory " + juce::String ((juce::int64) c.allocations) + " times (last "
                   + juce::String ((juce::int64) c.lastAllocationSize) + " bytes)");
    if (c.frees > 0)
        parts.add ("freed memory " + juce::String ((juce::int64) c.frees) + " times");
    if (c.locks > 0)
        parts.add ("took a lock " + juce::String ((juce::int64) c.locks) + " times");
    return parts.isEmpty() ? juce::String() : "processBlock " + parts.joinIntoString (", ");
}

juce::String nonFiniteProblem (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
    {
        const auto* x = b.getReadPointer (c);
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (x[i]))
                return juce::String ("non-finite output (") + (std::isnan (x[i]) ? "NaN" : "Inf") + ") at sample "
                       + juce::String (i) + " of channel " + juce::String (c);
    }
    return {};
}
} // namespace qv::host
