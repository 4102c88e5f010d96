// The sampler's presets on the family's preset service: a file holds the "full" flag, the macros
// and the LFO routes beside the parameters, and may name a user kit that comes along once the
// parameters are in; a load or a swap runs under the kit's lock, so a host saving its state on a
// thread of its own sees the preset and its kit together. The output level, the bypass and the
// play mode belong to the session. The stored parameters a preset, a kit's settings or a swap
// bring are checked here before they replace the live ones.
//
// Threading: message thread only (the service's contract), under the kit's lock while a load or
// a swap replaces the sound.

#include "sampler/processor/TembrixProcessor.h"

#include "framework/shell/StateTree.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/processor/TembrixParameters.h"
#include "sampler/processor/UserFolders.h"

#include <utility>

namespace qv::sampler
{
namespace
{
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

presets::Service::Settings TembrixProcessor::presetSettings()
{
    presets::Service::Settings s;
    s.program = &currentProgram;
    s.sessionIds = { "volume", "bypass", "mode" };
    s.factoryKeptIds = untouchedParamIds();
    s.factoryFilesFull = true;
    // The sampler keeps no user flag: a preset is the factory's exactly when it bears a factory
    // name as written.
    s.userFromName = true;
    s.userNameExactCase = true;
    s.initialName = "Init";
    // The folder is asked for at each use: tests and the fuzzer move it while a processor lives.
    s.storeOf = [] { return kits::presetStore (kits::userPresetsFolder()); };
    return s;
}

presets::Service::Hooks TembrixProcessor::presetHooks()
{
    presets::Service::Hooks h;
    h.saveExtras = [this] (juce::ValueTree& file)
    {
        file.setProperty ("full", true, nullptr);
        if (const auto& kit = kitFileService.kitOfPresetBeingSaved(); kit.isNotEmpty())
            file.setProperty ("kit", kit, nullptr);
        modService.model().writeMacros (file);
        modService.model().writeLfoRoutes (file);
    };
    h.install = [this] (juce::ValueTree file, const juce::XmlElement&)
    {
        replaceParameters (file);
        // The kit comes once the session's values are back: it sets the play mode of its own.
        loadedPresetKit = file["kit"].toString();
        presetInstalled = true;
        return true;
    };
    h.apply = [this] (const juce::ValueTree& tree) { restoreParamState (tree); };
    h.replaced = [this]
    {
        // A swap puts back parameters only.
        if (! std::exchange (presetInstalled, false))
            return;
        modService.model().mirrorParamValues();
        const auto kit = std::exchange (loadedPresetKit, {});
        if (kit.isNotEmpty() && kits::isUserKit (kits::userKitsFolder(), kit))
        {
            kitEditing.setLoadingForPreset (true);
            kitFileService.loadUserKit (kit);
            kitEditing.setLoadingForPreset (false);
        }
    };
    h.around = [this] (const std::function<bool()>& body)
    {
        const juce::ScopedLock hold (kitService.lock());
        return body();
    };
    return h;
}

bool TembrixProcessor::loadPreset (const juce::String& relName) { return presetService.load (relName); }

bool TembrixProcessor::savePreset (const juce::String& relName)
{
    if (presetService.save (relName))
        return true;
    // A name that cleans to nothing was never a save at all: nothing to say.
    if (const auto why = presetService.saveFailure(); why.isNotEmpty())
        setStatus ("couldn't save the preset: " + why);
    return false;
}

juce::String TembrixProcessor::copyPresetToFolder (int factoryIndex, const juce::String& userRelName,
                                                   const juce::String& folder, bool move)
{
    return presetService.copyToFolder (factoryIndex, userRelName, folder, move);
}

bool TembrixProcessor::swapPresetEdits() { return presetService.swap(); }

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
} // namespace qv::sampler
