// What a killed save left is taken back, and nothing else. A record of planned copies comes with
// what users do (a folder copied in from another machine, a bundle) and may lie anywhere below
// the kits folder and list anything; a take-back acts only on a record in a kit's own folder, on
// copies in that kit's samples folder that its kit file does not name, and never through a link.
// A record past what one save can plan is set aside unread. Two first saves of one new kit at the
// same moment both save. Each case prints its figures:
//
//   build/sampler/sampler_kits_tests --gtest_filter='UnfinishedSaves.*' | grep '\[ figure \]'

#include "sampler/kits/KitFiles.h"
#include "sampler/kits/UnfinishedSaves.h"
#include "sampler/dsp/ZoneList.h"
#include "sampler/kits/tests/KitsTestSupport.h"

#include "testing/Budget.h"
#include "testing/OpenHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <thread>

namespace qv::sampler::kits
{
namespace
{
using kitstest::zoneOn;

juce::String soundName (int i) { return "Sound " + juce::String (i).paddedLeft ('0', 2) + ".wav"; }

/** A record as a copied folder or a bundle may bring it: whatever it lists. */
void writeRecord (const juce::File& folder, const juce::StringArray& copies, const juce::StringArray& folders = {},
                  const juce::String& padding = {})
{
    // Put in from the last, as JUCE adds a child at the end by walking every one before it.
    juce::XmlElement xml ("UNFINISHED");
    if (padding.isNotEmpty())
        xml.addTextElement (padding);
    const auto add = [&xml] (const char* tag, const juce::String& path)
    {
        auto* entry = new juce::XmlElement (tag);
        entry->setAttribute ("path", path);
        xml.prependChildElement (entry);
    };
    for (int i = copies.size(); --i >= 0;)
        add ("COPY", copies[i]);
    for (int i = folders.size(); --i >= 0;)
        add ("FOLDER", folders[i]);
    ASSERT_TRUE (xml.writeTo (folder.getChildFile (unfinishedSaveName)));
}

/** Every file below root, links not followed and records left out, with its bytes. */
std::map<juce::String, juce::String> filesBelow (const juce::File& root)
{
    std::map<juce::String, juce::String> found;
    for (const auto& f : root.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
    {
        if (f.getFileName() == unfinishedSaveName)
            continue;
        juce::MemoryBlock bytes;
        f.loadFileAsData (bytes);
        found[f.getRelativePathFrom (root)] = bytes.toBase64Encoding();
    }
    return found;
}

/** The sounds of the kit in folder whose files are not there; -1 when its kit file can't be read. */
int missingSounds (const juce::File& folder)
{
    const auto tree = readKitTree (folder);
    if (! tree.isValid())
        return -1;
    int missing = 0;
    for (const auto& zone : tree)
        if (zone.hasType ("ZONE") && ! juce::File (zone["path"].toString()).existsAsFile())
            ++missing;
    return missing;
}

/** What was there and is gone, as relative names. */
juce::StringArray lost (const std::map<juce::String, juce::String>& before, const std::map<juce::String, juce::String>& after)
{
    juce::StringArray gone;
    for (const auto& [path, bytes] : before)
        if (const auto it = after.find (path); it == after.end() || it->second != bytes)
            gone.add (path);
    return gone;
}

struct UnfinishedSaves : ::testing::Test
{
    kitstest::Folder home { "unfinished saves" };
    juce::File sources = home / "sources";
    int tone = 0;

    /** n sounds of tones of their own in sources/set, as zones on keys from 36 up. */
    std::vector<Zone> sounds (const juce::String& set, int n, const juce::String& stem = "Sound")
    {
        std::vector<Zone> zones;
        for (int i = 1; i <= n; ++i)
        {
            const auto f = sources.getChildFile (set).getChildFile (stem + " " + juce::String (i).paddedLeft ('0', 2) + ".wav");
            EXPECT_TRUE (kitstest::writeWav (f, 0.01, 100.0 + 7.0 * ++tone));
            zones.push_back (zoneOn (35 + i, 35 + i, i, f.getFullPathName()));
        }
        return zones;
    }

    /** A kit saved whole below parent from n sounds of its own. */
    juce::File kit (const juce::File& parent, const juce::String& name, int n)
    {
        EXPECT_TRUE (saveKitFolder (parent, name, sounds (parent.getFileName() + " " + name, n), 0, {}).written) << name;
        return parent.getChildFile (name);
    }

    /** Files a killed save copied into folder's samples and never named. */
    juce::StringArray leftovers (const juce::File& folder, int n)
    {
        juce::StringArray names;
        for (int i = 1; i <= n; ++i)
        {
            names.add ("samples/Left " + juce::String (i) + ".wav");
            EXPECT_TRUE (kitstest::writeWav (folder.getChildFile (names[i - 1]), 0.01, 5000.0 + 11.0 * ++tone));
        }
        return names;
    }
};

/** The kits a user has, as the places table meets them. */
struct Layout
{
    juce::File root, kits, solo, dusty, outer, inner, linked, other;
};

juce::StringArray named (int n, const juce::String& prefix)
{
    juce::StringArray names;
    for (int i = 1; i <= n; ++i)
        names.add (prefix + soundName (i));
    return names;
}
} // namespace

// A record in each place a user's copy or a bundle can put one, naming what it can name, and the
// start's sweep: only a killed save's own copies in its own kit go (the first and last rows);
// every other file stays, and every kit still loads with all its sounds.
TEST_F (UnfinishedSaves, ARecordCountsOnlyInItsKitsOwnFolderForItsOwnCopies)
{
    struct Place
    {
        const char* what;
        std::function<juce::StringArray (UnfinishedSaves&, const Layout&)> bring; // what must go
    };
    const Place places[] = {
        { "its own kit, a killed save's", [] (UnfinishedSaves& t, const Layout& l)
          {
              const auto left = t.leftovers (l.solo, 2);
              auto listed = left;
              listed.addArray (named (8, "samples/"));
              writeRecord (l.solo, listed, { "samples" });
              juce::StringArray gone;
              for (const auto& f : left)
                  gone.add ("Tembrix Kits/Solo/" + f);
              return gone;
          } },
        { "a kit's samples folder", [] (UnfinishedSaves&, const Layout& l)
          {
              writeRecord (l.solo.getChildFile ("samples"), named (8, ""), { "." });
              return juce::StringArray();
          } },
        { "the kits folder itself", [] (UnfinishedSaves&, const Layout& l)
          {
              auto listed = named (8, "Solo/samples/");
              listed.addArray (named (8, "Drums/Dusty/samples/"));
              listed.addArray ({ "Solo/kit.tbkit", "Drums/Dusty/kit.tbkit" });
              writeRecord (l.kits, listed, { "Solo/samples", "Solo", "Drums/Dusty/samples", "Drums/Dusty", "Drums" });
              return juce::StringArray();
          } },
        { "a group folder", [] (UnfinishedSaves&, const Layout& l)
          {
              auto listed = named (8, "Dusty/samples/");
              listed.add ("Dusty/kit.tbkit");
              writeRecord (l.dusty.getParentDirectory(), listed, { ".", "Dusty/samples", "Dusty" });
              return juce::StringArray();
          } },
        { "a kit that holds another kit", [] (UnfinishedSaves&, const Layout& l)
          {
              auto listed = named (12, "samples/Inner/samples/");
              listed.add ("samples/Inner/kit.tbkit");
              writeRecord (l.outer, listed, { "samples/Inner/samples", "samples/Inner" });
              return juce::StringArray();
          } },
        { "a kit inside another kit", [] (UnfinishedSaves&, const Layout& l)
          {
              // The inner kit's record lists the four sounds of its folder that the outer kit names.
              auto listed = named (12, "samples/");
              for (int i = 1; i <= 4; ++i)
                  listed.add ("samples/Extra " + juce::String (i) + ".wav");
              writeRecord (l.inner, listed);
              return juce::StringArray();
          } },
        { "its kit, listing the kit file", [] (UnfinishedSaves&, const Layout& l)
          {
              writeRecord (l.solo, { "kit.tbkit", "./kit.tbkit", "samples/../kit.tbkit", "samples/../samples/" + soundName (1) });
              return juce::StringArray();
          } },
        { "its kit, as a link", [] (UnfinishedSaves& t, const Layout& l)
          {
              const auto mine = l.solo.getChildFile ("samples/Mine.wav");
              EXPECT_TRUE (kitstest::writeWav (mine, 0.01, 3000.0));
              const auto elsewhere = t.home / "elsewhere";
              EXPECT_TRUE (elsewhere.createDirectory());
              writeRecord (elsewhere, { "samples/Mine.wav" });
              EXPECT_TRUE (qtest::makeLink (l.solo.getChildFile (unfinishedSaveName), elsewhere.getChildFile (unfinishedSaveName).getFullPathName()));
              return juce::StringArray();
          } },
        { "its kit, listing its sounds through a link", [] (UnfinishedSaves&, const Layout& l)
          {
              // A link inside the samples folder to itself: the same sounds by another road.
              EXPECT_TRUE (qtest::makeLink (l.solo.getChildFile ("samples/again"), "."));
              writeRecord (l.solo, named (8, "samples/again/"));
              return juce::StringArray();
          } },
        { "a kit whose file names its sounds through links", [] (UnfinishedSaves&, const Layout& l)
          {
              writeRecord (l.linked, named (8, "samples/"));
              return juce::StringArray();
          } },
        { "a kit folder copied in from another machine", [] (UnfinishedSaves& t, const Layout& l)
          {
              // Killed there just after its kit file took its place, the record written by a save
              // of another version: the kit's own sounds spelled in other ways, the kit file, and
              // three copies that the kit file does not name.
              const auto left = t.leftovers (l.other, 3);
              auto listed = left;
              listed.addArray ({ "kit.tbkit", "samples\\" + soundName (1), "./samples/" + soundName (2), "samples//" + soundName (3),
                                 "samples/./" + soundName (4), "samples/" + soundName (5) });
              writeRecord (l.other, listed, { ".", "samples" });
              const auto copied = l.kits.getChildFile ("Copied");
              EXPECT_TRUE (l.other.copyDirectoryTo (copied));
              juce::StringArray gone;
              for (const auto& f : left)
                  gone.add ("Tembrix Kits/Copied/" + f);
              return gone;
          } },
    };

    int row = 0, lostInAll = 0;
    for (const auto& place : places)
    {
        SCOPED_TRACE (place.what);
        Layout l;
        l.root = home / ("row " + juce::String (++row));
        l.kits = l.root.getChildFile ("Tembrix Kits");
        l.solo = kit (l.kits, "Solo", 8);
        l.dusty = kit (l.kits, "Drums/Dusty", 8);
        // A kit whose samples folder holds another kit, four of whose sounds the outer kit plays.
        l.inner = kit (l.kits.getChildFile ("Outer/samples"), "Inner", 12);
        auto outerZones = sounds ("outer", 4);
        for (int i = 1; i <= 4; ++i)
        {
            const auto extra = l.inner.getChildFile ("samples/Extra " + juce::String (i) + ".wav");
            ASSERT_TRUE (kitstest::writeWav (extra, 0.01, 4000.0 + 13.0 * i + row));
            outerZones.push_back (zoneOn (60 + i, 60 + i, 10 + i, extra.getFullPathName()));
        }
        ASSERT_TRUE (saveKitFolder (l.kits, "Outer", outerZones, 0, {}).written);
        l.outer = l.kits.getChildFile ("Outer");
        // A kit whose file names half its sounds through a link inside it and half through a
        // link to the kits folder.
        l.linked = kit (l.kits, "Linked", 8);
        ASSERT_TRUE (qtest::makeLink (l.linked.getChildFile ("sounds"), "samples"));
        ASSERT_TRUE (qtest::makeLink (l.root.getChildFile ("kits link"), l.kits.getFullPathName()));
        ASSERT_TRUE (rewriteKitFile (l.linked, [&l] (juce::XmlElement& xml)
        {
            int i = 0;
            for (auto* zone : xml.getChildWithTagNameIterator ("ZONE"))
                zone->setAttribute ("path", ++i <= 4 ? "kit:sounds/" + soundName (i)
                                                     : l.root.getChildFile ("kits link/Linked/samples/" + soundName (i)).getFullPathName());
        }));
        l.other = kit (l.root.getChildFile ("other machine"), "Copied", 8);

        const auto mustGo = place.bring (*this, l);
        const auto before = filesBelow (l.root);
        sweepUnfinishedSaves (l.kits, {}, juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
        const auto after = filesBelow (l.root);
        const auto gone = lost (before, after);
        juce::StringArray wronglyGone, kept;
        for (const auto& f : gone)
            if (! mustGo.contains (f))
                wronglyGone.add (f);
        for (const auto& f : mustGo)
            if (! gone.contains (f))
                kept.add (f);
        std::cout << "[ figure ] a record in " << place.what << ": " << wronglyGone.size() << " files lost"
                  << (wronglyGone.isEmpty() ? juce::String() : " (" + wronglyGone.joinIntoString (", ") + ")") << "; "
                  << mustGo.size() - kept.size() << " of the killed save's " << mustGo.size() << " copies taken back\n";
        EXPECT_TRUE (wronglyGone.isEmpty()) << wronglyGone.joinIntoString ("\n");
        EXPECT_TRUE (kept.isEmpty()) << "a killed save's own copies go: " << kept.joinIntoString (", ");
        for (const auto& name : listUserKits (l.kits))
            EXPECT_EQ (missingSounds (kitFolderOf (l.kits, name)), 0) << name;
        lostInAll += wronglyGone.size();
    }
    std::cout << "[ figure ] files lost to records in every place: " << lostInAll << "\n";
}

// A record past what one save can plan (its copies, one for each sound of a full kit, and the
// two folders it makes) is set aside unread, whatever it names, and neither the start's sweep nor
// the next save of the kit spends more than a second on it; the largest record a save writes
// still counts.
TEST_F (UnfinishedSaves, ARecordPastWhatOneSaveCanPlanIsSetAsideAndTakesNoTime)
{
    struct Size
    {
        const char* what;
        std::function<void (const juce::File& kitFolder, juce::StringArray& listed, juce::StringArray& folders, juce::String& padding)> fill;
        bool counts;
    };
    const Size sizes[] = {
        { "106,000 entries 60 folders deep", [] (const juce::File& folder, juce::StringArray& listed, juce::StringArray&, juce::String&)
          {
              const auto deep = "samples" + juce::String::repeatedString ("/a", 60);
              ASSERT_TRUE (folder.getChildFile (deep).createDirectory());
              for (int i = 0; i < 106000; ++i)
                  listed.add (deep + "/" + juce::String (i));
          }, false },
        { "one entry past what a save can plan", [] (const juce::File&, juce::StringArray& listed, juce::StringArray& folders, juce::String&)
          {
              folders = { ".", "samples" };
              for (int i = (int) listed.size(); i < maxZones + 1; ++i)
                  listed.add ("samples/Copy " + juce::String (i) + ".wav");
          }, false },
        { "a few entries padded past its size", [] (const juce::File&, juce::StringArray&, juce::StringArray&, juce::String& padding)
          {
              padding = juce::String::repeatedString (" ", 2 << 20);
          }, false },
        { "the largest a save writes: a full kit's copies of the longest names", [] (const juce::File&, juce::StringArray& listed, juce::StringArray& folders, juce::String&)
          {
              folders = { ".", "samples" };
              for (int i = (int) listed.size(); i < maxZones; ++i)
                  listed.add ("samples/" + juce::String::repeatedString ("&", 240) + " " + juce::String (i) + ".wav");
          }, true },
    };
    int row = 0;
    for (const auto& size : sizes)
        for (const bool bySave : { false, true })
        {
            const auto way = juce::String (bySave ? "the next save of the kit" : "the start's sweep");
            SCOPED_TRACE ((size.what + (", " + way)).toStdString());
            const auto kits = home / ("row " + juce::String (++row));
            const auto folder = kit (kits, "Big", 8);
            auto listed = leftovers (folder, 3);
            const auto left = listed;
            listed.addArray (named (8, "samples/"));
            juce::StringArray folders;
            juce::String padding;
            size.fill (folder, listed, folders, padding);
            writeRecord (folder, listed, folders, padding);
            const auto recordBytes = folder.getChildFile (unfinishedSaveName).getSize();
            const auto zones = sounds ("next " + juce::String (row), 2, "Next");
            const auto before = filesBelow (folder);

            KitSave save;
            const auto cost = qtest::costOf ([&]
            {
                if (bySave)
                    save = saveKitFolder (kits, "Big", zones, 0, {});
                else
                    sweepUnfinishedSaves (kits, {}, juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
            });
            auto gone = lost (before, filesBelow (folder));
            gone.removeString (kitFileName); // the next save writes its own
            std::cout << "[ figure ] a record of " << size.what << " (" << listed.size() + folders.size() << " entries, "
                      << juce::String ((double) recordBytes / 1.0e6, 1) << " MB): " << way << " takes " << juce::String (cost.wallSeconds, 2)
                      << " s and " << gone.size() << " files" << (bySave ? ", and says " + (save.written ? juce::String ("saved") : save.problem) : juce::String())
                      << "\n";
            juce::String spent;
            EXPECT_TRUE (qtest::keeps (cost, { 1.0 }, spent)) << spent;
            if (size.counts)
            {
                EXPECT_EQ (gone, left) << "a record a save can write still counts";
            }
            else
            {
                EXPECT_TRUE (gone.isEmpty()) << gone.joinIntoString (", ");
            }
            EXPECT_EQ (missingSounds (folder), 0);
            if (bySave)
            {
                EXPECT_TRUE (save.written) << save.problem;
                EXPECT_FALSE (folder.getChildFile (unfinishedSaveName).exists()) << "the save's own record goes with it";
            }
        }
}

// A kit whose samples folder is a link to a folder outside the kits folder, where another kit's
// save may be writing: neither the start's sweep nor the next save of that kit takes anything
// there (temporaries fresh or old, a copy its record lists); the kit's own temporaries go.
TEST_F (UnfinishedSaves, ATakeBackNeverReachesThroughALinkedSamplesFolder)
{
    for (const bool bySave : { false, true })
    {
        SCOPED_TRACE (bySave ? "the next save" : "the start's sweep");
        const auto root = home / (bySave ? "by save" : "by sweep");
        const auto kits = root.getChildFile ("Tembrix Kits"), shared = root.getChildFile ("Shared Sounds");
        ASSERT_TRUE (shared.createDirectory());
        ASSERT_TRUE (kits.getChildFile ("Linked").createDirectory());
        ASSERT_TRUE (qtest::makeLink (kits.getChildFile ("Linked/samples"), shared.getFullPathName()));
        const auto zones = sounds (root.getFileName(), 4);
        ASSERT_TRUE (saveKitFolder (kits, "Linked", zones, 0, {}).written);
        const auto folder = kits.getChildFile ("Linked");

        // Another save writing into the shared folder now, one a killed process left there, and
        // a copy the killed save's record lists.
        const auto fresh = shared.getChildFile (".Kick.wav.0123456789abcdef.qvtmp");
        const auto old = shared.getChildFile (".Snare.wav.fedcba9876543210.qvtmp");
        ASSERT_TRUE (fresh.replaceWithText ("part of a sound") && old.replaceWithText ("part of a sound"));
        ASSERT_TRUE (old.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2)));
        ASSERT_TRUE (kitstest::writeWav (shared.getChildFile ("Left.wav"), 0.01, 2500.0));
        const auto own = folder.getChildFile (".kit.tbkit.00112233aabbccdd.qvtmp");
        ASSERT_TRUE (own.replaceWithText ("part of a kit file"));
        writeRecord (folder, { "samples/Left.wav" }, { "samples" });
        const auto before = filesBelow (shared);

        if (bySave)
        {
            ASSERT_TRUE (saveKitFolder (kits, "Linked", zones, 0, {}).written);
        }
        else
        {
            sweepUnfinishedSaves (kits, {}, juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
        }
        const auto gone = lost (before, filesBelow (shared));
        std::cout << "[ figure ] a kit's linked samples folder after " << (bySave ? "the next save" : "the start's sweep") << ": "
                  << gone.size() << " files of its target gone" << (gone.isEmpty() ? juce::String() : " (" + gone.joinIntoString (", ") + ")")
                  << "; the kit's own temporary " << (own.exists() ? "stays" : "goes") << "\n";
        EXPECT_TRUE (gone.isEmpty()) << gone.joinIntoString (", ");
        EXPECT_FALSE (own.exists()) << "the kit's own temporary is its killed save's";
        EXPECT_EQ (missingSounds (folder), 0);
    }
}

// Two first saves of one new kit (in a new group folder) at the same moment on two threads, over
// many rounds: the second waits its turn and saves over the first, so both say saved, and the
// kit that stands is one save's whole.
TEST_F (UnfinishedSaves, TwoFirstSavesOfOneNewKitAtOnceBothSave)
{
    const auto a = sounds ("A", 3), b = sounds ("B", 3);
    const auto kits = home / "Tembrix Kits";
    constexpr int rounds = 300;
    int falseFailures = 0, notWhole = 0;
    juce::StringArray said;
    for (int round = 1; round <= rounds; ++round)
    {
        const auto name = "Group " + juce::String (round) + "/New";
        std::atomic<int> ready { 0 };
        KitSave first, second;
        // The second starts later by a step of a microsecond's tenths each round: some round has
        // it look for a folder just as the first makes it.
        const auto lag = std::chrono::nanoseconds (250 * ((round / 2) % 200));
        const auto saveAt = [&] (KitSave& into, const std::vector<Zone>& zones, std::chrono::nanoseconds after)
        {
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            for (const auto until = std::chrono::steady_clock::now() + after; std::chrono::steady_clock::now() < until;)
            {
            }
            into = saveKitFolder (kits, name, zones, 0, {});
        };
        const bool otherLags = round % 2 == 0;
        std::thread other ([&] { saveAt (second, b, otherLags ? lag : std::chrono::nanoseconds()); });
        saveAt (first, a, otherLags ? std::chrono::nanoseconds() : lag);
        other.join();
        for (const auto* s : { &first, &second })
            if (! s->written)
            {
                ++falseFailures;
                said.addIfNotAlreadyThere (s->problem);
            }
        const auto folder = kitFolderOf (kits, name);
        const auto tree = readKitTree (folder);
        juce::StringArray paths;
        for (const auto& zone : tree)
            paths.add (juce::File (zone["path"].toString()).getFileName());
        notWhole += missingSounds (folder) != 0 || paths.size() != 3;
    }
    std::cout << "[ figure ] two first saves of one new kit at once: " << falseFailures << " of " << rounds * 2 << " saves failed"
              << (said.isEmpty() ? juce::String() : " (\"" + said.joinIntoString ("\", \"") + "\")") << " over " << rounds
              << " rounds; " << notWhole << " kits not whole\n";
    EXPECT_EQ (falseFailures, 0) << said.joinIntoString ("\n");
    EXPECT_EQ (notWhole, 0);
}

// The folders of one new kit made by two saves at the same moment, on two threads that meet at
// each round and then wait a stepped lag, over many rounds: a folder the other makes while this
// one looks is used, not refused, and each folder is counted as made by one of them at most.
TEST_F (UnfinishedSaves, FoldersTheOtherSaveMakesAtTheSameMomentAreUsed)
{
    constexpr int rounds = 10000;
    const auto root = home / "folders";
    ASSERT_TRUE (root.createDirectory());
    const auto pathOf = [&root] (int round) { return root.getChildFile ("G" + juce::String (round) + "/Kit"); };
    std::atomic<int> go { 0 }, done { 0 };
    juce::String theirs;
    std::vector<juce::File> theirMade;
    const auto lagOf = [] (int round, bool mine)
    {
        const bool iLag = (round & 1) == (mine ? 1 : 0);
        return std::chrono::nanoseconds (iLag ? 20 * ((round >> 1) % 250) : 0);
    };
    const auto spin = [] (std::chrono::nanoseconds lag)
    {
        for (const auto until = std::chrono::steady_clock::now() + lag; std::chrono::steady_clock::now() < until;)
        {
        }
    };
    std::thread other ([&]
    {
        for (int round = 1; round <= rounds; ++round)
        {
            while (go.load() < round)
                std::this_thread::yield();
            spin (lagOf (round, false));
            theirMade.clear();
            theirs = makeFolders (pathOf (round), theirMade);
            done.store (round);
        }
    });
    int refused = 0, countedTwice = 0;
    juce::StringArray said;
    for (int round = 1; round <= rounds; ++round)
    {
        std::vector<juce::File> made;
        go.store (round);
        spin (lagOf (round, true));
        const auto mine = makeFolders (pathOf (round), made);
        while (done.load() < round)
            std::this_thread::yield();
        for (const auto& why : { mine, theirs })
            if (why.isNotEmpty())
            {
                ++refused;
                said.addIfNotAlreadyThere (why);
            }
        for (const auto& f : made)
            countedTwice += std::find (theirMade.begin(), theirMade.end(), f) != theirMade.end();
        pathOf (round).deleteFile();
        pathOf (round).getParentDirectory().deleteFile();
    }
    other.join();
    std::cout << "[ figure ] one new kit's folders made by two saves at once: " << refused << " of " << rounds * 2 << " refused"
              << (said.isEmpty() ? juce::String() : " (\"" + said.joinIntoString ("\", \"") + "\")") << ", " << countedTwice
              << " folders counted as made by both\n";
    EXPECT_EQ (refused, 0);
    EXPECT_EQ (countedTwice, 0);
}
} // namespace qv::sampler::kits
