// The processor's side of preset and kit files: what needs the parameter tree, the edit guard,
// the modulation model or the live kit. The file work itself is sampler/kits; these install what
// it reads and say what happened through the status line.
//
// Threading: message thread only, under the kit's lock where the kit is read or replaced.

#include "sampler/processor/TembrixProcessor.h"

#include "framework/presets/Presets.h"
#include "framework/shell/StateTree.h"
#include "sampler/dsp/KitText.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/processor/FactoryPresets.h"
#include "sampler/processor/TembrixParameters.h"
#include "sampler/processor/UserFolders.h"

#include <algorithm>

namespace qv::sampler
{
namespace
{
const char* const keptIds[] = { "volume", "bypass", "mode" };

bool isFactoryPresetName (const juce::String& name)
{
    return std::any_of (factoryPresets().begin(), factoryPresets().end(), [&name] (const FactoryPreset& p) { return p.name == name; });
}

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

presets::Store userStore() { return kits::presetStore (kits::userPresetsFolder()); }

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
// Presets.

bool TembrixProcessor::loadPreset (const juce::String& relName)
{
    const undo::EditScope step (&history);
    auto tree = kits::readPresetFile (presets::presetFile (userStore(), relName));
    if (! tree.isValid())
        return false;

    KeptValues kept (parameters);
    const juce::ScopedLock hold (kitService.lock());
    editGuard.rememberIfEdited (*this, parameters.copyState(), presetName, ! isFactoryPresetName (presetName));

    const auto kit = tree["kit"].toString();
    replaceParameters (tree);
    kept.putBack();
    modService.model().mirrorParamValues();

    if (kit.isNotEmpty() && kits::isUserKit (kits::userKitsFolder(), kit))
    {
        kitService.setLoadingForPreset (true);
        loadUserKit (kit);
        kitService.setLoadingForPreset (false);
    }
    presetName = relName;
    editGuard.setBaseline (*this);
    return true;
}

bool TembrixProcessor::savePreset (const juce::String& relName)
{
    const auto rel = presets::cleanFolderPath (relName);
    if (rel.isEmpty())
        return false;
    const auto file = presets::presetFile (userStore(), rel);
    if (file == juce::File() || ! file.getParentDirectory().createDirectory().wasOk())
        return false;
    auto tree = parameters.copyState();
    tree.setProperty ("full", true, nullptr);
    modService.model().writeMacros (tree);
    modService.model().writeLfoRoutes (tree);
    if (! kits::writePresetFile (tree, file))
        return false;
    const juce::ScopedLock hold (kitService.lock());
    presetName = rel;
    editGuard.setBaseline (*this);
    return true;
}

juce::String TembrixProcessor::copyPresetToFolder (int factoryIndex, const juce::String& userRelName,
                                                   const juce::String& folder, bool move)
{
    const auto store = userStore();
    const auto into = presets::cleanFolderPath (folder);
    auto inFolder = [&into] (const juce::String& base) { return into.isEmpty() ? base : into + "/" + base; };

    if (factoryIndex < 0)
    {
        const auto base = userRelName.fromLastOccurrenceOf ("/", false, false);
        if (base.isEmpty())
            return {};
        const auto placed = presets::placeUserPreset (store, userRelName, inFolder (base), move);
        const juce::ScopedLock hold (kitService.lock());
        if (placed.isNotEmpty() && move && presetName == userRelName)
            presetName = placed;
        return placed;
    }

    if (factoryIndex >= (int) factoryPresets().size())
        return {};
    const auto& preset = factoryPresets()[(size_t) factoryIndex];
    const auto base = juce::File::createLegalFileName (preset.name);
    if (base.isEmpty())
        return {};
    const auto name = presets::freeCopyName (store, inFolder (base));
    const auto file = name.isNotEmpty() ? presets::presetFile (store, name) : juce::File();
    if (file == juce::File() || ! file.getParentDirectory().createDirectory().wasOk())
        return {};

    // The factory values over every default; the parameters a program leaves alone keep theirs.
    auto tree = parameters.copyState();
    const auto& untouched = untouchedParamIds();
    for (auto child : tree)
    {
        const auto id = child["id"].toString();
        if (auto* p = parameters.getParameter (id); p != nullptr && ! untouched.contains (id))
            child.setProperty ("value", p->convertFrom0to1 (p->getDefaultValue()), nullptr);
    }
    for (const auto& [id, value] : preset.values)
        if (auto child = tree.getChildWithProperty ("id", juce::String (id)); child.isValid())
            child.setProperty ("value", value, nullptr);
    tree.setProperty ("full", true, nullptr);
    return kits::writePresetFile (tree, file) ? name : juce::String();
}

bool TembrixProcessor::swapPresetEdits()
{
    const undo::EditScope step (&history);
    KeptValues kept (parameters);
    const juce::ScopedLock hold (kitService.lock());
    auto name = presetName;
    bool user = ! isFactoryPresetName (presetName);
    if (! editGuard.swap (*this, parameters.copyState(), name, user, [this] (const juce::ValueTree& t) { restoreParamState (t); }))
        return false;
    kept.putBack();
    presetName = name;
    if (! user)
        for (size_t i = 0; i < factoryPresets().size(); ++i)
            if (factoryPresets()[i].name == name)
                currentProgram.store ((int) i);
    return true;
}

void TembrixProcessor::replaceParameters (const juce::ValueTree& stored)
{
    // Macro links do not move their parameters while the stored values come in.
    const mod::Model::LoadScope loading (modService.model());
    ++bulkChanges;
    parameters.replaceState (checkedParameters (stored, parameters, parameterOrder()));
    modService.model().readMacros (stored);
    modService.model().readLfoRoutes (stored);
    --bulkChanges;
}

void TembrixProcessor::restoreParamState (const juce::ValueTree& tree)
{
    const mod::Model::LoadScope loading (modService.model());
    ++bulkChanges;
    parameters.replaceState (tree.createCopy());
    --bulkChanges;
}

//==============================================================================
// Kits.

bool TembrixProcessor::loadKit (const juce::File& folder, const juce::String& name)
{
    const auto tree = kits::readKitTree (folder);
    if (! tree.isValid())
        return false;
    const undo::EditScope step (&history);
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
        editGuard.rememberIfEdited (*this, parameters.copyState(), presetName, ! isFactoryPresetName (presetName));
        applyKitSettings (settings.getChild (0));
        presetName = name;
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
    auto settings = parameters.copyState();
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
    const auto presetFile = presets::presetFile (userStore(), rel);
    if (auto tree = kits::readPresetFile (presetFile); tree.isValid())
    {
        tree.setProperty ("kit", rel, nullptr);
        kits::writePresetFile (tree, presetFile);
    }
    const juce::ScopedLock hold (kitService.lock());
    setKitName (rel);
    presetName = rel;
    editGuard.setBaseline (*this);
    setStatus ("saved: " + lastPart (rel));
    return true;
}

void TembrixProcessor::applyKitSettings (const juce::ValueTree& tree)
{
    KeptValues kept (parameters);
    replaceParameters (tree);
    kept.putBack();
    modService.model().mirrorParamValues();
}

void TembrixProcessor::keepAsPreviousKit()
{
    const juce::ScopedLock hold (kitService.lock());
    // The steps are the message thread's: a program a host picks on a thread of its own judges
    // the kit by its sounds alone.
    const bool edited = callerIsMessageThread() ? isKitEdited() : kitAsText() != kitService.base();
    if (kitService.list().zones().empty() || ! edited)
        return;
    kitService.keepPrevious ({ kitService.list().zones(), kitService.name(), kitService.base() });
}

bool TembrixProcessor::swapToPreviousKit()
{
    const juce::ScopedLock hold (kitService.lock());
    if (kitService.previousName().isEmpty())
        return false;
    const undo::EditScope step (&history);
    auto previous = kitService.takePrevious();
    keepAsPreviousKit();
    kitService.list().pickedZone = 0;
    setZones (std::move (previous.zones));
    kitService.rename (previous.name);
    kitService.setBase (previous.base);
    return true;
}
} // namespace qv::sampler
