// The ducker's host state and its preset files (".nbpreset"), and the seeds made from its own
// saves. A preset never moves the session's values (the trim and the bypass), one that is refused
// changes nothing, and a profile a preset brings along joins the user's as one that applies.

#include "fuzz/entries/RoundTrip.h"
#include "fuzz/entries/Seeds.h"
#include "fuzz/entries/Targets.h"
#include "fuzz/entries/dynamics/Checks.h"
#include "fuzz/entries/dynamics/NebbitChecks.h"
#include "fuzz/entries/readers/Scratch.h"

#include "ducker/processor/NebbitParameters.h"
#include "ducker/processor/NebbitProcessor.h"
#include "ducker/processor/Profiles.h"

namespace qv::fuzz
{
namespace
{
using ducker::NebbitProcessor;

const juce::StringArray sessionIds { ducker::ids::trim, ducker::ids::bypass };

juce::MemoryBlock stateOf (NebbitProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

// A profile of the user's, as a learn saves it: with both pitches.
ducker::Profile learned (const juce::String& name, float gap)
{
    return { name, gap, -5.5f, 140.0f, 52.5f, 41.25f };
}
} // namespace

std::string nebbitState (const std::uint8_t* data, std::size_t size) { return stateRoundTrip<NebbitProcessor> (data, size); }

std::string nebbitPreset (const std::uint8_t* data, std::size_t size)
{
    const auto folder = ducker::presetsFolder();
    if (! writeBytes (folder.getChildFile ("Fuzzed.nbpreset"), data, size))
        return "the preset file could not be written";

    auto& p = kept<NebbitProcessor> (0);
    // Away from their defaults, so that a preset that moved one of them shows.
    p.setParameterValue (ducker::ids::trim, -3.5f);
    const auto session = plainValues (p.parameters(), sessionIds);
    const auto before = parameterValues (p);
    const auto presetBefore = p.getPresetName(), profileBefore = p.getProfileName();

    std::string fault;
    const bool loaded = p.loadPresetFile ("Fuzzed");
    if (plainValues (p.parameters(), sessionIds) != session)
        fault = "a preset moved the trim or the bypass";
    else if (! loaded && (parameterValues (p) != before || p.getPresetName() != presetBefore || p.getProfileName() != profileBefore))
        fault = "a refused preset changed the sound, the preset's name or the profile";
    else if (loaded && (p.getPresetName() != "Fuzzed" || ! p.presetIsUser().load()))
        fault = "a loaded preset did not become the current one";
    if (fault.empty())
        fault = checkParameterValues (p);
    if (fault.empty() && loaded)
    {
        const auto profile = p.getProfileName();
        fault = checkPresetResave (p, [&p] (const char* name) { return p.savePresetFile (name); },
                                   [&p] (const char* name) { return p.loadPresetFile (name); });
        if (fault.empty() && p.getProfileName() != profile)
            fault = "a preset saved from a loaded one names another profile";
    }
    if (fault.empty())
        fault = loaded ? checkStableSave (p, kept<NebbitProcessor> (otherSlot())) : renderOneBlock (p);
    if (fault.empty())
        fault = checkUserProfilesApply (p, kept<NebbitProcessor> (otherSlot()));
    folder.deleteRecursively();
    ducker::profilesFile().deleteFile();
    return fault;
}

std::vector<Seed> nebbitSeeds (const std::string& target)
{
    std::vector<Seed> seeds;
    if (target == "nebbit_state")
    {
        // Every program, edited after it was chosen, so that the edit guard has a baseline to
        // keep; and a user preset loaded over an edit, with a profile of the user's current.
        for (int i = 0; i < (int) ducker::factoryPresets().size(); ++i)
        {
            NebbitProcessor p;
            p.setCurrentProgram (i);
            p.setParameterValue (ducker::ids::depth, -20.0f + (float) i);
            if (i % 3 == 1)
                p.applyProfile (ducker::builtInStyles()[(size_t) i % ducker::builtInStyles().size()]);
            p.setUiTab (i % 2 == 0 ? "DUCK" : "PROFILE");
            seeds.push_back ({ "program-" + std::to_string (i) + ".state", stateOf (p) });
        }
        NebbitProcessor p;
        const auto mine = learned ("My Room", 9.0f);
        if (ducker::saveUserProfile (mine))
        {
            p.applyProfile (mine);
            if (p.savePresetFile ("Bass/Tight"))
            {
                p.setParameterValue (ducker::ids::split, 140.0f);
                if (p.loadPresetFile ("Bass/Tight"))
                    seeds.push_back ({ "user-preset-over-an-edit.state", stateOf (p) });
            }
        }
    }
    else if (target == "nebbit_preset")
    {
        for (int i : { 0, 3, 7 })
        {
            NebbitProcessor p;
            p.setCurrentProgram (i);
            if (p.savePresetFile ("Seed"))
                seeds.push_back ({ "program-" + std::to_string (i) + ".nbpreset", bytesOf (ducker::presetsFolder().getChildFile ("Seed.nbpreset")) });
        }
        // A preset saved on a profile of the user's carries it along; a factory preset put into
        // a folder is written without the "full" mark.
        NebbitProcessor p;
        const auto mine = learned ("Club Mix", 7.0f);
        if (ducker::saveUserProfile (mine))
        {
            p.applyProfile (mine);
            if (p.savePresetFile ("Seed"))
                seeds.push_back ({ "with-a-profile.nbpreset", bytesOf (ducker::presetsFolder().getChildFile ("Seed.nbpreset")) });
        }
        const auto copied = p.copyPresetToFolder (5, {}, "Factory", false);
        if (copied.isNotEmpty())
            seeds.push_back ({ "factory-copy.nbpreset", bytesOf (ducker::presetsFolder().getChildFile (copied + ".nbpreset")) });
    }
    else if (target == "nebbit_profiles")
    {
        // As saves write it: one profile, then three, a set of targets and two learned ones.
        ducker::saveUserProfile (learned ("Kick Heavy", 10.0f));
        seeds.push_back ({ "one.xml", bytesOf (ducker::profilesFile()) });
        ducker::saveUserProfile ({ "Sub Only", 4.0f, 0.0f, 220.0f, 0.0f, 0.0f });
        ducker::saveUserProfile (learned ("Live Room / Take 2", -2.5f));
        seeds.push_back ({ "three.xml", bytesOf (ducker::profilesFile()) });
    }
    ducker::presetsFolder().deleteRecursively();
    ducker::profilesFile().deleteFile();
    return seeds;
}
} // namespace qv::fuzz
