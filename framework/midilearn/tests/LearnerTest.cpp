/*
 * Exercises the learner through its public methods and atomics: learning and rebinding, value
 * mapping, the bindings file, gestures with undo steps, and the promises made for the audio
 * thread. Tests built on Fixture begin with no bindings file and a stopped timer, so saves,
 * listener calls and gestures advance only when tick calls timerCallback by hand. The others
 * attach a learner themselves, some after writing a file for it to load. They share one file on
 * disk under the same key, so a test has to delete or rewrite it before attaching, or it would
 * inherit the bindings of an earlier one.
 */
#include "framework/midilearn/Learner.h"
#include "framework/undo/History.h"
#include "framework/undo/tests/GroupedProcessor.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <new>
#include <thread>

// Counts heap allocations made on a thread that asked for it, to show that the audio-thread
// path allocates nothing.

namespace qv
{
namespace
{
// The flag is per thread while the counter is shared: what the test thread allocates meanwhile is
// left out, and the result can still be read from any thread.
thread_local bool countAllocations = false;
std::atomic<int> allocationCount { 0 };

// Serves the replaced operator new, so it runs for ordinary allocations in the whole test program,
// on every thread. It must not allocate through new itself, or it would call itself again.
void* allocate (std::size_t n)
{
    if (countAllocations)
        allocationCount.fetch_add (1);
    // malloc may answer a request for zero bytes with null, which would look like a failure here,
    // while operator new owes its caller a non-null pointer even then. Asking for one byte settles
    // it.
    if (void* p = std::malloc (n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}
} // namespace

} // namespace qv

// Replacing the global allocation functions is only allowed at global scope.
void* operator new (std::size_t n) { return qv::allocate (n); }
// Both forms of delete have to be replaced along with new: the memory came from malloc, so free
// must release it, and the compiler may pick the sized form where it knows the size.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace qv
{
namespace
{
using fwtest::GroupedProcessor;
constexpr const char* key = "Thumpora";

juce::File bindingsFile() { return midilearn::settingsFile (key); }

/** The bindings as controller -> parameter id, for comparisons that read like the file. */
std::map<int, juce::String> bindings (const midilearn::Learner& l, GroupedProcessor& p)
{
    // Walks the controllers rather than the parameters, so a parameter bound to two controllers
    // shows up twice. Using IDs instead of indices keeps the expectations independent of the
    // processor's parameter order. A bound parameter must be one that carries an ID.
    std::map<int, juce::String> m;
    for (int cc = 0; cc < midilearn::Learner::numControllers; ++cc)
    {
        const int index = l.ccMap[(size_t) cc].load();
        if (index >= 0)
            m[cc] = dynamic_cast<juce::AudioProcessorParameterWithID*> (p.getParameters()[index])->getParameterID();
    }
    return m;
}

// The order in the constructor matters: attach reads the bindings file, so the file goes first,
// and attach starts the timer, so stopping it comes last.
struct Fixture
{
    Fixture()
    {
        bindingsFile().deleteFile();
        learner.attach (proc, key, &proc.tree);
        learner.stopTimer(); // the tests tick by hand
    }
    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            learner.timerCallback();
    }
    // Learns by sending value 0, which also sets the parameter to the bottom of its range. The
    // save request and the news for listeners stay pending until the next tick.
    void bind (int cc, const juce::String& id)
    {
        learner.learn (proc.index (id));
        learner.handleController (cc, 0);
    }
    // Declared before the learner, so it is destroyed after it; the learner keeps a pointer to the
    // processor and edits its parameters.
    GroupedProcessor proc;
    midilearn::Learner learner;
};

// Plain integers are enough because the tests that use it tick and read the counts on one thread.
// It must be removed from the parameter before it goes out of scope.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++values; }
    void parameterGestureChanged (int, bool starting) override { starting ? ++begins : ++ends; }
    int values = 0, begins = 0, ends = 0;
};

TEST (MidiLearn, SettingsFileLivesInTheFrameworkSettingsFolder)
{
    const auto f = midilearn::settingsFile ("Tembrix");
    // The other tests delete and overwrite bindings files, so the folder has to lie inside the
    // test home and not among the user's own settings.
    EXPECT_TRUE (f.isAChildOf (qtest::testHome()));
    EXPECT_EQ (f.getFileName(), "Tembrix MIDI.settings");
    EXPECT_EQ (f.getParentDirectory().getFileName(), "Settings");
    EXPECT_EQ (f.getParentDirectory().getParentDirectory().getFileName(), "Quorvel Audio");
    EXPECT_EQ (f.getParentDirectory().getParentDirectory().getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
}

TEST (MidiLearn, LearnBindsTheNextMovedControllerAndSetsItsValue)
{
    Fixture f;
    const int drive = f.proc.index ("drive");
    // Read after attach, since loading may raise the version too. The checks ask only for a larger
    // number, because how often one change raises it is not promised.
    const int version = f.learner.mapVersion.load();

    f.learner.learn (drive);
    EXPECT_EQ (f.learner.learnTarget.load(), drive);
    EXPECT_GT (f.learner.mapVersion.load(), version);

    f.learner.handleController (21, 64);
    EXPECT_EQ (f.learner.learnTarget.load(), -1);
    EXPECT_EQ (f.learner.ccMap[21].load(), drive);
    // Stays at 1 because the timer is stopped; only a tick would save and clear it.
    EXPECT_EQ (f.learner.saveRequested.load(), 1);
    EXPECT_FLOAT_EQ (f.proc.value ("drive"), 64.0f / 127.0f); // the binding message already sets it
    EXPECT_EQ (f.learner.controllerFor (drive), 21);

    // Another controller moving now is not bound: learning took exactly one.
    f.learner.handleController (22, 10);
    EXPECT_EQ (f.learner.ccMap[22].load(), -1);
    EXPECT_EQ (f.learner.controllerFor (f.proc.index ("gain")), -1);

    // Out-of-range arms are refused.
    for (int bad : { -1, -7, f.learner.getNumParameters(), 1000 })
    {
        f.learner.learn (bad);
        EXPECT_EQ (f.learner.learnTarget.load(), -1) << bad;
    }
    // The first number is one past the last slot of ccMap and the second one before its first.
    // Both have to be turned away before they are used as an index.
    f.learner.handleController (128, 0);
    f.learner.handleController (-1, 0);
    EXPECT_EQ (bindings (f.learner, f.proc), (std::map<int, juce::String> { { 21, "drive" } }));
}

// Learning keeps the bindings one to one: a controller has a single slot, so a new parameter
// replaces the old one, and a parameter's earlier controller is freed. A bindings file is not held
// to the second rule, as the bad-file cases show.
TEST (MidiLearn, RelearningMovesControllersAndParameters)
{
    Fixture f;
    f.bind (10, "tone");
    f.bind (10, "volume"); // cc 10 moves from tone to volume
    EXPECT_EQ (bindings (f.learner, f.proc), (std::map<int, juce::String> { { 10, "volume" } }));

    f.bind (11, "volume"); // a second controller for volume drops the first
    EXPECT_EQ (bindings (f.learner, f.proc), (std::map<int, juce::String> { { 11, "volume" } }));

    f.bind (12, "tone");
    f.learner.learn (f.proc.index ("tone"));
    // Cancelling takes back only the arming; tone keeps controller 12, which it had before.
    f.learner.stopWaiting();
    f.learner.handleController (13, 5); // nothing waits any more
    EXPECT_EQ (bindings (f.learner, f.proc), (std::map<int, juce::String> { { 11, "volume" }, { 12, "tone" } }));
}

TEST (MidiLearn, ControllerValuesMapOntoTheNormalisedRange)
{
    Fixture f;
    f.bind (7, "gain");
    auto& gain = f.proc.param ("gain");
    GestureCounter seen;
    gain.addListener (&seen);

    struct Case
    {
        int value;
        float expected;
    };
    // The tree's raw value is in the parameter's own units, so the expected normalised value is
    // converted before comparing.
    auto* raw = f.proc.tree.getRawParameterValue ("gain");
    // Each value differs from the one before it, starting from the 0 that bind left, so every call
    // has to change the parameter. 127 reaches exactly 1, and 64 gives about 0.504 rather than a
    // half.
    for (const auto c : { Case { 127, 1.0f }, Case { 0, 0.0f }, Case { 64, 64.0f / 127.0f }, Case { 1, 1.0f / 127.0f } })
    {
        f.learner.handleController (7, c.value);
        EXPECT_FLOAT_EQ (gain.getValue(), c.expected) << c.value;
        // The audio code reads the tree's raw value: it follows in the same block.
        EXPECT_FLOAT_EQ (raw->load(), gain.convertFrom0to1 (c.expected)) << c.value;
    }
    // Listeners are never called from the audio thread (that would take their lock): the timer
    // tells them once, inside the gesture it opens, with the latest value.
    EXPECT_EQ (seen.values, 0);
    EXPECT_EQ (seen.begins, 0);
    f.tick();
    // Five controller messages came before this tick, one from bind and four from the cases, yet
    // the listener hears a single change.
    EXPECT_EQ (seen.values, 1);
    EXPECT_EQ (seen.begins, 1);

    // A repeated value changes nothing and touches nothing.
    f.learner.handleController (7, 1);
    f.tick();
    EXPECT_EQ (seen.values, 1);
    // With the tick above this makes twelve quiet ticks, more than the ten that end a gesture, and
    // it still ends just once.
    f.tick (11);
    EXPECT_EQ (seen.begins, 1);
    EXPECT_EQ (seen.ends, 1);
    // The counter is destroyed before the fixture, so it leaves the parameter's listener list
    // first.
    gain.removeListener (&seen);
}

TEST (MidiLearn, EveryChannelIsTreatedAlikeAndOtherMessagesAreLeftAlone)
{
    Fixture f;
    f.bind (74, "tone");
    for (int channel = 1; channel <= 16; ++channel)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (channel, 74, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::pitchWheel (channel, 0), 1);
        const juce::uint8 sysex[] = { 0x7D, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09 };
        midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)), 2);
        // The value depends on the channel, from 7 on channel 1 to 112 on channel 16. A channel
        // that was ignored would leave the previous value in place and fail the check.
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, 74, channel * 7), 3);
        f.learner.handleMidi (midi);
        EXPECT_FLOAT_EQ (f.proc.value ("tone"), (float) (channel * 7) / 127.0f) << "channel " << channel;
        EXPECT_EQ (midi.getNumEvents(), 4);
    }
    EXPECT_EQ (bindings (f.learner, f.proc), (std::map<int, juce::String> { { 74, "tone" } }));
}

// The bindings are made in the order 64, 3, 100 but written as 3, 64, 100, by controller number.
// The whole text is compared, so attribute order, indentation and the CRLF line ends are all part
// of the format.
TEST (MidiLearn, TheBindingsFileHasTheFrozenFormat)
{
    Fixture f;
    f.bind (64, "steps");
    f.bind (3, "gain");
    f.bind (100, "tone");
    f.tick(); // the audio thread asked for a save

    ASSERT_TRUE (bindingsFile().existsAsFile());
    const juce::String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                  "\r\n"
                                  "<MIDILEARN>\r\n"
                                  "  <MAP cc=\"3\" param=\"gain\"/>\r\n"
                                  "  <MAP cc=\"64\" param=\"steps\"/>\r\n"
                                  "  <MAP cc=\"100\" param=\"tone\"/>\r\n"
                                  "</MIDILEARN>\r\n";
    EXPECT_EQ (bindingsFile().loadFileAsString(), expected);
    EXPECT_EQ (f.learner.saveRequested.load(), 0);
}

TEST (MidiLearn, BindingsSurviveIntoTheNextInstance)
{
    {
        Fixture f;
        f.bind (1, "gain");  // created first, fifth in processor order
        f.bind (2, "steps");
        f.bind (127, "bypass");
        f.bind (0, "tone");
        // Saved explicitly because no tick runs here to do it.
        f.learner.save();
    }
    GroupedProcessor proc;
    midilearn::Learner again;
    again.attach (proc, key);
    EXPECT_EQ (bindings (again, proc),
               (std::map<int, juce::String> { { 0, "tone" }, { 1, "gain" }, { 2, "steps" }, { 127, "bypass" } }));
    // The file names parameters by ID, and loading turns each ID into its index in the current
    // processor, here 4 for gain.
    EXPECT_EQ (again.ccMap[1].load(), proc.index ("gain"));
    EXPECT_EQ (proc.index ("gain"), 4);

    // Another product's key reads its own, absent, file.
    midilearn::Learner other;
    other.attach (proc, "Tembrix");
    EXPECT_TRUE (bindings (other, proc).empty());
}

TEST (MidiLearn, BadFilesBindOnlyWhatIsValid)
{
    const juce::String good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MIDILEARN>\r\n"
                              "  <MAP cc=\"3\" param=\"gain\"/>\r\n  <MAP cc=\"64\" param=\"steps\"/>\r\n"
                              "</MIDILEARN>\r\n";
    struct Case
    {
        const char* what;
        juce::String text; // empty: no file at all
        std::map<int, juce::String> expected;
    };
    // A file that does not parse binds nothing: the truncated one still holds a complete line for
    // gain, yet no controller is bound. In a file that parses, each direct MAP child stands on its
    // own, whatever the root is called. IDs are case-sensitive, a missing cc does not count as
    // controller 0, and the last entry for a controller wins.
    const std::vector<Case> cases = {
        { "missing file", {}, {} },
        { "empty file", " ", {} },
        { "truncated", good.substring (0, good.indexOf ("steps")), {} },
        { "not xml", "\x01\x02garbage\xff{[", {} },
        { "foreign root", "<OTHER><MAP cc=\"9\" param=\"tone\"/></OTHER>", { { 9, "tone" } } },
        { "unknown ids", "<MIDILEARN><MAP cc=\"1\" param=\"cutoff\"/><MAP cc=\"2\" param=\"Gain\"/>"
                         "<MAP cc=\"3\" param=\"\"/><MAP cc=\"4\" param=\"mode\"/></MIDILEARN>",
          { { 4, "mode" } } },
        { "controllers out of range", "<MIDILEARN><MAP cc=\"128\" param=\"tone\"/><MAP cc=\"-1\" param=\"tone\"/>"
                                      "<MAP param=\"drive\"/><MAP cc=\"127\" param=\"volume\"/></MIDILEARN>",
          { { 127, "volume" } } },
        { "later map wins", "<MIDILEARN><MAP cc=\"5\" param=\"tone\"/><MAP cc=\"5\" param=\"drive\"/></MIDILEARN>",
          { { 5, "drive" } } },
        { "two controllers, one parameter", "<MIDILEARN><MAP cc=\"5\" param=\"tone\"/><MAP cc=\"6\" param=\"tone\"/></MIDILEARN>",
          { { 5, "tone" }, { 6, "tone" } } },
        { "other elements ignored", "<MIDILEARN><MAPS cc=\"5\" param=\"tone\"/><X><MAP cc=\"6\" param=\"tone\"/></X>"
                                    "<MAP cc=\"7\" param=\"tone\" extra=\"1\"/></MIDILEARN>",
          { { 7, "tone" } } },
    };
    for (const auto& c : cases)
    {
        auto file = bindingsFile();
        file.deleteFile();
        // An empty text stands for no file, which is why the case for an empty file holds a single
        // space.
        if (c.text.isNotEmpty())
        {
            // The folder need not exist yet, and writing the text would fail without it.
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (file.replaceWithText (c.text));
        }
        GroupedProcessor proc;
        midilearn::Learner learner;
        learner.attach (proc, key);
        EXPECT_EQ (bindings (learner, proc), c.expected) << c.what;
    }
}

TEST (MidiLearn, ForgetRemovesEveryBindingOfTheParameterAndRewritesTheFile)
{
    // Two controllers on one parameter have to come from a file, because learning would free the
    // first.
    bindingsFile().getParentDirectory().createDirectory();
    bindingsFile().replaceWithText ("<MIDILEARN><MAP cc=\"5\" param=\"tone\"/><MAP cc=\"6\" param=\"tone\"/>"
                                    "<MAP cc=\"7\" param=\"drive\"/></MIDILEARN>");
    GroupedProcessor proc;
    midilearn::Learner learner;
    learner.attach (proc, key);
    ASSERT_EQ (bindings (learner, proc).size(), 3u);
    const int version = learner.mapVersion.load();

    learner.forget (proc.index ("tone"));
    EXPECT_EQ (bindings (learner, proc), (std::map<int, juce::String> { { 7, "drive" } }));
    EXPECT_GT (learner.mapVersion.load(), version);
    auto xml = juce::parseXML (bindingsFile());
    // A file that does not parse gives a null pointer, so the test must stop here before using it.
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "MIDILEARN");
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("param"), "drive");

    // Forgetting a parameter that has no controller still writes the file.
    bindingsFile().deleteFile();
    learner.forget (proc.index ("gain"));
    EXPECT_TRUE (bindingsFile().existsAsFile());
    EXPECT_EQ (bindings (learner, proc), (std::map<int, juce::String> { { 7, "drive" } }));
}

TEST (MidiLearn, TheTimerSavesANewBindingByItself)
{
    bindingsFile().deleteFile();
    GroupedProcessor proc;
    midilearn::Learner learner;
    learner.attach (proc, key);
    learner.learn (proc.index ("volume"));
    // The audio thread only asks for the save. It has already ended when pumping starts, so the
    // file has to come from the timer, which is left running here and fires on the message thread.
    std::thread audio ([&] { learner.handleController (33, 100); });
    audio.join();
    ASSERT_TRUE (qtest::pumpUntil ([] { return bindingsFile().existsAsFile(); }, 3000));
    auto xml = juce::parseXML (bindingsFile());
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByName ("MAP"), nullptr);
    EXPECT_EQ (xml->getChildByName ("MAP")->getIntAttribute ("cc"), 33);
    EXPECT_EQ (xml->getChildByName ("MAP")->getStringAttribute ("param"), "volume");
}

TEST (MidiLearn, ControllerMovesBecomeGesturesAndUndoSteps)
{
    Fixture f;
    undo::History history;
    double now = 0.0;
    // The history reads this variable as its clock, so time passes for it only where the test adds
    // to it.
    history.setClock ([&] { return now; });
    history.attach (&f.proc, {});
    // The message that makes a binding moves the parameter too; its gesture opens only at the
    // next tick, after the move, so that move alone leaves no step.
    f.bind (1, "tone");
    // Eleven ticks close a gesture after a single move: one that opens it and tells the listeners,
    // then ten quiet ones.
    f.tick (11);
    now += 200.0;
    history.timerCallback();
    ASSERT_EQ (history.undoSteps().size(), 0u);
    ASSERT_EQ (f.proc.value ("tone"), 0.0f);

    auto& tone = f.proc.param ("tone");
    GestureCounter seen;
    tone.addListener (&seen);

    // Two seconds of movement, one value per tick: one gesture, from the first tick.
    for (int t = 0; t < 60; ++t)
    {
        f.learner.handleController (1, 10 + t);
        f.tick();
        EXPECT_TRUE (f.learner.isGestureOpen (f.proc.index ("tone")));
    }
    // The tick that told the last move was not a quiet one, so nine more leave the gesture one
    // short of its end.
    f.tick (9);
    EXPECT_EQ (seen.ends, 0); // nine quiet ticks: still moving as far as the host knows
    f.tick();
    EXPECT_EQ (seen.begins, 1);
    EXPECT_EQ (seen.ends, 1);
    now += 200.0;
    history.timerCallback();
    ASSERT_EQ (history.undoSteps().size(), 1u);

    // A pause of five ticks keeps one gesture; ten quiet ticks split two moves into two steps.
    // Each step starts from the value seen at the first tick of its move.
    f.learner.handleController (1, 100);
    f.tick (5);
    // Arrives after five quiet ticks, with the gesture still open, so it joins that gesture and
    // the quiet count starts again.
    f.learner.handleController (1, 101);
    f.tick (11);
    EXPECT_EQ (seen.begins, 2);
    EXPECT_EQ (seen.ends, 2);
    now += 200.0;
    history.timerCallback();
    f.learner.handleController (1, 120);
    f.tick();
    f.learner.handleController (1, 121);
    f.tick (11);
    EXPECT_EQ (seen.begins, 3);
    now += 200.0;
    history.timerCallback();
    EXPECT_EQ (history.undoSteps().size(), 3u);

    // The three steps run from 10 to 69, from 100 to 101 and from 120 to 121. The jumps from 69 to
    // 100 and from 101 to 120 happened before their gestures opened and belong to no step, so the
    // undos land on 120, 100 and 10.
    history.undo();
    EXPECT_FLOAT_EQ (tone.getValue(), 120.0f / 127.0f);
    history.undo();
    EXPECT_FLOAT_EQ (tone.getValue(), 100.0f / 127.0f);
    history.undo();
    EXPECT_FLOAT_EQ (tone.getValue(), 10.0f / 127.0f);
    EXPECT_FALSE (history.canUndo());
    tone.removeListener (&seen);
}

TEST (MidiLearn, TheAudioThreadPathAllocatesNothing)
{
    // An atomic that is not lock-free may take a lock inside the library, which would break the
    // promise for the audio thread unnoticed; this stops the build instead.
    static_assert (std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
    Fixture f;
    f.bind (1, "gain");
    juce::MidiBuffer midi;
    for (int i = 0; i < 64; ++i)
        midi.addEvent (juce::MidiMessage::controllerEvent (1 + (i % 16), 1 + (i % 3), i * 2), i);
    // Too long for the small in-place storage of a MidiMessage, so a path that turned every event
    // into a message would allocate and be counted.
    const juce::uint8 sysex[64] = {};
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)), 64);
    f.learner.learn (f.proc.index ("drive")); // the block also makes a binding

    // Stays -1 if the thread never reaches its last line, so zero really means a finished count.
    int made = -1;
    std::thread audio ([&]
    {
        allocationCount = 0;
        // Raised inside the thread, because starting a thread may allocate; the buffer is also
        // filled beforehand. The first block includes the claim, the other nine are ordinary
        // moves.
        countAllocations = true;
        for (int block = 0; block < 10; ++block)
            f.learner.handleMidi (midi);
        countAllocations = false;
        made = allocationCount.load();
    });
    audio.join();
    EXPECT_EQ (made, 0);
    EXPECT_EQ (f.learner.ccMap[1].load(), f.proc.index ("drive")); // cc 1 came first and claimed it
}

TEST (MidiLearn, AnArmedTargetIsClaimedExactlyOnceWhileControllersFlow)
{
    Fixture f;
    struct Audio
    {
        explicit Audio (midilearn::Learner& l)
            : thread ([this, &l]
              {
                  for (int i = 0; run.load(); ++i)
                      l.handleController (20 + (i % 8), i % 128);
              })
        {
        }
        // Stops and joins even when an ASSERT leaves the test early; destroying a joinable
        // std::thread would end the program. This object is declared after the fixture, so the
        // thread is gone before the learner is.
        ~Audio()
        {
            run = false;
            thread.join();
        }
        // Must come before the thread member: members are initialised in this order, and the new
        // thread reads the flag at once.
        std::atomic<bool> run { true };
        std::thread thread;
    } audio (f.learner);

    const auto& ids = fwtest::processorOrder();
    for (int round = 0; round < 50; ++round)
    {
        const int target = f.proc.index (ids[round % 3]); // tone, drive, volume
        f.learner.learn (target);
        // Waits for both conditions because the armed target and the controller's slot are
        // separate atomics, and one can change before the other.
        ASSERT_TRUE (qtest::pumpUntil ([&] { return f.learner.learnTarget.load() == -1
                                                    && f.learner.controllerFor (target) >= 0; }, 2000));
        qtest::pumpMessages (2); // later controllers keep flowing and must not bind it again
        // Counts over all slots, since controllerFor reports only the lowest controller and would
        // hide a second one.
        int bound = 0;
        for (auto& slot : f.learner.ccMap)
            bound += slot.load() == target ? 1 : 0;
        ASSERT_EQ (bound, 1) << "round " << round;
    }
}
} // namespace
} // namespace qv
