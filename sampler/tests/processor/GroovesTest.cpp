// Grooves through the processor: the shown pattern saved as a groove or a groove kit and read back
// from the library's lists, and grooves put into the steps on the kit's sounds or with their own.

#include "sampler/kits/tests/KitsTestSupport.h"
#include "sampler/packs/InstalledPacks.h"
#include "sampler/processor/GrooveLibrary.h"
#include "sampler/processor/TembrixProcessor.h"
#include "sampler/processor/UserFolders.h"

#include "framework/files/SafeWrite.h"
#include "framework/xml/SafeXml.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
using kitstest::zoneOn;

// The tone is the same for each sound, as these tests don't listen to it. The path matters more:
// its file name gives a saved lane its name and its type, so "/drums/Kick.wav" becomes "Kick" of
// type 0.
Zone soundOn (int key, int32_t id, const juce::String& path)
{
    auto z = zoneOn (key, key, id, path);
    z.sample = kitstest::makeSample (0.05, 48000.0, [] (int, double t) { return kitstest::sine (200.0, t); });
    return z;
}

// A lane for hand-made grooves, with each hit at velocity 100. In these tests type 0 is a kick, 1
// a snare and 2 a closed hat. The defaults, key -1 and no path, make a lane that brings no sound
// of its own and has to find one in the kit.
steps::GrooveLane lane (int type, std::vector<int> hits, int key = -1, const juce::String& path = {}, float swing = 0)
{
    steps::GrooveLane l;
    l.type = type;
    l.key = key;
    l.path = path;
    l.swing = swing;
    for (int h : hits)
        l.steps.push_back ({ h, 100 });
    return l;
}

// Each test works in its own temporary home: three global roots send grooves, kits and packs there
// instead of to the user's folders. They are set before the processor is made, so it never runs
// with the real folders. The kit starts as a kick on 36 with id 1 and a snare on 38 with id 2.
struct Grooves : ::testing::Test
{
    void SetUp() override
    {
        groovesTestRoot = (home / "Grooves").getFullPathName();
        kitsTestRoot = (home / "Kits").getFullPathName();
        packsTestRoot = (home / "Packs").getFullPathName();
        p = std::make_unique<TembrixProcessor>();
        p->editing().setZones ({ soundOn (36, 1, "/drums/Kick.wav"), soundOn (38, 2, "/drums/Snare.wav") });
    }
    void TearDown() override
    {
        // The processor goes first, while the roots still point into the test's folder. The roots
        // are then emptied because they are globals and would carry over into the next test.
        p.reset();
        groovesTestRoot = kitsTestRoot = packsTestRoot = {};
    }
    // Row that holds the sound with this id, or -1 when it has none. Check for -1 before using the
    // result as an index.
    int rowOf (int32_t id) const
    {
        for (int r = 0; r < steps::StepPlayer::numRows; ++r)
            if (p->steps().rowSound[(size_t) r] == id)
                return r;
        return -1;
    }
    // Steps of one sound in the pattern that is showing, in rising order. All steps are searched
    // and not just those within the pattern's length, so hits past the end show up too. A sound
    // without a row gives an empty list.
    std::vector<int> hitsOf (int32_t id) const
    {
        std::vector<int> out;
        if (const int r = rowOf (id); r >= 0)
            for (int s = 0; s < steps::StepPlayer::numSteps; ++s)
                if (p->steps().getStep (p->steps().showing.load(), r, s).velocity > 0)
                    out.push_back (s);
        return out;
    }
    // Writes to pattern 0, while hitsOf reads the one showing, so the two agree as long as pattern
    // 0 is shown. Steps that are already set stay: hits are added, not replaced.
    void putHits (int32_t id, int key, std::vector<int> hits)
    {
        const int r = p->steps().rowForSound (id, key);
        for (int h : hits)
            p->steps().setStep (0, r, h, { 100 });
    }

    kitstest::Folder home { "grooves" };
    std::unique_ptr<TembrixProcessor> p;
};

// Follows a pattern to disk and back: save, list the library, read the entry, and compare each
// lane with what was put in.
TEST_F (Grooves, APatternSavedAsAGrooveIsListedAndReadsBackWithItsLanes)
{
    putHits (1, 36, { 0, 8, 20 }); // 20 lies past the length of 16 and is saved too
    putHits (2, 38, { 4, 12 });
    p->steps().lengths[0] = 16;
    // This works only after putHits has given the snare a row: without one, rowOf would return -1
    // and the index would be far out of range.
    p->steps().rowSwing[(size_t) rowOf (2)] = 0.6f;
    EXPECT_FALSE (p->grooves().grooveExists ("house/late night", false));
    // 97.5 lies halfway between 97 and 98, and the even one is 98, the tempo expected below.
    p->live().setHostTempo (97.5); // a whole tempo is kept, halves to even

    ASSERT_TRUE (p->grooves().saveGroove ("house/late night"));
    EXPECT_EQ (p->statusText(), "saved the groove late night: in GROOVE, yours");
    EXPECT_EQ (p->steps().grooveName, "late night");
    const auto file = home / "Grooves/house/late night.tbgroove";
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (p->grooves().grooveExists ("house/late night", false));
    // With true the question is about a folder and with false about a groove file. So "house/late
    // night" is not found as a folder, but the plain subfolder "house" is.
    EXPECT_FALSE (p->grooves().grooveExists ("house/late night", true));
    EXPECT_TRUE (p->grooves().grooveExists ("house", true)) << "the subfolder";

    const auto mine = grooves::listGrooves (grooves::yours);
    ASSERT_EQ (mine.size(), 1u);
    EXPECT_EQ (mine[0].name, "late night");
    // The group says where the groove comes from, not the subfolder it lies in: it is "yours" and
    // not "house".
    EXPECT_EQ (mine[0].group, "yours");

    const auto groove = p->grooves().grooveFromEntry (mine[0]);
    EXPECT_EQ (groove.name, "late night");
    EXPECT_EQ (groove.bpm, 98);
    EXPECT_EQ (groove.length, 16);
    EXPECT_EQ (groove.file, file);
    // An empty kit file marks a plain groove. A groove kit has its folder here, as a later test
    // shows.
    EXPECT_EQ (groove.kitFile, juce::File());
    ASSERT_EQ (groove.lanes.size(), 2u);
    // The lane's name is the sound's file name without folder and extension. The hit at 20 must
    // come back although the length is 16, and the snare alone carries a swing of its own.
    const struct
    {
        int type, key;
        const char *name, *path;
        std::vector<int> hits;
        float swing;
    } expected[] = { { 0, 36, "Kick", "/drums/Kick.wav", { 0, 8, 20 }, 0.0f }, { 1, 38, "Snare", "/drums/Snare.wav", { 4, 12 }, 0.6f } };
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& l = groove.lanes[i];
        EXPECT_EQ (l.type, expected[i].type) << i;
        EXPECT_EQ (l.key, expected[i].key) << i;
        EXPECT_EQ (l.name, expected[i].name) << i;
        EXPECT_EQ (l.path, expected[i].path) << i;
        EXPECT_FLOAT_EQ (l.swing, expected[i].swing) << i;
        std::vector<int> hits;
        for (const auto& s : l.steps)
            hits.push_back (s.step);
        EXPECT_EQ (hits, expected[i].hits) << i;
    }

    // An empty pattern saves nothing.
    p->steps().clearPattern (0);
    // The refusal comes before anything is written: the file check below wants no "empty.tbgroove"
    // on disk.
    EXPECT_FALSE (p->grooves().saveGroove ("empty"));
    EXPECT_EQ (p->statusText(), "nothing to save: this pattern has no steps");
    EXPECT_FALSE ((home / "Grooves/empty.tbgroove").exists());
    EXPECT_FALSE (p->grooves().saveGroove (" / .. / ")) << "a name that cleans to nothing";
}

// A failed save must report the reason, keep the earlier file whole and leave no new folders
// behind.
TEST_F (Grooves, AGrooveTheDiskCannotTakeSaysWhyAndLeavesTheOldOne)
{
    putHits (1, 36, { 0, 8 });
    ASSERT_TRUE (p->grooves().saveGroove ("late night"));
    const auto file = home / "Grooves/late night.tbgroove";
    const auto before = file.loadFileAsString();
    // The pattern now differs from the saved one, so if the second save did reach the file, its
    // text would no longer match the copy taken above.
    putHits (2, 38, { 4, 12 });

    // The fault stays in force for both saves, one over an existing groove and one into a new
    // subfolder. It is cleared before the checks, so neither they nor later tests run into it.
    files::setWriteFault ({ 1, ENOSPC, true, 0 });
    const bool savedOver = p->grooves().saveGroove ("late night");
    // Copied at once, since the next save writes its own status over this one.
    const auto overStatus = p->statusText();
    const bool savedNew = p->grooves().saveGroove ("house/early");
    files::clearWriteFault();

    EXPECT_FALSE (savedOver);
    EXPECT_EQ (overStatus, "couldn't save the groove: the disk is full");
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_FALSE (savedNew);
    EXPECT_EQ (p->statusText(), "couldn't save the groove: the disk is full");
    EXPECT_FALSE ((home / "Grooves/house").exists()) << "no folder is left for a groove that was not saved";
}

// Takes a groove kit through save, list, read and load, with another kit and pattern put in
// between so that what comes back can't be left over from before.
TEST_F (Grooves, AGrooveKitKeepsItsSoundsAndStepsAndLoadsBackUnedited)
{
    const auto kick = home / "samples/Kick.wav";
    const auto hat = home / "samples/Closed Hat.wav";
    ASSERT_TRUE (kitstest::writeWav (kick));
    ASSERT_TRUE (kitstest::writeWav (hat));
    // These zones name wav files that were just written, unlike the fixture's, whose paths are
    // mere names.
    p->editing().setZones ({ soundOn (36, 1, kick.getFullPathName()), soundOn (42, 2, hat.getFullPathName()) });
    putHits (1, 36, { 0, 10 });
    putHits (2, 42, { 2, 6 });
    p->steps().lengths[0] = 32;

    ASSERT_TRUE (p->grooves().saveGrooveKit ("kits/steady"));
    EXPECT_TRUE (p->statusText().startsWith ("saved the groove kit ")) << p->statusText();
    EXPECT_EQ (p->steps().grooveName, "steady");
    // A groove kit is saved as a folder, so the question is asked with true.
    EXPECT_TRUE (p->grooves().grooveExists ("kits/steady", true));

    const auto mine = grooves::listGrooves (grooves::yours);
    ASSERT_EQ (mine.size(), 1u);
    EXPECT_TRUE (mine[0].isKit);
    const auto groove = p->grooves().grooveFromEntry (mine[0]);
    // For a groove kit this is the folder itself, not the kit file inside it.
    EXPECT_EQ (groove.kitFile, home / "Grooves/kits/steady");
    EXPECT_EQ (groove.length, 32);
    ASSERT_EQ (groove.lanes.size(), 2u);
    EXPECT_EQ (groove.lanes[0].name, "Kick");
    EXPECT_EQ (groove.lanes[0].key, 36);
    EXPECT_EQ (groove.lanes[0].type, 0);
    EXPECT_EQ (groove.lanes[1].name, "Closed Hat");
    EXPECT_EQ (groove.lanes[1].type, 2);
    EXPECT_EQ (groove.lanes[1].steps.size(), 2u);

    // Another kit and pattern, then the groove kit with its own sounds.
    p->editing().setZones ({ soundOn (50, 7, "/drums/Tom.wav") });
    p->steps().clearPattern (0);
    ASSERT_TRUE (p->grooves().loadGrooveWithSounds (groove));
    ASSERT_EQ (p->editing().zones().size(), 2u);
    EXPECT_EQ (p->editing().zones()[0].keyLow, 36);
    // The hits are looked up by the id the loaded zone has now, so the test doesn't depend on the
    // ids 1 and 2 that were in use when the kit was saved.
    EXPECT_EQ (hitsOf (p->editing().zones()[0].id), (std::vector<int> { 0, 10 }));
    EXPECT_EQ (p->steps().grooveName, "steady");
    EXPECT_FALSE (p->kitState().isKitEdited()) << "a groove kit just loaded is not an edit";

    // A groove kit folder that holds no kit fails and says so.
    steps::Groove broken;
    broken.name = "broken";
    broken.kitFile = home / "Grooves/broken";
    broken.kitFile.createDirectory();
    EXPECT_FALSE (p->grooves().loadGrooveWithSounds (broken));
    EXPECT_EQ (p->statusText(), "couldn't load that groove kit");
}

// Checks what grooveFromEntry makes of a groove kit by reading its kit file, without loading the
// kit. The file is put together by hand so that it can hold rows and sounds that don't match up.
TEST_F (Grooves, AGrooveKitsLanesTakeTheirNamesFromTheKitsSoundsOnTheKeys)
{
    // A kit file as another machine wrote it: a kick on the keys, a hidden source sound, and
    // saved steps for the kick, for a sound the file does not hold and for one with no id.
    auto saved = std::make_unique<steps::StepPlayer>();
    // Id 5 matches a zone written below and id 77 matches none. Both rows remember the key they
    // were made with, which is all that is left to describe the second.
    const int kickRow = saved->rowForSound (5, 36), goneRow = saved->rowForSound (77, 50);
    saved->setStep (1, kickRow, 0, { 100 });
    saved->setStep (1, kickRow, 40, { 90 });
    saved->setStep (1, goneRow, 3, { 80 });
    saved->setStep (0, goneRow, 7, { 80 }); // another pattern: not this groove's
    saved->rowSwing[(size_t) goneRow] = 0.66f;
    saved->lengths[1] = 64;
    // The pattern saved as showing is the one that becomes the groove: pattern 1, with a length of
    // 64 and a kick at step 40, and not pattern 0.
    saved->showing = 1;
    saved->swing = 0.58f;
    ++saved->changeCount;

    juce::XmlElement kit ("KIT");
    auto* kick = kit.createNewChildElement ("ZONE");
    kick->setAttribute ("id", 5);
    kick->setAttribute ("lo", 36);
    kick->setAttribute ("path", "kit:samples/Deep Kick.wav");
    auto* source = kit.createNewChildElement ("ZONE");
    source->setAttribute ("id", 9);
    source->setAttribute ("lo", 60);
    // Marks the sound as a source. It must give no lane, so two lanes are expected: the kick and
    // the row whose sound is gone.
    source->setAttribute ("source", 1);
    source->setAttribute ("path", "kit:samples/Loop.wav");
    // The parent element takes ownership of the child and deletes it, so the unique_ptr has to let
    // go of it.
    kit.addChildElement (saved->toValueTree().createXml().release());
    const auto folder = home / "Grooves/hand made";
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_TRUE (kit.writeTo (folder.getChildFile ("kit.tbkit")));

    // The entry is written out by hand in place of a listing: name, group, full path, an index of
    // -1 as this is no factory groove, and true for a groove kit.
    const auto groove = p->grooves().grooveFromEntry ({ "hand made", "yours", folder.getFullPathName(), -1, true });
    EXPECT_EQ (groove.name, "hand made");
    EXPECT_EQ (groove.file, folder);
    EXPECT_EQ (groove.kitFile, folder);
    EXPECT_EQ (groove.length, 64);
    EXPECT_FLOAT_EQ (groove.swing, 0.58f);
    ASSERT_EQ (groove.lanes.size(), 2u);
    EXPECT_EQ (groove.lanes[0].name, "Deep Kick");
    EXPECT_EQ (groove.lanes[0].key, 36);
    EXPECT_EQ (groove.lanes[0].type, 0);
    ASSERT_EQ (groove.lanes[0].steps.size(), 2u);
    EXPECT_EQ (groove.lanes[0].steps[1].step, 40);
    EXPECT_EQ (groove.lanes[0].steps[1].velocity, 90);
    // With no zone of id 77 in the file there is no name to take. The lane is kept all the same,
    // with an empty name and type 7, so its steps are not lost.
    EXPECT_EQ (groove.lanes[1].name, "");
    EXPECT_EQ (groove.lanes[1].key, 50) << "the row's kept key";
    EXPECT_EQ (groove.lanes[1].type, 7);
    EXPECT_FLOAT_EQ (groove.lanes[1].swing, 0.66f);
    // The lanes name no files, as a groove kit's sounds come from its folder through kitFile.
    for (const auto& l : groove.lanes)
        EXPECT_TRUE (l.path.isEmpty());

    // A folder whose kit file does not parse gives a groove without lanes.
    ASSERT_TRUE (folder.getChildFile ("kit.tbkit").replaceWithText ("<KIT><ZONE"));
    // The XML breaks off inside a tag. The reader must come back with no lanes but still name the
    // folder, so the entry can be told from a plain groove.
    const auto broken = p->grooves().grooveFromEntry ({ "hand made", "yours", folder.getFullPathName(), -1, true });
    EXPECT_TRUE (broken.lanes.empty());
    EXPECT_EQ (broken.kitFile, folder);
}

// The groove root is used if it is set, otherwise a "Grooves" folder inside the kit root,
// otherwise the user's own folder. For that last one just the folder name is checked, because its
// parent depends on the machine.
TEST_F (Grooves, TheGroovesFolderFollowsTheKitsFolderWhenOnlyThatIsSet)
{
    EXPECT_EQ (kits::groovesFolder(), home / "Grooves");
    groovesTestRoot = {};
    EXPECT_EQ (kits::groovesFolder(), home / "Kits/Grooves");
    kitsTestRoot = {};
    EXPECT_EQ (kits::groovesFolder().getFileName(), "Tembrix Grooves");
}

// One undo must bring back both the old hit at step 3 and the empty groove name, so pattern and
// name have to be recorded together.
TEST_F (Grooves, PuttingAGrooveIntoTheStepsIsOneUndoStep)
{
    putHits (1, 36, { 3 });
    // Without this the hit at step 3 could leave an undo step of its own, and the wait below might
    // end before the groove's was recorded.
    p->history().clear();
    steps::Groove g;
    g.name = "undo me";
    g.lanes = { lane (0, { 0, 8 }) };
    ASSERT_EQ (p->grooves().placeGrooveOnSounds (g), 1);
    ASSERT_TRUE (qtest::pumpUntil ([this] { return p->history().canUndo(); }, 20000));
    p->history().undo();
    EXPECT_EQ (hitsOf (1), (std::vector<int> { 3 }));
    EXPECT_EQ (p->steps().grooveName, "");
}

// A pack here is a folder with a pack.json and a "Grooves" folder. The group shown is the folder's
// name, "Dusty Pack", and not the id "dusty" from the json.
TEST_F (Grooves, PackGroovesAreListedUnderTheirPack)
{
    const auto pack = home / "Packs/Dusty Pack";
    ASSERT_TRUE (pack.getChildFile ("Grooves").createDirectory().wasOk());
    ASSERT_TRUE (pack.getChildFile ("pack.json").replaceWithText ("{\"id\":\"dusty\",\"version\":1}"));
    steps::Groove g;
    g.lanes.push_back (lane (0, { 0, 8 }));
    const auto xml = steps::grooveToTree (g).createXml();
    ASSERT_TRUE (xml->writeTo (pack.getChildFile ("Grooves/crate.tbgroove")));
    const auto listed = grooves::listGrooves (grooves::packs);
    ASSERT_EQ (listed.size(), 1u);
    EXPECT_EQ (listed[0].group, "Dusty Pack");
    const auto read = p->grooves().grooveFromEntry (listed[0]);
    EXPECT_EQ (read.name, "crate") << "a groove without a name takes its entry's";
    EXPECT_EQ (read.lanes.size(), 1u);

    // Built-in grooves have no file to read: the entry leads to the factory groove of the same
    // position, checked here for the first.
    const auto builtIn = grooves::listGrooves (grooves::builtIn);
    ASSERT_FALSE (builtIn.empty());
    EXPECT_EQ (p->grooves().grooveFromEntry (builtIn[0]).name, steps::factoryGroove (0).name);
}

TEST_F (Grooves, PackGroovesNeverOpenSoundsNamedAsNetworkShares)
{
    // The sound is on this disk, but the pack names it as a share ("//machine/share/..."), as a
    // groove made on another machine may: neither a pack groove's lane nor a pack groove kit's
    // sound may open it.
    const auto wav = home / "samples/Kick.wav";
    ASSERT_TRUE (kitstest::writeWav (wav));
    // The full path already begins with a slash, so one more gives "//...", the form of a share.
    // The system still finds the local file under that name, which the next line makes sure of: if
    // the sound is not opened, it is because of how it is named and not because it isn't there.
    const auto shared = "/" + wav.getFullPathName();
    ASSERT_TRUE (juce::File (shared).existsAsFile());

    const auto pack = home / "Packs/Far Pack";
    ASSERT_TRUE (pack.getChildFile ("Grooves/far kit").createDirectory().wasOk());
    steps::Groove far;
    far.name = "far";
    far.lanes = { lane (0, { 0, 8 }, 36, shared) };
    ASSERT_TRUE (steps::grooveToTree (far).createXml()->writeTo (pack.getChildFile ("Grooves/far.tbgroove")));

    auto saved = std::make_unique<steps::StepPlayer>();
    saved->setStep (0, saved->rowForSound (3, 36), 4, { 100 });
    juce::XmlElement kit ("KIT");
    auto* zone = kit.createNewChildElement ("ZONE");
    zone->setAttribute ("id", 3);
    zone->setAttribute ("lo", 36);
    zone->setAttribute ("hi", 36);
    zone->setAttribute ("root", 36);
    zone->setAttribute ("path", shared);
    kit.addChildElement (saved->toValueTree().createXml().release());
    ASSERT_TRUE (kit.writeTo (pack.getChildFile ("Grooves/far kit/kit.tbkit")));

    // The order is relied on below: the plain groove "far" comes first and the groove kit "far
    // kit" second.
    const auto listed = grooves::listGrooves (grooves::packs);
    ASSERT_EQ (listed.size(), 2u);
    EXPECT_EQ (listed[0].name, "far");
    EXPECT_TRUE (listed[1].isKit);

    // With its lane's path refused, the groove is loaded onto the built-in drums, whose paths
    // start with "starter:".
    ASSERT_TRUE (p->grooves().loadGrooveWithSounds (p->grooves().grooveFromEntry (listed[0])));
    for (const auto& z : p->editing().zones())
        EXPECT_TRUE (z.path.startsWith ("starter:")) << z.path;
    EXPECT_EQ (p->statusText(), "far: 1 of 1 on your sounds");

    ASSERT_TRUE (p->grooves().loadGrooveWithSounds (p->grooves().grooveFromEntry (listed[1])));
    ASSERT_EQ (p->editing().zones().size(), 1u);
    // The kit keeps its zone but marks it missing. It must not be loading either, since that would
    // mean the file had been asked for after all.
    EXPECT_TRUE (p->editing().zones()[0].missing);
    EXPECT_FALSE (p->editing().zones()[0].loading);
    EXPECT_EQ (p->editing().zones()[0].sample, nullptr);
    EXPECT_EQ (hitsOf (p->editing().zones()[0].id), (std::vector<int> { 4 })) << "the steps come along all the same";
}

// Each lane takes a sound of its type that no earlier lane has taken. With one kick in the kit the
// second kick lane finds nothing, which gives "1 of 2" and names the missing kind in brackets.
TEST_F (Grooves, LanesArePlacedOnTheFirstFreeSoundOfTheirKind)
{
    const struct
    {
        const char* what;
        std::vector<steps::GrooveLane> lanes;
        int placed;
        const char* status;
    } cases[] = {
        { "no hat in the kit", { lane (0, { 0, 8 }), lane (1, { 4 }), lane (2, { 2 }) }, 2, "beat: 2 of 3 on your sounds (no closed hat)" },
        { "one kick for two kick lanes", { lane (0, { 0 }), lane (0, { 8 }) }, 1, "beat: 1 of 2 on your sounds (no kick)" },
        { "every lane placed", { lane (1, { 4, 12 }), lane (0, { 0 }) }, 2, "beat: 2 of 2 on your sounds" },
        { "no lanes", {}, 0, "beat: 0 of 0 on your sounds" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The step at 15 is in none of the cases, so it has to be gone afterwards, even when the
        // groove has no lanes at all.
        putHits (1, 36, { 15 });
        steps::Groove g;
        g.name = "beat";
        g.lanes = c.lanes;
        EXPECT_EQ (p->grooves().placeGrooveOnSounds (g), c.placed);
        EXPECT_EQ (p->statusText(), c.status);
        EXPECT_EQ (p->steps().grooveName, "beat");
        std::vector<int> kicks;
        // Works out what the kick should hold: the hits of the first kick lane, wherever it stands
        // in the list. The empty check keeps a second kick lane from adding its own.
        for (const auto& l : c.lanes)
            if (l.type == 0 && kicks.empty())
                for (const auto& s : l.steps)
                    kicks.push_back (s.step);
        EXPECT_EQ (hitsOf (1), kicks) << "the first kick lane only, the old step gone";
    }
}

// Swings are held between 0.5 and 0.75: 0.9 becomes 0.75 and 0.2 becomes 0.5. A lane's swing of 0
// is the exception and stays 0 instead of being raised to 0.5. A length of 12 is not taken and the
// pattern is 16 long afterwards, while 8 and 32 are taken as they are.
TEST_F (Grooves, LengthsAndSwingsAreTakenWithinTheirRanges)
{
    const struct
    {
        int length;
        float swing, laneSwing;
        int lengthAfter;
        float swingAfter, rowSwingAfter;
    } cases[] = {
        { 12, 0.9f, 0.3f, 16, 0.75f, 0.5f },
        { 32, 0.6f, 0.0f, 32, 0.6f, 0.0f },
        { 8, 0.2f, 0.9f, 8, 0.5f, 0.75f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        // Put back for each case, as the one before may have left another length, such as 32. The
        // feel is switched on so that there is something for the groove to clear.
        p->steps().lengths[0] = 16;
        p->steps().setFeel (steps::Feel { "tight" });
        steps::Groove g;
        g.name = "swung";
        g.length = c.length;
        g.swing = c.swing;
        g.lanes.push_back (lane (0, { 0, 6 }, -1, {}, c.laneSwing));
        ASSERT_EQ (p->grooves().placeGrooveOnSounds (g), 1);
        EXPECT_EQ (p->steps().lengths[0].load(), c.lengthAfter);
        EXPECT_FLOAT_EQ (p->steps().swing.load(), c.swingAfter);
        EXPECT_FLOAT_EQ (p->steps().rowSwing[(size_t) rowOf (1)].load(), c.rowSwingAfter);
        EXPECT_FALSE (p->steps().feelOn.load()) << "the feel is cleared";
    }
}

// The first half loads a groove with its own files, the second tries paths that must not be opened
// and checks that the groove then plays on the built-in drums.
TEST_F (Grooves, AGrooveBringsItsOwnSoundsOnlyFromLocalFilesThatAreThere)
{
    const auto kick = home / "samples/Kick.wav";
    const auto hat = home / "samples/Hat.wav";
    ASSERT_TRUE (kitstest::writeWav (kick));
    ASSERT_TRUE (kitstest::writeWav (hat));

    steps::Groove g;
    g.name = "own sounds";
    // The last lane asks for key 36 again, which the first lane already holds, so four lanes give
    // three sounds. The two hat lanes share one wav but lie on different keys, so each gets its
    // own zone.
    g.lanes = { lane (0, { 0, 8 }, 36, kick.getFullPathName()), lane (2, { 2, 6 }, 42, hat.getFullPathName()),
                lane (3, { 14 }, 46, hat.getFullPathName()), lane (0, { 4 }, 36, kick.getFullPathName()) };
    ASSERT_TRUE (p->grooves().loadGrooveWithSounds (g));
    EXPECT_EQ (p->statusText(), "own sounds: the pattern and its sounds");
    ASSERT_EQ (p->editing().zones().size(), 3u) << "one sound a key";
    // Both hats are in choke group 1 and the kick is in none, shown by 0.
    const struct
    {
        int key, choke;
        std::vector<int> hits;
    } expected[] = { { 36, 0, { 0, 8 } }, { 42, 1, { 2, 6 } }, { 46, 1, { 14 } } };
    for (size_t i = 0; i < 3; ++i)
    {
        const auto& z = p->editing().zones()[i];
        EXPECT_EQ (z.keyLow, expected[i].key);
        EXPECT_EQ (z.root, expected[i].key);
        EXPECT_EQ (z.choke, expected[i].choke);
        EXPECT_EQ (z.mode, PlayMode::beats);
    }
    EXPECT_EQ (hitsOf (p->editing().zones()[1].id), expected[1].hits);
    EXPECT_EQ (hitsOf (p->editing().zones()[2].id), expected[2].hits);
    EXPECT_EQ (p->modes().kitMode(), PlayMode::beats);
    EXPECT_EQ (p->kit().name(), "own sounds");

    // A lane whose file cannot be opened as written sends the whole groove onto the built-in
    // drums: network shares and devices named by a groove file are never opened.
    const char* refused[] = { "\\\\host\\share\\Kick.wav", "//host/share/Kick.wav", "\\\\.\\C:\\Kick.wav",
                              "\\\\?\\C:\\Kick.wav", "samples/Kick.wav", "~/Kick.wav" };
    // Grows beyond the literal list by two paths that depend on the test's folder: a local file
    // that doesn't exist and a real one written as a share.
    std::vector<juce::String> paths (std::begin (refused), std::end (refused));
    paths.push_back ((home / "samples/Gone.wav").getFullPathName());
    // The file is there, but named as a share ("//machine/share/..."), which a groove from
    // another machine may hold: it must not be opened.
    paths.push_back ("/" + kick.getFullPathName());
    ASSERT_TRUE (juce::File (paths.back()).existsAsFile());
    for (const auto& path : paths)
    {
        SCOPED_TRACE (path);
        steps::Groove bad;
        bad.name = "far";
        // The first lane's file is fine and just the second is refused. Both must still end up on
        // "starter:" sounds: a groove gets all of its own sounds or none, never a mix.
        bad.lanes = { lane (0, { 0 }, 36, kick.getFullPathName()), lane (1, { 4 }, 38, path) };
        ASSERT_TRUE (p->grooves().loadGrooveWithSounds (bad));
        EXPECT_EQ (p->statusText(), "far: 2 of 2 on your sounds");
        for (const auto& z : p->editing().zones())
        {
            EXPECT_TRUE (z.path.startsWith ("starter:")) << z.path;
            EXPECT_NE (z.path, path);
        }
    }
}
} // namespace
} // namespace qv::sampler
