// A host letting go of the plug-in at any moment after a restore made off the plug-in's message
// thread, through JUCE's own VST3 host and JUCE's own VST3 wrapper: the shell's probe bundle
// (fixture/TellProbePlugin.cpp) is the shell's test product built as every product bundle is.
// The announcer tells the restored values 30 ms after the restore; the host's teardown terminates
// the edit controller (which takes itself off the processor's listeners, then drops the
// processor) and then the component, which releases the processor once more and lets go of it.
// No controller may leave while a tell is under way.

#include "framework/shell/fixture/TellProbe.h"
#include "tools/vst3host/Plugin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dlfcn.h>
#include <iostream>
#include <thread>

namespace
{
double now() { return juce::Time::getMillisecondCounterHiRes(); }

/** The probe bundle through JUCE's VST3 host, on this thread (the host's message thread, which
    is not the plug-in's). One instance is kept for the whole test so that the module, and the
    shell's announcer in it, stay loaded between the instances the test makes and lets go of. */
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
            probe.holdMs = run.when == LetGo::onceTheTellsHaveBegun ? holdMs : 0;
            auto instance = host.make();
            ASSERT_NE (instance, nullptr);
            instance->setStateInformation (saved.getData(), (int) saved.getSize());
            const auto restoredAt = std::chrono::steady_clock::now();

            if (run.when == LetGo::afterDelay)
                std::this_thread::sleep_until (restoredAt + std::chrono::microseconds ((int) (i * sweepStepMs * 1000.0)));
            else if (run.when == LetGo::onceTheTellsHaveBegun)
                ASSERT_TRUE (waitFor ([&] { return probe.announcementsBegun.load() > 0; }, 30000)) << "no announcement came";
            else
                ASSERT_TRUE (waitFor ([&] { return probe.announcementsEnded.load() > 0; }, 30000)) << "no announcement came";

            const auto letGoAt = now();
            instance.reset();
            ++iterations;

            ASSERT_EQ (probe.teardowns.load(), 1) << "the host's teardown did not reach the processor";
            // The edit controller left the processor's listeners between the moment the host
            // began to let go and the processor's last release: an announcement under way at
            // the first that was still under way at the second met the controller's teardown.
            const bool begun = probe.announcementsBegun.load() > 0;
            if (begun && probe.begunAt.load() < letGoAt
                && (probe.announcementsEnded.load() == 0 || probe.endedAt.load() > probe.releasedAt.load()))
                ++overlaps;
            restores += probe.restores.load();
            restoresOff += probe.restoresOffMessageThread.load();
            teardownsOff += probe.teardownsOffMessageThread.load();
            if (! begun)
                ++seen.before;
            else if (probe.announcementsEnded.load() > 0 && probe.endedAt.load() < letGoAt)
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
