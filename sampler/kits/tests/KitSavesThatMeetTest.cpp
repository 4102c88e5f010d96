// Saves that meet, with real processes: this program runs again as a child (the same test, told
// its part through the environment) holding a sampler of its own that saves a kit, so that two
// saves of one kit run at the same moment in two processes, a save is killed part way, and a
// sampler starts while another's save is under way. Each case prints its figures; with those of
// the bundles that state wrong sizes, the modes kept and the presets saved onto links:
//
//   build/sampler/sampler_kits_tests --gtest_filter='KitSavesThatMeet.*:Bundles.AnEntryThatStates*:ProcessorKits.ASavedKit*:ProcessorKits.APresetSavedOnto*' | grep '\[ figure \]'
//   build/testing/products/products_fulldisk_tests --gtest_filter='*PermissionBits*' | grep '\[ figure \]'

#include "platform/FolderLock.h"
#include "platform/PlainFiles.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/tests/KitsTestSupport.h"
#include "sampler/processor/TembrixProcessor.h"
#include "sampler/processor/UserFolders.h"
#include "testing/FullDisk.h"
#include "testing/OpenHooks.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>

namespace qv::sampler
{
namespace
{
using kitstest::startChild;
using kitstest::variable;
using kitstest::waitFor;

// The child's part and what it is handed.
constexpr const char* roleVariable = "QV_KIT_CHILD";
constexpr int soundsPerKit = 64;
const juce::String kitName ("Shared");

juce::String soundName (int i) { return "Sound " + juce::String (i + 1).paddedLeft ('0', 2) + ".wav"; }

/** soundsPerKit sounds of the same names in folder, each a tone of its own from base up: each
    sound of each kit its own bytes. */
void writeSounds (const juce::File& folder, double base)
{
    for (int i = 0; i < soundsPerKit; ++i)
        ASSERT_TRUE (kitstest::writeWav (folder.getChildFile (soundName (i)), 0.05, base + 3.0 * i));
}

std::vector<Zone> zonesOf (const juce::File& sounds)
{
    std::vector<Zone> zones;
    for (int i = 0; i < soundsPerKit; ++i)
        zones.push_back (kitstest::zoneOn (36 + i, 36 + i, i + 1, sounds.getChildFile (soundName (i)).getFullPathName()));
    return zones;
}

/** A file's bytes as text, to tell whose sound a kit's copy is. */
juce::String contentOf (const juce::File& f)
{
    juce::MemoryBlock bytes;
    return f.loadFileAsData (bytes) ? bytes.toBase64Encoding() : juce::String();
}

//==============================================================================
// The child's parts.

/** "save": a sampler with the kit of the sounds in QV_KIT_SOUNDS saves it as QV_KIT_NAME below
    QV_KIT_PARENT once QV_KIT_GO exists (after saying it is ready in QV_KIT_READY), and writes
    its answer and status line to QV_KIT_ANSWER. With QV_KIT_STALL, the open of that sound holds
    the save (after saying so in QV_KIT_STALLED) until QV_KIT_RELEASE exists, or for ever without
    one, as a save under way on a slow disk. */
void saveAsChild()
{
    TembrixProcessor p;
    p.editing().setZones (zonesOf (juce::File (variable ("QV_KIT_SOUNDS"))));
    if (const auto stall = variable ("QV_KIT_STALL"); stall.isNotEmpty())
        platform::setOpenHook ([stall, stalled = juce::File (variable ("QV_KIT_STALLED")), release = variable ("QV_KIT_RELEASE")] (const juce::File& f)
        {
            // The save's own open, not the loader's reading the sound in.
            if (f.getFileName() != stall || ! juce::MessageManager::getInstance()->isThisTheMessageThread())
                return;
            stalled.create();
            while (release.isEmpty() || ! juce::File (release).exists())
                juce::Thread::sleep (1);
        });
    juce::File (variable ("QV_KIT_READY")).create();
    const juce::File go (variable ("QV_KIT_GO"));
    if (! waitFor ([&go] { return go.exists(); }, 60000))
        return;
    const bool saved = p.kitFiles().saveKit (juce::File (variable ("QV_KIT_PARENT")), variable ("QV_KIT_NAME"), false);
    juce::File (variable ("QV_KIT_ANSWER")).replaceWithText (juce::String (saved ? "true" : "false") + "|" + p.statusText());
}

/** "start": a sampler starts with QV_KIT_KITS and QV_KIT_PRESETS as its folders, then waits
    until none of the files listed in QV_KIT_GONE is there any more (20 s at most) and says so. */
void startAsChild()
{
    kitsTestRoot = variable ("QV_KIT_KITS");
    presetsTestRoot = variable ("QV_KIT_PRESETS");
    TembrixProcessor p;
    juce::StringArray gone;
    gone.addLines (variable ("QV_KIT_GONE"));
    gone.removeEmptyStrings();
    const bool cleared = waitFor ([&gone]
    {
        for (const auto& path : gone)
            if (juce::File (path).exists())
                return false;
        return true;
    }, 20000);
    juce::File (variable ("QV_KIT_ANSWER")).replaceWithText (cleared ? "cleared" : "left");
}

/** True in a child, once its part is played. */
bool playedAsChild()
{
    const auto role = variable (roleVariable);
    if (role == "save")
        saveAsChild();
    else if (role == "start")
        startAsChild();
    return role.isNotEmpty();
}

/** One child's save, and the files it answers through. */
struct Saver
{
    juce::File ready, answer, stalled;
    std::unique_ptr<juce::ChildProcess> process;

    Saver (const juce::File& work, const juce::String& who, const juce::File& parent, const juce::File& sounds, const juce::File& go,
           const juce::String& stall = {}, const juce::File& release = {})
        : ready (work.getChildFile (who + ".ready")), answer (work.getChildFile (who + ".answer")),
          stalled (work.getChildFile (who + ".stalled"))
    {
        for (const auto& f : { ready, answer, stalled })
            f.deleteFile();
        process = startChild ({ { roleVariable, "save" }, { "QV_KIT_SOUNDS", sounds.getFullPathName() },
                                { "QV_KIT_PARENT", parent.getFullPathName() }, { "QV_KIT_NAME", kitName },
                                { "QV_KIT_GO", go.getFullPathName() }, { "QV_KIT_READY", ready.getFullPathName() },
                                { "QV_KIT_ANSWER", answer.getFullPathName() }, { "QV_KIT_STALL", stall },
                                { "QV_KIT_STALLED", stalled.getFullPathName() }, { "QV_KIT_RELEASE", release.getFullPathName() } });
    }
    ~Saver()
    {
        if (process != nullptr && process->isRunning())
            process->kill();
    }
    /** "true|saved the kit Shared", or what became of the child. */
    juce::String said()
    {
        if (process == nullptr)
            return "not started";
        if (! process->waitForProcessToFinish (120000))
            return "still running";
        return answer.existsAsFile() ? answer.loadFileAsString() : "no answer, exit code " + juce::String (process->getExitCode());
    }
};

/** Whose sounds the kit in folder plays: by the bytes of each copy, against each kit's sources. */
struct Count
{
    std::map<juce::String, int> of;
    int zones = 0, other = 0;
    juce::String describe() const
    {
        juce::String text;
        for (const auto& [who, n] : of)
            text << n << " of " << who << ", ";
        return text + juce::String (other) + " of no one (" + juce::String (zones) + " sounds)";
    }
};

Count whoseSounds (const juce::File& kitFolder, const std::map<juce::String, juce::File>& sources)
{
    std::map<juce::String, juce::String> owner; // content to whose
    for (const auto& [who, folder] : sources)
        for (int i = 0; i < soundsPerKit; ++i)
            owner[contentOf (folder.getChildFile (soundName (i)))] = who;
    Count count;
    for (const auto& [who, folder] : sources)
        count.of[who] = 0;
    const auto tree = kits::readKitTree (kitFolder);
    for (const auto& zone : tree)
    {
        if (! zone.hasType ("ZONE"))
            continue;
        ++count.zones;
        const auto it = owner.find (contentOf (juce::File (zone["path"].toString())));
        if (it != owner.end())
            ++count.of[it->second];
        else
            ++count.other;
    }
    return count;
}

/** Every name below folder, hidden ones too, and how many plain sample files its samples hold. */
struct Left
{
    juce::StringArray hidden;
    int samples = 0;
    bool kitFile = false;
    juce::String describe() const
    {
        return juce::String (kitFile ? "a kit file, " : "no kit file, ") + juce::String (samples) + " sample files, "
               + juce::String (hidden.size()) + " hidden files" + (hidden.isEmpty() ? juce::String() : " (" + hidden.joinIntoString (", ") + ")");
    }
};

Left leftIn (const juce::File& kitFolder)
{
    Left left;
    left.kitFile = kitFolder.getChildFile (kits::kitFileName).existsAsFile();
    for (const auto& f : kitFolder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
    {
        if (f.getFileName().startsWithChar ('.'))
            left.hidden.add (f.getRelativePathFrom (kitFolder));
        else if (f.getParentDirectory() == kitFolder.getChildFile ("samples"))
            ++left.samples;
    }
    left.hidden.sort (false);
    return left;
}

struct KitSavesThatMeet : ::testing::Test
{
    kitstest::Folder home { "saves that meet" };
    juce::File work = home / "work";

    void SetUp() override { ASSERT_TRUE (work.createDirectory()); }
};
} // namespace

// Twelve rounds of two processes saving a kit of 64 sounds of the same names and other audio as
// "Shared" at the same moment, the first six as a new kit and the last six over a kit of a third
// set of sounds. The kit that stands plays one save's sounds, all of them; each save says it saved
// the kit or that another save of it is under way, and at least one saved; nothing of either
// save is left beside the kit.
TEST_F (KitSavesThatMeet, TwoProcessesSavingOneKitAtOnceLeaveOneSavesWholeKit)
{
    if (playedAsChild())
        return;
    const std::map<juce::String, juce::File> sources { { "A", home / "sounds A" }, { "B", home / "sounds B" }, { "old", home / "sounds old" } };
    writeSounds (sources.at ("A"), 200.0);
    writeSounds (sources.at ("B"), 700.0);
    writeSounds (sources.at ("old"), 1300.0);
    const juce::StringArray answers { "true|saved the kit Shared", "false|couldn't save the kit: another save of it is under way" };

    int mixed = 0, bothSaved = 0;
    for (int round = 1; round <= 12; ++round)
    {
        const bool overAnOldKit = round > 6;
        SCOPED_TRACE ("round " + std::to_string (round));
        const auto parent = home / ("kits " + juce::String (round));
        ASSERT_TRUE (parent.createDirectory());
        if (overAnOldKit)
        {
            ASSERT_TRUE (kits::saveKitFolder (parent, kitName, zonesOf (sources.at ("old")), 0, {}).written);
        }
        const auto go = work.getChildFile ("go " + juce::String (round));
        Saver a (work, "A", parent, sources.at ("A"), go), b (work, "B", parent, sources.at ("B"), go);
        ASSERT_TRUE (waitFor ([&] { return a.ready.exists() && b.ready.exists(); }, 60000)) << "the children never got ready";
        ASSERT_TRUE (go.create().wasOk());
        const auto saidA = a.said(), saidB = b.said();

        const auto folder = parent.getChildFile (kitName);
        const auto count = whoseSounds (folder, sources);
        const auto left = leftIn (folder);
        std::cout << "[ figure ] round " << round << (overAnOldKit ? " (over an old kit)" : " (a new kit)") << ": A \"" << saidA
                  << "\", B \"" << saidB << "\"; the kit plays " << count.describe() << "; left: " << left.describe() << "\n";

        EXPECT_TRUE (answers.contains (saidA)) << saidA;
        EXPECT_TRUE (answers.contains (saidB)) << saidB;
        EXPECT_TRUE (saidA == answers[0] || saidB == answers[0]) << "one of them saves";
        EXPECT_EQ (count.zones, soundsPerKit);
        const bool wholeA = count.of.at ("A") == soundsPerKit, wholeB = count.of.at ("B") == soundsPerKit;
        EXPECT_TRUE (wholeA || wholeB) << "the kit is one save's whole: " << count.describe();
        if (saidA != answers[0] && saidB == answers[0])
        {
            EXPECT_TRUE (wholeB) << "the save that answered saved is the one that stands";
        }
        if (saidB != answers[0] && saidA == answers[0])
        {
            EXPECT_TRUE (wholeA) << "the save that answered saved is the one that stands";
        }
        EXPECT_TRUE (left.hidden.isEmpty()) << left.describe();
        mixed += ! (wholeA || wholeB);
        bothSaved += saidA == answers[0] && saidB == answers[0];
    }
    std::cout << "[ figure ] rounds whose kit mixes both saves' sounds: " << mixed << " of 12; rounds where both said saved: "
              << bothSaved << "\n";
}

// A save of a kit another process is saving: it waits its turn while the other save goes on and
// then saves whole; when the other save holds the kit for longer than it waits, it says so and
// changes nothing, and once the other save is killed it saves whole, taking that one back.
TEST_F (KitSavesThatMeet, ASaveWaitsItsTurnOrSaysAnotherSaveIsUnderWay)
{
    if (playedAsChild())
        return;
    const auto first = home / "sounds A", second = home / "sounds B";
    writeSounds (first, 200.0);
    writeSounds (second, 700.0);
    const auto parent = home / "kits";
    ASSERT_TRUE (parent.createDirectory());
    const auto folder = parent.getChildFile (kitName);
    const auto go = work.getChildFile ("go");
    ASSERT_TRUE (go.create().wasOk());
    TembrixProcessor p;
    p.editing().setZones (zonesOf (second));

    // Held at its twentieth sound until this save waits for it, then let go.
    {
        const auto release = work.getChildFile ("release");
        Saver other (work, "other", parent, first, go, soundName (19), release);
        ASSERT_TRUE (waitFor ([&] { return other.stalled.exists() || ! other.process->isRunning(); }, 60000));
        ASSERT_TRUE (other.stalled.exists()) << other.said();
        std::thread letGo ([&]
        {
            waitFor ([&] { return qtest::descriptorsOn (folder) > 0; }, 60000);
            release.create();
        });
        const bool saved = p.kitFiles().saveKit (parent, kitName, false);
        letGo.join();
        const auto saidOther = other.said();
        const auto count = whoseSounds (folder, { { "the other", first }, { "this", second } });
        std::cout << "[ figure ] a save while another of the kit goes on: \"" << (saved ? "true|" : "false|") << p.statusText()
                  << "\", the other \"" << saidOther << "\"; the kit plays " << count.describe() << "\n";
        EXPECT_EQ (saidOther, "true|saved the kit Shared");
        EXPECT_TRUE (saved);
        EXPECT_EQ (p.statusText(), "saved the kit Shared");
        EXPECT_EQ (count.of.at ("this"), soundsPerKit) << "the save that came second stands, whole";
        EXPECT_TRUE (leftIn (folder).hidden.isEmpty());
    }

    // Held for longer than a save waits. The kit plays from its sources again: the save above
    // moved it onto the copies, which go with the folder.
    folder.deleteRecursively();
    p.editing().setZones (zonesOf (second));
    Saver stuck (work, "stuck", parent, first, go, soundName (19));
    ASSERT_TRUE (waitFor ([&] { return stuck.stalled.exists() || ! stuck.process->isRunning(); }, 60000));
    ASSERT_TRUE (stuck.stalled.exists()) << stuck.said();
    const auto before = leftIn (folder).describe();
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const bool saved = p.kitFiles().saveKit (parent, kitName, false);
    const auto waited = juce::Time::getMillisecondCounterHiRes() - started;
    std::cout << "[ figure ] a save while another holds the kit: \"" << (saved ? "true|" : "false|") << p.statusText() << "\" after "
              << juce::roundToInt (waited) << " ms; left: " << leftIn (folder).describe() << "\n";
    EXPECT_FALSE (saved);
    EXPECT_EQ (p.statusText(), "couldn't save the kit: another save of it is under way");
    EXPECT_EQ (leftIn (folder).describe(), before) << "nothing of this save is left, nothing of the other's taken";
    EXPECT_GE (waited, 2000.0) << "it waited its turn first";

    stuck.process->kill();
    stuck.process->waitForProcessToFinish (10000);
    ASSERT_TRUE (p.kitFiles().saveKit (parent, kitName, false));
    EXPECT_EQ (whoseSounds (folder, { { "this", second } }).of.at ("this"), soundsPerKit);
    EXPECT_EQ (leftIn (folder).samples, soundsPerKit) << "the killed save's copies are taken back";
    EXPECT_TRUE (leftIn (folder).hidden.isEmpty());
}

// A save killed while it copies a sound leaves the sounds it copied so far and a hidden
// temporary; the next save of that kit, from another process, takes them back and stands whole
// with its own sounds alone.
TEST_F (KitSavesThatMeet, ASaveKilledPartWayIsTakenBackByTheNextSave)
{
    if (playedAsChild())
        return;
    const auto first = home / "sounds A", second = home / "sounds B";
    writeSounds (first, 200.0);
    writeSounds (second, 700.0);
    // One large sound, so that the kill comes while its copy is being written.
    ASSERT_TRUE (qtest::makeSparseFile (first.getChildFile (soundName (39)), (juce::int64) 48 << 20));
    const auto parent = home / "kits";
    ASSERT_TRUE (parent.createDirectory());
    const auto folder = parent.getChildFile (kitName);
    const auto go = work.getChildFile ("go");
    ASSERT_TRUE (go.create().wasOk());

    {
        Saver killed (work, "killed", parent, first, go);
        ASSERT_NE (killed.process, nullptr);
        const auto copying = [&folder]
        {
            for (const auto& f : folder.getChildFile ("samples").findChildFiles (juce::File::findFiles, false, "*"))
                if (f.getFileName().startsWith ("." + soundName (39)))
                    return true;
            return false;
        };
        ASSERT_TRUE (waitFor ([&] { return copying() || ! killed.process->isRunning(); }, 60000));
        ASSERT_TRUE (killed.process->isRunning()) << "the save ended before it could be killed: " << killed.said();
        killed.process->kill();
        killed.process->waitForProcessToFinish (10000);
    }
    const auto afterKill = leftIn (folder);
    std::cout << "[ figure ] a save killed part way leaves: " << afterKill.describe() << "\n";
    ASSERT_FALSE (afterKill.kitFile);
    ASSERT_GT (afterKill.samples, 0);

    Saver next (work, "next", parent, second, go);
    const auto said = next.said();
    const auto count = whoseSounds (folder, { { "the next save", second } });
    const auto left = leftIn (folder);
    std::cout << "[ figure ] the next save of that kit: \"" << said << "\"; the kit plays " << count.describe() << "; left: "
              << left.describe() << "\n";
    EXPECT_EQ (said, "true|saved the kit Shared");
    EXPECT_EQ (count.of.at ("the next save"), soundsPerKit);
    EXPECT_EQ (left.samples, soundsPerKit) << "the killed save's copies are gone";
    EXPECT_TRUE (left.hidden.isEmpty()) << left.describe();
}

// A sampler that starts takes back a killed save (a new kit: nothing of it stays) and removes the
// writer's temporaries nothing has written to for an hour, and leaves alone a save under way in
// another process, fresh temporaries and the user's own files, hidden ones and lookalikes.
TEST_F (KitSavesThatMeet, AStartTakesBackAKilledSaveAndOldTemporariesOnly)
{
    if (playedAsChild())
        return;
    const auto sounds = home / "sounds";
    writeSounds (sounds, 200.0);
    ASSERT_TRUE (qtest::makeSparseFile (sounds.getChildFile (soundName (39)), (juce::int64) 48 << 20));
    const auto kitsRoot = home / "kits", presetsRoot = home / "presets";
    ASSERT_TRUE (kitsRoot.createDirectory());
    ASSERT_TRUE (presetsRoot.createDirectory());
    const auto go = work.getChildFile ("go");
    ASSERT_TRUE (go.create().wasOk());

    // A save killed part way.
    const auto killedKit = kitsRoot.getChildFile (kitName);
    {
        Saver killed (work, "killed", kitsRoot, sounds, go);
        ASSERT_TRUE (waitFor ([&]
        {
            for (const auto& f : killedKit.getChildFile ("samples").findChildFiles (juce::File::findFiles, false, "*"))
                if (f.getFileName().startsWith ("." + soundName (39)))
                    return true;
            return ! killed.process->isRunning();
        }, 60000));
        ASSERT_TRUE (killed.process->isRunning()) << killed.said();
        killed.process->kill();
        killed.process->waitForProcessToFinish (10000);
    }
    const auto afterKill = leftIn (killedKit);
    ASSERT_GT (afterKill.samples, 0);

    // A save under way in another process, held at its twentieth sound, in a group folder.
    const auto group = kitsRoot.getChildFile ("Group");
    ASSERT_TRUE (group.createDirectory());
    Saver live (work, "live", group, sounds, go, soundName (19));
    ASSERT_TRUE (waitFor ([&] { return live.stalled.exists() || ! live.process->isRunning(); }, 60000));
    ASSERT_TRUE (live.stalled.exists()) << live.said();
    const auto liveKit = group.getChildFile (kitName);
    const auto liveBefore = leftIn (liveKit);

    // Temporaries of the writer's: one untouched for two hours, one fresh; and the user's files.
    const auto old = presetsRoot.getChildFile ("Mine/.Warm.tbpreset.00c0ffee12345678.qvtmp");
    const auto fresh = presetsRoot.getChildFile ("Mine/.Cold.tbpreset.0123456789abcdef.qvtmp");
    const juce::File users[] = { presetsRoot.getChildFile ("Mine/.Warm.tbpreset-1234.tmp"), presetsRoot.getChildFile ("Mine/Warm.00c0ffee12345678.qvtmp"),
                                 presetsRoot.getChildFile ("Mine/.Warm.tbpreset.00c0ffee1234567g.qvtmp"), presetsRoot.getChildFile ("Mine/.notes"),
                                 kitsRoot.getChildFile ("Other/.kit.tbkit.unfinished.txt") };
    for (const auto& f : { old, fresh })
        ASSERT_TRUE (f.getParentDirectory().createDirectory() && f.replaceWithText ("part of a preset"));
    for (const auto& f : users)
        ASSERT_TRUE (f.getParentDirectory().createDirectory() && f.replaceWithText ("the user's"));
    const auto twoHoursAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2);
    for (const auto& f : users)
        ASSERT_TRUE (f.setLastModificationTime (twoHoursAgo));
    ASSERT_TRUE (old.setLastModificationTime (twoHoursAgo));

    // The start, in a process of its own, waits for what it should take back.
    const auto answer = work.getChildFile ("start.answer");
    juce::StringArray gone { old.getFullPathName() };
    for (const auto& f : killedKit.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        gone.add (f.getFullPathName());
    auto start = startChild ({ { roleVariable, "start" }, { "QV_KIT_KITS", kitsRoot.getFullPathName() },
                               { "QV_KIT_PRESETS", presetsRoot.getFullPathName() }, { "QV_KIT_GONE", gone.joinIntoString ("\n") },
                               { "QV_KIT_ANSWER", answer.getFullPathName() } });
    ASSERT_NE (start, nullptr);
    ASSERT_TRUE (start->waitForProcessToFinish (120000));
    const auto left = leftIn (killedKit);
    const auto liveAfter = leftIn (liveKit);
    std::cout << "[ figure ] a start of the sampler: \"" << answer.loadFileAsString() << "\"; the killed save's kit "
              << (killedKit.exists() ? "left: " + left.describe() : juce::String ("is gone")) << "; a temporary untouched for two hours "
              << (old.exists() ? "stays" : "goes") << ", a fresh one " << (fresh.exists() ? "stays" : "goes") << "; the live save keeps "
              << liveAfter.describe() << "\n";

    EXPECT_FALSE (killedKit.exists()) << "a new kit whose save was killed leaves nothing: " << left.describe();
    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (fresh.exists()) << "a write may still be filling it";
    for (const auto& f : users)
        EXPECT_EQ (f.loadFileAsString(), "the user's") << f.getFullPathName();
    EXPECT_EQ (liveAfter.describe(), liveBefore.describe()) << "a save under way is its own";
    EXPECT_EQ (liveAfter.samples, 19);
}
} // namespace qv::sampler
