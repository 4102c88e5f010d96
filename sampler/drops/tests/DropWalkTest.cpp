// What a drop of paths holds: files and folders, the names the kit shows, and the guards of the
// folder walk.

#include "sampler/drops/DropWalk.h"
#include "sampler/kits/tests/KitsTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace qv::sampler::drops
{
namespace
{
// Makes the parent folders before it writes, because the write can't create them. A path such as
// sub/snare.wav is therefore set up in one call.
juce::File touch (const juce::File& f)
{
    f.getParentDirectory().createDirectory();
    f.replaceWithText ("x");
    return f;
}

// Looks at the name alone, so an empty file passes too. The tests hand it to collectDrop as the
// question of which files to take.
bool isWav (const juce::File& f) { return f.hasFileExtension ("wav"); }

// Keeps the order of the entries, so comparing the result checks the sorting as well as the names.
juce::StringArray namesOf (const DropContents& c)
{
    juce::StringArray names;
    for (const auto& e : c.entries)
        names.add (e.name);
    return names;
}
} // namespace

TEST (DropWalk, FilesAndFoldersWithTheirShownNames)
{
    kitstest::Folder folder ("walk");
    const auto drums = folder / "Drums";
    auto in = [] (const juce::File& dir, const juce::String& rel) { return dir.getChildFile (rel); };
    touch (in (drums, "kick 10.wav"));
    touch (in (drums, "kick 2.wav"));
    touch (in (drums, "sub/snare.wav"));
    touch (in (drums, ".hidden.wav"));
    touch (in (drums, "notes.txt"));
    const auto loose = touch (folder / "Loose.wav");
    const auto text = touch (folder / "readme.txt");

    // One drop with each kind of path: a folder, a wanted file, a file isWav turns down, a missing
    // file, a relative path and a network path. The last four must leave no entry behind.
    const auto drop = collectDrop ({ drums.getFullPathName(), loose.getFullPathName(), text.getFullPathName(),
                                     (folder / "missing.wav").getFullPathName(), "relative/x.wav", "\\\\server\\share\\a.wav" },
                                   isWav);
    // Numbers sort by value, so kick 2 stands before kick 10. What came from a folder carries the
    // folder's name in front; a loose file shows its bare name.
    EXPECT_EQ (namesOf (drop), (juce::StringArray { "Drums/kick 2.wav", "Drums/kick 10.wav", "Drums/sub/snare.wav", "Loose.wav" }));
    EXPECT_EQ (drop.entries[2].path, (in (drums, "sub/snare.wav")).getFullPathName());
    // The count is of folders dropped, so the nested sub adds nothing to it.
    EXPECT_EQ (drop.folders, 1);
    EXPECT_EQ (drop.lastFolderName, "Drums");
    EXPECT_FALSE (drop.cut);

    std::vector<DroppedEntry> entries { { "/a", "kick 10" }, { "/b", "Kick 2" }, { "/c", "hat" }, { "/d", "kick 2" } };
    sortByName (entries);
    EXPECT_EQ (entries[0].path, "/c");
    EXPECT_EQ (entries[1].path, "/b"); // equal names keep their order
    EXPECT_EQ (entries[2].path, "/d");
    EXPECT_EQ (entries[3].path, "/a");
}

TEST (DropWalk, DepthCountAndLinkGuards)
{
    kitstest::Folder folder ("walk");
    auto deep = folder / "Top";
    // Puts one file on each level: Top/level 0.wav, Top/d/level 1.wav and so on down to level
    // 5.wav, five folders below Top.
    for (int i = 0; i < 6; ++i)
    {
        touch (deep.getChildFile ("level " + juce::String (i) + ".wav"));
        deep = deep.getChildFile ("d");
    }
    // A link back to the folder that holds it; a walk that followed it would go round until a
    // limit stopped it.
    ASSERT_EQ (::symlink ((folder / "Top").getFullPathName().toRawUTF8(), (folder / "Top/loop").getFullPathName().toRawUTF8()), 0);
    const auto outside = touch (folder / "elsewhere/outside.wav");
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), (folder / "Top/link.wav").getFullPathName().toRawUTF8()), 0);

    struct Case
    {
        const char* what;
        WalkLimits limits;
        int found;
        bool cut;
    };
    // Limits are the depth, then the number of entries looked at. With depth 2 the walk reads Top,
    // d and d/d and finds levels 0 to 2; the folder below them is left out, which sets cut.
    const Case cases[] = {
        { "whole tree, links passed over", { 12, 4096 }, 6, false },
        { "two folders deep", { 2, 4096 }, 3, true },
        { "few entries", { 12, 4 }, 1, true }, // the top folder's four entries, then the guard
    };
    for (const auto& c : cases)
    {
        const auto drop = collectDrop ({ (folder / "Top").getFullPathName() }, isWav, c.limits);
        EXPECT_EQ ((int) drop.entries.size(), c.found) << c.what;
        EXPECT_EQ (drop.cut, c.cut) << c.what;
        for (const auto& e : drop.entries)
            EXPECT_FALSE (e.name.contains ("loop") || e.name.contains ("link")) << c.what << ": " << e.name;
    }
}

TEST (DropWalk, TwentyThousandFilesAreLookedAtOnlyUpToTheGuard)
{
    kitstest::Folder folder ("walk");
    const auto many = folder / "Many";
    many.createDirectory();
    juce::StringArray each;
    for (int i = 0; i < 20000; ++i)
    {
        const auto f = many.getChildFile ("s" + juce::String (i) + ".wav");
        // Empty files are enough, since isWav asks for the extension and nothing reads the
        // contents.
        f.create();
        each.add (f.getFullPathName());
    }
    // The folder dropped, or every file in it selected and dropped by itself.
    for (const auto& paths : { juce::StringArray (many.getFullPathName()), each })
    {
        SCOPED_TRACE (paths.size());
        int asked = 0;
        const auto drop = collectDrop (paths, [&asked] (const juce::File& f) { ++asked; return isWav (f); });
        EXPECT_TRUE (drop.cut);
        EXPECT_EQ ((int) drop.entries.size(), WalkLimits {}.maxListed);
        EXPECT_EQ (asked, WalkLimits {}.maxListed); // each file found is asked about once, no more
    }

    // Files dropped beside a folder count with what the folder's walk looked at.
    const auto loose = folder / "loose.wav";
    loose.create();
    // The limit of 10 holds for the drop as a whole: the loose file comes first and takes one
    // place, so the folder can't have ten of its own.
    const auto drop = collectDrop ({ loose.getFullPathName(), many.getFullPathName(), loose.getFullPathName() }, isWav, { 12, 10 });
    EXPECT_TRUE (drop.cut);
    EXPECT_EQ ((int) drop.entries.size(), 10);
    EXPECT_EQ (drop.entries.front().path, loose.getFullPathName());
}
} // namespace qv::sampler::drops
