// The sampler's own files as a user's folder hands them over: a kit file, a bundle and its
// settings file. Each reader must take any bytes without leaving its folder: a kit's sounds
// resolve inside the kit or not at all, a bundle writes nothing outside the kits and presets
// folders, and a damaged settings file is kept aside rather than lost.

#include "fuzz/entries/readers/Readers.h"
#include "fuzz/entries/readers/Scratch.h"

#include "framework/xml/SafeXml.h"
#include "platform/Paths.h"
#include "sampler/dsp/KitText.h"
#include "sampler/dsp/ZoneList.h"
#include "sampler/kits/Bundles.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/kits/SettingsFile.h"

#include <filesystem>

namespace qv::fuzz
{
namespace
{
/** Every file below a folder (names as the system gives them). */
std::vector<std::filesystem::path> filesBelow (const juce::File& dir)
{
    std::vector<std::filesystem::path> found;
    std::error_code e;
    for (auto it = std::filesystem::recursive_directory_iterator (dir.getFullPathName().toStdString(), e);
         ! e && it != std::filesystem::recursive_directory_iterator(); it.increment (e))
        if (it->is_regular_file (e) || it->is_symlink (e))
            found.push_back (it->path());
    return found;
}

// A path from the root. JUCE takes "~name/..." as absolute too, and for a user it does not know
// makes a file whose parent is itself, on which its isAChildOf recurses for ever; the sampler
// never reads a sound from such a path.
bool rooted (const juce::String& path) { return path.startsWithChar ('/'); }

bool startsWith (const std::filesystem::path& p, const juce::File& dir)
{
    const auto text = p.string();
    const auto root = dir.getFullPathName().toStdString() + "/";
    return text.rfind (root, 0) == 0;
}
} // namespace

std::string tembrixKitFile (const std::uint8_t* data, std::size_t size)
{
    Scratch scratch ("kit");
    const auto kit = scratch.dir.getChildFile ("Kit");
    if (! writeBytes (kit.getChildFile (sampler::kits::kitFileName), data, size))
        return "the kit file could not be written";

    const auto tree = sampler::kits::readKitTree (kit);
    for (const auto& child : tree)
    {
        const auto path = child["path"].toString();
        if (! xml::isValidUtf8 (path))
            return "a sound's path came back as text that is not UTF-8";
        if (path.startsWith (sampler::kits::kitPathPrefix))
        {
            if (sampler::kits::resolveKitPath (kit, path) != juce::File())
                return "a kit: path that resolves was left unresolved";
        }
        else if (const juce::File f (rooted (path) ? path : juce::String()); f.isAChildOf (scratch.dir) && ! f.isAChildOf (kit))
            return "a kit: path resolved outside its kit";
    }
    const auto zones = sampler::kits::readZones (tree);
    if (zones.size() > (size_t) sampler::maxZones)
        return "more sounds than a kit holds";
    for (const auto& z : zones)
        if (z.keyLow < 0 || z.keyHigh > 127 || z.keyLow > z.keyHigh || z.outputBus < 0 || z.outputBus > 15)
            return "a sound read with keys or output out of range";
    for (const auto& s : sampler::kits::readKitSources (kit))
        if (rooted (s.path) && juce::File (s.path).isAChildOf (scratch.dir)
            && ! juce::File (s.path).isAChildOf (kit))
            return "a listed sound lies outside its kit";
    return {};
}

std::string tembrixBundle (const std::uint8_t* data, std::size_t size)
{
    Scratch scratch ("bundle");
    const auto bundle = scratch.dir.getChildFile ("in.tembrix");
    const auto presets = scratch.dir.getChildFile ("Presets"), kits = scratch.dir.getChildFile ("Kits");
    if (! writeBytes (bundle, data, size) || ! presets.createDirectory() || ! kits.createDirectory())
        return "the bundle could not be written";

    const auto installed = sampler::kits::installBundle (bundle, presets, kits);
    for (const auto& p : filesBelow (scratch.dir))
        if (p.string() != bundle.getFullPathName().toStdString() && ! startsWith (p, presets) && ! startsWith (p, kits))
            return "a bundle wrote a file outside the kits and presets folders: " + p.string();
    for (const auto& name : installed)
        if (! sampler::kits::readPresetFile (presets.getChildFile (name + ".tbpreset")).isValid()
            && xml::parseFile (presets.getChildFile (name + ".tbpreset")) == nullptr)
            return "an installed preset is not there to read";
    return {};
}

std::string tembrixSettingsFile (const std::uint8_t* data, std::size_t size)
{
    Scratch scratch ("settings");
    const auto file = scratch.dir.getChildFile ("settings.xml");
    if (! writeBytes (file, data, size))
        return "the settings file could not be written";
    sampler::kits::settingsTestRoot = file.getFullPathName();
    std::string fault;
    const bool readable = xml::parseFile (file) != nullptr;
    for (const auto& path : sampler::kits::getFavourites())
        if (! xml::isValidUtf8 (path))
            fault = "a favourite came back as text that is not UTF-8";
    if (fault.empty() && ! xml::isValidUtf8 (sampler::kits::getSetting ("recentSounds")))
        fault = "a setting came back as text that is not UTF-8";
    sampler::kits::addRecent ("recentSounds", "/sounds/new.wav", sampler::kits::recentSoundsKept);
    if (fault.empty() && sampler::kits::getSettingLines ("recentSounds")[0] != "/sounds/new.wav")
        fault = "a recent sound stored over the file does not read back first";
    if (fault.empty() && sampler::kits::getSettingLines ("recentSounds").size() > sampler::kits::recentSoundsKept)
        fault = "more recent sounds than are kept";
    // (An empty input writes no file at all: there is nothing to keep.)
    if (fault.empty() && ! readable && size > 0)
    {
        const auto aside = scratch.dir.getChildFile ("settings unreadable.xml");
        const juce::MemoryBlock original (data, size);
        if (! aside.existsAsFile() || bytesOf (aside) != original)
            fault = "an unreadable settings file was not kept aside as it was";
    }
    sampler::kits::settingsTestRoot = {};
    return fault;
}

} // namespace qv::fuzz
