// The chord and style player's preset files on the family's preset service: the folder and its
// names, what a saved file holds beside the sound (the macros, the "full" flag and the current
// progression), how a file read back is installed (the settings a load keeps, the progression a
// full preset brings), what a swap back to "your last edit" leaves alone, and the trash for
// presets and macro sets.

#include "styleplayer/processor/OvlanderPresetFiles.h"

#include "framework/mod/MacroFiles.h"
#include "framework/shell/StateTree.h"
#include "platform/Trash.h"
#include "styleplayer/processor/OvlanderLibrary.h"
#include "styleplayer/processor/OvlanderPresets.h"
#include "styleplayer/processor/OvlanderProcessor.h"
#include "styleplayer/processor/OvlanderState.h"

namespace qv::styleplayer
{
presets::Store presetStore() { return presets::Store::forProduct ("Ovlander"); }

juce::File presetsFolder() { return presetStore().root; }

juce::String safeRelativePath (const juce::String& name) { return presets::cleanFolderPath (name); }

juce::StringArray listPresetFiles() { return presets::listUserPresets (presetStore()); }

juce::StringArray listPresetFolders() { return presets::listFolders (presetStore()); }

namespace
{
// A name as listed reaches its file whatever legal characters it holds; a typed one that names
// no file is cleaned as a save would have cleaned it. Either way the file lies inside the folder.
juce::String existingPresetName (const juce::String& relativeName)
{
    const auto store = presetStore();
    const auto asGiven = presets::presetFile (store, relativeName);
    if (asGiven != juce::File() && asGiven.existsAsFile())
        return relativeName;
    const auto cleaned = safeRelativePath (relativeName);
    const auto file = presets::presetFile (store, cleaned);
    return file != juce::File() && file.existsAsFile() ? cleaned : juce::String();
}

// The performance settings a factory copy keeps as they are now: all but MPE, which takes its
// default there.
juce::StringArray factoryKeptIds()
{
    juce::StringArray ids;
    for (const auto& id : keptParameterIds())
        if (id != "mpe")
            ids.add (id);
    return ids;
}
} // namespace

bool trashPresetFile (const juce::String& relativeName)
{
    const auto name = existingPresetName (relativeName);
    return name.isNotEmpty() && presets::deletePreset (presetStore(), name, true);
}

juce::File macroSetsFolder() { return mod::MacroFiles::documentsFolder ("Ovlander Macros"); }

bool trashMacroSet (const juce::String& name)
{
    const mod::MacroFiles files ([] { return macroSetsFolder(); }, ".ovmacros");
    auto file = files.fileToRead (name);
    if (file == juce::File() || ! file.existsAsFile())
        file = files.fileToWrite (name);
    return file != juce::File() && file.existsAsFile() && platform::moveToTrash (file);
}

//==============================================================================
presets::Service::Settings OvlanderProcessor::presetSettings()
{
    presets::Service::Settings s;
    s.store = presetStore();
    // What a load keeps depends on the file ("full" or not), so installPreset keeps it.
    s.sessionIds = {};
    // A factory copy is a plain sound preset with the performance as it is now.
    s.factoryKeptIds = factoryKeptIds();
    s.userFromName = true;
    s.program = &currentProgram;
    s.initialName = factoryPresetNames()[0];
    return s;
}

presets::Service::Hooks OvlanderProcessor::presetHooks()
{
    presets::Service::Hooks h;
    h.sound = [this]
    {
        auto tree = parameters().copyState();
        tree.setProperty ("rateUp", true, nullptr);
        return tree;
    };
    h.saveExtras = [this] (juce::ValueTree& tree)
    {
        model->writeMacros (tree);
        tree.setProperty ("full", true, nullptr);
        progressionToProperties (player.progression, tree);
    };
    h.install = [this] (juce::ValueTree tree, const juce::XmlElement& xml)
    {
        // The root in exactly the tree type's letter case, as the files were always read.
        if (xml.getTagName() != parameters().state.getType().toString())
            return false;
        installPreset (std::move (tree));
        return true;
    };
    h.apply = [this] (const juce::ValueTree& tree)
    {
        // A swap puts a remembered sound back and leaves the performance as it is now.
        const auto saved = keptValues();
        replaceParameterState (tree);
        restoreKeptValues (saved);
        model->mirrorParamValues();
    };
    h.replaced = [this] { soundReplaced(); };
    // The macros only mirror the values while a load or a swap replaces them.
    h.around = [this] (const std::function<bool()>& body)
    {
        const mod::Model::LoadScope loading (*model);
        return body();
    };
    return h;
}

void OvlanderProcessor::replaceParameterState (const juce::ValueTree& state)
{
    // A remembered edit may have come in with a host's state: its entries are checked like any
    // restored tree's, and the tree keeps the mark of the rate's present direction.
    auto tree = state.createCopy();
    migrateRateUp (tree);
    auto rebuilt = shell::rebuildParameters (tree, parameters(), parameterOrder(), true);
    parametersRebuilt (rebuilt);
    parameters().replaceState (rebuilt);
}

void OvlanderProcessor::installPreset (juce::ValueTree tree)
{
    const auto saved = keptValues();
    migrateRateUp (tree);
    const bool full = (bool) tree.getProperty ("full", false);
    replaceParameterState (tree);
    model->readMacros (tree);

    if (! full)
        restoreKeptValues (saved);
    else
    {
        // A full preset brings the chord settings as well; the level, bypass and MPE stay.
        const auto& ids = keptParameterIds();
        for (size_t i = 0; i < ids.size() && i < saved.size(); ++i)
            if (ids[i] == "volume" || ids[i] == "bypass" || ids[i] == "mpe")
                if (auto* p = parameters().getParameter (ids[i]))
                    p->setValueNotifyingHost (saved[i]);
    }

    if (full && tree.hasProperty ("progSteps"))
    {
        const auto p = progressionFromProperties (tree);
        if (! p.steps.empty())
        {
            if (p.genre == "Yours" && ! hasUserProgression (p.name))
            {
                auto mine = p;
                mine.source = "preset";
                mine.folder = {};
                userLibrary.userProgressions.push_back (std::move (mine));
                saveUserProgressions();
            }
            setProgression (p);
        }
    }
    model->mirrorParamValues();
}

bool OvlanderProcessor::savePreset (const juce::String& relativeName) { return presetFiles.save (relativeName); }

bool OvlanderProcessor::loadPresetFile (const juce::String& relativeName)
{
    const auto name = existingPresetName (relativeName);
    return name.isNotEmpty() && presetFiles.load (name);
}

bool OvlanderProcessor::restoreEditBase() { return presetFiles.swap(); }

bool OvlanderProcessor::renamePreset (const juce::String& relativeName, const juce::String& newName)
{
    const auto from = existingPresetName (relativeName);
    return from.isNotEmpty() && presetFiles.rename (from, newName);
}

juce::String OvlanderProcessor::copyPresetToFolder (int factoryIndex, const juce::String& relativeName,
                                                    const juce::String& folder, bool move)
{
    return presetFiles.copyToFolder (factoryIndex, relativeName, folder, move);
}
} // namespace qv::styleplayer
