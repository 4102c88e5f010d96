// A bundle install beside the kit saves: it never installs what a save leaves behind (its record,
// the writer's temporaries), it holds each kit folder it writes as a save does, and one that fails
// takes back its own files only; it and a save of a kit with its preset, or two installs, never
// answer one preset name for two kits; a kit folder moved or removed under an install or a save
// is never made again nor answered whole. Each case prints its figures:
//
//   build/sampler/sampler_kits_tests --gtest_filter='BundlesAndSaves.*' | grep '\[ figure \]'

#include "sampler/kits/Bundles.h"

#include "framework/xml/SafeXml.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/kits/UnfinishedSaves.h"
#include "sampler/kits/tests/KitsTestSupport.h"
#include "testing/FullDisk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <set>
#include <functional>
#include <iostream>
#include <map>
#include <thread>

#include <fcntl.h>

// The rename counter of this program (KitWithItsPresetKilledTest.cpp), to act between two file
// steps of a save or an install.
namespace qv::sampler::killpoints
{
extern std::atomic<bool> armed;
extern std::atomic<int> seen;
extern std::function<void (int)> afterRename;
} // namespace qv::sampler::killpoints

namespace qv::sampler::kits
{
namespace
{
using kitstest::zoneOn;

/** Every file below a folder, hidden ones too, as paths relative to it. */
juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        names.add (f.getRelativePathFrom (folder).replaceCharacter ('\\', '/'));
    names.sort (false);
    return names;
}

/** Every file below a folder with its bytes. */
std::map<juce::String, juce::MemoryBlock> contentsBelow (const juce::File& folder)
{
    std::map<juce::String, juce::MemoryBlock> found;
    for (const auto& name : filesBelow (folder))
        found[name] = qtest::bytesOf (folder.getChildFile (name));
    return found;
}

juce::MemoryBlock textBytes (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

/** A bundle written entry by entry, in the order given (deflated when level > 0). */
bool writeBundle (const juce::File& bundle, const std::vector<std::tuple<juce::String, juce::MemoryBlock, int>>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, bytes, level] : entries)
        builder.addEntry (new juce::MemoryInputStream (bytes, true), level, name, juce::Time::getCurrentTime());
    bundle.deleteFile();
    juce::FileOutputStream out (bundle);
    return out.openedOk() && builder.writeToStream (out, nullptr);
}

/** Why the kit in folder is not the kit called name that plays sounds (in key order from 36), each
    with its own bytes; empty when it is. */
juce::String kitProblem (const juce::File& folder, const juce::String& name, const std::vector<juce::MemoryBlock>& sounds)
{
    juce::String why;
    const auto tree = readKitTree (folder, &why);
    if (! tree.isValid())
        return folder.getFileName() + ": " + why;
    if (tree["name"].toString() != name)
        return folder.getFileName() + " is called " + tree["name"].toString();
    if (tree.getNumChildren() != (int) sounds.size())
        return folder.getFileName() + " has " + juce::String (tree.getNumChildren()) + " zones";
    for (const auto& zone : tree)
    {
        const auto i = (size_t) ((int) zone["lo"] - 36);
        const juce::File sound (zone["path"].toString());
        if (i >= sounds.size() || ! sound.isAChildOf (folder) || qtest::bytesOf (sound) != sounds[i])
            return folder.getFileName() + " plays another sound at key " + zone["lo"].toString() + ": " + zone["path"].toString();
    }
    return {};
}

/** The sounds of a kit: count short tones from base up, as files in folder and as bytes. */
struct Sounds
{
    Sounds (const juce::File& folder, int count, double base)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto f = folder.getChildFile ("Sound " + juce::String (i + 1).paddedLeft ('0', 2) + ".wav");
            EXPECT_TRUE (kitstest::writeWav (f, 0.02, base + 5.0 * i));
            files.push_back (f);
            bytes.push_back (qtest::bytesOf (f));
            zones.push_back (zoneOn (36 + i, 36 + i, i + 1, f.getFullPathName()));
        }
    }
    std::vector<juce::File> files;
    std::vector<juce::MemoryBlock> bytes;
    std::vector<Zone> zones;
};

struct BundlesAndSaves : ::testing::Test
{
    kitstest::Folder home { "bundles-and-saves" };
    juce::File kits = home / "Tembrix Kits", presets = home / "Tembrix Presets";

    void SetUp() override
    {
        ASSERT_TRUE (kits.createDirectory());
        ASSERT_TRUE (presets.createDirectory());
    }
};

// A bundle zipped from a kit folder by hand brings what a save killed there left: its record of
// planned copies, in the kit folder or in a folder below it, and the writer's temporaries. Left
// out at the install, so the next start's sweep finds nothing of a killed save and the installed
// kit keeps every file.
TEST_F (BundlesAndSaves, ASavesRecordOrAWritersTemporaryInABundleIsLeftOut)
{
    const Sounds sounds (home / "sounds", 2, 220.0);
    const auto kitText = textBytes ("<KIT name=\"Dusty\"><ZONE path=\"kit:samples/Sound 01.wav\" lo=\"36\" hi=\"36\"/>"
                                    "<ZONE path=\"kit:samples/Sound 02.wav\" lo=\"37\" hi=\"37\"/></KIT>");
    const auto record = [] (const juce::String& inside) { return textBytes ("<UNFINISHED>" + inside + "</UNFINISHED>"); };
    const struct
    {
        const char* what;
        std::vector<std::pair<juce::String, juce::MemoryBlock>> extra;
    } cases[] = {
        { "a record in the kit folder naming its kit file and a sound",
          { { "kits/Dusty/" + juce::String (unfinishedSaveName), record ("<COPY path=\"kit.tbkit\"/><COPY path=\"samples/Sound 01.wav\"/>") } } },
        { "a record in its samples folder naming its sounds",
          { { "kits/Dusty/samples/" + juce::String (unfinishedSaveName), record ("<COPY path=\"Sound 01.wav\"/><COPY path=\"Sound 02.wav\"/>") } } },
        { "a record in a folder of the kit's own, naming a file there",
          { { "kits/Dusty/Notes/" + juce::String (unfinishedSaveName), record ("<COPY path=\"read me.txt\"/><FOLDER path=\".\"/>") },
            { "kits/Dusty/Notes/read me.txt", textBytes ("notes") } } },
        { "the writer's temporaries in the kit and its samples folder",
          { { "kits/Dusty/.kit.tbkit.0123456789abcdef.qvtmp", kitText },
            { "kits/Dusty/samples/.Sound 01.wav.00c0ffee12345678.qvtmp", sounds.bytes[0] } } },
        { "a record and a temporary together",
          { { "kits/Dusty/" + juce::String (unfinishedSaveName), record ("<COPY path=\"samples/Sound 02.wav\"/>") },
            { "kits/Dusty/samples/.Sound 02.wav.00c0ffee12345678.qvtmp", sounds.bytes[1] } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        kits.deleteRecursively();
        presets.deleteRecursively();
        std::vector<std::tuple<juce::String, juce::MemoryBlock, int>> entries {
            { "kits/Dusty/kit.tbkit", kitText, 9 },
            { "kits/Dusty/samples/Sound 01.wav", sounds.bytes[0], 0 },
            { "kits/Dusty/samples/Sound 02.wav", sounds.bytes[1], 0 },
            { "presets/Tight.tbpreset", textBytes ("<PARAMS full=\"1\" kit=\"Dusty\"/>"), 9 },
        };
        for (const auto& [name, bytes] : c.extra)
            entries.emplace_back (name, bytes, 0);
        const auto bundle = home / "Dusty.tembrix";
        ASSERT_TRUE (writeBundle (bundle, entries));

        juce::String problem;
        EXPECT_EQ (installBundle (bundle, presets, kits, &problem), juce::StringArray ({ "Tight" }));
        EXPECT_EQ (problem, "");
        const auto installed = contentsBelow (kits);
        juce::StringArray left;
        for (const auto& [name, bytes] : installed)
            if (juce::File::createFileWithoutCheckingPath (name).getFileName().startsWithChar ('.'))
                left.add (name);
        std::cout << "[ figure ] a bundle with " << c.what << ": installed " << installed.size() << " files, "
                  << left.size() << " of them a record or a temporary\n";
        EXPECT_TRUE (left.isEmpty()) << left.joinIntoString (", ");

        // The next start, and a start a day later, when a temporary counts as a dead writer's.
        sweepUnfinishedSaves (kits, { presets }, juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
        sweepUnfinishedSaves (kits, { presets }, juce::Time::getCurrentTime() + juce::RelativeTime::days (1));
        const auto after = contentsBelow (kits);
        juce::StringArray lost;
        for (const auto& [name, bytes] : installed)
            if (! left.contains (name) && (after.count (name) == 0 || after.at (name) != bytes))
                lost.add (name);
        std::cout << "[ figure ] ... after the next start's sweep the kit lost " << lost.size() << " of its files\n";
        EXPECT_TRUE (lost.isEmpty()) << lost.joinIntoString (", ");
        EXPECT_EQ (kitProblem (kits.getChildFile ("Dusty"), "Dusty", sounds.bytes), "");
    }
}

// A bundle install and a save of the same kit name on two threads, the save started at stepped
// offsets from the install's start over both their lengths: every pair of answers is true. A
// save that answers saved stands whole, playing its own sounds. An install that answers
// installed stands whole under the name its preset names, or, when that is the name the save
// took after it, with every file it wrote still there; one that answers it could not holds
// nothing. The bundle's sounds share their names with the save's copies, so a kit that mixes the
// two shows.
TEST_F (BundlesAndSaves, AnInstallAndASaveOfOneKitNameBothAnswerTrue)
{
    constexpr int soundsPerKit = 12, rounds = 60;
    const juce::String name ("Shared");
    const Sounds saved (home / "saved", soundsPerKit, 300.0), bundled (home / "bundled", soundsPerKit, 900.0);
    // The bundle as another machine exports it.
    const auto there = home / "there";
    ASSERT_TRUE (saveKitFolder (there.getChildFile ("Kits"), name, bundled.zones, 0, {}).written);
    ASSERT_TRUE ((there.getChildFile ("Presets")).createDirectory());
    ASSERT_TRUE ((there.getChildFile ("Presets/Shared.tbpreset")).replaceWithText ("<PARAMS full=\"1\" kit=\"Shared\"/>"));
    const auto bundle = home / "Shared.tembrix";
    ASSERT_TRUE (exportBundle ({ "Shared" }, bundle, there.getChildFile ("Presets"), there.getChildFile ("Kits")));

    struct Round
    {
        double saveStart = 0, saveEnd = 0, installStart = 0, installEnd = 0;
        KitSave save;
        juce::StringArray installed;
        juce::String problem;
    };
    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    const auto run = [&] (double offsetMs, const juce::File& root)
    {
        Round r;
        std::atomic<bool> go { false };
        std::thread saving ([&]
        {
            while (! go.load()) {}
            const auto start = now() + std::max (0.0, offsetMs);
            while (now() < start) {}
            r.saveStart = now();
            r.save = saveKitFolder (root.getChildFile ("Kits"), name, saved.zones, 0, {});
            r.saveEnd = now();
        });
        std::thread installing ([&]
        {
            while (! go.load()) {}
            const auto start = now() + std::max (0.0, -offsetMs);
            while (now() < start) {}
            r.installStart = now();
            r.installed = installBundle (bundle, root.getChildFile ("Presets"), root.getChildFile ("Kits"), &r.problem);
            r.installEnd = now();
        });
        go = true;
        saving.join();
        installing.join();
        return r;
    };

    // Each alone first, for the lengths the offsets step over.
    const auto alone = home / "alone";
    auto started = now();
    ASSERT_TRUE (saveKitFolder (alone.getChildFile ("Kits"), name, saved.zones, 0, {}).written);
    const auto saveMs = now() - started;
    started = now();
    ASSERT_EQ (installBundle (bundle, alone.getChildFile ("Presets"), alone.getChildFile ("Kits 2")).size(), 1);
    const auto span = std::max (1.0, saveMs + now() - started);
    int overlapped = 0, faulty = 0;
    std::map<juce::String, int> outcomes;
    for (int i = 0; i < rounds; ++i)
    {
        const auto offset = -span * 0.75 + 1.5 * span * i / (rounds - 1);
        const auto root = home / ("round " + juce::String (i));
        ASSERT_TRUE ((root.getChildFile ("Kits")).createDirectory());
        ASSERT_TRUE ((root.getChildFile ("Presets")).createDirectory());
        const auto r = run (offset, root);
        overlapped += r.saveStart < r.installEnd && r.installStart < r.saveEnd;

        juce::StringArray wrong;
        const auto kitsRoot = root.getChildFile ("Kits");
        if (r.save.written)
        {
            if (const auto why = kitProblem (kitsRoot.getChildFile (name), name, saved.bytes); why.isNotEmpty())
                wrong.add ("the save answered saved, but " + why);
        }
        else if (r.save.problem != anotherSaveUnderWay)
            wrong.add ("the save answered " + r.save.problem);

        juce::String outcome;
        if (r.installed == juce::StringArray ({ name }))
        {
            const auto preset = xml::parseFile (root.getChildFile ("Presets/Shared.tbpreset"));
            const auto kit = preset != nullptr ? preset->getStringAttribute ("kit") : juce::String();
            if (kit != name)
            {
                outcome = "the install took the next name";
                if (const auto why = kitProblem (kitsRoot.getChildFile (kit), kit, bundled.bytes); why.isNotEmpty())
                    wrong.add ("the install answered installed, but " + why);
            }
            else if (r.save.written)
            {
                // The save came after and replaced the kit file; the install's own files stand.
                outcome = "the save replaced the installed kit";
                for (size_t s = 0; s < bundled.files.size(); ++s)
                    if (qtest::bytesOf (kitsRoot.getChildFile (name + "/samples/" + bundled.files[s].getFileName())) != bundled.bytes[s])
                        wrong.add ("the install answered installed, but its " + bundled.files[s].getFileName() + " is gone or changed");
            }
            else
            {
                outcome = "the install alone";
                if (const auto why = kitProblem (kitsRoot.getChildFile (name), name, bundled.bytes); why.isNotEmpty())
                    wrong.add ("the install answered installed, but " + why);
            }
        }
        else
        {
            outcome = "the install could not";
            if (r.problem != "the bundle couldn't be installed: " + juce::String (anotherSaveUnderWay) + ".")
                wrong.add ("the install answered " + r.problem);
            if (! filesBelow (root.getChildFile ("Presets")).isEmpty())
                wrong.add ("the install answered it couldn't, but left a preset");
        }
        if (! r.save.written && r.problem.isNotEmpty())
            wrong.add ("neither was written");
        for (const auto& f : filesBelow (kitsRoot))
            if (f.containsIgnoreCase ("/.") || f.startsWithChar ('.'))
                wrong.add ("a hidden file is left: " + f);
        outcomes[outcome]++;
        faulty += ! wrong.isEmpty();
        EXPECT_TRUE (wrong.isEmpty()) << "offset " << offset << " ms: " << wrong.joinIntoString ("; ");
        root.deleteRecursively();
    }
    std::cout << "[ figure ] an install and a save of one kit name, " << rounds << " rounds over offsets of +-"
              << juce::String (span * 0.75, 1) << " ms: " << overlapped << " overlapped, " << faulty << " faulty\n";
    for (const auto& [outcome, count] : outcomes)
        std::cout << "[ figure ] ... " << outcome << ": " << count << "\n";
}

// An install that the disk stops part way (a file size limit, in a child of its own) while a save
// of its kit name runs, started once the install has begun writing into the kit's folder: the
// install takes back the files it wrote and the folders it made, and nothing else. The save waits
// its turn and stands whole; the group folder, the kit beside it and the user's preset are as
// they were.
TEST_F (BundlesAndSaves, AFailedInstallTakesBackOnlyItsOwnFiles)
{
    constexpr int takes = 200;
    constexpr rlim_t limit = 24 << 20;
    const Sounds saved (home / "saved", 2, 300.0), other (home / "other", 2, 500.0), take (home / "take", 1, 700.0);
    ASSERT_TRUE (saveKitFolder (kits, "Drums/Other", other.zones, 0, {}).written);
    ASSERT_TRUE (presets.getChildFile ("Mine.tbpreset").replaceWithText ("<PARAMS full=\"1\" kit=\"Drums/Other\"/>"));
    const auto before = contentsBelow (kits);
    const auto presetsBefore = contentsBelow (presets);

    // Its kit file first, then many short takes, each written and synced in turn, then one long
    // take past the limit.
    juce::String kitText = "<KIT name=\"Drums/Shared\">";
    std::vector<std::tuple<juce::String, juce::MemoryBlock, int>> entries { { "kits/Drums/Shared/kit.tbkit", {}, 9 } };
    for (int i = 0; i < takes; ++i)
    {
        const auto file = "Take " + juce::String (i + 1).paddedLeft ('0', 3) + ".wav";
        kitText << "<ZONE path=\"kit:samples/" << file << "\" lo=\"" << (i % 128) << "\"/>";
        entries.emplace_back ("kits/Drums/Shared/samples/" + file, take.bytes[0], 0);
    }
    kitText << "<ZONE path=\"kit:samples/Long take.wav\"/></KIT>";
    std::get<1> (entries[0]) = textBytes (kitText);
    juce::MemoryBlock longTake ((size_t) limit + (4 << 20), true);
    entries.emplace_back ("kits/Drums/Shared/samples/Long take.wav", longTake, 1);
    entries.emplace_back ("presets/Shared.tbpreset", textBytes ("<PARAMS full=\"1\" kit=\"Drums/Shared\"/>"), 9);
    const auto bundle = home / "Shared.tembrix";
    ASSERT_TRUE (writeBundle (bundle, entries));

    const auto attempt = [&]
    {
        return qtest::withFileSizeLimit (limit, [&]
        {
            std::atomic<bool> done { false };
            juce::String problem;
            juce::StringArray installed;
            std::thread installing ([&]
            {
                installed = installBundle (bundle, presets, kits, &problem);
                done = true;
            });
            // Its kit file goes in last: its first take says it is writing into the kit's folder.
            const auto firstTake = kits.getChildFile ("Drums/Shared/samples/Take 001.wav");
            while (! done && ! firstTake.existsAsFile()) {}
            const bool met = ! done;
            const auto save = saveKitFolder (kits, "Drums/Shared", saved.zones, 0, {});
            installing.join();
            return (juce::String (met ? "met" : "apart") + "|" + (save.written ? juce::String ("saved") : save.problem) + "|" + problem
                    + "|" + juce::String (installed.size())).toStdString();
        });
    };
    juce::StringArray parts;
    // A machine too busy to look while the install writes misses the meeting: that round is
    // done again, its save removed.
    for (int round = 0; round < 3 && parts[0] != "met"; ++round)
    {
        kits.getChildFile ("Drums/Shared").deleteRecursively();
        const auto said = attempt();
        ASSERT_TRUE (said.has_value());
        std::cout << "[ figure ] an install the disk stops, with a save of its kit name under way: " << *said << "\n";
        parts.clear();
        parts.addTokens (juce::String (*said), "|", "");
        ASSERT_EQ (parts.size(), 4);
    }
    EXPECT_EQ (parts[0], "met") << "the save started while the install wrote";
    EXPECT_EQ (parts[2], "the bundle couldn't be installed: the disk is full.");
    EXPECT_EQ (parts[3], "0");
    if (parts[1] == "saved")
        EXPECT_EQ (kitProblem (kits.getChildFile ("Drums/Shared"), "Drums/Shared", saved.bytes), "");
    else
        EXPECT_EQ (parts[1], anotherSaveUnderWay);

    // Nothing of the install's is left; everything else is as it was.
    auto after = contentsBelow (kits);
    for (const auto& [name, bytes] : before)
    {
        EXPECT_TRUE (after.count (name) > 0 && after.at (name) == bytes) << name << " changed";
        after.erase (name);
    }
    const auto savedFolder = kits.getChildFile ("Drums/Shared");
    const auto named = readKitTree (savedFolder);
    for (const auto& [name, bytes] : after)
    {
        bool isTheSaves = parts[1] == "saved" && name == "Drums/Shared/kit.tbkit";
        for (const auto& zone : named)
            isTheSaves = isTheSaves || juce::File (zone["path"].toString()) == kits.getChildFile (name);
        EXPECT_TRUE (isTheSaves) << name << " is left";
    }
    EXPECT_EQ (contentsBelow (presets), presetsBefore);
}
/** What the presets below root name: preset name to kit name. */
std::map<juce::String, juce::String> presetsBelow (const juce::File& root)
{
    std::map<juce::String, juce::String> named;
    for (const auto& f : root.findChildFiles (juce::File::findFiles, true, juce::String ("*") + presetExtension))
        named[f.getRelativePathFrom (root).replaceCharacter ('\\', '/').dropLastCharacters ((int) std::strlen (presetExtension))]
            = readPresetFile (f)["kit"].toString();
    return named;
}

/** Two things started at offsetMs from each other on two threads (a positive offset starts the
    second later), each timed. */
struct Raced
{
    double firstStart = 0, firstEnd = 0, secondStart = 0, secondEnd = 0;
    bool overlapped() const { return firstStart < secondEnd && secondStart < firstEnd; }
};

Raced race (double offsetMs, const std::function<void()>& first, const std::function<void()>& second)
{
    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    Raced r;
    std::atomic<bool> go { false };
    std::thread a ([&]
    {
        while (! go.load()) {}
        const auto start = now() + std::max (0.0, -offsetMs);
        while (now() < start) {}
        r.firstStart = now();
        first();
        r.firstEnd = now();
    });
    std::thread b ([&]
    {
        while (! go.load()) {}
        const auto start = now() + std::max (0.0, offsetMs);
        while (now() < start) {}
        r.secondStart = now();
        second();
        r.secondEnd = now();
    });
    go = true;
    a.join();
    b.join();
    return r;
}

/** A bundle of one kit "Shared" of the sounds and its preset "Shared", as another machine exports it. */
juce::File sharedBundle (const kitstest::Folder& home, const Sounds& sounds)
{
    const auto there = home / "there";
    EXPECT_TRUE (saveKitFolder (there.getChildFile ("Kits"), "Shared", sounds.zones, 0, {}).written);
    EXPECT_TRUE (there.getChildFile ("Presets").createDirectory());
    EXPECT_TRUE (there.getChildFile ("Presets/Shared.tbpreset").replaceWithText ("<PARAMS full=\"1\" kit=\"Shared\"/>"));
    const auto bundle = home / "Shared.tembrix";
    EXPECT_TRUE (exportBundle ({ "Shared" }, bundle, there.getChildFile ("Presets"), there.getChildFile ("Kits")));
    return bundle;
}

// A save of the kit "Shared" with its preset "Shared" (the preset written once the kit stands,
// as the sampler's save does) and an install of a bundle of a kit and a preset of that name, on
// two threads at stepped offsets over both their lengths. Every preset names a whole kit; the
// save that answers saved has its preset name its kit; each preset the install answers names
// the install's kit (or the save's, when the save came after and replaced both); every kit the
// install made has a preset; no two answers give one preset name for two kits.
TEST_F (BundlesAndSaves, AnInstallAndASaveOfOnePresetNameNeverTakeItForTwoKits)
{
    // The save the longer of the two, as a kit of the user's is beside a bundle's small one: an
    // install that starts after the save can end before it.
    constexpr int rounds = 120;
    const Sounds saved (home / "saved", 40, 300.0), bundled (home / "bundled", 4, 900.0);
    const auto bundle = sharedBundle (home, bundled);
    const auto saveWithPreset = [&saved] (const juce::File& root)
    {
        const auto preset = presets::presetFile (presetStore (root.getChildFile ("Presets")), "Shared");
        return saveKitFolder (root.getChildFile ("Kits"), "Shared", saved.zones, 0, {}, {}, [preset]
        {
            juce::ValueTree tree ("PARAMS");
            tree.setProperty ("full", 1, nullptr);
            tree.setProperty ("kit", "Shared", nullptr);
            return writePresetFile (tree, preset) ? juce::String() : juce::String ("its preset can't be written");
        }, preset);
    };

    // Each alone first, for the lengths the offsets step over.
    const auto alone = home / "alone";
    ASSERT_TRUE (alone.getChildFile ("Presets").createDirectory());
    auto started = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (saveWithPreset (alone).written);
    const auto saveMs = juce::Time::getMillisecondCounterHiRes() - started;
    started = juce::Time::getMillisecondCounterHiRes();
    ASSERT_EQ (installBundle (bundle, alone.getChildFile ("Presets 2"), alone.getChildFile ("Kits 2")).size(), 1);
    const auto span = std::max (1.0, saveMs + juce::Time::getMillisecondCounterHiRes() - started);

    int overlapped = 0, faulty = 0;
    std::map<juce::String, int> faults;
    for (int i = 0; i < rounds; ++i)
    {
        const auto offset = -span * 0.75 + 1.5 * span * i / (rounds - 1);
        const auto root = home / ("round " + juce::String (i));
        const auto kitsRoot = root.getChildFile ("Kits"), presetsRoot = root.getChildFile ("Presets");
        ASSERT_TRUE (kitsRoot.createDirectory());
        ASSERT_TRUE (presetsRoot.createDirectory());
        KitSave save;
        juce::StringArray installed;
        juce::String problem;
        const auto r = race (offset, [&] { save = saveWithPreset (root); },
                             [&] { installed = installBundle (bundle, presetsRoot, kitsRoot, &problem); });
        overlapped += r.overlapped();

        juce::StringArray wrong;
        const auto named = presetsBelow (presetsRoot);
        const auto whose = [&] (const juce::String& kit)
        {
            if (kitProblem (kitsRoot.getChildFile (kit), kit, saved.bytes).isEmpty())
                return juce::String ("the save's");
            if (kitProblem (kitsRoot.getChildFile (kit), kit, bundled.bytes).isEmpty())
                return juce::String ("the install's");
            return juce::String();
        };
        for (const auto& [preset, kit] : named)
            if (whose (kit).isEmpty())
                wrong.add ("a preset names a kit that is not whole");
        if (save.written && (named.count ("Shared") == 0 || named.at ("Shared") != "Shared" || whose ("Shared") != "the save's"))
            wrong.add ("the save answered saved, but its preset names another kit");
        if (! save.written && save.problem != anotherSaveUnderWay)
            wrong.add ("the save answered " + save.problem);
        if (installed.isEmpty() && problem != "the bundle couldn't be installed: " + juce::String (anotherSaveUnderWay) + ".")
            wrong.add ("the install answered " + problem);
        for (const auto& preset : installed)
        {
            const auto kit = named.count (preset) > 0 ? named.at (preset) : juce::String();
            const bool replacedBySave = save.written && preset == "Shared" && kit == "Shared" && whose (kit) == "the save's"
                                        && r.secondStart < r.firstEnd && ! kitsRoot.getChildFile ("Shared 2").exists();
            if (whose (kit) != "the install's" && ! replacedBySave)
                wrong.add ("the install answered preset " + preset + ", which names " + (kit.isEmpty() ? juce::String ("nothing") : whose (kit) + " kit " + kit));
        }
        for (const auto& folder : kitsRoot.findChildFiles (juce::File::findDirectories, false))
        {
            const auto kit = folder.getFileName();
            if (whose (kit) == "the install's" && std::none_of (named.begin(), named.end(), [&kit] (const auto& p) { return p.second == kit; }))
                wrong.add ("the install's kit " + kit + " has no preset");
        }
        for (const auto& w : wrong)
            faults[w]++;
        faulty += ! wrong.isEmpty();
        EXPECT_TRUE (wrong.isEmpty()) << "offset " << offset << " ms: " << wrong.joinIntoString ("; ");
        root.deleteRecursively();
    }
    std::cout << "[ figure ] a save of a kit with its preset and an install of one preset name, " << rounds << " rounds over offsets of +-"
              << juce::String (span * 0.75, 1) << " ms: " << overlapped << " overlapped, " << faulty << " faulty\n";
    for (const auto& [fault, count] : faults)
        std::cout << "[ figure ] ... " << fault << ": " << count << "\n";
}

// Two installs of one bundle into one home on two threads at stepped offsets over their length:
// each answers its own preset name, the two names differ, each names the kit that install made
// (two kits, each whole), and no kit is left without a preset.
TEST_F (BundlesAndSaves, TwoInstallsOfOneBundleAtOnceTakeTwoPresetNames)
{
    constexpr int soundsPerKit = 8, rounds = 80;
    const Sounds bundled (home / "bundled", soundsPerKit, 900.0);
    const auto bundle = sharedBundle (home, bundled);
    const auto alone = home / "alone";
    const auto started = juce::Time::getMillisecondCounterHiRes();
    ASSERT_EQ (installBundle (bundle, alone.getChildFile ("Presets"), alone.getChildFile ("Kits")).size(), 1);
    const auto span = std::max (1.0, juce::Time::getMillisecondCounterHiRes() - started);

    int overlapped = 0, faulty = 0;
    std::map<juce::String, int> faults;
    for (int i = 0; i < rounds; ++i)
    {
        const auto offset = -span * 0.75 + 1.5 * span * i / (rounds - 1);
        const auto root = home / ("round " + juce::String (i));
        const auto kitsRoot = root.getChildFile ("Kits"), presetsRoot = root.getChildFile ("Presets");
        ASSERT_TRUE (kitsRoot.createDirectory());
        ASSERT_TRUE (presetsRoot.createDirectory());
        juce::StringArray first, second;
        const auto r = race (offset, [&] { first = installBundle (bundle, presetsRoot, kitsRoot); },
                             [&] { second = installBundle (bundle, presetsRoot, kitsRoot); });
        overlapped += r.overlapped();

        juce::StringArray wrong;
        const auto named = presetsBelow (presetsRoot);
        if (first.size() != 1 || second.size() != 1)
            wrong.add ("an install answered " + juce::String (first.size()) + " and the other " + juce::String (second.size()) + " presets");
        else if (first[0] == second[0])
            wrong.add ("both answered preset " + first[0]);
        std::set<juce::String> kitsNamed;
        for (const auto& [preset, kit] : named)
        {
            if (kitProblem (kitsRoot.getChildFile (kit), kit, bundled.bytes).isNotEmpty())
                wrong.add ("a preset names a kit that is not whole");
            kitsNamed.insert (kit);
        }
        if (named.size() != 2 || kitsNamed.size() != 2)
            wrong.add (juce::String ((int) named.size()) + " presets naming " + juce::String ((int) kitsNamed.size()) + " kits");
        for (const auto& folder : kitsRoot.findChildFiles (juce::File::findDirectories, false))
            if (kitsNamed.count (folder.getFileName()) == 0)
                wrong.add ("a kit has no preset");
        for (const auto& w : wrong)
            faults[w]++;
        faulty += ! wrong.isEmpty();
        EXPECT_TRUE (wrong.isEmpty()) << "offset " << offset << " ms: " << wrong.joinIntoString ("; ");
        root.deleteRecursively();
    }
    std::cout << "[ figure ] two installs of one bundle, " << rounds << " rounds over offsets of +-" << juce::String (span * 0.75, 1)
              << " ms: " << overlapped << " overlapped, " << faulty << " faulty\n";
    for (const auto& [fault, count] : faults)
        std::cout << "[ figure ] ... " << fault << ": " << count << "\n";
}

// A kit folder that the user renames away or removes while an install or a save writes into it,
// acted on between two of its file steps (after the third rename it makes): it is never made
// again, the answer says the kit's folder is gone, nothing it wrote is left in the folder
// wherever it went, no preset is written, and the user's other kit is as it was. A removal that
// loses to the writing (its files removed, its folders still there as another file came) is no
// whole kit either.
TEST_F (BundlesAndSaves, AKitFolderMovedOrRemovedMidwayIsNeverMadeAgainNorAnsweredWhole)
{
    constexpr int soundsPerKit = 16;
    const Sounds saved (home / "saved", soundsPerKit, 300.0), bundled (home / "bundled", soundsPerKit, 900.0), other (home / "other", 2, 500.0);
    const auto bundle = sharedBundle (home, bundled);
    enum class Act { rename, remove, removeFiles };
    struct Row
    {
        const char* what;
        bool install;
        Act act;
    };
    const Row rows[] = {
        { "an install whose kit folder is renamed", true, Act::rename },
        { "an install whose kit folder is removed", true, Act::remove },
        { "an install whose kit folder's files are removed", true, Act::removeFiles },
        { "a save whose kit folder is renamed", false, Act::rename },
        { "a save whose kit folder is removed", false, Act::remove },
        { "a save whose kit folder's files are removed", false, Act::removeFiles },
    };
    int faulty = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        kits.deleteRecursively();
        presets.deleteRecursively();
        ASSERT_TRUE (kits.createDirectory());
        ASSERT_TRUE (presets.createDirectory());
        ASSERT_TRUE (saveKitFolder (kits, "Other", other.zones, 0, {}).written);
        const auto othersBefore = contentsBelow (kits.getChildFile ("Other"));
        const auto folder = kits.getChildFile ("Shared"), moved = kits.getChildFile ("Moved away");
        bool acted = false;
        killpoints::seen = 0;
        killpoints::afterRename = [&] (int n)
        {
            if (n != 3 || acted)
                return;
            acted = true;
            if (row.act == Act::rename)
                ::renameat (AT_FDCWD, folder.getFullPathName().toRawUTF8(), AT_FDCWD, moved.getFullPathName().toRawUTF8());
            else if (row.act == Act::remove)
                folder.deleteRecursively();
            else
                for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
                    f.deleteFile();
        };
        killpoints::armed = true;
        juce::String said;
        if (row.install)
        {
            juce::String problem;
            const auto installed = installBundle (bundle, presets, kits, &problem);
            said = installed.isEmpty() ? problem : "installed " + installed.joinIntoString (", ");
        }
        else
        {
            const auto save = saveKitFolder (kits, "Shared", saved.zones, 0, {});
            said = save.written ? juce::String ("saved") : save.problem;
        }
        killpoints::armed = false;
        killpoints::afterRename = nullptr;
        ASSERT_TRUE (acted);

        juce::StringArray wrong;
        const auto expected = row.install ? juce::String ("the bundle couldn't be installed: the kit's folder is gone.") : juce::String ("its folder is gone");
        if (said != expected)
            wrong.add ("it answered " + said);
        if (row.act != Act::removeFiles && folder.exists())
            wrong.add ("the kit folder was made again, holding " + juce::String (filesBelow (folder).size()) + " files");
        if (row.act == Act::removeFiles && ! filesBelow (folder).isEmpty())
            wrong.add (juce::String (filesBelow (folder).size()) + " files are left in the kit folder");
        if (row.act == Act::rename && ! filesBelow (moved).isEmpty())
            wrong.add (juce::String (filesBelow (moved).size()) + " files are left in the folder it went to");
        if (! filesBelow (presets).isEmpty())
            wrong.add ("a preset was written");
        if (contentsBelow (kits.getChildFile ("Other")) != othersBefore)
            wrong.add ("the other kit changed");
        std::cout << "[ figure ] " << row.what << " after its third rename: " << said << "; "
                  << (wrong.isEmpty() ? juce::String ("nothing left") : wrong.joinIntoString ("; ")) << "\n";
        faulty += ! wrong.isEmpty();
        EXPECT_TRUE (wrong.isEmpty()) << wrong.joinIntoString ("; ");
    }
    std::cout << "[ figure ] a kit folder moved or removed midway: " << faulty << " of " << std::size (rows) << " faulty\n";
}
} // namespace
} // namespace qv::sampler::kits
