// The processor's side of kit files and of the parameters a preset, a kit or a swap brings: what
// needs the parameter tree, the edit guard, the modulation model or the live kit. The file work
// itself is sampler/kits; these install what it reads and say what happened through the status
// line. The preset files themselves are the preset service's (TembrixPresets.cpp).
//
// Threading: message thread only, under the kit's lock where the kit is read or replaced.

#include "sampler/processor/TembrixProcessor.h"

#include "framework/presets/Presets.h"
#include "framework/shell/StateTree.h"
#include "sampler/dsp/KitText.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/processor/TembrixParameters.h"
#include "sampler/processor/UserFolders.h"

#include <algorithm>

namespace qv::sampler
{
namespace
{
const char* const keptIds[] = { "volume", "bypass", "mode" };

/** A preset never changes the output level, the bypass or the play mode. */
struct KeptValues
{
    explicit KeptValues (juce::AudioProcessorValueTreeState& tree) : parameters (tree)
    {
        for (size_t i = 0; i < std::size (keptIds); ++i)
            if (auto* p = parameters.getParameter (keptIds[i]))
                values[i] = p->getValue();
    }
    void putBack()
    {
        for (size_t i = 0; i < std::size (keptIds); ++i)
            if (auto* p = parameters.getParameter (keptIds[i]); p != nullptr && values[i] >= 0.0f)
                p->setValueNotifyingHost (values[i]);
    }
    juce::AudioProcessorValueTreeState& parameters;
    float values[std::size (keptIds)] = { -1.0f, -1.0f, -1.0f };
};

juce::String lastPart (const juce::String& name) { return name.fromLastOccurrenceOf ("/", false, false); }

/** A stored parameter tree as the live one may take it: every parameter in the processor's order,
    a value that is missing or not a number at its default and the rest in range, with the file's
    attributes but "full" and "kit". A preset comes from a user's folder: one damaged value must
    not reach the audio thread as a value that is not a number. Its macros and routes are the
    modulation model's to read. */
juce::ValueTree checkedParameters (const juce::ValueTree& stored, juce::AudioProcessorValueTreeState& parameters,
                                   const juce::StringArray& order)
{
    auto tree = shell::rebuildParameters (stored, parameters, order, true);
    for (int i = 0; i < stored.getNumProperties(); ++i)
        if (const auto name = stored.getPropertyName (i); name.toString() != "full" && name.toString() != "kit")
            tree.setProperty (name, stored.getProperty (name), nullptr);
    return tree;
}

} // namespace

//==============================================================================
// Parameters from a preset, a kit's settings or a swap.

void TembrixProcessor::replaceParameters (const juce::ValueTree& stored)
{
    // Macro links do not move their parameters while the stored values come in.
    const mod::Model::LoadScope loading (modService.model());
    ++bulkChanges;
    parameters().replaceState (checkedParameters (stored, parameters(), parameterOrder()));
    modService.model().readMacros (stored);
    modService.model().readLfoRoutes (stored);
    --bulkChanges;
}

void TembrixProcessor::restoreParamState (const juce::ValueTree& tree)
{
    const mod::Model::LoadScope loading (modService.model());
    ++bulkChanges;
    parameters().replaceState (tree.createCopy());
    --bulkChanges;
}

//==============================================================================
// Kits.

bool TembrixProcessor::loadKit (const juce::File& folder, const juce::String& name)
{
    const auto tree = kits::readKitTree (folder);
    if (! tree.isValid())
        return false;
    const undo::EditScope step (&history());
    const juce::ScopedLock hold (kitService.lock());
    keepAsPreviousKit();
    if (tree.hasProperty ("mode"))
        setMode (kitModeFromCode ((int) tree["mode"]));
    kitService.list().pickedZone = 0;

    const auto settings = tree.getChildWithName ("SETTINGS");
    const auto steps = tree.getChildWithName ("STEPS");
    if (! steps.isValid())
        unbindStepRows();
    setZones (kits::readZones (tree, &kitService.list().zones()));
    if (steps.isValid())
    {
        stepPlayer.fromValueTree (steps);
        syncStepRows();
    }
    setKitName (name);

    if (settings.getNumChildren() > 0 && ! kitService.isLoadingForPreset())
    {
        editGuard.rememberIfEdited (*this, parameters().copyState(), presetService.name(), presetService.isUser());
        applyKitSettings (settings.getChild (0));
        presetService.setName (name);
        editGuard.setBaseline (*this);
    }

    const auto missing = std::count_if (kitService.list().zones().begin(), kitService.list().zones().end(), [] (const Zone& z) { return z.missing; });
    auto message = "loaded the kit " + lastPart (name);
    if (missing > 0)
        message << ". " << (int) missing << " sounds are missing";
    setStatus (message);
    return true;
}

bool TembrixProcessor::loadUserKit (const juce::String& relName)
{
    const auto folder = kits::kitFolderOf (kits::userKitsFolder(), presets::cleanFolderPath (relName));
    return folder != juce::File() && loadKit (folder, relName);
}

bool TembrixProcessor::saveKit (const juce::File& parent, const juce::String& name, bool grooveKit)
{
    const juce::ScopedLock hold (kitService.lock());
    auto save = kits::saveKitFolder (parent, name, kitService.list().zones(), codeOf (kitMode()), stepPlayer.toValueTree());
    for (auto& [path, sample] : save.copied)
        kitService.sampleCache()[path] = sample;
    if (! save.written)
        return false;

    if (grooveKit)
    {
        auto message = "saved the groove kit " + lastPart (save.name).substring (0, 30);
        if (save.missing > 0)
            message << ". " << save.missing << " missing sounds left out";
        setStatus (message);
        return true;
    }
    auto& live = kitService.list().zones();
    for (size_t i = 0; i < live.size() && i < save.zones.size(); ++i)
        live[i].path = save.zones[i].path;
    setKitName (save.name);
    ++kitService.list().version;
    auto message = "saved the kit " + lastPart (save.name);
    if (save.missing > 0)
        message << ". " << save.missing << " missing sounds couldn't be copied";
    setStatus (message);
    return true;
}

bool TembrixProcessor::saveKitWithPreset (const juce::String& relName)
{
    const auto rel = presets::cleanFolderPath (relName);
    if (rel.isEmpty() || ! saveKit (kits::userKitsFolder(), rel, false))
        return false;
    const auto folder = kits::kitFolderOf (kits::userKitsFolder(), rel);
    auto settings = parameters().copyState();
    modService.model().writeMacros (settings);
    modService.model().writeLfoRoutes (settings);
    kits::rewriteKitFile (folder, [&settings] (juce::XmlElement& root)
    {
        if (auto* old = root.getChildByName ("SETTINGS"))
            root.removeChildElement (old, true);
        auto* holder = root.createNewChildElement ("SETTINGS");
        if (auto xml = settings.createXml())
            holder->addChildElement (xml.release());
    });
    if (! savePreset (rel))
        return false;
    const auto presetFile = presets::presetFile (presetService.store(), rel);
    if (auto tree = kits::readPresetFile (presetFile); tree.isValid())
    {
        tree.setProperty ("kit", rel, nullptr);
        kits::writePresetFile (tree, presetFile);
    }
    const juce::ScopedLock hold (kitService.lock());
    setKitName (rel);
    presetService.setName (rel);
    editGuard.setBaseline (*this);
    setStatus ("saved: " + lastPart (rel));
    return true;
}

void TembrixProcessor::applyKitSettings (const juce::ValueTree& tree)
{
    KeptValues kept (parameters());
    replaceParameters (tree);
    kept.putBack();
    modService.model().mirrorParamValues();
}

void TembrixProcessor::keepAsPreviousKit()
{
    const juce::ScopedLock hold (kitService.lock());
    // The steps are the message thread's: a program a host picks on a thread of its own judges
    // the kit by its sounds alone.
    const bool edited = callerIsMessageThread() ? kitStateService.isKitEdited() : kitStateService.kitAsText() != kitService.base();
    if (kitService.list().zones().empty() || ! edited)
        return;
    kitService.keepPrevious ({ kitService.list().zones(), kitService.name(), kitService.base() });
}

bool TembrixProcessor::swapToPreviousKit()
{
    const juce::ScopedLock hold (kitService.lock());
    if (kitService.previousName().isEmpty())
        return false;
    const undo::EditScope step (&history());
    auto previous = kitService.takePrevious();
    keepAsPreviousKit();
    kitService.list().pickedZone = 0;
    setZones (std::move (previous.zones));
    kitService.rename (previous.name);
    kitService.setBase (previous.base);
    return true;
}
} // namespace qv::sampler
