/*
 * Turns preset files into parameter trees and back, refusing an empty File before any disk work
 * and reporting failure as an invalid tree or false.
 */
#include "sampler/kits/PresetFiles.h"

#include "framework/xml/SafeXml.h"
#include "sampler/kits/AtomicFile.h"

namespace qv::sampler::kits
{
juce::ValueTree readPresetFile (const juce::File& file)
{
    if (file == juce::File())
        return {};
    const auto xml = xml::parseFile (file);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("PARAMS"))
        return {};
    return juce::ValueTree::fromXml (*xml);
}

bool writePresetFile (const juce::ValueTree& tree, const juce::File& file)
{
    if (file == juce::File())
        return false;
    const auto xml = tree.createXml();
    return xml != nullptr && replaceWithXml (file, *xml);
}

bool presetHasKit (const juce::File& root, const juce::String& relName)
{
    const auto file = presets::presetFile (presetStore (root), relName);
    if (file == juce::File())
        return false;
    const auto xml = xml::parseFile (file);
    // Looks only at the root's attribute and builds no tree; unlike readPresetFile, it does not
    // require the PARAMS tag.
    return xml != nullptr && xml->getStringAttribute ("kit").isNotEmpty();
}
} // namespace qv::sampler::kits
