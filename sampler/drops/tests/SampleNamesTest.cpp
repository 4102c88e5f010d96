// What file names say about notes, layers and takes, and the instrument the automap makes of them.

#include "sampler/drops/SampleNames.h"

#include <gtest/gtest.h>

namespace qv::sampler::importer
{
// A note is (octave + 1) * 12 plus its place in the octave, so C3 is 4 * 12 = 48 and E#4 is 60 + 5
// = 65. The result has to lie in 0 to 127: G9 is 127, while A9 would be 129 and Cb-1 would be -1.
// The octave is required, and one accidental at most is read, with "s" accepted as a sharp.
TEST (DropNames, NoteWords)
{
    const std::pair<const char*, int> cases[] = {
        { "C3", 48 },   { "c3", 48 },  { "Bb2", 46 }, { "Cs3", 49 }, { "C#3", 49 }, { "C-1", 0 },  { "G9", 127 },
        { "A9", -1 },   { "Eb", -1 },  { "C10", -1 }, { "Cb", -1 },  { "Ab-1", 8 }, { "Cb-1", -1 }, { "B-1", 11 }, { "H3", -1 },
        { "C", -1 },    { "C3x", -1 }, { "Db-", -1 }, { "Bbb3", -1 }, { "E#4", 65 },
    };
    for (const auto& [word, note] : cases)
        EXPECT_EQ (parseNoteWord (word), note) << word;
}

TEST (DropNames, SampleNameFields)
{
    struct Case
    {
        const char* name;
        // -1 means the name says nothing about that field. velocity is a number the name states,
        // while layer is a rank that orders samples from soft to loud, so ppp is 0 and mf is 4.
        int note, velocity, layer, roundRobin;
        bool release;
    };
    const Case cases[] = {
        { "Piano C3.wav", 48, -1, -1, -1, false },
        { "Piano_060_mf.wav", 60, -1, 4, -1, false },          // three digits name a note
        { "Piano 128.wav", -1, -1, -1, -1, false },            // ... up to 127
        { "Piano C3 vel80.wav", 48, 80, -1, -1, false },
        { "Piano C3 vel 0.wav", 48, 1, -1, -1, false },        // a velocity is at least 1
        { "Piano C3 vel999.wav", 48, 127, -1, -1, false },
        { "Piano C3 v2 rr3.wav", 48, -1, 2, 3, false },
        { "Piano C3 take 2.wav", 48, -1, -1, 2, false },
        { "Piano C3 hard b.wav", 48, -1, 2, 2, false },        // a last single letter is a take
        { "b Piano.wav", -1, -1, -1, -1, false },
        { "Piano C3 rel.wav", 48, -1, -1, -1, true },
        { "Organ (G2) [release].aif", 43, -1, -1, -1, true },
        { "pianoC3.wav", 48, -1, -1, -1, false },              // a note run into a word
        { "kick2C3.wav", -1, -1, -1, -1, false },              // ... but not after a digit
        { "Strings-A#1-ppp.flac", 34, -1, 0, -1, false },
        { "C3 D3.wav", 48, -1, -1, -1, false },                // the first note counts
        { "Snare.wav", -1, -1, -1, -1, false },
        { "a.b.C3.wav", 48, -1, -1, -1, false },               // only the last "." ends the name
    };
    for (const auto& c : cases)
    {
        const auto info = parseSampleName (c.name);
        EXPECT_EQ (info.note, c.note) << c.name;
        EXPECT_EQ (info.velocity, c.velocity) << c.name;
        EXPECT_EQ (info.layer, c.layer) << c.name;
        EXPECT_EQ (info.roundRobin, c.roundRobin) << c.name;
        EXPECT_EQ (info.release, c.release) << c.name;
    }
}

namespace
{
// The paths lead to no real files: the map is made from the names alone, so nothing has to exist
// on disk.
juce::StringArray pathsOf (std::initializer_list<const char*> names)
{
    juce::StringArray paths;
    for (auto* n : names)
        paths.add (juce::String ("/s/") + n);
    return paths;
}

// Finds the first zone whose path ends with the name, or null. The pointer leads into the map's
// own list, so the map has to outlive it; the tests keep theirs in a local variable for that
// reason.
const NameMapZone* zoneOf (const NameMap& map, const juce::String& name)
{
    for (const auto& z : map.zones)
        if (z.path.endsWith (name))
            return &z;
    return nullptr;
}
} // namespace

TEST (DropNames, WhenTheAutomapTakesADrop)
{
    struct Case
    {
        const char* what;
        juce::StringArray paths;
        bool maps;
    };
    // 7 named files of 10 are enough and 6 are not, though both drops have the same three notes.
    // The next two rows have a note in each name but fail on the count of distinct notes: three
    // are needed, and the one with just a release sample doesn't count.
    const Case cases[] = {
        { "7 of 10 named, 3 notes",
          pathsOf ({ "p C3.wav", "p E3.wav", "p G3.wav", "p C3 b.wav", "p E3 b.wav", "p G3 b.wav", "p C3 c.wav", "x1.wav", "x2.wav", "x3.wav" }),
          true },
        { "6 of 10 named",
          pathsOf ({ "p C3.wav", "p E3.wav", "p G3.wav", "p C3 b.wav", "p E3 b.wav", "p G3 b.wav", "x0.wav", "x1.wav", "x2.wav", "x3.wav" }),
          false },
        { "two distinct notes", pathsOf ({ "p C3.wav", "p E3.wav", "p C3 b.wav" }), false },
        { "releases do not count as notes", pathsOf ({ "p C3.wav", "p E3.wav", "p G3 rel.wav" }), false },
        { "nothing", {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (! mapByNames (c.paths).zones.empty(), c.maps) << c.what;
}

TEST (DropNames, KeyRangesSplitBetweenNeighbouringNotes)
{
    const auto map = mapByNames (pathsOf ({ "p G3.wav", "p C3.wav", "p E3.wav" }));
    ASSERT_EQ (map.zones.size(), 3u);
    // Borders lie halfway between neighbours, rounded down: 48 and 52 meet at 50, 52 and 55 at 53.
    // The outer notes reach to 0 and 127, so no key is left silent. The paths are given out of
    // order to show that the notes are sorted first.
    const std::tuple<const char*, int, int, int> expected[] = { { "p C3.wav", 0, 50, 48 }, { "p E3.wav", 51, 53, 52 }, { "p G3.wav", 54, 127, 55 } };
    for (const auto& [name, lo, hi, root] : expected)
    {
        const auto* z = zoneOf (map, name);
        ASSERT_NE (z, nullptr) << name;
        EXPECT_EQ (z->keyLow, lo) << name;
        EXPECT_EQ (z->keyHigh, hi) << name;
        EXPECT_EQ (z->root, root) << name;
        EXPECT_EQ (z->velocityLow, 1) << name;
        EXPECT_EQ (z->velocityHigh, 127) << name;
    }
    EXPECT_EQ (map.noteCount, 3);
    EXPECT_EQ (map.mostLayers, 1);
    EXPECT_EQ (describeNameMap (map), "3 notes, 1 loudness layer");
}

TEST (DropNames, VelocityLayersFromWordsAndFromNumbers)
{
    struct Case
    {
        const char* what;
        juce::StringArray paths;
        std::vector<std::tuple<const char*, int, int>> layers; // name, velocity low, high
    };
    // Layers named by words share the range evenly: 127 / 3 and 254 / 3, rounded down, end them at
    // 42 and 84. With stated velocities, each layer ends at its own number and the loudest is
    // stretched to 127, as vel100 shows. Two takes at vel50 are one layer, so that row also has
    // three.
    const Case cases[] = {
        { "dynamics words", pathsOf ({ "p C3 ff.wav", "p C3 pp.wav", "p C3 mf.wav", "p E3.wav", "p G3.wav" }),
          { { "p C3 pp.wav", 1, 42 }, { "p C3 mf.wav", 43, 84 }, { "p C3 ff.wav", 85, 127 }, { "p E3.wav", 1, 127 } } },
        { "explicit velocities", pathsOf ({ "p C3 vel127.wav", "p C3 vel40.wav", "p C3 vel80.wav", "p E3.wav", "p G3.wav" }),
          { { "p C3 vel40.wav", 1, 40 }, { "p C3 vel80.wav", 41, 80 }, { "p C3 vel127.wav", 81, 127 } } },
        { "two takes of one velocity", pathsOf ({ "p C3 vel50.wav", "p C3 vel50 rr2.wav", "p C3 vel90.wav", "p C3 vel100.wav", "p E3.wav", "p G3.wav" }),
          { { "p C3 vel50.wav", 1, 50 }, { "p C3 vel90.wav", 51, 90 }, { "p C3 vel100.wav", 91, 127 } } },
    };
    for (const auto& c : cases)
    {
        const auto map = mapByNames (c.paths);
        for (const auto& [name, lo, hi] : c.layers)
        {
            const auto* z = zoneOf (map, name);
            ASSERT_NE (z, nullptr) << c.what << ": " << name;
            EXPECT_EQ (z->velocityLow, lo) << c.what << ": " << name;
            EXPECT_EQ (z->velocityHigh, hi) << c.what << ": " << name;
        }
        EXPECT_EQ (map.mostLayers, 3) << c.what;
    }
}

TEST (DropNames, TakesOfOneLayerFormARoundRobinGroupInPathOrder)
{
    const auto map = mapByNames (pathsOf ({ "p C3 take 2.wav", "p C3 take 1.wav", "p E3.wav", "p G3.wav", "p G3 take 9.wav" }));
    ASSERT_EQ (map.zones.size(), 5u);
    // Takes are ordered by path, not by their place in the drop, where take 2 came first.
    EXPECT_TRUE (map.zones[0].path.endsWith ("take 1.wav"));
    EXPECT_TRUE (map.zones[1].path.endsWith ("take 2.wav"));
    EXPECT_EQ (map.zones[0].group, 1);
    EXPECT_EQ (map.zones[1].group, 1);
    // Group 0 means a sample with no other takes: E3 has nothing to alternate with and uses up no
    // group number.
    EXPECT_EQ (zoneOf (map, "p E3.wav")->group, 0);
    EXPECT_EQ (zoneOf (map, "p G3.wav")->group, 2); // groups count over the whole instrument
    EXPECT_EQ (zoneOf (map, "p G3 take 9.wav")->group, 2);
    // Counts the samples in a group, not the numbers in their names: "take 9" and the plain G3
    // file make two.
    EXPECT_EQ (map.mostTakes, 2);
    EXPECT_TRUE (describeNameMap (map).endsWith (", 2 takes each"));
}

TEST (DropNames, ReleaseSamplesFollowTheirNotesRanges)
{
    const auto map = mapByNames (pathsOf ({ "p C3.wav", "p E3.wav", "p G3.wav", "p E3 rel.wav", "p D3 rel.wav" }));
    const auto* onNote = zoneOf (map, "p E3 rel.wav");
    const auto* alone = zoneOf (map, "p D3 rel.wav");
    ASSERT_NE (onNote, nullptr);
    ASSERT_NE (alone, nullptr);
    EXPECT_TRUE (onNote->release);
    // The same range E3 has without releases. If the D3 release took part in the split, its border
    // with E3 would be at (50 + 52) / 2 = 51 and E3 would start at 52.
    EXPECT_EQ (onNote->keyLow, 51);
    EXPECT_EQ (onNote->keyHigh, 53);
    EXPECT_EQ (alone->keyLow, 50); // no other sample of D3: that key alone
    EXPECT_EQ (alone->keyHigh, 50);
    EXPECT_EQ (map.releaseCount, 2);
    EXPECT_EQ (map.noteCount, 3);
    EXPECT_EQ (describeNameMap (map), "3 notes, 1 loudness layer, release samples");
}
} // namespace qv::sampler::importer
