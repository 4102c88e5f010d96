// The host's checks and the realtime watch, on the fixtures that are built to pass them and
// those built to fail one.

#include "tools/vst3host/Render.h"
#include "tools/vst3host/State.h"
#include "tools/vst3host/Stress.h"
#include "tools/vst3host/tests/HostTestSupport.h"

#include "testing/Signals.h"

namespace qv
{
using namespace host;

// The hooks see the plug-in's allocations and locks inside processBlock, and nothing of the
// framework's own callback lock: the good fixture counts zero, the faulty ones their fault.
TEST (HostRealtime, CountsWhatProcessBlockDoesOnly)
{
    ASSERT_TRUE (rt::available());
    struct Case
    {
        const char* product;
        bool allocates, locks;
    };
    const Case cases[] = {
        { "QvFixtureGood", false, false },
        { "QvFixtureSynth", false, false },
        { "QvFixtureAlloc", true, false },
        { "QvFixtureLock", false, true },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.product);
        auto plugin = hosttest::load (c.product);
        ASSERT_NE (plugin, nullptr);
        EXPECT_TRUE (plugin->knowsFrameworkLock());

        RenderJob job;
        job.seconds = 0.2;
        job.input = qtest::toBuffer (qtest::noise (9600, 0.2));
        job.midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.01);
        job.midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 0.05);
        job.params = { { "gain", 0.5, ValueKind::normalised } };
        if (juce::String (c.product) == "QvFixtureSynth")
            job.params = { { "level", 0.5, ValueKind::normalised } };
        auto result = render (*plugin, job);
        ASSERT_TRUE (result.ok()) << result.error;
        const int blocks = 9600 / 512 + 1;
        if (c.allocates)
        {
            EXPECT_GE (result.realtime.allocations, (std::uint64_t) blocks);
            EXPECT_GE (result.realtime.frees, (std::uint64_t) blocks);
        }
        else
        {
            EXPECT_EQ (result.realtime.allocations, 0u);
            EXPECT_EQ (result.realtime.frees, 0u);
        }
        if (c.locks)
            EXPECT_GE (result.realtime.locks, (std::uint64_t) blocks);
        else
            EXPECT_EQ (result.realtime.locks, 0u);
    }
}

// The watch counts on the thread it marks, and only while marked.
TEST (HostRealtime, WatchCountsOnlyTheMarkedCall)
{
    ASSERT_TRUE (rt::available());
    std::vector<int>* leaked = nullptr;
    const auto inside = rt::watch (nullptr, false, [&] { leaked = new std::vector<int> (100); });
    const auto outside = rt::watch (nullptr, false, [] {});
    const auto asHost = rt::watch (nullptr, true, [&] { delete leaked; });
    EXPECT_EQ (inside.counts.allocations, 2u); // the vector and its storage
    EXPECT_EQ (outside.counts.allocations, 0u);
    EXPECT_EQ (asHost.counts.frees, 0u) << "this program's own code is the host's, not counted when skipped";

    std::mutex m;
    std::mutex inner;
    const auto locked = rt::watch (&m, false, [&] {
        const std::lock_guard<std::mutex> outerGuard (m);
        const std::lock_guard<std::mutex> innerGuard (inner);
    });
    EXPECT_EQ (locked.counts.locks, 1u) << "the framework lock itself is not counted, the one inside it is";
    EXPECT_EQ (locked.lastTopLevelMutex, &m);
}

TEST (HostStress, GoodFixturesPassEveryCheck)
{
    for (auto* product : { "QvFixtureGood", "QvFixtureSynth" })
    {
        SCOPED_TRACE (product);
        StressOptions options;
        options.only = { "process.basic", "blocks.odd", "blocks.larger", "samplerate.change", "params.thread",
                         "params.extremes", "state.concurrent", "state.threads", "bypass", "input.nan", "latency",
                         "instances" };
        const auto report = runStress (hosttest::fixture (product).getFullPathName(), options);
        for (auto& c : report.checks)
            EXPECT_NE (c.status, Status::fail) << c.name << ": " << c.reason;
    }
}

// One check on one fixture, in a host process of its own.
static CheckResult inItsOwnHost (const char* check, const char* product)
{
    StressOptions options;
    options.childProgram = juce::File (QVHOST_PROGRAM);
    options.only = { check };
    const auto report = runStress (hosttest::fixture (product).getFullPathName(), options);
    return report.checks.empty() ? CheckResult::failed (check, "no result") : report.checks.front();
}

// Each planted fault is caught by the check made for it, with the reason that names it. Where a
// fault shows only under some input, a check without that input passes on the same fixture, so
// the failure comes from what the check feeds and not from anything the host does to every
// plug-in (its silent warm-up block, say).
TEST (HostStress, FaultyFixturesFailTheRightCheck)
{
    struct Case
    {
        const char* product;
        const char* check;
        const char* reason;
        const char* passes; // a check the same fixture passes, or nullptr
    };
    const Case cases[] = {
        { "QvFixtureAlloc", "process.basic", "allocated memory", nullptr },
        { "QvFixtureAlloc", "latency", "allocated memory", nullptr }, // not skipped as unmeasurable
        { "QvFixtureLock", "params.thread", "took a lock", nullptr },
        { "QvFixtureNaN", "input.silence", "non-finite output (NaN)", "process.basic" },
        { "QvFixtureOdd", "blocks.odd", "non-finite output", "blocks.max" },
        { "QvFixtureLatency", "latency", "reports a latency of 37 samples, measured 0", "process.basic" },
        { "QvFixtureLatency", "bypass", "matches the input delayed by 0", "process.basic" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.product) + " " + c.check);
        if (! hosttest::fixture (c.product).exists())
            GTEST_SKIP() << "fixture not built";
        const auto result = inItsOwnHost (c.check, c.product);
        EXPECT_EQ (result.status, Status::fail);
        EXPECT_TRUE (result.reason.contains (c.reason)) << result.reason;
        // The good twin of the same source passes the same check.
        const auto good = inItsOwnHost (c.check, "QvFixtureGood");
        EXPECT_EQ (good.status, Status::pass) << good.reason;
        if (c.passes != nullptr)
        {
            const auto other = inItsOwnHost (c.passes, c.product);
            EXPECT_EQ (other.status, Status::pass) << c.passes << ": " << other.reason;
        }
    }
}

// A crash in a check is that check's failure when checks run in processes of their own.
TEST (HostStress, CrashInACheckIsReportedNotFatal)
{
    if (! hosttest::fixture ("QvFixtureCrash").exists())
        GTEST_SKIP() << "fixture not built";
    StressOptions options;
    options.childProgram = juce::File (QVHOST_PROGRAM);
    options.only = { "blocks.one", "blocks.larger" };
    const auto report = runStress (hosttest::fixture ("QvFixtureCrash").getFullPathName(), options);
    ASSERT_EQ (report.checks.size(), 2u);
    EXPECT_EQ (report.checks[0].status, Status::pass) << report.checks[0].reason;
    EXPECT_EQ (report.checks[1].status, Status::fail);
    EXPECT_TRUE (report.checks[1].reason.startsWith ("crashed (signal 6")) << report.checks[1].reason;
}

TEST (HostState, RoundTripPassesAndForgettingFails)
{
    const auto good = runStateChecks (hosttest::fixture ("QvFixtureGood").getFullPathName());
    EXPECT_TRUE (good.passed()) << good.toText();
    ASSERT_NE (good.find ("state.garbage"), nullptr);

    if (! hosttest::fixture ("QvFixtureForget").exists())
        GTEST_SKIP() << "fixture not built";
    const auto forgetful = runStateChecks (hosttest::fixture ("QvFixtureForget").getFullPathName());
    const auto* roundTrip = forgetful.find ("state.roundtrip");
    ASSERT_NE (roundTrip, nullptr);
    EXPECT_EQ (roundTrip->status, Status::fail);
    EXPECT_TRUE (roundTrip->reason.contains ("after restore into a fresh instance")) << roundTrip->reason;
}

// A host that restores a project selects the saved program again: a plug-in whose state forgets
// its program is reset to it, one that keeps it keeps the user's changes.
TEST (HostState, ReselectingTheSavedProgramKeepsTheTweaksOrIsCaught)
{
    const auto good = runStateChecks (hosttest::fixture ("QvFixtureGood").getFullPathName());
    const auto* kept = good.find ("state.program");
    ASSERT_NE (kept, nullptr);
    EXPECT_EQ (kept->status, Status::pass) << kept->reason;

    if (! hosttest::fixture ("QvFixtureProgram").exists())
        GTEST_SKIP() << "fixture not built";
    const auto forgetful = runStateChecks (hosttest::fixture ("QvFixtureProgram").getFullPathName());
    const auto* reset = forgetful.find ("state.program");
    ASSERT_NE (reset, nullptr);
    EXPECT_EQ (reset->status, Status::fail);
    EXPECT_TRUE (reset->reason.contains ("the program selected again: parameter \"Gain\"")) << reset->reason;
}

// The plug-in's own bytes come out of the host's blob and go back in; differences are located.
TEST (HostState, PluginStateIsUnwrappedAndCompared)
{
    auto plugin = hosttest::load ("QvFixtureGood");
    ASSERT_NE (plugin, nullptr);
    const auto host = plugin->saveState();
    const auto own = pluginStateOf (host);
    auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMS"));
    EXPECT_EQ (pluginStateOf (withPluginState (host, own)), own);
    EXPECT_TRUE (stateDifference (own, own).isEmpty());

    ASSERT_TRUE (plugin->findParameter ("gain") != nullptr);
    plugin->findParameter ("gain")->setValueNotifyingHost (0.25f);
    juce::Random random (3);
    ASSERT_TRUE (exercise (*plugin, 0.02, random).isEmpty());
    const auto changed = pluginStateOf (plugin->saveState());
    const auto why = stateDifference (own, changed);
    EXPECT_TRUE (why.contains ("attribute value")) << why;
    EXPECT_TRUE (why.contains ("0.25")) << why;
}

// The latency measured on noise is the one the good fixture reports.
TEST (HostLatency, MeasuredByCorrelation)
{
    auto plugin = hosttest::load ("QvFixtureGood");
    ASSERT_NE (plugin, nullptr);
    double r = 0;
    EXPECT_EQ (measureLatency (*plugin, &r), 37);
    EXPECT_GT (r, 0.99);
    EXPECT_EQ (impulsePeak (*plugin), 37);
    auto synth = hosttest::load ("QvFixtureSynth");
    EXPECT_EQ (measureLatency (*synth), -1) << "an instrument has no input to correlate with";
}
} // namespace qv
