/*
 * Makes the starting inputs by running the products' own save code and taking the bytes it
 * produces, from memory for host states and from a file for presets, macros and settings. seedsFor
 * picks the builder from the target's name, and writeSeeds calls it for each row of targets(),
 * giving each target its own folder. The builders that go through files save under the name
 * "Seed", read the bytes back and then delete what they saved, so they touch the real folders of
 * the running process.
 */
#include "fuzz/entries/Seeds.h"
#include "fuzz/entries/Targets.h"
#include "fuzz/entries/readers/Readers.h"

#include "clipper/processor/RazzekProcessor.h"
#include "framework/midilearn/Learner.h"
#include "framework/mod/tests/TestProcessor.h"
#include "framework/presets/Presets.h"
#include "framework/settings/Settings.h"
#include "kick/processor/ThumporaProcessor.h"
#include "meters/processor/LumetraProcessor.h"
#include "testing/TestProcessor.h"

namespace qv::fuzz
{
namespace
{
juce::MemoryBlock saveOf (juce::AudioProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

// Gives one seed more than there are programs: the state before a program is chosen, then one
// state for each.
template <typename Processor>
std::vector<Seed> programStates()
{
    std::vector<Seed> seeds;
    Processor p;
    seeds.push_back ({ "default.state", saveOf (p) });
    for (int i = 0; i < p.getNumPrograms(); ++i)
    {
        // A new processor for each program, so nothing an earlier program left behind gets into
        // this state.
        Processor q;
        q.setCurrentProgram (i);
        seeds.push_back ({ "program-" + std::to_string (i) + ".state", saveOf (q) });
    }
    return seeds;
}

// A file that does not exist gives an empty block, not an error, so callers check the save itself
// where it reports success.
juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock m;
    f.loadFileAsData (m);
    return m;
}

// The length leaves out the terminating zero, so the block holds the text's UTF-8 bytes alone.
juce::MemoryBlock textBlock (const juce::String& s) { return { s.toRawUTF8(), s.getNumBytesAsUTF8() }; }

std::vector<Seed> kickPresets()
{
    std::vector<Seed> seeds;
    const auto store = presets::Store::forProduct ("Thumpora");
    for (int i = 0; i < 3; ++i)
    {
        kick::ThumporaProcessor p;
        p.setCurrentProgram (i);
        // Each round saves under the same name, so the bytes are read here, before the next round
        // saves again. A program whose save fails gives no seed.
        if (p.savePreset ("Seed"))
            seeds.push_back ({ "program-" + std::to_string (i) + ".tppreset", bytesOf (presets::presetFile (store, "Seed") ) });
    }
    // Takes the whole root of the store with it, not just the "Seed" preset; run it only where the
    // store holds nothing worth keeping.
    store.root.deleteRecursively();
    return seeds;
}

std::vector<Seed> macroSets()
{
    modtest::TestProcessor p;
    std::vector<Seed> seeds;
    p.set ("macro1", 0.7f);
    if (p.model->saveMacroFile ("Seed"))
        seeds.push_back ({ "default.tsmacros", bytesOf (p.model->macroFolder().getChildFile ("Seed.tsmacros")) });
    // At most two moves, fewer when the model has fewer. They are applied to the same processor
    // one after the other, so the second starts from what the first left.
    for (int m = 0; m < p.model->moveCount() && m < 2; ++m)
        if (p.model->applyMove (m) && p.model->saveMacroFile ("Seed"))
            seeds.push_back ({ "move-" + std::to_string (m) + ".tsmacros", bytesOf (p.model->macroFolder().getChildFile ("Seed.tsmacros")) });
    p.model->macroFolder().deleteRecursively();
    return seeds;
}

std::vector<Seed> bindings()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (auto* id : { "drive", "volume", "mix" })
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, 0.0f, 1.0f, 0.5f));
    qtest::ParamProcessor processor (std::move (layout));

    // Declared after the processor it attaches to, so it is destroyed first. Each learn comes
    // right before the controller message meant for it: index 0 with controller 7, index 2 with
    // controller 74, and index 1 gets none.
    midilearn::Learner learner;
    learner.attach (processor, "Seed");
    learner.learn (0);
    learner.handleController (7, 64);
    learner.learn (2);
    learner.handleController (74, 10);
    learner.save();
    const auto file = midilearn::settingsFile ("Seed");
    std::vector<Seed> seeds { { "two.settings", bytesOf (file) } };
    file.deleteFile();
    return seeds;
}

std::vector<Seed> settingsFiles()
{
    // The path is asked for and read straight after this call, so the setter has to have written
    // the file by the time it returns.
    settings::setLastSaveFolder ("Seed", "Kicks/Deep");
    const auto file = settings::filePath ("Seed");
    std::vector<Seed> seeds { { "last-folder.settings", bytesOf (file) } };
    file.deleteFile();
    return seeds;
}
} // namespace

// The order of the tests matters: a rule for a whole prefix must come after the exact names that
// share it. rfind with position 0 matches only at the start of the name.
std::vector<Seed> seedsFor (const std::string& target)
{
    if (target.rfind ("squoval_", 0) == 0)
        return squovalSeeds (target);
    if (target.rfind ("nebbit_", 0) == 0)
        return nebbitSeeds (target);
    if (target == "razzek_state")
        return programStates<clipper::RazzekProcessor>();
    if (target == "lumetra_state")
        return programStates<meters::LumetraProcessor>();
    if (target == "thumpora_state")
        return programStates<kick::ThumporaProcessor>();
    if (target == "thumpora_preset")
        return kickPresets();
    if (target == "macro_set")
        return macroSets();
    if (target == "learner_bindings")
        return bindings();
    if (target == "settings_file")
        return settingsFiles();
    if (target == "lumetra_marks")
        return { { "three.txt", textBlock ("0|-14.0|1|Loud;0|-9.0|0|Peak;2|-23.0|3|LUFS") } };
    if (target == "preset_names")
        return { { "names.txt", textBlock ("Kicks/Deep One\nTight Warm\n  spaced / out  \nPunch (v2)") } };
    if (target == "groove_file")
        return grooveFileSeeds();
    if (target == "steps_state")
        return stepsStateSeeds();
    if (target == "midi_drum_file")
        return midiDrumFileSeeds();
    if (target == "sample_file")
        return sampleFileSeeds();
    if (target == "sample_flac_chunks")
        return sampleFlacChunksSeeds();
    if (target == "tembrix_state")
        return tembrixSeeds();
    if (target == "tembrix_sfz" || target == "tembrix_soundfont")
        return importSeeds (target);
    if (target == "tembrix_host_drop")
        return hostDropSeeds();
    if (target == "tembrix_dspreset" || target == "tembrix_mpc" || target == "tembrix_ableton" || target == "tembrix_bitwig" || target == "tembrix_exs")
        return instrumentSeeds (target);
    // Takes what the exact tests above left over, such as tembrix_kit_file and tembrix_bundle. An
    // exact test for a tembrix_ name placed below this one would not be reached.
    if (target.rfind ("tembrix_", 0) == 0)
        return tembrixFileSeeds (target);
    if (target == "gruntel_import")
        return gruntelImportSeeds();
    if (target == "ovlander_midi_file")
        return ovlanderMidiFileSeeds();
    if (target.rfind ("ovlander_", 0) == 0)
        return ovlanderSeeds (target);
    // Names that match nothing above end here too, not just the gruntel_ ones.
    return gruntelSeeds (target);
}

// Stops at the first failure and leaves in place what was already written. A target without seeds
// still gets its folder.
bool writeSeeds (const juce::File& folder)
{
    for (const auto& t : targets())
    {
        const auto dir = folder.getChildFile (t.name);
        if (! dir.createDirectory().wasOk())
            return false;
        for (const auto& [name, bytes] : seedsFor (t.name))
            if (! dir.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize()))
                return false;
    }
    return true;
}
} // namespace qv::fuzz
