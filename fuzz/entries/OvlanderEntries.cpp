// The chord and style player's readers: its host state, its preset files and its progression
// library file, and the seeds made from its own saves.

#include "fuzz/entries/RoundTrip.h"
#include "fuzz/entries/Seeds.h"
#include "fuzz/entries/Targets.h"

#include "chords/Progression.h"
#include "chords/host/UserProgressions.h"
#include "framework/xml/SafeXml.h"
#include "styleplayer/processor/OvlanderLibrary.h"
#include "styleplayer/processor/OvlanderPresetFiles.h"
#include "styleplayer/processor/OvlanderProcessor.h"

namespace qv::fuzz
{
namespace
{
using styleplayer::OvlanderProcessor;

auto makeOvlander() { return std::unique_ptr<juce::AudioProcessor> (std::make_unique<OvlanderProcessor>()); }

bool writeFile (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (data, size);
}

juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock m;
    f.loadFileAsData (m);
    return m;
}

bool fitsOneField (const juce::String& text)
{
    return ! text.containsAnyOf ("\t\r\n") && text.length() <= chords::prog::maxFieldLength;
}

chords::prog::Progression walk (const juce::String& name, const juce::String& steps)
{
    chords::prog::Progression p;
    p.genre = "Yours";
    p.name = name;
    p.steps = chords::prog::stepsFromText (steps);
    return p;
}
} // namespace

std::string ovlanderState (const std::uint8_t* data, std::size_t size)
{
    return stateRoundTrip<OvlanderProcessor> (data, size);
}

std::string ovlanderPreset (const std::uint8_t* data, std::size_t size)
{
    // A full preset may bring a progression into the library beside it: both go afterwards.
    const auto folder = styleplayer::presetsFolder();
    if (! writeFile (folder.getChildFile ("Fuzzed.ovpreset"), data, size))
        return "the preset file could not be written";

    std::string fault;
    {
        OvlanderProcessor first;
        const auto before = first.getPresetName();
        if (first.loadPresetFile ("Fuzzed"))
            fault = checkStableSave (first, makeOvlander);
        else if (first.getPresetName() != before || first.editGuard.isEdited (first))
            fault = "a preset file that was refused changed the sound";
        else
            fault = renderOneBlock (first);
        for (const auto& p : first.library.userProgressions)
            if (fault.empty() && ! fitsOneField (p.name))
                fault = "a progression a preset brought has a name the library file cannot hold";
    }
    folder.deleteRecursively();
    return fault;
}

std::string ovlanderLibrary (const std::uint8_t* data, std::size_t size)
{
    const auto file = styleplayer::progressionsFile();
    if (! writeFile (file, data, size))
        return "the library file could not be written";

    std::string fault;
    {
        OvlanderProcessor first;
        const auto& lib = first.library;
        for (const auto& p : lib.userProgressions)
            if (! fitsOneField (p.name) || ! fitsOneField (p.style) || ! fitsOneField (p.source) || ! fitsOneField (p.folder))
                fault = "a progression read from the file keeps a tab, a line break or an overlong text";
            else if (p.steps.empty() || p.steps.size() > (size_t) chords::prog::maxSteps)
                fault = "a progression read from the file has no steps or too many";
        for (const auto& list : { lib.favouriteProgressions, lib.progressionFolders })
            for (const auto& s : list)
                if (! fitsOneField (s))
                    fault = "a favourite or folder read from the file keeps a tab, a line break or an overlong text";

        const bool readable = qv::xml::checkedText (data, size).has_value();
        if (fault.empty() && ! readable)
        {
            // A file that is not text is never replaced: the save refuses and the bytes stay.
            juce::MemoryBlock after;
            if (first.saveUserProgressions())
                fault = "a library file that is not text was replaced by a save";
            else if (! file.loadFileAsData (after) || after != juce::MemoryBlock (data, size))
                fault = "a library file that is not text was changed by a refused save";
        }
        else if (fault.empty())
        {
            // Written once, the file reads back as it is and a second instance writes the same bytes.
            if (! first.saveUserProgressions())
                fault = "the library could not be saved";
            else
            {
                const auto once = file.loadFileAsString();
                OvlanderProcessor second;
                if (! second.saveUserProgressions())
                    fault = "the library could not be saved again";
                else if (const auto twice = file.loadFileAsString(); twice != once)
                    fault = "a saved library saves differently:\n  first:  " + once.toStdString() + "\n  second: " + twice.toStdString();
            }
        }
    }
    styleplayer::presetsFolder().deleteRecursively();
    return fault;
}

std::vector<Seed> ovlanderSeeds (const std::string& target)
{
    std::vector<Seed> seeds;
    if (target == "ovlander_state")
    {
        for (int i : { 0, 7, 30 })
        {
            OvlanderProcessor p;
            p.setCurrentProgram (i);
            p.chordPlayer.catchList.caught = { { 60, 64, 67 }, { 62, 65, 69 } };
            p.setProgression (walk ("Seed Walk", "4:0,4,7;2:r;2:5,9,12"));
            p.macros().setMacroName (0, "Open");
            p.setCurrentProgram ((i + 5) % p.getNumPrograms());
            juce::MemoryBlock m;
            p.getStateInformation (m);
            seeds.push_back ({ "program-" + std::to_string (i) + ".state", m });
        }
    }
    else if (target == "ovlander_preset")
    {
        const auto folder = styleplayer::presetsFolder();
        for (int i : { 0, 12, 40 })
        {
            OvlanderProcessor p;
            p.setCurrentProgram (i);
            p.setProgression (walk ("Preset Walk " + juce::String (i), "4:0,3,7;4:-2,2,5"));
            if (p.savePreset ("Seed"))
                seeds.push_back ({ "program-" + std::to_string (i) + ".ovpreset", bytesOf (folder.getChildFile ("Seed.ovpreset")) });
        }
        folder.deleteRecursively();
    }
    else if (target == "ovlander_library")
    {
        OvlanderProcessor p;
        p.library.favouriteProgressions.add ("Jazz/Blue Hour");
        p.library.progressionFolders.add ("Sketches");
        auto a = walk ("Walk", "4:0,4,7;2:r;1.5:2,5,9");
        a.folder = "Sketches";
        a.source = "take";
        a.style = "Soul";
        p.library.userProgressions.push_back (a);
        p.library.userProgressions.push_back (walk ("Plain", "4:0,3,7"));
        if (p.saveUserProgressions())
            seeds.push_back ({ "two.txt", bytesOf (styleplayer::progressionsFile()) });
        styleplayer::presetsFolder().deleteRecursively();
    }
    return seeds;
}
} // namespace qv::fuzz
