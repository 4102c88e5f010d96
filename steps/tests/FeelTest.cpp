/*
 * Checks the built-in feels, the .tbfeel files that store one, and what a feel does to a played
 * note. A feel has a shift and a velocity factor for each of 16 sixteenths; shifts are fractions
 * of a sixteenth, positive for late and negative for early. The file tests write and read under
 * the test home folder, and the playback test sets a feel from the table on a player and looks at
 * the events that come out.
 */
#include "steps/Feels.h"
#include "steps/StepPlayer.h"
#include "steps/tests/StepsTestSupport.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace qv::steps;

TEST (FeelTable, TwelveFeelsInOrderWithTheirValues)
{
    const auto& table = feelTable();
    ASSERT_EQ (table.size(), 12u);
    const char* names[] { "straight", "swing 54", "swing 58", "swing 62", "swing 66", "swing 71", "swing 75",
                          "8th swing 58", "8th swing 62", "8th swing 66", "lazy", "pushed" };
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ (table[i].name, names[i]);
    // Both calls must return the same object, so a reference into the table stays good.
    EXPECT_EQ (&feelTable(), &table);

    // A swing's percentage is the share of a pair of sixteenths that the first one takes, so the
    // second is late by 2 x 0.54 - 1 = 0.08 of a sixteenth at 54, and by 0.50 at 75.
    const float oddShift[] { 0.08f, 0.16f, 0.24f, 0.32f, 0.42f, 0.50f };
    for (size_t f = 0; f < 6; ++f)
        for (size_t i = 0; i < 16; ++i)
        {
            EXPECT_NEAR (table[1 + f].shift[i], i % 2 == 1 ? oddShift[f] : 0.0f, 1e-6f) << names[1 + f] << " " << i;
            EXPECT_FLOAT_EQ (table[1 + f].vel[i], 1.0f);
        }
    for (size_t b = 0; b < 4; ++b)
    {
        // Eighth swing shares out four sixteenths: at 66 the second eighth starts at 4 x 0.66 =
        // 2.64, so it is 0.64 late, and the sixteenths on either side of it move by half of that.
        const float want[] { 0.0f, 0.32f, 0.64f, 0.32f };
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR (table[9].shift[b * 4 + i], want[i], 1e-6f);
        EXPECT_NEAR (table[7].shift[b * 4 + 1], 0.16f, 1e-6f);
    }
    const auto& lazy = table[10];
    const float lazyShift[] { 0, 0.16f, 0.08f, 0.16f }, lazyVel[] { 1.0f, 0.76f, 0.88f, 0.76f };
    for (size_t i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ (lazy.shift[i], lazyShift[i % 4]);
        EXPECT_FLOAT_EQ (lazy.vel[i], lazyVel[i % 4]);
    }
    const auto& pushed = table[11];
    EXPECT_FLOAT_EQ (pushed.vel[0], 0.94f);
    EXPECT_FLOAT_EQ (pushed.vel[8], 0.94f);
    EXPECT_FLOAT_EQ (pushed.vel[4], 1.0f);
    EXPECT_FLOAT_EQ (pushed.vel[12], 1.0f);
    EXPECT_FLOAT_EQ (pushed.vel[2], 1.0f);
    EXPECT_FLOAT_EQ (pushed.vel[5], 0.82f);
    EXPECT_FLOAT_EQ (pushed.shift[1], -0.10f);
    EXPECT_FLOAT_EQ (pushed.shift[6], -0.06f);
}

TEST (FeelFiles, WrittenWithFourDecimalsAndCrLfAndReadBack)
{
    const auto folder = qv::qtest::testHome().getChildFile ("Grooves/Feels");
    const auto file = folder.getChildFile ("lazy.tbfeel");
    // This is a copy, so changing it leaves the shared table alone. The new shift has more
    // decimals than the file keeps, to show the rounding to -0.1235.
    auto feel = feelTable()[10];
    feel.shift[3] = -0.123456f;
    ASSERT_TRUE (writeFeelFile (feel, file));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n"));
    // With every CR LF pair taken out, a line feed still there would be one written without its
    // CR.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_TRUE (text.contains ("0.0000 0.1600 0.0800 -0.1235"));
    EXPECT_TRUE (text.contains ("1.0000 0.7600 0.8800 0.7600"));
    // Past 60 columns JUCE's writer puts each further attribute on a line of its own.
    EXPECT_TRUE (text.contains ("\r\n      vel=\"1.0000 "));

    const auto back = readFeelFile (file);
    EXPECT_EQ (back.name, "lazy");
    for (size_t i = 0; i < 16; ++i)
    {
        // Four decimals can be off by half of the last one, 0.00005; here -0.123456 comes back as
        // -0.1235.
        EXPECT_NEAR (back.shift[i], feel.shift[i], 0.00005f);
        EXPECT_NEAR (back.vel[i], feel.vel[i], 0.00005f);
    }

    // No folder, no write.
    const auto blocker = qv::qtest::testHome().getChildFile ("not a folder");
    // A file stands where the folder would have to be, so the folder can't be made.
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    EXPECT_FALSE (writeFeelFile (feel, blocker.getChildFile ("x.tbfeel")));
}

TEST (FeelFiles, ForgivingReader)
{
    const auto shortTree = juce::ValueTree::fromXml (R"(<FEEL name="ten" shift="0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 -0.9"/>)");
    const auto ten = feelFromTree (shortTree);
    EXPECT_EQ (ten.name, "ten");
    // Shifts are held to -0.75 to 0.75, so 0.8 and -0.9 end at the limits. Values missing from the
    // list stay neutral: shift 0, velocity factor 1.
    EXPECT_FLOAT_EQ (ten.shift[7], 0.75f);
    EXPECT_FLOAT_EQ (ten.shift[9], -0.75f);
    for (size_t i = 10; i < 16; ++i)
        EXPECT_FLOAT_EQ (ten.shift[i], 0.0f);
    for (auto v : ten.vel)
        EXPECT_FLOAT_EQ (v, 1.0f);

    // Each single space splits, so the velocities read as 3, -1, an empty value and x. They are
    // held to 0 to 2, giving 2, 0, 0 and 0: a value that can't be read is 0, while one that is
    // absent, like the fifth, is 1.
    const auto clamped = feelFromTree (juce::ValueTree::fromXml (R"(<FEEL name="c" shift="0.5  abc" vel="3 -1  x"/>)"));
    EXPECT_FLOAT_EQ (clamped.shift[0], 0.5f);
    EXPECT_FLOAT_EQ (clamped.shift[1], 0.0f) << "two spaces give an empty value";
    EXPECT_FLOAT_EQ (clamped.vel[0], 2.0f);
    EXPECT_FLOAT_EQ (clamped.vel[1], 0.0f);
    EXPECT_FLOAT_EQ (clamped.vel[2], 0.0f);
    EXPECT_FLOAT_EQ (clamped.vel[3], 0.0f);
    EXPECT_FLOAT_EQ (clamped.vel[4], 1.0f);

    EXPECT_EQ (feelFromTree (juce::ValueTree::fromXml ("<GROOVE name=\"g\"/>")).name, "");

    const auto home = qv::qtest::testHome();
    const auto unnamed = home.getChildFile ("my feel.tbfeel");
    ASSERT_TRUE (unnamed.replaceWithText ("<FEEL shift=\"0.25\"/>"));
    const auto mine = readFeelFile (unnamed);
    EXPECT_EQ (mine.name, "my feel");
    EXPECT_FLOAT_EQ (mine.shift[0], 0.25f);

    const auto junk = home.getChildFile ("junk.tbfeel");
    // A file that exists but can't be parsed still gives a neutral feel named after the file; an
    // empty name is left for a missing file or a folder.
    ASSERT_TRUE (junk.replaceWithData ("\xff\xfe<FEEL", 7));
    const auto j = readFeelFile (junk);
    EXPECT_EQ (j.name, "junk");
    EXPECT_FLOAT_EQ (j.shift[0], 0.0f);

    EXPECT_EQ (readFeelFile (home.getChildFile ("missing.tbfeel")).name, "");
    EXPECT_EQ (readFeelFile (home).name, "");
}

TEST (FeelFiles, ListingInNaturalOrderWithoutHiddenOrOtherFiles)
{
    const auto folder = qv::qtest::testHome().getChildFile ("Feels");
    // Unlike the groove listing, this one doesn't go into subfolders, so sub/d.tbfeel stays out.
    for (auto* name : { "b.tbfeel", "a 10.tbfeel", "a 2.tbfeel", ".x.tbfeel", "c.txt", "sub/d.tbfeel" })
        ASSERT_TRUE (folder.getChildFile (name).create().wasOk()) << name;
    const auto list = listFeelFiles (folder);
    ASSERT_EQ (list.size(), 3);
    EXPECT_EQ (list[0], folder.getChildFile ("a 2.tbfeel").getFullPathName());
    EXPECT_EQ (list[1], folder.getChildFile ("a 10.tbfeel").getFullPathName());
    EXPECT_EQ (list[2], folder.getChildFile ("b.tbfeel").getFullPathName());
    EXPECT_TRUE (listFeelFiles (folder.getChildFile ("none")).isEmpty());
}

TEST (FeelPlayback, LazyDelaysAndSoftensTheSecondSixteenth)
{
    auto p = test::makePlayer();
    test::hitsOnRow (*p, 0, 36, { 5 });
    p->setFeel (feelTable()[10]);
    test::PlayHead head { *p };
    head.block (true, 0.0, 48000);
    ASSERT_EQ (head.ons().size(), 1u);
    // Step 5 is at beat 1.25, and a shift of 0.16 of a sixteenth adds 0.04 beats. At 24000 samples
    // a beat, 1.29 is sample 30960.
    EXPECT_EQ (head.ons()[0].sample, (long long) std::floor (1.29 * 24000.0 + 0.5));
    EXPECT_EQ (head.ons()[0].velocity, 76);
}
