// The user's preset files on the family's preset service: what Squoval's sound is as a tree, what
// a file holds beside it (the "full" flag) and how a file read back is installed. The output
// level, the bypass and the band solo belong to the session: no preset or swap changes them.

#include "compressor/processor/SquovalPresets.h"

#include "compressor/processor/FactoryPresets.h"
#include "compressor/processor/SquovalParameters.h"
#include "compressor/processor/SquovalProcessor.h"
#include "framework/shell/StateTree.h"

namespace qv::compressor
{
presets::Store presetStore() { return presets::Store::forProduct ("Squoval"); }

juce::File presetsFolder() { return presetStore().root; }

juce::StringArray listUserPresets() { return presets::listUserPresets (presetStore()); }

presets::Service::Settings SquovalProcessor::presetSettings()
{
    presets::Service::Settings s;
    s.program = &currentProgram;
    s.store = presetStore();
    s.sessionIds = { "output", "bypass", "bandsolo" };
    s.factoryKeptIds = { "output", "bypass" };
    return s;
}

presets::Service::Hooks SquovalProcessor::presetHooks()
{
    presets::Service::Hooks h;
    h.saveExtras = [] (juce::ValueTree& file) { file.setProperty ("full", true, nullptr); };
    // Only the parameter entries count ("full" and other properties change nothing), each
    // checked and clamped into its range.
    h.install = [this] (juce::ValueTree file, const juce::XmlElement&)
    {
        replaceState (file);
        return true;
    };
    h.apply = [this] (const juce::ValueTree& tree) { replaceState (tree); };
    h.replaced = [this] { soundReplaced(); };
    return h;
}

bool SquovalProcessor::loadPresetFile (const juce::String& relPath) { return presetFiles.load (relPath); }

bool SquovalProcessor::savePresetFile (const juce::String& relPath) { return presetFiles.save (relPath); }

juce::String SquovalProcessor::copyPresetToFolder (int factoryIndex, const juce::String& relPath,
                                                   const juce::String& folder, bool move)
{
    return presetFiles.copyToFolder (factoryIndex, relPath, folder, move);
}

bool SquovalProcessor::restoreLastEdit() { return presetFiles.swap(); }

void SquovalProcessor::replaceState (const juce::ValueTree& tree)
{
    parameters().replaceState (shell::rebuildParameters (tree, parameters(), parameterOrder()));
}
} // namespace qv::compressor
