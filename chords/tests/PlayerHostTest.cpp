// What a processor does for its progression player, on a real parameter tree: the parameters the
// player reads, the MIDI it hands the voice engine, its part of the host state written and read
// back through XML as a host keeps it, and the user progressions in the documents folder.

#include "chords/Library.h"
#include "chords/host/PlayerHost.h"
#include "platform/Folders.h"
#include "testing/TestProcessor.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace qv::chords;

namespace
{
// Elements are moved into the returned layout, not copied, so the local list is spent once this
// returns. Each call builds a fresh set of parameters, which lets every Host own its own tree.
juce::AudioProcessorValueTreeState::ParameterLayout playerLayout()
{
    qv::params::Layout layout;
    addPlayerParameters (layout);
    return { std::make_move_iterator (layout.begin()), std::make_move_iterator (layout.end()) };
}

// Member order matters: members are built in declaration order, so the processor and its tree
// exist before the PlayerHost that is constructed from them, and they are destroyed after it.
struct Host
{
    qv::qtest::ParamProcessor processor { playerLayout() };
    PlayerHost host;

    // The default path is worked out at each construction. Hosts built without an argument
    // therefore share one progressions file, and what one saves the next one loads; a test that
    // wants no file passes an empty juce::File.
    explicit Host (const juce::File& progressions = prog::userProgressionsFile()) : host (processor.tree, progressions) {}
};

/** The tree as a host gives it back: through XML text, every property a string. */
juce::ValueTree throughXml (const juce::ValueTree& state)
{
    return juce::ValueTree::fromXml (state.toXmlString());
}
} // namespace

TEST (PlayerHost, DeclaresThePlayersParametersWithTheirDefaults)
{
    Host h;
    const struct
    {
        const char* id;
        const char* name;
        // In plain units, not normalised to 0..1. For a choice it is the index, so Transpose 12
        // means the thirteenth entry.
        float defaultValue;
        int choices; // 0: not a choice
    } expected[] = {
        { "chordmode", "Chords", 0, 5 },         { "chordtype", "Chord Type", 3, 14 },
        { "chordkey", "Key", 0, 12 },            { "chordscale", "Scale", 0, 12 },
        { "chordsize", "Chord Size", 1, 4 },     { "progsync", "Progression With DAW", 1, 0 },
        { "progonce", "Progression Once", 0, 0 }, { "progfeel", "Progression Feel", 0, 2 },
        { "progbass", "Progression Bass", 0, 3 }, { "basssplit", "Bass Split", 0, 5 },
        { "strum", "Strum", 0, 0 },              { "humanize", "Humanize", 0, 0 },
        { "transpose", "Transpose", 12, 25 },
    };
    // The loop below looks up the listed ids and would not notice an extra parameter; this count
    // does, so a new parameter needs a row in the table.
    EXPECT_EQ (h.processor.getParameters().size(), (int) std::size (expected));
    for (const auto& e : expected)
    {
        auto* p = h.processor.tree.getParameter (e.id);
        ASSERT_NE (p, nullptr) << e.id;
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_FLOAT_EQ (h.processor.tree.getRawParameterValue (e.id)->load(), e.defaultValue) << e.id;
        if (e.choices > 0)
        {
            // The cast gives null when the parameter is of another type, so the assertion has to
            // come before choices is read.
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p);
            ASSERT_NE (choice, nullptr) << e.id;
            EXPECT_EQ (choice->choices.size(), e.choices) << e.id;
        }
    }
    // Entry i stands for i - 12 semitones: 25 entries run from -12 to +12, with index 12 in the
    // middle as no transpose. Checking both ends and the middle pins that mapping.
    auto* transpose = dynamic_cast<juce::AudioParameterChoice*> (h.processor.tree.getParameter ("transpose"));
    EXPECT_EQ (transpose->choices[0], "-12");
    EXPECT_EQ (transpose->choices[12], "0");
    EXPECT_EQ (transpose->choices[24], "+12");
    // The defaults are what the player reads: no transpose, so a key plays where it is.
    EXPECT_EQ (h.host.player.transposeSemitones(), 0);
}

TEST (PlayerHost, TheVoiceEngineGetsThePlayersMidiUnlessMpeIsOn)
{
    Host h;
    // Writes the tree's raw atomic value directly, without going through the parameter object, so
    // no host notification or gesture is involved.
    h.processor.tree.getRawParameterValue ("chordmode")->store (1.0f); // One Chord
    h.host.prepare (44100.0);
    juce::MidiBuffer in;
    in.addEvent (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100), 0);
    const auto& out = h.host.process (in, 256, nullptr);
    // Compares addresses: process hands back a reference to the player's own buffer, not a copy.
    // Read the events before the next call, which fills the same buffer again.
    EXPECT_EQ (&out, &h.host.player.generated);
    EXPECT_GE (out.getNumEvents(), 3);
    for (const auto m : out)
        EXPECT_EQ (m.getMessage().getChannel(), 1);

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (3, 60), 0);
    // The last argument turns MPE on. The result is then the caller's own input buffer, which must
    // outlive the returned reference.
    const auto& same = h.host.process (off, 256, nullptr, true);
    EXPECT_EQ (&same, &off);
    EXPECT_TRUE (h.host.player.soundingNotes().empty()) << "the player still hears the keys";
}

TEST (PlayerHost, AnEngineResetEndsEverySoundingNoteInTheNextBlock)
{
    Host h;
    h.processor.tree.getRawParameterValue ("chordmode")->store (1.0f);
    juce::MidiBuffer in;
    in.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    h.host.process (in, 256, nullptr);
    // Taken before the reset, because the reset empties the player's list at once while the
    // matching note-offs wait for the next block.
    const auto sounding = h.host.player.soundingNotes();
    ASSERT_FALSE (sounding.empty());
    h.host.resetEngine();
    EXPECT_TRUE (h.host.player.soundingNotes().empty());
    // The empty input is a temporary that is gone after this statement. The reference stays valid
    // because, without MPE, it refers to the player's buffer and not to the input.
    const auto& out = h.host.process ({}, 256, nullptr);
    std::vector<int> ended;
    for (const auto m : out)
        if (m.getMessage().isNoteOff())
            ended.push_back (m.getMessage().getNoteNumber());
    // Vector equality also checks order and count: one note-off per sounding note, in the order
    // soundingNotes lists them.
    EXPECT_EQ (ended, sounding);
    EXPECT_FALSE (h.host.player.playing);
}

TEST (PlayerHost, ABypassedBlockEndsWhatThePlayerLeftOn)
{
    // Bypassed while a chord and the progression sound, and bypassed right after an engine reset:
    // either way each note left on gets one note-off, at the block's start, and nothing after.
    for (const bool resetFirst : { false, true })
    {
        Host h;
        h.processor.tree.getRawParameterValue ("chordmode")->store (1.0f);
        h.host.player.uiPlay = true;
        juce::MidiBuffer in;
        in.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);
        h.host.process (in, 256, nullptr);
        const auto sounding = h.host.player.soundingNotes();
        ASSERT_GT (sounding.size(), 4u) << "a chord and the progression's step";
        if (resetFirst)
            h.host.resetEngine();
        // Cleared before the bypass so that the ordinary blocks at the end do not start the
        // progression again; they are expected to be silent.
        h.host.player.uiPlay = false;
        std::vector<int> ended;
        for (const auto m : h.host.processBypassed())
        {
            EXPECT_TRUE (m.getMessage().isNoteOff());
            EXPECT_EQ (m.samplePosition, 0);
            ended.push_back (m.getMessage().getNoteNumber());
        }
        // Sorting takes the order out of the comparison but keeps duplicates, so a note ended
        // twice still fails.
        std::sort (ended.begin(), ended.end());
        EXPECT_EQ (ended, sounding) << (resetFirst ? "after a reset" : "while sounding");
        EXPECT_TRUE (h.host.player.soundingNotes().empty());
        juce::MidiBuffer release;
        release.addEvent (juce::MidiMessage::noteOff (1, 40), 0);
        // The key was held across the bypass. Its notes have already ended, so its late release
        // must not send a second note-off.
        EXPECT_EQ (h.host.process (release, 256, nullptr).getNumEvents(), 0);
        EXPECT_EQ (h.host.process ({}, 256, nullptr).getNumEvents(), 0);
    }
}

TEST (PlayerHost, StateKeepsTheCaughtChordsTheGridAndTheProgression)
{
    Host a;
    a.host.player.catchList.caught = { { 60, 64, 67 }, { 57, 60, 64, 67 } };
    // Differs from 1, the value a state without this property restores to, so the check on b
    // proves that the property was read.
    a.host.player.takeGrid = 2;
    prog::Progression p;
    p.genre = "Yours";
    p.name = "Night Drive";
    p.steps = { prog::makeStep (0, "M", 4), prog::makeStep (9, "m", 2) };
    a.host.player.setProgression (p);
    juce::ValueTree state ("STATE");
    a.host.saveState (state);
    // Pins the stored text itself, not just the round trip: spaces between notes, a bar between
    // chords. A change of format that still round-trips would fail here, as it would no longer
    // match states already saved.
    EXPECT_EQ (state["caught"].toString(), "60 64 67|57 60 64 67");
    EXPECT_EQ (state["progName"].toString(), "Yours/Night Drive");
    EXPECT_EQ (state["progSteps"].toString(), prog::stepsToText (p.steps));

    Host b;
    b.host.restoreState (throughXml (state));
    EXPECT_EQ (b.host.player.catchList.caught, a.host.player.catchList.caught);
    EXPECT_EQ (b.host.player.takeGrid, 2);
    EXPECT_EQ (b.host.player.progression.genre, "Yours");
    EXPECT_EQ (b.host.player.progression.name, "Night Drive");
    EXPECT_EQ (b.host.player.progression.steps, p.steps);
}

TEST (PlayerHost, RestoringReadsDamagedStateWithinItsLimits)
{
    const struct
    {
        // In the first row the empty piece and the single note 61 are dropped, and the double
        // space adds no note. 200 is held to 127, -5 to 0, and x reads as 0, which leaves { 127,
        // 0, 0 }.
        const char* caught;
        const char* grid; // nullptr: missing
        // Split at the first slash, so later slashes stay in the name: Pop/Mine/Two gives Pop and
        // Mine/Two. Without a slash the whole text is the genre and the name is empty.
        const char* progName;
        std::vector<std::vector<int>> chords;
        // Held to 0..3: 7 becomes 3 and -2 becomes 0. A missing property gives 1.
        int takeGrid;
        const char* genre;
        const char* name;
    } cases[] = {
        { "60 64 67||61|200  -5 x", "7", "Pop/Mine/Two", { { 60, 64, 67 }, { 127, 0, 0 } }, 3, "Pop", "Mine/Two" },
        { "", "-2", "Solo", {}, 0, "Solo", "" },
        { "1 2|3 4|5 6|7 8|9 10|11 12|13 14|15 16|17 18|19 20", nullptr, "/x", {}, 1, "", "x" },
    };
    for (const auto& c : cases)
    {
        Host h;
        // A chord caught earlier, which restoring must replace and not append to. The second row
        // shows that an empty list clears it too.
        h.host.player.catchList.caught = { { 1, 2, 3 } };
        juce::ValueTree state ("STATE");
        state.setProperty ("caught", c.caught, nullptr);
        if (c.grid != nullptr)
            state.setProperty ("takeGrid", c.grid, nullptr);
        state.setProperty ("progName", c.progName, nullptr);
        // Readable steps are needed for the name to be taken over, as the last part of this test
        // shows.
        state.setProperty ("progSteps", "4:0,4,7", nullptr);
        h.host.restoreState (throughXml (state));
        if (juce::String (c.caught).startsWith ("1 2|"))
        {
            // Ten chords saved: the catcher keeps its newest eight.
            ASSERT_EQ (h.host.player.catchList.caught.size(), (size_t) ChordCatcher::maxChords);
            // The pairs 1 2 and 3 4 are the oldest and fall away, so the list starts at the third
            // one saved.
            EXPECT_EQ (h.host.player.catchList.caught.front(), (std::vector<int> { 5, 6 }));
            EXPECT_EQ (h.host.player.catchList.caught.back(), (std::vector<int> { 19, 20 }));
        }
        else
        {
            EXPECT_EQ (h.host.player.catchList.caught, c.chords) << c.caught;
        }
        EXPECT_EQ (h.host.player.takeGrid, c.takeGrid) << c.caught;
        EXPECT_EQ (h.host.player.progression.genre, c.genre);
        EXPECT_EQ (h.host.player.progression.name, c.name);
    }

    // Steps that cannot be read leave the progression as it was.
    Host h;
    const auto before = h.host.player.progression;
    juce::ValueTree state ("STATE");
    state.setProperty ("progName", "Yours/Broken", nullptr);
    // No piece of this text yields a step. The name beside it is well formed but must not be
    // adopted alone, or the old steps would carry a new name.
    state.setProperty ("progSteps", ";,;4:,", nullptr);
    h.host.restoreState (state);
    EXPECT_EQ (h.host.player.progression.name, before.name);
    EXPECT_EQ (h.host.player.progression.steps, before.steps);
}

TEST (PlayerHost, UserProgressionsLiveInTheDocumentsFolderAndFollowTheFactoryLibrary)
{
    const auto file = prog::userProgressionsFile();
    EXPECT_EQ (file, qv::platform::documentsFolder().getChildFile ("Tembrix Progressions").getChildFile ("Progressions.txt"));
    // The code below really writes to this file, so it has to resolve inside the test home and not
    // in the user's own documents.
    EXPECT_TRUE (file.isAChildOf (qv::qtest::testHome())) << file.getFullPathName();
    EXPECT_EQ (prog::ovlanderProgressionsFile().getParentDirectory().getFileName(), "Ovlander Presets");

    {
        Host h;
        prog::Progression p;
        p.genre = "Yours";
        p.name = "Mine";
        p.steps = { prog::makeStep (0, "M", 4) };
        h.host.user.userProgressions.push_back (p);
        // An empty string means the save succeeded; otherwise the text says what went wrong.
        EXPECT_EQ (h.host.saveUserProgressions(), "");
        const auto all = h.host.allProgressions();
        // Counts on the progressions file being absent or empty when h was built; a test that left
        // entries there would change this number.
        ASSERT_EQ (all.size(), prog::factoryLibrary().size() + 1);
        EXPECT_EQ (all.back().name, "Mine");
        EXPECT_EQ (all.front().name, prog::factoryLibrary().front().name);
    }
    EXPECT_TRUE (file.existsAsFile());
    Host again; // a new instance loads what the last one saved
    ASSERT_EQ (again.host.user.userProgressions.size(), 1u);
    EXPECT_EQ (again.host.user.userProgressions[0].name, "Mine");

    // Another product's list is taken in once, by name.
    const auto other = prog::ovlanderProgressionsFile();
    ASSERT_TRUE (other.getParentDirectory().createDirectory());
    // One progression per line: genre, name and steps, separated by tabs. Mine is already in the
    // list and is skipped although its genre is written in another case, so the import reports 1.
    ASSERT_TRUE (other.replaceWithText ("yours\tMine\t4:0,3,7\nyours\tTheirs\t4:0,4,7;4:5,9,12"));
    // Starts with a non-empty text so that the check for an empty one proves the import wrote to
    // it.
    juce::String problem = "unset";
    EXPECT_EQ (again.host.importProgressions (other, &problem), 1);
    EXPECT_EQ (problem, "");
    ASSERT_EQ (again.host.user.userProgressions.size(), 2u);
    EXPECT_EQ (again.host.user.userProgressions[1].name, "Theirs");
}

TEST (PlayerHost, WithoutADocumentsFolderNothingIsWrittenAndSavingSaysWhy)
{
    EXPECT_EQ (prog::userProgressionsFile (juce::File()), juce::File());
    EXPECT_EQ (prog::ovlanderProgressionsFile (juce::File()), juce::File());
    // A file system root counts as no documents folder, just like an empty path.
    EXPECT_EQ (prog::userProgressionsFile (juce::File ("/")), juce::File());

    // Braces are needed: with parentheses this line would declare a function named h instead of a
    // Host.
    Host h { juce::File() };
    prog::Progression p;
    p.genre = "Yours";
    p.name = "Nowhere";
    p.steps = { prog::makeStep (0, "M", 4) };
    h.host.user.userProgressions.push_back (p);
    const auto problem = h.host.saveUserProgressions();
    EXPECT_FALSE (problem.isEmpty());
    // Holds when the message contains no capital letter, so a new wording has to stay in lower
    // case, names included.
    EXPECT_EQ (problem, problem.toLowerCase());
    EXPECT_FALSE (juce::File ("/Tembrix Progressions").exists());
    EXPECT_EQ (h.host.user.userProgressions.size(), 1u) << "the progression is kept for a later save";
}
