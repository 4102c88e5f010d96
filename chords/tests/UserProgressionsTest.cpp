// The shared progressions file: its exact bytes, names that cannot break rows, the merge between
// two instances, and a failed write that must not lose the user's new progressions.

#include "chords/host/UserProgressions.h"
#include "platform/FolderLock.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"
#include "testing/OpenHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

using namespace qv::chords::prog;

namespace
{
struct Folder
{
    juce::TemporaryFile dir;
    Folder() { dir.getFile().createDirectory(); }
    ~Folder() { dir.getFile().deleteRecursively(); }
    juce::File file() const { return userProgressionsFile (dir.getFile()); }
};

Progression made (const juce::String& name, const juce::String& folder = {})
{
    Progression p;
    p.genre = "Yours";
    p.name = name;
    p.steps = { makeStep (0, "M", 4), makeStep (9, "m", 4) };
    p.source = "take";
    p.folder = folder;
    return p;
}
} // namespace

TEST (UserProgressionsFile, WritesTabSeparatedCrlfRowsWithoutATrailingBreak)
{
    Folder f;
    UserProgressions u;
    u.file = f.file();
    u.favouriteProgressions.add ("Yours/Night Drive");
    u.progressionFolders.add ("Late");
    u.userProgressions.push_back (made ("Night Drive", "Late"));
    ASSERT_EQ (u.save(), juce::String());
    EXPECT_EQ (u.file.getFileName(), "Progressions.txt");
    EXPECT_EQ (u.file.getParentDirectory().getFileName(), "Tembrix Progressions");
    EXPECT_EQ (u.file.loadFileAsString(),
               "fav\tYours/Night Drive\r\nfolder\tLate\r\nyours\tNight Drive\t" + stepsToText (u.userProgressions[0].steps) + "\t-\ttake\tLate");

    UserProgressions back;
    back.file = u.file;
    back.load();
    ASSERT_EQ (back.userProgressions.size(), 1u);
    EXPECT_EQ (back.userProgressions[0].name, "Night Drive");
    EXPECT_EQ (back.userProgressions[0].steps, u.userProgressions[0].steps);
    EXPECT_EQ (back.userProgressions[0].style, "");
    EXPECT_EQ (back.progressionFolders, juce::StringArray ("Late"));
}

TEST (UserProgressionsFile, NamesCannotInjectRowsOrFields)
{
    Folder f;
    UserProgressions u;
    u.file = f.file();
    u.userProgressions.push_back (made ("Evil\r\nfav\tYours/Injected\nx", "Fold\ter"));
    ASSERT_EQ (u.save(), juce::String());
    juce::StringArray lines;
    lines.addLines (u.file.loadFileAsString());
    ASSERT_EQ (lines.size(), 1); // one progression row, nothing injected
    UserProgressions back;
    back.file = u.file;
    back.load();
    EXPECT_TRUE (back.favouriteProgressions.isEmpty());
    ASSERT_EQ (back.userProgressions.size(), 1u);
    EXPECT_EQ (back.userProgressions[0].name, "Evilfav" "Yours/Injectedx");
    EXPECT_EQ (back.userProgressions[0].folder, "Folder");
}

TEST (UserProgressionsFile, TwoInstancesMergeAdditionsAndDeletions)
{
    Folder f;
    UserProgressions a, b;
    a.file = b.file = f.file();
    a.userProgressions = { made ("One"), made ("Two") };
    ASSERT_EQ (a.save(), juce::String());
    b.load();

    b.userProgressions.erase (b.userProgressions.begin()); // b deletes One
    b.userProgressions.push_back (made ("Three"));
    ASSERT_EQ (b.save(), juce::String());

    a.userProgressions.push_back (made ("Four"));
    ASSERT_EQ (a.save(), juce::String());
    juce::StringArray names;
    for (const auto& p : a.userProgressions)
        names.add (p.name);
    EXPECT_EQ (names.joinIntoString (","), "Two,Four,Three");
}

TEST (UserProgressionsFile, TwoInstancesSavingOneNameKeepBothProgressions)
{
    // Each instance saves a different progression under a name the other has not seen yet: the
    // one saving second keeps the other's beside its own under the next free name; the same
    // progression saved by both stays one.
    Folder f;
    UserProgressions a, b;
    a.file = b.file = f.file();
    a.load();
    b.load();
    auto other = made ("Caught");
    other.steps = { makeStep (2, "m", 4) };
    a.userProgressions.push_back (made ("Caught"));
    a.userProgressions.push_back (made ("Same"));
    ASSERT_EQ (a.save(), juce::String());
    b.userProgressions.push_back (other);
    b.userProgressions.push_back (made ("Same"));
    ASSERT_EQ (b.save(), juce::String());

    UserProgressions back;
    back.file = f.file();
    back.load();
    juce::StringArray names;
    for (const auto& p : back.userProgressions)
        names.add (p.name + "=" + stepsToText (p.steps));
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (" | "), "Caught 2=" + stepsToText (made ("Caught").steps) + " | Caught=" + stepsToText (other.steps)
                                                 + " | Same=" + stepsToText (made ("Same").steps));
}

TEST (UserProgressionsFile, AFailedWriteIsReportedAndKeepsTheNewProgressions)
{
    Folder f;
    UserProgressions u;
    u.file = f.file();
    u.userProgressions = { made ("Kept") };
    ASSERT_EQ (u.save(), juce::String());

    // The file's folder becomes unwritable: a plain file stands where the folder must be.
    const auto good = u.file;
    u.file = f.dir.getFile().getChildFile ("blocker").getChildFile ("Progressions.txt");
    ASSERT_TRUE (f.dir.getFile().getChildFile ("blocker").replaceWithText ("x"));
    u.userProgressions.push_back (made ("New"));
    const auto problem = u.save();
    EXPECT_FALSE (problem.isEmpty());
    EXPECT_FALSE (u.namesAtSync.contains ("New"));

    // Back on the real file, the unsaved progression is not taken for one deleted elsewhere.
    u.file = good;
    ASSERT_EQ (u.save(), juce::String());
    UserProgressions back;
    back.file = good;
    back.load();
    EXPECT_EQ (back.userProgressions.size(), 2u);
}

TEST (UserProgressionsFile, ImportTakesInOnlyNewNamesAndReadsLfLines)
{
    Folder f;
    const auto other = ovlanderProgressionsFile (f.dir.getFile());
    ASSERT_TRUE (other.getParentDirectory().createDirectory());
    ASSERT_TRUE (other.replaceWithText ("folder\tA\nyours\tOne\t4:0,4,7\t-\t-\t-\nyours\tTwo\t4:0,3,7\nyours\tBad\t4:;,\nyours\tBare\t0,4,7;5,9,12\nbogus\tline\n"));
    UserProgressions u;
    u.file = f.file();
    u.userProgressions = { made ("One") };
    EXPECT_EQ (u.importFrom (other), 2);
    ASSERT_EQ (u.userProgressions.size(), 3u);
    const auto bare = std::find_if (u.userProgressions.begin(), u.userProgressions.end(), [] (const auto& p) { return p.name == "Bare"; });
    ASSERT_NE (bare, u.userProgressions.end());
    EXPECT_EQ (stepsToText (bare->steps), "4:0,4,7;4:5,9,12");
    EXPECT_TRUE (u.progressionFolders.contains ("A"));
    EXPECT_TRUE (u.file.existsAsFile());
    EXPECT_EQ (u.importFrom (f.dir.getFile().getChildFile ("missing.txt")), 0);
}

TEST (UserProgressionsFile, InstancesSavingAtOnceKeepEachOthersProgressions)
{
    // Eight instances, each with a progression of its own, save at the same moment; each save
    // merges what the others wrote, so the file ends with all eight.
    Folder f;
    constexpr int instances = 8;
    std::vector<UserProgressions> lists (instances);
    for (int i = 0; i < instances; ++i)
    {
        lists[(size_t) i].file = f.file();
        lists[(size_t) i].load();
        lists[(size_t) i].userProgressions.push_back (made ("Mine " + juce::String (i)));
    }
    std::vector<juce::String> results (instances);
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < instances; ++i)
            threads.emplace_back ([&, i] { results[(size_t) i] = lists[(size_t) i].save(); });
        for (auto& t : threads)
            t.join();
    }
    for (const auto& r : results)
        EXPECT_EQ (r, juce::String());
    UserProgressions back;
    back.file = f.file();
    back.load();
    EXPECT_EQ (back.userProgressions.size(), (size_t) instances);
}

TEST (UserProgressionsFile, ASaveThatCannotHaveTheFolderSaysSoAndWritesNothing)
{
    Folder f;
    UserProgressions u;
    u.file = f.file();
    u.userProgressions = { made ("Waiting") };
    ASSERT_TRUE (u.file.getParentDirectory().createDirectory());
    const qv::platform::FolderLock other (u.file.getParentDirectory());
    ASSERT_TRUE (other.isLocked());
    const auto problem = u.save();
    EXPECT_EQ (problem, "the progressions file is busy. try again.");
    EXPECT_FALSE (u.file.exists());
    EXPECT_FALSE (u.namesAtSync.contains ("Waiting"));
}

TEST (UserProgressionsFile, AFileThatIsNotTextIsReadAsNothingAndNeverReplaced)
{
    // A lone UTF-8 lead byte in a name: JUCE's string code would read past it. The file is left
    // exactly as it is, and a save says why it did not write.
    Folder f;
    const char damaged[] = "yours\tCaf\xc3\t0:M:4;9:m:4\t\t\t\r\nyours\tKept\t0:M:4\t\t\t";
    ASSERT_TRUE (f.file().getParentDirectory().createDirectory());
    ASSERT_TRUE (f.file().replaceWithData (damaged, sizeof (damaged) - 1));

    UserProgressions u;
    u.file = f.file();
    u.load();
    EXPECT_TRUE (u.userProgressions.empty());
    u.userProgressions.push_back (made ("New One"));
    EXPECT_EQ (u.save(), "the progressions file could not be read, so it was left as it is.");
    juce::MemoryBlock after;
    ASSERT_TRUE (f.file().loadFileAsData (after));
    EXPECT_EQ (after, juce::MemoryBlock (damaged, sizeof (damaged) - 1));
    ASSERT_EQ (u.userProgressions.size(), 1u); // the new progression waits for a readable file
}

// Lists too big to keep, made here. Over a cap the file is refused whole, in a moment: nothing
// read, the save says so and leaves the file as it is, an import takes nothing. At the caps a
// load and a save (which reads the file again to merge it) keep the budget.
TEST (UserProgressionsFile, ListsOverTheCapsAreRefusedWholeAndListsAtThemReadInsideTheBudget)
{
    const auto stepsText = stepsToText (made ("x").steps);
    // Built as bytes: a juce::String measures itself at every append.
    auto lines = [steps = stepsText.toStdString()] (int folders, int progressions)
    {
        std::string text;
        for (int i = 0; i < folders; ++i)
            text += "folder\tF" + std::to_string (i) + "\r\n";
        for (int i = 0; i < progressions; ++i)
            text += "yours\tP" + std::to_string (i) + "\t" + steps + "\t-\tmidi\tF" + std::to_string (i % std::max (1, folders)) + "\r\n";
        return juce::String::fromUTF8 (text.data(), (int) text.size());
    };
    struct Case
    {
        const char* name;
        int folders, progressions;
        bool refused, full;
    };
    const Case cases[] = {
        { "200000 folders", 200000, 0, true, false },
        { "one folder over", maxProgressionFolders + 1, 0, true, false },
        { "one progression over", 1, maxUserProgressions + 1, true, false },
        { "at the caps with this instance's one", maxProgressionFolders, maxUserProgressions - 1, false, false },
        { "at the caps before this instance's one", maxProgressionFolders, maxUserProgressions, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Folder f;
        ASSERT_TRUE (f.file().getParentDirectory().createDirectory());
        ASSERT_TRUE (f.file().replaceWithText (lines (c.folders, c.progressions), false, false, nullptr));
        const auto bytes = f.file().loadFileAsString();

        UserProgressions u;
        u.file = f.file();
        u.userProgressions.push_back (made ("Mine"));
        juce::String saved;
        const auto cost = qv::qtest::costOf ([&]
        {
            UserProgressions loaded;
            loaded.file = f.file();
            loaded.load();
            saved = u.save();
        });
        juce::String spent;
        EXPECT_TRUE (qv::qtest::keeps (cost, {}, spent)) << spent;
        if (c.refused)
        {
            EXPECT_EQ (saved, "the progressions file holds more than any of ours, so it was left as it is.");
            EXPECT_EQ (f.file().loadFileAsString(), bytes);
            UserProgressions other;
            other.file = Folder().file();
            juce::String problem;
            EXPECT_EQ (other.importFrom (f.file(), &problem), 0);
            EXPECT_EQ (problem, "that progressions file holds more than any of ours.");
            EXPECT_TRUE (other.userProgressions.empty());
        }
        else if (c.full)
        {
            // Written, the list would be over the cap: it is not, and the file stays readable.
            EXPECT_EQ (saved, "the progressions list is full: delete some to save more.");
            EXPECT_EQ (f.file().loadFileAsString(), bytes);
        }
        else
        {
            EXPECT_EQ (saved, "");
            EXPECT_EQ ((int) u.userProgressions.size(), maxUserProgressions);
            EXPECT_EQ (u.progressionFolders.size(), c.folders);
            UserProgressions back;
            back.file = f.file();
            back.load();
            EXPECT_EQ ((int) back.userProgressions.size(), maxUserProgressions);
        }
    }
}

TEST (UserProgressionsFile, ADeviceOrAPipeInPlaceOfTheFileIsRefusedAtOnceAndNeverSavedOver)
{
    // A link to /dev/urandom read by path ran for seconds and grew to gigabytes; a pipe blocks.
    Folder f;
    ASSERT_TRUE (f.file().getParentDirectory().createDirectory());
    const auto pipe = f.dir.getFile().getChildFile ("pipe");
    ASSERT_TRUE (qv::qtest::makePipe (pipe));
    struct Case
    {
        const char* what;
        std::function<bool()> make;
    };
    const std::vector<Case> cases {
        { "a link to /dev/urandom", [&f] { return qv::qtest::makeLink (f.file(), "/dev/urandom"); } },
        { "a link to /dev/zero", [&f] { return qv::qtest::makeLink (f.file(), "/dev/zero"); } },
        { "a link to a named pipe", [&f, &pipe] { return qv::qtest::makeLink (f.file(), pipe.getFullPathName()); } },
        { "a named pipe", [&f] { return qv::qtest::makePipe (f.file()); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (c.make());
        const qv::qtest::PipeWatch watch ({ pipe, f.file() });
        std::vector<Progression> read;
        juce::StringArray favourites, folders;
        juce::String problem;
        bool ok = true;
        const auto cost = qv::qtest::costOf ([&] { ok = readUserProgressions (f.file(), read, favourites, folders, &problem); },
                                             (juce::int64) 1 << 30);
        juce::String spent;
        EXPECT_TRUE (qv::qtest::keeps (cost, {}, spent)) << spent;
        EXPECT_FALSE (watch.released()) << "it waited on the pipe";
        EXPECT_FALSE (ok);
        EXPECT_EQ (problem, "is not a regular file");
        EXPECT_TRUE (read.empty());

        UserProgressions u;
        u.file = f.file();
        u.load();
        EXPECT_EQ (u.loadProblem, "is not a regular file");
        u.userProgressions.push_back (made ("New One"));
        EXPECT_EQ (u.save(), "the progressions file is not a regular file, so it was left as it is.");
        EXPECT_FALSE (watch.released()) << "the save waited on the pipe";
        EXPECT_FALSE (f.file().isDirectory());
        EXPECT_TRUE (f.file().isSymbolicLink() || ! qv::platform::isPlainFile (f.file())) << "what stood there was not replaced";
        f.file().deleteFile();
    }
}
