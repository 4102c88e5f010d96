// qvdawprobe: what a plug-in itself says about a state a DAW saved, for the DAW check's driver.
//
//   qvdawprobe <bundle> [--preset FILE] [--plain NAME=VALUE]... [--text NAME=NORMALISED]...
//
// --preset loads a VST3 preset stream (the layout of a .vstpreset file, which is what Ardour keeps
// as a plug-in's chunk) into a fresh instance, component and controller state both. Then it prints
// one JSON object: every parameter's normalised value and text as the plug-in reports them, the
// normalised value of each --plain (read through the parameter's own text parser) and the text
// of each --text value.

#include "tools/vst3host/Plugin.h"

#include <iostream>

namespace qv::dawcheck
{
namespace
{
int fail (const juce::String& message)
{
    std::cerr << message << "\n";
    return 2;
}

/** The chunk `id` of a preset stream: "VST3", version, 32-character class id, the offset of the
    chunk list; the list is "List", a count, and per chunk a 4-character id, offset and size. */
std::optional<juce::MemoryBlock> presetChunk (const juce::MemoryBlock& file, const char* id)
{
    const auto* bytes = static_cast<const char*> (file.getData());
    const auto size = (juce::int64) file.getSize();
    const int headerSize = 4 + 4 + 32 + 8;
    if (size < headerSize || std::memcmp (bytes, "VST3", 4) != 0)
        return std::nullopt;
    const auto listAt = (juce::int64) juce::ByteOrder::littleEndianInt64 (bytes + 40);
    if (listAt < headerSize || listAt + 8 > size || std::memcmp (bytes + listAt, "List", 4) != 0)
        return std::nullopt;
    const auto count = (juce::int64) juce::ByteOrder::littleEndianInt (bytes + listAt + 4);
    for (juce::int64 i = 0; i < count; ++i)
    {
        const auto entry = listAt + 8 + i * 20;
        if (entry + 20 > size)
            return std::nullopt;
        const auto offset = (juce::int64) juce::ByteOrder::littleEndianInt64 (bytes + entry + 4);
        const auto length = (juce::int64) juce::ByteOrder::littleEndianInt64 (bytes + entry + 12);
        if (std::memcmp (bytes + entry, id, 4) == 0)
        {
            if (offset < 0 || length < 0 || offset + length > size)
                return std::nullopt;
            return juce::MemoryBlock (bytes + offset, (size_t) length);
        }
    }
    return std::nullopt;
}

/** JUCE's host takes VST3 state as its own XML of both halves; restoring through it also makes
    the host re-read every parameter from the controller, which is what we want to print. */
bool loadPreset (host::Plugin& plugin, const juce::File& file, juce::String& error)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
    {
        error = "cannot read " + file.getFullPathName();
        return false;
    }
    auto component = presetChunk (data, "Comp");
    if (! component)
    {
        error = "no component state in " + file.getFullPathName();
        return false;
    }
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (component->toBase64Encoding());
    if (auto controller = presetChunk (data, "Cont"))
        state.createNewChildElement ("IEditController")->addTextElement (controller->toBase64Encoding());
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (state, blob);
    plugin.restoreState (blob);
    return true;
}

int run (int argc, char** argv)
{
    if (argc < 2)
        return fail ("usage: qvdawprobe <bundle> [--preset FILE] [--plain NAME=VALUE]... [--text NAME=NORMALISED]...");

    juce::String error;
    auto plugin = host::Plugin::load (juce::String (argv[1]), error);
    if (plugin == nullptr)
        return fail (error);

    auto result = std::make_unique<juce::DynamicObject>();
    auto plain = std::make_unique<juce::DynamicObject>();
    auto texts = std::make_unique<juce::DynamicObject>();
    for (int i = 2; i < argc; ++i)
    {
        const juce::String option (argv[i]);
        if (i + 1 >= argc)
            return fail ("missing value after " + option);
        const juce::String value (argv[++i]);
        if (option == "--preset")
        {
            if (! loadPreset (*plugin, juce::File::getCurrentWorkingDirectory().getChildFile (value), error))
                return fail (error);
            continue;
        }
        const auto name = value.upToLastOccurrenceOf ("=", false, false);
        const auto number = value.fromLastOccurrenceOf ("=", false, false);
        auto* param = plugin->findParameter (name);
        if (param == nullptr)
            return fail ("no parameter " + name);
        if (option == "--plain")
            plain->setProperty (value, param->getValueForText (number));
        else if (option == "--text")
            texts->setProperty (value, param->getText (number.getFloatValue(), 64));
        else
            return fail ("unknown option " + option);
    }

    juce::Array<juce::var> params;
    for (auto* param : plugin->processor().getParameters())
    {
        if (host::Plugin::isEmulatedController (*param))
            continue;
        auto entry = std::make_unique<juce::DynamicObject>();
        entry->setProperty ("id", host::Plugin::parameterId (*param));
        entry->setProperty ("name", param->getName (128));
        entry->setProperty ("value", param->getValue());
        entry->setProperty ("text", param->getText (param->getValue(), 64));
        entry->setProperty ("program", host::Plugin::isProgramParameter (*param));
        entry->setProperty ("discrete", param->isDiscrete() || param->isBoolean());
        params.add (juce::var (entry.release()));
    }
    result->setProperty ("parameters", params);
    juce::Array<juce::var> programs;
    for (int i = 0; i < plugin->processor().getNumPrograms(); ++i)
        programs.add (plugin->processor().getProgramName (i));
    result->setProperty ("programs", programs);
    const auto& desc = plugin->description();
    result->setProperty ("name", desc.name);
    result->setProperty ("vendor", desc.manufacturerName);
    result->setProperty ("category", desc.category);
    result->setProperty ("instrument", plugin->isInstrument());
    result->setProperty ("plain", juce::var (plain.release()));
    result->setProperty ("texts", juce::var (texts.release()));
    result->setProperty ("latency", plugin->processor().getLatencySamples());
    result->setProperty ("program", plugin->processor().getCurrentProgram());
    std::cout << juce::JSON::toString (juce::var (result.release())) << "\n";
    return 0;
}
} // namespace
} // namespace qv::dawcheck

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    return qv::dawcheck::run (argc, argv);
}
