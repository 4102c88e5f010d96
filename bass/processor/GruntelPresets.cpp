// The user's preset files: the folder and its one-time move, save, load, rename, copy and move
// into folders, the trash, and the swap back to "your last edit". Message thread only. Every
// file is reached through the preset store, which keeps each name inside the presets folder;
// names typed or taken from elsewhere are cleaned before they make a new file.

#include "bass/processor/GruntelPresets.h"

#include "bass/processor/FactoryPresets.h"
#include "bass/processor/GruntelParameters.h"
#include "bass/processor/GruntelProcessor.h"
#include "framework/xml/SafeXml.h"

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

namespace
{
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

//==============================================================================
bool GruntelProcessor::savePreset (const juce::String& name)
{
    const auto rel = cleanPresetPath (name);
    if (rel.isEmpty())
        return false;
    const auto target = presets::presetFile (presetStore(), rel);
    if (target == juce::File() || ! target.getParentDirectory().createDirectory().wasOk())
        return false;

    auto tree = makeStateTree();
    tree.setProperty ("presetName", rel, nullptr);
    tree.setProperty ("full", true, nullptr);
    tree.setProperty ("layerLock", layerLockText(), nullptr);
    for (auto* editorOnly : { "uiScale", "keysOpen", "simpleView", "darkMode" })
        tree.removeProperty (editorOnly, nullptr);
    if (! writeTree (tree, target))
        return false;

    setPresetName (rel);
    setEditBase();
    return true;
}

bool GruntelProcessor::loadPresetFile (const juce::String& relName)
{
    const undo::EditScope step (&history);

    auto state = readPresetTree (presets::presetFile (presetStore(), relName));
    if (! state.isValid())
        return false;

    auto kept = keptValues();
    noteRouteEdits();
    editGuard.rememberIfEdited (*this, makeStateTree(), getPresetName(), currentIsUser());

    const bool full = (bool) state.getProperty ("full", false);
    const auto lock = state.getProperty ("layerLock").toString();
    applyStateTree (state);
    {
        const RestoreScope scope (*this);
        if (full)
        {
            // The file carries the performance settings too; only level and bypass stay.
            const auto& ids = keptParamIds();
            for (int i = 0; i < ids.size() && i < (int) kept.size(); ++i)
                if (ids[i] != "volume" && ids[i] != "bypass")
                    if (auto* p = parameters.getParameter (ids[i]))
                        kept[(size_t) i] = p->getValue();
        }
        restoreKeptValues (kept);
        if (full && lock.isNotEmpty())
            setLayerLockText (lock);
        modModel.mirrorParamValues();
        for (size_t i = 0; i < params.size(); ++i)
            lastValues[i].store (params[i]->getValue());
    }

    setPresetName (relName);
    setEditBase();
    soundReplaced();
    return true;
}

bool GruntelProcessor::renamePreset (const juce::String& oldRelName, const juce::String& newName)
{
    const auto store = presetStore();
    const auto newRel = cleanPresetPath (newName);
    if (newRel.isEmpty() || newRel == oldRelName)
        return false;
    const auto from = presets::presetFile (store, oldRelName);
    const auto to = presets::presetFile (store, newRel);
    if (from == juce::File() || to == juce::File() || ! from.existsAsFile() || to.exists())
        return false;
    if (! to.getParentDirectory().createDirectory().wasOk() || ! from.moveFileTo (to))
        return false;

    auto tree = readPresetTree (to);
    if (tree.isValid())
    {
        tree.setProperty ("presetName", newRel, nullptr);
        writeTree (tree, to);
    }
    if (getPresetName() == oldRelName)
        setPresetName (newRel);
    return true;
}

juce::String GruntelProcessor::copyPresetToFolder (int factoryIndex, const juce::String& sourceRelName,
                                                   const juce::String& folder, bool move)
{
    const auto store = presetStore();
    const bool user = factoryIndex < 0;
    if (! user && factoryIndex >= (int) factoryPresets().size())
        return {};

    const auto folderRel = cleanPresetPath (folder);
    const auto base = user ? sourceRelName.fromLastOccurrenceOf ("/", false, false)
                           : juce::File::createLegalFileName (factoryPresets()[(size_t) factoryIndex].name);
    if (base.isEmpty())
        return {};

    const auto wanted = (folderRel.isEmpty() ? juce::String() : folderRel + "/") + base;
    if (user)
    {
        const auto placed = presets::placeUserPreset (store, sourceRelName, wanted, move);
        if (placed.isNotEmpty() && move && getPresetName() == sourceRelName)
            setPresetName (placed);
        return placed;
    }

    const auto chosen = presets::freeCopyName (store, wanted);
    if (chosen.isEmpty())
        return {};
    const auto target = presets::presetFile (store, chosen);
    if (! target.getParentDirectory().createDirectory().wasOk())
        return {};

    // The built-in sound as a file: every parameter at its default but the preset's own values.
    auto tree = parameters.copyState();
    tree.removeChild (tree.getChildWithName ("MACROS"), nullptr);
    tree.removeChild (tree.getChildWithName ("LFOS"), nullptr);
    for (auto child : tree)
        if (child.hasType ("PARAM"))
            if (auto* p = parameters.getParameter (child.getProperty ("id").toString()))
            {
                const auto& range = p->getNormalisableRange();
                const float plain = range.snapToLegalValue (p->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, p->getDefaultValue())));
                child.setProperty ("value", plain, nullptr);
            }
    for (const auto& [id, value] : soundValues (factoryPresets()[(size_t) factoryIndex]))
        for (const auto& expanded : expandedParamIds (id))
            for (auto child : tree)
                if (child.hasType ("PARAM") && child.getProperty ("id").toString() == expanded)
                    child.setProperty ("value", value, nullptr);
    tree.setProperty ("presetName", chosen, nullptr);
    return writeTree (tree, target) ? chosen : juce::String();
}

bool GruntelProcessor::restoreLastEdit()
{
    const undo::EditScope step (&history);

    const auto kept = keptValues();
    auto name = getPresetName();
    bool user = currentIsUser();
    const auto baselineBefore = editGuard.baseline;
    const auto lfoBaseBefore = lfoBase;

    noteRouteEdits();
    if (! editGuard.swap (*this, makeStateTree(), name, user, [this] (const juce::ValueTree& t) { applyStateTree (t); }))
    {
        editGuard.baseline = baselineBefore;
        lfoBase = lfoBaseBefore;
        return false;
    }

    setPresetName (name);
    lfoBase = lfoRoutesToText();
    {
        const RestoreScope scope (*this);
        restoreKeptValues (kept);
        modModel.mirrorParamValues();
        for (size_t i = 0; i < params.size(); ++i)
            lastValues[i].store (params[i]->getValue());
    }

    const int factory = factoryIndexOf (name);
    if (factory >= 0 && ! user)
        currentProgram = factory;
    soundReplaced();
    return true;
}
} // namespace qv::bass
