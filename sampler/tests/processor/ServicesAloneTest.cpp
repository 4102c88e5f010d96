// The kit's modes and its loading side driven without a processor: a real kit and editing road
// over a host of the test's own, which keeps the mode parameter, the undo history (whose label is
// the kit's keys, so a step is taken exactly when the kit moved), the status lines and the sounds
// reported used.

#include "framework/shell/Processor.h"
#include "sampler/dsp/LiveService.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitModes.h"
#include "sampler/processor/KitSamples.h"
#include "sampler/processor/KitService.h"
#include "sampler/processor/LoadingService.h"
#include "sampler/processor/SampleResolver.h"
#include "sampler/processor/ServiceHost.h"
#include "sampler/processor/WindowValues.h"
#include "testing/TestProcessor.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
using namespace testfiles;

/** The kit's mode parameter alone, for the tree and the history to hang on. */
juce::AudioProcessorValueTreeState::ParameterLayout modeLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    // The last argument is the default's index, so a fresh tree stands on "Melodic". A test that
    // wants another mode sets the plain index, such as 0 for "Beats".
    l.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                         juce::StringArray { "Beats", "Melodic", "Voice", "Classic" }, 1));
    return l;
}

/** The kit, its editing road and a host for the services under test, wired as the processor
    wires them; installs resolve their samples through the loading service. */
struct Rig final : ServiceHost, KitEditing::Host
{
    Rig()
    {
        undo::Hooks hooks;
        // The label spells out the key ranges in list order: a kick on 36 and a snare on 38 read
        // "36-36 38-38 ". A changed gain or mode leaves this text as it was. The hook holds a
        // pointer to the rig, so a rig has to stay where it was built.
        hooks.label = [this]
        {
            juce::String keys;
            for (const auto& z : kit.list().zones())
                keys << z.keyLow << "-" << z.keyHigh << " ";
            return keys;
        };
        // Attached in the constructor's body, when all the members below exist, so the label hook
        // can read the kit from the first call on.
        undoHistory.attach (&modeOnly, std::move (hooks));
    }

    const shell::ThreadIds& threads() const noexcept override { return ids; }
    undo::History& history() noexcept override { return undoHistory; }
    void setStatus (const juce::String& message) override { statusLines.add (message); }
    void notifySoundUsed (const juce::String& path) override { used.add (path); }
    void notifySoundsUsed (const juce::StringArray& paths) override { used.addArray (paths); }
    juce::AudioProcessorValueTreeState& parameters() noexcept override { return modeOnly.tree; }
    void setPlain (const juce::String& id, float plainValue) override
    {
        // An id the tree does not know is passed over, since getParameter gives null for it.
        if (auto* p = modeOnly.tree.getParameter (id))
            shell::Processor::setPlain (*p, plainValue);
    }
    bool isOutputOn (int bus) const override { return bus == 0; }

    // Left empty because these tests look at keys, modes and loading; how step rows follow a kit
    // is checked with a whole processor.
    void syncStepRows() override {}

    /** The edit just made as a step now, rather than after the history's delay. */
    size_t undoSteps()
    {
        undoHistory.commit();
        return undoHistory.undoSteps().size();
    }
    juce::String lastStatus() const { return statusLines.isEmpty() ? juce::String() : statusLines[statusLines.size() - 1]; }

    /** The drop of several sounds that waits for its files; laying it out keeps what it had. */
    struct Drop final : LoadingService::WaitingDrop
    {
        // Hands out the plan itself, not a copy, so samples the loading service adds to it are
        // there when the drop is laid out.
        PlacementPlan& placementPlan() noexcept override { return plan; }
        // Takes the filled plan out and leaves a default one behind in the same step. The default
        // is inactive, which is what keeps a later collectLoadedSamples from laying out the same
        // drop twice.
        void placeDroppedSounds() override { placed.push_back (std::exchange (plan, PlacementPlan {})); }
        PlacementPlan plan;
        std::vector<PlacementPlan> placed;
    };

    // The order of these members matters: they are built from the top down and destroyed from the
    // bottom up, and the services hold references to members above them. The thread ids come first
    // because the kit and the editing road take their address; the loading service comes last
    // because it refers to nearly all the others.
    shell::ThreadIds ids;
    qtest::ParamProcessor modeOnly { modeLayout() };
    undo::History undoHistory;
    juce::StringArray statusLines, used;
    SamplerEngine engine;
    steps::StepPlayer steps;
    LiveService live;
    KitSamples kitSamples;
    KitService kit { &ids };
    SampleResolver samples { *this, kitSamples, live };
    KitEditing editing { *this, samples, kit, engine, undoHistory, steps, &ids };
    WindowValues window;
    Drop drop;
    KitModes modes { *this, kit, editing, window };
    LoadingService loading { { *this, kit, kitSamples, editing, live, modes, window, drop } };
};

// A sound on one key that is also its root. Only the path is given and the sample stays unset, so
// an install has to resolve it. The "starter:" paths used with it need no file on disk.
Zone onKey (int key, const juce::String& path)
{
    Zone z;
    z.path = path;
    z.keyLow = z.keyHigh = z.root = key;
    return z;
}

// Keys come in the list's order and are not sorted, so comparing the result also checks that a
// change kept the sounds in their order.
std::vector<int> lowKeys (const KitEditing& editing)
{
    std::vector<int> keys;
    for (const auto& z : editing.zones())
        keys.push_back (z.keyLow);
    return keys;
}
} // namespace

TEST (TembrixKitModesAlone, AMoveTakesTheKitAndTheKeptKeysAlongAsOneStep)
{
    Rig rig;
    rig.editing.setZones ({ onKey (36, "starter:kick"), onKey (38, "starter:snare") });
    rig.window.setLastKey (38);
    rig.window.setNextSoundKey (40);
    ASSERT_EQ (rig.undoSteps(), 0u) << "an install outside an edit is no step";

    // An octave adds 12 to everything that names a key: the sounds go from 36 and 38 to 48 and 50,
    // the last key from 38 to 50 and the next sound's key from 40 to 52. If the window's keys
    // stayed behind, the next sound would land where the kit used to be.
    ASSERT_TRUE (rig.modes.transposeKit (12));
    EXPECT_EQ (lowKeys (rig.editing), (std::vector<int> { 48, 50 }));
    EXPECT_EQ (rig.window.lastKey(), 50);
    EXPECT_EQ (rig.window.nextSoundKey(), 52);
    // Key 48 reads as C2, so the names count middle C, key 60, as C3.
    EXPECT_EQ (rig.lastStatus(), "the kit moved up an octave: it starts on C2");
    EXPECT_EQ (rig.undoSteps(), 1u);

    // The argument is where the lowest sound goes, not a distance. From 48 to 40 is a move by -8,
    // which takes the last key from 50 to 42.
    ASSERT_TRUE (rig.modes.moveKitTo (40));
    EXPECT_EQ (rig.modes.lowestKitKey(), 40);
    EXPECT_EQ (rig.window.lastKey(), 42);
    EXPECT_EQ (rig.undoSteps(), 2u);
}

TEST (TembrixKitModesAlone, ARefusedMoveSaysWhyAndChangesNothing)
{
    struct Case
    {
        const char* what;
        std::vector<int> keys;
        std::function<bool (KitModes&)> move;
        const char* status;
    };
    // The second case would take 36 to -64. In the third the lowest sound would fit on 100, but
    // the move by 64 takes the upper one from 120 to 184, past 127; one sound that falls off is
    // enough to refuse the whole move.
    const Case cases[] = {
        { "an empty kit", {}, [] (KitModes& m) { return m.moveKitTo (60); }, "no sounds on the keys to move" },
        { "below the lowest key", { 36, 38 }, [] (KitModes& m) { return m.transposeKit (-100); },
          "the kit can't go that far: a sound would fall off the keys" },
        { "past the highest key", { 36, 120 }, [] (KitModes& m) { return m.moveKitTo (100); },
          "the kit can't go that far: a sound would fall off the keys" },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        std::vector<Zone> kit;
        for (int key : c.keys)
            kit.push_back (onKey (key, "starter:kick"));
        rig.editing.setZones (std::move (kit));
        // An empty kit has no first key to read, so 60 takes its place; calling front() on an
        // empty vector is undefined.
        rig.window.setLastKey (c.keys.empty() ? 60 : c.keys.front());
        rig.window.setNextSoundKey (77);
        // Read after the install, so an equal version later shows that the refused move did not
        // publish the list again, even with the same contents.
        const auto versionBefore = rig.editing.list().version();

        EXPECT_FALSE (c.move (rig.modes)) << c.what;
        EXPECT_EQ (rig.lastStatus(), c.status) << c.what;
        EXPECT_EQ (lowKeys (rig.editing), c.keys) << c.what;
        EXPECT_EQ (rig.editing.list().version(), versionBefore) << c.what;
        EXPECT_EQ (rig.window.lastKey(), c.keys.empty() ? 60 : c.keys.front()) << c.what;
        EXPECT_EQ (rig.window.nextSoundKey(), 77) << c.what;
        EXPECT_EQ (rig.undoSteps(), 0u) << c.what;
    }
}

TEST (TembrixKitModesAlone, TheKitsModeIsTheParameterAndSendsEverySoundBackToIt)
{
    Rig rig;
    // This sound starts with a mode of its own that differs from the kit's, so its return to
    // followKit below is a real change; the snare alone could not show it.
    auto own = onKey (36, "starter:kick");
    own.mode = PlayMode::beats;
    rig.editing.setZones ({ own, onKey (38, "starter:snare") });
    ASSERT_EQ (rig.modes.kitMode(), PlayMode::melodic) << "the parameter's default";

    rig.modes.setKitMode (PlayMode::voice);
    EXPECT_EQ (rig.modes.kitMode(), PlayMode::voice);
    // The parameter holds the index of the choice and codeOf gives the same number, so the enum's
    // codes and the names in modeLayout have to stay in the same order. "Voice" is the third name,
    // index 2.
    EXPECT_EQ (rig.modeOnly.tree.getRawParameterValue ("mode")->load(), (float) codeOf (PlayMode::voice));
    for (const auto& z : rig.editing.zones())
        EXPECT_EQ (z.mode, PlayMode::followKit);
    EXPECT_EQ (rig.undoSteps(), 1u);

    // Choosing the mode the kit already has is stored as followKit, so the sound goes along with
    // later changes of the kit's mode. A different mode, as for the second sound, is stored as its
    // own.
    rig.modes.setSoundMode (0, PlayMode::voice);
    EXPECT_EQ (rig.editing.zones()[0].mode, PlayMode::followKit) << "the kit's own mode is following it";
    rig.modes.setSoundMode (1, PlayMode::beats);
    EXPECT_EQ (rig.editing.zones()[1].mode, PlayMode::beats);
}

TEST (TembrixLoadingAlone, AFileOnAKeyArrivesAndIsLevelled)
{
    Folder folder;
    const auto quiet = folder.file ("quiet hit.wav");
    ASSERT_TRUE (write (quiet, sine (440.0, 48000.0, 0.2, 1, 0.05f), 48000.0)); // peak about -26 dBFS
    Rig rig;
    rig.setPlain ("mode", 0.0f); // beats: a sound goes on a key of its own
    rig.window.setLastKey (40);

    // With -1 for the key the sound goes to the window's last key, 40. The zone, the pick, the
    // report of use and the undo step are all there at once, before the file's sample has arrived.
    ASSERT_TRUE (rig.loading.addFileOnKey (quiet.getFullPathName(), -1));
    ASSERT_EQ (rig.editing.zones().size(), 1u);
    EXPECT_EQ (lowKeys (rig.editing), std::vector<int> { 40 });
    EXPECT_EQ (rig.editing.picked(), 0);
    EXPECT_GE (rig.window.nextSoundKey(), 41);
    EXPECT_EQ (rig.used, juce::StringArray (quiet.getFullPathName()));
    EXPECT_EQ (rig.undoSteps(), 1u);

    // The file is read in the background and its sample enters the kit only when
    // collectLoadedSamples runs, so the wait has to call it each time round. The zone is looked up
    // afresh on each pass, since a collected sample can change the list.
    ASSERT_TRUE (qtest::pumpUntil ([&rig]
    {
        rig.loading.collectLoadedSamples();
        return rig.editing.zones()[0].sample != nullptr;
    }, 30000));
    const auto& z = rig.editing.zones()[0];
    EXPECT_FALSE (z.loading || z.missing);
    // The flag is down once the level is set, so the gain belongs to the user from then on.
    EXPECT_FALSE (z.levelOnArrival);
    // Its played part now peaks at -6 dBFS: about 20 dB up.
    EXPECT_NEAR (z.gain, -6.0f - juce::Decibels::gainToDecibels (0.05f), 0.3f);

    // What the audio side takes next is the arrived sound as levelled, not the one still loading.
    std::unique_ptr<ZoneSnapshot> played { rig.kit.mailbox().take() };
    // The snapshot taken from the mailbox belongs to the taker, hence the unique_ptr.
    ASSERT_NE (played, nullptr);
    ASSERT_EQ (played->zones.size(), 1u);
    EXPECT_EQ (played->zones[0].sample, z.sample);
    EXPECT_FLOAT_EQ (played->zones[0].gain, z.gain);
}

TEST (TembrixEditingAlone, AChangeInPlaceIsPublishedOnceAndOnlyWhenItChangedSomething)
{
    Rig rig;
    rig.editing.setZones ({ onKey (36, "starter:kick"), onKey (38, "starter:snare") });
    const auto ids = std::make_pair (rig.editing.zones()[0].id, rig.editing.zones()[1].id);
    // Emptying the mailbox first matters: otherwise the install's own snapshot would still be
    // pending and hide whether the change below published something.
    delete rig.kit.mailbox().take(); // the install, as the audio side would take it
    const int version = rig.editing.list().version();

    // The callback's result decides: false leaves the version and the mailbox alone, true
    // publishes one new snapshot and raises the version by one.
    rig.editing.changeZones ([] (std::vector<Zone>&) { return false; });
    EXPECT_EQ (rig.editing.list().version(), version) << "nothing changed: nothing published";
    EXPECT_FALSE (rig.kit.mailbox().hasPending());

    rig.editing.changeZones ([] (std::vector<Zone>& zones)
    {
        zones[1].gain = -3.0f;
        return true;
    });
    EXPECT_EQ (rig.editing.list().version(), version + 1);
    std::unique_ptr<ZoneSnapshot> played { rig.kit.mailbox().take() };
    ASSERT_NE (played, nullptr);
    ASSERT_EQ (played->zones.size(), 2u);
    EXPECT_FLOAT_EQ (played->zones[1].gain, -3.0f);
    EXPECT_EQ (std::make_pair (played->zones[0].id, played->zones[1].id), ids) << "a change in place keeps the ids";
    EXPECT_EQ (rig.undoSteps(), 0u) << "a change in place is no step of the user's";
}

TEST (TembrixLoadingAlone, TheWaitingDropIsLaidOutOnceItsLastFileIsIn)
{
    Folder folder;
    const juce::String names[] = { "a kick.wav", "b snare.wav" };
    Rig rig;
    // A reference to the rig's own plan. After the drop is laid out it shows the fresh plan left
    // behind, so the results are read from placed.
    auto& plan = rig.drop.plan;
    plan.active = true;
    plan.dropped = 2;
    for (const auto& name : names)
    {
        const auto file = folder.file (name);
        ASSERT_TRUE (write (file, sine (200.0, 48000.0, 0.1), 48000.0));
        plan.paths.push_back (file.getFullPathName());
        plan.names.add (name);
        // Asked of the loader directly, with no zone in the kit for these paths; only the waiting
        // plan can claim the samples when they arrive.
        rig.kitSamples.loader().request (file.getFullPathName());
    }

    ASSERT_TRUE (qtest::pumpUntil ([&rig]
    {
        // The two files may arrive on different passes. The drop must wait for the second one,
        // which the two loaded entries below confirm.
        rig.loading.collectLoadedSamples();
        return ! rig.drop.placed.empty();
    }, 30000));
    ASSERT_EQ (rig.drop.placed.size(), 1u) << "laid out once";
    const auto& laid = rig.drop.placed.front();
    ASSERT_EQ (laid.loaded.size(), 2u);
    for (const auto& path : laid.paths)
    {
        // Checked before at(), which throws for an unknown path; this way a lost file fails the
        // test with its name.
        ASSERT_TRUE (laid.loaded.count (path) == 1) << path;
        const auto& sample = laid.loaded.at (path);
        ASSERT_NE (sample, nullptr) << path;
        // 0.1 s at 48000 Hz is 4800 samples, and the tolerance of 0.005 s allows 240 of them
        // either way.
        EXPECT_NEAR (sample->getLengthSeconds(), 0.1, 0.005) << path;
    }
    EXPECT_FALSE (rig.drop.plan.active);
    rig.loading.collectLoadedSamples();
    EXPECT_EQ (rig.drop.placed.size(), 1u) << "a late tick places nothing again";
}
} // namespace qv::sampler
