// The user's preset files: loading and saving the parameter tree, putting a factory or user
// preset into a folder under a free name, and the swap back to the last edited sound.

#include "compressor/processor/SquovalPresets.h"

#include "compressor/processor/FactoryPresets.h"
#include "compressor/processor/SquovalParameters.h"
#include "compressor/processor/SquovalProcessor.h"
#include "framework/shell/StateTree.h"
#include "framework/xml/SafeXml.h"

#include <cmath>

namespace qv::compressor
{
presets::Store presetStore() { return presets::Store::forProduct ("Squoval"); }

juce::File presetsFolder() { return presetStore().root; }

juce::StringArray listUserPresets() { return presets::listUserPresets (presetStore()); }

namespace
{
bool writeTree (const juce::ValueTree& tree, const juce::File& file)
{
    // JUCE's default text format: the XML declaration, CR LF line ends, wrapped at 60 columns.
    auto xml = tree.createXml();
    return xml != nullptr && file.getParentDirectory().createDirectory() && xml->writeTo (file);
}

} // namespace

bool SquovalProcessor::loadPresetFile (const juce::String& relPath)
{
    undo::EditScope scope (&history);

    const auto file = presets::presetFile (presetStore(), relPath);
    if (file == juce::File() || ! file.existsAsFile())
        return false;
    const auto xml = xml::parseFile (file);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return false;
    const auto parsed = juce::ValueTree::fromXml (*xml);
    if (! parsed.isValid())
        return false;

    std::pair<juce::String, float> kept[] = { { "output", 0.0f }, { "bypass", 0.0f }, { "bandsolo", 0.0f } };
    for (auto& [id, value] : kept)
        value = parameters.getParameter (id)->getValue();

    editGuard.rememberIfEdited (*this, parameters.copyState(), getPresetName(), isPresetUser());

    // Only the parameter entries count ("full" and other properties change nothing), each
    // checked and clamped into its range.
    parameters.replaceState (shell::rebuildParameters (parsed, parameters, parameterOrder()));

    for (const auto& [id, value] : kept)
        parameters.getParameter (id)->setValueNotifyingHost (value);

    setPresetIdentity (relPath, true);
    editGuard.setBaseline (*this);
    soundReplaced();
    return true;
}

bool SquovalProcessor::savePresetFile (const juce::String& relPath)
{
    const auto rel = presets::safeRelativePath (relPath);
    if (rel.isEmpty())
        return false;
    const auto file = presets::presetFile (presetStore(), rel);
    if (file == juce::File())
        return false;

    auto copy = parameters.copyState();
    copy.setProperty ("full", true, nullptr);
    if (! writeTree (copy, file))
        return false;

    setPresetIdentity (rel, true);
    editGuard.setBaseline (*this);
    return true;
}

juce::String SquovalProcessor::copyPresetToFolder (int factoryIndex, const juce::String& relPath,
                                                   const juce::String& folder, bool move)
{
    const auto store = presetStore();
    const auto cleanFolder = presets::safeRelativePath (folder);

    juce::String base;
    if (factoryIndex < 0)
        base = relPath.fromLastOccurrenceOf ("/", false, false);
    else if (factoryIndex < getNumPrograms())
        base = juce::File::createLegalFileName (factoryPresets()[(size_t) factoryIndex].name);
    else
        return {};
    if (base.isEmpty())
        return {};

    juce::String rel;
    juce::File target;
    for (int n = 1; n <= 999 && rel.isEmpty(); ++n)
    {
        const auto candidate = n == 1 ? base : base + " " + juce::String (n);
        const auto path = cleanFolder.isEmpty() ? candidate : cleanFolder + "/" + candidate;
        if (move && factoryIndex < 0 && path == relPath)
            return relPath; // already there
        const auto file = presets::presetFile (store, path);
        if (file == juce::File())
            return {};
        if (! file.exists())
        {
            rel = path;
            target = file;
        }
    }
    if (rel.isEmpty() || ! target.getParentDirectory().createDirectory())
        return {};

    if (factoryIndex < 0)
    {
        const auto source = presets::presetFile (store, relPath);
        if (source == juce::File() || ! source.existsAsFile())
            return {};
        if (! (move ? source.moveFileTo (target) : source.copyFileTo (target)))
            return {};
        if (move && getPresetName() == relPath)
            setPresetIdentity (rel, isPresetUser());
        return rel;
    }

    auto copy = parameters.copyState();
    for (auto child : copy)
    {
        const auto id = child.getProperty ("id").toString();
        if (id == "output" || id == "bypass")
            continue;
        if (auto* p = parameters.getParameter (id))
            child.setProperty ("value", p->convertFrom0to1 (p->getDefaultValue()), nullptr);
    }
    for (const auto& [id, value] : presetValues (factoryIndex))
    {
        auto child = copy.getChildWithProperty ("id", id);
        if (child.isValid())
            child.setProperty ("value", value, nullptr);
    }
    return writeTree (copy, target) ? rel : juce::String();
}

bool SquovalProcessor::restoreLastEdit()
{
    undo::EditScope scope (&history);

    const float output = parameters.getParameter ("output")->getValue();
    const float bypass = parameters.getParameter ("bypass")->getValue();

    auto name = getPresetName();
    bool user = isPresetUser();
    if (! editGuard.swap (*this, parameters.copyState(), name, user, [this] (const juce::ValueTree& t) { replaceState (t); }))
        return false;

    setPresetIdentity (name, user);
    parameters.getParameter ("output")->setValueNotifyingHost (output);
    parameters.getParameter ("bypass")->setValueNotifyingHost (bypass);
    const int factory = factoryNames().indexOf (name);
    if (factory >= 0 && ! user)
        currentProgram.store (factory);
    soundReplaced();
    return true;
}

void SquovalProcessor::replaceState (const juce::ValueTree& tree)
{
    parameters.replaceState (shell::rebuildParameters (tree, parameters, parameterOrder()));
}
} // namespace qv::compressor
