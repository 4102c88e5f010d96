// The ducker's part of the host state, beside the parameter tree the shell keeps: the profile,
// the window's and the preset's properties (shared) and the edit guard (owned, message thread),
// with the migrations of older states.

#include "ducker/processor/NebbitParameters.h"
#include "ducker/processor/NebbitProcessor.h"
#include "framework/shell/StateTree.h"

namespace qv::ducker
{
namespace
{
// Written by every state since the parameters were put into groups; a state without it lists its
// edit-guard values in the order of legacyParamIds.
constexpr int paramLayoutVersion = 2;

} // namespace

juce::ValueTree NebbitProcessor::asParamsTree (const juce::ValueTree& tree) const
{
    return shell::withFiniteValues (tree, parameters().state.getType());
}

void NebbitProcessor::saveShared (juce::ValueTree& state)
{
    state.setProperty ("profile", getProfileName(), nullptr);
    state.setProperty ("darkMode", darkMode().load(), nullptr);
    state.setProperty ("uiScale", (double) uiScale().load(), nullptr);
    state.setProperty ("uiTab", getUiTab(), nullptr);
    state.setProperty ("program", currentProgram.load(), nullptr);
    state.setProperty ("presetName", getPresetName(), nullptr);
    state.setProperty ("presetIsUser", presetIsUser().load(), nullptr);
    state.setProperty ("paramLayout", paramLayoutVersion, nullptr);
}

void NebbitProcessor::saveOwned (juce::ValueTree& state) { state.appendChild (guard.toTree(), nullptr); }

void NebbitProcessor::restoreShared (const juce::ValueTree& restored)
{
    // Every value is replaced: a change a match left waiting must not be told over it.
    edits.forget();

    setProfileName (restored.getProperty ("profile", getProfileName()).toString());
    darkMode() = (bool) restored.getProperty ("darkMode", true);
    uiScale() = clampedScale (restored.getProperty ("uiScale", 1.0));
    setUiTab (restored.getProperty ("uiTab", "DUCK").toString());
    const int program = juce::jlimit (0, getNumPrograms() - 1, (int) restored.getProperty ("program", 0));
    currentProgram = program;

    // Cleaned before the older name is looked for: a name that cleans to it ("#808 Room") would
    // be saved as the older name and read as the new one by the next restore.
    auto name = presets::Service::cleanedName (restored.getProperty ("presetName", getProgramName (program)).toString());
    if (name == "808 Room")
        name = "Sub Room";
    setPresetName (name.isNotEmpty() ? name : getProgramName (program));
    presetIsUser().store ((bool) restored.getProperty ("presetIsUser", false));
}

// Nor may a restored value be taken for an echo of one told before.
void NebbitProcessor::parametersRestored() { edits.forget(); }

void NebbitProcessor::restoreOwned (const juce::ValueTree& restored)
{
    presetFiles.restoreGuard (restored, legacyParamIds(), { ids::trim, ids::bypass },
                              [this] (const juce::ValueTree& kept) { return asParamsTree (kept); });
}
} // namespace qv::ducker
