// The host state: the parameter tree with the editor and preset properties and the edit guard,
// inside JUCE's "VC2!" binary XML wrapper.

#include "kick/processor/ThumporaProcessor.h"

#include "framework/presets/Presets.h"
#include "framework/xml/SafeXml.h"
#include "kick/processor/FactoryPresets.h"
#include "kick/processor/KickParameters.h"

#include <cmath>

namespace qv::kick
{
namespace
{
// Written by every state since the parameters were put into groups; a state without it lists its
// edit-guard values in the creation order of the first layout.
constexpr int paramLayoutVersion = 2;

// A name from a state may have been written anywhere: it is cleaned like a typed name before any
// file operation can see it. Factory names clean to themselves.
juce::String cleanedName (const juce::String& name)
{
    return name.isEmpty() ? name : presets::safeRelativePath (name);
}
} // namespace

juce::ValueTree ThumporaProcessor::asParamsTree (const juce::ValueTree& tree) const
{
    auto out = tree;
    if (tree.getType() != parameters.state.getType())
    {
        out = juce::ValueTree (parameters.state.getType());
        out.copyPropertiesAndChildrenFrom (tree, nullptr);
    }

    // A value that is not a finite number would reach the parameter as it stands (JUCE's tree
    // passes NaN through); such an entry is dropped and the parameter keeps its value.
    for (int i = out.getNumChildren(); --i >= 0;)
    {
        const auto child = out.getChild (i);
        if (child.hasType ("PARAM") && ! std::isfinite ((double) child.getProperty ("value", 0.0)))
            out.removeChild (i, nullptr);
    }
    return out;
}

void ThumporaProcessor::getStateInformation (juce::MemoryBlock& dest)
{
    auto copy = copyState();
    copy.setProperty ("presetName", getPresetName(), nullptr);
    copy.setProperty ("uiScale", (double) uiScale.load(), nullptr);
    copy.setProperty ("keysOpen", keysOpen.load(), nullptr);
    copy.setProperty ("darkMode", darkMode.load(), nullptr);
    copy.appendChild (editGuard.toTree(), nullptr);
    copy.setProperty ("paramLayout", paramLayoutVersion, nullptr);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, dest);
}

void ThumporaProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    history.clear();

    const auto xml = qv::xml::stateFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto tree = asParamsTree (juce::ValueTree::fromXml (*xml));
    if (! tree.isValid())
        return;

    if (! tree.hasProperty ("paramLayout"))
        hw::remapEditGuard (tree, kick::legacyParamIds(), *this, { "volume", "bypass" });

    const bool hadGuard = editGuard.readFrom (tree);
    if (editGuard.hasKept())
    {
        editGuard.keptName = cleanedName (editGuard.keptName);
        editGuard.keptState = asParamsTree (editGuard.keptState);
    }

    // Controller moves still waiting to be told must not be told, or put back, over the state.
    learner.forgetMoves();
    setAllToDefaults (true);
    parameters.replaceState (tree);
    learner.forgetMoves();

    auto name = tree.getProperty ("presetName", "Tight Warm").toString();
    for (const auto& [from, to] : kick::legacyPresetRenames())
        if (name == from)
            name = to;
    setPresetName (cleanedName (name));

    auto scale = (float) (double) tree.getProperty ("uiScale", 1.0);
    if (! std::isfinite (scale))
        scale = 0.0f; // read like any other text that is not a number
    uiScale = juce::jlimit (0.6f, 2.0f, scale);
    keysOpen = (bool) tree.getProperty ("keysOpen", false);
    darkMode = (bool) tree.getProperty ("darkMode", true);

    if (! hadGuard)
        editGuard.setBaseline (*this);
}
} // namespace qv::kick
