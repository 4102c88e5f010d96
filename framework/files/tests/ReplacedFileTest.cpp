// A file the family writer replaces is the same file to everyone but for its bytes: its owner and
// group (a preset that root saves for a user stays the user's), every permission bit (setgid and
// sticky too) and its extended attributes. Each case prints its figure:
//
//   build/framework/files/fw_files_tests --gtest_filter='ReplacedFile.*' | grep '\[ figure \]'

#include "framework/files/SafeWrite.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <utility>

#if JUCE_LINUX
 #include <sys/stat.h>
 #include <sys/xattr.h>
 #include <unistd.h>

namespace qv::files::test
{
namespace
{
struct Owned
{
    unsigned owner = 0, group = 0;
    int mode = -1;
};

Owned ownedOf (const juce::File& f)
{
    struct stat info;
    if (::stat (f.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    return { (unsigned) info.st_uid, (unsigned) info.st_gid, (int) (info.st_mode & 07777) };
}

std::string describe (const Owned& o)
{
    return std::to_string (o.owner) + ":" + std::to_string (o.group) + " mode " + juce::String::formatted ("%04o", o.mode).toStdString();
}

/** The attribute's value, or "(none)" when the file has none of that name. */
std::string attributeOf (const juce::File& f, const char* name)
{
    char value[4096];
    const auto size = ::getxattr (f.getFullPathName().toRawUTF8(), name, value, sizeof (value));
    return size < 0 ? std::string ("(none)") : std::string (value, (size_t) size);
}

bool setAttribute (const juce::File& f, const char* name, const std::string& value)
{
    return ::setxattr (f.getFullPathName().toRawUTF8(), name, value.data(), value.size(), 0) == 0;
}

struct ReplacedFile : ::testing::Test
{
    juce::File folder = qtest::testHome().getChildFile ("replaced");
    juce::File target = folder.getChildFile ("Warm.tbpreset");
    juce::File source = folder.getChildFile ("source.wav");
    const juce::XmlElement xml { "PARAMS" };

    /** Every way of replacing a file. */
    std::vector<std::pair<const char*, std::function<WriteResult()>>> writers() const
    {
        return {
            { "bytes", [this] { return writeFile (target, "new bytes", 9); } },
            { "a stream", [this] { return writeFile (target, [] (juce::OutputStream& out) { return out.writeText ("streamed", false, false, nullptr); }); } },
            { "text", [this] { return writeText (target, "text"); } },
            { "xml that waits for a step", [this] { return writeXml (target, xml, {}, Folders::mustExist, [] { return juce::String(); }); } },
            { "a copy", [this] { return copyFile (source, target); } },
        };
    }

    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (source.replaceWithText ("source bytes"));
    }

    /** The target made afresh, owned and moded as told; false when the system refused. */
    bool makeTarget (unsigned owner, unsigned group, int mode) const
    {
        target.deleteFile();
        const auto path = target.getFullPathName();
        return target.replaceWithText ("old bytes") && ::chown (path.toRawUTF8(), owner, group) == 0
               && ::chmod (path.toRawUTF8(), (mode_t) mode) == 0 && ownedOf (target).mode == mode;
    }
};

// The bits of every kind: setgid (on a file of the process's own group, which it may set), sticky,
// setuid, with and without the group's execute bit (a change of group clears setgid then).
TEST_F (ReplacedFile, KeepsEveryPermissionBit)
{
    const auto uid = (unsigned) ::geteuid(), gid = (unsigned) ::getegid();
    for (const int mode : { 02640, 02750, 01644, 04750, 06770, 0600 })
        for (const auto& [what, write] : writers())
        {
            const auto trace = std::string (what) + juce::String::formatted (" over a file of mode %04o", mode).toStdString();
            SCOPED_TRACE (trace);
            ASSERT_TRUE (makeTarget (uid, gid, mode));
            ASSERT_TRUE (write().ok);
            const auto after = ownedOf (target);
            if (std::string (what) == "bytes")
                std::cout << "[ figure ] " << trace << ": now mode " << juce::String::formatted ("%04o", after.mode) << "\n";
            EXPECT_EQ (after.mode, mode);
        }
}

// Root saving a user's file leaves it the user's: owner, group and bits as they were, setgid too.
TEST_F (ReplacedFile, KeepsItsOwnerAndGroupWhereTheProcessMaySetThem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    constexpr unsigned user = 65534, group = 65533;
    for (const int mode : { 0600, 02640, 02750 })
        for (const auto& [what, write] : writers())
        {
            const auto trace = std::string (what) + " over " + describe ({ user, group, mode });
            SCOPED_TRACE (trace);
            ASSERT_TRUE (makeTarget (user, group, mode));
            ASSERT_TRUE (write().ok);
            const auto after = ownedOf (target);
            if (std::string (what) == "bytes")
                std::cout << "[ figure ] root replacing a file of " << describe ({ user, group, mode }) << ": now " << describe (after) << "\n";
            EXPECT_EQ (after.owner, user);
            EXPECT_EQ (after.group, group);
            EXPECT_EQ (after.mode, mode);
        }
}

// Extended attributes stay, every one, an empty value and a long one among them; a file the
// writer makes new has none.
TEST_F (ReplacedFile, KeepsItsExtendedAttributes)
{
    ASSERT_TRUE (target.replaceWithText ("old bytes"));
    if (! setAttribute (target, "user.quorvel.tag", "blue"))
    {
        ASSERT_TRUE (errno == ENOTSUP || errno == EOPNOTSUPP) << std::strerror (errno);
        GTEST_SKIP() << "the test home's file system keeps no user attributes";
    }
    const std::string longValue (3000, 'v');
    for (const auto& [what, write] : writers())
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (setAttribute (target, "user.quorvel.tag", "blue"));
        ASSERT_TRUE (setAttribute (target, "user.quorvel.empty", ""));
        ASSERT_TRUE (setAttribute (target, "user.quorvel.long", longValue));
        ASSERT_TRUE (write().ok);
        if (std::string (what) == "bytes")
            std::cout << "[ figure ] the attribute user.quorvel.tag=blue after a replace: " << attributeOf (target, "user.quorvel.tag") << "\n";
        EXPECT_EQ (attributeOf (target, "user.quorvel.tag"), "blue");
        EXPECT_EQ (attributeOf (target, "user.quorvel.empty"), "");
        EXPECT_EQ (attributeOf (target, "user.quorvel.long"), longValue);
    }
    const auto fresh = folder.getChildFile ("Fresh.tbpreset");
    ASSERT_TRUE (writeFile (fresh, "new", 3).ok);
    EXPECT_EQ (attributeOf (fresh, "user.quorvel.tag"), "(none)");
}
} // namespace
} // namespace qv::files::test
#endif
