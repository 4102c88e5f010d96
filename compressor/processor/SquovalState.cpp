// Programs and host state on the shell (framework/shell/Processor.h): the editor and preset
// properties (shared, any thread) and the edit guard (owned, message thread) beside the
// parameter tree the shell keeps.

#include "compressor/processor/FactoryPresets.h"
#include "compressor/processor/SquovalParameters.h"
#include "compressor/processor/SquovalProcessor.h"

#include "framework/presets/Presets.h"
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

// A name from a state may have been written anywhere: it is cleaned like a typed name before
// any file operation can see it. Factory names clean to themselves.
juce::String cleanedName (const juce::String& name) { return name.isEmpty() ? name : presets::safeRelativePath (name); }
} // namespace

std::function<void()> SquovalProcessor::programWillChange (int)
{
    // The sound as it was, taken here (any thread); the edit guard hears of it on the message
    // thread, judged on the values from before the change.
    const auto name = getPresetName();
    const bool user = isPresetUser();
    auto before = parameters.copyState();
    auto valuesBefore = editGuard.currentValues (*this);
    return [this, name, user, before, valuesBefore]
    {
        editGuard.rememberIfEdited (*this, valuesBefore, before, name, user);
        editGuard.setBaseline (*this);
    };
}

void SquovalProcessor::programChanged (int index) { setPresetIdentity (factoryPresets()[(size_t) index].name, false); }

void SquovalProcessor::saveShared (juce::ValueTree& state)
{
    state.setProperty ("uiScale", (double) uiScale.load(), nullptr);
    state.setProperty ("darkMode", darkMode.load(), nullptr);
    state.setProperty ("program", currentProgram.load(), nullptr);
    state.setProperty ("presetName", getPresetName(), nullptr);
    state.setProperty ("presetIsUser", isPresetUser(), nullptr);
    state.setProperty ("paramLayout", paramLayoutVersion, nullptr);
}

void SquovalProcessor::saveOwned (juce::ValueTree& state) { state.appendChild (editGuard.toTree(), nullptr); }

void SquovalProcessor::restoreShared (const juce::ValueTree& restored)
{
    uiScale = clampedScale (restored.getProperty ("uiScale", 1.0));
    darkMode = (bool) restored.getProperty ("darkMode", true);
    const int index = juce::jlimit (0, getNumPrograms() - 1, (int) restored.getProperty ("program", 0));
    currentProgram = index;
    const auto name = restored.getProperty ("presetName", factoryPresets()[(size_t) index].name).toString();
    // Cleaned before the renamed factory name is looked for: a name that cleans to the old one
    // would be saved as it and read as the new one by the next restore.
    setPresetIdentity (currentFactoryName (cleanedName (name)), (bool) restored.getProperty ("presetIsUser", false));
}

void SquovalProcessor::restoreOwned (const juce::ValueTree& restored)
{
    auto tree = restored.createCopy();
    if (! tree.hasProperty ("paramLayout"))
        hw::remapEditGuard (tree, presetParamIds(), *this, performanceIds());

    bool hadGuard = editGuard.readFrom (tree);
    // A baseline of another length belongs to another layout and says nothing about this one.
    if (hadGuard && editGuard.baseline.size() != editGuard.currentValues (*this).size())
        hadGuard = false;
    if (editGuard.hasKept())
    {
        editGuard.keptName = cleanedName (editGuard.keptName);
        editGuard.keptState = shell::rebuildParameters (editGuard.keptState, parameters, parameterOrder());
    }
    // A project saved without a guard opens as not edited.
    if (! hadGuard)
        editGuard.setBaseline (*this);
}
} // namespace qv::compressor
