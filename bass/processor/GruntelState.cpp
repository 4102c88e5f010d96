// The bass synthesizer's host state and the state trees the preset files share: the parameter
// tree with the preset name, the program, the editor preferences, the fit lock, the macros and
// the LFO routes (shared: any thread), the edit guard (read back by the preset service) and the
// routes baseline (owned: message thread), the migration of older states, and the undo hooks
// that carry the preset name, the baseline and the routes through undo and redo.

#include "bass/processor/GruntelProcessor.h"

#include "bass/processor/FactoryPresets.h"
#include "bass/processor/GruntelParameters.h"
#include "framework/editguard/ValueLists.h"
#include "framework/shell/StateTree.h"

namespace qv::bass
{
namespace
{
// Written by every state since the parameters were put into groups; a state without it lists
// its edit-guard values in the creation order (legacyParamIds).
constexpr int paramLayoutVersion = 2;

const juce::Identifier paramTag ("PARAM");

juce::ValueTree paramEntry (const juce::ValueTree& tree, const juce::String& id)
{
    for (const auto& child : tree)
        if (child.hasType (paramTag) && child.getProperty ("id").toString() == id)
            return child;
    return {};
}

juce::StringArray legacyOrder()
{
    juce::StringArray ids;
    for (const auto& id : legacyParamIds())
        ids.add (id);
    return ids;
}
} // namespace

void GruntelProcessor::raiseRestore() noexcept
{
    ++restoreDepth;
    modModel.beginLoad();
}

void GruntelProcessor::lowerRestore() noexcept
{
    modModel.endLoad();
    --restoreDepth;
}

// The fit unit keeps its angles in atomics, so a host restoring on its own thread may set them.
juce::String GruntelProcessor::layerLockText() const { return effectsUnit.fitUnit.lockText(); }

void GruntelProcessor::setLayerLockText (const juce::String& text) { effectsUnit.fitUnit.setLockText (text); }

//==============================================================================
void GruntelProcessor::migrateEnvelopeIds (juce::ValueTree& tree) const
{
    static const char* old[] = { "aatk", "adec", "asus" };
    for (int stage = 0; stage < 3; ++stage)
    {
        const auto source = paramEntry (tree, old[stage]);
        if (! source.isValid())
            continue;
        for (int layer = 0; layer < 3; ++layer)
        {
            const auto id = envelopeParamId (layer, stage);
            if (paramEntry (tree, id).isValid())
                continue;
            juce::ValueTree entry (paramTag);
            entry.setProperty ("id", id, nullptr);
            entry.setProperty ("value", source.getProperty ("value"), nullptr);
            tree.appendChild (entry, nullptr);
        }
    }
}

void GruntelProcessor::migrateState (juce::ValueTree& restored)
{
    migrateEnvelopeIds (restored);
    // A sound saved without Tight was made with it off: the declared default (on) is for new
    // instances only.
    if (! paramEntry (restored, tightId).isValid())
    {
        juce::ValueTree entry (paramTag);
        entry.setProperty ("id", tightId, nullptr);
        entry.setProperty ("value", unnamedTight, nullptr);
        restored.appendChild (entry, nullptr);
    }
    // A state that does not mention bypass leaves it as it is.
    if (! paramEntry (restored, "bypass").isValid())
        if (auto* p = parameters().getParameter ("bypass"))
        {
            juce::ValueTree entry (paramTag);
            entry.setProperty ("id", "bypass", nullptr);
            entry.setProperty ("value", p->convertFrom0to1 (p->getValue()), nullptr);
            restored.appendChild (entry, nullptr);
        }
}

juce::ValueTree GruntelProcessor::settledParamsTree (juce::ValueTree tree)
{
    migrateState (tree);
    return shell::rebuildParameters (tree, parameters(), parameterOrder(), true);
}

//==============================================================================
juce::ValueTree GruntelProcessor::makeStateTree()
{
    auto tree = parameters().copyState();
    tree.setProperty ("program", currentProgram.load(), nullptr);
    tree.setProperty ("presetName", getPresetName(), nullptr);
    tree.setProperty ("uiScale", (double) uiScale().load(), nullptr);
    tree.setProperty ("keysOpen", share.keysOpen.load(), nullptr);
    tree.setProperty ("simpleView", share.simpleView.load(), nullptr);
    tree.setProperty ("darkMode", darkMode().load(), nullptr);
    modModel.writeMacros (tree);
    modModel.writeLfoRoutes (tree);
    return tree;
}

void GruntelProcessor::applyStateTree (juce::ValueTree tree)
{
    // The tree goes in whole under the tree's lock, entries mended first: the audio thread never
    // hears the sound at its defaults on the way (what resetParamsToDefaults would make it do),
    // and what the tree does not mention still ends at its default.
    const RestoreScope scope (*this);
    auto settled = settledParamsTree (tree);
    parameters().replaceState (settled);
    modModel.readMacros (tree);
    modModel.readLfoRoutes (tree);
    modModel.mirrorParamValues();
    for (size_t i = 0; i < params.size(); ++i)
        lastValues[i].store (params[i]->getValue());
}

void GruntelProcessor::resetParamsToDefaults()
{
    const RestoreScope scope (*this);
    for (auto* p : params)
        if (p->getParameterID() != "bypass")
        {
            p->setValue (p->getDefaultValue());
            p->sendValueChangedMessageToListeners (p->getDefaultValue());
        }
}

//==============================================================================
void GruntelProcessor::saveShared (juce::ValueTree& state)
{
    state.setProperty ("program", currentProgram.load(), nullptr);
    state.setProperty ("presetName", getPresetName(), nullptr);
    state.setProperty ("uiScale", (double) uiScale().load(), nullptr);
    state.setProperty ("keysOpen", share.keysOpen.load(), nullptr);
    state.setProperty ("simpleView", share.simpleView.load(), nullptr);
    state.setProperty ("darkMode", darkMode().load(), nullptr);
    state.setProperty ("layerLock", layerLockText(), nullptr);
    state.setProperty ("paramLayout", paramLayoutVersion, nullptr);
    modModel.writeMacros (state);
    modModel.writeLfoRoutes (state);
}

void GruntelProcessor::saveOwned (juce::ValueTree& state)
{
    state.setProperty ("lfoBase", lfoBase, nullptr);
    state.appendChild (editGuard.toTree(), nullptr);
}

void GruntelProcessor::restoreShared (const juce::ValueTree& restored)
{
    raiseRestore();
    setPresetName (presets::Service::cleanedName (restored.getProperty ("presetName", "Init").toString()));
    uiScale() = clampedScale (restored.getProperty ("uiScale", 1.0));
    share.keysOpen = (bool) restored.getProperty ("keysOpen", false);
    share.simpleView = (bool) restored.getProperty ("simpleView", true);
    darkMode() = (bool) restored.getProperty ("darkMode", true);
    // Stored only: the state's sound is what the project holds, not the program's.
    double program = 0.0;
    currentProgram = shell::readNumber (restored.getProperty ("program", 0), program) && std::isfinite (program)
                         ? (int) juce::jlimit (0.0, (double) (getNumPrograms() - 1), program)
                         : 0;
    setLayerLockText (restored.getProperty ("layerLock").toString());
    modModel.readMacros (restored);
    modModel.readLfoRoutes (restored);
}

void GruntelProcessor::parametersRestored()
{
    modModel.mirrorParamValues();
    for (size_t i = 0; i < params.size(); ++i)
        lastValues[i].store (params[i]->getValue());
    lowerRestore();
}

void GruntelProcessor::restoreOwned (const juce::ValueTree& restored)
{
    // The remembered sound is taken as it was saved; a state without a guard opens as not edited.
    const bool hadGuard = presetFiles.restoreGuard (restored, legacyOrder(), keptParamIds(),
                                                    [] (const juce::ValueTree& kept) { return kept; });
    if (hadGuard)
    {
        // A baseline cut short by an older build: the missing positions take their defaults.
        const auto defaults = editGuard.defaultValues (*this);
        auto base = editGuard.baseline;
        if (! base.empty() && base.size() < defaults.size())
        {
            base.insert (base.end(), defaults.begin() + (std::ptrdiff_t) base.size(), defaults.end());
            editGuard.setBaselineFromText (editguard::valuesToText (base));
        }
    }

    lfoBase = hadGuard && restored.hasProperty ("lfoBase") ? restored.getProperty ("lfoBase").toString()
                                                           : lfoRoutesToText();
}

//==============================================================================
std::function<void()> GruntelProcessor::programWillChange (int)
{
    raiseRestore();
    // The values and routes from before the change, taken here (any thread) like the sound the
    // service takes: route edits alone mark the sound as edited before the guard judges it.
    auto valuesBefore = editGuard.currentValues (*this);
    auto routesBefore = lfoRoutesToText();
    auto keep = presetFiles.programWillChange();
    return [this, keep, valuesBefore, routesBefore]
    {
        noteRouteEdits (valuesBefore, routesBefore);
        keep();
    };
}

void GruntelProcessor::programChanged (int index)
{
    // A built-in sound never inherits macros, lanes or routes.
    modModel.clearMacros();
    modModel.lfoRoutesFromText ({});
    modModel.mirrorParamValues();
    for (size_t i = 0; i < params.size(); ++i)
        lastValues[i].store (params[i]->getValue());
    presetFiles.programChanged (index);
    lowerRestore();
}

//==============================================================================
juce::String GruntelProcessor::undoLabel() const
{
    // The macros' links, names and step lanes are no parameters: their tree rides in the label
    // (one line), so an edit of a lane or a link is an undo step like a knob's.
    juce::ValueTree macros ("M");
    modModel.writeMacros (macros);
    return getPresetName() + "\n0\n" + editguard::valuesToText (editGuard.baseline) + "\nlfo:" + lfoRoutesToText()
           + "\nlfobase:" + lfoBase + "\nmacros:" + macros.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

void GruntelProcessor::undoRestore (const juce::String& label)
{
    juce::StringArray lines;
    lines.addTokens (label, "\n", "");
    setPresetName (lines.size() > 0 ? lines[0] : juce::String());
    editGuard.setBaselineFromText (lines.size() >= 3 ? lines[2] : juce::String());

    juce::String routes, base, macrosText;
    for (const auto& line : lines)
    {
        if (line.startsWith ("lfo:"))
            routes = line.substring (4);
        else if (line.startsWith ("lfobase:"))
            base = line.substring (8);
        else if (line.startsWith ("macros:"))
            macrosText = line.substring (7);
    }
    if (routes != lfoRoutesToText())
        lfoRoutesFromText (routes);
    lfoBase = base;

    if (macrosText.isNotEmpty())
    {
        juce::ValueTree now ("M");
        modModel.writeMacros (now);
        if (now.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) != macrosText)
            if (auto xml = juce::parseXML (macrosText))
                modModel.readMacros (juce::ValueTree::fromXml (*xml));
    }
}

void GruntelProcessor::undoApplying (bool applying)
{
    if (applying)
        raiseRestore();
    else
    {
        modModel.mirrorParamValues();
        lowerRestore();
    }
}
} // namespace qv::bass
