// The user's preset files: load, save, copy and move, and the swap back to "your last edit".
// Message thread only. Every file is reached through the preset store, which keeps each name
// inside the presets folder; names typed or taken from elsewhere are cleaned before they make
// a new file.

#include "kick/processor/ThumporaProcessor.h"

#include "framework/presets/Presets.h"
#include "framework/shell/StateTree.h"
#include "framework/xml/SafeXml.h"
#include "kick/processor/FactoryPresets.h"
#include "presetbrowser/Files.h"
#include "presetbrowser/Traits.h"

#include <cmath>

namespace qv::kick
{
namespace
{
presets::Store store() { return presets::Store::forProduct ("Thumpora"); }

// A preset file may leave entries out, repeat them, give them no value or one out of range, or
// carry ids we do not know. JUCE's tree takes such entries as they stand (the parameter falls back
// to its default or clamps, but the tree keeps the junk and a later save writes it back), so the
// entries are rebuilt: one per parameter, with the value it really takes (the first entry of its
// id counts; a missing or non-numeric one gives the default).
void rebuildEntries (juce::ValueTree& tree, juce::AudioProcessor& processor)
{
    const auto given = tree.createCopy();
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (tree.getChild (i).hasType ("PARAM"))
            tree.removeChild (i, nullptr);

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;

        const auto source = given.getChildWithProperty ("id", ranged->getParameterID());
        const auto fallback = ranged->convertFrom0to1 (ranged->getDefaultValue());
        const auto value = source.hasType ("PARAM") && source.hasProperty ("value")
                               ? (float) (double) source.getProperty ("value")
                               : fallback;

        juce::ValueTree entry ("PARAM");
        entry.setProperty ("id", ranged->getParameterID(), nullptr);
        // Settled as a restored state's values are: a value one round short of it would move on
        // the next restore, and what the tree keeps would hang on the value the parameter had.
        entry.setProperty ("value", std::isfinite (value) ? shell::settledPlain (*ranged, value) : fallback, nullptr);
        tree.appendChild (entry, nullptr);
    }
}

bool writePreset (juce::ValueTree tree, const juce::File& target)
{
    tree.setProperty ("full", true, nullptr);
    const auto xml = tree.createXml();
    return xml != nullptr && xml->writeTo (target);
}
} // namespace

juce::File ThumporaProcessor::presetsFolder() { return store().root; }

juce::StringArray ThumporaProcessor::listUserPresets() { return presets::listUserPresets (store()); }

bool ThumporaProcessor::loadPresetFile (const juce::String& relName)
{
    const undo::EditScope step (&history);

    const auto file = presets::presetFile (store(), relName);
    if (file == juce::File() || ! file.existsAsFile())
        return false;
    // Read whole and checked first: JUCE's parser loops for ever on some invalid UTF-8.
    const auto xml = qv::xml::parseFile (file);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return false;

    const float volume = param ("volume"), bypass = param ("bypass");

    const auto name = getPresetName();
    editGuard.rememberIfEdited (*this, copyState(), name, kick::factoryIndexOf (name) < 0);

    auto tree = asParamsTree (juce::ValueTree::fromXml (*xml));
    tree.removeProperty ("full", nullptr);
    tree.removeChild (tree.getChildWithName ("EditGuard"), nullptr);
    rebuildEntries (tree, *this);
    parameters.replaceState (tree);

    setParameterPlain ("volume", volume);
    setParameterPlain ("bypass", bypass);

    setPresetName (relName);
    editGuard.setBaseline (*this);
    soundReplaced();
    return true;
}

bool ThumporaProcessor::savePreset (const juce::String& relName)
{
    const auto clean = presets::safeRelativePath (relName);
    if (clean.isEmpty())
        return false;

    const auto target = presets::presetFile (store(), clean);
    if (target == juce::File() || ! target.getParentDirectory().createDirectory().wasOk())
        return false;

    if (! writePreset (copyState(), target))
        return false;

    setPresetName (clean);
    editGuard.setBaseline (*this);
    return true;
}

juce::String ThumporaProcessor::copyPresetToFolder (int factoryIndex, const juce::String& userRelName,
                                                    const juce::String& folderName, bool move)
{
    const auto s = store();
    const bool user = factoryIndex < 0;
    if (! user && factoryIndex >= (int) kick::factoryPresets().size())
        return {};

    const auto folder = presets::safeRelativePath (folderName);
    const auto base = user ? presetbrowser::leafName (userRelName)
                           : juce::File::createLegalFileName (kick::factoryPresets()[(size_t) factoryIndex].name);
    if (base.isEmpty())
        return {};

    const auto wanted = (folder.isEmpty() ? juce::String() : folder + "/") + base;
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

    auto tree = copyState();
    for (auto child : tree)
    {
        if (! child.hasType ("PARAM"))
            continue;
        const auto id = child.getProperty ("id").toString();
        if (id == "volume")
            continue;
        if (auto* p = parameters.getParameter (id))
            child.setProperty ("value", p->convertFrom0to1 (p->getDefaultValue()), nullptr);
    }
    for (const auto& [id, value] : kick::factoryPresets()[(size_t) factoryIndex].values)
    {
        auto child = tree.getChildWithProperty ("id", juce::String (id));
        if (child.isValid())
            child.setProperty ("value", value, nullptr);
    }
    return writePreset (tree, target) ? chosen : juce::String();
}

bool ThumporaProcessor::restoreLastEdit (bool* restoredUserFlag)
{
    const undo::EditScope step (&history);

    const float volume = param ("volume"), bypass = param ("bypass");
    auto name = getPresetName();
    bool user = kick::factoryIndexOf (name) < 0;

    if (! editGuard.swap (*this, copyState(), name, user, [this] (const juce::ValueTree& t) { replaceState (t); }))
        return false;

    setPresetName (name);
    setParameterPlain ("volume", volume);
    setParameterPlain ("bypass", bypass);

    const int factory = kick::factoryIndexOf (name);
    if (factory >= 0 && ! user)
        currentProgram = factory;
    if (restoredUserFlag != nullptr)
        *restoredUserFlag = user;
    soundReplaced();
    return true;
}

void ThumporaProcessor::replaceState (const juce::ValueTree& tree)
{
    parameters.replaceState (asParamsTree (tree.createCopy()));
}
} // namespace qv::kick
