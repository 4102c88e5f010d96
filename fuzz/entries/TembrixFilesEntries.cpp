// The sampler's user presets as a user's folder hands them over: a preset never moves the level,
// the bypass or the play mode. The seeds of the sampler's files (kit files, bundles, the settings
// file, presets) are the files our own code writes; the readers of the others are in
// readers/TembrixFileReaders.cpp.

#include "fuzz/entries/Seeds.h"
#include "fuzz/entries/Targets.h"
#include "fuzz/entries/RoundTrip.h"
#include "fuzz/entries/readers/Scratch.h"

#include "framework/xml/SafeXml.h"
#include "platform/Paths.h"
#include "sampler/dsp/KitText.h"
#include "sampler/kits/Bundles.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/processor/TembrixProcessor.h"
#include "sampler/processor/UserFolders.h"

#include <cmath>

namespace qv::fuzz
{
// Writes the input as a user preset, loads it by name into the kept processor and compares the
// values before and after. A refused load is no fault in itself; it only has to leave the preset's
// name as it was.
std::string tembrixPreset (const std::uint8_t* data, std::size_t size)
{
    Scratch scratch ("preset");
    const auto presets = scratch.dir.getChildFile ("Presets");
    if (! writeBytes (presets.getChildFile ("Fuzzed.tbpreset"), data, size))
        return "the preset could not be written";
    // These roots are shared by the whole process, so they are set only after the early return
    // above and cleared again before the result is returned.
    sampler::presetsTestRoot = presets.getFullPathName();
    sampler::kitsTestRoot = scratch.dir.getChildFile ("Kits").getFullPathName();

    std::string fault;
    auto& p = kept<sampler::TembrixProcessor> (0);
    // The kept processor still holds what the last input left, so volume and mode are set to known
    // values first. Bypass is compared with whatever it held.
    p.setPlain ("volume", -7.0f);
    p.setPlain ("mode", 2.0f);
    auto plain = [&p] (const char* id) { return p.parameters().getRawParameterValue (id)->load(); };
    // Read back instead of reusing the numbers just set, so the exact comparison below sees what
    // the parameters really store.
    const float volume = plain ("volume"), mode = plain ("mode"), bypass = plain ("bypass");
    const auto nameBefore = p.presets().name();
    const bool loaded = p.loadPreset ("Fuzzed");
    // Tested first because it must hold whether the preset was loaded or refused.
    if (plain ("volume") != volume || plain ("mode") != mode || plain ("bypass") != bypass)
        fault = "a preset moved the level, the bypass or the play mode";
    else if (loaded && p.presets().name() != "Fuzzed")
        fault = "a loaded preset did not become the current one";
    else if (! loaded && p.presets().name() != nameBefore)
        fault = "a refused preset changed the preset name";
    for (auto* param : p.getParameters())
        if (fault.empty() && ! std::isfinite (param->getValue()))
            fault = "a preset left a parameter that is not a number";
    sampler::presetsTestRoot = sampler::kitsTestRoot = {};
    return fault;
}

// The settings target needs no processor and returns early. The others share one saved kit and two
// presets, and the target decides which files are read back.
std::vector<Seed> tembrixFileSeeds (const std::string& target)
{
    Scratch scratch ("seeds");
    const auto kits = scratch.dir.getChildFile ("Kits"), presets = scratch.dir.getChildFile ("Presets");
    std::vector<Seed> seeds;
    if (target == "tembrix_settings")
    {
        // This root is the path of the settings file itself, not of a folder.
        sampler::kits::settingsTestRoot = scratch.dir.getChildFile ("settings.xml").getFullPathName();
        sampler::kits::setSetting ("autoHear", "0");
        sampler::kits::addRecent ("recentSounds", "/sounds/Kick.wav", 30);
        sampler::kits::addRecent ("recentFolders", "C:\\Samples\\Drums", 10);
        sampler::kits::setFavourites ({ "/music/loops", "D:\\" });
        seeds.push_back ({ "settings.xml", bytesOf (juce::File (sampler::kits::settingsTestRoot)) });
        sampler::kits::settingsTestRoot = {};
        return seeds;
    }

    sampler::presetsTestRoot = presets.getFullPathName();
    sampler::kitsTestRoot = kits.getFullPathName();
    {
        // The processor lives only in this block, so it is gone before the files are read and the
        // roots are cleared.
        sampler::TembrixProcessor p;
        p.setCurrentProgram (1);
        sampler::Zone outside;
        // A zone on the single key 50 that points to a sound which is not there, so the saved kit
        // also holds a path to a missing file.
        outside.path = "/no/such/sound.wav";
        outside.keyLow = outside.keyHigh = outside.root = 50;
        auto zones = p.editing().zones();
        zones.push_back (outside);
        p.editing().setZones (std::move (zones));
        // One name gives two files, read back below: Drums/Dusty/kit.tbkit under the kits and
        // Drums/Dusty.tbpreset under the presets.
        p.kitFiles().saveKitWithPreset ("Drums/Dusty");
        p.savePreset ("Plain");
    }
    if (target == "tembrix_kit_file")
        seeds.push_back ({ "kit.tbkit", bytesOf (kits.getChildFile ("Drums/Dusty/kit.tbkit")) });
    else if (target == "tembrix_preset")
    {
        seeds.push_back ({ "with-kit.tbpreset", bytesOf (presets.getChildFile ("Drums/Dusty.tbpreset")) });
        seeds.push_back ({ "plain.tbpreset", bytesOf (presets.getChildFile ("Plain.tbpreset")) });
    }
    else if (target == "tembrix_bundle")
    {
        const auto bundle = scratch.dir.getChildFile ("set.tembrix");
        // A failed export gives no seed instead of an empty one.
        if (sampler::kits::exportBundle ({ "Drums/Dusty", "Plain" }, bundle, presets, kits))
            seeds.push_back ({ "set.tembrix", bytesOf (bundle) });
    }
    sampler::presetsTestRoot = sampler::kitsTestRoot = {};
    return seeds;
}
} // namespace qv::fuzz
