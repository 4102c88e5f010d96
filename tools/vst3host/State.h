#pragma once

// State checks: save, restore into a fresh instance, compare; garbage blobs fed to the plug-in.
//
// For VST3 the host-side blob wraps the component's own state (the plug-in's getStateInformation
// bytes) and the controller's; the checks compare and corrupt the component's bytes, which are what
// a DAW stores in a project and hands back on load.

#include "tools/vst3host/Checks.h"
#include "tools/vst3host/Plugin.h"

namespace qv::host
{
/** The plug-in's own bytes inside a host-side blob (VST3); other formats' blobs as they are. */
juce::MemoryBlock pluginStateOf (const juce::MemoryBlock& hostState);
/** The host-side blob with the plug-in's own bytes replaced. */
juce::MemoryBlock withPluginState (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginState);

/** Empty when two plug-in states are equal: the same bytes, or the same XML inside JUCE's binary
    wrapper; otherwise where they first differ. */
juce::String stateDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b);

struct ParamSnapshot
{
    std::vector<std::pair<juce::String, float>> values; // id, normalised value
};
ParamSnapshot snapshot (Plugin&);

/** Saves and restores the plug-in's own state, after which the host's cached parameter values are
    the ones the plug-in holds (a value set between two steps reads back as the step it took). */
void settleParameters (Plugin&);
/** Empty when every parameter of `expected` has the same value (within tolerance) in `actual`. */
juce::String parameterDifference (Plugin& plugin, const ParamSnapshot& expected, const ParamSnapshot& actual,
                                  float tolerance = 1.0e-4f);

/** Sets every own parameter to a random value (a random step for stepped ones). */
void randomiseParameters (Plugin&, juce::Random&);

/** Empty when restoring `saved` brings every automatable own parameter back to its value in
    `savedValues` (within 1e-6) after the host, one parameter at a time, set it to a random value
    (between steps too, as any host may) and a block delivered it; else which ones stayed off. */
juce::String restoreOverHostValues (Plugin&, const juce::MemoryBlock& saved, const ParamSnapshot& savedValues,
                                    juce::Random&);

/** Plays some blocks (noise in, notes for instruments) on an audio thread; empty when the
    output stayed finite and processBlock neither allocated nor locked, else what went wrong. */
juce::String exercise (Plugin&, double seconds, juce::Random&);

struct StateOptions
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    juce::int64 seed = 1;
};

/** state.roundtrip, state.resave, state.reuse, state.restore (each parameter the host moved
    comes back with a restore, see restoreOverHostValues), state.garbage, state.program (a fresh instance
    restores a tweaked program's state, then the host selects that program again as hosts do on
    project load: the tweaks must survive). See the .cpp for what each means. */
Report runStateChecks (const juce::String& bundleOrUri, const StateOptions& = {});
} // namespace qv::host
