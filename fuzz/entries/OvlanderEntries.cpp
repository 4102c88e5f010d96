// The chord and style player's readers: its host state and its preset files, and the seeds made
// from its own saves (its progression library file is read in readers/OvlanderLibraryReader.cpp).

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

// The folder may be gone, since the preset entry and the seeds delete it when they are done. Empty
// input leaves no file, as replaceWithData deletes the target for zero bytes.
bool writeFile (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (data, size);
}

// A file that is missing yields an empty block and no error, so callers check that the save
// succeeded first.
juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock m;
    f.loadFileAsData (m);
    return m;
}

// Tabs and line breaks are refused because they would split the field. The length counts
// characters, and a text of exactly maxFieldLength still fits.
bool fitsOneField (const juce::String& text)
{
    return ! text.containsAnyOf ("\t\r\n") && text.length() <= chords::prog::maxFieldLength;
}

// Fields not set here keep their defaults; the library seed fills in folder, source and style
// itself.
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

// The outcome of the load picks the check: a stable save if it was accepted, an unchanged name and
// edited flag plus a rendered block if it was refused. The library is examined in both cases.
std::string ovlanderPreset (const std::uint8_t* data, std::size_t size)
{
    // A full preset may bring a progression into the library beside it: both go afterwards.
    const auto folder = styleplayer::presetsFolder();
    if (! writeFile (folder.getChildFile ("Fuzzed.ovpreset"), data, size))
        return "the preset file could not be written";

    std::string fault;
    auto& first = kept<OvlanderProcessor> (0);
    first.loadUserProgressions(); // as a new instance finds it: the folder went with the last input
    // Read after the library is reloaded, so that a change made by the reload is not blamed on the
    // refused preset.
    const auto before = first.getPresetName();
    const bool editedBefore = first.editGuard().isEdited (first);
    if (first.loadPresetFile ("Fuzzed"))
        fault = checkStableSave (first, kept<OvlanderProcessor> (otherSlot()));
    else if (first.getPresetName() != before || first.editGuard().isEdited (first) != editedBefore)
        fault = "a preset file that was refused changed the sound";
    else
        fault = renderOneBlock (first);
    // Looks at the whole user library after the checks above, and reports a bad name only if they
    // found no fault.
    for (const auto& p : first.library().userProgressions)
        if (fault.empty() && ! fitsOneField (p.name))
            fault = "a progression a preset brought has a name the library file cannot hold";
    // Must come after the last use of the files, and also takes the progression library with it,
    // so the next input starts without either.
    folder.deleteRecursively();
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
            // The program is chosen before the edits, so the caught chords, progression and macro
            // name are applied on top of it.
            p.setCurrentProgram (i);
            p.chordPlayer().catchList.caught = { { 60, 64, 67 }, { 62, 65, 69 } };
            p.setProgression (walk ("Seed Walk", "4:0,4,7;2:r;2:5,9,12"));
            p.macros().setMacroName (0, "Open");
            // Moves to another program before saving. Taking the remainder by the processor's own
            // count keeps the index in range if programs are added or removed.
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
            // The number in the name gives each seed a progression of its own, such as "Preset
            // Walk 12", and the second chord puts a negative number into the steps.
            p.setProgression (walk ("Preset Walk " + juce::String (i), "4:0,3,7;4:-2,2,5"));
            if (p.savePreset ("Seed"))
                seeds.push_back ({ "program-" + std::to_string (i) + ".ovpreset", bytesOf (folder.getChildFile ("Seed.ovpreset")) });
        }
        folder.deleteRecursively();
    }
    else if (target == "ovlander_library")
    {
        OvlanderProcessor p;
        p.library().favouriteProgressions.add ("Jazz/Blue Hour");
        p.library().progressionFolders.add ("Sketches");
        // This progression has folder, source and style filled in and a fractional 1.5 in its
        // steps. The "Plain" one leaves those fields at their defaults, so the file holds a full
        // entry and a bare one.
        auto a = walk ("Walk", "4:0,4,7;2:r;1.5:2,5,9");
        a.folder = "Sketches";
        a.source = "take";
        a.style = "Soul";
        p.library().userProgressions.push_back (a);
        p.library().userProgressions.push_back (walk ("Plain", "4:0,3,7"));
        if (p.saveUserProgressions())
            seeds.push_back ({ "two.txt", bytesOf (styleplayer::progressionsFile()) });
        // Runs after the bytes have been copied into the seed, whether or not the save succeeded.
        styleplayer::presetsFolder().deleteRecursively();
    }
    return seeds;
}
} // namespace qv::fuzz
