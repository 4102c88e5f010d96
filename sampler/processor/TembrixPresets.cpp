// The sampler's presets on the family's preset service: a file holds the "full" flag, the macros
// and the LFO routes beside the parameters, and may name a user kit that comes along once the
// parameters are in; a load or a swap runs under the kit's lock, so a host saving its state on a
// thread of its own sees the preset and its kit together. The output level, the bypass and the
// play mode belong to the session.
//
// Threading: message thread only (the service's contract), under the kit's lock while a load or
// a swap replaces the sound.

#include "sampler/processor/TembrixProcessor.h"

#include "sampler/kits/KitFiles.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/processor/TembrixParameters.h"
#include "sampler/processor/UserFolders.h"

#include <utility>

namespace qv::sampler
{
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
            kitService.setLoadingForPreset (true);
            loadUserKit (kit);
            kitService.setLoadingForPreset (false);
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

bool TembrixProcessor::savePreset (const juce::String& relName) { return presetService.save (relName); }

juce::String TembrixProcessor::copyPresetToFolder (int factoryIndex, const juce::String& userRelName,
                                                   const juce::String& folder, bool move)
{
    return presetService.copyToFolder (factoryIndex, userRelName, folder, move);
}

bool TembrixProcessor::swapPresetEdits() { return presetService.swap(); }
} // namespace qv::sampler
