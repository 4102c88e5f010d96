// Programs and host state on the shell (framework/shell/Processor.h): the editor and preset
// properties (shared, any thread) and the edit guard (owned, message thread) beside the
// parameter tree the shell keeps.

#include "compressor/processor/FactoryPresets.h"
#include "compressor/processor/SquovalParameters.h"
#include "compressor/processor/SquovalProcessor.h"

#include "framework/shell/StateTree.h"

namespace qv::compressor
{
namespace
{
// Written by every state since the parameters were put into groups; a state without it lists its
// edit-guard values in the creation order of the first layout.
constexpr int paramLayoutVersion = 2;

// A factory preset that was renamed: a state that still names it gets the present name.
juce::String currentFactoryName (const juce::String& name) { return name == "808 + Kick" ? juce::String ("Sub + Kick") : name; }

} // namespace

std::function<void()> SquovalProcessor::programWillChange (int) { return presetFiles.programWillChange(); }

void SquovalProcessor::programChanged (int index) { presetFiles.programChanged (index); }

void SquovalProcessor::saveShared (juce::ValueTree& state)
{
    state.setProperty ("uiScale", (double) uiScale().load(), nullptr);
    state.setProperty ("darkMode", darkMode().load(), nullptr);
    state.setProperty ("program", currentProgram.load(), nullptr);
    state.setProperty ("presetName", getPresetName(), nullptr);
    state.setProperty ("presetIsUser", isPresetUser(), nullptr);
    state.setProperty ("paramLayout", paramLayoutVersion, nullptr);
}

void SquovalProcessor::saveOwned (juce::ValueTree& state) { state.appendChild (guard.toTree(), nullptr); }

void SquovalProcessor::restoreShared (const juce::ValueTree& restored)
{
    uiScale() = clampedScale (restored.getProperty ("uiScale", 1.0));
    darkMode() = (bool) restored.getProperty ("darkMode", true);
    const int index = juce::jlimit (0, getNumPrograms() - 1, (int) restored.getProperty ("program", 0));
    currentProgram = index;
    const auto name = restored.getProperty ("presetName", factoryPresets()[(size_t) index].name).toString();
    // Cleaned before the renamed factory name is looked for: a name that cleans to the old one
    // would be saved as it and read as the new one by the next restore.
    setPresetIdentity (currentFactoryName (presets::Service::cleanedName (name)), (bool) restored.getProperty ("presetIsUser", false));
}

void SquovalProcessor::restoreOwned (const juce::ValueTree& restored)
{
    presetFiles.restoreGuard (restored, presetParamIds(), performanceIds(),
                              [this] (const juce::ValueTree& kept) { return shell::rebuildParameters (kept, parameters(), parameterOrder()); },
                              true);
}
} // namespace qv::compressor
