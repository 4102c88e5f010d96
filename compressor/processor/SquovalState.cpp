// Programs and host state: the factory presets as one undo step each, and the parameter tree
// with the editor and preset properties and the edit guard inside JUCE's "VC2!" wrapper.

#include "compressor/processor/FactoryPresets.h"
#include "compressor/processor/SquovalParameters.h"
#include "compressor/processor/SquovalProcessor.h"

#include "framework/presets/Presets.h"
#include "framework/xml/SafeXml.h"

#include <cmath>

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

// A value that is not a finite number would reach the parameter as it stands (JUCE's tree
// passes NaN through); such an entry is dropped and the parameter keeps its default.
void dropNonFiniteValues (juce::ValueTree& tree)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);
        if (child.hasType ("PARAM") && ! std::isfinite ((double) child.getProperty ("value", 0.0)))
            tree.removeChild (i, nullptr);
    }
}
} // namespace

int SquovalProcessor::getNumPrograms() { return (int) factoryPresets().size(); }

const juce::String SquovalProcessor::getProgramName (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return {};
    return factoryPresets()[(size_t) index].name;
}

void SquovalProcessor::setCurrentProgram (int index)
{
    const juce::ScopedLock state (stateLock);
    undo::EditScope scope (&history);
    if (index < 0 || index >= getNumPrograms())
        return;

    editGuard.rememberIfEdited (*this, parameters.copyState(), getPresetName(), isPresetUser());
    program.store (index);
    setPresetIdentity (factoryPresets()[(size_t) index].name, false);
    for (const auto& [id, value] : presetValues (index))
        setParameterValue (id, value);
    editGuard.setBaseline (*this);
}

void SquovalProcessor::getStateInformation (juce::MemoryBlock& dest)
{
    const juce::ScopedLock state (stateLock);
    auto copy = parameters.copyState(); // flushed and copied under the tree's lock
    copy.setProperty ("uiScale", (double) uiScale.load(), nullptr);
    copy.setProperty ("darkMode", darkMode.load(), nullptr);
    copy.setProperty ("program", program.load(), nullptr);
    copy.setProperty ("presetName", getPresetName(), nullptr);
    copy.setProperty ("presetIsUser", isPresetUser(), nullptr);
    copy.appendChild (editGuard.toTree(), nullptr);
    copy.setProperty ("paramLayout", paramLayoutVersion, nullptr);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, dest);
}

void SquovalProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock state (stateLock);
    history.clear();

    const auto xml = xml::stateFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto parsed = juce::ValueTree::fromXml (*xml);
    if (! parsed.isValid())
        return;
    // A root written in another letter case becomes the tree's own type, so JUCE accepts it.
    juce::ValueTree tree (parameters.state.getType());
    tree.copyPropertiesAndChildrenFrom (parsed, nullptr);
    dropNonFiniteValues (tree);

    if (! tree.hasProperty ("paramLayout"))
        hw::remapEditGuard (tree, presetParamIds(), *this, performanceIds());

    bool hadGuard = editGuard.readFrom (tree);
    // A baseline of another length belongs to another layout and says nothing about this one.
    if (hadGuard && editGuard.baseline.size() != editGuard.currentValues (*this).size())
        hadGuard = false;
    if (editGuard.hasKept())
    {
        editGuard.keptName = cleanedName (editGuard.keptName);
        dropNonFiniteValues (editGuard.keptState);
    }

    const double scale = tree.getProperty ("uiScale", 1.0);
    uiScale.store (std::isfinite (scale) ? (float) juce::jlimit (0.6, 2.0, scale) : 1.0f);
    darkMode.store ((bool) tree.getProperty ("darkMode", true));
    const int restoredProgram = juce::jlimit (0, getNumPrograms() - 1, (int) tree.getProperty ("program", 0));
    program.store (restoredProgram);
    const auto name = tree.getProperty ("presetName", factoryPresets()[(size_t) restoredProgram].name).toString();
    setPresetIdentity (cleanedName (currentFactoryName (name)), (bool) tree.getProperty ("presetIsUser", false));

    setAllToDefaults();
    parameters.replaceState (tree);

    if (! hadGuard)
        editGuard.setBaseline (*this);
}
} // namespace qv::compressor
