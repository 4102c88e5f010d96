// The installed packs as the store, the browsers and the kit loader see them: the folders in
// natural order, hidden ones and links out of the packs folder left out, and pack.json read
// as far as it can be.

#include "sampler/packs/InstalledPacks.h"

#include "platform/Folders.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace qv::sampler
{
namespace
{
juce::File makePack (const juce::String& name, const juce::String& json = {})
{
    auto folder = packsFolder().getChildFile (name);
    EXPECT_TRUE (folder.createDirectory().wasOk());
    if (json.isNotEmpty())
    {
        EXPECT_TRUE (folder.getChildFile ("pack.json").replaceWithText (json));
    }
    return folder;
}

juce::StringArray folderNames (const juce::Array<InstalledPack>& packs)
{
    juce::StringArray names;
    for (const auto& p : packs)
        names.add (juce::File (p.folder).getFileName());
    return names;
}
} // namespace

TEST (InstalledPacks, TheFolderIsInTheDocumentsAndMayBeMissing)
{
    EXPECT_EQ (packsFolder(), platform::documentsFolder().getChildFile ("Tembrix Packs"));
    ASSERT_FALSE (packsFolder().exists());
    EXPECT_TRUE (listInstalledPacks().isEmpty());
    EXPECT_FALSE (packsFolder().exists()) << "listing creates nothing";
}

TEST (InstalledPacks, NaturalOrderHiddenSkippedAndDescriptionsReadAsFarAsTheyGo)
{
    makePack ("pack 10", R"({"id":"ten","version":3})");
    makePack ("pack 2", R"({"id":"two","version":"7"})");
    makePack (".hidden", R"({"id":"hidden","version":1})");
    makePack ("Alpha");                               // no pack.json
    makePack ("broken", "{ this is not json");
    makePack ("no version", R"({"id":"nv"})");
    EXPECT_TRUE (packsFolder().getChildFile ("loose.json").replaceWithText ("{}")); // a file, not a pack

    const auto packs = listInstalledPacks();
    EXPECT_EQ (folderNames (packs).joinIntoString ("|"), "Alpha|broken|no version|pack 2|pack 10");
    struct Expected
    {
        const char* id;
        int version;
    };
    const Expected expected[] = { { "", 0 }, { "", 0 }, { "nv", 0 }, { "two", 7 }, { "ten", 3 } };
    ASSERT_EQ (packs.size(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (packs[i].id, expected[i].id) << packs[i].folder;
        EXPECT_EQ (packs[i].version, expected[i].version) << packs[i].folder;
        EXPECT_TRUE (juce::File (packs[i].folder).isAChildOf (packsFolder()));
    }
}

// JUCE's JSON parser recurses once per bracket: millions of them overflowed the stack of the
// window that lists the packs. A pipe for a description would block that window for good.
TEST (InstalledPacks, HostileDescriptionsGiveNoIdAndAreReadInsideTheBudget)
{
    const auto deep = makePack ("deep");
    std::string brackets (2000000, '[');
    brackets += std::string (2000000, ']');
    ASSERT_TRUE (deep.getChildFile ("pack.json").replaceWithData (brackets.data(), brackets.size()));
    const auto deepInside = makePack ("deep inside");
    const std::string inside = "{\"id\":\"deep\",\"version\":2,\"x\":" + std::string (100000, '[') + std::string (100000, ']') + "}";
    ASSERT_TRUE (deepInside.getChildFile ("pack.json").replaceWithData (inside.data(), inside.size()));
    const auto piped = makePack ("piped");
    ASSERT_TRUE (qtest::makePipe (piped.getChildFile ("pack.json")));
    makePack ("plain", R"({"id":"plain","version":4})");

    const qtest::PipeWatch watch ({ piped.getChildFile ("pack.json") });
    juce::Array<InstalledPack> packs;
    const auto cost = qtest::costOf ([&] { packs = listInstalledPacks(); });
    juce::String spent;
    EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
    EXPECT_FALSE (watch.released()) << "the pipe was opened";
    EXPECT_EQ (folderNames (packs).joinIntoString ("|"), "deep|deep inside|piped|plain");
    ASSERT_EQ (packs.size(), 4);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (packs[i].id.isEmpty()) << packs[i].folder;
        EXPECT_EQ (packs[i].version, 0) << packs[i].folder;
    }
    EXPECT_EQ (packs[3].id, "plain");
    EXPECT_EQ (packs[3].version, 4);
}

TEST (InstalledPacks, LinksLeadingOutOfThePacksFolderAreNotPacks)
{
    makePack ("inside", R"({"id":"in","version":1})");
    const auto outside = platform::documentsFolder().getChildFile ("elsewhere");
    ASSERT_TRUE (outside.createDirectory().wasOk());
    ASSERT_TRUE (outside.getChildFile ("pack.json").replaceWithText (R"({"id":"out","version":9})"));
    ASSERT_EQ (symlink (outside.getFullPathName().toRawUTF8(), packsFolder().getChildFile ("escape").getFullPathName().toRawUTF8()), 0);

    // A pack whose description is a link to a file outside keeps no id from it.
    const auto sneaky = makePack ("sneaky");
    ASSERT_EQ (symlink (outside.getChildFile ("pack.json").getFullPathName().toRawUTF8(),
                        sneaky.getChildFile ("pack.json").getFullPathName().toRawUTF8()),
               0);

    const auto packs = listInstalledPacks();
    EXPECT_EQ (folderNames (packs).joinIntoString ("|"), "inside|sneaky");
    for (const auto& p : packs)
        EXPECT_NE (p.id, "out") << p.folder;
}

TEST (InstalledPacks, ATestRootIsThePacksFolderAndDescriptionsAreCheckedText)
{
    const auto root = platform::documentsFolder().getChildFile ("packs for a test");
    packsTestRoot = root.getFullPathName();
    EXPECT_EQ (packsFolder(), root);
    ASSERT_TRUE (root.createDirectory().wasOk());
    makePack ("plain", R"({"id":"plain","version":2})");
    // A byte-order mark, as some editors write it, is not part of the text.
    const auto marked = makePack ("marked");
    ASSERT_TRUE (marked.getChildFile ("pack.json").replaceWithText (R"({"id":"marked","version":4})", false, true));
    // Bytes that are not UTF-8 (a lead byte with no continuation) never reach the parser.
    const auto damaged = makePack ("damaged");
    const char bytes[] = "{\"id\":\"bad\xE2\",\"version\":5}";
    ASSERT_TRUE (damaged.getChildFile ("pack.json").replaceWithData (bytes, sizeof (bytes) - 1));

    const auto packs = listInstalledPacks();
    packsTestRoot = {};
    ASSERT_EQ (folderNames (packs).joinIntoString ("|"), "damaged|marked|plain");
    EXPECT_EQ (packs[0].id, "");
    EXPECT_EQ (packs[0].version, 0);
    EXPECT_EQ (packs[1].id, "marked");
    EXPECT_EQ (packs[1].version, 4);
    EXPECT_EQ (packs[2].id, "plain");
    EXPECT_EQ (packs[2].version, 2);
    EXPECT_EQ (packsFolder(), platform::documentsFolder().getChildFile ("Tembrix Packs")) << "no root, the documents again";
}

TEST (InstalledPacks, FileNameOrder)
{
    const std::tuple<const char*, const char*, bool> cases[] = {
        { "/a/pack 2", "/b/pack 10", true },
        { "/z/pack 10", "/a/pack 2", false },
        { "C:\\Sounds\\kick 9.wav", "/x/kick 10.wav", true }, // Windows separators count too
        { "snare.wav", "/long/path/kick.wav", false },         // no separator: the whole path
        { "/x/b.wav", "/a/b.wav", false },                     // equal names: neither first
        { "/x/Kick.wav", "/x/kick.wav", false },
    };
    for (const auto& [a, b, less] : cases)
        EXPECT_EQ (fileNameLess (a, b), less) << a << " < " << b;
    EXPECT_FALSE (fileNameLess ("/a/b.wav", "/c/b.wav") && fileNameLess ("/c/b.wav", "/a/b.wav"));
}
} // namespace qv::sampler
