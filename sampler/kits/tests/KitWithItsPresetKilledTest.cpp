// A kit saved with its preset, killed at any step of the save (and a bundle installed, killed at
// any step of the install): the next start never finds a preset
// that names a kit that is not there, and the kit is old whole, new whole, or (a new one) not
// there at all. This program runs again as a child (the same test, told its part through the
// environment) that saves the kit with its preset and is killed (SIGKILL, by itself) just before
// or just after one of the renames that save makes; the start's sweep then runs over its folders
// as a sampler's start runs it. Its figures:
//
//   build/sampler/sampler_kits_tests --gtest_filter='KitWithItsPreset.*:AnInstallKilled.*' | grep '\[ figure \]'

#include "sampler/kits/Bundles.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/kits/UnfinishedSaves.h"
#include "sampler/kits/tests/KitsTestSupport.h"
#include "sampler/processor/TembrixProcessor.h"
#include "sampler/processor/UserFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace qv::sampler::killpoints
{
// Armed only in a child, for its save: every other test of this program renames as it always did.
std::atomic<bool> armed { false };
std::atomic<int> seen { 0 };
int killBefore = 0, killAfter = 0;
std::mutex lock;
juce::StringArray targets; // the file name each rename put in place, in order
// Run once the nth rename is made, told n: for a test that acts between two file steps.
std::function<void (int)> afterRename;
} // namespace qv::sampler::killpoints

/** The C library's rename with a count in front of it: the writers of this program (the family's
    safe writer among them) reach the disk through this, so a child can die at an exact step. */
extern "C" int rename (const char* from, const char* to) noexcept
{
    namespace k = qv::sampler::killpoints;
    const int n = k::armed.load() ? ++k::seen : 0;
    if (n != 0 && n == k::killBefore)
        ::raise (SIGKILL);
    const int result = ::renameat (AT_FDCWD, from, AT_FDCWD, to);
    if (n != 0)
    {
        const std::lock_guard<std::mutex> hold (k::lock);
        k::targets.add (juce::File (juce::String::fromUTF8 (to)).getFileName());
    }
    if (n != 0 && n == k::killAfter)
        ::raise (SIGKILL);
    if (n != 0 && k::afterRename)
        k::afterRename (n);
    return result;
}

namespace qv::sampler
{
namespace
{
using kitstest::startChild;
using kitstest::variable;
using kitstest::zoneOn;

constexpr const char* roleVariable = "QV_KILLED_SAVE";
const juce::String kitName ("Drums/New");

std::vector<Zone> zonesOf (const juce::File& sounds)
{
    std::vector<Zone> zones;
    int i = 0;
    for (const auto& f : sounds.findChildFiles (juce::File::findFiles, false, "*.wav"))
        zones.push_back (zoneOn (36 + i, 36 + i, i + 1, f.getFullPathName())), ++i;
    return zones;
}

/** "save": with QV_KIT_KITS and QV_KIT_PRESETS as its folders, a sampler with the kit of the
    sounds in QV_KIT_SOUNDS saves it with its preset as kitName; with QV_KILL_BEFORE or
    QV_KILL_AFTER it dies at that rename of the save, else it writes its answer and the names
    each rename put in place, one a line, to QV_KIT_ANSWER. */
bool playedAsChild()
{
    if (variable (roleVariable) != "save")
        return false;
    kitsTestRoot = variable ("QV_KIT_KITS");
    presetsTestRoot = variable ("QV_KIT_PRESETS");
    TembrixProcessor p;
    p.editing().setZones (zonesOf (juce::File (variable ("QV_KIT_SOUNDS"))));
    killpoints::killBefore = variable ("QV_KILL_BEFORE").getIntValue();
    killpoints::killAfter = variable ("QV_KILL_AFTER").getIntValue();
    killpoints::armed = true;
    const bool saved = p.kitFiles().saveKitWithPreset (kitName);
    killpoints::armed = false;
    juce::File (variable ("QV_KIT_ANSWER")).replaceWithText (juce::String (saved ? "true|" : "false|") + p.statusText() + "\n"
                                                             + killpoints::targets.joinIntoString ("\n"));
    return true;
}

/** What a start finds: each preset that names a kit, and whether that kit loads whole. */
struct Found
{
    int presetsWithKits = 0, withoutTheirKit = 0;
    bool kitThere = false, kitWhole = false; // its kit file, and all its sounds with it
};

Found whatAStartFinds (const juce::File& kits, const juce::File& presets, int sounds)
{
    kits::sweepUnfinishedSaves (kits, { presets }, juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
    const auto wholeKit = [sounds] (const juce::File& folder)
    {
        const auto tree = kits::readKitTree (folder);
        int zones = 0;
        for (const auto& zone : tree)
            if (zone.hasType ("ZONE"))
            {
                if (! juce::File (zone["path"].toString()).existsAsFile())
                    return false;
                ++zones;
            }
        return tree.isValid() && zones == sounds;
    };
    Found found;
    const auto folder = kits::kitFolderOf (kits, kitName);
    // A folder without a kit file is no kit: the kit list leaves it out, and no load finds it.
    found.kitThere = folder.getChildFile (kits::kitFileName).exists();
    found.kitWhole = wholeKit (folder);
    for (const auto& f : presets.findChildFiles (juce::File::findFiles, true, juce::String ("*") + kits::presetExtension))
    {
        const auto kit = kits::readPresetFile (f)["kit"].toString();
        if (kit.isEmpty())
            continue;
        ++found.presetsWithKits;
        found.withoutTheirKit += ! wholeKit (kits::kitFolderOf (kits, kit));
    }
    return found;
}

struct KitWithItsPreset : ::testing::Test
{
    kitstest::Folder home { "killed with its preset" };
};
} // namespace

// A new kit of 16 sounds, and a kit of 4 saved over its old self and preset, killed before and
// after each rename its save makes in turn.
TEST_F (KitWithItsPreset, AKillAtAnyStepNeverLeavesAPresetNamingAKitThatIsNotThere)
{
    if (playedAsChild())
        return;
    struct Row
    {
        const char* what;
        int sounds;
        bool overAnOldKit;
    };
    for (const Row row : { Row { "a new kit of 16 sounds", 16, false }, Row { "a kit of 4 sounds over its old kit and preset", 4, true } })
    {
        SCOPED_TRACE (row.what);
        const auto sounds = home / (juce::String (row.sounds) + " sounds"), oldSounds = home / (juce::String (row.sounds) + " old sounds");
        for (int i = 0; i < row.sounds; ++i)
        {
            ASSERT_TRUE (kitstest::writeWav (sounds.getChildFile ("Sound " + juce::String (i + 1).paddedLeft ('0', 2) + ".wav"), 0.01, 200.0 + 9.0 * i));
            ASSERT_TRUE (kitstest::writeWav (oldSounds.getChildFile ("Old " + juce::String (i + 1).paddedLeft ('0', 2) + ".wav"), 0.01, 900.0 + 9.0 * i));
        }
        const auto save = [&] (const juce::File& at, const juce::File& from, int killBefore, int killAfter)
        {
            const auto answer = at.getChildFile ("answer");
            answer.deleteFile();
            auto child = startChild ({ { roleVariable, "save" }, { "QV_KIT_KITS", at.getChildFile ("kits").getFullPathName() },
                                       { "QV_KIT_PRESETS", at.getChildFile ("presets").getFullPathName() }, { "QV_KIT_SOUNDS", from.getFullPathName() },
                                       { "QV_KILL_BEFORE", juce::String (killBefore) }, { "QV_KILL_AFTER", juce::String (killAfter) },
                                       { "QV_KIT_ANSWER", answer.getFullPathName() } });
            EXPECT_NE (child, nullptr);
            if (child != nullptr)
            {
                EXPECT_TRUE (child->waitForProcessToFinish (120000));
            }
            return answer.existsAsFile() ? answer.loadFileAsString() : juce::String();
        };
        // The old kit and preset, saved whole once and copied in before each kill.
        const auto old = home / (juce::String (row.sounds) + " old");
        if (row.overAnOldKit)
        {
            ASSERT_TRUE (save (old, oldSounds, 0, 0).startsWith ("true|"));
        }

        // A save that runs through tells the renames it makes.
        const auto whole = home / (juce::String (row.sounds) + " whole");
        if (row.overAnOldKit)
        {
            ASSERT_TRUE (old.copyDirectoryTo (whole));
        }
        juce::StringArray steps;
        steps.addLines (save (whole, sounds, 0, 0));
        ASSERT_TRUE (steps[0].startsWith ("true|saved: New")) << steps[0];
        steps.remove (0);
        ASSERT_GE (steps.size(), row.sounds + 2);

        int points = 0, faults = 0;
        juce::StringArray faulty, notWhole;
        for (int n = 1; n <= steps.size(); ++n)
            for (const bool after : { false, true })
            {
                const auto point = (after ? "after renaming " : "before renaming ") + steps[n - 1] + " (" + juce::String (n) + ")";
                SCOPED_TRACE (point.toStdString());
                const auto at = home / (juce::String (row.sounds) + " killed " + juce::String (n) + (after ? " after" : " before"));
                if (row.overAnOldKit)
                {
                    ASSERT_TRUE (old.copyDirectoryTo (at));
                }
                const auto said = save (at, sounds, after ? 0 : n, after ? n : 0);
                EXPECT_TRUE (said.isEmpty()) << "the child was not killed: " << said;
                const auto found = whatAStartFinds (at.getChildFile ("kits"), at.getChildFile ("presets"), row.sounds);
                ++points;
                if (found.withoutTheirKit > 0)
                {
                    ++faults;
                    faulty.add (point);
                }
                const bool wholeOrNone = found.kitWhole || (! row.overAnOldKit && ! found.kitThere);
                if (! wholeOrNone)
                    notWhole.add (point);
                EXPECT_EQ (found.withoutTheirKit, 0) << "a preset names a kit that is not there";
                EXPECT_TRUE (wholeOrNone) << "the kit is whole or, new, not there";
                at.deleteRecursively();
            }
        std::cout << "[ figure ] " << row.what << " saved with its preset, killed at each of " << points << " points: " << faults
                  << " leave a preset naming a kit that is not there" << (faulty.isEmpty() ? juce::String() : " (" + faulty.joinIntoString ("; ") + ")")
                  << ", " << notWhole.size() << " a kit that is not whole"
                  << (notWhole.isEmpty() ? juce::String() : " (" + notWhole.joinIntoString ("; ") + ")") << "\n";
    }
}
namespace
{
constexpr const char* installRole = "QV_KILLED_INSTALL";

/** "install": the bundle QV_BUNDLE installed below QV_KIT_KITS and QV_KIT_PRESETS, dying at the
    rename QV_KILL_BEFORE or QV_KILL_AFTER tells, else writing its answer to QV_KIT_ANSWER. */
bool installedAsChild()
{
    if (variable (installRole) != "install")
        return false;
    killpoints::killBefore = variable ("QV_KILL_BEFORE").getIntValue();
    killpoints::killAfter = variable ("QV_KILL_AFTER").getIntValue();
    killpoints::armed = true;
    juce::String problem;
    const auto installed = kits::installBundle (juce::File (variable ("QV_BUNDLE")), juce::File (variable ("QV_KIT_PRESETS")),
                                                juce::File (variable ("QV_KIT_KITS")), &problem);
    killpoints::armed = false;
    juce::File (variable ("QV_KIT_ANSWER")).replaceWithText (installed.joinIntoString ("|") + "\n" + problem);
    return true;
}

/** Every file below a folder, hidden ones too, with its bytes. */
std::map<juce::String, juce::String> contentsBelow (const juce::File& folder)
{
    std::map<juce::String, juce::String> found;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
    {
        juce::MemoryBlock bytes;
        f.loadFileAsData (bytes);
        found[f.getRelativePathFrom (folder)] = bytes.toBase64Encoding();
    }
    return found;
}

/** Whether the kit in folder is called name and plays sounds kit files, every one there. */
bool kitIsWhole (const juce::File& folder, const juce::String& name, int sounds)
{
    const auto tree = kits::readKitTree (folder);
    int zones = 0;
    for (const auto& zone : tree)
        if (zone.hasType ("ZONE"))
        {
            if (! juce::File (zone["path"].toString()).existsAsFile())
                return false;
            ++zones;
        }
    return tree.isValid() && tree["name"].toString() == name && zones == sounds;
}

struct AnInstallKilled : ::testing::Test
{
    kitstest::Folder home { "killed install" };
};
} // namespace

// A bundle of two kits (one in a group folder, one with a folder of notes beside its sounds) and
// their presets, installed beside the user's own kit and preset, the install killed before and
// after each rename it makes in turn; then a start. Each kit of the bundle is whole or not there
// at all, every preset names a whole kit, nothing of the user's changed, no record is left, and
// installing the bundle again puts each kit that is not there on its own name.
TEST_F (AnInstallKilled, AtAnyStepLeavesEachKitWholeOrGoneAndTheNextInstallOnItsOwnNames)
{
    if (installedAsChild())
        return;
    struct Kit
    {
        juce::String name, preset;
        int sounds;
    };
    const std::vector<Kit> bundled { { "Dusty", "Tight", 6 }, { "Drums/Bright", "Sets/Loud", 4 } };
    const auto there = home / "there";
    for (const auto& kit : bundled)
    {
        std::vector<Zone> zones;
        for (int i = 0; i < kit.sounds; ++i)
        {
            const auto f = there.getChildFile ("sounds/" + kit.name + "/Sound " + juce::String (i + 1) + ".wav");
            ASSERT_TRUE (kitstest::writeWav (f, 0.01, 300.0 + 20.0 * i));
            zones.push_back (zoneOn (36 + i, 36 + i, i + 1, f.getFullPathName()));
        }
        ASSERT_TRUE (kits::saveKitFolder (there.getChildFile ("kits"), kit.name, zones, 0, {}).written);
        const auto preset = there.getChildFile ("presets/" + kit.preset + kits::presetExtension);
        ASSERT_TRUE (preset.getParentDirectory().createDirectory());
        ASSERT_TRUE (preset.replaceWithText ("<PARAMS full=\"1\" kit=\"" + kit.name + "\"/>"));
    }
    ASSERT_TRUE (there.getChildFile ("kits/Dusty/Notes").createDirectory());
    ASSERT_TRUE (there.getChildFile ("kits/Dusty/Notes/read me.txt").replaceWithText ("tuned down"));
    const auto bundle = home / "Set.tembrix";
    ASSERT_TRUE (kits::exportBundle ({ "Tight", "Sets/Loud" }, bundle, there.getChildFile ("presets"), there.getChildFile ("kits")));

    // The user's own kit and preset, in every root before the install.
    const auto mine = home / "mine";
    {
        const auto sound = mine.getChildFile ("sounds/Mine.wav");
        ASSERT_TRUE (kitstest::writeWav (sound, 0.01, 700.0));
        ASSERT_TRUE (kits::saveKitFolder (mine.getChildFile ("kits"), "Drums/Mine", { zoneOn (36, 36, 1, sound.getFullPathName()) }, 0, {}).written);
        ASSERT_TRUE (mine.getChildFile ("presets").createDirectory());
        ASSERT_TRUE (mine.getChildFile ("presets/Mine.tbpreset").replaceWithText ("<PARAMS full=\"1\" kit=\"Drums/Mine\"/>"));
    }
    const auto fresh = [&] (const juce::File& at)
    {
        at.deleteRecursively();
        return mine.getChildFile ("kits").copyDirectoryTo (at.getChildFile ("kits"))
               && mine.getChildFile ("presets").copyDirectoryTo (at.getChildFile ("presets"));
    };
    const auto usersBefore = contentsBelow (mine.getChildFile ("kits"));

    // The renames a whole install makes, counted here.
    const auto whole = home / "whole";
    ASSERT_TRUE (fresh (whole));
    killpoints::seen = 0;
    killpoints::targets.clear();
    killpoints::armed = true;
    const auto installedWhole = kits::installBundle (bundle, whole.getChildFile ("presets"), whole.getChildFile ("kits"));
    killpoints::armed = false;
    const auto steps = killpoints::targets.size();
    ASSERT_EQ (installedWhole, juce::StringArray ({ "Tight", "Sets/Loud" }));
    ASSERT_GE (steps, 12);

    int points = 0;
    juce::StringArray broken, orphaned, touched, recordsLeft, offNames;
    for (int n = 1; n <= steps; ++n)
        for (const bool after : { false, true })
        {
            const auto point = (after ? "after renaming " : "before renaming ") + killpoints::targets[n - 1] + " (" + juce::String (n) + ")";
            SCOPED_TRACE (point.toStdString());
            const auto at = home / ("killed " + juce::String (n) + (after ? " after" : " before"));
            ASSERT_TRUE (fresh (at));
            const auto answer = at.getChildFile ("answer");
            auto child = startChild ({ { installRole, "install" }, { "QV_BUNDLE", bundle.getFullPathName() },
                                       { "QV_KIT_KITS", at.getChildFile ("kits").getFullPathName() },
                                       { "QV_KIT_PRESETS", at.getChildFile ("presets").getFullPathName() },
                                       { "QV_KILL_BEFORE", juce::String (after ? 0 : n) }, { "QV_KILL_AFTER", juce::String (after ? n : 0) },
                                       { "QV_KIT_ANSWER", answer.getFullPathName() } });
            ASSERT_NE (child, nullptr);
            EXPECT_TRUE (child->waitForProcessToFinish (120000));
            EXPECT_FALSE (answer.exists()) << "the child was not killed: " << answer.loadFileAsString();
            ++points;

            // The next start.
            const auto kitsRoot = at.getChildFile ("kits"), presetsRoot = at.getChildFile ("presets");
            kits::sweepUnfinishedSaves (kitsRoot, { presetsRoot }, juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
            std::vector<bool> whole;
            for (const auto& kit : bundled)
            {
                const auto folder = kits::kitFolderOf (kitsRoot, kit.name);
                whole.push_back (kitIsWhole (folder, kit.name, kit.sounds));
                if (folder.exists() && ! whole.back())
                    broken.addIfNotAlreadyThere (point);
            }
            std::vector<bool> presetThere;
            for (const auto& kit : bundled)
                presetThere.push_back (presetsRoot.getChildFile (kit.preset + kits::presetExtension).exists());
            for (const auto& f : presetsRoot.findChildFiles (juce::File::findFiles, true, juce::String ("*") + kits::presetExtension))
            {
                const auto kit = kits::readPresetFile (f)["kit"].toString();
                const auto sounds = kit == "Dusty" ? 6 : kit == "Drums/Bright" ? 4 : 1;
                if (! kitIsWhole (kits::kitFolderOf (kitsRoot, kit), kit, sounds))
                    orphaned.addIfNotAlreadyThere (point);
            }
            auto users = contentsBelow (kitsRoot.getChildFile ("Drums/Mine"));
            if (users != contentsBelow (mine.getChildFile ("kits/Drums/Mine"))
                || presetsRoot.getChildFile ("Mine.tbpreset").loadFileAsString() != mine.getChildFile ("presets/Mine.tbpreset").loadFileAsString())
                touched.add (point);
            for (const auto& [name, bytes] : contentsBelow (kitsRoot))
                if (name.contains (kits::unfinishedSaveName))
                    recordsLeft.addIfNotAlreadyThere (point);

            // Installed again: each kit that is not there, and each preset that is not, on its own name.
            const auto again = kits::installBundle (bundle, presetsRoot, kitsRoot);
            for (size_t k = 0; k < bundled.size(); ++k)
            {
                const auto& kit = bundled[k];
                const bool ownName = (whole[k] || kitIsWhole (kits::kitFolderOf (kitsRoot, kit.name), kit.name, kit.sounds))
                                     && (presetThere[k] || again.contains (kit.preset));
                if (! ownName)
                    offNames.addIfNotAlreadyThere (point + ": " + again.joinIntoString (", "));
            }
            at.deleteRecursively();
        }
    std::cout << "[ figure ] a bundle of two kits installed, killed at each of " << points << " points, then a start: "
              << broken.size() << " leave a kit that is not whole" << (broken.isEmpty() ? juce::String() : " (" + broken.joinIntoString ("; ") + ")")
              << ", " << orphaned.size() << " a preset naming a kit that is not whole, " << touched.size() << " touch the user's kit or preset, "
              << recordsLeft.size() << " leave a record, " << offNames.size() << " send the next install off the bundle's own names"
              << (offNames.isEmpty() ? juce::String() : " (" + offNames.joinIntoString ("; ") + ")") << "\n";
    EXPECT_TRUE (broken.isEmpty());
    EXPECT_TRUE (orphaned.isEmpty()) << orphaned.joinIntoString ("; ");
    EXPECT_TRUE (touched.isEmpty()) << touched.joinIntoString ("; ");
    EXPECT_TRUE (recordsLeft.isEmpty()) << recordsLeft.joinIntoString ("; ");
    EXPECT_TRUE (offNames.isEmpty());
    EXPECT_EQ (contentsBelow (mine.getChildFile ("kits")), usersBefore);
}
} // namespace qv::sampler
