// The user's preset files: the folder and its one-time move, and what the bass keeps its own way
// on the family's preset service. A preset file is the state tree with its own name and the fit
// lock, without the window's preferences, and "full": it carries the macros, the LFO routes and
// the performance settings, which a load takes too (level and bypass stay). A factory preset
// written out is the parameters alone. A load or a swap runs inside the modulation's load scope,
// and LFO routes that differ from the loaded sound's count as an edit. Message thread only.

#include "bass/processor/GruntelPresets.h"

#include "bass/processor/FactoryPresets.h"
#include "bass/processor/GruntelParameters.h"
#include "bass/processor/GruntelProcessor.h"

namespace qv::bass
{
juce::File presetsFolder()
{
    const auto fresh = presets::Store::forProduct ("Gruntel").root;
    if (fresh == juce::File())
        return fresh;
    const auto former = fresh.getSiblingFile ("Vardomel Presets");
    // A failed move is silent: the first write makes the new folder and the old one stays.
    if (! fresh.exists() && former.isDirectory())
        former.moveFileTo (fresh);
    return fresh;
}

presets::Store presetStore()
{
    auto store = presets::Store::forProduct ("Gruntel");
    store.root = presetsFolder();
    return store;
}

juce::String cleanPresetPath (const juce::String& path) { return presets::cleanFolderPath (path); }

juce::StringArray listUserPresets() { return presets::listUserPresets (presetStore()); }

bool trashPresetFile (const juce::String& relName)
{
    const auto store = presetStore();
    const auto file = presets::presetFile (store, relName);
    if (file == juce::File())
        return false;
    if (! file.existsAsFile())
        return true;
    return presets::deletePreset (store, relName, true);
}

//==============================================================================
presets::Service::Settings GruntelProcessor::presetSettings()
{
    presets::Service::Settings s;
    s.program = &currentProgram;
    s.store = presetStore();
    s.rootAnyCase = false;
    s.userFromName = true;
    s.userNameExactCase = true;
    s.filesCarryName = true;
    s.initialName = "Init";
    return s;
}

presets::Service::Hooks GruntelProcessor::presetHooks()
{
    presets::Service::Hooks h;
    h.sound = [this] { return makeStateTree(); };
    h.factorySound = [this]
    {
        auto tree = parameters().copyState();
        tree.removeChild (tree.getChildWithName ("MACROS"), nullptr);
        tree.removeChild (tree.getChildWithName ("LFOS"), nullptr);
        return tree;
    };
    h.saveExtras = [this] (juce::ValueTree& file)
    {
        file.setProperty ("full", true, nullptr);
        file.setProperty ("layerLock", layerLockText(), nullptr);
        for (auto* editorOnly : { "uiScale", "keysOpen", "simpleView", "darkMode" })
            file.removeProperty (editorOnly, nullptr);
    };
    h.install = [this] (juce::ValueTree file, const juce::XmlElement&)
    {
        installSound (file, (bool) file.getProperty ("full", false));
        return true;
    };
    h.apply = [this] (const juce::ValueTree& tree) { installSound (tree, false); };
    h.replaced = [this] { soundReplaced(); };
    h.around = [this] (const std::function<bool()>& body)
    {
        const RestoreScope scope (*this);
        // Route edits alone mark the sound as edited, so that the step keeps it as the last edit;
        // a step that does nothing takes the marking back.
        const auto baselineBefore = editGuard.baseline;
        const auto lfoBaseBefore = lfoBase;
        noteRouteEdits();
        if (body())
            return true;
        editGuard.baseline = baselineBefore;
        lfoBase = lfoBaseBefore;
        return false;
    };
    h.rebased = [this] { lfoBase = lfoRoutesToText(); };
    return h;
}

void GruntelProcessor::installSound (const juce::ValueTree& tree, bool full)
{
    auto kept = keptValues();
    const auto lock = tree.getProperty ("layerLock").toString();
    applyStateTree (tree);

    const RestoreScope scope (*this);
    if (full)
    {
        // The file carries the performance settings too; only level and bypass stay.
        const auto& ids = keptParamIds();
        for (int i = 0; i < ids.size() && i < (int) kept.size(); ++i)
            if (ids[i] != "volume" && ids[i] != "bypass")
                if (auto* p = parameters().getParameter (ids[i]))
                    kept[(size_t) i] = p->getValue();
    }
    restoreKeptValues (kept);
    if (full && lock.isNotEmpty())
        setLayerLockText (lock);
    modModel.mirrorParamValues();
    storeLastValues();
}

bool GruntelProcessor::savePreset (const juce::String& name) { return presetFiles.save (name); }

bool GruntelProcessor::loadPresetFile (const juce::String& relName) { return presetFiles.load (relName); }

bool GruntelProcessor::renamePreset (const juce::String& oldRelName, const juce::String& newName)
{
    return presetFiles.rename (oldRelName, newName);
}

juce::String GruntelProcessor::copyPresetToFolder (int factoryIndex, const juce::String& sourceRelName,
                                                   const juce::String& folder, bool move)
{
    return presetFiles.copyToFolder (factoryIndex, sourceRelName, folder, move);
}

bool GruntelProcessor::restoreLastEdit() { return presetFiles.swap(); }
} // namespace qv::bass
