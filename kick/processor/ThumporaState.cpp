// The kick's part of the host state: the preset name and the editor's properties (shared), and
// the edit guard (owned, message thread), beside the parameter tree the shell keeps.

#include "kick/processor/ThumporaProcessor.h"

#include "framework/shell/StateTree.h"
#include "kick/processor/FactoryPresets.h"
#include "kick/processor/KickParameters.h"

namespace qv::kick
{
namespace
{
// Written by every state since the parameters were put into groups; a state without it lists its
// edit-guard values in the creation order of the first layout.
constexpr int paramLayoutVersion = 2;

} // namespace

juce::ValueTree ThumporaProcessor::asParamsTree (const juce::ValueTree& tree) const
{
    return shell::withFiniteValues (tree, parameters().state.getType());
}

void ThumporaProcessor::saveShared (juce::ValueTree& state)
{
    state.setProperty ("presetName", getPresetName(), nullptr);
    state.setProperty ("uiScale", (double) uiScale().load(), nullptr);
    state.setProperty ("keysOpen", keysShown.load(), nullptr);
    state.setProperty ("darkMode", darkMode().load(), nullptr);
    state.setProperty ("paramLayout", paramLayoutVersion, nullptr);
    // The program the host was told last, so that a host selecting it again after restoring the
    // state leaves the restored sound alone (see the shell).
    state.setProperty ("program", currentProgram.load(), nullptr);
}

void ThumporaProcessor::saveOwned (juce::ValueTree& state) { state.appendChild (guard.toTree(), nullptr); }

void ThumporaProcessor::restoreShared (const juce::ValueTree& restored)
{
    auto name = restored.getProperty ("presetName", "Tight Warm").toString();
    for (const auto& [from, to] : kick::legacyPresetRenames())
        if (name == from)
            name = to;
    setPresetName (presets::Service::cleanedName (name));

    // Controller moves still waiting to be told must not be told, or put back, over the state.
    learner.forgetMoves();

    uiScale() = clampedScale (restored.getProperty ("uiScale", 1.0));
    keysShown = (bool) restored.getProperty ("keysOpen", false);
    darkMode() = (bool) restored.getProperty ("darkMode", true);

    // States saved before the program was kept name it through their factory sound, if any.
    const int named = kick::factoryIndexOf (getPresetName());
    if (restored.hasProperty ("program"))
        currentProgram = juce::jlimit (0, getNumPrograms() - 1, (int) restored.getProperty ("program"));
    else if (named >= 0)
        currentProgram = named;
}

void ThumporaProcessor::parametersRestored() { learner.forgetMoves(); }

void ThumporaProcessor::restoreOwned (const juce::ValueTree& restored)
{
    presetFiles.restoreGuard (restored, kick::legacyParamIds(), { "volume", "bypass" },
                              [this] (const juce::ValueTree& kept) { return asParamsTree (kept); });
}
} // namespace qv::kick
