#pragma once

// What a hosted plug-in says about itself: class info, buses, parameters, programs, latency.

#include "tools/vst3host/Plugin.h"

#include <optional>
#include <vector>

namespace qv::host
{
struct BusInfo
{
    bool isInput = true;
    int index = 0;
    juce::String name;
    juce::String layout; // e.g. "Stereo", "Mono", "Disabled"
    int channels = 0;
    bool enabled = false;
    bool isMain = false; // the first bus of its direction; the others are side-chain / auxiliary
};

struct ParamInfo
{
    int index = 0;
    juce::String id;        // the VST3 parameter id
    juce::String name;
    juce::String shortName; // the short title hosts show in narrow places
    juce::String label;     // units
    float defaultValue = 0; // normalised
    juce::String defaultText;
    int numSteps = 0;
    bool discrete = false;
    bool automatable = true;
    bool isBypass = false;
    bool isProgram = false; // the wrapper's program-change parameter
    juce::String group; // group path, names joined by " / "
};

struct ProgramInfo
{
    int index = 0;
    juce::String name;
};

struct PluginInfo
{
    juce::String format, name, vendor, category, version, sdkVersion, uid;
    bool isInstrument = false;
    bool acceptsMidi = false, producesMidi = false;
    std::optional<bool> hasEditor; // unset unless the description asked for it
    int latencySamples = 0;
    double tailSeconds = 0;
    double sampleRate = 0;
    std::vector<BusInfo> buses;
    std::vector<ParamInfo> params;   // without the emulated MIDI controllers
    int midiControllerParameters = 0; // what the VST3 wrapper adds to carry MIDI CCs as parameters
    std::vector<ProgramInfo> programs;
    int currentProgram = 0;
};

/** Whether a description asks the plug-in if it has an editor. A VST3 plug-in can only answer by
    building its view, which brings up its window system and, on Linux, JUCE's desktop-settings
    probe, a child process forked while the plug-in's threads run (under a sanitizer such a child
    can hang for good): a description that reads buses, parameters, programs or latency leaves the
    question out. */
enum class EditorQuestion
{
    leaveOut,
    ask
};

PluginInfo describe (Plugin&, EditorQuestion = EditorQuestion::leaveOut);
juce::var toJson (const PluginInfo&);
juce::String toText (const PluginInfo&);

/** The SDK version and short parameter titles the bundle's own factory reports (VST3 only);
    empty when the module cannot be asked. */
struct Vst3ClassExtras
{
    juce::String sdkVersion;
    std::vector<std::pair<juce::uint32, juce::String>> shortTitles; // VST3 id, short title
};
Vst3ClassExtras readVst3ClassExtras (const juce::File& bundle, const juce::String& className);
} // namespace qv::host
