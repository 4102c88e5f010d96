// The sampler's processor in-process: what a new instance holds, the programs and the kits they
// build, the starter tone's pitch, the host state with its kit, status messages, the kit-edited
// test, the soft clipper and the worker threads' lives.

#include "sampler/dsp/KitText.h"
#include "sampler/processor/FactoryPresets.h"
#include "sampler/processor/TembrixParameters.h"
#include "sampler/tests/TembrixTestSupport.h"
#include "testing/Measure.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv::sampler
{
using namespace gtest;

namespace
{
// Gives the current value in the parameter's own units, where getValue alone would give 0..1. The
// id must exist.
float plain (TembrixProcessor& p, const juce::String& id)
{
    auto* r = p.parameters().getParameter (id);
    return r->convertFrom0to1 (r->getValue());
}

/** The names of this process's threads, as the system lists them. */
juce::StringArray threadNames()
{
    // Linux keeps one directory per thread here, with the thread's name in "comm" followed by a
    // newline, hence the trim. A thread that ends between the listing and the read gives an empty
    // name, which matches no worker.
    juce::StringArray names;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        names.add (task.getChildFile ("comm").loadFileAsString().trim());
    return names;
}

// Linux keeps at most 15 characters of a thread name. The longest of these have exactly 15, so a
// longer name would be cut and the lookups would miss it.
const char* const workerNames[] = { "Tembrix loader", "Tembrix stretch", "Tembrix preview" };
} // namespace

TEST (TembrixProcessor, WhatANewInstanceHolds)
{
    TembrixProcessor p;
    EXPECT_EQ (p.getName(), "Tembrix");
    EXPECT_TRUE (p.editing().list().zones().empty());
    EXPECT_EQ (p.kit().name(), "new kit");
    EXPECT_EQ (p.presets().name(), "Init");
    EXPECT_TRUE (p.darkMode().load());
    EXPECT_FLOAT_EQ (p.uiScale().load(), 1.0f);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_FALSE (p.kitState().isKitEdited());
    // The base text equals the kit as it is written now, which agrees with the kit counting as
    // unedited just above.
    EXPECT_EQ (p.kit().base(), p.kitState().kitAsText());

    EXPECT_EQ (p.getTailLengthSeconds(), 5.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getLatencySamples(), 0);
    // Compares pointers: the host's bypass control has to be the very parameter in the tree, not a
    // second one with the same meaning.
    EXPECT_EQ (p.getBypassParameter(), p.parameters().getParameter ("bypass"));

    // Fatal on a mismatch, since the loop dereferences each of the sixteen buses.
    ASSERT_EQ (p.getBusCount (false), 16);
    for (int b = 0; b < 16; ++b)
    {
        auto* bus = p.getBus (false, b);
        // The first bus has no number and the rest count from 2, so index 1 is "Output 2" and
        // index 15 is "Output 16".
        EXPECT_EQ (bus->getName(), b == 0 ? juce::String ("Output") : "Output " + juce::String (b + 1));
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_EQ (bus->isEnabledByDefault(), b == 0) << bus->getName();
    }
    ASSERT_EQ (p.getBusCount (true), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Side Chain");
    EXPECT_EQ (p.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_FALSE (p.getBus (true, 0)->isEnabledByDefault());
    // The side chain is input bus 0, the place where JUCE's VST3 wrapper expects a main input.
    // Answering false here makes that bus an auxiliary one.
    EXPECT_FALSE (p.getPluginHasMainInput());
}

TEST (TembrixProcessor, ProgramsAndTheKitsTheyBuild)
{
    TembrixProcessor p;
    ASSERT_EQ (p.getNumPrograms(), 10);
    const char* names[] = { "Init", "Starter", "Soft Keys", "Pluck", "Warm Pad", "Slow Swell", "Mono Glide", "Tight Hits", "Big Hits", "Dusty" };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (p.getProgramName (i), names[i]);
    // 10 is the first index past the list. Both ends answer with an empty name rather than
    // failing.
    EXPECT_EQ (p.getProgramName (10), "");
    EXPECT_EQ (p.getProgramName (-1), "");

    // One program and what it must leave behind: the number of sounds, the kit's name and play
    // mode, and one parameter with its value in plain units.
    struct Case
    {
        int program;
        int sounds;
        const char* kitName;
        PlayMode mode;
        const char* id;
        float value;
    };
    // The order matters at the end: "Init" runs after a program that leaves one sound, so its
    // count of 0 shows that the old kit is cleared and not merely that none was built.
    const Case cases[] = {
        { 1, 5, "starter", PlayMode::melodic, "attack", 2.0f },     { 2, 1, "starter keys", PlayMode::melodic, "attack", 8.0f },
        { 3, 1, "starter keys", PlayMode::melodic, "fenv", 0.6f },  { 7, 4, "starter drums", PlayMode::beats, "release", 60.0f },
        { 8, 4, "starter drums", PlayMode::beats, "drive", 0.5f }, { 9, 5, "starter", PlayMode::melodic, "cutoff", 4200.0f },
        { 6, 1, "starter keys", PlayMode::melodic, "mono", 1.0f },          { 0, 0, "new kit", PlayMode::melodic, "attack", 2.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (names[c.program]);
        // Echo is moved away from its default before each program. Without this, a program that
        // forgot to reset it would still read 0 and pass.
        p.parameters().getParameter ("echo")->setValueNotifyingHost (0.7f);
        p.setCurrentProgram (c.program);
        EXPECT_EQ (p.getCurrentProgram(), c.program);
        EXPECT_EQ (p.presets().name(), names[c.program]);
        EXPECT_EQ (p.editing().list().size(), c.sounds);
        EXPECT_EQ (p.kit().name(), c.kitName);
        EXPECT_EQ (p.modes().kitMode(), c.mode);
        EXPECT_NEAR (plain (p, c.id), c.value, 0.01f);
        EXPECT_NEAR (plain (p, "echo"), 0.0f, 1.0e-6f) << "what a program does not name goes to its default";
        EXPECT_FALSE (p.kitState().isKitEdited());
        // Read straight after the program change with no messages pumped, so on this thread the
        // sounds must be in place by the time setCurrentProgram returns.
        for (const auto& z : p.editing().list().zones())
        {
            EXPECT_NE (z.sample, nullptr) << z.path;
            EXPECT_GT (z.id, 0);
        }
    }

    // The untouched parameters survive a program, the fresh start of "Init" among them.
    p.parameters().getParameter ("volume")->setValueNotifyingHost (0.5f);
    // Read back in plain units rather than assumed, because 0.5 was set on the 0..1 scale and the
    // range decides which level that is.
    const float volume = plain (p, "volume");
    p.setCurrentProgram (4);
    EXPECT_FLOAT_EQ (plain (p, "volume"), volume);
    p.setCurrentProgram (0);
    EXPECT_FLOAT_EQ (plain (p, "volume"), volume);

    // An index past the list changes nothing.
    p.setCurrentProgram (1);
    // Program 1 is chosen first so that a rejected index can be told from a fall back to program
    // 0: both the index and the five sounds must stay.
    p.setCurrentProgram (10);
    EXPECT_EQ (p.getCurrentProgram(), 1);
    EXPECT_EQ (p.editing().list().size(), 5);
}

TEST (TembrixProcessor, StarterKitPlaysEachSoundOnItsKey)
{
    auto p = prepared();
    p->setCurrentProgram (1);
    const auto& zones = p->editing().list().zones();
    // Fatal on a mismatch, as the loop below indexes five zones.
    ASSERT_EQ (zones.size(), 5u);
    struct Expected
    {
        const char* path;
        int keyLow, keyHigh, root, choke;
        bool loop;
    };
    // Each drum has one key that is also its root, so it plays untransposed. The tone spans 48 to
    // 96 around root 60, above every drum key, so no two zones overlap. Both hats carry choke 1
    // and the others 0.
    const Expected kit[] = {
        { "starter:tone", 48, 96, 60, 0, true }, { "starter:kick", 36, 36, 36, 0, false }, { "starter:snare", 38, 38, 38, 0, false },
        { "starter:hat", 42, 42, 42, 1, false },  { "starter:open hat", 46, 46, 46, 1, false },
    };
    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (kit[i].path);
        EXPECT_EQ (zones[i].path, kit[i].path);
        EXPECT_EQ (zones[i].keyLow, kit[i].keyLow);
        EXPECT_EQ (zones[i].keyHigh, kit[i].keyHigh);
        EXPECT_EQ (zones[i].root, kit[i].root);
        EXPECT_EQ (zones[i].choke, kit[i].choke);
        EXPECT_EQ (zones[i].loop, kit[i].loop);
    }

    // Middle C on key 60, an octave up on 72; both held past the 2 s sample by its loop.
    const std::pair<int, double> tones[] = { { 60, 261.63 }, { 72, 523.25 }, { 55, 196.00 } };
    for (const auto& [key, hz] : tones)
    {
        SCOPED_TRACE (key);
        const auto out = play (*p, 3.0, { on (0.05, key), off (2.9, key) });
        // The 0.3 s, turned into samples, keeps the attack out of the measurement. The tolerance
        // of 0.2 % is about 3.5 cents, far narrower than a semitone, so a wrong root or key offset
        // cannot pass.
        EXPECT_NEAR (spectrumPeakHz (out.left, (int) (0.3 * rate)), hz, hz * 0.002);
        EXPECT_NEAR (spectrumPeakHz (out.right, (int) (0.3 * rate)), hz, hz * 0.002);
        // The window lies before the key is let go at 2.9 s. At key 60 the sample alone would be
        // over by about 2.05 s, and an octave up by about 1.05 s, so the level there comes from
        // the loop.
        EXPECT_GT (qtest::rms (out.left, (int) (2.5 * rate), (int) (2.8 * rate)), 0.02) << "the loop holds the note";
    }

    // The kick sounds on 36 and nowhere near it; a key outside every zone is silent.
    const auto kick = play (*p, 1.0, { on (0.01, 36), off (0.3, 36) });
    EXPECT_GT (qtest::peak (kick.left), 0.1);
    const auto none = play (*p, 0.5, { on (0.01, 20), off (0.3, 20) });
    // Compared with exactly zero: key 20 is below the lowest zone at 36, so nothing may start, and
    // anything still ringing from the kick would fail this too.
    EXPECT_EQ (qtest::peak (none.left), 0.0);
}

TEST (TembrixProcessor, TheKitTravelsInTheHostState)
{
    juce::MemoryBlock saved;
    juce::String kitText;
    {
        // The first instance lives in its own scope and is gone before the second is made, so the
        // second can get the kit only from the saved block.
        TembrixProcessor a;
        a.setCurrentProgram (1);
        // The cuts are given out of order on purpose; they are expected back in rising order, 0.25
        // before 0.5.
        a.editing().editZone (0, [] (Zone& z) { z.tune = 3.5f; z.gain = -4.0f; z.cuts = { 0.5f, 0.25f }; });
        // Naming comes after the zone edit because it makes the present content count as unedited,
        // which the restored instance is asked about below.
        a.editing().setKitName ("my kit");
        a.kitState().window().setKeysOpen (true);
        // Taken after the last change and next to the save, so that the text and the block
        // describe the same kit.
        kitText = a.kitState().kitAsText();
        a.getStateInformation (saved);
    }
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    // The layout number tells a reader which order the position-based lists in the state are in. A
    // state without it is taken as one in the legacy order.
    EXPECT_EQ (xml->getIntAttribute ("paramLayout"), 2);
    EXPECT_EQ (xml->getStringAttribute ("kitName"), "my kit");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Starter");

    TembrixProcessor b;
    b.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (b.kitState().kitAsText(), kitText);
    EXPECT_EQ (b.kit().name(), "my kit");
    EXPECT_EQ (b.presets().name(), "Starter");
    EXPECT_EQ (b.getCurrentProgram(), 1) << "the program the state came from";
    EXPECT_TRUE (b.kitState().window().keysOpen());
    EXPECT_FALSE (b.kitState().isKitEdited());
    // Fatal on a mismatch, because zone 0 is read next.
    ASSERT_EQ (b.editing().list().size(), 5);
    EXPECT_FLOAT_EQ (b.editing().list().zones()[0].tune, 3.5f);
    EXPECT_EQ (b.editing().list().zones()[0].cuts, (std::vector<float> { 0.25f, 0.5f }));
    // The sounds themselves must be back, not just their paths, and that by the time
    // setStateInformation has returned.
    for (const auto& z : b.editing().list().zones())
        EXPECT_NE (z.sample, nullptr) << z.path;

    // And the restored kit plays.
    b.setRateAndBufferSizeDetails (rate, 256);
    b.prepareToPlay (rate, 256);
    const auto out = play (b, 1.0, { on (0.01, 60) });
    EXPECT_GT (qtest::peak (out.left), 0.05);
}

TEST (TembrixProcessor, StatusMessagesAndSoundNotices)
{
    TembrixProcessor p;
    EXPECT_EQ (p.statusText(), "");
    p.setStatus ("kit saved");
    p.setStatus ("kit saved");
    // The count is what lets a reader notice a repeated message, since the text alone would look
    // unchanged.
    EXPECT_EQ (p.statusCount(), 2) << "a message repeated word for word still counts";
    EXPECT_EQ (p.statusText(), "kit saved");

    juce::StringArray told;
    p.notifySoundUsed ("/music/kick.wav"); // no callback: nothing happens
    int calls = 0;
    // The callback writes to told and calls by reference, so both have to be alive whenever a
    // notice is sent.
    p.setSoundUsed ([&told, &calls] (const juce::StringArray& paths) { told.addArray (paths); ++calls; });
    // A built-in sound is known by how its path begins. "/music/starter:odd.wav" merely contains
    // the word and is still reported as a file.
    for (const char* path : { "/music/kick.wav", "starter:tone", "", "/music/starter:odd.wav" })
        p.notifySoundUsed (path);
    EXPECT_EQ (told.joinIntoString ("|"), "/music/kick.wav|/music/starter:odd.wav");
    EXPECT_EQ (calls, 2) << "nothing is told of a built-in sound or an empty path";

    told.clear();
    calls = 0;
    p.notifySoundsUsed ({ "/music/a.wav", "starter:tone", "/music/b.wav" });
    // Nothing is left of this list once built-in and empty paths are dropped, so the callback must
    // not run at all, not even with an empty list; the count stays at 1.
    p.notifySoundsUsed ({ "starter:tone", "" });
    EXPECT_EQ (told.joinIntoString ("|"), "/music/a.wav|/music/b.wav");
    EXPECT_EQ (calls, 1) << "the sounds of one edit are told at once";
}

TEST (TembrixProcessor, KitEditedByItsSoundsAndStepsButNotByWhatTheStepsViewShows)
{
    TembrixProcessor p;
    p.setCurrentProgram (1);
    ASSERT_FALSE (p.kitState().isKitEdited());

    // These fields are written directly, and the change count is raised as well, so the answer
    // must stay false even when the steps report that something changed.
    p.steps().showing = 3;
    p.steps().seed = 4242u;
    p.steps().withDaw = false;
    ++p.steps().changeCount;
    EXPECT_FALSE (p.kitState().isKitEdited()) << "the shown pattern, the seed and the with-DAW switch are the view's";

    steps::Step step;
    step.velocity = 100;
    // A step with a velocity is part of the pattern itself, so unlike the fields above it makes
    // the kit edited.
    p.steps().setStep (0, 0, 0, step);
    EXPECT_TRUE (p.kitState().isKitEdited());
    // Setting the name takes the current content, steps included, as the new base to compare with;
    // the edited flag therefore drops without anything being undone.
    p.editing().setKitName ("steps kept");
    EXPECT_FALSE (p.kitState().isKitEdited());

    p.editing().editZone (1, [] (Zone& z) { z.gain = -3.0f; });
    EXPECT_TRUE (p.kitState().isKitEdited());
    // Naming the kit clears the earlier edit first. Otherwise the flag would still be set and the
    // out-of-range edit below would prove nothing.
    p.editing().setKitName ("again");
    p.editing().editZone (99, [] (Zone& z) { z.gain = -9.0f; }); // no such sound: nothing changes
    EXPECT_FALSE (p.kitState().isKitEdited());
}

TEST (TembrixProcessor, ViewAttributesLeaveTheStepsText)
{
    // An attribute goes together with the blank before it. Only the first of a repeated name is
    // taken out, so seed="2" stays in the second case, and a value without its closing quote
    // leaves the text as it was.
    const std::pair<const char*, const char*> cases[] = {
        { R"(<STEPS showing="2" swing="0.5"/>)", R"(<STEPS swing="0.5"/>)" },
        { R"(<STEPS seed="1" a="b" seed="2"/>)", R"(<STEPS a="b" seed="2"/>)" },
        { R"(<STEPS withDaw="0" showing="1" seed="9" x="1"/>)", R"(<STEPS x="1"/>)" },
        { R"(<STEPS seed="unclosed/>)", R"(<STEPS seed="unclosed/>)" },
        { R"(<STEPS reseed="4"/>)", R"(<STEPS reseed="4"/>)" }, // a blank must stand before the name
        { "", "" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ (withoutViewAttributes (in), out) << in;
}

TEST (TembrixProcessor, SoftClipKneeAndCeiling)
{
    // Up to 0.9 the signal passes unchanged. Above it the values fit 0.9 + 0.1 * tanh((x - 0.9) /
    // 0.1): for 0.95 that is 0.9 + 0.1 * tanh(0.5) = 0.94621, and for 1.2 it is 0.9 + 0.1 *
    // tanh(3) = 0.99951. Negative input mirrors this.
    const std::pair<float, float> cases[] = {
        { 0.5f, 0.5f }, { 0.9f, 0.9f }, { -0.9f, -0.9f }, { 0.95f, 0.94621f }, { 1.2f, 0.99951f }, { -1.2f, -0.99951f }, { 0.0f, 0.0f },
    };
    for (const auto& [x, y] : cases)
        EXPECT_NEAR (softClip (x), y, 2.0e-5f) << x;
    // Exact comparison holds because the curve has run out of float precision this far out:
    // tanh(11) differs from 1 by less than a float can show.
    EXPECT_EQ (softClip (-2.0f), -1.0f);
    EXPECT_EQ (softClip (5.0f), 1.0f);
    EXPECT_EQ (softClip (0.9f), 0.9f);
    // Starts below any possible output, so the first comparison cannot fail.
    float previous = -2.0f;
    for (float x = -3.0f; x <= 3.0f; x += 0.001f)
    {
        const float y = softClip (x);
        EXPECT_LE (std::abs (y), 1.0f);
        // Equal neighbours are allowed, because the curve is flat at -1 and 1 near both ends of
        // the sweep.
        EXPECT_GE (y, previous) << "rises with its input at " << x;
        previous = y;
    }
}

TEST (TembrixProcessor, WorkerThreadsRunWithTheInstanceAndStopWithIt)
{
    // The names must be absent at the start, or a worker of another living instance would satisfy
    // the wait below. No other processor may therefore be alive in this process while the test
    // runs.
    const auto before = threadNames();
    for (const char* name : workerNames)
        ASSERT_FALSE (before.contains (name)) << name;

    // Held by pointer so that its destruction can be started and timed on its own.
    auto p = std::make_unique<TembrixProcessor>();
    // The threads start as their members are made; give the system a moment to name them.
    EXPECT_TRUE (qtest::pumpUntil ([] {
        const auto names = threadNames();
        return names.contains (workerNames[0]) && names.contains (workerNames[1]) && names.contains (workerNames[2]);
    }, 20000)) << threadNames().joinIntoString (", ");

    // Releasing the instance stops all three, far within the longest time-out (8 s).
    const auto start = juce::Time::getMillisecondCounterHiRes();
    p.reset();
    // Only the destructor is timed. A worker that ignored its stop request until an 8 s time-out
    // would exceed the 4000 ms limit, even if it ended in the end.
    const double took = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_LT (took, 4000.0);
    EXPECT_TRUE (qtest::pumpUntil ([] {
        // Each name must be gone by itself; a single worker left running keeps this false until
        // the wait gives up.
        const auto names = threadNames();
        return ! names.contains (workerNames[0]) && ! names.contains (workerNames[1]) && ! names.contains (workerNames[2]);
    }, 20000)) << threadNames().joinIntoString (", ");
}
} // namespace qv::sampler

namespace qv::sampler
{
// A state saved before the parameters were grouped holds its edit-guard list in the order they
// were created; it is read into today's order, and a state that says its layout is left alone.
TEST (TembrixProcessor, OlderStatesHaveTheirEditGuardListsRemapped)
{
    TembrixProcessor a;
    // Two parameters leave their defaults so that a value landing in the wrong position becomes
    // visible; with defaults alone more mix-ups could go unseen.
    a.setPlain ("tune", 5.0f);
    a.setPlain ("release", 900.0f);
    // The baseline is taken after both changes and before the save, so the stored list describes
    // the sound as it is saved.
    a.presets().guard().setBaseline (a);
    juce::MemoryBlock saved;
    a.getStateInformation (saved);

    // The same list written in the legacy order, as an older version saved it.
    juce::StringArray legacyValues;
    // Walks the legacy order and skips the excluded ids, as the guard's list holds no values for
    // them. The result is shorter than today's list, which the last checks of this test depend on.
    for (const auto& id : legacyParamIds())
        if (! guardExcludedIds().contains (id))
            legacyValues.add (juce::String (a.parameters().getParameter (id)->getValue(), 6));
    // Builds a state from the saved one with its guard list replaced by the legacy one. The two
    // variants differ only in the layout attribute, so any difference in how they are read comes
    // from that.
    auto legacyState = [&] (bool withLayout)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        if (! withLayout)
            xml->removeAttribute ("paramLayout");
        auto* guard = xml->getChildByName ("EditGuard");
        EXPECT_NE (guard, nullptr);
        if (guard != nullptr)
            guard->setAttribute ("base", legacyValues.joinIntoString (" "));
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);
        return blob;
    };

    const auto old = legacyState (false);
    TembrixProcessor b;
    b.setStateInformation (old.getData(), (int) old.getSize());
    EXPECT_FALSE (b.presets().guard().isEdited (b)) << "the remapped baseline is the restored sound";
    // The list has grown back to today's length: parameters the legacy order does not know have
    // been filled in. Fatal on a mismatch, since the loop indexes both lists.
    ASSERT_EQ (b.presets().guard().baseline.size(), a.presets().guard().baseline.size());
    for (size_t i = 0; i < a.presets().guard().baseline.size(); ++i)
        EXPECT_NEAR (b.presets().guard().baseline[i], a.presets().guard().baseline[i], 1.0e-5f) << "value " << i;

    const auto current = legacyState (true);
    TembrixProcessor c;
    c.setStateInformation (current.getData(), (int) current.getSize());
    // Here the layout attribute is present, so the same values must not be reordered or filled up:
    // the length stays that of the legacy list.
    EXPECT_EQ (c.presets().guard().baseline.size(), (size_t) legacyValues.size()) << "a state with its layout is read as it stands";
    // Guards the check above: if both lists were equally long, an unwanted remap could not be told
    // from none.
    EXPECT_NE (c.presets().guard().baseline.size(), a.presets().guard().baseline.size());
}

TEST (TembrixProcessor, AProgramKeepsTheEditsOfTheSoundItReplaces)
{
    TembrixProcessor p;
    p.setCurrentProgram (2);
    EXPECT_FALSE (p.presets().guard().isEdited (p));
    // Program 2 sets attack to 8 ms, so 300 ms is a real change, and the only one; that is why the
    // kept count below is 1.
    p.setPlain ("attack", 300.0f);
    EXPECT_TRUE (p.presets().guard().isEdited (p));
    p.setCurrentProgram (3);
    EXPECT_FALSE (p.presets().guard().isEdited (p)) << "the new program is the baseline";
    // The guard keeps the name of the program that was replaced, not of the one now loaded.
    EXPECT_EQ (p.presets().guard().keptName, "Soft Keys");
    EXPECT_FALSE (p.presets().guard().keptUser);
    EXPECT_EQ (p.presets().guard().keptCount, 1);
}
} // namespace qv::sampler

namespace qv::sampler
{
// MIDI learn reads the bindings the product's key names: a controller bound there moves its
// parameter from the first block on.
TEST (TembrixProcessor, ControllersBoundInTheSettingsFileMoveTheirParameters)
{
    // The file is written before the processor is made, so the binding is already there whenever
    // the processor reads it.
    const auto file = midilearn::settingsFile ("Tembrix");
    ASSERT_NE (file, juce::File());
    // Succeeds as well when the directory already exists, so a second run does not fail here.
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithText (R"(<?xml version="1.0"?><MIDILEARN><MAP cc="21" param="release"/></MIDILEARN>)"));

    auto p = prepared();
    auto* release = p->parameters().getParameter ("release");
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // Controller 21 at its top value on the block's first sample: 127 / 127 gives 1.0 on the
    // parameter's scale, which is the end of the release range, 5000 ms.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 127), 0);
    p->processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (release->getValue(), 1.0f);
    // The raw value is the atomic in plain units, checked after a single block and without pumping
    // messages.
    EXPECT_FLOAT_EQ (p->parameters().getRawParameterValue ("release")->load(), 5000.0f) << "the engine reads it at once";
}
} // namespace qv::sampler

namespace qv::sampler
{
// A host that changes the program inside its process call does so on the audio thread: the
// program's values apply there, but its kit (synthesised sounds, a new zone list) is built on the
// message thread afterwards, and the next blocks play it.
TEST (TembrixProcessor, AProgramChosenOnTheAudioThreadIsAppliedWithItsKitOnTheMessageThread)
{
    auto p = prepared();
    const float releaseBefore = plain (*p, "release");
    // The program is chosen on the same thread that has just processed a block, and not on the
    // message thread.
    std::thread audio ([&p]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        p->processBlock (buffer, midi);
        p->setCurrentProgram (7);
    });
    // Joining first makes the reads below free of races. This thread has pumped no messages yet,
    // so work handed to the message thread cannot have run by then.
    audio.join();
    EXPECT_EQ (p->getCurrentProgram(), 7) << "the host reads back the program it chose";
    // The parameter values wait along with the kit; only the program number is visible at once.
    EXPECT_EQ (plain (*p, "release"), releaseBefore) << "nothing applied on the audio thread";
    EXPECT_TRUE (p->editing().list().zones().empty()) << "the kit not on the audio thread";

    // Pumping lets the deferred work run. Four sounds mark the drum kit as built, and the
    // remaining checks make sense only after that, hence the fatal form.
    ASSERT_TRUE (qtest::pumpUntil ([&p] { return p->editing().list().size() == 4; }, 20000));
    EXPECT_NEAR (plain (*p, "release"), 60.0f, 0.01f);
    EXPECT_EQ (p->kit().name(), "starter drums");
    EXPECT_EQ (p->presets().name(), "Tight Hits");
    // The mode parameter reads 0 although this program's kit is a beats kit; the kit's own mode is
    // held apart from the parameter.
    EXPECT_EQ ((int) plain (*p, "mode"), 0);
    const auto out = play (*p, 0.5, { on (0.01, 38) });
    EXPECT_GT (qtest::peak (out.left), 0.05) << "the snare plays";
}
} // namespace qv::sampler
