/*
 * Exercises install() and removeStaleWork() on real folders: a test builds a small ZIP, installs
 * it for a pack from makePack and then reads back what lies on disk. Most checks compare two
 * joined listings, filesBelow for the content of one pack folder and topNames for the packs folder
 * itself, so a leftover work folder fails a test as surely as a missing file. The pack.json that
 * install writes links the tests, since its id decides which folder a later install may replace.
 * Loops that install the same id repeatedly must empty the packs folder first, or the next case
 * would run as an update.
 */
#include "framework/files/tests/ZipFixtures.h"
#include "sampler/store/Install.h"
#include "sampler/store/tests/StoreServer.h"

#include <gtest/gtest.h>

namespace qv::sampler::packs::test
{
namespace
{
/** A ZIP of text entries, built with JUCE's writer under the names given. */
juce::File makeZip (const juce::File& at, const std::vector<std::pair<juce::String, juce::String>>& entries)
{
    // The builder only notes each source file and reads it in writeToStream, so the scratch files
    // must still exist then.
    juce::ZipFile::Builder builder;
    const auto scratch = at.getSiblingFile (at.getFileNameWithoutExtension() + "-scratch");
    scratch.createDirectory();
    int n = 0;
    for (const auto& [name, text] : entries)
    {
        // Sources are numbered, not named after their entry, because the tests pass names that are
        // repeated or could not be created on disk, such as "Top/../../escape.wav".
        const auto source = scratch.getChildFile (juce::String (n++));
        source.replaceWithText (text);
        builder.addFile (source, 9, name);
    }
    // JUCE's FileOutputStream appends to an existing file, so an earlier archive has to go first.
    at.deleteFile();
    juce::FileOutputStream out (at);
    builder.writeToStream (out, nullptr);
    return at;
}

/** Every file below folder, as relative paths with "/", sorted. */
juce::StringArray filesBelow (const juce::File& folder)
{
    // Only files are listed; an empty folder left behind would not show here.
    juce::StringArray names;
    for (const auto& e : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        names.add (e.getFile().getRelativePathFrom (folder).replaceCharacter ('\\', '/'));
    // The sort is case-sensitive, so capitals come first: "A/x.wav|B/y.wav|pack.json".
    names.sort (false);
    return names;
}

// A missing or unreadable pack.json parses to a void var, which reads as an empty id and version
// 0, so the caller's comparison fails instead of crashing.
juce::var recordOf (const juce::File& folder) { return juce::JSON::parse (folder.getChildFile ("pack.json")); }
} // namespace

class PackInstall : public StoreFixture
{
protected:
    // Kept apart from the packs folder, so the test archives never appear in topNames.
    juce::File archives = qtest::testHome().getChildFile ("archives");

    void SetUp() override
    {
        StoreFixture::SetUp();
        archives.createDirectory();
    }

    // Each call takes a fresh name (a0.zip, a1.zip and so on), because the case tables build all
    // their archives before the first one is installed.
    juce::File zip (const std::vector<std::pair<juce::String, juce::String>>& entries)
    {
        return makeZip (archives.getChildFile ("a" + juce::String (count++) + ".zip"), entries);
    }

    int count = 0;
};

TEST_F (PackInstall, LaysOutTheArchiveInThePacksFolder)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<juce::String, juce::String>> entries;
        const char* files; // below the pack's folder, joined with "|"
    } cases[] = {
        { "one top folder: its content is the pack", { { "Top/kit.tbkit", "k" }, { "Top/samples/a.wav", "a" } },
          "kit.tbkit|pack.json|samples/a.wav" },
        { "two top folders stay as they are", { { "A/x.wav", "x" }, { "B/y.wav", "y" } }, "A/x.wav|B/y.wav|pack.json" },
        { "a kit at the root", { { "kit.tbkit", "k" }, { "s/a.wav", "a" } }, "kit.tbkit|pack.json|s/a.wav" },
        { "backslashes read as folders", { { "Top\\kit.tbkit", "k" }, { "Top\\s\\a.wav", "a" } }, "kit.tbkit|pack.json|s/a.wav" },
        { "the archive's own pack.json is replaced", { { "pack.json", R"({"id": "evil", "version": 99})" }, { "a.wav", "a" } },
          "a.wav|pack.json" },
    };
    for (const auto& c : cases)
    {
        // Every case uses the id "lo-keys"; without this the second would replace the first one's
        // folder instead of making a new one. It also shows that install creates the packs folder
        // itself.
        packs.deleteRecursively();
        EXPECT_EQ (install (zip (c.entries), makePack ("lo-keys", "Lo Keys", 3)), "") << c.what;
        const auto folder = packs.getChildFile ("Lo Keys");
        EXPECT_EQ (filesBelow (folder).joinIntoString ("|"), c.files) << c.what;
        EXPECT_EQ (recordOf (folder).getProperty ("id", {}).toString(), "lo-keys") << c.what;
        EXPECT_EQ ((int) recordOf (folder).getProperty ("version", {}), 3) << c.what;
        EXPECT_EQ (topNames().joinIntoString ("|"), "Lo Keys") << c.what << ": no work folder is left";
    }
    // Looks at the folder left by the last case: the record is written with CRLF line ends.
    EXPECT_TRUE (packs.getChildFile ("Lo Keys/pack.json").loadFileAsString().contains ("\r\n"));
}

TEST_F (PackInstall, RefusesArchivesThatAreNoPackOrAreDamagedBeforeWritingAnything)
{
    const auto notZip = archives.getChildFile ("text.zip");
    notZip.replaceWithText ("this is no archive");
    const auto empty = archives.getChildFile ("empty.zip");
    empty.create();
    const struct
    {
        const char* what;
        juce::File archive;
        const char* message;
    } cases[] = {
        { "missing", archives.getChildFile ("missing.zip"), installMessages::notAPack },
        { "no zip", notZip, installMessages::notAPack },
        { "empty file", empty, installMessages::notAPack },
        { "two dots in a file name", zip ({ { "Top/kit.tbkit", "k" }, { "Top/Hat..2.wav", "h" } }), installMessages::damaged },
        { "a parent step", zip ({ { "Top/../../escape.wav", "e" } }), installMessages::damaged },
        { "an absolute name", zip ({ { "/tmp/escape.wav", "e" } }), installMessages::damaged },
        // Names that could only land outside the pack, or nowhere, are the archive's fault, not the disk's.
        { "a drive path", zip ({ { "ok.wav", "o" }, { "C:/escape.wav", "e" } }), installMessages::damaged },
        { "a drive path with a backslash", zip ({ { "ok.wav", "o" }, { "c:\\escape.wav", "e" } }), installMessages::damaged },
        { "a name that names no file", zip ({ { "ok.wav", "o" }, { "./", "" } }), installMessages::damaged },
        { "one file named twice", zip ({ { "Lo Keys/a.wav", "sound" }, { "Lo Keys/a.wav", "junk" } }), installMessages::damaged },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (install (c.archive, makePack ("lo-keys", "Lo Keys")), c.message) << c.what;
        // The packs folder is not emptied between cases, so anything a refused archive leaves
        // behind also fails the cases after it.
        EXPECT_TRUE (topNames().isEmpty()) << c.what << ": " << topNames().joinIntoString ("|");
    }
    // The absolute name must not have been written where it points; a file already there from
    // elsewhere would fail this too.
    EXPECT_FALSE (juce::File ("/tmp/escape.wav").exists());
}

// What a pack unpacks to is held to what the catalogue announced for it (with room for its
// rounding), so an archive the catalogue calls small never fills the disk.
TEST_F (PackInstall, AnArchiveUnpackingFarBeyondItsAnnouncedSizeIsRefused)
{
    using namespace files::test;
    const auto archive = saved (archives.getChildFile ("big.zip"), zipBytes ({ { "Top/a.wav", zeros (20 << 20) } }, 0));
    // The entry unpacks to 20 MiB. By the cap CatalogueTest expects of packByteCap, twice the
    // announced size plus 16 MiB, "1 MB" allows 18 MiB and "8 kB" barely over 16 MiB, so both are
    // refused, while "20 MB" allows 56 MiB.
    const struct
    {
        const char* size;
        const char* message;
    } cases[] = {
        { "1 MB", installMessages::damaged },
        { "8 kB", installMessages::damaged },
        { "20 MB", "" },
        { "", "" }, // no size to go by: the fixed caps only
    };
    for (const auto& c : cases)
    {
        packs.deleteRecursively();
        auto pack = makePack ("big", "Big");
        pack.size = c.size;
        EXPECT_EQ (install (archive, pack), c.message) << c.size;
        if (juce::String (c.message).isEmpty())
            EXPECT_EQ (packs.getChildFile ("Big/a.wav").getSize(), 20 << 20) << c.size;
        else
            EXPECT_TRUE (topNames().isEmpty()) << c.size << ": " << topNames().joinIntoString ("|");
    }
}

// The second install has the same id but another name. The folder is found by id and keeps its old
// name, and its content is replaced, not merged: old.wav is gone.
TEST_F (PackInstall, AnUpdateReplacesOnlyTheFolderThatHoldsTheSamePack)
{
    ASSERT_EQ (install (zip ({ { "old.wav", "1" } }), makePack ("lo-keys", "Old Name", 1)), "");
    ASSERT_EQ (install (zip ({ { "new.wav", "2" } }), makePack ("lo-keys", "New Name", 2)), "");
    const auto folder = packs.getChildFile ("Old Name");
    EXPECT_EQ (filesBelow (folder).joinIntoString ("|"), "new.wav|pack.json");
    EXPECT_EQ ((int) recordOf (folder).getProperty ("version", {}), 2);
    EXPECT_EQ (topNames().joinIntoString ("|"), "Old Name") << "nothing set aside is left";
}

TEST_F (PackInstall, NeverReplacesAFolderItDidNotInstall)
{
    // A user's own folder, and another pack's, under the name the new pack would take.
    packs.getChildFile ("Drums Vol1").createDirectory();
    // No pack.json here, so nothing marks the folder as an installed pack.
    packs.getChildFile ("Drums Vol1/mine.wav").replaceWithText ("mine");
    packs.getChildFile ("Drums Vol1 2").createDirectory();
    packs.getChildFile ("Drums Vol1 2/pack.json").replaceWithText (R"({"id": "other", "version": 1})");

    // The name loses ":" and "/" and becomes "Drums Vol1". That folder has no record and "Drums
    // Vol1 2" holds another id, so the pack lands in "Drums Vol1 3".
    ASSERT_EQ (install (zip ({ { "a.wav", "a" } }), makePack ("drums", "Drums: Vol/1")), "");
    EXPECT_EQ (packs.getChildFile ("Drums Vol1/mine.wav").loadFileAsString(), "mine");
    EXPECT_EQ (recordOf (packs.getChildFile ("Drums Vol1 2")).getProperty ("id", {}).toString(), "other");
    EXPECT_EQ (filesBelow (packs.getChildFile ("Drums Vol1 3")).joinIntoString ("|"), "a.wav|pack.json");
    // Found by its id, although neither the name given here nor the plain folder name matches.
    EXPECT_EQ (installedVersion (makePack ("drums", "Drums")), 1);
}

TEST_F (PackInstall, ANameThatGivesNoFolderDeletesNothing)
{
    // A neighbour that would vanish if such a name resolved to the packs folder or its parent and
    // that were replaced.
    packs.getChildFile ("keep").createDirectory();
    for (const juce::String name : { "..", "...", " . ", ":/|" })
    {
        EXPECT_EQ (install (zip ({ { "a.wav", "a" } }), makePack ("dots", name)), installMessages::place) << name;
        EXPECT_EQ (topNames().joinIntoString ("|"), "keep") << name;
    }
    // An empty name falls back to the id, unlike ":/|", which has characters but none that can be
    // used.
    EXPECT_EQ (packFolderName (makePack ("x", "")), "x");
}
} // namespace qv::sampler::packs::test

namespace qv::sampler::packs::test
{
TEST_F (PackInstall, OnlyOldWorkLeftByACrashIsCleared)
{
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::days (3);
    auto make = [this, old] (const juce::String& name, bool folder, bool stale)
    {
        const auto f = packs.getChildFile (name);
        if (folder)
        {
            f.createDirectory();
            f.getChildFile ("x.wav").replaceWithText ("x");
        }
        else
            f.replaceWithText ("x");
        // Set last, because writing x.wav into the folder renews the folder's own modification
        // time.
        if (stale)
            f.setLastModificationTime (old);
    };
    packs.createDirectory();
    make (".unpacking-old", true, true);
    make (".unpacking-busy", true, false);
    make (".download-a-old.zip", false, true);
    make (".download-a-busy.zip", false, false);
    make (".replacing-old", true, true);
    make ("Old Pack", true, true);
    make (".store", true, true);
    removeStaleWork();
    // Only ".unpacking-old" and ".download-a-old.zip" are gone. Clearing takes both a matching
    // prefix and age: the busy ones are too recent, and ".replacing-old", ".store" and "Old Pack"
    // stay however old they are.
    EXPECT_EQ (topNames().joinIntoString ("|"), ".download-a-busy.zip|.replacing-old|.store|.unpacking-busy|Old Pack");
}
} // namespace qv::sampler::packs::test
