// The compressor's readers: its host state and its preset files (".qvpreset"), and the seeds made
// from its own saves. A preset never moves the session's values (the output, the bypass, the band
// solo), and one that is refused changes nothing.

#include "fuzz/entries/RoundTrip.h"
#include "fuzz/entries/Seeds.h"
#include "fuzz/entries/Targets.h"
#include "fuzz/entries/dynamics/Checks.h"
#include "fuzz/entries/readers/Scratch.h"

#include "compressor/processor/FactoryPresets.h"
#include "compressor/processor/SquovalPresets.h"
#include "compressor/processor/SquovalProcessor.h"

namespace qv::fuzz
{
namespace
{
using compressor::SquovalProcessor;

const juce::StringArray sessionIds { "output", "bypass", "bandsolo" };

juce::MemoryBlock stateOf (SquovalProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}
} // namespace

std::string squovalState (const std::uint8_t* data, std::size_t size) { return stateRoundTrip<SquovalProcessor> (data, size); }

std::string squovalPreset (const std::uint8_t* data, std::size_t size)
{
    const auto folder = compressor::presetsFolder();
    if (! writeBytes (folder.getChildFile ("Fuzzed.qvpreset"), data, size))
        return "the preset file could not be written";

    auto& p = kept<SquovalProcessor> (0);
    // Away from their defaults, so that a preset that moved one of them shows.
    p.setParameterValue ("output", -4.5f);
    p.setParameterValue ("bandsolo", 2.0f);
    const auto session = plainValues (p.parameters(), sessionIds);
    const auto before = parameterValues (p);
    const auto nameBefore = p.getPresetName();
    const bool userBefore = p.isPresetUser();

    std::string fault;
    const bool loaded = p.loadPresetFile ("Fuzzed");
    if (plainValues (p.parameters(), sessionIds) != session)
        fault = "a preset moved the output, the bypass or the band solo";
    else if (! loaded && (parameterValues (p) != before || p.getPresetName() != nameBefore || p.isPresetUser() != userBefore))
        fault = "a refused preset changed the sound or the preset's name";
    else if (loaded && (p.getPresetName() != "Fuzzed" || ! p.isPresetUser()))
        fault = "a loaded preset did not become the current one";
    if (fault.empty())
        fault = checkParameterValues (p);
    if (fault.empty() && loaded)
        fault = checkPresetResave (p, [&p] (const char* name) { return p.savePresetFile (name); },
                                   [&p] (const char* name) { return p.loadPresetFile (name); });
    if (fault.empty())
        fault = loaded ? checkStableSave (p, kept<SquovalProcessor> (otherSlot())) : renderOneBlock (p);
    folder.deleteRecursively();
    return fault;
}

std::vector<Seed> squovalSeeds (const std::string& target)
{
    std::vector<Seed> seeds;
    if (target == "squoval_state")
    {
        // Every program, edited after it was chosen, so that the edit guard has a baseline to
        // keep; and a user preset loaded over an edit, which the guard remembers.
        for (int i = 0; i < (int) compressor::factoryPresets().size(); ++i)
        {
            SquovalProcessor p;
            p.setCurrentProgram (i);
            p.setParameterValue ("thresh", -30.0f + (float) i);
            seeds.push_back ({ "program-" + std::to_string (i) + ".state", stateOf (p) });
        }
        SquovalProcessor p;
        p.setParameterValue ("bands", 1.0f);
        p.setParameterValue ("xlow", 180.0f);
        if (p.savePresetFile ("Drums/Glue"))
        {
            p.setParameterValue ("ratio", 8.0f);
            if (p.loadPresetFile ("Drums/Glue"))
                seeds.push_back ({ "user-preset-over-an-edit.state", stateOf (p) });
        }
    }
    else if (target == "squoval_preset")
    {
        for (int i : { 0, 4, 9 })
        {
            SquovalProcessor p;
            p.setCurrentProgram (i);
            p.setParameterValue ("bands", (float) (i % 2));
            if (p.savePresetFile ("Seed"))
                seeds.push_back ({ "program-" + std::to_string (i) + ".qvpreset", bytesOf (compressor::presetsFolder().getChildFile ("Seed.qvpreset")) });
        }
        // A factory preset put into a folder is written without the "full" mark.
        SquovalProcessor p;
        const auto copied = p.copyPresetToFolder (2, {}, "Factory", false);
        if (copied.isNotEmpty())
            seeds.push_back ({ "factory-copy.qvpreset", bytesOf (compressor::presetsFolder().getChildFile (copied + ".qvpreset")) });
    }
    compressor::presetsFolder().deleteRecursively();
    return seeds;
}
} // namespace qv::fuzz
