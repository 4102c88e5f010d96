// The user's profile file: where it lives (and the older file name it falls back to), what it
// reads and writes, and two instances saving at the same moment. Each test runs in a fresh home.

#include "NebbitTestSupport.h"

#include "ducker/processor/Profiles.h"
#include "framework/files/SafeWrite.h"
#include "framework/xml/SafeXml.h"
#include "testing/FullDisk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace qv::ducker
{
namespace
{
// Creates the folder when it is missing, so some tests call this only for that effect.
juce::File documents()
{
    auto d = qtest::testHome().getChildFile ("Documents");
    d.createDirectory();
    return d;
}

// The default numbers equal those a profile gets when its attributes are missing from the file. A
// test that must tell a stored value from a fallback has to pass others.
Profile profile (const juce::String& name, float gap = 8.0f, float dip = -6.0f, float length = 150.0f)
{
    Profile p;
    p.name = name;
    p.gap = gap;
    p.dip = dip;
    p.length = length;
    return p;
}

// Keeps the order of the list, so comparing the result checks the order in the file along with the
// names.
juce::StringArray names (const std::vector<Profile>& list)
{
    juce::StringArray out;
    for (const auto& p : list)
        out.add (p.name);
    return out;
}
} // namespace

TEST (NebbitStyles, EightBuiltInStylesInOrder)
{
    const auto& s = builtInStyles();
    // Stops the test on a wrong count, since the loop below indexes all eight entries.
    ASSERT_EQ (s.size(), 8u);
    const char* expected[] = { "House / Techno", "Deep / Minimal", "Afro / Amapiano", "Drum & Bass",
                               "Hip-hop / Trap Sub", "Pop", "R&B / Soul", "Rock / Live" };
    const float gaps[] = { 8, 6, 5, 6, 2, 6, 4, 5 }, dips[] = { -6, -4, -4, -5, -3, -3, -2, -2 };
    const float lengths[] = { 150, 180, 160, 110, 220, 140, 170, 120 };
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (s[i].name, expected[i]);
        EXPECT_EQ (s[i].gap, gaps[i]);
        EXPECT_EQ (s[i].dip, dips[i]);
        EXPECT_EQ (s[i].length, lengths[i]);
        // Zero stands for a pitch that was not measured, as is the case for the built-in styles.
        EXPECT_EQ (s[i].kickHz, 0.0f);
        EXPECT_EQ (s[i].bassHz, 0.0f);
    }
    EXPECT_EQ (findBuiltInStyle ("pop"), nullptr) << "names compare with case";
    EXPECT_NE (findBuiltInStyle ("Pop"), nullptr);
}

TEST (NebbitProfiles, TheFirstSaveCreatesTheFileAndSavesReplaceByTrimmedName)
{
    const auto file = documents().getChildFile ("Nebbit Profiles.xml");
    // The path is given although no file exists yet, and loading from it yields an empty list, not
    // an error.
    EXPECT_EQ (profilesFile(), file);
    EXPECT_TRUE (loadUserProfiles().empty());

    EXPECT_TRUE (saveUserProfile (profile ("  Warm  ", 7.5f, -4.0f, 130.0f)));
    ASSERT_TRUE (file.existsAsFile());
    auto root = xml::parseFile (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "NEBBIT_PROFILES");
    ASSERT_EQ (root->getNumChildElements(), 1);
    const auto* e = root->getChildElement (0);
    EXPECT_EQ (e->getTagName(), "PROFILE");
    EXPECT_EQ (e->getNumAttributes(), 4) << "no pitches when none were measured";
    EXPECT_EQ (e->getStringAttribute ("name"), "Warm");
    // Kept to show further down that a refused save leaves the file's text as it was.
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml")) << text;
    // CRLF line ends are expected whatever the platform, as the check has no switch for it.
    EXPECT_TRUE (text.contains ("\r\n"));

    EXPECT_FALSE (saveUserProfile (profile ("   "))) << "a blank name";
    EXPECT_EQ (file.loadFileAsString(), text) << "and nothing written";

    auto withPitch = profile ("Punchy", 10.0f, -8.0f, 90.0f);
    withPitch.kickHz = 52.5f;
    withPitch.bassHz = 41.0f;
    EXPECT_TRUE (saveUserProfile (withPitch));
    EXPECT_TRUE (saveUserProfile (profile ("Warm", 6.0f, -3.0f, 200.0f))); // replaced and put last

    const auto list = loadUserProfiles();
    EXPECT_EQ (names (list), juce::StringArray ({ "Punchy", "Warm" }));
    // 52.5 and 41 have exact binary forms, so they can be compared for equality after the trip
    // through text.
    EXPECT_EQ (list[0].kickHz, 52.5f);
    EXPECT_EQ (list[0].bassHz, 41.0f);
    EXPECT_EQ (list[1].gap, 6.0f);
    EXPECT_EQ (list[1].dip, -3.0f);
    EXPECT_EQ (list[1].length, 200.0f);
    EXPECT_EQ (list[1].kickHz, 0.0f);

    // Leftovers of the temporary file must not stay beside it.
    EXPECT_EQ (documents().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST (NebbitProfiles, ReadsWhatOthersWroteAndKeepsForeignElements)
{
    const auto file = documents().getChildFile ("Nebbit Profiles.xml");
    // Of the five PROFILE elements, the one without a name and the one with an empty name are
    // skipped, which leaves A, B and C. The root's name doesn't matter to the reader.
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?>\n<ANY_ROOT>"
                                       "<PROFILE name=\"A\"/><NOTE text=\"keep me\"/><PROFILE gap=\"3\"/>"
                                       "<PROFILE name=\"\"/><PROFILE name=\"B\" gap=\"x\" length=\"900\"/>"
                                       "<PROFILE name=\"C\"/></ANY_ROOT>"));
    const auto list = loadUserProfiles();
    ASSERT_EQ (names (list), juce::StringArray ({ "A", "B", "C" }));
    EXPECT_EQ (list[0].gap, 8.0f);
    EXPECT_EQ (list[0].dip, -6.0f);
    EXPECT_EQ (list[0].length, 150.0f);
    EXPECT_EQ (list[1].length, 900.0f) << "nothing is clamped";

    // Saving takes the old A out and appends the new one, which turns A, B, C into B, C, A. The
    // NOTE element has to survive that rewrite.
    EXPECT_TRUE (saveUserProfile (profile ("A", 1.0f)));
    auto root = xml::parseFile (file);
    ASSERT_NE (root, nullptr);
    EXPECT_NE (root->getChildByName ("NOTE"), nullptr);
    EXPECT_EQ (names (loadUserProfiles()), juce::StringArray ({ "B", "C", "A" }));

    // Deleting: the exact name only; a name not in the file leaves it byte for byte.
    const auto before = file.loadFileAsString();
    // The comparison minds case, so "b" does not match "B". The false return goes with no write at
    // all.
    EXPECT_FALSE (deleteUserProfile (profile ("b")));
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_TRUE (deleteUserProfile (profile ("B")));
    EXPECT_EQ (names (loadUserProfiles()), juce::StringArray ({ "C", "A" }));

    // A damaged file reads as empty, and a delete leaves it alone.
    ASSERT_TRUE (file.replaceWithText ("<NEBBIT_PROFILES><PROFILE name=\"A\""));
    EXPECT_TRUE (loadUserProfiles().empty());
    EXPECT_FALSE (deleteUserProfile (profile ("A")));
}

TEST (NebbitProfiles, NumbersThatAreNotFiniteReadAsMissingOnesAndApplyAsSuch)
{
    // JUCE reads "nan" and "inf" as numbers; applied, a NaN target would reach the parameter.
    struct Case
    {
        const char* attributes;
        float gap, dip, length, kickHz;
    };
    // The second row covers overflow. 1e999 and -1e400 are already infinite as doubles, but 1e39
    // is a finite double that only overflows as a float, whose limit is about 3.4e38, so a check
    // made before narrowing would let it through. The third row shows that attributes are judged
    // one by one: only the dip falls back, to -6, while 3.5, 200 and 55 are kept.
    const Case cases[] = {
        { "gap=\"nan\" dip=\"inf\" length=\"-inf\" kickHz=\"-nan\"", 8.0f, -6.0f, 150.0f, 0.0f },
        { "gap=\"1e999\" dip=\"-1e400\" length=\"1e39\" kickHz=\"NaN\"", 8.0f, -6.0f, 150.0f, 0.0f },
        { "gap=\"3.5\" dip=\"nan\" length=\"200\" kickHz=\"55\"", 3.5f, -6.0f, 200.0f, 55.0f },
    };
    const auto file = documents().getChildFile ("Nebbit Profiles.xml");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        ASSERT_TRUE (file.replaceWithText (juce::String ("<NEBBIT_PROFILES><PROFILE name=\"Odd\" ") + c.attributes + "/></NEBBIT_PROFILES>"));
        const auto list = loadUserProfiles();
        ASSERT_EQ (list.size(), 1u);
        EXPECT_EQ (list[0].gap, c.gap);
        EXPECT_EQ (list[0].dip, c.dip);
        EXPECT_EQ (list[0].length, c.length);
        EXPECT_EQ (list[0].kickHz, c.kickHz);

        NebbitProcessor p;
        p.applyProfile (list[0]);
        // All parameters are looked at, not just the three targets, so a non-finite value would be
        // found wherever it ended up.
        for (auto* param : p.getParameters())
            EXPECT_TRUE (std::isfinite (param->getValue())) << param->getName (32);
        EXPECT_EQ (p.plainValue ("gaptarget"), c.gap);
    }
}

TEST (NebbitProfiles, TheOlderFileNameStandsInUntilTheNewOneExists)
{
    const auto older = documents().getChildFile ("Pelgrast Profiles.xml");
    const auto current = documents().getChildFile ("Nebbit Profiles.xml");
    ASSERT_TRUE (older.replaceWithText ("<NEBBIT_PROFILES><PROFILE name=\"Old one\" gap=\"4\"/></NEBBIT_PROFILES>"));
    EXPECT_EQ (profilesFile(), older);
    EXPECT_EQ (names (loadUserProfiles()), juce::StringArray ({ "Old one" }));
    // With only the older file there, the save goes into it and does not start a new one.
    // Otherwise the new file would take over and "Old one" would vanish from the list.
    EXPECT_TRUE (saveUserProfile (profile ("New one")));
    EXPECT_FALSE (current.exists());
    EXPECT_EQ (names (loadUserProfiles()), juce::StringArray ({ "Old one", "New one" }));
    EXPECT_TRUE (deleteUserProfile (profile ("Old one")));
    EXPECT_EQ (names (loadUserProfiles()), juce::StringArray ({ "New one" }));

    // A folder of the older name is no stand-in.
    older.deleteFile();
    ASSERT_TRUE (older.createDirectory());
    // The current name is returned even though that file does not exist either, so the next save
    // has a place to go.
    EXPECT_EQ (profilesFile(), current);
}

TEST (NebbitProfiles, InstancesSavingAtTheSameMomentKeepEveryProfile)
{
    // Made before the threads start, so that they contend for the file and not for creating its
    // folder.
    documents();
    // Six threads with eight names each, "p0-0" to "p5-7", give 48 distinct profiles, so none may
    // replace another.
    constexpr int threads = 6, each = 8;
    std::vector<std::thread> pool;
    std::atomic<int> failures { 0 };
    for (int t = 0; t < threads; ++t)
        pool.emplace_back ([t, &failures]
        {
            // A save reads the whole list, changes it and writes it back. Two of them overlapping
            // between the read and the write would lose a profile while both report success, which
            // is why the count in the file is checked as well as the failures.
            for (int i = 0; i < each; ++i)
                if (! saveUserProfile (profile ("p" + juce::String (t) + "-" + juce::String (i), (float) i)))
                    ++failures;
        });
    // Joined before the counter is read, and before it goes out of scope, as the threads hold a
    // reference to it.
    for (auto& th : pool)
        th.join();
    EXPECT_EQ (failures.load(), 0);
    EXPECT_EQ ((int) loadUserProfiles().size(), threads * each);
}

TEST (NebbitProfiles, ApplyingSetsTheTargetsAndLengthAndNamesTheProfile)
{
    NebbitProcessor p;
    p.applyProfile (profile ("Long one", 4.5f, -10.0f, 900.0f));
    EXPECT_EQ (p.plainValue ("gaptarget"), 4.5f);
    EXPECT_EQ (p.plainValue ("diptarget"), -10.0f);
    // Loading leaves 900 as it is; the limit of 500 belongs to the parameter and takes effect on
    // applying.
    EXPECT_EQ (p.plainValue ("length"), 500.0f) << "the nearest legal length";
    EXPECT_EQ (p.getProfileName(), "Long one");

    // Built from the parameters, not from the profile applied before, so the length comes back as
    // 500 and not 900.
    const auto back = p.profileFromTargets ("Again");
    EXPECT_EQ (back.name, "Again");
    EXPECT_EQ (back.gap, 4.5f);
    EXPECT_EQ (back.dip, -10.0f);
    EXPECT_EQ (back.length, 500.0f);
    EXPECT_EQ (back.kickHz, 0.0f);

    // No audio has been rendered, so nothing is heard and no balance is known, yet the targets are
    // filled in from the parameters.
    const auto live = p.liveBalance();
    EXPECT_FALSE (live.kickHeard);
    EXPECT_FALSE (live.balanceKnown);
    EXPECT_EQ (live.gapTarget, 4.5f);
    EXPECT_EQ (live.dipTarget, -10.0f);
}

TEST (NebbitProfiles, TheLiveBalanceFollowsWhatTheEngineHears)
{
    ntest::Rig r;
    const int n = 48000 * 6;
    // Six seconds of steady bass with repeated kicks give the engine both signals to measure; the
    // bass is 45 Hz, the figure its pitch is held to below.
    r.render (qtest::sine (45.0, 48000.0, n, 0.3), ntest::kickTrack (n, 48000.0, 24000));
    const auto live = r.p->liveBalance();
    EXPECT_TRUE (live.kickHeard);
    EXPECT_TRUE (live.bassHeard);
    EXPECT_TRUE (live.balanceKnown);
    EXPECT_GT (live.gap, 3.0f);
    EXPECT_LT (live.dip, -3.0f) << "the default 8 dB duck shows under the kicks";
    EXPECT_NEAR (live.kickHz, 55.0f, 3.0f);
    EXPECT_NEAR (live.bassHz, 45.0f, 2.0f);
}
// A disk that fills while the file is written keeps every profile the user had.
TEST (NebbitProfiles, AFullDiskKeepsTheProfilesThereWere)
{
    documents();
    // Forty entries make the file big enough for a limit of half its size to bite during the
    // write.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE (saveUserProfile (profile ("Kept " + juce::String (i), 4.0f + (float) i * 0.1f)));
    const auto file = profilesFile();
    // The bytes show a change to the profiles, and the folder's names show a temporary file left
    // behind.
    const auto before = qtest::bytesOf (file);
    const auto folderBefore = qtest::namesIn (file.getParentDirectory());

    // The first round fakes the error for a full disk inside the write. The fault is cleared
    // before the result is checked, so that it can't reach later writes.
    files::setWriteFault ({ 1, ENOSPC, true, 0 });
    const bool saved = saveUserProfile (profile ("New"));
    files::clearWriteFault();
    EXPECT_FALSE (saved);

    // In the second round a real size limit stops the write: 41 profiles can't fit into half the
    // bytes that 40 take. The outcome comes back as an optional text, so its presence is asserted
    // before it is read.
    const auto said = qtest::withFileSizeLimit ((rlim_t) before.getSize() / 2, []
    {
        return std::string (saveUserProfile (profile ("New")) ? "saved" : "failed");
    });
    ASSERT_TRUE (said.has_value());
    EXPECT_EQ (*said, "failed");
    // Checked after both rounds, so neither failed save may have touched the file.
    EXPECT_EQ (qtest::bytesOf (file), before);
    EXPECT_EQ (qtest::namesIn (file.getParentDirectory()), folderBefore);
    EXPECT_EQ (loadUserProfiles().size(), 40u);
}
} // namespace qv::ducker
