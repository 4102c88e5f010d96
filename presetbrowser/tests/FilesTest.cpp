// The file work: importing dropped files and folders, walking link loops, exporting, and the
// case-only rename.

#include "BrowserTestSupport.h"

#include "presetbrowser/Files.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"

#include <unistd.h>

namespace qv
{
using namespace presetbrowser;

namespace
{
// Makes the folder if it isn't there and returns it either way, so a test can call this twice with
// one name and get the same folder: once to fill it, and again to look inside or to place a target
// there.
juce::File scratch (const juce::String& name)
{
    auto dir = qtest::testHome().getChildFile ("scratch").getChildFile (name);
    dir.createDirectory();
    return dir;
}

// Missing parent folders are made first, so a path such as "sub/b.tstpreset" works in one call. An
// existing file has its text replaced. The default text is an empty preset root, enough where a
// test only counts files or checks names.
juce::File writeFile (const juce::File& f, const juce::String& text = "<PARAMS/>")
{
    f.getParentDirectory().createDirectory();
    f.replaceWithText (text);
    return f;
}

// Takes its own copy and sorts it with case counting. Results are compared through it because the
// order in which a folder's entries are met is not fixed.
juce::StringArray sorted (juce::StringArray a)
{
    a.sort (false);
    return a;
}
} // namespace

TEST (PresetFiles, ImportingAFolderKeepsItsNameAndTakesFreeNames)
{
    const auto store = browsertest::testStore();
    // The mark tells the preset that was there first from the dropped one of the same name, so an
    // overwrite would show below.
    browsertest::writePreset ("Drums/a", "already here");

    const auto drums = scratch ("drop").getChildFile ("Drums");
    writeFile (drums.getChildFile ("a.tstpreset"), "<PARAMS sound=\"new a\"/>");
    writeFile (drums.getChildFile ("sub/b.tstpreset"), "<PARAMS sound=\"b\"/>");
    writeFile (drums.getChildFile ("notes.txt"));

    const auto result = importPresets (store, { drums }, nullptr);
    EXPECT_EQ (result.count, 2);
    // The dropped folder's own name becomes the first part of each preset name and the path below
    // it is kept. "Drums/a" is taken, so that file lands as "Drums/a 2", while "Drums/sub/b" is
    // free and stays as it is. The text file is not counted.
    EXPECT_EQ (sorted (result.names), (juce::StringArray { "Drums/a 2", "Drums/sub/b" }));
    EXPECT_EQ (browsertest::soundIn (presets::presetFile (store, "Drums/a")), "already here");
    EXPECT_EQ (browsertest::soundIn (presets::presetFile (store, "Drums/a 2")), "new a");
    EXPECT_EQ (sorted (presets::listUserPresets (store)), (juce::StringArray { "Drums/a", "Drums/a 2", "Drums/sub/b" }));
}

TEST (PresetFiles, FreeNamesCountOnFromTwoAndStayInsideTheLibrary)
{
    const auto store = browsertest::testStore();
    EXPECT_EQ (freePresetName (store, "Drums/a"), "Drums/a");
    browsertest::writePreset ("Drums/a");
    browsertest::writePreset ("Drums/a 2");
    // Both the plain name and number 2 are taken, so the count goes on to the first free one, 3.
    EXPECT_EQ (freePresetName (store, "Drums/a"), "Drums/a 3");

    // A folder in the file's place takes the name too.
    store.root.getChildFile ("Kit.tstpreset").createDirectory();
    EXPECT_EQ (freePresetName (store, "Kit"), "Kit 2");

    // A path climbing out of the store and an empty name both give an empty result, which callers
    // have to treat as "no name to be had" before building a file from it.
    EXPECT_EQ (freePresetName (store, "../outside"), "");
    EXPECT_EQ (freePresetName (store, ""), "");
}

TEST (PresetFiles, ImportSkipsOtherFilesAndFilesAlreadyInTheLibrary)
{
    const auto store = browsertest::testStore();
    const auto inside = browsertest::writePreset ("Mine");
    const auto drop = scratch ("drop");
    const auto wav = writeFile (drop.getChildFile ("kick.wav"));
    const auto upper = writeFile (drop.getChildFile ("Loud.TSTPRESET"));

    // The file already sits under the store's root. Taking it again would only make a second copy
    // of "Mine" under a free name, and the same goes for dropping the root itself.
    EXPECT_EQ (importPresets (store, { inside }, nullptr).count, 0);
    EXPECT_EQ (importPresets (store, { store.root }, nullptr).count, 0);
    EXPECT_EQ (importPresets (store, { wav }, nullptr).count, 0);
    // The ending is matched without regard to case and taken off whole, leaving "Loud".
    EXPECT_EQ (importPresets (store, { upper }, nullptr).names, juce::StringArray { "Loud" });

    // A name that cleans to nothing is skipped.
    const auto dots = writeFile (drop.getChildFile ("...tstpreset"));
    // Without its ".tstpreset" ending this name is "..", the parent folder, which can't serve as a
    // preset name.
    EXPECT_EQ (importPresets (store, { dots }, nullptr).count, 0);
}

TEST (PresetFiles, DropAcceptsPresetFilesInAnyCaseAndFolders)
{
    const auto drop = scratch ("accept");
    // This path doesn't exist: a preset file is judged by its ending alone. A folder has to be on
    // the disk to count, which is why the missing one below is turned down. One acceptable entry
    // among several is enough.
    EXPECT_TRUE (wantsFiles ({ "/x/Loud.TSTPRESET" }, ".tstpreset"));
    EXPECT_TRUE (wantsFiles ({ "/x/a.wav", drop.getFullPathName() }, ".tstpreset"));
    EXPECT_FALSE (wantsFiles ({ "/x/a.wav" }, ".tstpreset"));
    EXPECT_FALSE (wantsFiles ({ "/x/missing-folder" }, ".tstpreset"));
}

TEST (PresetFiles, WalksDoNotFollowLinkLoops)
{
    const auto top = scratch ("loop").getChildFile ("Top");
    writeFile (top.getChildFile ("a.tstpreset"));
    writeFile (top.getChildFile ("inner/b.tstpreset"));
    // Two loops: one link leads from a subfolder back up to the top, the other from the top to
    // itself. A walk that followed them would meet the same two files again at ever longer paths.
    ASSERT_EQ (symlink (top.getFullPathName().toRawUTF8(), top.getChildFile ("inner/back").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (top.getFullPathName().toRawUTF8(), top.getChildFile ("self").getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (filesBelow (top).size(), 2);
    EXPECT_EQ (importPresets (browsertest::testStore(), { top }, nullptr).count, 2);

    // Export of a folder holding a loop copies each folder once and ends.
    const auto target = scratch ("loop-out").getChildFile ("Copy");
    EXPECT_TRUE (copyFolder (top, target));
    EXPECT_TRUE (target.getChildFile ("inner/b.tstpreset").existsAsFile());
}

TEST (PresetFiles, WalksStopAtTheirEntryCapAndDepth)
{
    // Folders count as entries as well as files: a tree of empty folders is capped too.
    const auto top = scratch ("capped").getChildFile ("Top");
    for (int i = 0; i < 6; ++i)
        writeFile (top.getChildFile ("f" + juce::String (i) + ".tstpreset"));
    EXPECT_EQ (filesBelow (top).size(), 6);
    EXPECT_EQ (filesBelow (top, 4).size(), 4);
    // Adds three entries: a, a/b and a/b/c. With a cap of 3 they use up the whole allowance, so
    // none of the six files is returned.
    ASSERT_TRUE (top.getChildFile ("a/b/c").createDirectory());
    EXPECT_EQ (filesBelow (top, 3).size(), 0) << "the folders came first and used the allowance";

    // A chain deeper than maxWalkDepth: the file at its end is never reached.
    auto deep = scratch ("deep").getChildFile ("Top");
    juce::String rel;
    // Runs maxWalkDepth + 2 times, so the far file lies below that many nested folders. The near
    // file is still returned, which shows that the depth limit cuts off a branch and not the whole
    // walk.
    for (int i = 0; i <= maxWalkDepth + 1; ++i)
        rel << "d/";
    writeFile (deep.getChildFile (rel + "far.tstpreset"));
    writeFile (deep.getChildFile ("near.tstpreset"));
    EXPECT_EQ (filesBelow (deep).size(), 1);
}

TEST (PresetFiles, ACopyStopsAtTheEntryCapAndLeavesNothingHalfMade)
{
    const auto big = scratch ("big").getChildFile ("Big");
    ASSERT_TRUE (big.createDirectory());
    // The loop includes its upper bound, making maxWalkEntries + 1 files: one more than the cap
    // allows.
    for (int i = 0; i <= maxWalkEntries; ++i)
        ASSERT_TRUE (big.getChildFile ("p" + juce::String (i) + ".tstpreset").create());
    const auto target = scratch ("big out").getChildFile ("Big");
    // Starts as true so that the check for false below can only pass if the copy itself reported
    // failure.
    bool copied = true;
    const auto cost = qtest::costOf ([&] { copied = copyFolder (big, target); });
    juce::String spent;
    EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
    // Where filesBelow returns the part it reached, a copy over the cap fails as a whole, so a
    // cut-off folder can't pass for a full one.
    EXPECT_FALSE (copied);
    EXPECT_FALSE (target.exists()) << "the part made is removed";
}

// /dev/null stands for every device: it ends at once, so that a copier that opens devices fails
// here instead of filling the disk as /dev/zero would.
TEST (PresetFiles, PipesAndDevicesAreNeverCopied)
{
    const auto from = scratch ("hostile").getChildFile ("Hostile");
    writeFile (from.getChildFile ("plain.tstpreset"), "plain");
    const auto pipe = from.getChildFile ("pipe.tstpreset");
    ASSERT_TRUE (qtest::makePipe (pipe));
    const auto device = from.getChildFile ("device.tstpreset");
    ASSERT_EQ (::symlink ("/dev/null", device.getFullPathName().toRawUTF8()), 0);
    // Has to be in place before any of the copying starts. Opening a pipe to read normally blocks
    // until a writer turns up, so a copier that opened it could hang.
    const qtest::PipeWatch watch ({ pipe });

    const auto library = scratch ("hostile library");
    const presets::Store store { library, ".tstpreset" };
    ImportResult imported;
    juce::File exported, exportedDevice;
    bool folderCopied = true;
    const auto target = scratch ("hostile out").getChildFile ("Hostile");
    const auto cost = qtest::costOf ([&]
    {
        // Import judges each dropped file by itself: the pipe and the device are left out and the
        // plain preset still goes in. The folder copy further down is all or nothing, so the same
        // two entries make it fail.
        imported = importPresets (store, { pipe, device, from.getChildFile ("plain.tstpreset") }, {});
        exported = exportCopy (pipe, scratch ("hostile out").getChildFile ("pipe copy.tstpreset"));
        exportedDevice = exportCopy (device, scratch ("hostile out").getChildFile ("device copy.tstpreset"));
        folderCopied = copyFolder (from, target);
    });
    juce::String spent;
    EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
    EXPECT_FALSE (watch.released()) << "the pipe was opened";
    EXPECT_EQ (imported.count, 1);
    EXPECT_EQ (imported.names, juce::StringArray ("plain"));
    // An empty File is how exportCopy reports that nothing was exported.
    EXPECT_EQ (exported, juce::File());
    EXPECT_EQ (exportedDevice, juce::File());
    EXPECT_FALSE (scratch ("hostile out").getChildFile ("pipe copy.tstpreset").exists());
    EXPECT_FALSE (scratch ("hostile out").getChildFile ("device copy.tstpreset").exists());
    EXPECT_FALSE (folderCopied);
    EXPECT_FALSE (target.exists()) << "a failed copy leaves nothing half made";
}

TEST (PresetFiles, ExportCopiesIntoTheChosenPlace)
{
    const auto kicks = scratch ("lib").getChildFile ("Kicks");
    writeFile (kicks.getChildFile ("One.tstpreset"), "one");
    writeFile (kicks.getChildFile ("deep/Two.tstpreset"), "two");

    const auto backup = scratch ("Backup");
    // The chosen folder has another name, so "Kicks" is made inside it, and the returned file is
    // the place where the copy landed.
    EXPECT_EQ (exportCopy (kicks, backup), backup.getChildFile ("Kicks"));
    EXPECT_EQ (backup.getChildFile ("Kicks/deep/Two.tstpreset").loadFileAsString(), "two");

    // A chosen folder of the same name takes the content directly.
    const auto sameName = scratch ("other").getChildFile ("Kicks");
    sameName.createDirectory();
    EXPECT_EQ (exportCopy (kicks, sameName), sameName);
    EXPECT_TRUE (sameName.getChildFile ("One.tstpreset").existsAsFile());

    // Into itself would never end: refused.
    EXPECT_EQ (exportCopy (kicks, kicks.getChildFile ("deep")), juce::File());
    EXPECT_EQ (exportCopy (kicks, kicks.getParentDirectory()), juce::File()); // lands on itself

    // A file onto itself (here through a link) stays as it was.
    const auto one = kicks.getChildFile ("One.tstpreset");
    const auto link = scratch ("links").getChildFile ("One.tstpreset");
    ASSERT_EQ (symlink (one.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    // Writing through the link would overwrite the very file being read. The link is returned, not
    // an empty File, so this counts as done and not as a failure.
    EXPECT_EQ (exportCopy (one, link), link);
    EXPECT_EQ (one.loadFileAsString(), "one");

    // The target doesn't exist yet, so it is taken as the new file's own path, unlike the existing
    // folder "Backup" above.
    EXPECT_EQ (exportCopy (one, scratch ("files").getChildFile ("x.tstpreset")).loadFileAsString(), "one");
    EXPECT_EQ (exportCopy (kicks.getChildFile ("missing.tstpreset"), scratch ("files")), juce::File());
}

TEST (PresetFiles, CaseOnlyRenameRenamesTheFileInPlace)
{
    const auto store = browsertest::testStore();
    browsertest::writePreset ("Kicks/One", "the one");

    EXPECT_TRUE (differsOnlyInCase ("Kicks/One", "Kicks/ONE"));
    // Identical names don't count as differing in case, so there is nothing to rename.
    EXPECT_FALSE (differsOnlyInCase ("Kicks/One", "Kicks/One"));
    EXPECT_FALSE (differsOnlyInCase ("Kicks/One", "Kicks/Two"));

    EXPECT_TRUE (renameCaseOnly (store, "Kicks/One", "Kicks/ONE"));
    EXPECT_EQ (presets::listUserPresets (store), juce::StringArray { "Kicks/ONE" });
    EXPECT_EQ (browsertest::soundIn (presets::presetFile (store, "Kicks/ONE")), "the one");

    // Refused because the names differ in more than case. The next call passes that test but has
    // no source file to rename.
    EXPECT_FALSE (renameCaseOnly (store, "Kicks/ONE", "Kicks/Two"));
    EXPECT_FALSE (renameCaseOnly (store, "Kicks/Missing", "Kicks/MISSING"));

    // Another file already under the new spelling is left alone, and so is the source.
    browsertest::writePreset ("Kicks/one", "another");
    // Needs a file system that tells case apart, where "one" and "ONE" are two files side by side.
    // Both marks are read afterwards to show that neither file replaced the other.
    EXPECT_FALSE (renameCaseOnly (store, "Kicks/ONE", "Kicks/one"));
    EXPECT_EQ (browsertest::soundIn (presets::presetFile (store, "Kicks/one")), "another");
    EXPECT_EQ (browsertest::soundIn (presets::presetFile (store, "Kicks/ONE")), "the one");
}
} // namespace qv
