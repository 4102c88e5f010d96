#include "platform/Paths.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace qv
{
namespace
{
juce::File freshFolder (const juce::String& name)
{
    auto dir = qtest::testHome().getChildFile (name);
    dir.deleteRecursively();
    dir.createDirectory();
    return dir;
}

void symlink (const juce::File& target, const juce::File& link)
{
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
}
} // namespace

TEST (Paths, NamesFromWindowsAndUnixPathsTakeTheTextAfterEitherSeparator)
{
    const std::pair<const char*, const char*> cases[] = {
        { "C:\\Samples\\Kicks\\kick 01.wav", "kick 01.wav" },
        { "Samples/Kicks/kick.wav", "kick.wav" },
        { "mixed/one\\two.wav", "two.wav" },
        { "plain.wav", "plain.wav" },
        { "folder\\", "" },
        { "", "" },
    };
    for (auto& [path, name] : cases)
        EXPECT_EQ (platform::lastPathPart (path), juce::String (name)) << path;
}

TEST (Paths, ClassifiesUncDeviceAndRootedPaths)
{
    struct Case
    {
        const char* path;
        bool unc, device, rooted;
    };
    const Case cases[] = {
        { "\\\\host\\share\\kick.wav", true, false, true },
        { "//host/share/kick.wav", true, false, true },
        { "\\\\.\\COM1", true, true, true },
        { "\\\\?\\C:\\Samples\\kick.wav", true, true, true },
        { "//?/C:/x", true, true, true },
        { "/etc/passwd", false, false, true },
        { "\\Windows\\win.ini", false, false, true },
        { "C:\\Samples\\kick.wav", false, false, true },
        { "c:relative.wav", false, false, true },
        { "Samples\\kick.wav", false, false, false },
        { "kick.wav", false, false, false },
        { "1:x", false, false, false },
    };
    for (auto& c : cases)
    {
        EXPECT_EQ (platform::isUncPath (c.path), c.unc) << c.path;
        EXPECT_EQ (platform::isDevicePath (c.path), c.device) << c.path;
        EXPECT_EQ (platform::isRootedPath (c.path), c.rooted) << c.path;
    }
}

TEST (Paths, ReservedDeviceNamesWithAndWithoutExtensions)
{
    for (auto* name : { "CON", "con.wav", "Nul", "aux.aif", "PRN.txt", "COM1", "lpt9.wav", "com0" })
        EXPECT_TRUE (platform::isReservedDeviceName (name)) << name;
    for (auto* name : { "console.wav", "nullify", "COM", "COM10", "LPTX", "kick.wav", "" })
        EXPECT_FALSE (platform::isReservedDeviceName (name)) << name;
}

TEST (Paths, RelativePathsFromFilesAreConfinedToTheirFolder)
{
    const auto root = freshFolder ("kit");
    struct Case
    {
        const char* rel;
        const char* expected; // relative to root, "/" separated; nullptr = refused
    };
    const Case cases[] = {
        { "samples/kick.wav", "samples/kick.wav" },
        { "samples\\kick.wav", "samples/kick.wav" },
        { "./samples//kick.wav", "samples/kick.wav" },
        { "a name with spaces.wav", "a name with spaces.wav" },
        { "..", nullptr },
        { "../outside.wav", nullptr },
        { "samples/../../outside.wav", nullptr },
        { "samples\\..\\..\\outside.wav", nullptr },
        { "samples/../kick.wav", nullptr },
        { "/etc/passwd", nullptr },
        { "\\Windows\\win.ini", nullptr },
        { "C:\\Samples\\kick.wav", nullptr },
        { "C:kick.wav", nullptr },
        { "\\\\host\\share\\kick.wav", nullptr },
        { "//host/share/kick.wav", nullptr },
        { "\\\\.\\COM1", nullptr },
        { "\\\\?\\C:\\kick.wav", nullptr },
        { "", nullptr },
        { "/", nullptr },
        { "./", nullptr },
    };
    for (auto& c : cases)
    {
        const auto got = platform::resolveInside (root, c.rel);
        if (c.expected == nullptr)
            EXPECT_EQ (got, juce::File()) << c.rel << " gave " << got.getFullPathName();
        else
            EXPECT_EQ (got, root.getChildFile (c.expected)) << c.rel;
    }
}

TEST (Paths, NamesStartingWithATildeStayBelowTheRoot)
{
    // JUCE's getChildFile reads "~..." as a home folder; a file named so is still just a file here.
    const auto root = freshFolder ("tilde");
    for (const char* name : { "~", "~draft.tppreset", "~nosuchuser/kick.wav", "~root", "Kicks/~root/x" })
        EXPECT_EQ (platform::resolveInside (root, name).getFullPathName(), root.getFullPathName() + "/" + name) << name;
}

TEST (Paths, ContainmentIsStrictAndNotAPrefixTest)
{
    const auto root = freshFolder ("presets");
    const auto sibling = freshFolder ("presets2");

    EXPECT_TRUE (platform::isInside (root, root.getChildFile ("a.tppreset")));
    EXPECT_TRUE (platform::isInside (root, root.getChildFile ("not/yet/made.tppreset")));
    EXPECT_FALSE (platform::isInside (root, root));
    EXPECT_FALSE (platform::isInside (root, sibling.getChildFile ("a.tppreset")));
    EXPECT_FALSE (platform::isInside (root, juce::File (root.getFullPathName() + "/sub/../../presets2/a")));
    EXPECT_FALSE (platform::isInside (root, juce::File()));
    EXPECT_FALSE (platform::isInside (juce::File(), root.getChildFile ("a")));
   #if ! JUCE_WINDOWS
    // JUCE keeps "~name/…" as it is for a user it does not know and calls it absolute; its own
    // containment test climbs such a path for ever, so a root shorter than it crashed the caller.
    for (const auto& outer : { juce::File ("/"), juce::File ("/a"), root })
        EXPECT_FALSE (platform::isInside (outer, juce::File ("~nosuchuser/kick.wav"))) << outer.getFullPathName();
   #endif
}

TEST (Paths, SymbolicLinksAreFollowedBeforeContainmentIsDecided)
{
    const auto root = freshFolder ("linked-root");
    const auto outside = freshFolder ("outside");
    outside.getChildFile ("secret.txt").replaceWithText ("keep me");
    root.getChildFile ("real").createDirectory();

    symlink (outside, root.getChildFile ("escape"));
    symlink (root.getChildFile ("real"), root.getChildFile ("inner"));
    symlink (qtest::testHome().getChildFile ("nowhere"), root.getChildFile ("dangling"));

    EXPECT_FALSE (platform::isInside (root, root.getChildFile ("escape/secret.txt")));
    EXPECT_FALSE (platform::isInside (root, root.getChildFile ("escape/new.txt")));
    EXPECT_EQ (platform::resolveInside (root, "escape/secret.txt"), juce::File());
    EXPECT_TRUE (platform::isInside (root, root.getChildFile ("inner/x.wav")));
    EXPECT_EQ (platform::resolveInside (root, "inner/x.wav"), root.getChildFile ("inner/x.wav"));
    EXPECT_FALSE (platform::isInside (root, root.getChildFile ("dangling/x.wav")));

    // A root that is itself a link (a documents folder moved to another disk) still contains its files.
    const auto rootLink = qtest::testHome().getChildFile ("root-link");
    symlink (root, rootLink);
    EXPECT_TRUE (platform::isInside (rootLink, rootLink.getChildFile ("real/x.wav")));
    EXPECT_FALSE (platform::isInside (rootLink, rootLink.getChildFile ("escape/secret.txt")));
}
} // namespace qv
