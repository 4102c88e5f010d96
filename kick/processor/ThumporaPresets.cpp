// The user's preset files on the family's preset service: what a file holds beside the sound
// (the "full" flag) and how one read back is installed, its entries rebuilt. "volume" and
// "bypass" belong to the session. Message thread only.

#include "kick/processor/ThumporaProcessor.h"

#include "framework/shell/StateTree.h"
#include "kick/processor/FactoryPresets.h"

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

} // namespace

juce::File ThumporaProcessor::presetsFolder() { return store().root; }

juce::StringArray ThumporaProcessor::listUserPresets() { return presets::listUserPresets (store()); }

presets::Service::Settings ThumporaProcessor::presetSettings()
{
    presets::Service::Settings s;
    s.program = &currentProgram;
    s.store = store();
    s.sessionIds = { "volume", "bypass" };
    s.factoryKeptIds = { "volume" };
    s.factoryFilesFull = true;
    s.userFromName = true;
    s.initialName = "Tight Warm";
    return s;
}

presets::Service::Hooks ThumporaProcessor::presetHooks()
{
    presets::Service::Hooks h;
    h.sound = [this] { return copyState(); };
    h.saveExtras = [] (juce::ValueTree& file) { file.setProperty ("full", true, nullptr); };
    h.install = [this] (juce::ValueTree file, const juce::XmlElement&)
    {
        auto tree = asParamsTree (file);
        tree.removeProperty ("full", nullptr);
        tree.removeChild (tree.getChildWithName ("EditGuard"), nullptr);
        rebuildEntries (tree, *this);
        parameters().replaceState (tree);
        return true;
    };
    h.apply = [this] (const juce::ValueTree& tree) { replaceState (tree); };
    h.replaced = [this] { soundReplaced(); };
    return h;
}

bool ThumporaProcessor::loadPresetFile (const juce::String& relName) { return presetFiles.load (relName); }

bool ThumporaProcessor::savePreset (const juce::String& relName) { return presetFiles.save (relName); }

juce::String ThumporaProcessor::copyPresetToFolder (int factoryIndex, const juce::String& userRelName,
                                                    const juce::String& folderName, bool move)
{
    return presetFiles.copyToFolder (factoryIndex, userRelName, folderName, move);
}

bool ThumporaProcessor::restoreLastEdit (bool* restoredUserFlag)
{
    if (! presetFiles.swap())
        return false;
    if (restoredUserFlag != nullptr)
        *restoredUserFlag = presetFiles.isUser();
    return true;
}

void ThumporaProcessor::replaceState (const juce::ValueTree& tree)
{
    parameters().replaceState (asParamsTree (tree.createCopy()));
}
} // namespace qv::kick
