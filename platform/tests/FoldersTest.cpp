#include "platform/Folders.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv
{
TEST (Folders, UserFoldersFollowThePrivateHome)
{
    const auto home = qtest::testHome();
    EXPECT_EQ (platform::homeFolder(), home);
    for (auto f : { platform::documentsFolder(), platform::applicationDataFolder(), platform::desktopFolder(),
                    platform::musicFolder() })
        EXPECT_TRUE (f.isAChildOf (home)) << f.getFullPathName();
    EXPECT_EQ (platform::applicationDataFolder(), home.getChildFile (".config"));
    EXPECT_TRUE (platform::isUsableFolder (platform::tempFolder()));
}

TEST (Folders, UserDirsFileMovesTheDocumentsFolder)
{
    const auto home = qtest::testHome();
    const auto docs = home.getChildFile ("Papers");
    docs.createDirectory();
    home.getChildFile (".config").createDirectory();
    home.getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    EXPECT_EQ (platform::documentsFolder(), docs);
    home.getChildFile (".config/user-dirs.dirs").deleteFile();
}

TEST (Folders, UsableFoldersAreAbsoluteAndNotARoot)
{
    EXPECT_FALSE (platform::isUsableFolder (juce::File()));
    EXPECT_FALSE (platform::isUsableFolder (juce::File ("/")));
    EXPECT_TRUE (platform::isUsableFolder (juce::File ("/home")));
    EXPECT_TRUE (platform::isUsableFolder (qtest::testHome()));
}
} // namespace qv
