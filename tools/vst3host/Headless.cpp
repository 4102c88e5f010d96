/*
 * Takes a plug-in through its life without an editor while DISPLAY names a watch that counts
 * connections. Each stage goes through one wrapper that looks at the count afterwards, which is
 * how the report can name the stage where the first connection showed. Processing problems are
 * gathered along the way and reported only when nothing connected. The second entry point plays a
 * bare processor in a similar way and returns no verdict, leaving the counting to its caller.
 */
#include "tools/vst3host/Headless.h"
#include "tools/vst3host/DisplayWatch.h"
#include "tools/vst3host/Info.h"
#include "tools/vst3host/State.h"

#include <functional>

namespace qv::host
{
namespace
{
// Bounds the running time: of 128 programs, 0 to 63 are selected.
constexpr int maxPrograms = 64;
// What the plug-in's timers get to do after the last step: a few ticks of the usual 30-60 Hz ones.
constexpr int timerRunMs = 300;

// Does nothing without an existing message manager or off its thread, because the dispatch loop
// may be run by the message thread alone. The plug-in's timers then get no turn here.
void runMessageLoop (int ms)
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        mm->runDispatchLoopUntil (ms);
}
} // namespace

Report runHeadlessChecks (const juce::String& source)
{
    Report report;
    report.plugin = source;
    report.command = "headless";

    const auto started = juce::Time::getMillisecondCounterHiRes();
    // Every exit goes through here, so callers leave the name empty. The seconds cover the whole
    // run, not one step.
    auto finish = [&] (CheckResult result) {
        result.name = "display";
        result.seconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        report.checks.push_back (result);
        return report;
    };

    // Declared before the plug-in pointers and so destroyed after them: on an early return too,
    // the display outlives the plug-ins.
    DisplayWatch watch;
    if (! watch.ok())
        return finish (CheckResult::failed ({}, "could not set up a stand-in display: " + watch.error()));
    watch.useForThisProcess();

    juce::String firstStep;
    // The count only grows, so the name is set once, by the first step that ends with it above
    // zero. A connection from a background thread is put down to the step during which it is
    // noticed.
    auto step = [&] (const char* name, const std::function<juce::String()>& fn) {
        const auto problem = fn();
        if (firstStep.isEmpty() && watch.connections() > 0)
            firstStep = name;
        return problem;
    };

    // A fixed seed gives each run the same sequence of random numbers.
    juce::Random random (1);
    juce::String error;
    std::unique_ptr<Plugin> plugin, second;
    juce::String problem = step ("while loading", [&] {
        plugin = Plugin::load (source, error, { 48000.0, 512, true });
        return plugin == nullptr ? "did not load: " + error : juce::String();
    });
    // Comes before the connection count is judged, so a plug-in that connects and then fails to
    // load is reported as not loaded.
    if (plugin == nullptr)
        return finish (CheckResult::failed ({}, problem));

    // A problem does not end the run: later steps may still connect, and that is what this check
    // is about.
    juce::StringArray problems;
    auto note = [&] (const juce::String& p) {
        if (p.isNotEmpty())
            problems.add (p);
    };
    // What a host or a test reads to describe a plug-in (buses, parameters, programs, latency)
    // needs no window either.
    step ("while it was described", [&] {
        (void) describe (*plugin);
        return juce::String();
    });
    note (step ("while processing", [&] { return exercise (*plugin, 0.25, random); }));
    note (step ("while changing programs", [&] {
        auto& instance = plugin->processor();
        const int count = std::min (instance.getNumPrograms(), maxPrograms);
        for (int i = 0; i < count; ++i)
        {
            instance.setCurrentProgram (i);
            const auto why = exercise (*plugin, 0.02, random);
            // The first failing program ends the loop, and its index goes into the message.
            if (why.isNotEmpty())
                return "after program " + juce::String (i) + ": " + why;
        }
        return juce::String();
    }));
    note (step ("while parameters were set", [&] {
        randomiseParameters (*plugin, random);
        return exercise (*plugin, 0.1, random);
    }));
    note (step ("while saving and restoring state", [&] {
        const auto saved = plugin->saveState();
        plugin->restoreState (saved);
        // Loaded while the first instance is still alive, so both exist together until the
        // unloading below.
        second = Plugin::load (source, error, { 48000.0, 512, true });
        if (second == nullptr)
            return "a second instance did not load: " + error;
        second->restoreState (saved);
        return exercise (*second, 0.1, random);
    }));
    step ("while the plug-in's timers ran", [&] {
        runMessageLoop (timerRunMs);
        return juce::String();
    });

    // Unloaded by hand so that the empty step after it can look at the count: a connection made
    // during teardown is then named "while unloading".
    second.reset();
    plugin.reset();
    step ("while unloading", [] { return juce::String(); });

    const int connections = watch.connections();
    if (connections > 0)
        return finish (CheckResult::failed ({}, "connected to the X display " + watch.display() + " "
                                                    + juce::String (connections) + (connections == 1 ? " time" : " times")
                                                    + " with no editor open, first " + firstStep));
    // Only the first problem is reported, as later ones may follow from it.
    if (! problems.isEmpty())
        return finish (CheckResult::failed ({}, problems[0]));
    return finish (CheckResult::passed ({}));
}

void exerciseWithoutEditor (juce::AudioProcessor& processor, const std::function<void()>& more)
{
    constexpr int block = 512;
    processor.prepareToPlay (48000.0, block);
    // JUCE processes in place, so one buffer has to hold the larger side: 1 input and 6 outputs
    // give 6 channels, and there are never fewer than 2.
    juce::AudioBuffer<float> buffer (std::max (2, std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels())), block);
    juce::MidiBuffer midi;
    juce::Random random (3);
    auto play = [&] (int blocks) {
        for (int b = 0; b < blocks; ++b)
        {
            // Refilled for each block because processBlock leaves its output here. Samples lie
            // between -0.25 and 0.25: a random 0.75 gives 0.125.
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (c, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));
            midi.clear();
            // A note every fourth block: play (20) sends 36, 40, 44, 48 and 52, while play (2)
            // sends just 36. No note-offs follow, so notes may still sound when the program or
            // state changes.
            if (processor.acceptsMidi() && b % 4 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + b % 24, (juce::uint8) 100), 0);
            processor.processBlock (buffer, midi);
        }
    };

    play (20);
    for (int i = 0; i < std::min (processor.getNumPrograms(), maxPrograms); ++i)
    {
        processor.setCurrentProgram (i);
        play (2);
    }
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    play (4);
    if (more)
        more();
    // Plays on after the callback, so that whatever it changed is also processed before the timers
    // run.
    play (4);
    runMessageLoop (timerRunMs);
    processor.releaseResources();
}
} // namespace qv::host
