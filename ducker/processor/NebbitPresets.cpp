// The user's preset files (".nbpreset" in "Nebbit Presets"): save, load, rename, copy or move
// into a folder, trash, and the swap back to "your last edit". Message thread only. Every file is
// reached through the preset store, which keeps each name inside the presets folder; names typed
// or taken from elsewhere are cleaned before they make a new file. "trim" and "bypass" belong to
// the session, not the sound: no preset or swap changes them.

#include "ducker/processor/NebbitParameters.h"
#include "ducker/processor/NebbitProcessor.h"
#include "ducker/processor/Profiles.h"
#include "framework/presets/Presets.h"
#include "framework/shell/StateTree.h"
#include "framework/xml/SafeXml.h"

namespace qv::ducker
{
namespace
{
presets::Store store() { return presets::Store::forProduct ("Nebbit"); }

juce::String legacyProfileName (juce::String name) { return name.replace ("Hip-hop / Trap 808", "Hip-hop / Trap Sub"); }

bool isKnownProfile (const juce::String& name)
{
    if (findBuiltInStyle (name) != nullptr)
        return true;
    for (const auto& p : loadUserProfiles())
        if (p.name == name)
            return true;
    return false;
}

void appendProfile (juce::ValueTree& tree, const Profile& p)
{
    juce::ValueTree child ("Profile");
    child.setProperty ("name", p.name, nullptr);
    child.setProperty ("gap", p.gap, nullptr);
    child.setProperty ("dip", p.dip, nullptr);
    child.setProperty ("length", p.length, nullptr);
    child.setProperty ("kickHz", p.kickHz, nullptr);
    child.setProperty ("bassHz", p.bassHz, nullptr);
    tree.appendChild (child, nullptr);
}

bool writeTree (const juce::ValueTree& tree, const juce::File& file)
{
    const auto xml = tree.createXml();
    return xml != nullptr && xml->writeTo (file);
}

/** Keeps "trim" and "bypass" across an operation that replaces the sound. */
struct SessionValues
{
    explicit SessionValues (NebbitProcessor& p)
        : processor (p), trim (p.plainValue (ids::trim)), bypass (p.plainValue (ids::bypass))
    {
    }
    void putBack() const
    {
        processor.setParameterValue (ids::trim, trim);
        processor.setParameterValue (ids::bypass, bypass);
    }
    NebbitProcessor& processor;
    float trim, bypass;
};
} // namespace

juce::File presetsFolder() { return store().root; }

bool trashPresetFile (const juce::String& relName) { return presets::deletePreset (store(), relName, true); }

juce::StringArray NebbitProcessor::listUserPresets() const { return presets::listUserPresets (store()); }

juce::ValueTree NebbitProcessor::stateWithProfile()
{
    auto tree = parameters.copyState();
    tree.removeChild (tree.getChildWithName ("EditGuard"), nullptr);
    tree.setProperty ("profile", getProfileName(), nullptr);
    return tree;
}

void NebbitProcessor::replaceState (const juce::ValueTree& tree)
{
    setProfileName (legacyProfileName (tree.getProperty ("profile", getProfileName()).toString()));
    edits.forget();
    // Rebuilt as a restored state is, every value settled on one the parameter keeps: JUCE's own
    // replace kept an entry's text as it was written (and gave a missing one the raw float the
    // parameter then held), so the state saved after a preset did not restore as itself.
    parameters.replaceState (shell::rebuildParameters (tree, parameters, parameterOrder(), true, stateType));
    edits.forget();
}

bool NebbitProcessor::savePresetFile (const juce::String& name)
{
    const auto safe = presets::safeRelativePath (name);
    if (safe.isEmpty())
        return false;
    const auto file = presets::presetFile (store(), safe);
    if (file == juce::File() || ! file.getParentDirectory().createDirectory().wasOk())
        return false;

    auto tree = stateWithProfile();
    tree.setProperty ("full", true, nullptr);
    const auto current = getProfileName();
    for (const auto& p : loadUserProfiles())
        if (p.name == current)
            appendProfile (tree, p);
    if (! writeTree (tree, file))
        return false;

    setPresetName (safe);
    presetIsUser.store (true);
    editGuard.setBaseline (*this);
    return true;
}

bool NebbitProcessor::loadPresetFile (const juce::String& relName)
{
    const undo::EditScope step (&history);

    const auto file = presets::presetFile (store(), relName);
    if (file == juce::File() || ! file.existsAsFile())
        return false;
    const auto xml = xml::parseFile (file);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return false;

    const SessionValues session (*this);
    editGuard.rememberIfEdited (*this, stateWithProfile(), getPresetName(), presetIsUser.load());

    auto tree = juce::ValueTree::fromXml (*xml);
    const bool full = (bool) tree.getProperty ("full", false);
    const auto* profileElement = xml->getChildByName ("Profile");
    tree.removeChild (tree.getChildWithName ("Profile"), nullptr);
    tree.removeChild (tree.getChildWithName ("EditGuard"), nullptr);
    tree.removeProperty ("full", nullptr);

    replaceState (tree);
    session.putBack();

    if (full && profileElement != nullptr)
    {
        const auto p = profileFromElement (*profileElement);
        // A profile carried from another machine joins the user's; one of the same name is kept.
        if (p.name.isNotEmpty() && ! isKnownProfile (p.name))
            saveUserProfile (p);
    }

    setPresetName (relName);
    presetIsUser.store (true);
    editGuard.setBaseline (*this);
    soundReplaced();
    return true;
}

bool NebbitProcessor::renamePresetFile (const juce::String& oldRel, const juce::String& newName)
{
    const auto s = store();
    const auto newRel = presets::safeRelativePath (newName);
    if (newRel.isEmpty() || newRel == oldRel)
        return false;
    const auto from = presets::presetFile (s, oldRel);
    const auto to = presets::presetFile (s, newRel);
    if (from == juce::File() || to == juce::File() || ! from.existsAsFile() || to.exists())
        return false;
    if (! to.getParentDirectory().createDirectory().wasOk() || ! from.moveFileTo (to))
        return false;
    if (getPresetName() == oldRel)
        setPresetName (newRel);
    return true;
}

juce::String NebbitProcessor::copyPresetToFolder (int factoryIndex, const juce::String& userRelName,
                                                  const juce::String& folderName, bool move)
{
    const auto s = store();
    const bool user = factoryIndex < 0;
    if (! user && factoryIndex >= (int) factoryPresets().size())
        return {};

    const auto folder = presets::safeRelativePath (folderName);
    const auto name = user ? userRelName.fromLastOccurrenceOf ("/", false, false)
                           : juce::String (factoryPresets()[(size_t) factoryIndex].name);
    if (name.isEmpty())
        return {};

    const auto wanted = (folder.isEmpty() ? juce::String() : folder + "/") + name;
    if (user)
    {
        const auto chosen = presets::placeUserPreset (s, userRelName, wanted, move);
        if (chosen.isNotEmpty() && move && getPresetName() == userRelName)
            setPresetName (chosen);
        return chosen;
    }

    const auto chosen = presets::freeCopyName (s, wanted);
    if (chosen.isEmpty())
        return {};
    const auto target = presets::presetFile (s, chosen);
    if (! target.getParentDirectory().createDirectory().wasOk())
        return {};

    auto tree = stateWithProfile();
    for (auto child : tree)
    {
        if (! child.hasType ("PARAM"))
            continue;
        const auto id = child.getProperty ("id").toString();
        if (id == ids::trim || id == ids::bypass)
            continue;
        if (auto* p = parameters.getParameter (id))
            child.setProperty ("value", p->convertFrom0to1 (p->getDefaultValue()), nullptr);
    }
    for (const auto& [id, value] : factoryPresetValues (factoryIndex))
    {
        auto child = tree.getChildWithProperty ("id", id);
        if (child.isValid())
            child.setProperty ("value", value, nullptr);
    }
    tree.setProperty ("profile", factoryPresets()[(size_t) factoryIndex].profile, nullptr);
    return writeTree (tree, target) ? chosen : juce::String();
}

bool NebbitProcessor::swapWithYourEdits()
{
    const undo::EditScope step (&history);

    const SessionValues session (*this);
    auto name = getPresetName();
    bool user = presetIsUser.load();
    if (! editGuard.swap (*this, stateWithProfile(), name, user, [this] (const juce::ValueTree& t) { replaceState (t); }))
        return false;

    session.putBack();
    setPresetName (name);
    presetIsUser.store (user);
    const int factory = factoryIndexOf (name);
    if (factory >= 0 && ! user)
        currentProgram.store (factory);
    soundReplaced();
    return true;
}
} // namespace qv::ducker
