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

} // namespace

juce::File presetsFolder() { return store().root; }

bool trashPresetFile (const juce::String& relName) { return presets::deletePreset (store(), relName, true); }

juce::StringArray NebbitProcessor::listUserPresets() const { return presets::listUserPresets (store()); }

juce::ValueTree NebbitProcessor::stateWithProfile()
{
    auto tree = parameters().copyState();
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
    parameters().replaceState (shell::rebuildParameters (tree, parameters(), parameterOrder(), true, stateType()));
    edits.forget();
}

presets::Service::Settings NebbitProcessor::presetSettings()
{
    presets::Service::Settings s;
    s.program = &currentProgram;
    s.store = store();
    s.sessionIds = { ids::trim, ids::bypass };
    s.factoryKeptIds = { ids::trim, ids::bypass };
    s.rootAnyCase = false;
    return s;
}

presets::Service::Hooks NebbitProcessor::presetHooks()
{
    presets::Service::Hooks h;
    h.sound = [this] { return stateWithProfile(); };
    // A saved file carries the profile it names when that is one of the user's, so that it
    // sounds the same on another machine.
    h.saveExtras = [this] (juce::ValueTree& file)
    {
        file.setProperty ("full", true, nullptr);
        const auto current = getProfileName();
        for (const auto& p : loadUserProfiles())
            if (p.name == current)
                appendProfile (file, p);
    };
    h.install = [this] (juce::ValueTree tree, const juce::XmlElement& xml)
    {
        const bool full = (bool) tree.getProperty ("full", false);
        const auto* profileElement = xml.getChildByName ("Profile");
        tree.removeChild (tree.getChildWithName ("Profile"), nullptr);
        tree.removeChild (tree.getChildWithName ("EditGuard"), nullptr);
        tree.removeProperty ("full", nullptr);
        replaceState (tree);

        if (full && profileElement != nullptr)
        {
            const auto p = profileFromElement (*profileElement);
            // A profile carried from another machine joins the user's; one of the same name is kept.
            if (p.name.isNotEmpty() && ! isKnownProfile (p.name))
                saveUserProfile (p);
        }
        return true;
    };
    h.apply = [this] (const juce::ValueTree& tree) { replaceState (tree); };
    h.replaced = [this] { soundReplaced(); };
    return h;
}

bool NebbitProcessor::savePresetFile (const juce::String& name) { return presetFiles.save (name); }

bool NebbitProcessor::loadPresetFile (const juce::String& relName) { return presetFiles.load (relName); }

bool NebbitProcessor::renamePresetFile (const juce::String& oldRel, const juce::String& newName)
{
    return presetFiles.rename (oldRel, newName);
}

juce::String NebbitProcessor::copyPresetToFolder (int factoryIndex, const juce::String& userRelName,
                                                  const juce::String& folderName, bool move)
{
    return presetFiles.copyToFolder (factoryIndex, userRelName, folderName, move);
}

bool NebbitProcessor::swapWithYourEdits() { return presetFiles.swap(); }
} // namespace qv::ducker
