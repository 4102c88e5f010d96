// The kit, preset, slice, part and key operations as the processor makes them: what they install,
// pick and say, and that each kit edit is one undo step.

#include "sampler/kits/KitFiles.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/kits/tests/KitsTestSupport.h"
#include "sampler/processor/TembrixProcessor.h"
#include "sampler/processor/UserFolders.h"

#include "framework/xml/SafeXml.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"
#include "testing/OpenHooks.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sys/stat.h>

namespace qv::sampler
{
namespace
{
using kitstest::zoneOn;

// Gives each test its own processor and its own kits and presets folders below a fresh home. The
// two roots are not members but shared by the whole program, so they are set before each test and
// cleared after it. The home is declared before the processor and so outlives it.
struct ProcessorKits : ::testing::Test
{
    void SetUp() override
    {
        // The roots go in before the processor is made, so that it can't start out on any other
        // folders.
        kitsTestRoot = (home / "Tembrix Kits").getFullPathName();
        presetsTestRoot = (home / "Tembrix Presets").getFullPathName();
        p = std::make_unique<TembrixProcessor>();
    }
    void TearDown() override
    {
        // The processor goes while the roots still lead into the test home, so whatever it may do
        // on its way out stays there. The folder itself is removed later, with the fixture.
        p.reset();
        kitsTestRoot = presetsTestRoot = {};
    }
    // Reads the value in the parameter's own units, not as 0 to 1. The id must exist, since JUCE
    // gives a null pointer for one it doesn't know.
    float plain (const char* id) const { return p->parameters().getRawParameterValue (id)->load(); }
    void setPlainValue (const char* id, float v) { p->setPlain (id, v); }
    juce::File presetFile (const juce::String& rel) const { return home / ("Tembrix Presets/" + rel + ".tbpreset"); }
    /** A loop with its sample in memory, on every key. */
    static Zone loopZone (double seconds, const juce::String& path = "/loops/Break.wav")
    {
        // The id stays 0, because the kit gives sounds their ids when they are installed. The path
        // is only a name here: the sample is already in memory, a 110 Hz tone, which is note 45 or
        // A1 as the status line counts octaves.
        auto z = zoneOn (0, 127, 0, path);
        z.sample = kitstest::makeSample (seconds, 48000.0, [] (int, double t) { return kitstest::sine (110.0, t); });
        return z;
    }

    kitstest::Folder home { "processor" };
    std::unique_ptr<TembrixProcessor> p;
};

TEST_F (ProcessorKits, APresetIsSavedUnderItsCleanedNameAndKeepsLevelBypassAndMode)
{
    setPlainValue ("attack", 250.0f);
    // The name is split at the slashes, each piece is trimmed, and a piece that is only dots is
    // dropped. That leaves "Drums" and "Kick" here, and nothing at all of the second name.
    ASSERT_TRUE (p->savePreset ("  Drums / . /  Kick "));
    EXPECT_EQ (p->presets().name(), "Drums/Kick");
    const auto xml = xml::parseFile (presetFile ("Drums/Kick"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_EQ (xml->getStringAttribute ("full"), "1");
    EXPECT_FALSE (p->savePreset (" / .. / ")) << "a name that cleans to nothing";

    // All three values now differ from what was saved, so after the load each one shows whether it
    // came from the file (attack) or was left as it stood (volume and mode).
    setPlainValue ("attack", 5.0f);
    setPlainValue ("volume", -12.0f);
    setPlainValue ("mode", 2.0f);
    ASSERT_TRUE (p->loadPreset ("Drums/Kick"));
    EXPECT_NEAR (plain ("attack"), 250.0f, 0.5f);
    EXPECT_NEAR (plain ("volume"), -12.0f, 0.01f) << "the level is never a preset's";
    EXPECT_NEAR (plain ("mode"), 2.0f, 0.01f);
    EXPECT_EQ (p->presets().name(), "Drums/Kick");

    // The second name climbs out of the presets folder and back in to a preset that does exist.
    // Its refusal therefore concerns the form of the name and not a file that can't be found.
    for (const auto* refused : { "Missing", "../Tembrix Presets/Drums/Kick", "/etc/passwd" })
        EXPECT_FALSE (p->loadPreset (refused)) << refused;
    ASSERT_TRUE (presetFile ("Other").replaceWithText ("<KIT/>"));
    EXPECT_FALSE (p->loadPreset ("Other")) << "a root other than PARAMS";

    // A damaged file's values: not a number gives the default, out of range the nearest end.
    const float attackDefault = p->parameters().getParameter ("attack")->convertFrom0to1 (p->parameters().getParameter ("attack")->getDefaultValue());
    // The root is in small letters and must still be taken. 1e308 is a finite double but too large
    // for a float, and has to end at the top of the range all the same.
    ASSERT_TRUE (presetFile ("Damaged").replaceWithText (
        "<params><PARAM id=\"attack\" value=\"nan\"/><PARAM id=\"release\" value=\"1e308\"/><PARAM id=\"volume\" value=\"inf\"/></params>"));
    ASSERT_TRUE (p->loadPreset ("Damaged"));
    EXPECT_NEAR (plain ("attack"), attackDefault, 0.01f);
    EXPECT_EQ (plain ("release"), p->parameters().getParameter ("release")->getNormalisableRange().end);
    // No single value is expected for the volume's "inf", only that neither it nor any other
    // parameter ends up as something other than a number.
    for (auto* param : p->getParameters())
        EXPECT_TRUE (std::isfinite (param->getValue())) << param->getName (30);
}

TEST_F (ProcessorKits, LoadingAnotherPresetKeepsTheEditsForTheSwap)
{
    setPlainValue ("attack", 100.0f);
    ASSERT_TRUE (p->savePreset ("A"));
    setPlainValue ("attack", 300.0f);
    ASSERT_TRUE (p->savePreset ("B"));
    // Both saves left the sound matching its preset and nothing has been loaded over an edit, so
    // there is nothing to swap to.
    EXPECT_FALSE (p->swapPresetEdits()) << "nothing remembered yet";

    ASSERT_TRUE (p->loadPreset ("A"));
    setPlainValue ("attack", 150.0f); // A, edited
    // Loading B while A is edited puts the edited A aside. The swap must therefore bring 150, the
    // value on the knob, and not the 100 in A's file.
    ASSERT_TRUE (p->loadPreset ("B"));
    EXPECT_NEAR (plain ("attack"), 300.0f, 0.5f);
    ASSERT_TRUE (p->swapPresetEdits());
    EXPECT_EQ (p->presets().name(), "A");
    EXPECT_NEAR (plain ("attack"), 150.0f, 0.5f) << "the edited A is back";
    EXPECT_FALSE (p->swapPresetEdits()) << "B was not edited, so nothing took A's place";
}

TEST_F (ProcessorKits, PresetsCopiedIntoAFolderTakeTheNextFreeName)
{
    ASSERT_TRUE (p->savePreset ("Pad"));
    ASSERT_TRUE (p->savePreset ("Pads/Pad"));
    ASSERT_TRUE (p->savePreset ("Pads/Pad 2"));
    // The folder already holds Pad and Pad 2, so the copy becomes Pad 3. A program number of -1
    // means the preset is given by name; further down, a number picks a factory program and the
    // name stays empty.
    EXPECT_EQ (p->copyPresetToFolder (-1, "Pad", "Pads", false), "Pads/Pad 3");
    EXPECT_EQ (p->copyPresetToFolder (-1, "Pads/Pad", "Pads", true), "Pads/Pad") << "already there";
    // Putting a preset into the folder it is already in must not remove it on the way.
    EXPECT_TRUE (presetFile ("Pads/Pad").existsAsFile());
    EXPECT_EQ (p->copyPresetToFolder (-1, "Gone", "Pads", false), "");

    // A factory copy holds the program's values and defaults elsewhere, but the untouched
    // parameters as they are now.
    setPlainValue ("attack", 777.0f);
    setPlainValue ("volume", -20.0f);
    const auto name = p->copyPresetToFolder (3, {}, "Factory", false);
    EXPECT_EQ (name, "Factory/Pluck");
    // The file is read directly and not loaded, because a load leaves the live volume alone and
    // would hide what the copy says about it.
    const auto tree = juce::ValueTree::fromXml (*xml::parseFile (presetFile (name)));
    auto valueOf = [&tree] (const char* id) { return (float) tree.getChildWithProperty ("id", id)["value"]; };
    EXPECT_NE (valueOf ("attack"), 777.0f);
    EXPECT_NEAR (valueOf ("volume"), -20.0f, 0.01f);
    // A program number past the last one gives an empty name, just as a preset that isn't there
    // does.
    EXPECT_EQ (p->copyPresetToFolder (99, {}, "Factory", false), "");
}

TEST_F (ProcessorKits, SavedKitsLoadBackAndSayWhatIsMissing)
{
    const auto snare = home / "sounds/Snare.wav";
    ASSERT_TRUE (kitstest::writeWav (snare));
    // One sound has a real file and the other a path to nothing. The save must still succeed, copy
    // the first, and count the second in its status.
    p->editing().setZones ({ zoneOn (38, 38, 0, snare.getFullPathName()), zoneOn (40, 40, 0, "/nowhere/Gone.wav") });
    ASSERT_TRUE (p->kitFiles().saveKit (kits::userKitsFolder(), "Drums/Dusty", false));
    EXPECT_EQ (p->statusText(), "saved the kit Dusty. 1 missing sounds couldn't be copied");
    EXPECT_EQ (p->kit().name(), "Drums/Dusty");
    EXPECT_TRUE (p->editing().zones()[0].path.startsWith (kits::userKitsFolder().getFullPathName())) << "the kit now plays from its folder";
    EXPECT_FALSE (p->kitState().isKitEdited());

    // The kit is emptied first, so the sounds checked below can only have come from the load. The
    // missing one comes back too, so its key is not lost.
    p->editing().setZones ({});
    ASSERT_TRUE (p->kitFiles().loadUserKit ("Drums/Dusty"));
    EXPECT_EQ (p->statusText(), "loaded the kit Dusty. 1 sounds are missing");
    ASSERT_EQ (p->editing().zones().size(), 2u);
    EXPECT_EQ (p->editing().zones()[0].path, (home / "Tembrix Kits/Drums/Dusty/samples/Snare.wav").getFullPathName());
    EXPECT_FALSE (p->kitFiles().loadUserKit ("Drums/Nothing"));
    EXPECT_FALSE (p->kitFiles().loadUserKit ("../../x"));

    // The last argument makes it a groove kit. The missing sound is left out of that one, and the
    // live kit keeps the name it had.
    ASSERT_TRUE (p->kitFiles().saveKit (kits::userKitsFolder(), "Grooves/One", true));
    EXPECT_EQ (p->statusText(), "saved the groove kit One. 1 missing sounds left out");
    EXPECT_EQ (p->kit().name(), "Drums/Dusty") << "a groove kit leaves the live kit alone";
}

TEST_F (ProcessorKits, AKitSavedWithItsPresetBringsItsSettingsButNotTheLevel)
{
    p->editing().setZones ({ zoneOn (36, 36, 0, "starter:kick") });
    setPlainValue ("attack", 420.0f);
    ASSERT_TRUE (p->kitFiles().saveKitWithPreset ("Mine"));
    EXPECT_EQ (p->statusText(), "saved: Mine");
    EXPECT_TRUE (kits::presetHasKit (kits::userPresetsFolder(), "Mine"));

    // The preset is edited when the kit loads: its settings come in (but the level), and the edited
    // sound is kept for the swap.
    setPlainValue ("attack", 10.0f);
    // The two settings changed after the save part ways on the load: attack goes back to the 420
    // stored with the kit, while volume stays at -30.
    setPlainValue ("volume", -30.0f);
    ASSERT_TRUE (p->presets().guard().isEdited (*p));
    ASSERT_TRUE (p->kitFiles().loadUserKit ("Mine"));
    EXPECT_NEAR (plain ("attack"), 420.0f, 0.5f);
    EXPECT_NEAR (plain ("volume"), -30.0f, 0.01f);
    EXPECT_EQ (p->presets().name(), "Mine");
    ASSERT_TRUE (p->swapPresetEdits());
    EXPECT_NEAR (plain ("attack"), 10.0f, 0.5f) << "the edited sound came back";
    EXPECT_FALSE (p->swapPresetEdits()) << "the kit's settings were not edited, so nothing took its place";

    // Loaded through its preset, the kit comes along and its own settings are not laid over the
    // preset's: the preset says 50 where the kit's settings say 420.
    const auto file = presetFile ("Mine");
    auto tree = kits::readPresetFile (file);
    ASSERT_TRUE (tree.isValid());
    tree.getChildWithProperty ("id", "attack").setProperty ("value", 50.0f, nullptr);
    ASSERT_TRUE (kits::writePresetFile (tree, file));
    // With no sounds left, the single one found after the load shows that the preset brought its
    // kit with it.
    p->editing().setZones ({});
    ASSERT_TRUE (p->loadPreset ("Mine"));
    EXPECT_EQ (p->editing().zones().size(), 1u);
    EXPECT_EQ (p->kit().name(), "Mine");
    EXPECT_NEAR (plain ("attack"), 50.0f, 0.5f);
}

TEST_F (ProcessorKits, APresetWithItsKitLoadsAndSwapsBackAsOneUndoStepEach)
{
    // The preset's kit: two drums in beats mode, its attack at 420.
    p->editing().setZones ({ zoneOn (36, 36, 0, "starter:kick"), zoneOn (38, 38, 0, "starter:snare") });
    // Mode and sounds both differ from those of the second preset, so the undo at the end can show
    // that the kit, its mode and the settings go back together.
    p->modes().setMode (PlayMode::beats);
    setPlainValue ("attack", 420.0f);
    ASSERT_TRUE (p->kitFiles().saveKitWithPreset ("Drums"));

    // Another preset's sound in melodic mode, edited.
    p->editing().setZones ({ zoneOn (60, 60, 0, "starter:tone") });
    p->modes().setMode (PlayMode::melodic);
    ASSERT_TRUE (p->savePreset ("Tone"));
    setPlainValue ("attack", 30.0f);
    // Only the load and the swap may be in the history from here on, since the end of the test
    // counts the steps.
    p->history().clear();

    ASSERT_TRUE (p->loadPreset ("Drums"));
    EXPECT_EQ (p->editing().zones().size(), 2u);
    EXPECT_EQ (p->modes().kitMode(), PlayMode::beats) << "the kit's own mode comes after the session's is put back";
    EXPECT_NEAR (plain ("attack"), 420.0f, 0.5f);
    EXPECT_EQ (p->presets().name(), "Drums");
    EXPECT_FALSE (p->presets().guard().isEdited (*p));
    ASSERT_TRUE (p->presets().guard().hasKept());
    // Closes the load's step by hand. Left open, it could take in the swap as well, and the two
    // couldn't be undone one at a time. The same is done after the swap.
    p->history().commit();

    ASSERT_TRUE (p->swapPresetEdits());
    EXPECT_NEAR (plain ("attack"), 30.0f, 0.5f) << "the edited settings are back";
    EXPECT_EQ (p->presets().name(), "Tone");
    EXPECT_EQ (p->editing().zones().size(), 2u) << "the swap puts back settings, not the kit";
    p->history().commit();

    ASSERT_TRUE (p->history().canUndo());
    // The steps go back newest first. The first undo returns from the edited Tone to Drums at 420;
    // the second returns to attack 30, the single tone and melodic mode, as they were before the
    // load. Then nothing is left to undo.
    p->history().undo();
    EXPECT_NEAR (plain ("attack"), 420.0f, 0.5f) << "one step undoes the swap";
    EXPECT_EQ (p->presets().name(), "Drums");
    ASSERT_TRUE (p->history().canUndo());
    p->history().undo();
    EXPECT_NEAR (plain ("attack"), 30.0f, 0.5f) << "and one the load, kit and all";
    EXPECT_EQ (p->editing().zones().size(), 1u);
    EXPECT_EQ (p->modes().kitMode(), PlayMode::melodic);
    EXPECT_EQ (p->presets().name(), "Tone");
    EXPECT_FALSE (p->history().canUndo());
}

TEST_F (ProcessorKits, SlicesGoOnTheKeysAsOneUndoStep)
{
    // Two seconds at 120 bpm are four beats, or 16 sixteenths. From key 36 they fill the keys up
    // to 51, which is C1 to D#2, and with the loop itself the kit has 17 sounds.
    auto loop = loopZone (2.0);
    loop.bpm = 120.0f;
    loop.chopBy = ChopBy::beatSteps;
    loop.chopStep = ChopStep::sixteenth;
    loop.chopKey = 36;
    p->editing().setZones ({ loop });
    p->history().clear();
    EXPECT_EQ (p->kitEdits().sliceOnKeys (0), 16);
    EXPECT_EQ (p->statusText(), "16 slices on C1 to D#2");
    EXPECT_EQ (p->editing().zones().size(), 17u);
    EXPECT_TRUE (p->editing().zones()[(size_t) p->editing().picked()].source) << "the source is picked";
    // The step is not closed at once, so the message loop has to run until the history has it. An
    // undo called too early would find nothing.
    ASSERT_TRUE (qtest::pumpUntil ([this] { return p->history().canUndo(); }, 20000));
    p->history().undo();
    EXPECT_EQ (p->editing().zones().size(), 1u);

    // The undo took the slices away but not the loop or its way of being cut, so the MIDI file can
    // still be written from the loop alone.
    const auto path = p->kitEdits().writeSlicesMidi (0);
    EXPECT_TRUE (path.endsWith ("Break slices.mid")) << path;
    EXPECT_TRUE (juce::File (path).existsAsFile());
}

TEST_F (ProcessorKits, PartsTakesAndOutputsThroughTheProcessor)
{
    p->editing().setZones ({ loopZone (1.0, "/loops/Drum Loop 03.wav") });
    // The part is appended after the loop. The loop covers key 36 as well but becomes a source, so
    // unlike a part laid over another sound this one is not called layered.
    const int part = p->kitEdits().addPartAsSound (0, 0.0, 0.25, 36, false);
    ASSERT_EQ (part, 1);
    EXPECT_EQ (p->statusText(), "a part of Drum Loop 03 on C1, Drum Loop 03 kept as a source");
    EXPECT_EQ (p->kitState().window().lastKey(), 36);

    const int take = p->kitEdits().makeSoundFromTake (0, 0.0, 1.0);
    ASSERT_GE (take, 0);
    EXPECT_EQ (p->editing().zones()[(size_t) take].keyLow, 0);
    // 110 Hz is note 45, A1. Only the start of the status is checked, so more may follow the
    // note's name.
    EXPECT_TRUE (p->statusText().startsWith ("made a sound from Drum Loop 03, its note A1")) << p->statusText();

    // Output buses run from 0 to 15, and a number outside that is brought to the nearest end.
    const std::pair<int, int> outputs[] = { { 16, 15 }, { -1, 0 }, { 7, 7 } };
    for (const auto& [asked, got] : outputs)
    {
        p->kitEdits().setZoneOutput (0, asked);
        EXPECT_EQ (p->editing().zones()[0].outputBus, got) << asked;
    }
}

TEST_F (ProcessorKits, SoundsOnKeysAndTheBrowsingSound)
{
    p->editing().setZones ({ zoneOn (36, 60, 0), zoneOn (42, 44, 0), zoneOn (45, 55, 0), zoneOn (40, 50, 0), zoneOn (0, 10, 0, "/a/Open Hat.wav") });
    // The sounds went in with id 0, so the id to keep can only be read after they have been
    // installed.
    const int keep = p->editing().zones()[3].id;
    // Clearing 40 to 50 cuts 36-60 down to 36-39, removes 42-44 entirely and cuts 45-55 to 51-55.
    // The kept sound stays as it is. The first sound's upper remainder, 51-60, is not made into
    // another sound, so four are left.
    p->kitEdits().claimKeyRange (40, 50, keep);
    ASSERT_EQ (p->editing().zones().size(), 4u);
    EXPECT_EQ (p->editing().zones()[0].keyHigh, 39);
    EXPECT_EQ (p->editing().zones()[1].keyLow, 51);
    EXPECT_EQ (p->editing().zones()[2].keyLow, 40);

    // The open hat is now at index 3, because one sound before it was removed.
    p->kitEdits().putSoundOnKey (3, 60);
    EXPECT_EQ (p->statusText(), "Open Hat now plays on C3");
    p->editing().editZone (0, [] (Zone& z)
    {
        z.label = "Kick With A Very Long Name";
        z.choke = 3;
    });
    p->kitEdits().putSoundOnKey (0, 61);
    EXPECT_EQ (p->statusText(), "Kick With A Very Lon now plays on C#3") << "the name cut to 20 characters";
    EXPECT_EQ (p->editing().zones()[0].choke, 3) << "a kick keeps its choke group";

    // The test never gives the hat a choke group: it got group 1 by being put on a key under a
    // hat's name. The kick, moved the same way, kept its 3.
    EXPECT_EQ (p->editing().zones()[3].choke, 1);
    EXPECT_EQ (p->kitEdits().zonesOnKey (60).size(), 1);

    const auto wav = home / "Browse.wav";
    ASSERT_TRUE (kitstest::writeWav (wav));
    // The browsing sound goes after the four real ones, at index 4. Browsing on replaces it, so
    // stepping through many files doesn't fill the kit.
    const int first = p->kitEdits().setPreviewZone (wav.getFullPathName());
    const int second = p->kitEdits().setPreviewZone (wav.getFullPathName());
    EXPECT_EQ (first, 4);
    EXPECT_EQ (second, 4) << "the second browsing sound takes the first one's place";
    EXPECT_EQ (p->kitEdits().setPreviewZone ((home / "none.wav").getFullPathName()), -1);
    // Saved while the browsing sound is still in the kit, to see that it is left out of both the
    // kit file and the samples folder.
    ASSERT_TRUE (p->kitFiles().saveKit (kits::userKitsFolder(), "With Preview", false));
    EXPECT_EQ (kits::readKitSources (kits::userKitsFolder().getChildFile ("With Preview")).size(), 4u) << "never stored";
    EXPECT_FALSE (kits::userKitsFolder().getChildFile ("With Preview/samples/Browse.wav").exists()) << "never copied";
    p->kitEdits().dropPreviewZones();
    EXPECT_EQ (p->editing().zones().size(), 4u);
}
TEST_F (ProcessorKits, SpreadingASoundFindsItsRootOrKeepsTheOneGiven)
{
    // A root of -1 means none was given: 60 stands in until the sample arrives, and placedRoot
    // stays -1. A given root of 50 is used and also remembered in placedRoot.
    struct Case { int root; int expected; bool settling; };
    const Case cases[] = { { -1, 60, true }, { 50, 50, true } };
    for (const auto& c : cases)
    {
        p->editing().setZones ({ zoneOn (36, 36, 0, "starter:kick"), zoneOn (40, 40, 0, "/nowhere/Pad.wav") });
        p->modes().setMode (PlayMode::beats);
        p->history().clear();
        // The keys are given high end first, and the sound must still run from 48 up to 72.
        p->kitEdits().spreadSound (1, 72, 48, c.root);
        const auto& z = p->editing().zones()[1];
        EXPECT_EQ (z.keyLow, 48);
        EXPECT_EQ (z.keyHigh, 72);
        EXPECT_EQ (z.root, c.expected) << c.root;
        EXPECT_EQ (z.loopAndRootOnArrival, c.settling) << "the root is settled once the sample is in";
        EXPECT_EQ (z.placedRoot, c.root >= 0 ? c.root : -1);
        EXPECT_EQ (p->modes().kitMode(), PlayMode::melodic) << "a Beats kit with no melodic sound turns Melodic";
        // The kit's mode is changed for the new sound, so the drum has to carry beats as its own
        // mode or it would start to play melodically.
        EXPECT_EQ (p->editing().zones()[0].mode, PlayMode::beats) << "and the drum keeps playing as it did";
        EXPECT_EQ (p->statusText(), "Pad plays across C2 to C4");
        EXPECT_TRUE (qtest::pumpUntil ([this] { return p->history().canUndo(); }, 20000)) << "one undo step";
    }
}

TEST_F (ProcessorKits, ALoopCutAtItsHitsOrEquallyCanBeDraggedOutInItsRhythm)
{
    // The loop is cut by count and not by tempo; the 90 bpm only has to show up in the MIDI file's
    // tempo.
    auto loop = loopZone (2.0);
    loop.chopBy = ChopBy::equalParts;
    loop.chopCount = 8;
    loop.chopKey = 60;
    loop.bpm = 90.0f;
    p->editing().setZones ({ loop });
    ASSERT_EQ (p->kitEdits().sliceOnKeys (0), 8);
    EXPECT_EQ (p->kitEdits().parentZoneIndex (3), 0);
    // Asked for by a slice and not by the loop: index 3 is one of the eight, its parent is the
    // loop at 0, and the file holds the whole cut.
    const auto file = p->kitEdits().slicesMidiFile (3);
    ASSERT_EQ (file.getNumTracks(), 1);
    int notes = 0;
    for (const auto* e : *file.getTrack (0))
    {
        if (e->message.isTempoMetaEvent())
        {
            // A quarter note at 90 bpm lasts 60 / 90 seconds, which is 666667 microseconds once
            // rounded.
            EXPECT_EQ (juce::roundToInt (e->message.getTempoSecondsPerQuarterNote() * 1e6), 666667);
        }
        // JUCE doesn't count a note-on of velocity 0 as one, so a note ended that way is not
        // counted twice.
        notes += e->message.isNoteOn() ? 1 : 0;
    }
    EXPECT_EQ (notes, 8);
}
TEST_F (ProcessorKits, APresetKeepsItsLfoRoutesAndTheSwapLeavesThemAlone)
{
    ASSERT_TRUE (p->modulation().model().addLfoRoute (0, "cutoff", 0.5f));
    ASSERT_TRUE (p->savePreset ("Wobble"));
    const auto xml = xml::parseFile (presetFile ("Wobble"));
    ASSERT_NE (xml, nullptr);
    // Both elements are written, the macros too, although this test sets none.
    EXPECT_NE (xml->getChildByName ("LFOS"), nullptr);
    EXPECT_NE (xml->getChildByName ("MACROS"), nullptr);

    // The route is taken out, and seen to be gone, before the load; otherwise the one found
    // afterwards could be left over from the start.
    p->modulation().model().removeLfoRoute (0, "cutoff");
    ASSERT_TRUE (p->modulation().model().copyLfoRoutes().empty());
    ASSERT_TRUE (p->loadPreset ("Wobble"));
    const auto routes = p->modulation().model().copyLfoRoutes();
    ASSERT_EQ (routes.size(), 1u);
    EXPECT_EQ (routes[0].target, "cutoff");

    // A factory copy holds no modulation; loading it clears the routes.
    const auto copy = p->copyPresetToFolder (1, {}, {}, false);
    ASSERT_TRUE (copy.isNotEmpty());
    ASSERT_TRUE (p->loadPreset (copy));
    EXPECT_TRUE (p->modulation().model().copyLfoRoutes().empty());
}
TEST_F (ProcessorKits, AKitLoadBringsItsStepsKeepsAnEditedKitAndSwapsBack)
{
    p->editing().setZones ({ zoneOn (36, 36, 0, "starter:kick"), zoneOn (38, 38, 0, "starter:snare") });
    // The first row is tied to the second sound by its id. Syncing the rows below gives the row a
    // key to go by as well, and that is what finds the sound again once the tie is gone.
    p->steps().rowSound[0] = p->editing().zones()[1].id;
    steps::Step hit;
    hit.velocity = 100;
    p->steps().setStep (0, 0, 3, hit);
    p->syncStepRows();
    ASSERT_TRUE (p->kitFiles().saveKit (kits::userKitsFolder(), "With Steps", false));

    // A kit file without steps unties every row, so the rows find their sounds again by key.
    ASSERT_TRUE (kits::rewriteKitFile (kits::userKitsFolder().getChildFile ("With Steps"), [] (juce::XmlElement& root)
                                       { root.deleteAllChildElementsWithTagName ("STEPS"); }));
    // Saves the same two sounds under a second name. The live kit is then called Kept until the
    // next load.
    ASSERT_TRUE (p->kitFiles().saveKit (kits::userKitsFolder(), "Kept", false));
    ASSERT_TRUE (p->kitFiles().loadUserKit ("With Steps"));
    // Compared with the id the snare has after the load, not with one noted earlier, as a load may
    // give out new ids.
    EXPECT_EQ (p->steps().rowSound[0], p->editing().zones()[1].id) << "bound again by its last key";

    // An edited kit is kept when another replaces it, and comes back by the swap.
    p->editing().setZones ({ zoneOn (40, 40, 0, "starter:hat") });
    // Replacing the sounds edits the kit but keeps its name, so the swap below brings the single
    // hat back under the name With Steps.
    ASSERT_TRUE (p->kitState().isKitEdited());
    ASSERT_TRUE (p->kitFiles().loadUserKit ("Kept"));
    EXPECT_EQ (p->editing().zones().size(), 2u);
    ASSERT_TRUE (p->kitFiles().swapToPreviousKit());
    ASSERT_EQ (p->editing().zones().size(), 1u);
    EXPECT_EQ (p->editing().zones()[0].path, "starter:hat");
    EXPECT_EQ (p->kit().name(), "With Steps");
    EXPECT_FALSE (p->kitFiles().swapToPreviousKit()) << "Kept was not edited, so nothing took its place";
}
/** The peak of the main output over seconds of blocks. */
float renderPeak (TembrixProcessor& p, double seconds)
{
    juce::AudioBuffer<float> buffer (2, 256);
    float peak = 0.0f;
    // Renders whole blocks, so the time is rounded up: 0.1 seconds is 4800 frames, which takes 19
    // blocks of 256, or 4864 frames.
    for (int done = 0; done < (int) (seconds * 48000.0); done += 256)
    {
        // processBlock works in place, so the last block's output would go back in as input if it
        // weren't cleared. The MIDI buffer is new and empty each time, so no note can be the cause
        // of a sound.
        buffer.clear();
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        peak = std::max (peak, buffer.getMagnitude (0, 0, 256));
    }
    return peak;
}

TEST_F (ProcessorKits, APartIsHeardUntilItIsStoppedAndOnlyOnceItsSampleIsIn)
{
    // The block size has to match the 256 frames that renderPeak uses.
    p->setRateAndBufferSizeDetails (48000.0, 256);
    p->prepareToPlay (48000.0, 256);
    auto loaded = loopZone (1.0);
    auto waiting = zoneOn (50, 50, 0, "/nowhere/Later.wav");
    p->editing().setZones ({ loaded, waiting });
    EXPECT_LT (renderPeak (*p, 0.1), 1e-6f) << "nothing plays before a request";

    // Index 1 is a sound whose sample never comes, and 7 is past the end of a kit of two. Neither
    // may leave a request behind that starts playing later.
    p->kitEdits().playZonePart (1, 0.0, 1.0, true);
    p->kitEdits().playZonePart (7, 0.0, 1.0, true);
    EXPECT_FALSE (p->preview().isPartLooping()) << "a sound without sample and a bad index ask for nothing";
    EXPECT_LT (renderPeak (*p, 0.1), 1e-6f);

    // The marks are given the wrong way round and are put in order, so the part is 0.2 to 0.6 of a
    // one-second loop.
    p->kitEdits().playZonePart (0, 0.6, 0.2, true);
    EXPECT_TRUE (p->preview().isPartLooping());
    EXPECT_GT (renderPeak (*p, 0.5), 0.01f) << "the part loops past its own length (0.4 s)";
    p->kitEdits().stopZonePart();
    EXPECT_FALSE (p->preview().isPartLooping());
    // This render only lets the fade run out. Its peak is ignored, and the silence is measured in
    // the next one.
    renderPeak (*p, 0.05); // the 5 ms fade
    EXPECT_LT (renderPeak (*p, 0.1), 1e-6f);
}

// A kit the processor refuses to load says why in the status line, after "couldn't load that
// kit: ", and leaves the live kit as it was: damaged text, the XML attacks the door refuses, and
// kit folders and kit files that lead to what is no kit file at all.
std::string repeat (const std::string& s, int times)
{
    // The whole length is reserved first, as some of the texts are built from hundreds of
    // thousands of pieces.
    std::string out;
    out.reserve (s.size() * (size_t) times);
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

/** One large entity used many times over: no nesting, the same blow-up. */
std::string quadraticBlowup()
{
    // 50000 references to an entity of 50000 characters come to 2.5 billion characters, from a
    // file of only about 200 KB.
    return "<!DOCTYPE KIT [<!ENTITY a \"" + repeat ("a", 50000) + "\">]><KIT name=\"" + repeat ("&a;", 50000) + "\"/>";
}

// One way a kit can be bad: what it is, for the trace; how to make it; and the whole status line
// expected. make returns false when the shape couldn't be set up, so the test stops there and
// doesn't take a kit that was never made for a refused one.
struct Shape
{
    const char* what;
    std::function<bool (const juce::File& kitsRoot)> make; // makes the kit "Bad" below the root
    const char* said;
};
juce::File badKitFile (const juce::File& root) { return root.getChildFile ("Bad").getChildFile (kits::kitFileName); }
bool writeBadKit (const juce::File& root, const std::string& text)
{
    // Written as raw bytes, because the broken UTF-8 has to reach the file just as it is.
    const auto f = badKitFile (root);
    return f.getParentDirectory().createDirectory().wasOk() && f.replaceWithData (text.data(), text.size());
}
bool linkBadKitFile (const juce::File& root, const juce::String& target)
{
    // Here the folder is a real one and only the kit file in it is a link. The table has a
    // separate case for a folder that is itself a link.
    return badKitFile (root).getParentDirectory().createDirectory().wasOk() && qtest::makeLink (badKitFile (root), target);
}

TEST_F (ProcessorKits, EveryRefusedKitSaysWhyAndLeavesTheLiveKitAsItWas)
{
    // Each shape has its own reason to be refused, and the exact sentence is compared, so a kit
    // turned away for some other reason fails the test too.
    const std::vector<Shape> shapes {
        { "a sound named with invalid utf-8",
          [] (const juce::File& r) { return writeBadKit (r, "<KIT name=\"Bad\"><ZONE path=\"/sounds/Caf\xc3.wav\" lo=\"36\" hi=\"36\"/></KIT>"); },
          "couldn't load that kit: the kit file is not valid utf-8 text" },
        { "one entity used many times over (quadratic blow-up)", [] (const juce::File& r) { return writeBadKit (r, quadraticBlowup()); },
          "couldn't load that kit: the kit file's entities expand to more than any file of ours" },
        { "one entity used thousands of times in an element's text",
          [] (const juce::File& r)
          {
              // The same growth in an element's text and not in an attribute: 20000 uses of 50000
              // characters are a billion.
              return writeBadKit (r, "<!DOCTYPE KIT [<!ENTITY a \"" + repeat ("a", 50000) + "\">]><KIT name=\"Bad\"><ZONE>"
                                         + repeat ("&a;", 20000) + "</ZONE></KIT>");
          },
          "couldn't load that kit: the kit file's entities expand to more than any file of ours" },
        { "a document type declared inside the kit",
          [] (const juce::File& r) { return writeBadKit (r, "<KIT name=\"Bad\"><!DOCTYPE KIT [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><ZONE path=\"&x;\"/></KIT>"); },
          "couldn't load that kit: the kit file is not xml we can read" },
        { "nesting past the parser's stack",
          [] (const juce::File& r) { return writeBadKit (r, "<KIT>" + repeat ("<ZONE>", 200000) + repeat ("</ZONE>", 200000) + "</KIT>"); },
          "couldn't load that kit: the kit file's elements nest too deep" },
        { "an instruction inside the kit, which JUCE's parser never leaves",
          [] (const juce::File& r) { return writeBadKit (r, "<KIT name=\"Bad\"><?pi x?>text</KIT>"); },
          "couldn't load that kit: the kit file is not xml we can read" },
        { "a character reference that is no character",
          [] (const juce::File& r) { return writeBadKit (r, "<KIT name=\"&#xD800;\"/>"); },
          "couldn't load that kit: the kit file holds a character reference that is no character" },
        { "more attributes on one element than any of ours",
          [] (const juce::File& r)
          {
              // The 600 names all differ, a0 to a599, so it is the number of attributes that is
              // refused and not a repeated one.
              std::string zone = "<ZONE";
              for (int i = 0; i < 600; ++i)
                  zone += " a" + std::to_string (i) + "=\"1\"";
              return writeBadKit (r, "<KIT name=\"Bad\">" + zone + "/></KIT>");
          },
          "couldn't load that kit: an element holds more attributes than any of ours" },
        { "a '<' inside a value", [] (const juce::File& r) { return writeBadKit (r, "<KIT name=\"a<?pi?>\"/>"); },
          "couldn't load that kit: the kit file is not xml we can read" },
        { "an exponent JUCE's number reader overflows on",
          [] (const juce::File& r) { return writeBadKit (r, "<KIT name=\"Bad\"><ZONE path=\"/a.wav\" gain=\"1e99999999999\"/></KIT>"); },
          "couldn't load that kit: the kit file holds a number with an overlong exponent" },
        { "a kit folder linked to /proc/self",
          [] (const juce::File& r) { return r.createDirectory().wasOk() && qtest::makeLink (r.getChildFile ("Bad"), "/proc/self"); },
          "couldn't load that kit: its folder is not inside the kits folder" },
        { "kit.tbkit linked to /proc/self/environ", [] (const juce::File& r) { return linkBadKitFile (r, "/proc/self/environ"); },
          "couldn't load that kit: the kit file is empty" },
        { "kit.tbkit linked to /dev/urandom", [] (const juce::File& r) { return linkBadKitFile (r, "/dev/urandom"); },
          "couldn't load that kit: the kit file is not a regular file" },
        // Beyond those: a device that reads as nothing but zeros, and a named pipe.
        { "kit.tbkit linked to /dev/zero", [] (const juce::File& r) { return linkBadKitFile (r, "/dev/zero"); },
          "couldn't load that kit: the kit file is not a regular file" },
        { "kit.tbkit a named pipe",
          [] (const juce::File& r) { return badKitFile (r).getParentDirectory().createDirectory().wasOk() && qtest::makePipe (badKitFile (r)); },
          "couldn't load that kit: the kit file is not a regular file" },
        { "kit.tbkit missing",
          [] (const juce::File& r) { return r.getChildFile ("Bad").createDirectory().wasOk(); },
          "couldn't load that kit: the kit file is not there" },
        { "another file's root", [] (const juce::File& r) { return writeBadKit (r, "<PRESET name=\"Bad\"/>"); },
          "couldn't load that kit: the kit file is not a kit file" },
    };

    const auto root = kits::userKitsFolder();
    const auto kick = home / "sounds/Kick.wav";
    ASSERT_TRUE (kitstest::writeWav (kick));
    // A kit with a real sound is saved as Good and stays live through the loop. Every refused load
    // is checked against it.
    p->editing().setZones ({ kitstest::zoneOn (36, 36, 0, kick.getFullPathName()) });
    ASSERT_TRUE (p->kitFiles().saveKit (root, "Good", false));

    for (const auto& shape : shapes)
    {
        SCOPED_TRACE (shape.what);
        // Only needed when a shape did get loaded. Putting Good back keeps that one failure from
        // spreading to the shapes after it.
        if (p->kit().name() != "Good")
            ASSERT_TRUE (p->kitFiles().loadUserKit ("Good"));
        // A link left by the last shape goes as a link: never through it into what it leads to.
        if (const auto bad = root.getChildFile ("Bad"); bad.isSymbolicLink())
            bad.deleteFile();
        else
            bad.deleteRecursively();
        ASSERT_TRUE (shape.make (root));
        // The status is emptied, so the sentence found afterwards must come from this load and not
        // from the shape before.
        p->setStatus ({});

        // Starts as true, so that a load which never sets it counts as a failure.
        bool loaded = true;
        // Opening a named pipe to read waits until someone opens it to write, so a load that
        // simply opened the file could hang the whole run. The watch has to be in place before the
        // load starts.
        const qtest::PipeWatch watch ({ badKitFile (root) });
        const auto cost = qtest::costOf ([&] { loaded = p->kitFiles().loadUserKit ("Bad"); }, (juce::int64) 1 << 30);
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        EXPECT_FALSE (watch.released()) << "it waited on the pipe";
        EXPECT_FALSE (loaded);
        EXPECT_EQ (p->statusText(), juce::String (shape.said));
        // The refusal is also kept apart from the status line, in the same words; the last lines
        // of the test check that a load that works clears it.
        EXPECT_EQ (p->kitFiles().lastRefusal(), juce::String (shape.said));
        EXPECT_EQ (p->kit().name(), "Good");
        ASSERT_EQ (p->editing().zones().size(), 1u);
        EXPECT_EQ (p->editing().zones()[0].keyLow, 36);
    }

    ASSERT_TRUE (p->kitFiles().loadUserKit ("Good"));
    EXPECT_EQ (p->statusText(), "loaded the kit Good");
    EXPECT_EQ (p->kitFiles().lastRefusal(), "") << "a load that worked has no refusal left";
}
} // namespace
} // namespace qv::sampler

namespace qv::sampler
{
namespace
{
// Keeps only the permission bits for user, group and others. A file that can't be looked up gives
// -1, which equals none of the modes compared.
int modeOf (const juce::File& f)
{
    struct stat info;
    return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
}
} // namespace

// A kit saved again, alone or with its preset, keeps the permission bits the user gave its kit
// file and its preset; so does a preset saved alone.
TEST_F (ProcessorKits, ASavedKitAndPresetKeepTheirFilesPermissionBits)
{
    const auto kick = home / "sounds/Kick.wav";
    ASSERT_TRUE (kitstest::writeWav (kick));
    p->editing().setZones ({ zoneOn (36, 36, 0, kick.getFullPathName()) });
    ASSERT_TRUE (p->kitFiles().saveKit (kits::userKitsFolder(), "Alone", false));
    ASSERT_TRUE (p->kitFiles().saveKitWithPreset ("Paired"));
    ASSERT_TRUE (p->savePreset ("Plain"));
    const auto alone = kits::userKitsFolder().getChildFile ("Alone/kit.tbkit"), paired = kits::userKitsFolder().getChildFile ("Paired/kit.tbkit");
    // None of these is 0644, which new files get under the usual umask, so a save that just made a
    // new file would show. Under 0444 nobody has the right to write to the file, and the save must
    // still succeed.
    for (const int mode : { 0600, 0640, 0444 })
    {
        SCOPED_TRACE (juce::String::formatted ("mode %o", mode).toStdString());
        for (const auto& f : { alone, paired, presetFile ("Paired"), presetFile ("Plain") })
            ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
        // A different attack each time (484, 516 and 392, as the modes are octal) gives every save
        // something new to write.
        setPlainValue ("attack", 100.0f + (float) mode);
        ASSERT_TRUE (p->kitFiles().saveKit (kits::userKitsFolder(), "Alone", false)) << p->statusText();
        ASSERT_TRUE (p->kitFiles().saveKitWithPreset ("Paired")) << p->statusText();
        ASSERT_TRUE (p->savePreset ("Plain")) << p->statusText();
        std::cout << "[ figure ] a kit file, a kit's preset and a preset made " << juce::String::formatted ("%04o", mode)
                  << " are " << juce::String::formatted ("%04o, %04o, %04o", modeOf (alone), modeOf (presetFile ("Paired")), modeOf (presetFile ("Plain")))
                  << " after a save\n";
        for (const auto& f : { alone, paired, presetFile ("Paired"), presetFile ("Plain") })
            EXPECT_EQ (modeOf (f), mode) << f.getFullPathName();
    }
}

// A preset saved onto a name that is a link (to a file elsewhere, to nothing, or through a
// folder that is one) is refused, with the status line saying why; nothing is written through it.
TEST_F (ProcessorKits, APresetSavedOntoALinkIsRefusedAndSaysWhy)
{
    const auto presets = kits::userPresetsFolder();
    // Nothing has been saved yet, so the folder has to be made before links can be put in it.
    ASSERT_TRUE (presets.createDirectory());
    const auto elsewhere = home / "elsewhere.txt";
    ASSERT_TRUE (elsewhere.replaceWithText ("someone's file"));
    ASSERT_TRUE ((home / "elsewhere").createDirectory());
    struct Case
    {
        const char* what;
        const char* name;
        juce::File link;
        juce::String target;
        const char* said;
    };
    // The second link leads to nothing, so a check that follows links would take the name for
    // free. In the third the preset's own name is free, and it is the folder above it that leads
    // away.
    const Case cases[] = {
        { "a link to a file elsewhere", "Out", presets.getChildFile ("Out.tbpreset"), elsewhere.getFullPathName(),
          "couldn't save the preset: a link has that name" },
        { "a link to nothing", "Dangling", presets.getChildFile ("Dangling.tbpreset"), (home / "nothing.txt").getFullPathName(),
          "couldn't save the preset: a link has that name" },
        { "a folder that is a link", "Linked/Inside", presets.getChildFile ("Linked"), (home / "elsewhere").getFullPathName(),
          "couldn't save the preset: its folder is a link" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The links are left in place after their case; the first is used again at the end.
        ASSERT_TRUE (qtest::makeLink (c.link, c.target));
        p->setStatus ({});
        EXPECT_FALSE (p->savePreset (c.name));
        std::cout << "[ figure ] a preset saved onto " << c.what << ": false, \"" << p->statusText() << "\"\n";
        EXPECT_EQ (p->statusText(), c.said);
        // The processor's status has the opening words, while the presets keep only the reason
        // after the colon. That lets the kit's save put its own words before it.
        EXPECT_EQ (p->presets().saveFailure(), juce::String (c.said).fromFirstOccurrenceOf (": ", false, false));
    }
    // Neither the file nor the folder the links lead to may have changed: the text is the same and
    // the folder is still empty.
    EXPECT_EQ (elsewhere.loadFileAsString(), "someone's file");
    EXPECT_EQ ((home / "elsewhere").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // The kit saved with its preset says the same after its own words.
    p->setStatus ({});
    // Out is still a link among the presets but a free name among the kits, so only the preset
    // half can fail. The kit must not stay behind without it.
    EXPECT_FALSE (p->kitFiles().saveKitWithPreset ("Out"));
    EXPECT_EQ (p->statusText(), "couldn't save the kit: a link has that name");
    EXPECT_FALSE (kits::userKitsFolder().getChildFile ("Out").exists()) << "the kit is taken back with its preset";
}
} // namespace qv::sampler
