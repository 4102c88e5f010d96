// The kit's message-thread-only members (the kit service's, the zone list's through it, the kit
// edits', the kit files', the loading's, the drops', the modes', the grooves', the imports' and the
// takes') fail their check when another thread calls them, in every build the suite runs in, and
// pass on the message thread: the test's main thread, where the processor was made. The
// modulation's block members likewise want the thread that ran the last block.

#include "sampler/processor/TembrixProcessor.h"
#include "testing/ThreadChecks.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
TEST (TembrixKitThreads, KitMembersFailTheirCheckOffTheMessageThread)
{
    TembrixProcessor processor;
    processor.kitState().buildStarterKit();
    ASSERT_GE (processor.kit().list().size(), 2);

    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    auto& kit = processor.editing();
    auto& edits = processor.kitEdits();
    auto& files = processor.kitFiles();
    auto& loading = processor.loading();
    auto& modes = processor.modes();
    const auto noKit = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no kit in this folder");
    const Case cases[] = {
        { "kit rename", [&] { kit.rename ("other"); } },
        { "kit baseline", [&] { kit.setBase (processor.kitState().kitAsText()); } },
        { "kit previous", [&] { (void) kit.takePrevious(); } },
        { "kit undo texts", [&] { (void) kit.versions().currentKit(); } },
        { "sound edit", [&] { kit.editZone (0, [] (Zone& z) { z.keyLow = 40; }); } },
        { "sounds changed in place", [&] { kit.changeZones ([] (std::vector<Zone>&) { return true; }); } },
        { "newest spread sound", [&] { kit.setLastSpreadZoneId (1); } },
        { "retired lists freed", [&] { (void) kit.freeRetired(); } },
        { "kit loading for a preset", [&] { kit.setLoadingForPreset (true); } },
        { "kit edit of a sound's keys", [&] { edits.setZoneKeys (1, 50, 52); } },
        { "kit edit of an output", [&] { edits.setZoneOutput (0, 2); } },
        { "sounds on a key", [&] { (void) edits.zonesOnKey (60); } },
        { "outputs spread", [&] { (void) edits.spreadOutputs (true); } },
        { "kit mode", [&] { modes.setKitMode (PlayMode::melodic); } },
        { "sound mode", [&] { modes.setSoundMode (0, PlayMode::beats); } },
        { "kit transposed", [&] { (void) modes.transposeKit (0); } },
        { "kit moved to a key", [&] { (void) modes.moveKitTo (modes.lowestKitKey()); } },
        { "kit loaded", [&] { (void) files.loadKit (noKit, "none"); } },
        { "previous kit swapped in", [&] { (void) files.swapToPreviousKit(); } },
        { "loader results", [&] { loading.collectLoadedSamples(); } },
        { "a file on a key", [&] { (void) loading.addFileOnKey ({}, 40); } },
        { "a drop", [&] { (void) processor.drops().addDroppedFiles ({}, 40); } },
    };

    qtest::CaughtChecks caught;
    for (const auto& c : cases)
    {
        qtest::expectMessageThreadOnly (caught, c.what, c.call);
    }
}

TEST (TembrixKitThreads, KitStateMembersFailTheirOwnCheckOffTheMessageThread)
{
    // Each of these reaches the kit's checked members too: the first check to fail must be the
    // kit state's own, at the member's entry, or a member that skipped it would pass unseen.
    TembrixProcessor processor;
    processor.kitState().buildStarterKit();
    auto& state = processor.kitState();
    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        { "kit edited", [&] { (void) state.isKitEdited(); } },
        { "built-in kit", [&] { state.loadBuiltinKit ("drums"); } },
        { "starter kit", [&] { state.buildStarterKit(); } },
        { "fresh start keeping the sounds", [&] { state.startFresh (true); } },
        { "fresh start", [&] { state.startFresh (false); } },
    };

    qtest::CaughtChecks caught;
    for (const auto& c : cases)
    {
        qtest::expectMessageThreadOnly (caught, c.what, c.call);
        EXPECT_TRUE (juce::String (caught.firstFile()).endsWith ("KitState.cpp")) << c.what << ": " << caught.firstFile();
    }
}

TEST (TembrixKitThreads, GroovesImportsAndTakesFailTheirOwnCheckOffTheMessageThread)
{
    // These reach the kit's and the kit files' checked members too: the first check to fail must
    // be the service's own, at the member's entry.
    TembrixProcessor processor;
    processor.kitState().buildStarterKit();
    processor.prepareToPlay (48000.0, 256);
    auto& grooves = processor.grooves();
    auto& imports = processor.imports();
    auto& preview = processor.preview();
    const auto noFile = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no such drum file.mid");
    struct Case
    {
        const char* what;
        const char* file;
        std::function<void()> call;
    };
    const Case cases[] = {
        { "groove exists", "GrooveService.cpp", [&] { (void) grooves.grooveExists ("no such groove", false); } },
        { "groove saved", "GrooveService.cpp", [&] { (void) grooves.saveGroove ("a groove"); } },
        { "groove kit saved", "GrooveService.cpp", [&] { (void) grooves.saveGrooveKit (""); } },
        { "pattern as a groove", "GrooveService.cpp", [&] { (void) grooves.patternToGroove (0); } },
        { "groove of an entry", "GrooveService.cpp", [&] { (void) grooves.grooveFromEntry ({}); } },
        { "drum file read", "GrooveService.cpp", [&] { (void) grooves.importMidiDrums (noFile); } },
        { "groove on the sounds", "GrooveService.cpp", [&] { (void) grooves.placeGrooveOnSounds ({}); } },
        { "groove with its sounds", "GrooveService.cpp", [&] { (void) grooves.loadGrooveWithSounds ({}); } },
        { "import started", "ImportService.cpp", [&] { imports.startImport (noFile.getFullPathName(), -1); } },
        { "import applied", "ImportService.cpp", [&]
          {
              importer::ImportedInstrument record;
              record.writeProblem = "the disk is full";
              imports.applyImport (noFile.getFullPathName(), std::move (record));
          } },
        { "take buffers", "PreviewService.cpp", [&] { preview.prepareTakeBuffers(); } },
        { "record pressed", "PreviewService.cpp", [&] { preview.pressRecord(); } },
        { "side-chain take armed", "PreviewService.cpp", [&] { preview.armSideChainTake(); } },
        { "take saved", "PreviewService.cpp", [&] { (void) preview.saveTake(); } },
        { "take as a sound", "PreviewService.cpp", [&] { (void) preview.addTakeAsSound ({}, 0); } },
    };

    qtest::CaughtChecks caught;
    for (const auto& c : cases)
        qtest::expectOwnMessageThreadCheck (caught, c.what, c.file, c.call);
}

TEST (TembrixKitThreads, BlockModulationFailsItsCheckOffTheAudioThread)
{
    TembrixProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), 256);
    juce::MidiBuffer midi;

    qtest::CaughtChecks caught;
    qtest::onOtherThread ([&]
    {
        processor.processBlock (buffer, midi); // this thread is now the audio thread
        (void) processor.modulation().copyForBlock();
    });
    EXPECT_EQ (caught.count(), 0) << "on the thread that ran the block";

    (void) processor.modulation().copyForBlock();
    EXPECT_EQ (caught.count(), 1) << "on the message thread, after a block ran elsewhere";
    EXPECT_EQ (caught.lastWanted(), "audio thread");
}
} // namespace qv::sampler
