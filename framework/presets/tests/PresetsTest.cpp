#include "framework/files/Listing.h"
#include "framework/presets/Presets.h"
#include "testing/HostileFiles.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace qv
{
namespace
{
juce::File trashFiles() { return qtest::testHome().getChildFile (".local/share/Trash/files"); }

class Presets : public ::testing::Test
{
protected:
    presets::Store store = presets::Store::forProduct ("Thumpora");

    void SetUp() override
    {
        qtest::testHome().getChildFile ("Documents").deleteRecursively();
        qtest::testHome().getChildFile (".local/share/Trash").deleteRecursively();
        qtest::testHome().getChildFile ("outside").deleteRecursively();
    }

    juce::File make (const juce::String& relPath, const juce::String& text = "preset")
    {
        auto f = store.root.getChildFile (relPath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
        return f;
    }

    /** Every file and folder below the root, to show that a refused operation changed nothing. */
    juce::StringArray tree() const
    {
        juce::StringArray all;
        for (auto& f : store.root.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            all.add (f.getRelativePathFrom (store.root) + (f.isDirectory() ? "/" : ""));
        all.sort (false);
        return all;
    }
};
} // namespace

TEST_F (Presets, EachProductHasItsFolderInDocumentsAndItsExtension)
{
    const auto documents = qtest::testHome().getChildFile ("Documents");
    const std::pair<const char*, const char*> products[] = {
        { "Tembrix", ".tbpreset" }, { "Ovlander", ".ovpreset" }, { "Gruntel", ".vdpreset" },
        { "Squoval", ".qvpreset" }, { "Nebbit", ".nbpreset" },   { "Thumpora", ".tppreset" },
    };
    for (auto& [name, extension] : products)
    {
        const auto s = presets::Store::forProduct (name);
        EXPECT_TRUE (s.isValid()) << name;
        EXPECT_EQ (s.root, documents.getChildFile (juce::String (name) + " Presets")) << name;
        EXPECT_EQ (s.extension, juce::String (extension)) << name;
    }
    EXPECT_FALSE (presets::Store().isValid());
    EXPECT_FALSE ((presets::Store { documents, "" }).isValid());
}

TEST_F (Presets, CleaningTypedPaths)
{
    const std::pair<const char*, const char*> cases[] = {
        { "  Pads / .. / Warm / . ", "Pads/Warm" },
        { "Pads\\Warm", "PadsWarm" },               // a backslash is removed, not a separator
        { "/", "" },
        { "", "" },
        { "   ", "" },
        { "../../etc/passwd", "etc/passwd" },
        { "C:/Presets/Kick", "C/Presets/Kick" },
        { "//host/share/x", "host/share/x" },
        { "a//b///c", "a/b/c" },
        { "Bass, \"Deep\" #1: <Sub>*?|^@;", "Bass Deep 1 Sub" },
        { "...", "..." },                            // only "." and ".." themselves are dropped
        { "Kicks/808 Long", "Kicks/808 Long" },
    };
    for (auto& [typed, clean] : cases)
        EXPECT_EQ (presets::cleanFolderPath (typed), juce::String (clean)) << "'" << typed << "'";

    const auto longName = juce::String::repeatedString ("x", 200);
    EXPECT_EQ (presets::cleanFolderPath ("A/" + longName).length(), 2 + 128);
    EXPECT_EQ (presets::safeRelativePath ("  Pads / .. / Warm "), "Pads/Warm");
}

TEST_F (Presets, ListsPresetsAtAnyDepthInNaturalOrder)
{
    EXPECT_TRUE (presets::listUserPresets (store).isEmpty()); // no folder yet
    EXPECT_TRUE (presets::listFolders (store).isEmpty());

    for (auto* rel : { "Preset 10.tppreset", "Preset 2.tppreset", "preset 3.tppreset", "Pads/Warm.tppreset",
                       ".hidden/Secret.tppreset", "Pads/Deep/Low.tppreset", "Pads/notes.txt",
                       "Other.ovpreset", "Pads 2/Soft.tppreset", "Bass, Deep.tppreset" })
        make (rel);
    store.root.getChildFile ("Empty").createDirectory();

    EXPECT_EQ (presets::listUserPresets (store),
               (juce::StringArray { ".hidden/Secret", "Bass, Deep", "Pads 2/Soft", "Pads/Deep/Low", "Pads/Warm",
                                    "Preset 2", "preset 3", "Preset 10" }));
    EXPECT_EQ (presets::listFolders (store),
               (juce::StringArray { ".hidden", "Empty", "Pads", "Pads 2", "Pads/Deep" }));
}

TEST_F (Presets, PresetFilesAreConfinedToTheRoot)
{
    EXPECT_EQ (presets::presetFile (store, "Pads/Warm"), store.root.getChildFile ("Pads/Warm.tppreset"));
    EXPECT_EQ (presets::presetFile (store, "Bass, Deep"), store.root.getChildFile ("Bass, Deep.tppreset"));
    for (auto* bad : { "", "../Ovlander Presets/x", "Pads/../../x", "/etc/passwd", "C:\\x", "\\\\host\\share\\x",
                       "..\\..\\x", "\\\\.\\COM1" })
        EXPECT_EQ (presets::presetFile (store, bad), juce::File()) << bad;
}

TEST_F (Presets, CreatesFoldersOnlyBelowTheRoot)
{
    EXPECT_TRUE (presets::createFolder (store, " Kicks / Deep "));
    EXPECT_TRUE (store.root.getChildFile ("Kicks/Deep").isDirectory());
    EXPECT_TRUE (presets::createFolder (store, "Kicks/Deep")); // existing counts

    EXPECT_FALSE (presets::createFolder (store, "/"));
    EXPECT_FALSE (presets::createFolder (store, " .. / . "));
    make ("Taken");
    EXPECT_FALSE (presets::createFolder (store, "Taken")); // a file is in the way

    // ".." is dropped by cleaning, so this stays inside.
    EXPECT_TRUE (presets::createFolder (store, "../escaped"));
    EXPECT_TRUE (store.root.getChildFile ("escaped").isDirectory());
    EXPECT_FALSE (store.root.getParentDirectory().getChildFile ("escaped").exists());

    // A link inside the tree that points out of it is not followed.
    const auto outside = qtest::testHome().getChildFile ("outside");
    outside.createDirectory();
    ASSERT_EQ (symlink (outside.getFullPathName().toRawUTF8(), store.root.getChildFile ("Link").getFullPathName().toRawUTF8()), 0);
    EXPECT_FALSE (presets::createFolder (store, "Link/New"));
    EXPECT_FALSE (outside.getChildFile ("New").exists());
}

TEST_F (Presets, MovingAFolderKeepsTheCurrentPresetNamePointingAtItsFile)
{
    make ("Pads/Warm.tppreset");
    make ("Padsy/Warm.tppreset");

    juce::String current = "Pads/Warm";
    ASSERT_TRUE (presets::moveFolder (store, "Pads", "Keys/Pads", current));
    EXPECT_TRUE (store.root.getChildFile ("Keys/Pads/Warm.tppreset").existsAsFile());
    EXPECT_FALSE (store.root.getChildFile ("Pads").exists());
    EXPECT_EQ (current, "Keys/Pads/Warm");
    EXPECT_TRUE (presets::presetFile (store, current).existsAsFile());

    juce::String other = "Padsy/Warm";
    ASSERT_TRUE (presets::moveFolder (store, "Keys/Pads", "Pads", other));
    EXPECT_EQ (other, "Padsy/Warm"); // a shared prefix is not the folder

    juce::String top = "Pads";       // a preset named like the folder, at the top level
    ASSERT_TRUE (presets::moveFolder (store, " Pads ", "Strings", top));
    EXPECT_EQ (top, "Pads");
    EXPECT_TRUE (store.root.getChildFile ("Strings/Warm.tppreset").existsAsFile());
}

TEST_F (Presets, RefusedMovesChangeNothing)
{
    make ("Pads/Warm.tppreset");
    make ("Keys/Soft.tppreset");
    make ("Loose.tppreset");
    const auto before = tree();

    const std::pair<const char*, const char*> refused[] = {
        { "Pads", "Pads" },           // onto itself
        { "Pads", " Pads/ " },        // the same after cleaning
        { "Pads", "Keys" },           // onto an existing folder
        { "Pads", "Loose.tppreset" }, // onto an existing file
        { "Nope", "Other" },          // no such folder
        { "Loose.tppreset", "X" },    // not a folder
        { "/", "Other" },             // cleans to nothing
        { "Pads", ".." },
        { "Pads", "Pads/Inside/Deeper" }, // into itself: no half-made folders either
    };
    for (auto& [from, to] : refused)
    {
        juce::String current = "Pads/Warm";
        EXPECT_FALSE (presets::moveFolder (store, from, to, current)) << from << " -> " << to;
        EXPECT_EQ (current, "Pads/Warm");
        EXPECT_EQ (tree(), before) << from << " -> " << to;
    }
}

TEST_F (Presets, DeletingGoesToTheTrashOrAwayAndReportsTruthfully)
{
    const auto warm = make ("Pads/Warm.tppreset", "warm");
    const auto cold = make ("Cold.tppreset", "cold");

    EXPECT_TRUE (presets::deletePreset (store, "Pads/Warm", true));
    EXPECT_FALSE (warm.exists());
    EXPECT_EQ (trashFiles().getChildFile ("Warm.tppreset").loadFileAsString(), "warm");

    EXPECT_TRUE (presets::deletePreset (store, "Cold", false));
    EXPECT_FALSE (cold.exists());
    EXPECT_FALSE (trashFiles().getChildFile ("Cold.tppreset").exists());

    // Nothing was removed, so nothing is reported as removed: a rename that trashes the old file
    // after saving the new one must not be told a missing or refused file went to the trash.
    EXPECT_FALSE (presets::deletePreset (store, "Pads/Warm", true));
    EXPECT_FALSE (presets::deletePreset (store, "Never There", false));

    // A trash that cannot take the file leaves it in place.
    const auto keep = make ("Keep.tppreset", "keep");
    trashFiles().deleteRecursively();
    trashFiles().replaceWithText ("in the way");
    EXPECT_FALSE (presets::deletePreset (store, "Keep", true));
    EXPECT_EQ (keep.loadFileAsString(), "keep");
}

TEST_F (Presets, DeleteNamesNeverReachOutsideThePresetFolder)
{
    const auto outside = qtest::testHome().getChildFile ("outside");
    outside.createDirectory();
    const auto victim = outside.getChildFile ("victim.tppreset");
    victim.replaceWithText ("not a preset of ours");
    const auto otherProduct = qtest::testHome().getChildFile ("Documents/Ovlander Presets/Mine.tppreset");
    otherProduct.getParentDirectory().createDirectory();
    otherProduct.replaceWithText ("other");
    make ("Pads/keep.tppreset");
    ASSERT_EQ (symlink (outside.getFullPathName().toRawUTF8(), store.root.getChildFile ("Link").getFullPathName().toRawUTF8()), 0);

    const juce::String names[] = {
        "../../outside/victim",
        "Pads/../../../outside/victim",
        "..\\..\\outside\\victim",
        victim.getFullPathName().dropLastCharacters (9),
        "../Ovlander Presets/Mine",
        "C:\\outside\\victim",
        "\\\\localhost\\share\\victim",
        "Link/victim",
    };
    for (auto& name : names)
        for (bool toTrash : { true, false })
            EXPECT_FALSE (presets::deletePreset (store, name, toTrash)) << name;

    EXPECT_EQ (victim.loadFileAsString(), "not a preset of ours");
    EXPECT_TRUE (otherProduct.existsAsFile());
    EXPECT_TRUE (store.root.getChildFile ("Pads/keep.tppreset").existsAsFile());
}

TEST_F (Presets, NamesThatAreNotUtf8OrCannotBeReachedAreNeitherCleanedNorListed)
{
    make ("Kicks/Good.tppreset");
    make ("Plain.tppreset");
    make ("Shout.TPPRESET"); // found by the listing's wildcard, but its name leads to Shout.tppreset
    // A Linux file name is bytes: these are made past JUCE, as an unpacked archive would make them.
    const auto root = store.root.getFullPathName().toStdString();
    for (const std::string name : { "a\xf0" "b.tppreset", "\xc3.tppreset", "\\\\host\\share\\x.tppreset", "Kicks/\xed\xa0\x80.tppreset" })
    {
        const int fd = ::open ((root + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE (fd, 0) << name;
        ::close (fd);
    }
    ASSERT_EQ (::mkdir ((root + "/\xff folder").c_str(), 0755), 0);

    EXPECT_EQ (presets::listUserPresets (store).joinIntoString ("|"), "Kicks/Good|Plain");
    EXPECT_EQ (presets::listFolders (store).joinIntoString ("|"), "Kicks");
    for (const auto& name : presets::listUserPresets (store))
        EXPECT_TRUE (presets::presetFile (store, name).existsAsFile()) << name;

    // Text with such bytes in it (never from a checked reader) cleans to nothing, whole.
    const char bytes[] = "Kicks/Deep\xe2\x82" "\0\0\0\0";
    EXPECT_EQ (presets::cleanFolderPath (juce::String::fromUTF8 (bytes, 12)), "");
    EXPECT_EQ (presets::cleanFolderPath (juce::String::fromUTF8 ("Kicks/Caf\xc3\xa9 ", 13)), juce::String::fromUTF8 ("Kicks/Caf\xc3\xa9"));

    // Not through JUCE's recursive delete, which lists with the iterator these names break.
    std::error_code ignored;
    std::filesystem::remove_all (root, ignored);
}

TEST_F (Presets, OurListingFindsWhatJucesFindsOnCleanNamesAndSurvivesACycle)
{
    make ("A/one.TPPRESET");
    make ("A/B/two.tppreset");
    make (".hidden/three.tppreset");
    make ("top.txt");
    make ("C/four.tppreset");
    ASSERT_TRUE (store.root.getChildFile ("A").createSymbolicLink (store.root.getChildFile ("A/B/back"), true));
    ASSERT_TRUE (store.root.getChildFile ("C").createSymbolicLink (store.root.getChildFile ("A/toC"), true));

    const auto names = [this] (const juce::Array<juce::File>& files)
    {
        juce::StringArray out;
        for (const auto& f : files)
            out.add (f.getRelativePathFrom (store.root));
        out.sort (false);
        return out.joinIntoString ("|");
    };
    using F = juce::File;
    struct Case
    {
        int what;
        bool recursive;
        const char* wildcard;
        juce::File::FollowSymlinks follow;
        const char* expected;
    };
    const Case cases[] {
        { F::findFiles, false, "*", F::FollowSymlinks::noCycles, "top.txt" },
        { F::findDirectories, false, "*", F::FollowSymlinks::noCycles, ".hidden|A|C" },
        { F::findDirectories | F::ignoreHiddenFiles, false, "*", F::FollowSymlinks::noCycles, "A|C" },
        { F::findFiles, true, "*.tppreset", F::FollowSymlinks::no,
          ".hidden/three.tppreset|A/B/two.tppreset|A/one.TPPRESET|C/four.tppreset" },
        // A link to a folder elsewhere is followed; the one back to its own ancestor is not.
        { F::findFiles, true, "*.tppreset", F::FollowSymlinks::noCycles,
          ".hidden/three.tppreset|A/B/two.tppreset|A/one.TPPRESET|A/toC/four.tppreset|C/four.tppreset" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (names (files::findChildren (store.root, c.what, c.recursive, c.wildcard, c.follow)), c.expected)
            << c.wildcard << " " << c.what;
    EXPECT_TRUE (files::findChildren (store.root.getChildFile ("missing"), F::findFiles, true).isEmpty());
}

TEST_F (Presets, RemovingEmptyFoldersKeepsEveryFolderThatHoldsAFileWhateverItsName)
{
    // Left behind by a failed move: New/Empty/Deeper holds nothing and goes; New/Kept holds a file
    // whose name is not UTF-8 (our listing never shows it), so it stays, and New with it.
    namespace fs = std::filesystem;
    const fs::path root (store.root.getFullPathName().toStdString());
    fs::create_directories (root / "New" / "Empty" / "Deeper");
    fs::create_directories (root / "New" / "Kept");
    const auto odd = root / "New" / "Kept" / (std::string ("x") + char (0xff) + ".tppreset");
    { const int fd = ::open (odd.c_str(), O_CREAT | O_WRONLY, 0644); ASSERT_GE (fd, 0); ::close (fd); }

    EXPECT_FALSE (files::removeEmptyFolders (store.root.getChildFile ("New")));
    EXPECT_FALSE (fs::exists (root / "New" / "Empty"));
    EXPECT_TRUE (fs::exists (odd));

    fs::remove (odd);
    EXPECT_TRUE (files::removeEmptyFolders (store.root.getChildFile ("New")));
    EXPECT_FALSE (fs::exists (root / "New"));
    EXPECT_FALSE (files::removeEmptyFolders (store.root.getChildFile ("New")));
}

TEST_F (Presets, TrashingAFolderTakesItsContent)
{
    make ("Pads/Warm.tppreset");
    make ("Pads/Deep/Low.tppreset");
    EXPECT_TRUE (presets::trashFolder (store, " Pads "));
    EXPECT_FALSE (store.root.getChildFile ("Pads").exists());
    EXPECT_TRUE (trashFiles().getChildFile ("Pads/Deep/Low.tppreset").existsAsFile());

    EXPECT_FALSE (presets::trashFolder (store, "Pads"));     // gone already
    EXPECT_FALSE (presets::trashFolder (store, "/"));        // not the root itself
    EXPECT_FALSE (presets::trashFolder (store, ".."));
    make ("File.tppreset");
    EXPECT_FALSE (presets::trashFolder (store, "File.tppreset"));
    EXPECT_TRUE (store.root.isDirectory());
}

TEST_F (Presets, PlacingAUserPresetTakesTheNextFreeNumberAndLeavesOneAlreadyThere)
{
    make ("Warm.tppreset", "warm");
    make ("Pads/Warm.tppreset", "taken");

    // A copy into a folder where the name is taken gets the next number; the source stays.
    EXPECT_EQ (presets::placeUserPreset (store, "Warm", "Pads/Warm", false), "Pads/Warm 2");
    EXPECT_EQ (store.root.getChildFile ("Pads/Warm 2.tppreset").loadFileAsString(), "warm");
    EXPECT_TRUE (store.root.getChildFile ("Warm.tppreset").existsAsFile());

    // A move of a preset that already stands at one of the numbered names changes nothing.
    const auto before = tree();
    EXPECT_EQ (presets::placeUserPreset (store, "Pads/Warm 2", "Pads/Warm", true), "Pads/Warm 2");
    EXPECT_EQ (tree(), before);

    // A move into a new folder creates it and takes the file away from where it was.
    EXPECT_EQ (presets::placeUserPreset (store, "Pads/Warm 2", "Keys/Soft/Warm", true), "Keys/Soft/Warm");
    EXPECT_EQ (store.root.getChildFile ("Keys/Soft/Warm.tppreset").loadFileAsString(), "warm");
    EXPECT_FALSE (store.root.getChildFile ("Pads/Warm 2.tppreset").exists());

    // Refusals: a missing preset, an empty or escaping target; nothing changes.
    const auto kept = tree();
    EXPECT_EQ (presets::placeUserPreset (store, "Nothing", "Pads/Nothing", false), "");
    EXPECT_EQ (presets::placeUserPreset (store, "Warm", "", true), "");
    EXPECT_EQ (presets::placeUserPreset (store, "Warm", "../outside/Warm", true), "");
    EXPECT_EQ (presets::placeUserPreset (store, "../Warm", "Pads/Warm", true), "");
    EXPECT_EQ (tree(), kept);
    EXPECT_FALSE (qtest::testHome().getChildFile ("outside").exists());
}
} // namespace qv

namespace qv
{
// Names handed out in a row are numbered on, not searched for from the start: 9,999 presets of
// one name ask about each number once (a search from 1 each time asked fifty million times),
// names wanted differently number apart, and a refused candidate ends the search.
TEST (FreeNames, NumbersGoOnFromWhereTheLastSearchOfTheSameNameStopped)
{
    std::set<juce::String> taken { "Tight", "Tight 2", "Loose" };
    long checks = 0;
    const presets::FreeNames::Check check = [&] (const juce::String& candidate)
    {
        ++checks;
        return taken.count (candidate) > 0 ? presets::FreeNames::Candidate::taken : presets::FreeNames::Candidate::free;
    };
    presets::FreeNames names;
    for (int i = 0; i < 9999; ++i)
    {
        const auto name = names.next ("Tight", check);
        ASSERT_EQ (name, "Tight " + juce::String (i + 3));
        taken.insert (name);
    }
    EXPECT_EQ (checks, 2 + 9999 * 2 - 1); // the two taken once; then each number found free, then taken
    EXPECT_EQ (names.next ("Loose", check), "Loose 2");
    EXPECT_EQ (names.next ("Other", check), "Other");

    // A name handed out and then not used is handed out again.
    EXPECT_EQ (names.next ("Other", check), "Other");
    EXPECT_EQ (names.next ("", check), "");
    EXPECT_EQ (names.next ("Far", [] (const juce::String&) { return presets::FreeNames::Candidate::refused; }), "");
}
// A copy or a move into a folder numbers its name up to 999 and then gives up; an import numbers
// on, so that a pack of a thousand presets alike still goes in whole.
TEST_F (Presets, CopiesNumberTheirNamesUpTo999AndImportsNumberOn)
{
    make ("Warm.tppreset", "warm");
    const auto fill = [this] (int from, int to)
    {
        for (int n = from; n <= to; ++n)
            make ("Pads/Warm" + (n == 1 ? juce::String() : " " + juce::String (n)) + ".tppreset", "taken");
    };
    fill (1, 998);
    EXPECT_EQ (presets::freeCopyName (store, "Pads/Warm"), "Pads/Warm 999");
    EXPECT_EQ (presets::placeUserPreset (store, "Warm", "Pads/Warm", false), "Pads/Warm 999");

    const auto full = tree();
    EXPECT_EQ (presets::freeCopyName (store, "Pads/Warm"), "");
    EXPECT_EQ (presets::placeUserPreset (store, "Warm", "Pads/Warm", false), "");
    EXPECT_EQ (presets::placeUserPreset (store, "Warm", "Pads/Warm", true), "");
    EXPECT_EQ (tree(), full);
    EXPECT_TRUE (store.root.getChildFile ("Warm.tppreset").existsAsFile());

    EXPECT_EQ (presets::freePresetName (store, "Pads/Warm"), "Pads/Warm 1000");
    EXPECT_EQ (presets::freeCopyName (store, "Pads/Cold"), "Pads/Cold");
    EXPECT_EQ (presets::freeCopyName (store, "../Warm"), "");
}
TEST_F (Presets, AUserPresetThatIsAPipeOrADeviceIsNeverCopied)
{
    // A copy reads its source whole: from a pipe it would wait for a writer for good, and the
    // release below would find it waiting.
    const auto pipe = store.root.getChildFile ("Pipe.tppreset");
    ASSERT_TRUE (qtest::makePipe (pipe));
    const auto device = store.root.getChildFile ("Device.tppreset");
    ASSERT_TRUE (device.getParentDirectory().createDirectory().wasOk());
    ASSERT_EQ (::symlink ("/dev/null", device.getFullPathName().toRawUTF8()), 0);
    const qtest::PipeWatch watch ({ pipe });
    EXPECT_EQ (presets::placeUserPreset (store, "Pipe", "Pads/Pipe", false), "");
    EXPECT_EQ (presets::placeUserPreset (store, "Device", "Pads/Device", false), "");
    EXPECT_FALSE (watch.released()) << "the copy opened the pipe";
    EXPECT_FALSE (store.root.getChildFile ("Pads/Pipe.tppreset").exists());
    EXPECT_FALSE (store.root.getChildFile ("Pads/Device.tppreset").exists());
}

} // namespace qv
