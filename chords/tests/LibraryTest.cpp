// The built-in library: its genres, rhythms, size and order, and the passing-chord variants.

#include "chords/Library.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

using namespace qv::chords::prog;

namespace
{
double totalBeats (const std::vector<Step>& steps)
{
    // The start value sets the type of the sum: with 0 in place of 0.0 it would be an int and lose
    // the fraction of a beat at each step.
    return std::accumulate (steps.begin(), steps.end(), 0.0, [] (double sum, const Step& s) { return sum + s.length; });
}

// Returns the first entry with exactly this name, or nullptr, which the variant test uses to show
// that an entry does not exist. The pointer goes into the library's own storage and stays usable
// because factoryLibrary() returns the same object at each call.
const Progression* find (const juce::String& name)
{
    for (const auto& p : factoryLibrary())
        if (p.name == name)
            return &p;
    return nullptr;
}

// A second, independent transcription of some table rows, in the table's own notation.
struct Chord
{
    int root;
    const char* suffix;
    double beats;
    // -1 means no separate bass. 0 cannot stand for that, as it is the note C.
    int bass = -1;
};

std::vector<Step> chords (std::initializer_list<Chord> list)
{
    std::vector<Step> v;
    // The beats come before the bass in Chord but after it in makeSlashStep: { C, "7", 2, E }
    // becomes makeSlashStep (0, "7", 4, 2).
    for (const auto& c : list)
        v.push_back (c.bass < 0 ? makeStep (c.root, c.suffix, c.beats) : makeSlashStep (c.root, c.suffix, c.bass, c.beats));
    return v;
}

// Semitones above C, with the black keys spelled as flats only. The enum is unscoped so that the
// names convert to the int root and bass of Chord.
enum
{
    C = 0, Db = 1, D = 2, Eb = 3, E = 4, F = 5, Gb = 6, G = 7, Ab = 8, A = 9, Bb = 10, B = 11
};
} // namespace

TEST (ProgressionLibrary, GenresAndRhythms)
{
    EXPECT_EQ (genreNames(), (juce::StringArray { "Pop", "Afro House", "Amapiano", "Highlife", "New R&B", "80s", "90s",
                                                  "2000s", "Gospel", "House", "Soulful", "Deep", "Old Skool" }));
    const auto& r = genreRhythms();
    ASSERT_EQ (r.size(), 13u);
    juce::StringArray rhythmNames;
    for (const auto& row : r)
    {
        rhythmNames.add (row.name);
        EXPECT_GE (row.count, 3);
        EXPECT_LE (row.count, 8);
        // The hits must rise strictly, so no two fall on the same beat. The slots from count up to
        // the eighth must stay zero.
        for (int k = 1; k < row.count; ++k)
            EXPECT_LT (row.hits[k - 1], row.hits[k]) << row.name;
        for (int k = row.count; k < 8; ++k)
            EXPECT_EQ (row.hits[k], 0.0f) << row.name;
    }
    EXPECT_EQ (rhythmNames[0], "Highlife");
    // The rows are in another order than the genres: Highlife is row 0 but the fourth genre. A row
    // is therefore found by name, and an index into one list must not be used in the other.
    for (const auto& g : genreNames())
        EXPECT_TRUE (rhythmNames.contains (g)) << g;

    // The hits can be compared exactly because they are all multiples of a quarter beat, which a
    // float holds without rounding.
    EXPECT_EQ (std::vector<float> (r[0].hits, r[0].hits + 4), (std::vector<float> { 0.5f, 1.5f, 2.5f, 3.5f }));
    EXPECT_EQ (r[0].noteLength, 0.22f);
    EXPECT_EQ (std::vector<float> (r[2].hits, r[2].hits + 6), (std::vector<float> { 0.0f, 0.75f, 1.5f, 2.0f, 2.75f, 3.5f }));
    EXPECT_EQ (r[4].count, 3);
    EXPECT_EQ (r[4].noteLength, 0.9f);
    EXPECT_EQ (r[5].count, 8);
    EXPECT_EQ (std::vector<float> (r[11].hits, r[11].hits + 3), (std::vector<float> { 0.0f, 1.5f, 2.75f }));
    EXPECT_EQ (std::vector<float> (r[12].hits, r[12].hits + 6), (std::vector<float> { 0.0f, 0.75f, 1.5f, 2.25f, 3.0f, 3.5f }));
    // The addresses are compared, so an index out of range must give the very row at the nearer
    // end: -4 the first, 13 the last of the 13.
    EXPECT_EQ (&rhythmRow (-4), &rhythmRow (0));
    EXPECT_EQ (&rhythmRow (13), &rhythmRow (12));

    EXPECT_EQ (plainSeventhGenres(), (juce::StringArray { "Pop", "80s", "Highlife", "Old Skool" }));
}

TEST (ProgressionLibrary, RhythmIndexByStyleThenGenre)
{
    // A style that is set decides alone: "Gospel" with "House" gives 9, the House row. An unknown
    // style does not fall back to the genre, so "Deep" with "Nope" gives 0 and not 11. Names match
    // by case, as "pop" gives 0 while Pop is row 1. Row 0 is both the default and Highlife's own.
    const struct
    {
        const char* genre;
        const char* style;
        int index;
    } cases[] = {
        { "Gospel", "House", 9 }, { "Yours", "", 0 }, { "Yours", "pop", 0 }, { "Pop", "", 1 },
        { "Old Skool", "", 12 },  { "Highlife", "", 0 }, { "Yours", "Deep", 11 }, { "Deep", "Nope", 0 },
    };
    for (const auto& c : cases)
    {
        Progression p;
        p.genre = c.genre;
        p.style = c.style;
        EXPECT_EQ (p.rhythmIndex(), c.index) << c.genre << "/" << c.style;
    }
}

TEST (ProgressionLibrary, SizeOrderAndGenreCounts)
{
    const auto& lib = factoryLibrary();
    ASSERT_EQ (lib.size(), 358u);
    EXPECT_EQ (&lib, &factoryLibrary()); // built once

    const auto base = baseLibrary();
    ASSERT_EQ (base.size(), 133u);

    // Base entries appear in table order; everything between them is generated.
    struct Count
    {
        int base = 0, one = 0, two = 0, total = 0;
    };
    std::map<juce::String, Count> counts;
    // The next base entry awaited. It moves on only when that entry turns up, so a base entry that
    // is missing or out of order holds it back and the check after the loop fails.
    size_t next = 0;
    for (const auto& p : lib)
    {
        auto& c = counts[p.genre];
        ++c.total;
        // The base name is tested before the endings because a written entry can end in a number
        // too: "Rising Bass 2" is a Highlife base entry, not a generated one.
        if (next < base.size() && p.name == base[next].name)
        {
            EXPECT_EQ (p.steps, base[next].steps);
            ++c.base;
            ++next;
        }
        else if (p.name.endsWith (" 1"))
            ++c.one;
        else if (p.name.endsWith (" 2"))
            ++c.two;
        else
            ADD_FAILURE() << "unexpected entry " << p.name;
        EXPECT_TRUE (genreNames().contains (p.genre)) << p.name;
        EXPECT_TRUE (p.style.isEmpty() && p.source.isEmpty() && p.folder.isEmpty()) << p.name;
    }
    EXPECT_EQ (next, base.size());

    // The columns add up to the sizes above: 133 base entries, 115 ending in 1 and 110 ending in 2
    // make 358. Where a column is smaller than the one before it, some entries have no such
    // variant; Highlife has none at all.
    const struct
    {
        const char* genre;
        int base, one, two, total;
    } expected[] = {
        { "Pop", 11, 11, 10, 32 },     { "Afro House", 9, 9, 9, 27 }, { "Amapiano", 10, 10, 10, 30 },
        { "Highlife", 17, 0, 0, 17 },  { "New R&B", 10, 10, 10, 30 }, { "80s", 10, 10, 10, 30 },
        { "90s", 10, 10, 9, 29 },      { "2000s", 9, 9, 9, 27 },      { "Gospel", 10, 9, 6, 25 },
        { "House", 10, 10, 10, 30 },   { "Soulful", 9, 9, 9, 27 },    { "Deep", 9, 9, 9, 27 },
        { "Old Skool", 9, 9, 9, 27 },
    };
    // The size is checked before the loop, since counts[e.genre] would add an empty entry for a
    // genre that is not there.
    ASSERT_EQ (counts.size(), 13u);
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.genre);
        const auto& c = counts[e.genre];
        EXPECT_EQ (c.base, e.base);
        EXPECT_EQ (c.one, e.one);
        EXPECT_EQ (c.two, e.two);
        EXPECT_EQ (c.total, e.total);
    }

    const struct
    {
        size_t index;
        const char* name;
    } positions[] = {
        { 0, "Four Chord Lift" }, { 1, "Four Chord Lift 1" }, { 2, "Four Chord Lift 2" }, { 3, "Heartbreak" },
        { 42, "Backbone" },       { 58, "Rising Bass 2" },    { 59, "Velvet Room" },      { 357, "Two Chord Strut 2" },
    };
    for (const auto& pos : positions)
        EXPECT_EQ (lib[pos.index].name, pos.name) << pos.index;
}

TEST (ProgressionLibrary, WrittenRowsAsTranscribed)
{
    // The expected steps are built with makeStep and makeSlashStep, so the rows pin down roots,
    // suffixes, beats and basses. A change in how those two functions voice a chord would not show
    // here.
    const struct
    {
        const char* name;
        const char* genre;
        std::vector<Step> steps;
    } rows[] = {
        { "Four Chord Lift", "Pop", chords ({ { C, "M", 4 }, { G, "M", 4 }, { A, "m", 4 }, { F, "M", 4 } }) },
        { "Night Market", "Afro House", chords ({ { C, "m7", 2 }, { Eb, "69", 2 }, { Bb, "9sus4", 4 }, { Ab, "M9", 4 }, { G, "7#9", 4 } }) },
        { "Guitar Band Groove", "Highlife", chords ({ { C, "7", 2 }, { D, "m7", 2 }, { C, "7", 2, E }, { F, "6", 2 }, { G, "7", 4 }, { C, "M", 4 } }) },
        { "Rising Bass 2", "Highlife", chords ({ { F, "6", 4 }, { Gb, "dim7", 4 }, { C, "M", 2, G }, { D, "m7", 2 }, { G, "7", 2 }, { C, "7", 2 } }) },
        { "Walk Down", "Pop", chords ({ { C, "M", 2 }, { G, "M", 2, B }, { A, "m", 2 }, { A, "m", 2, G }, { F, "M", 4 }, { G, "sus4", 4 } }) },
        { "Late Text", "New R&B", chords ({ { A, "m9", 4 }, { Ab, "M9", 4 }, { G, "m7", 4 }, { Gb, "m7b5", 4 } }) },
        { "Hymn Steps", "Gospel", chords ({ { C, "M", 4 }, { F, "M", 4 }, { E, "m7", 4 }, { A, "m7", 4 }, { D, "m7", 4 }, { G, "sus4", 4 }, { C, "M", 4 } }) },
        { "Testimony", "Gospel", chords ({ { F, "M7", 4 }, { F, "M", 4, G }, { E, "m7", 4 }, { A, "7", 4 } }) },
        { "Satin", "New R&B", chords ({ { E, "m7", 4 }, { Eb, "dim7", 4 }, { D, "m9", 4 }, { G, "13", 4 } }) },
        { "Slow Burn", "Deep", chords ({ { C, "sus2", 8 }, { Ab, "sus2", 8 } }) },
        { "Two Chord Strut", "Old Skool", chords ({ { C, "7", 8 }, { F, "7", 8 } }) },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto* p = find (row.name);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->genre, row.genre);
        EXPECT_EQ (stepsToText (p->steps), stepsToText (row.steps));
    }

    for (const auto& p : factoryLibrary())
        for (const auto& s : p.steps)
        {
            ASSERT_FALSE (s.isRest()) << p.name;
            for (const int n : s.notes)
            {
                // These bounds are tighter than the stored range of -24 to 36, so a built-in chord
                // has 11 semitones to spare below and 15 above.
                EXPECT_GE (n, -13) << p.name;
                EXPECT_LE (n, 21) << p.name;
            }
        }
}

TEST (ProgressionLibrary, PassingChordVariants)
{
    // An added chord takes its beats from the end of the step before it and leads to the chord
    // after it, the last one back to the first. In "Four Chord Lift 1" the F of 4 beats becomes F
    // for 2 and G7 for 2, leading to C. The second variant keeps that and splits the G as well,
    // with E7 leading to A minor. The added root lies a fifth above its target, or a semitone
    // above it, as Db9 before C.
    const struct
    {
        const char* name;
        std::vector<Step> steps;
    } variants[] = {
        { "Four Chord Lift 1", chords ({ { C, "M", 4 }, { G, "M", 4 }, { A, "m", 4 }, { F, "M", 2 }, { G, "7", 2 } }) },
        { "Four Chord Lift 2", chords ({ { C, "M", 4 }, { G, "M", 2 }, { E, "7", 2 }, { A, "m", 4 }, { F, "M", 2 }, { G, "7", 2 } }) },
        { "Open Road 1", chords ({ { F, "M7", 4 }, { G, "M", 4 }, { A, "m7", 2 }, { G, "7", 2 }, { C, "add9", 4 } }) },
        { "Open Road 2", chords ({ { F, "M7", 4 }, { G, "M", 2 }, { E, "7", 2 }, { A, "m7", 2 }, { G, "7", 2 }, { C, "add9", 4 } }) },
        { "Desert Night 1", chords ({ { C, "m9", 8 }, { Bb, "9sus4", 6 }, { G, "7", 2 } }) },
        { "Desert Night 2", chords ({ { C, "m9", 6 }, { F, "9", 2 }, { Bb, "9sus4", 6 }, { G, "7", 2 } }) },
        { "Log Drum Soul 2", chords ({ { D, "m9", 4 }, { G, "13", 2 }, { Db, "9", 2 }, { C, "M9", 4 }, { A, "m9", 2 }, { A, "7", 2 } }) },
        { "Sunday Run 1", chords ({ { F, "M9", 2 }, { E, "m7", 2 }, { A, "7", 2 }, { D, "m9", 2 }, { G, "13", 4 }, { C, "M9", 2 }, { Gb, "9", 2 } }) },
        { "Two Chord Strut 2", chords ({ { C, "7", 8 }, { F, "7", 3 }, { D, "7", 3 }, { G, "7", 2 } }) },
    };
    for (const auto& v : variants)
    {
        SCOPED_TRACE (v.name);
        const auto* p = find (v.name);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (stepsToText (p->steps), stepsToText (v.steps));
    }
    // Some entries get only the first variant, and "Hymn Steps" gets neither, which is why Gospel
    // counts 9 and not 10 of the first kind.
    for (const char* none : { "Sunday Run 2", "Walk Down 2", "Roller Rink 2", "Shout Chorus 2", "Altar Call 2", "Hymn Steps 1", "Hymn Steps 2" })
        EXPECT_EQ (find (none), nullptr) << none;

    // Every variant follows its base directly, one or two steps longer, the same number of beats.
    const auto& lib = factoryLibrary();
    for (size_t i = 1; i < lib.size(); ++i)
    {
        const auto& p = lib[i];
        // Highlife has no variants, and its "Rising Bass 2" would be taken for one by its ending.
        if (p.genre == "Highlife")
            continue;
        const int extra = p.name.endsWith (" 1") ? 1 : (p.name.endsWith (" 2") ? 2 : 0);
        if (extra == 0)
            continue;
        // The number in the name is also the distance back to the base: "Four Chord Lift 2" at
        // index 2 leads to index 0. This holds only while a second variant comes right after the
        // first.
        const auto& parent = lib[i - (size_t) extra];
        SCOPED_TRACE (p.name);
        EXPECT_EQ (parent.name + " " + juce::String (extra), p.name);
        EXPECT_EQ (p.steps.size(), parent.steps.size() + (size_t) extra);
        // The added chords lengthen nothing: 4 + 4 + 4 + 4 beats become 4 + 4 + 4 + 2 + 2, still
        // 16.
        EXPECT_DOUBLE_EQ (totalBeats (p.steps), totalBeats (parent.steps));
    }
}
