// Key finding from caught chords and from a melody's timed notes.

#include "chords/KeyFinding.h"

#include <gtest/gtest.h>

using namespace qv::chords;

TEST (KeyFinding, ProfilesAreThePublishedAardenEssenOnes)
{
    // The values the design quotes; the rest of each profile is the published table.
    const double* major = majorKeyProfile();
    const double* minor = minorKeyProfile();
    EXPECT_DOUBLE_EQ (major[0], 17.7661);
    EXPECT_DOUBLE_EQ (major[1], 0.145624);
    EXPECT_DOUBLE_EQ (major[2], 14.9265);
    EXPECT_DOUBLE_EQ (minor[0], 18.2648);
    EXPECT_DOUBLE_EQ (minor[1], 0.737619);
    EXPECT_DOUBLE_EQ (minor[2], 14.0499);
    // Shape checks that a slipped digit would break: the major dominant outweighs its tonic, the
    // minor third outweighs the major third, and no entry is negative.
    EXPECT_GT (major[7], major[0]);
    EXPECT_GT (minor[3], 20.0 * minor[4]);
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_GT (major[i], 0.0);
        EXPECT_GT (minor[i], 0.0);
    }
}

TEST (KeyFinding, ProfileCorrelation)
{
    const double* major = majorKeyProfile();
    double rotated[12];
    for (int i = 0; i < 12; ++i)
        rotated[(i + 5) % 12] = major[i]; // the profile of F major
    EXPECT_NEAR (keyProfileCorrelation (rotated, major, 5), 1.0, 1e-12);
    for (int root = 0; root < 12; ++root)
    {
        if (root != 5)
        {
            EXPECT_LT (keyProfileCorrelation (rotated, major, root), 0.9) << root;
        }
    }

    double inverted[12];
    for (int i = 0; i < 12; ++i)
        inverted[i] = 30.0 - major[i];
    EXPECT_NEAR (keyProfileCorrelation (inverted, major, 0), -1.0, 1e-12);

    const double flat[12] = { 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 };
    EXPECT_EQ (keyProfileCorrelation (flat, major, 3), 0.0);
    EXPECT_EQ (keyProfileCorrelation (major, flat, 3), 0.0);
}

TEST (KeyFinding, KeyOfChords)
{
    int root = -5, scale = -5;
    EXPECT_FALSE (keyOfChords ({}, root, scale));
    EXPECT_EQ (root, -5);

    const struct
    {
        std::vector<std::vector<int>> chords;
        int root, scale;
    } cases[] = {
        // C major and A minor score the same (same notes, no chord on C or A): major first.
        { { { 50, 53, 57 }, { 52, 55, 59 }, { 53, 57, 60 }, { 55, 59, 62 } }, 0, 0 }, // Dm Em F G
        { { { 59, 62, 65 }, { 52, 55, 59 }, { 50, 53, 57 } }, 0, 0 },                 // Bdim Em Dm
        // Dm G Em would tie them too, but the first chord's bonus lifts D major above both.
        { { { 50, 53, 57 }, { 55, 59, 62 }, { 52, 55, 59 } }, 2, 0 },
        { { { 57, 60, 64 }, { 50, 53, 57 }, { 57, 60, 64 } }, 9, 1 },  // Am Dm Am
        { { { 55, 59, 62 }, { 60, 64, 67 }, { 62, 66, 69 }, { 55, 59, 62 } }, 7, 0 }, // G C D G
        { { { 62, 65, 69 } }, 2, 1 },                                  // Dm alone: its own minor key
        { { { 60, 64 } }, 0, 0 },                                      // unnamed "C E" still roots on C
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (keyOfChords (c.chords, root, scale));
        EXPECT_EQ (root, c.root);
        EXPECT_EQ (scale, c.scale);
    }
}

namespace
{
std::vector<NoteEvent> melody (std::initializer_list<int> notes, double each = 400.0)
{
    std::vector<NoteEvent> v;
    double t = 0.0;
    for (const int n : notes)
    {
        v.push_back ({ n, t, t + each * 0.9 });
        t += each;
    }
    return v;
}

void expectWellFormed (const std::vector<KeyGuess>& r)
{
    ASSERT_GE (r.size(), 2u);
    ASSERT_LE (r.size(), 3u);
    EXPECT_FALSE (r[0].relative);
    EXPECT_TRUE (r[1].relative);
    EXPECT_EQ (r[1].scale, 1 - r[0].scale);
    EXPECT_EQ (r[1].root, r[0].scale == 0 ? (r[0].root + 9) % 12 : (r[0].root + 3) % 12);
    if (r.size() == 3)
    {
        EXPECT_FALSE (r[2].relative);
        EXPECT_GE (r[2].score, r[0].score - 0.15);
        EXPECT_LE (r[2].score, r[0].score);
    }
}
} // namespace

TEST (KeyFinding, RankKeysFindsTheTuneAndItsRelative)
{
    // A tune in C major that starts and ends on C.
    const auto inC = rankKeys (melody ({ 60, 62, 64, 65, 67, 64, 67, 72, 71, 67, 65, 64, 62, 60 }), 1e6);
    expectWellFormed (inC);
    EXPECT_EQ (inC[0].root, 0);
    EXPECT_EQ (inC[0].scale, 0);
    EXPECT_EQ (inC[1].root, 9);

    // The same kind of tune in E minor.
    const auto inEm = rankKeys (melody ({ 64, 67, 71, 66, 64, 67, 71, 76, 74, 72, 71, 69, 67, 66, 64 }), 1e6);
    expectWellFormed (inEm);
    EXPECT_EQ (inEm[0].root, 4);
    EXPECT_EQ (inEm[0].scale, 1);
    EXPECT_EQ (inEm[1].root, 7);
    EXPECT_EQ (inEm[1].scale, 0);
}

TEST (KeyFinding, RankKeysNeedsEnoughNotesAndClasses)
{
    EXPECT_TRUE (rankKeys (melody ({ 60, 62, 64, 65 }), 1e6).empty());     // four notes
    EXPECT_TRUE (rankKeys (melody ({ 60, 67, 72, 67, 60, 55 }), 1e6).empty()); // two classes
    EXPECT_FALSE (rankKeys (melody ({ 60, 64, 67, 64, 60 }), 1e6).empty());
}

TEST (KeyFinding, RankKeysWeighsHeldTimeWithinLimits)
{
    const auto scores = [] (std::vector<NoteEvent> notes, double now)
    {
        std::vector<double> s;
        for (const auto& g : rankKeys (notes, now))
            s.push_back (g.score);
        return s;
    };
    auto base = melody ({ 60, 64, 67, 69, 62, 60 });

    // A note held 5 s weighs what one held 2 s does; a 10 ms grace note what an 80 ms one does.
    auto longHeld = base, capped = base, shorter = base;
    longHeld[3].offMs = longHeld[3].onMs + 5000.0;
    capped[3].offMs = capped[3].onMs + 2000.0;
    shorter[3].offMs = shorter[3].onMs + 1000.0;
    EXPECT_EQ (scores (longHeld, 0), scores (capped, 0));
    EXPECT_NE (scores (shorter, 0), scores (capped, 0));

    auto grace = base, minimum = base;
    grace[2].offMs = grace[2].onMs + 10.0;
    minimum[2].offMs = minimum[2].onMs + 80.0;
    EXPECT_EQ (scores (grace, 0), scores (minimum, 0));

    // A note still held counts up to now.
    auto open = base, closed = base;
    open[4].offMs = -1.0;
    closed[4].offMs = closed[4].onMs + 1500.0;
    EXPECT_EQ (scores (open, closed[4].offMs), scores (closed, 0));
    EXPECT_NE (scores (open, closed[4].onMs + 300.0), scores (closed, 0));
}
