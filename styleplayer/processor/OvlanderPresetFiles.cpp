// The chord and style player's preset files: the folder and its names, save and load with the
// settings a load keeps and the progression a full preset brings, the swap back to the edit a
// load replaced, copies and moves between folders, and the trash for presets and macro sets.

#include "styleplayer/processor/OvlanderPresetFiles.h"

#include "framework/mod/MacroFiles.h"
#include "framework/shell/StateTree.h"
#include "framework/xml/SafeXml.h"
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

bool writeTree (const juce::ValueTree& tree, const juce::File& target)
{
    const auto xml = tree.createXml();
    return xml != nullptr && xml->writeTo (target);
}

juce::ValueTree readPresetTree (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return {};
    const auto xml = qv::xml::parseFile (file);
    if (xml == nullptr || xml->getTagName() != "PARAMS")
        return {};
    return juce::ValueTree::fromXml (*xml);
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
void OvlanderProcessor::replaceParameterState (const juce::ValueTree& state)
{
    // A remembered edit may have come in with a host's state: its entries are checked like any
    // restored tree's, and the tree keeps the mark of the rate's present direction.
    auto tree = state.createCopy();
    migrateRateUp (tree);
    auto rebuilt = shell::rebuildParameters (tree, parameters, parameterOrder(), true);
    parametersRebuilt (rebuilt);
    parameters.replaceState (rebuilt);
}

bool OvlanderProcessor::savePreset (const juce::String& relativeName)
{
    const auto clean = safeRelativePath (relativeName);
    if (clean.isEmpty())
        return false;
    const auto target = presets::presetFile (presetStore(), clean);
    if (target == juce::File() || ! target.getParentDirectory().createDirectory().wasOk())
        return false;

    auto tree = parameters.copyState();
    tree.setProperty ("rateUp", true, nullptr);
    model->writeMacros (tree);
    tree.setProperty ("full", true, nullptr);
    tree.setProperty ("progGenre", chordPlayer.progression.genre, nullptr);
    tree.setProperty ("progName", chordPlayer.progression.name, nullptr);
    tree.setProperty ("progSteps", chords::prog::stepsToText (chordPlayer.progression.steps), nullptr);
    tree.setProperty ("progFeel", chordPlayer.progression.style, nullptr);
    if (! writeTree (tree, target))
        return false;

    setPresetName (clean);
    editGuard.setBaseline (*this);
    return true;
}

bool OvlanderProcessor::loadPresetFile (const juce::String& relativeName)
{
    const undo::EditScope step (&history);

    const auto name = existingPresetName (relativeName);
    if (name.isEmpty())
        return false;
    auto tree = readPresetTree (presets::presetFile (presetStore(), name));
    if (! tree.isValid())
        return false;

    const auto saved = keptValues();
    editGuard.rememberIfEdited (*this, parameters.copyState(), getPresetName(), currentIsUser());

    ++applyingDepth;
    {
        const mod::Model::LoadScope loading (*model);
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
                    if (auto* p = parameters.getParameter (ids[i]))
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
                    library.userProgressions.push_back (std::move (mine));
                    saveUserProgressions();
                }
                setProgression (p);
            }
        }
        model->mirrorParamValues();
    }
    --applyingDepth;

    setPresetName (name);
    editGuard.setBaseline (*this);
    soundReplaced();
    return true;
}

bool OvlanderProcessor::restoreEditBase()
{
    const undo::EditScope step (&history);
    const auto saved = keptValues();
    auto name = getPresetName();
    bool user = currentIsUser();
    bool swapped = false;
    {
        const mod::Model::LoadScope loading (*model);
        swapped = editGuard.swap (*this, parameters.copyState(), name, user,
                                  [this] (const juce::ValueTree& state) { replaceParameterState (state); });
        if (swapped)
        {
            restoreKeptValues (saved);
            model->mirrorParamValues();
        }
    }
    if (! swapped)
        return false;

    setPresetName (name);
    soundReplaced();
    const int factory = factoryPresetNames().indexOf (name);
    if (factory >= 0 && ! user)
        currentProgram = factory;
    return true;
}

bool OvlanderProcessor::renamePreset (const juce::String& relativeName, const juce::String& newName)
{
    const auto store = presetStore();
    const auto from = existingPresetName (relativeName);
    const auto to = safeRelativePath (newName);
    if (from.isEmpty() || to.isEmpty() || to == from)
        return false;
    const auto source = presets::presetFile (store, from);
    const auto target = presets::presetFile (store, to);
    if (target == juce::File() || target.exists() || ! target.getParentDirectory().createDirectory().wasOk()
        || ! source.moveFileTo (target))
        return false;
    if (getPresetName() == from)
        setPresetName (to);
    return true;
}

juce::String OvlanderProcessor::copyPresetToFolder (int factoryIndex, const juce::String& relativeName,
                                                    const juce::String& folder, bool move)
{
    const auto store = presetStore();
    const bool user = factoryIndex < 0;
    if (! user && factoryIndex >= (int) factoryPresets().size())
        return {};

    const auto folderRel = safeRelativePath (folder);
    const auto base = user ? relativeName.fromLastOccurrenceOf ("/", false, false)
                           : juce::File::createLegalFileName (factoryPresets()[(size_t) factoryIndex].name);
    if (base.isEmpty())
        return {};

    const auto wanted = (folderRel.isEmpty() ? juce::String() : folderRel + "/") + base;
    if (user)
    {
        const auto placed = presets::placeUserPreset (store, relativeName, wanted, move);
        if (placed.isNotEmpty() && move && getPresetName() == relativeName)
            setPresetName (placed);
        return placed;
    }

    const auto chosen = presets::freeCopyName (store, wanted);
    if (chosen.isEmpty())
        return {};
    const auto target = presets::presetFile (store, chosen);
    if (! target.getParentDirectory().createDirectory().wasOk())
        return {};

    // A factory sound as a plain sound preset: every sound parameter at its default, then the
    // preset's own values; the performance settings as they are now.
    auto tree = parameters.copyState();
    tree.setProperty ("rateUp", true, nullptr);
    for (auto child : tree)
    {
        const auto id = child.getProperty ("id").toString();
        if (! child.hasType ("PARAM") || (isKeptParameter (id) && id != "mpe"))
            continue;
        if (auto* p = parameters.getParameter (id))
            child.setProperty ("value", p->convertFrom0to1 (p->getDefaultValue()), nullptr);
    }
    for (const auto& [id, value] : factoryPresets()[(size_t) factoryIndex].values)
    {
        auto child = tree.getChildWithProperty ("id", juce::String (id));
        if (child.isValid())
            child.setProperty ("value", value, nullptr);
    }
    if (! writeTree (tree, target))
    {
        target.deleteFile();
        return {};
    }
    return chosen;
}
} // namespace qv::styleplayer
