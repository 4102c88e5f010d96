#include "sampler/kits/KitFiles.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/kits/tests/KitsTestSupport.h"

#include "framework/xml/SafeXml.h"
#include "sampler/dsp/KitText.h"
#include "sampler/dsp/ZoneList.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"
#include "testing/OpenHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace qv::sampler::kits
{
namespace
{
using kitstest::zoneOn;

struct KitFiles : ::testing::Test
{
    kitstest::Folder home { "kitfiles" };
    juce::File kits = home / "Tembrix Kits";
    juce::File elsewhere = home / "Elsewhere";

    juce::String wav (const juce::String& rel)
    {
        const auto f = elsewhere.getChildFile (rel);
        EXPECT_TRUE (kitstest::writeWav (f));
        return f.getFullPathName();
    }
    static juce::StringArray pathsOf (const juce::ValueTree& kit)
    {
        juce::StringArray paths;
        for (const auto& child : kit)
            if (child.hasType ("ZONE"))
                paths.add (child["path"].toString());
        return paths;
    }
};

TEST_F (KitFiles, SoundsAreCopiedOnceUnderFreeNamesAndStoredInsideTheKit)
{
    const auto a = wav ("one/Kick.wav"), b = wav ("two/Kick.wav");
    std::vector<Zone> zones { zoneOn (36, 36, 1, a), zoneOn (37, 37, 2, a), zoneOn (38, 38, 3, b), zoneOn (40, 40, 4, "starter:kick") };
    auto preview = zoneOn (0, 0, 5, wav ("Browse.wav"));
    preview.preview = preview.source = true;
    zones.push_back (preview);

    const auto save = saveKitFolder (kits, " Drums / . /Dusty ", zones, 2, juce::ValueTree ("STEPS"));
    ASSERT_TRUE (save.written);
    EXPECT_EQ (save.name, "Drums/Dusty");
    EXPECT_EQ (save.missing, 0);
    const auto samples = kits.getChildFile ("Drums/Dusty/samples");
    EXPECT_EQ (samples.getNumberOfChildFiles (juce::File::findFiles), 2) << "one copy per file; the preview is never copied";
    EXPECT_TRUE (samples.getChildFile ("Kick.wav").existsAsFile());
    EXPECT_TRUE (samples.getChildFile ("Kick 2.wav").existsAsFile());
    EXPECT_EQ (save.zones[0].path, save.zones[1].path) << "two sounds of one file share its copy";

    const auto xml = xml::parseFile (kits.getChildFile ("Drums/Dusty/kit.tbkit"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("name"), "Drums/Dusty");
    EXPECT_EQ (xml->getIntAttribute ("mode"), 2);
    juce::StringArray stored;
    for (auto* z : xml->getChildWithTagNameIterator ("ZONE"))
        stored.add (z->getStringAttribute ("path"));
    EXPECT_EQ (stored, juce::StringArray ({ "kit:samples/Kick.wav", "kit:samples/Kick.wav", "kit:samples/Kick 2.wav", "starter:kick" }));
    EXPECT_NE (xml->getChildByName ("STEPS"), nullptr);
    EXPECT_EQ (xml->getChildByName ("SETTINGS"), nullptr);

    // Saving again copies nothing that already lies in the kit.
    const auto again = saveKitFolder (kits, "Drums/Dusty", save.zones, 2, {});
    ASSERT_TRUE (again.written);
    EXPECT_EQ (samples.getNumberOfChildFiles (juce::File::findFiles), 2);
    EXPECT_TRUE (again.copied.empty());
}

TEST_F (KitFiles, AKitMovedToAnotherPlaceStillFindsItsSounds)
{
    const std::vector<Zone> zones { zoneOn (36, 36, 1, wav ("Snare.wav")) };
    ASSERT_TRUE (saveKitFolder (kits, "Moving", zones, 0, {}).written);
    elsewhere.deleteRecursively();
    const auto moved = home / "Other Machine/Moving";
    ASSERT_TRUE (moved.getParentDirectory().createDirectory());
    ASSERT_TRUE (kits.getChildFile ("Moving").moveFileTo (moved));

    const auto tree = readKitTree (moved);
    ASSERT_TRUE (tree.isValid());
    const auto paths = pathsOf (tree);
    ASSERT_EQ (paths.size(), 1);
    EXPECT_EQ (paths[0], moved.getChildFile ("samples/Snare.wav").getFullPathName());
    EXPECT_TRUE (juce::File (paths[0]).existsAsFile());
}

TEST_F (KitFiles, KitPathsResolveOnlyInsideTheirKit)
{
    const auto folder = kits.getChildFile ("Hostile");
    ASSERT_TRUE (folder.getChildFile ("samples").createDirectory());
    ASSERT_TRUE (kitstest::writeWav (folder.getChildFile ("samples/ok.wav")));
    ASSERT_TRUE (kitstest::writeWav (home / "secret.wav"));
    ASSERT_TRUE ((home / "secret.wav").createSymbolicLink (folder.getChildFile ("samples/link.wav"), true));
    const juce::StringArray hostile { "kit:../../secret.wav", "kit:samples/..\\..\\..\\secret.wav", "kit:/etc/passwd",
                                      "kit:\\\\host\\share\\a.wav", "kit:\\\\.\\COM1", "kit:C:\\x.wav", "kit:samples/link.wav" };
    juce::XmlElement root ("KIT");
    for (const auto& p : hostile)
        root.createNewChildElement ("ZONE")->setAttribute ("path", p);
    root.createNewChildElement ("ZONE")->setAttribute ("path", "kit:samples\\ok.wav");
    ASSERT_TRUE (root.writeTo (folder.getChildFile (kitFileName)));

    const auto paths = pathsOf (readKitTree (folder));
    ASSERT_EQ (paths.size(), hostile.size() + 1);
    for (int i = 0; i < hostile.size(); ++i)
        EXPECT_EQ (paths[i], hostile[i]) << "left unresolved, so its sound is missing";
    EXPECT_EQ (paths[hostile.size()], folder.getChildFile ("samples/ok.wav").getFullPathName()) << "a backslash separates too";
}

TEST_F (KitFiles, AFailedSaveSaysSoAndAReaderNeverSeesHalfAKit)
{
    std::vector<Zone> zones;
    for (int i = 0; i < 200; ++i)
        zones.push_back (zoneOn (i % 128, i % 128, i + 1, "starter:tone"));
    ASSERT_TRUE (saveKitFolder (kits, "Busy", zones, 1, {}).written);
    const auto file = kits.getChildFile ("Busy/kit.tbkit");

    // Saves and reads side by side: every read finds the whole kit, old or new.
    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 }, broken { 0 };
    std::thread reader ([&]
    {
        while (! stop.load())
        {
            const auto xml = xml::parseFile (file);
            if (xml == nullptr || xml->getNumChildElements() != 200)
                ++broken;
            ++reads;
        }
    });
    for (int round = 0; round < 40; ++round)
    {
        zones[0].gain = (float) round;
        ASSERT_TRUE (saveKitFolder (kits, "Busy", zones, 1, {}).written);
    }
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 20000.0;
    while (reads.load() < 20 && juce::Time::getMillisecondCounterHiRes() < deadline)
        std::this_thread::yield();
    stop = true;
    reader.join();
    EXPECT_EQ (broken.load(), 0) << "of " << reads.load() << " reads";

    // A kit file that cannot be written (a folder holding a file stands in its place) is reported.
    const auto blocked = kits.getChildFile ("Blocked");
    ASSERT_TRUE (blocked.getChildFile (kitFileName).createDirectory());
    ASSERT_TRUE (blocked.getChildFile (juce::String (kitFileName) + "/inside").replaceWithText ("x"));
    EXPECT_FALSE (saveKitFolder (kits, "Blocked", zones, 1, {}).written);
    EXPECT_FALSE (saveKitFolder (kits, " / .. / ", zones, 1, {}).written) << "a name that cleans to nothing";
}

TEST_F (KitFiles, AMissingSoundIsCountedAndKeepsItsPath)
{
    const std::vector<Zone> zones { zoneOn (36, 36, 1, "/nowhere/Gone.wav"), zoneOn (37, 37, 2, wav ("Here.wav")) };
    const auto save = saveKitFolder (kits, "Partly", zones, 0, {});
    ASSERT_TRUE (save.written);
    EXPECT_EQ (save.missing, 1);
    EXPECT_EQ (pathsOf (readKitTree (kits.getChildFile ("Partly")))[0], "/nowhere/Gone.wav");
}

// A long recording is copied into the kit as it is read, never held whole: a host holding a few
// of them at once would run out of memory.
TEST_F (KitFiles, ALargeSoundIsCopiedIntoTheKitWithoutBeingHeld)
{
    constexpr int megabytes = 64;
    const auto big = elsewhere.getChildFile ("Long Take.wav");
    ASSERT_TRUE (elsewhere.createDirectory());
    {
        juce::FileOutputStream out (big);
        ASSERT_TRUE (out.openedOk());
        std::vector<char> chunk ((size_t) 1 << 20);
        for (int i = 0; i < megabytes; ++i)
        {
            std::fill (chunk.begin(), chunk.end(), (char) ('a' + i % 26));
            ASSERT_TRUE (out.write (chunk.data(), chunk.size()));
        }
    }
    ASSERT_EQ (big.getSize(), (juce::int64) megabytes << 20);

    KitSave save;
    const auto cost = qtest::costOf ([&] { save = saveKitFolder (kits, "Long", { zoneOn (36, 36, 1, big.getFullPathName()) }, 0, {}); });
    juce::String spent;
    EXPECT_TRUE (qtest::keeps (cost, { 10.0, (juce::int64) 16 << 20 }, spent)) << spent;
    RecordProperty ("spentCopying", spent.toStdString());
    ASSERT_TRUE (save.written) << save.problem;
    EXPECT_EQ (save.missing, 0);
    const auto copy = kits.getChildFile ("Long/samples/Long Take.wav");
    EXPECT_TRUE (copy.hasIdenticalContentTo (big));
    EXPECT_EQ (pathsOf (readKitTree (kits.getChildFile ("Long")))[0], copy.getFullPathName());
}

// A device may never end (/dev/zero) and a pipe blocks its reader: saving a kit that names either,
// or that holds a pipe in its own samples folder, counts them missing, copies nothing of them and
// still writes. The devices here are /dev/null, which ends at once, so that this test run against
// a saver that copies devices fails instead of filling the disk; /dev/zero takes the same check.
TEST_F (KitFiles, PipesAndDevicesNamedByAKitAreMissingAndNeverCopied)
{
    const auto pipe = elsewhere.getChildFile ("pipe.wav");
    ASSERT_TRUE (qtest::makePipe (pipe));
    const auto nullLink = elsewhere.getChildFile ("null.wav");
    ASSERT_EQ (::symlink ("/dev/null", nullLink.getFullPathName().toRawUTF8()), 0);
    const auto ownPipe = kits.getChildFile ("Hostile/samples/own pipe.wav");
    ASSERT_TRUE (qtest::makePipe (ownPipe));
    const auto here = wav ("Here.wav");

    const std::vector<Zone> zones { zoneOn (36, 36, 1, "/dev/null"), zoneOn (37, 37, 2, nullLink.getFullPathName()),
                                    zoneOn (38, 38, 3, pipe.getFullPathName()), zoneOn (39, 39, 4, ownPipe.getFullPathName()),
                                    zoneOn (40, 40, 5, here) };
    const qtest::PipeWatch watch ({ pipe, ownPipe });
    KitSave save;
    const auto cost = qtest::costOf ([&] { save = saveKitFolder (kits, "Hostile", zones, 0, {}); });
    juce::String spent;
    EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
    EXPECT_FALSE (watch.released()) << "a pipe was opened";
    ASSERT_TRUE (save.written);
    EXPECT_EQ (save.missing, 4);

    // The samples folder holds the one sound's copy and the pipe that was there, nothing else.
    juce::StringArray names;
    for (const auto& f : kits.getChildFile ("Hostile/samples").findChildFiles (juce::File::findFiles, false))
        names.add (f.getFileName());
    names.sort (false);
    EXPECT_EQ (names.joinIntoString ("|"), "Here.wav|own pipe.wav");
    const auto paths = pathsOf (readKitTree (kits.getChildFile ("Hostile")));
    ASSERT_EQ (paths.size(), 5);
    EXPECT_EQ (paths[0], "/dev/null");
    EXPECT_EQ (paths[2], pipe.getFullPathName());
    EXPECT_EQ (paths[4], kits.getChildFile ("Hostile/samples/Here.wav").getFullPathName());
}

// A sound may have something else renamed over it between the save's look at it and its copy: a
// pipe would hold the message thread until a writer came, /dev/zero would be copied until the disk
// is full, and a file past the cap copied whole. The copy is made from what was opened and judged,
// so each is missing at once and nothing of it is written.
TEST_F (KitFiles, ASoundSwappedBeforeItIsCopiedIsMissingAndNothingOfItIsWritten)
{
    const auto pipe = elsewhere.getChildFile ("pipe");
    ASSERT_TRUE (qtest::makePipe (pipe));
    const auto cases = qtest::swappedInKinds (pipe);
    const auto sound = elsewhere.getChildFile ("Swapped.wav"), swapIn = elsewhere.getChildFile ("swap-in");
    const qtest::PipeWatch watch ({ pipe, sound });
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        sound.deleteFile();
        const auto here = wav ("Here.wav");
        ASSERT_TRUE (kitstest::writeWav (sound));
        ASSERT_TRUE (c.make (swapIn));
        const qtest::SwapAtOpen swap (sound, swapIn);
        const auto name = "Swapped " + juce::String (++round);
        KitSave save;
        const auto cost = qtest::costOf ([&] {
            save = saveKitFolder (kits, name, { zoneOn (36, 36, 1, sound.getFullPathName()), zoneOn (37, 37, 2, here) }, 0, {});
        });
        EXPECT_TRUE (swap.swapped());
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        ASSERT_TRUE (save.written);
        EXPECT_EQ (save.missing, 1);
        juce::StringArray names;
        for (const auto& f : kits.getChildFile (name + "/samples").findChildFiles (juce::File::findFiles, false))
            names.add (f.getFileName());
        EXPECT_EQ (names.joinIntoString ("|"), "Here.wav") << "nothing of the swapped sound is written";
        const auto paths = pathsOf (readKitTree (kits.getChildFile (name)));
        ASSERT_EQ (paths.size(), 2);
        EXPECT_EQ (paths[0], sound.getFullPathName()) << "the kit still names it";
    }
    EXPECT_FALSE (watch.released()) << "a pipe was opened and waited on";
}

// Kit files too big to keep, made here: one of more elements than the XML door takes is refused
// in a moment; one just inside it, every zone naming a sound inside the kit, is read inside the
// budget, its zones cut to the first maxZones as the zone list keeps them, each of those resolved.
TEST_F (KitFiles, KitFilesOfHostileSizeAreRefusedOrReadInsideTheBudget)
{
    const auto folder = kits.getChildFile ("Huge");
    ASSERT_TRUE (folder.createDirectory());
    for (const auto& [zones, refused] : { std::pair<int, bool> { 250000, true }, { 190000, false } })
    {
        SCOPED_TRACE (zones);
        // Built as bytes: a juce::String measures itself at every append.
        std::string text = "<KIT name=\"Huge\">";
        for (int i = 0; i < zones; ++i)
            text += "<ZONE path=\"kit:samples/" + std::to_string (i % 1000) + ".wav\"/>";
        text += "</KIT>";
        ASSERT_TRUE (folder.getChildFile (kitFileName).replaceWithData (text.data(), text.size()));

        juce::ValueTree tree;
        std::vector<Zone> read;
        const auto cost = qtest::costOf ([&]
        {
            tree = readKitTree (folder);
            read = readZones (tree);
        });
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        if (refused)
        {
            EXPECT_FALSE (tree.isValid());
            EXPECT_EQ (xml::whyRefused (text.data(), text.size()), "it holds more elements than any file of ours.");
            continue;
        }
        ASSERT_EQ ((int) read.size(), maxZones);
        EXPECT_EQ (read.back().path, resolveKitPath (folder, "kit:samples/" + juce::String (maxZones - 1) + ".wav").getFullPathName());
    }
}

// One entity of 50 KB met 20,000 times in an element's text, in a kit file and in a preset file:
// refused at once, as the same entity in a value always was; the same file without it reads.
TEST_F (KitFiles, AnEntityMetThousandsOfTimesInTextRefusesAKitOrPresetFileAtOnce)
{
    const auto documentType = [] (const char* root)
    { return std::string ("<!DOCTYPE ") + root + " [<!ENTITY e \"" + std::string (50000, 'x') + "\">]>"; };
    std::string uses;
    for (int i = 0; i < 20000; ++i)
        uses += "&e;";
    const auto folder = kits.getChildFile ("Quadratic");
    ASSERT_TRUE (folder.createDirectory());
    const auto kitFile = folder.getChildFile (kitFileName), presetFile = home / "Quadratic.tbpreset";
    const struct
    {
        const char* what;
        std::string text;
        juce::File file;
        std::function<bool()> reads;
    } cases[] = {
        { "a kit file", documentType ("KIT") + "<KIT name=\"q\"><ZONE path=\"kit:samples/a.wav\">" + uses + "</ZONE></KIT>", kitFile,
          [&] { return readKitTree (folder).isValid(); } },
        { "a preset file", documentType ("PARAMS") + "<PARAMS full=\"1\"><PARAM id=\"volume\">" + uses + "</PARAM></PARAMS>", presetFile,
          [&] { return readPresetFile (presetFile).isValid(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (c.file.replaceWithData (c.text.data(), c.text.size()));
        bool read = true;
        const auto cost = qtest::costOf ([&] { read = c.reads(); });
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        EXPECT_FALSE (read);
        EXPECT_EQ (xml::whyRefused (c.text.data(), c.text.size()), "its entities expand to more than any file of ours.");
        // Without the references the same file is one of ours.
        const auto plain = c.text.substr (0, c.text.find (uses)) + c.text.substr (c.text.find (uses) + uses.size());
        ASSERT_TRUE (c.file.replaceWithData (plain.data(), plain.size()));
        EXPECT_TRUE (c.reads());
    }
}

TEST_F (KitFiles, KitListsNamesAndSources)
{
    const std::vector<Zone> none;
    for (const auto* name : { "Drums/Dusty", "Drums/Kit 10", "Drums/kit 9", "Keys" })
        ASSERT_TRUE (saveKitFolder (kits, name, none, 0, {}).written) << name;
    ASSERT_TRUE (kits.getChildFile ("Empty Group/Deeper").createDirectory());
    ASSERT_TRUE (kits.getChildFile ("Keys/Inside").createDirectory());

    EXPECT_EQ (listUserKits (kits), juce::StringArray ({ "Drums/Dusty", "Drums/kit 9", "Drums/Kit 10", "Keys" }));
    EXPECT_EQ (listKitGroupFolders (kits), juce::StringArray ({ "Drums", "Empty Group", "Empty Group/Deeper" }));
    EXPECT_TRUE (isUserKit (kits, "Drums/Dusty"));
    EXPECT_FALSE (isUserKit (kits, "drums/dusty")) << "case counts";
    EXPECT_FALSE (isUserKit (kits, "Empty Group")) << "a folder without a kit file";
    EXPECT_FALSE (isUserKit (kits, ""));

    const auto folder = kits.getChildFile ("Listed");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile (kitFileName).replaceWithText (
        "<KIT><ZONE path=\"kit:samples/Hat.wav\" lo=\"42\"/><ZONE path=\"starter:kick\" lo=\"36\"/>"
        "<ZONE path=\"/a/Loop.wav\" lo=\"0\" source=\"1\"/><ZONE path=\"/a/Snare.aif\" lo=\"38\" label=\"Crack\"/>"
        "<ZONE path=\"C:\\b\\Clap.wav\" lo=\"38\"/></KIT>"));
    const auto sources = readKitSources (folder);
    ASSERT_EQ (sources.size(), 4u);
    EXPECT_EQ (sources[0].name, "kick");
    EXPECT_EQ (sources[0].path, "");
    EXPECT_EQ (sources[1].name, "Crack");
    EXPECT_EQ (sources[2].name, "Clap");
    EXPECT_EQ (sources[3].path, folder.getChildFile ("samples/Hat.wav").getFullPathName());
}
} // namespace
} // namespace qv::sampler::kits
