// A host letting go of the plug-in at any moment after it gave the plug-in something that the
// shell tells the host again later from a thread of the plug-in's own, through JUCE's own VST3
// wrapper: the shell's probe bundle (fixture/TellProbePlugin.cpp) is the shell's test product built
// as every product bundle is.
// - A restore made off the plug-in's message thread, through JUCE's own VST3 host: the announcer
//   tells the restored values 30 ms later, from its own thread. The host's teardown terminates the
//   edit controller (which takes itself off the processor's listeners, then drops the processor)
//   and then the component, which releases the processor once more and lets go of it.
// - A program the host chose on a thread of its own: the shell tells the values the program set
//   again from the plug-in's message thread 60 ms later, where the edit controller passes each on
//   to the host's performEdit. The host drives the VST3 interfaces itself here, so that the test
//   chooses what its teardown does before it terminates the controller (JUCE's host disconnects the
//   component first, and the component's side of that waits for the plug-in's message thread).
// No controller may leave while a tell is under way.

#include "framework/shell/fixture/TellProbe.h"
#include "tools/vst3host/Plugin.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <iostream>
#include <thread>

// The SDK's interfaces have no virtual destructors by design (COM reference counting).
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace
{
double now() { return juce::Time::getMillisecondCounterHiRes(); }

/** The probe bundle through JUCE's VST3 host, on this thread (the host's message thread, which
    is not the plug-in's). One instance is kept for the whole test so that the module, and the
    plug-in's message thread and the shell's announcer in it, stay between the instances the test
    makes and lets go of. */
class ProbeHost
{
public:
    ProbeHost()
    {
        qv::host::prepareDisplayForHosting();
        const auto bundle = juce::File (QUORVEL_FIXTURE_VST3_DIR).getChildFile ("QvShellProbe.vst3");
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle.getFullPathName());
        if (found.isEmpty())
            return;
        description = *found[0];
        keeper = make();
        if (keeper == nullptr)
            return;
        const auto library = bundle.getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile ("QvShellProbe.so");
        handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr)
            if (auto find = reinterpret_cast<QvShellTellProbeFunction> (dlsym (handle, "qvShellTellProbe")))
                probe = find();
    }

    /** The bundle's own factory, as a host that drives the VST3 interfaces itself finds it (the
        module is loaded and entered already); the caller releases it. */
    Steinberg::IPluginFactory* factory() const
    {
        using GetFactory = Steinberg::IPluginFactory* (PLUGIN_API*) ();
        auto get = handle != nullptr ? reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory")) : nullptr;
        return get != nullptr ? get() : nullptr;
    }

    ~ProbeHost()
    {
        keeper.reset();
        if (handle != nullptr)
            dlclose (handle);
    }

    std::unique_ptr<juce::AudioPluginInstance> make()
    {
        juce::String why;
        auto p = format.createInstanceFromDescription (description, 48000.0, 512, why);
        if (p != nullptr)
            p->prepareToPlay (48000.0, 512);
        return p;
    }

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> keeper;
    void* handle = nullptr;
    qv::shellprobe::TellProbe* probe = nullptr;
};

/** Runs the host's message loop until the predicate holds, a millisecond at a time. */
bool waitFor (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = now() + timeoutMs;
    while (! done())
    {
        if (now() > end)
            return done();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    return true;
}

using namespace Steinberg;

template <typename T>
T* queryFrom (FUnknown* from, const TUID iid)
{
    void* obj = nullptr;
    if (from != nullptr && from->queryInterface (iid, &obj) == kResultOk)
        return static_cast<T*> (obj);
    return nullptr;
}

/** The host's side of a pair the test makes itself: its context, and the component handler that
    hears the edits the plug-in's controller passes on. Both live on the test's stack for longer
    than any pair, so reference counting is a no-op, but for one release: the SDK's edit controller
    lets go of its handler in terminate(), after JUCE's has left the processor's listeners and
    dropped its processor, and once armed the handler notes how many tells the plug-in's message
    thread had ended by then. */
class RawHost : public Vst::IHostApplication, public Vst::IComponentHandler
{
public:
    tresult PLUGIN_API queryInterface (const TUID wanted, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (wanted, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
        {
            *obj = static_cast<Vst::IHostApplication*> (this);
            return kResultOk;
        }
        if (FUnknownPrivate::iidEqual (wanted, Vst::IComponentHandler::iid))
        {
            *obj = static_cast<Vst::IComponentHandler*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override
    {
        if (auto* tells = watched.exchange (nullptr))
            endedWhenLeft = tells->ended.load();
        return 1;
    }

    /** The next release, on the host's thread, is the controller's in terminate(). */
    void armLeaving (const qv::shellprobe::Tells& tells)
    {
        endedWhenLeft = -1;
        watched = &tells;
    }

    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char16_t text[] = u"teardown";
        for (size_t i = 0; i < sizeof (text) / sizeof (text[0]); ++i)
            name[i] = (Vst::TChar) text[i];
        return kResultOk;
    }
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override
    {
        if (std::this_thread::get_id() != hostThread)
            ++editsOffHostThread;
        return kResultOk;
    }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }

    const std::thread::id hostThread = std::this_thread::get_id();
    std::atomic<int> editsOffHostThread { 0 };
    std::atomic<const qv::shellprobe::Tells*> watched { nullptr };
    std::atomic<int> endedWhenLeft { -1 };
};

/** A component and its edit controller made from the bundle's factory, initialised and connected
    as hosts do, with the steps of their teardown for the test to take in the order it chooses; the
    destructor takes those left (disconnect, controller, component) and lets go of both. */
class RawPair
{
public:
    RawPair (IPluginFactory& factory, const TUID componentClass, RawHost& host)
    {
        if (factory.createInstance (componentClass, Vst::IComponent::iid, reinterpret_cast<void**> (&component)) != kResultOk
            || component == nullptr || component->initialize (static_cast<Vst::IHostApplication*> (&host)) != kResultOk)
            return;
        componentLive = true;
        TUID controllerClass {};
        if (component->getControllerClassId (controllerClass) != kResultOk
            || factory.createInstance (controllerClass, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) != kResultOk
            || controller == nullptr || controller->initialize (static_cast<Vst::IHostApplication*> (&host)) != kResultOk)
            return;
        controllerLive = true;
        controller->setComponentHandler (&host);
        componentPoint = queryFrom<Vst::IConnectionPoint> (component, Vst::IConnectionPoint::iid);
        controllerPoint = queryFrom<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint::iid);
        if (componentPoint == nullptr || controllerPoint == nullptr)
            return;
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
        connected = true;
    }

    ~RawPair()
    {
        disconnect();
        terminateController();
        terminateComponent();
        for (FUnknown* part : { static_cast<FUnknown*> (componentPoint), static_cast<FUnknown*> (controllerPoint),
                                static_cast<FUnknown*> (controller), static_cast<FUnknown*> (component) })
            if (part != nullptr)
                part->release();
    }

    bool ready() const noexcept { return connected; }

    /** The program as a host sets it: through the controller's program-change parameter. */
    bool chooseProgram (int index)
    {
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            if (controller->getParameterInfo (i, info) == kResultOk && (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0
                && info.stepCount > 0)
                return controller->setParamNormalized (info.id, (Vst::ParamValue) index / (Vst::ParamValue) info.stepCount) == kResultOk;
        }
        return false;
    }

    void disconnect()
    {
        if (! connected)
            return;
        connected = false;
        controllerPoint->disconnect (componentPoint);
        componentPoint->disconnect (controllerPoint);
    }

    /** The handler stays set: the controller lets go of it in terminate(). */
    void terminateController()
    {
        if (! controllerLive)
            return;
        controllerLive = false;
        controller->terminate();
    }

    void terminateComponent()
    {
        if (! componentLive)
            return;
        componentLive = false;
        component->terminate();
    }

private:
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    bool componentLive = false, controllerLive = false, connected = false;
};

/** The class id of the bundle's audio module (its component). */
bool componentClassOf (IPluginFactory& factory, TUID out)
{
    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo info {};
        if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
        {
            std::memcpy (out, info.cid, sizeof (TUID));
            return true;
        }
    }
    return false;
}

/** What the host does before it terminates the edit controller. Only the component's side of a
    disconnect waits for the plug-in's message thread (JUCE's wrapper takes its lock there). */
enum class BeforeTheController
{
    nothing,               // nothing (the SDK's own host once terminated only the component first)
    disconnect,            // disconnects the two, as JUCE's host does
    disconnectAndComponent // disconnects and terminates the component, as the SDK's own host does
};

struct Order
{
    BeforeTheController before;
    const char* name;
};

void PrintTo (const Order& order, std::ostream* out) { *out << order.name; }

} // namespace

TEST (ShellHostTeardown, TheHostLettingGoAtAnyMomentAfterARestoreNeverMeetsATell)
{
    ProbeHost host;
    ASSERT_NE (host.keeper, nullptr) << "the probe bundle did not load";
    ASSERT_NE (host.probe, nullptr) << "the probe bundle does not export qvShellTellProbe";
    auto& probe = *host.probe;

    // A state as a user leaves it: two values moved from their defaults.
    auto params = host.keeper->getParameters();
    ASSERT_GE (params.size(), 2);
    params[0]->setValueNotifyingHost (0.8f);
    params[1]->setValueNotifyingHost (0.2f);
    juce::MemoryBlock saved;
    host.keeper->getStateInformation (saved);

    enum class LetGo
    {
        afterDelay,            // the swept delay after the restore
        onceTheTellsHaveBegun, // the first tell held open until the teardown begins, or holdMs
        onceTheTellsAreDone
    };
    struct Run
    {
        LetGo when;
        int count;
    };
    // The delay steps through three times the announcer's 30 ms, 0.3 ms at a time. Where the
    // first tell is held, a host's teardown that is not kept waiting reaches the processor within
    // the hold; one that is kept waiting costs the whole hold.
    constexpr double sweepStepMs = 0.3;
    constexpr int holdMs = 200;
    const Run runs[] = { { LetGo::afterDelay, 300 }, { LetGo::onceTheTellsHaveBegun, 50 }, { LetGo::onceTheTellsAreDone, 20 } };

    struct
    {
        int before = 0, during = 0, after = 0;
    } seen;
    int overlaps = 0, restores = 0, restoresOff = 0, teardownsOff = 0, iterations = 0;
    for (const auto& run : runs)
        for (int i = 0; i < run.count; ++i)
        {
            SCOPED_TRACE (juce::String ("iteration ") + juce::String (iterations));
            probe.clear();
            probe.announcer.holdMs = run.when == LetGo::onceTheTellsHaveBegun ? holdMs : 0;
            auto instance = host.make();
            ASSERT_NE (instance, nullptr);
            instance->setStateInformation (saved.getData(), (int) saved.getSize());
            const auto restoredAt = std::chrono::steady_clock::now();

            if (run.when == LetGo::afterDelay)
                std::this_thread::sleep_until (restoredAt + std::chrono::microseconds ((int) (i * sweepStepMs * 1000.0)));
            else if (run.when == LetGo::onceTheTellsHaveBegun)
                ASSERT_TRUE (waitFor ([&] { return probe.announcer.begun.load() > 0; }, 30000)) << "no announcement came";
            else
                ASSERT_TRUE (waitFor ([&] { return probe.announcer.ended.load() > 0; }, 30000)) << "no announcement came";

            const auto letGoAt = now();
            instance.reset();
            ++iterations;

            ASSERT_EQ (probe.teardowns.load(), 1) << "the host's teardown did not reach the processor";
            // The edit controller left the processor's listeners between the moment the host
            // began to let go and the processor's last release: an announcement under way at
            // the first that was still under way at the second met the controller's teardown.
            const bool begun = probe.announcer.begun.load() > 0;
            if (begun && probe.announcer.begunAt.load() < letGoAt
                && (probe.announcer.ended.load() == 0 || probe.announcer.endedAt.load() > probe.releasedAt.load()))
                ++overlaps;
            restores += probe.restores.load();
            restoresOff += probe.restoresOffMessageThread.load();
            teardownsOff += probe.teardownsOffMessageThread.load();
            if (! begun)
                ++seen.before;
            else if (probe.announcer.ended.load() > 0 && probe.announcer.endedAt.load() < letGoAt)
                ++seen.after;
            else
                ++seen.during;
        }

    std::cout << iterations << " instances let go: " << seen.before << " before the tells, " << seen.during
              << " while they were under way, " << seen.after << " after them; " << overlaps
              << " edit controllers terminated in the midst of the tells; " << teardownsOff << " teardowns off the plug-in's message thread"
              << std::endl;

    // What the test stands on: the restore came off the plug-in's message thread, so the
    // announcer told the restored values from its own thread.
    EXPECT_EQ (restores, iterations);
    EXPECT_EQ (restoresOff, restores);
    // The moments the host let go at, through the window: a starved host thread may let go of a
    // held announcement only after its hold, so the count of each is not fixed.
    EXPECT_GT (seen.before, 0);
    EXPECT_GT (seen.during, 0);
    EXPECT_GT (seen.after, 0);

    EXPECT_EQ (overlaps, 0) << "the host terminated the edit controller while the announcer's tells were under way";
}

class ShellHostTeardownOrder : public ::testing::TestWithParam<Order>
{
};

// The host chooses a program on its own thread, takes the steps of its teardown that come before
// the controller's, and terminates the controller at a moment of the window of the shell's retell
// on the plug-in's message thread: after a delay swept through the first retell's 60 ms, over
// twice (the second comes 400 ms after the first, once every teardown here has ended); once the
// first tell has begun (held open for holdMs, or until the teardown reaches the processor); or once
// the tells are done. The message thread tells one tell at a time: one begun before terminate()
// was called and not ended when the controller had left was under way while it left.
TEST_P (ShellHostTeardownOrder, TheHostLettingGoAtAnyMomentAfterAProgramNeverMeetsATellFromTheMessageThread)
{
    ProbeHost host;
    ASSERT_NE (host.keeper, nullptr) << "the probe bundle did not load";
    ASSERT_NE (host.probe, nullptr) << "the probe bundle does not export qvShellTellProbe";
    auto& probe = *host.probe;
    auto& tells = probe.messageThread;
    auto* factory = host.factory();
    ASSERT_NE (factory, nullptr) << "the probe bundle has no factory";
    const juce::ScopeGuard releaseFactory { [factory] { factory->release(); } };
    TUID componentClass {};
    ASSERT_TRUE (componentClassOf (*factory, componentClass)) << "the probe bundle lists no audio module";
    RawHost rawHost;

    enum class LetGo
    {
        afterDelay,
        onceTheTellsHaveBegun,
        onceTheTellsAreDone
    };
    struct Run
    {
        LetGo when;
        int count;
    };
    // Where the first tell is held, a controller's teardown that is not kept waiting comes within
    // the hold; one that is kept waiting costs the whole hold.
    constexpr int holdMs = 200;
    constexpr double sweepMs = 135.0;
    const Run runs[] = { { LetGo::afterDelay, 250 }, { LetGo::onceTheTellsHaveBegun, 40 }, { LetGo::onceTheTellsAreDone, 20 } };
    // "Loud": it moves the gain and the tone from their defaults, the values the shell tells again.
    constexpr int loud = 1;

    struct
    {
        int before = 0, during = 0, after = 0;
    } seen;
    int overlaps = 0, programs = 0, programsOff = 0, iterations = 0;
    for (const auto& run : runs)
        for (int i = 0; i < run.count; ++i)
        {
            SCOPED_TRACE (juce::String ("iteration ") + juce::String (iterations));
            probe.clear();
            tells.holdMs = run.when == LetGo::onceTheTellsHaveBegun ? holdMs : 0;
            {
                RawPair pair (*factory, componentClass, rawHost);
                ASSERT_TRUE (pair.ready()) << "the pair did not connect";
                ASSERT_TRUE (pair.chooseProgram (loud));
                const auto chosenAt = std::chrono::steady_clock::now();
                if (GetParam().before != BeforeTheController::nothing)
                    pair.disconnect();
                if (GetParam().before == BeforeTheController::disconnectAndComponent)
                    pair.terminateComponent();

                if (run.when == LetGo::afterDelay)
                    std::this_thread::sleep_until (chosenAt + std::chrono::microseconds ((int) (i * sweepMs * 1000.0 / run.count)));
                else if (run.when == LetGo::onceTheTellsHaveBegun)
                    ASSERT_TRUE (waitFor ([&] { return tells.begun.load() > 0; }, 30000)) << "no tell came";
                else
                    ASSERT_TRUE (waitFor ([&] { return tells.ended.load() > 0 && tells.ended.load() == tells.begun.load(); }, 30000))
                        << "no tell came";

                const int begunBefore = tells.begun.load(), endedBefore = tells.ended.load();
                rawHost.armLeaving (tells);
                pair.terminateController();
                ASSERT_GE (rawHost.endedWhenLeft.load(), 0) << "the controller did not let go of its handler in terminate()";
                if (rawHost.endedWhenLeft.load() < begunBefore)
                    ++overlaps;
                if (begunBefore == 0)
                    ++seen.before;
                else if (endedBefore < begunBefore)
                    ++seen.during;
                else
                    ++seen.after;
            }
            ++iterations;
            ASSERT_EQ (probe.teardowns.load(), 1) << "the host's teardown did not reach the processor";
            programs += probe.programs.load();
            programsOff += probe.programsOffMessageThread.load();
        }

    std::cout << iterations << " controllers terminated: " << seen.before << " before the message thread's tells, " << seen.during
              << " while one was under way, " << seen.after << " after them; " << overlaps
              << " in the midst of a tell; " << rawHost.editsOffHostThread.load()
              << " edits the host heard from the plug-in's message thread" << std::endl;

    // What the test stands on: the host chose the program on its own thread, and the shell's
    // retells reached the host through the edit controller from the plug-in's message thread.
    EXPECT_EQ (programs, iterations);
    EXPECT_EQ (programsOff, programs);
    EXPECT_GT (rawHost.editsOffHostThread.load(), 0);
    // The moments the host let go at, through the window.
    EXPECT_GT (seen.before, 0);
    EXPECT_GT (seen.during, 0);
    EXPECT_GT (seen.after, 0);

    EXPECT_EQ (overlaps, 0) << "the host terminated the edit controller while a tell of the plug-in's message thread was under way";
}

INSTANTIATE_TEST_SUITE_P (Hosts, ShellHostTeardownOrder,
                          ::testing::Values (Order { BeforeTheController::nothing, "ControllerFirst" },
                                             Order { BeforeTheController::disconnect, "AfterDisconnecting" },
                                             Order { BeforeTheController::disconnectAndComponent, "AfterTheComponent" }),
                          [] (const auto& row) { return std::string (row.param.name); });
