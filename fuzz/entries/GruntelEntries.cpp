// The bass synthesizer's readers: its host state, its preset files and its macro-set files, and
// the seeds made from its own saves.

#include "fuzz/entries/RoundTrip.h"
#include "fuzz/entries/Seeds.h"
#include "fuzz/entries/Targets.h"

#include "bass/processor/GruntelPresets.h"
#include "bass/processor/GruntelProcessor.h"
#include "bass/processor/MacroSets.h"

namespace qv::fuzz
{
namespace
{
// The entries below delete their folder when they finish, so it has to be made again for the next
// input. Zero bytes leave no file at all, because replaceWithData then deletes the target.
bool writeFile (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (data, size);
}

// The result of the read is not checked and a missing file gives an empty block, so the seeds call
// this only after a save has returned true.
juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock m;
    f.loadFileAsData (m);
    return m;
}

// One line per tree lets two sets be compared as plain strings and printed under each other in a
// fault.
juce::String singleLine (const juce::ValueTree& tree)
{
    const auto xml = tree.createXml();
    return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String();
}
} // namespace

std::string gruntelState (const std::uint8_t* data, std::size_t size) { return stateRoundTrip<bass::GruntelProcessor> (data, size); }

// An accepted preset must survive a save and restore. A refused one must leave the name and the
// edited flag alone, and the processor must still render.
std::string gruntelPreset (const std::uint8_t* data, std::size_t size)
{
    const auto folder = bass::presetsFolder();
    if (! writeFile (folder.getChildFile ("Fuzzed.vdpreset"), data, size))
        return "the preset file could not be written";

    std::string fault;
    auto& first = kept<bass::GruntelProcessor> (0);
    // The processor in slot 0 carries its state over from earlier inputs, so a refusal can only be
    // judged against values read just before the load.
    const auto before = first.getPresetName();
    const bool editedBefore = first.hasUnsavedEdits();
    // No separate render is needed on success, since checkStableSave renders a block of the first
    // processor before it saves.
    if (first.loadPresetFile ("Fuzzed"))
        fault = checkStableSave (first, kept<bass::GruntelProcessor> (otherSlot()));
    else if (first.getPresetName() != before || first.hasUnsavedEdits() != editedBefore)
        fault = "a preset file that was refused changed the sound";
    else
        fault = renderOneBlock (first);
    // Reached by passes and faults alike, and removes the whole folder, so no file is left for the
    // next input to find.
    folder.deleteRecursively();
    return fault;
}

std::string gruntelMacroSet (const std::uint8_t* data, std::size_t size)
{
    const auto folder = bass::macrosFolder();
    if (! writeFile (folder.getChildFile ("Fuzzed.vdmacros"), data, size))
        return "the macro-set file could not be written";

    std::string fault;
    auto& first = kept<bass::GruntelProcessor> (0);
    if (first.loadMacroSetFile ("Fuzzed"))
    {
        // Read before the save, so that the set loaded from "Again" is compared with the one that
        // was in memory.
        const auto loaded = singleLine (first.modulation().makeMacroSet());
        if (! first.saveMacroSetFile ("Again"))
            fault = "a loaded macro set could not be saved again";
        else
        {
            // The set can reach this processor only through the saved file, as otherSlot returns 1
            // or 2 and the first sits in slot 0.
            auto& second = kept<bass::GruntelProcessor> (otherSlot());
            if (! second.loadMacroSetFile ("Again"))
                fault = "a macro set we saved does not load";
            else if (const auto reloaded = singleLine (second.modulation().makeMacroSet()); reloaded != loaded)
                fault = "a saved macro set loads differently:\n  first:  " + loaded.toStdString()
                        + "\n  second: " + reloaded.toStdString();
        }
    }
    // Runs for a refused file as well. The test for an empty fault keeps a message found above
    // from being overwritten.
    if (fault.empty())
        fault = renderOneBlock (first);
    folder.deleteRecursively();
    return fault;
}

// A target name that matches none of the three gives an empty list.
std::vector<Seed> gruntelSeeds (const std::string& target)
{
    std::vector<Seed> seeds;
    if (target == "gruntel_state")
    {
        // A few programs with macros, routes and a remembered edit in them.
        for (int i : { 0, 1, 8, 36 })
        {
            bass::GruntelProcessor p;
            p.setCurrentProgram (i);
            p.applyFactoryMacroSet (i % 12);
            p.addLfoRoute (1, "cutoff", 0.4f);
            // The program changes after the edits, so the state is saved while another program is
            // current. For i = 36 the macro set is 36 % 12 = 0 and the program moved to is 39 % 37
            // = 2.
            p.setCurrentProgram ((i + 3) % 37);
            juce::MemoryBlock m;
            p.getStateInformation (m);
            seeds.push_back ({ "program-" + std::to_string (i) + ".state", m });
        }
    }
    else if (target == "gruntel_preset")
    {
        const auto folder = bass::presetsFolder();
        for (int i : { 0, 9, 20 })
        {
            bass::GruntelProcessor p;
            p.setCurrentProgram (i);
            p.applyFactoryMacroSet (i % 12);
            p.addLfoRoute (0, "emphasis", -0.3f);
            // Each round saves under the same name, so the bytes are copied out before the next
            // round replaces the file.
            if (p.savePreset ("Seed"))
                seeds.push_back ({ "program-" + std::to_string (i) + ".vdpreset", bytesOf (folder.getChildFile ("Seed.vdpreset")) });
        }
        folder.deleteRecursively();
    }
    else if (target == "gruntel_macro_set")
    {
        const auto folder = bass::macrosFolder();
        for (int i : { 0, 5, 10 })
        {
            bass::GruntelProcessor p;
            // The save is tried only once the set has been applied, so a set that is refused adds
            // no seed.
            if (p.applyFactoryMacroSet (i) && p.saveMacroSetFile ("Seed"))
                seeds.push_back ({ "set-" + std::to_string (i) + ".vdmacros", bytesOf (folder.getChildFile ("Seed.vdmacros")) });
        }
        folder.deleteRecursively();
    }
    return seeds;
}
} // namespace qv::fuzz
