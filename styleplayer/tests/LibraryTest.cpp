// The chord and style player's progression library file: the line form, two instances merging
// what each added and deleted, the reload when another instance wrote the file, texts from
// outside cleaned when they are read, and a save that failed never taken as written (a full disk
// keeps the file the user had).

#include "OvlanderTestSupport.h"

#include "chords/Library.h"
#include "styleplayer/processor/OvlanderLibrary.h"
#include "styleplayer/processor/OvlanderPresetFiles.h"
#include "framework/files/SafeWrite.h"
#include "testing/FullDisk.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"
#include "testing/OpenHooks.h"

#include <gtest/gtest.h>

namespace qv::styleplayer
{
namespace
{
chords::prog::Progression yours (const juce::String& name, const juce::String& steps, const juce::String& style = {})
{
    chords::prog::Progression prog;
    prog.genre = "Yours";
    prog.name = name;
    prog.steps = chords::prog::stepsFromText (steps);
    prog.style = style;
    return prog;
}

juce::StringArray namesIn (const OvlanderProcessor& p)
{
    juce::StringArray names;
    for (const auto& prog : p.library().userProgressions)
        names.add (prog.name);
    return names;
}

bool fileHolds (const juce::String& name)
{
    std::vector<chords::prog::Progression> read;
    juce::StringArray favourites, folders;
    chords::prog::readUserProgressions (progressionsFile(), read, favourites, folders);
    for (const auto& prog : read)
        if (prog.name == name)
            return true;
    return false;
}
} // namespace

class OvlanderLibrary : public ::testing::Test
{
protected:
    void SetUp() override { presetsFolder().deleteRecursively(); }
    void TearDown() override { SetUp(); }
};

TEST_F (OvlanderLibrary, TheFileHoldsFavouritesFoldersAndProgressionsInLines)
{
    EXPECT_EQ (progressionsFile(), presetsFolder().getChildFile ("Progressions.txt"));

    OvlanderProcessor p;
    p.library().favouriteProgressions.add ("Jazz/Blue Hour");
    p.library().progressionFolders.add ("Sketches");
    auto prog = yours ("Walk", "4:0,4,7;2:r;1.5:2,5,9");
    prog.folder = "Sketches";
    prog.source = "take";
    p.library().userProgressions.push_back (prog);
    p.library().userProgressions.push_back (yours ("Plain", "4:0,3,7"));
    ASSERT_TRUE (p.saveUserProgressions());

    const auto bytes = progressionsFile().loadFileAsString();
    EXPECT_EQ (bytes, "fav\tJazz/Blue Hour\r\nfolder\tSketches\r\nyours\tWalk\t4:0,4,7;2:r;1.5:2,5,9\t-\ttake\tSketches\r\n"
                      "yours\tPlain\t4:0,3,7\t-\t-\t-");

    // Saving again without a change writes the same bytes; a second instance reads it all back.
    ASSERT_TRUE (p.saveUserProgressions());
    EXPECT_EQ (progressionsFile().loadFileAsString(), bytes);
    OvlanderProcessor q;
    ASSERT_EQ (q.library().userProgressions.size(), 2u);
    EXPECT_EQ (q.library().userProgressions[0].steps, prog.steps);
    EXPECT_TRUE (q.library().userProgressions[1].style.isEmpty());
    EXPECT_EQ (q.library().userProgressions[0].source, "take");
    EXPECT_EQ (q.library().favouriteProgressions, p.library().favouriteProgressions);

    // The factory library comes first, the user's after it.
    const auto all = q.allProgressions();
    ASSERT_EQ (all.size(), chords::prog::factoryLibrary().size() + 2);
    EXPECT_EQ (all.back().name, "Plain");
}

TEST_F (OvlanderLibrary, ReadingSkipsWhatItCannotUseAndKeepsTheFirstOfAName)
{
    ASSERT_TRUE (presetsFolder().createDirectory().wasOk());
    ASSERT_TRUE (progressionsFile().replaceWithText ("yours\tA\t4:0,4,7\r\nyours\tA\t2:0,3,7\r\nyours\tNo Steps\t\r\n"
                                                     "yours\tBad\t,;4:\r\nwhat\tever\r\nfav\r\nyours\tBare\t0,4,7;5,9,12\r\n"
                                                     "yours\tB\t2:0,5,9\t-\tmidi\tIn Here"));
    OvlanderProcessor p;
    EXPECT_EQ (namesIn (p).joinIntoString ("|"), "A|Bare|B");
    EXPECT_EQ (chords::prog::stepsToText (p.library().userProgressions[0].steps), "4:0,4,7");
    ASSERT_EQ (p.library().userProgressions.size(), 3u);
    // Steps written without their lengths are a bar each.
    EXPECT_EQ (chords::prog::stepsToText (p.library().userProgressions[1].steps), "4:0,4,7;4:5,9,12");
    EXPECT_EQ (p.library().userProgressions[2].source, "midi");
    EXPECT_TRUE (p.library().progressionFolders.contains ("In Here"));
}

TEST_F (OvlanderLibrary, TwoInstancesKeepEachOthersAdditionsAndDeletions)
{
    OvlanderProcessor a, b;
    a.library().userProgressions.push_back (yours ("Q", "4:0,4,7"));
    ASSERT_TRUE (a.saveUserProgressions());
    b.loadUserProgressions(); // b knows Q

    // A adds P; B, which read the file before, saves a change of its own: both are kept.
    a.library().userProgressions.push_back (yours ("P", "4:2,5,9"));
    ASSERT_TRUE (a.saveUserProgressions());
    b.library().userProgressions.push_back (yours ("R", "4:5,9,12"));
    ASSERT_TRUE (b.saveUserProgressions());
    EXPECT_TRUE (fileHolds ("P"));
    EXPECT_TRUE (fileHolds ("R"));
    EXPECT_EQ (namesIn (b).joinIntoString ("|"), "Q|R|P");

    // A deletes Q; B still has it but knew it: it stays deleted in B and in the file.
    a.library().userProgressions.erase (a.library().userProgressions.begin());
    ASSERT_TRUE (a.saveUserProgressions());
    ASSERT_TRUE (b.saveUserProgressions());
    EXPECT_FALSE (fileHolds ("Q"));
    EXPECT_FALSE (namesIn (b).contains ("Q"));

    // B deletes P; A, which saved before seeing that, does not bring it back from its own list.
    b.library().userProgressions.erase (b.library().userProgressions.begin() + 1);
    ASSERT_TRUE (b.saveUserProgressions());
    ASSERT_TRUE (a.saveUserProgressions());
    EXPECT_FALSE (fileHolds ("P"));
    EXPECT_FALSE (namesIn (a).contains ("P"));
}

TEST_F (OvlanderLibrary, AFileAnotherInstanceWroteIsReloaded)
{
    OvlanderProcessor a, b;
    EXPECT_FALSE (b.reloadIfChanged());
    a.library().userProgressions.push_back (yours ("New Here", "4:0,4,7"));
    ASSERT_TRUE (a.saveUserProgressions());
    // The modification time has a coarse grain on some file systems: move it on for certain.
    ASSERT_TRUE (progressionsFile().setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5)));
    EXPECT_TRUE (b.reloadIfChanged());
    EXPECT_EQ (namesIn (b).joinIntoString ("|"), "New Here");
    EXPECT_FALSE (b.reloadIfChanged());
}

TEST_F (OvlanderLibrary, TextsFromOutsideLoseTabsAndLineBreaksAndAreCutWhenRead)
{
    // A state's or preset's progression name with a tab and a line break in it, and a very long one.
    juce::ValueTree tree ("PARAMS");
    tree.setProperty ("progGenre", "Yours", nullptr);
    tree.setProperty ("progName", "Night\tDrive\r\nHome", nullptr);
    tree.setProperty ("progSteps", "4:0,4,7", nullptr);
    tree.setProperty ("progFeel", "So\nul", nullptr);
    const auto p = progressionFromProperties (tree);
    EXPECT_EQ (p.name, "NightDriveHome");
    EXPECT_EQ (p.style, "Soul");

    tree.setProperty ("progName", juce::String::repeatedString ("n", 5000), nullptr);
    EXPECT_EQ (progressionFromProperties (tree).name.length(), chords::prog::maxFieldLength);

    ASSERT_TRUE (presetsFolder().createDirectory().wasOk());
    ASSERT_TRUE (progressionsFile().replaceWithText ("yours\t" + juce::String::repeatedString ("x", 9000) + "\t4:0,4,7"));
    OvlanderProcessor q;
    ASSERT_EQ (q.library().userProgressions.size(), 1u);
    EXPECT_EQ (q.library().userProgressions[0].name.length(), chords::prog::maxFieldLength);

    // What the file holds is what memory holds: after a save and a reload nothing is doubled.
    q.library().userProgressions.push_back (p);
    ASSERT_TRUE (q.saveUserProgressions());
    ASSERT_TRUE (q.saveUserProgressions());
    OvlanderProcessor r;
    EXPECT_EQ (namesIn (r), namesIn (q));
    EXPECT_EQ (namesIn (r).size(), 2);
}

TEST_F (OvlanderLibrary, ASaveThatFailedIsReportedAndNotTakenAsWritten)
{
    OvlanderProcessor a;
    a.library().userProgressions.push_back (yours ("Kept", "4:0,4,7"));
    ASSERT_TRUE (a.saveUserProgressions());

    // A folder where the file should be: the write cannot replace it.
    ASSERT_TRUE (progressionsFile().deleteFile());
    ASSERT_TRUE (progressionsFile().getChildFile ("in the way").create().wasOk());
    a.library().userProgressions.push_back (yours ("Unsaved", "4:2,5,9"));
    EXPECT_FALSE (a.saveUserProgressions());
    EXPECT_TRUE (a.libraryProblem().isNotEmpty());
    EXPECT_FALSE (a.libraryProblem().containsChar ('\n'));
    EXPECT_EQ (a.libraryProblem(), a.libraryProblem().toLowerCase());

    // Once the way is clear, the next save writes both: neither is taken for deleted elsewhere.
    ASSERT_TRUE (progressionsFile().deleteRecursively());
    ASSERT_TRUE (progressionsFile().replaceWithText ("yours\tKept\t4:0,4,7"));
    EXPECT_TRUE (a.saveUserProgressions());
    EXPECT_TRUE (a.libraryProblem().isEmpty());
    EXPECT_TRUE (fileHolds ("Kept"));
    EXPECT_TRUE (fileHolds ("Unsaved"));
}

TEST_F (OvlanderLibrary, ALibraryThatIsADeviceOrAPipeIsRefusedAtOnceSaysWhyAndIsNeverSavedOver)
{
    // A link to /dev/urandom here ran the reading instance for 18.9 s, grew it to 4 GB and
    // ended in a segmentation fault; a pipe would block the host.
    ASSERT_TRUE (presetsFolder().createDirectory().wasOk());
    const auto pipe = presetsFolder().getChildFile ("pipe");
    ASSERT_TRUE (qtest::makePipe (pipe));
    struct Case
    {
        const char* what;
        std::function<bool()> make;
    };
    const std::vector<Case> cases {
        { "a link to /dev/urandom", [] { return qtest::makeLink (progressionsFile(), "/dev/urandom"); } },
        { "a link to /dev/zero", [] { return qtest::makeLink (progressionsFile(), "/dev/zero"); } },
        { "a link to a named pipe", [&pipe] { return qtest::makeLink (progressionsFile(), pipe.getFullPathName()); } },
        { "a named pipe", [] { return qtest::makePipe (progressionsFile()); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (c.make());
        const qtest::PipeWatch watch ({ pipe, progressionsFile() });
        std::unique_ptr<OvlanderProcessor> p;
        const auto cost = qtest::costOf ([&p] { p = std::make_unique<OvlanderProcessor>(); }, (juce::int64) 1 << 30);
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        EXPECT_FALSE (watch.released()) << "it waited on the pipe";
        ASSERT_NE (p, nullptr);
        EXPECT_TRUE (p->library().userProgressions.empty());
        EXPECT_EQ (p->libraryProblem(), "the progressions file is not a regular file, so it was left as it is.");

        p->library().userProgressions.push_back (yours ("New", "4:0,4,7"));
        EXPECT_FALSE (p->saveUserProgressions());
        EXPECT_EQ (p->libraryProblem(), "the progressions file is not a regular file, so it was left as it is.");
        EXPECT_FALSE (watch.released()) << "the save waited on the pipe";
        EXPECT_FALSE (platform::isPlainFile (progressionsFile())) << "what stood there was replaced";
        p.reset();
        progressionsFile().deleteFile();
    }
}

TEST_F (OvlanderLibrary, AFullDiskKeepsTheLibraryAndSaysSo)
{
    OvlanderProcessor a;
    a.library().userProgressions.push_back (yours ("Kept", "4:0,4,7"));
    a.library().userProgressions.push_back (yours ("Also kept", "4:2,5,9", "Bossa"));
    ASSERT_TRUE (a.saveUserProgressions());
    const auto before = qtest::bytesOf (progressionsFile());
    const auto folderBefore = qtest::namesIn (presetsFolder());
    ASSERT_GT (before.getSize(), 0u);
    a.library().userProgressions.push_back (yours ("Unsaved", "4:5,9,0"));
    const juce::String sentence = "couldn't save the progressions: the disk is full.";

    for (const auto& fault : { files::WriteFault { 1, ENOSPC, true, 0 }, files::WriteFault { 1, EDQUOT, false, 0 } })
    {
        files::setWriteFault (fault);
        const bool saved = a.saveUserProgressions();
        files::clearWriteFault();
        EXPECT_FALSE (saved);
        EXPECT_EQ (a.libraryProblem(), sentence);
        EXPECT_EQ (qtest::bytesOf (progressionsFile()), before);
        EXPECT_EQ (qtest::namesIn (presetsFolder()), folderBefore);
    }

    // The kernel's own answers, with no room at all and with room for a part of the file.
    for (const rlim_t limit : { (rlim_t) 0, (rlim_t) before.getSize() / 2 })
    {
        SCOPED_TRACE ((int) limit);
        const auto said = qtest::withFileSizeLimit (limit, [&a]
        {
            const bool saved = a.saveUserProgressions();
            return std::string (saved ? "true" : "false") + "|" + a.libraryProblem().toStdString();
        });
        ASSERT_TRUE (said.has_value());
        EXPECT_EQ (*said, "false|" + sentence.toStdString());
        EXPECT_EQ (qtest::bytesOf (progressionsFile()), before);
        EXPECT_EQ (qtest::namesIn (presetsFolder()), folderBefore);
    }

    EXPECT_TRUE (a.saveUserProgressions());
    EXPECT_TRUE (fileHolds ("Kept"));
    EXPECT_TRUE (fileHolds ("Unsaved"));
}
} // namespace qv::styleplayer
