// A peer LV2 plug-in through the same API, and the qvhost program end to end.

#include "tools/vst3host/Info.h"
#include "tools/vst3host/Render.h"
#include "tools/vst3host/tests/HostTestSupport.h"

#include "testing/Measure.h"
#include "testing/Signals.h"
#include "testing/TestSupport.h"

namespace qv
{
using namespace host;

// Debian's x42 peak limiter loads by URI and limits: a sine 6 dB over full scale comes out at
// the limiter's threshold, delayed by the latency it reports.
TEST (HostLv2, PeakLimiterLoadsByUriAndLimits)
{
    const juce::String uri ("http://gareus.org/oss/lv2/dpl#stereo");
    // The plug-in comes from a system package and not from this build, so a machine without it
    // skips the test and does not fail.
    if (! juce::File ("/usr/lib/lv2/dpl.lv2").isDirectory())
        GTEST_SKIP() << "x42-plugins is not installed";
    juce::String error;
    auto limiter = Plugin::load (uri, error);
    ASSERT_NE (limiter, nullptr) << error;
    EXPECT_FALSE (limiter->isVst3());
    EXPECT_EQ (limiter->mainInputChannels(), 2);

    const auto info = describe (*limiter);
    EXPECT_EQ (info.format, "LV2");
    EXPECT_FALSE (info.params.empty());

    RenderJob job;
    // An amplitude of 2.0 is 20 * log10 (2), about 6 dB over full scale. 48000 samples at 48 kHz
    // make one second.
    job.input = qtest::toBuffer (qtest::sine (200.0, 48000.0, 48000, 2.0));
    auto result = render (*limiter, job);
    ASSERT_TRUE (result.ok()) << result.error;
    const auto out = hosttest::channelOf (result.output, 0);
    EXPECT_TRUE (qtest::allFinite (result.output));
    // Only the second half is measured, so the limiter's latency and its first reaction to the
    // loud start stay out of the peak.
    const double outPeak = qtest::peak (out, 24000);
    EXPECT_LT (outPeak, 1.0);
    // The upper bound shows that the 2.0 input was limited; this lower one fails a plug-in that
    // merely goes silent or turns the signal far down.
    EXPECT_GT (outPeak, 0.7);
}

namespace
{
// Returns what the program wrote to standard output and sets exitCode to its exit code, or to -1
// with an empty string when it could not be started. Standard error is not asked for, so its text
// is not in the result.
juce::String runQvhost (const juce::StringArray& args, int& exitCode)
{
    juce::ChildProcess child;
    juce::StringArray all { QVHOST_PROGRAM };
    all.addArray (args);
    if (! child.start (all, juce::ChildProcess::wantStdOut))
    {
        exitCode = -1;
        return {};
    }
    // Reading comes before waiting: a child that fills the pipe blocks until someone empties it,
    // and would never reach its exit if this waited first.
    const auto out = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    exitCode = (int) child.getExitCode();
    return out;
}
} // namespace

// info --json describes buses, parameters (with short names and groups), programs and latency.
TEST (Qvhost, InfoJsonDescribesTheBundle)
{
    int code = 0;
    const auto out = runQvhost ({ "info", hosttest::fixture ("QvFixtureGood").getFullPathName(), "--json" }, code);
    ASSERT_EQ (code, 0) << out;
    const auto json = juce::JSON::parse (out);
    EXPECT_EQ (json["name"].toString(), "QvFixtureGood");
    EXPECT_EQ (json["vendor"].toString(), "Quorvel Audio");
    EXPECT_EQ (json["category"].toString(), "Fx|Dynamics");
    EXPECT_EQ (json["version"].toString(), QUORVEL_VERSION);
    EXPECT_TRUE (json["sdkVersion"].toString().startsWith ("VST 3."));
    EXPECT_EQ ((int) json["latencySamples"], 37);

    juce::StringArray buses;
    for (auto& b : *json["buses"].getArray())
        buses.add (b["direction"].toString() + " " + b["name"].toString() + " " + b["layout"].toString());
    // One joined string checks the number of buses, their order, direction, name and layout
    // together, so an extra or swapped bus fails too.
    EXPECT_EQ (buses.joinIntoString (", "), "input Input Stereo, input Side Stereo, output Output Stereo");

    // Keyed by name so that the checks don't depend on parameter order. A name that is absent
    // yields a void var, which reads as empty text, 0 or false and so fails the comparisons below.
    std::map<juce::String, juce::var> byName;
    for (auto& p : *json["parameters"].getArray())
        byName[p["name"].toString()] = p;
    ASSERT_EQ (byName.count ("Side Chain Mix"), 1u);
    EXPECT_EQ (byName["Side Chain Mix"]["shortName"].toString(), "SC Mix");
    EXPECT_EQ (byName["Side Chain Mix"]["group"].toString(), "Main");
    EXPECT_EQ (byName["Side Chain Mix"]["id"].toString(), juce::String (vst3IdForJuceId ("side")));
    EXPECT_EQ (byName["Drive"]["defaultText"].toString(), "Clean");
    EXPECT_EQ ((int) byName["Drive"]["steps"], 3);
    EXPECT_EQ (byName["Drive"]["group"].toString(), "Colour");
    EXPECT_TRUE ((bool) byName["Bypass"]["bypass"]);
    EXPECT_TRUE ((bool) byName["Program"]["program"]);

    juce::StringArray programs;
    for (auto& p : *json["programs"].getArray())
        programs.add (p["name"].toString());
    // The order matters as well as the names, since a program is chosen by its index: the render
    // tests pass 2 to get Quiet.
    EXPECT_EQ (programs.joinIntoString (","), "Unity,Half,Quiet");
}

// render with an inline note list writes a WAV whose notes are where the list put them.
TEST (Qvhost, RenderWritesTheNotesAndReportsLevels)
{
    const auto wav = qtest::outputFolder ("qvhost").getChildFile ("cli-render.wav");
    int code = 0;
    // The note text reads note@start:velocity:length with times in seconds. Note 69 therefore
    // starts at 0.25 * 48000 = sample 12000 and ends 0.25 s later at 24000.
    const auto out = runQvhost ({ "render", hosttest::fixture ("QvFixtureSynth").getFullPathName(), "--notes",
                                  "69@0.25:127:0.25", "--seconds", "1", "--block", "256", "--bpm", "140", "--json",
                                  "--out", wav.getFullPathName() },
                                code);
    ASSERT_EQ (code, 0) << out;
    const auto json = juce::JSON::parse (out);
    EXPECT_TRUE ((bool) json["finite"]);
    EXPECT_EQ (json["realtime"].toString(), "");
    // Full velocity gives 127 / 127 * 0.25. Channel 3 carries the tempo, so its peak is the --bpm
    // value, and 140 is exact in a float.
    EXPECT_NEAR ((double) json["channels"][0]["peak"], 0.25, 1e-4);
    EXPECT_EQ ((double) json["channels"][3]["peak"], 140.0);

    juce::AudioBuffer<float> back;
    double rate = 0;
    juce::String error;
    ASSERT_TRUE (readAudioFile (wav, back, rate, error)) << error;
    ASSERT_EQ (back.getNumSamples(), 48000);
    const auto tone = hosttest::channelOf (back, 0);
    EXPECT_EQ (qtest::firstAbove (tone, 1e-6), 12000);
    // The window is exactly the note's own span, so the silence on either side can't lower the
    // measured pitch. Note 69 is A at 440 Hz.
    EXPECT_NEAR (qtest::zeroCrossingHz (tone, 48000.0, 12000, 24000), 440.0, 0.5);

    const auto bad = runQvhost ({ "render", hosttest::fixture ("QvFixtureSynth").getFullPathName(), "--notes", "69@x",
                                  "--out", wav.getFullPathName() },
                                code);
    // A note list that can't be parsed has an exit code of its own, distinct from the 1 that an
    // unmet expectation gives in the stress test below.
    EXPECT_EQ (code, 2);
}

// The expectation mode passes only for the named check failing for the named reason.
TEST (Qvhost, ExpectationMatchesCheckAndReason)
{
    if (! hosttest::fixture ("QvFixtureAlloc").exists())
        GTEST_SKIP() << "fixture not built";
    const auto bundle = hosttest::fixture ("QvFixtureAlloc").getFullPathName();
    struct Case
    {
        const char* check;
        const char* reason;
        int exitCode;
    };
    // The fixture does fail process.basic for allocating, so the first case exits with 0 although
    // a check failed: in this mode the expected failure is the success.
    const Case cases[] = {
        { "process.basic", "allocated memory", 0 },
        { "process.basic", "took a lock", 1 },   // right check, wrong reason
        { "blocks.one", "allocated memory", 1 }, // a check that was not run
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.check) + " / " + c.reason);
        int code = 0;
        runQvhost ({ "stress", bundle, "--check", "process.basic", "--expect-fail", c.check, "--expect-reason", c.reason }, code);
        EXPECT_EQ (code, c.exitCode);
    }
}
} // namespace qv
