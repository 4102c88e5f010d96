// The host state: the parameter tree with the window's and the preset's properties and the edit
// guard, inside JUCE's "VC2!" binary XML wrapper, and the migrations of older states.

#include "ducker/processor/NebbitParameters.h"
#include "ducker/processor/NebbitProcessor.h"
#include "framework/editguard/ValueLists.h"
#include "framework/presets/Presets.h"
#include "framework/xml/SafeXml.h"

#include <cmath>

namespace qv::ducker
{
namespace
{
// Written by every state since the parameters were put into groups; a state without it lists its
// edit-guard values in the order of legacyParamIds.
constexpr int paramLayoutVersion = 2;

// A name from a state may have been written anywhere: it is cleaned like a typed name (and so
// kept inside the presets folder) before any file operation can see it. Factory names clean to
// themselves.
juce::String cleanedName (const juce::String& name)
{
    return name.isEmpty() ? name : presets::cleanFolderPath (name);
}
} // namespace

juce::ValueTree NebbitProcessor::asParamsTree (const juce::ValueTree& tree) const
{
    auto out = tree;
    if (tree.getType() != state.state.getType())
    {
        out = juce::ValueTree (state.state.getType());
        out.copyPropertiesAndChildrenFrom (tree, nullptr);
    }
    // A value that is not a finite number would reach the audio path as it stands (JUCE's tree
    // passes NaN through); such an entry is dropped and the parameter keeps its value.
    for (int i = out.getNumChildren(); --i >= 0;)
    {
        const auto child = out.getChild (i);
        if (child.hasType ("PARAM") && ! std::isfinite ((double) child.getProperty ("value", 0.0)))
            out.removeChild (i, nullptr);
    }
    return out;
}

void NebbitProcessor::setAllToDefaults()
{
    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            ranged->setValueNotifyingHost (ranged->getDefaultValue());
}

void NebbitProcessor::getStateInformation (juce::MemoryBlock& dest)
{
    auto copy = state.copyState(); // flushed and copied under the tree's lock
    copy.setProperty ("profile", getProfileName(), nullptr);
    copy.setProperty ("darkMode", darkMode.load(), nullptr);
    copy.setProperty ("uiScale", (double) uiScale.load(), nullptr);
    copy.setProperty ("uiTab", getUiTab(), nullptr);
    copy.setProperty ("program", currentProgram.load(), nullptr);
    copy.setProperty ("presetName", getPresetName(), nullptr);
    copy.setProperty ("presetIsUser", presetIsUser.load(), nullptr);
    copy.removeChild (copy.getChildWithName ("EditGuard"), nullptr);
    copy.appendChild (editGuard.toTree(), nullptr);
    copy.setProperty ("paramLayout", paramLayoutVersion, nullptr);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, dest);
}

void NebbitProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    history.clear();

    // Through the checked reader: JUCE's own walks past the buffer on invalid UTF-8.
    const auto xml = qv::xml::stateFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (state.state.getType().toString()))
        return;

    auto tree = asParamsTree (juce::ValueTree::fromXml (*xml));
    if (! tree.isValid())
        return;

    if (! tree.hasProperty ("paramLayout"))
        hw::remapEditGuard (tree, legacyParamIds(), *this, { ids::trim, ids::bypass });

    const bool hadGuard = editGuard.readFrom (tree);
    if (editGuard.hasKept())
    {
        editGuard.keptName = cleanedName (editGuard.keptName);
        editGuard.keptState = asParamsTree (editGuard.keptState);
    }

    setProfileName (tree.getProperty ("profile", getProfileName()).toString());
    darkMode.store ((bool) tree.getProperty ("darkMode", true));
    auto scale = (double) tree.getProperty ("uiScale", 1.0);
    if (! std::isfinite (scale))
        scale = 1.0;
    uiScale.store ((float) juce::jlimit (0.6, 2.0, scale));
    setUiTab (tree.getProperty ("uiTab", "DUCK").toString());
    const int program = juce::jlimit (0, getNumPrograms() - 1, (int) tree.getProperty ("program", 0));
    currentProgram.store (program);

    auto name = tree.getProperty ("presetName", getProgramName (program)).toString();
    if (name == "808 Room")
        name = "Sub Room";
    name = cleanedName (name);
    setPresetName (name.isNotEmpty() ? name : getProgramName (program));
    presetIsUser.store ((bool) tree.getProperty ("presetIsUser", false));

    // Every value is replaced: a change a match left waiting must not be told over it, nor a
    // restored value be taken for an echo of one told before.
    edits.forget();
    setAllToDefaults();
    state.replaceState (tree);
    edits.forget();

    if (! hadGuard)
        editGuard.setBaseline (*this);
}
} // namespace qv::ducker
