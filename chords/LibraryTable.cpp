// The written-out part of the built-in library, in library order: a first pass over every genre,
// then a second one over every genre but Highlife (whose variants are written out here too).
// Step notation: S (root, suffix, beats) is a chord, B (root, suffix, bass, beats) a slash chord.

#include "chords/Library.h"

namespace qv::chords::prog
{
namespace
{
// The root is a pitch class that makeStep folds into -5..6 before adding the suffix's intervals,
// so chords sit around note 0 instead of climbing with the root: S (7, "M", 4) becomes -5, -1, 2
// and S (5, "M", 4) becomes 5, 9, 12. The suffix has to match a row of the suffix table in
// Progression.cpp character for character, upper and lower case included, since "M7" and "m7" are
// different chords. A suffix without a row raises no error: the step comes back without notes but
// with its length, a silent gap in the progression.
Step S (int root, const char* suffix, double beats) { return makeStep (root, suffix, beats); }
// The bass comes before the beats, and both are plain numbers, so a swapped pair still compiles: B
// (0, "7", 4, 2) is a chord over pitch class 4 for two beats. makeSlashStep drops the chord's own
// notes of the bass's class and puts the bass below what is left, so this example goes from 0, 4,
// 7, 10 to -8, 0, 7, 10. The bass need not belong to the chord: B (5, "M", 7, 4) keeps all three
// upper notes and gives -5, 5, 9, 12.
Step B (int root, const char* suffix, int bass, double beats) { return makeSlashStep (root, suffix, bass, beats); }

// One row of the table below. Rows are filled by position, so the order of the fields is part of
// the notation: genre and name have the same type, and exchanging them in a row or in this struct
// would compile and only show up as a progression filed under the wrong genre. A field added here
// should go after the steps, or every row has to change with it.
struct Entry
{
    // Both texts point at string literals, which live as long as the program, so a row neither
    // owns nor frees them.
    const char* genre;
    const char* name;
    // Owned by the row. The braces of a row call S and B from left to right, and that order is the
    // playing order. Since the beats carry no start times, moving or resizing one step shifts
    // everything that follows it in the progression.
    std::vector<Step> steps;
};
} // namespace

// Builds the whole list anew on each call and hands it to the caller by value: nothing is cached
// here, and the table itself is gone when the function returns. Each call therefore allocates
// memory for every row twice, once for the table and once for the list, which makes it work for
// set-up and not for the audio thread. A caller that needs the library repeatedly should keep the
// result.
std::vector<Progression> baseLibrary()
{
    // Row order is list order. Beats add up to whole 4-beat bars: 16 in every row except Praise
    // Break with 8 and Hymn Steps with 28. A new row should keep to whole bars so that its loop
    // comes round on a bar line. insertPassingChord refuses lists of more than six steps, so Hymn
    // Steps, with seven, cannot take a passing chord from it. The written-out Highlife variants
    // keep the length of their original: Backbone 1 splits the last chord's 4 beats into 2 and 2
    // and still lasts 16.
    const Entry entries[] = {
        { "Pop", "Four Chord Lift", { S (0, "M", 4), S (7, "M", 4), S (9, "m", 4), S (5, "M", 4) } },
        { "Pop", "Heartbreak", { S (9, "m", 4), S (5, "M", 4), S (0, "M", 4), S (7, "M", 4) } },
        { "Pop", "Bright Side", { S (0, "add9", 4), S (4, "m7", 4), S (5, "M7", 4), S (7, "sus4", 4) } },
        { "Pop", "Open Road", { S (5, "M7", 4), S (7, "M", 4), S (9, "m7", 4), S (0, "add9", 4) } },
        { "Pop", "Stadium", { S (0, "M", 4), S (9, "m", 4), S (5, "M", 4), S (7, "M", 4) } },
        { "Afro House", "Desert Night", { S (0, "m9", 8), S (10, "9sus4", 8) } },
        { "Afro House", "Tribal Vamp", { S (0, "m7", 4), S (3, "M7", 4), S (10, "sus2", 4), S (5, "m7", 4) } },
        { "Afro House", "Sunrise Ritual", { S (0, "m9", 4), S (8, "M9", 4), S (3, "M9", 4), S (10, "69", 4) } },
        { "Afro House", "Long Walk", { S (0, "m11", 8), S (8, "M7", 4), S (10, "9sus4", 4) } },
        { "Amapiano", "Log Drum Soul", { S (2, "m9", 4), S (7, "13", 4), S (0, "M9", 4), S (9, "m9", 4) } },
        { "Amapiano", "Step Down", { S (5, "M9", 4), S (4, "m7", 4), S (2, "m9", 4), S (0, "M9", 4) } },
        { "Amapiano", "Township Keys", { S (9, "m9", 4), S (2, "m9", 4), S (7, "9sus4", 4), S (0, "M9", 4) } },
        { "Amapiano", "Late Night Piano", { S (0, "m9", 4), S (5, "m9", 4), S (10, "9sus4", 4), S (3, "M7", 4) } },
        { "Amapiano", "Private Groove", { S (2, "m9", 8), S (4, "m7", 4), S (5, "M9", 4) } },
        { "Highlife", "Backbone", { S (0, "M", 4), S (5, "M", 4), S (7, "7", 4), S (0, "M", 4) } },
        { "Highlife", "Backbone 1", { S (0, "M", 4), S (5, "M", 4), S (7, "7", 4), S (0, "M", 2), S (0, "7", 2) } },
        { "Highlife", "Backbone 2", { S (0, "M", 4), S (5, "M", 2), S (6, "dim7", 2), S (7, "7", 4), S (0, "M", 2), S (0, "7", 2) } },
        { "Highlife", "Guitar Band Groove", { S (0, "7", 2), S (2, "m7", 2), B (0, "7", 4, 2), S (5, "6", 2), S (7, "7", 4), S (0, "M", 4) } },
        { "Highlife", "Guitar Band Groove 1", { S (0, "7", 2), S (2, "m7", 2), B (0, "7", 4, 2), S (5, "6", 2), S (6, "dim7", 2), S (7, "7", 2), S (0, "M", 4) } },
        { "Highlife", "Dance Band", { S (0, "M", 4), S (9, "m", 4), S (2, "m", 4), S (7, "7", 4) } },
        { "Highlife", "Dance Band 1", { S (0, "M", 4), S (9, "m", 2), S (9, "7", 2), S (2, "m", 4), S (7, "7", 4) } },
        { "Highlife", "Dance Band 2", { S (0, "M", 2), S (4, "7", 2), S (9, "m", 2), S (9, "7", 2), S (2, "m", 4), S (7, "7", 4) } },
        { "Highlife", "Golden Turnaround", { S (0, "M9", 4), S (9, "m9", 4), S (2, "m7", 4), S (7, "13", 4) } },
        { "Highlife", "Golden Turnaround 1", { S (0, "M9", 4), S (9, "m9", 2), S (9, "13", 2), S (2, "m7", 4), S (7, "13", 4) } },
        { "Highlife", "Golden Turnaround 2", { S (0, "M9", 4), S (9, "m9", 2), S (9, "13", 2), S (2, "m7", 4), S (7, "13", 2), S (1, "9", 2) } },
        { "Highlife", "Praise Road", { S (0, "M", 4), S (9, "m", 4), S (5, "M", 4), S (7, "7", 4) } },
        { "Highlife", "Praise Road 1", { S (0, "M", 4), S (9, "m", 4), S (5, "M", 2), S (6, "dim7", 2), S (7, "7", 4) } },
        { "Highlife", "Praise Road 2", { S (0, "M", 2), S (4, "7", 2), S (9, "m", 4), S (5, "M", 2), S (6, "dim7", 2), S (7, "7", 4) } },
        { "Highlife", "Rising Bass", { S (5, "6", 4), S (6, "dim7", 4), B (0, "M", 7, 4), S (7, "7", 4) } },
        { "Highlife", "Rising Bass 1", { S (5, "6", 4), S (6, "dim7", 4), B (0, "M", 7, 4), S (7, "7", 2), S (0, "7", 2) } },
        { "Highlife", "Rising Bass 2", { S (5, "6", 4), S (6, "dim7", 4), B (0, "M", 7, 2), S (2, "m7", 2), S (7, "7", 2), S (0, "7", 2) } },
        { "New R&B", "Velvet Room", { S (5, "M9", 4), S (4, "m7", 4), S (2, "m9", 4), S (7, "9sus4", 4) } },
        { "New R&B", "Two Chord Mood", { S (9, "m9", 8), S (5, "M9", 8) } },
        { "New R&B", "Smooth Turn", { S (2, "m9", 4), S (7, "13", 4), S (0, "M9", 4), S (0, "M13", 4) } },
        { "New R&B", "Dark Silk", { S (0, "m9", 4), S (8, "M7", 4), S (10, "9sus4", 4), S (7, "7#9", 4) } },
        { "New R&B", "After Hours", { S (4, "m7", 4), S (9, "m9", 4), S (2, "m9", 4), S (7, "13", 4) } },
        { "80s", "Neon Drive", { S (0, "M", 4), S (10, "M", 4), S (5, "M", 4), S (0, "M", 4) } },
        { "80s", "Power Ballad", { S (0, "add9", 4), S (7, "sus4", 4), S (9, "m7", 4), S (5, "M7", 4) } },
        { "80s", "Quiet Storm", { S (5, "M7", 4), S (4, "m7", 4), S (2, "m7", 4), S (0, "M7", 4) } },
        { "80s", "Funk Vamp", { S (2, "m7", 8), S (7, "9", 8) } },
        { "80s", "City Lights", { S (9, "m7", 4), S (5, "M7", 4), S (7, "M", 4), S (4, "m7", 4) } },
        { "90s", "New Jack", { S (0, "m7", 4), S (5, "9", 4), S (0, "m7", 4), S (5, "9", 4) } },
        { "90s", "Slow Jam", { S (5, "M9", 4), S (7, "13", 4), S (4, "m7", 4), S (9, "m9", 4) } },
        { "90s", "Swing Groove", { S (0, "m9", 4), S (10, "9sus4", 4), S (8, "M7", 4), S (7, "7#9", 4) } },
        { "90s", "Ballad Keys", { S (0, "M7", 4), S (2, "m7", 4), S (4, "m7", 4), S (5, "M7", 4) } },
        { "90s", "Hip Hop Soul", { S (9, "m7", 8), S (2, "m9", 8) } },
        { "2000s", "Club Night", { S (9, "m7", 8), S (5, "M7", 8) } },
        { "2000s", "Radio R&B", { S (0, "M", 4), S (9, "m7", 4), S (5, "M7", 4), S (7, "sus4", 4) } },
        { "2000s", "Bounce", { S (0, "m7", 4), S (8, "M7", 4), S (3, "M7", 4), S (10, "M", 4) } },
        { "2000s", "Soul Revival", { S (2, "m9", 4), S (7, "9", 4), S (4, "m7", 4), S (9, "m7", 4) } },
        { "Gospel", "Sunday Run", { S (5, "M9", 2), S (4, "m7", 2), S (9, "7", 2), S (2, "m9", 2), S (7, "13", 4), S (0, "M9", 4) } },
        { "Gospel", "Church Two Five", { S (2, "m9", 4), S (7, "13", 4), S (0, "69", 8) } },
        { "Gospel", "Back Door Home", { S (5, "m7", 4), S (10, "9", 4), S (0, "M9", 8) } },
        { "Gospel", "Praise Break", { S (0, "7", 2), S (5, "9", 2), S (0, "7", 2), S (7, "7#9", 2) } },
        { "Gospel", "Hymn Steps", { S (0, "M", 4), S (5, "M", 4), S (4, "m7", 4), S (9, "m7", 4), S (2, "m7", 4), S (7, "sus4", 4), S (0, "M", 4) } },
        { "House", "Classic Stab", { S (0, "m7", 8), S (5, "m7", 8) } },
        { "House", "Piano Anthem", { S (9, "m7", 4), S (5, "M7", 4), S (0, "M", 4), S (7, "M", 4) } },
        { "House", "Organ Vamp", { S (0, "m7", 4), S (10, "M", 4), S (0, "m7", 4), S (10, "M", 4) } },
        { "House", "Garage Shuffle", { S (4, "m7", 4), S (9, "m9", 4), S (2, "m9", 4), S (7, "13", 4) } },
        { "House", "Warehouse", { S (0, "m9", 8), S (3, "M7", 8) } },
        { "Soulful", "Uplift", { S (5, "M9", 4), S (7, "9sus4", 4), S (4, "m7", 4), S (9, "m9", 4) } },
        { "Soulful", "Warm Hands", { S (2, "m9", 4), S (4, "m7", 4), S (5, "M9", 4), S (7, "13", 4) } },
        { "Soulful", "Sunshine Keys", { S (0, "M9", 4), S (9, "m9", 4), S (2, "m9", 4), S (7, "9sus4", 4) } },
        { "Soulful", "Spiritual", { S (5, "M7", 4), S (0, "M9", 4), S (2, "m7", 4), S (10, "9", 4) } },
        { "Deep", "Deep Minor", { S (0, "m9", 8), S (8, "M9", 8) } },
        { "Deep", "Late Hours", { S (0, "m11", 4), S (10, "9sus4", 4), S (8, "M9", 4), S (7, "m7", 4) } },
        { "Deep", "Dub Chords", { S (0, "m9", 8), S (5, "m9", 8) } },
        { "Deep", "Basement", { S (0, "m7", 4), S (3, "M9", 4), S (5, "m9", 4), S (10, "9sus4", 4) } },
        { "Old Skool", "Rare Groove", { S (2, "m7", 8), S (7, "9", 8) } },
        { "Old Skool", "Sixties Soul", { S (0, "M", 4), S (9, "m", 4), S (5, "M", 4), S (7, "7", 4) } },
        { "Old Skool", "Disco Strut", { S (0, "m7", 4), S (5, "9", 4), S (0, "m7", 4), S (5, "9", 4) } },
        { "Old Skool", "Seventies Lounge", { S (0, "M7", 4), S (9, "m7", 4), S (2, "m7", 4), S (7, "7", 4) } },
        { "Pop", "Night Drive", { S (0, "m", 4), S (8, "M", 4), S (3, "M", 4), S (10, "M", 4) } },
        { "Pop", "Slow Rise", { S (5, "M", 4), S (7, "M", 4), S (4, "m", 4), S (9, "m", 4) } },
        { "Pop", "Walk Down", { S (0, "M", 2), B (7, "M", 11, 2), S (9, "m", 2), B (9, "m", 7, 2), S (5, "M", 4), S (7, "sus4", 4) } },
        { "Pop", "Borrowed Light", { S (0, "M", 4), S (5, "M", 4), S (5, "m", 4), S (0, "M", 4) } },
        { "Pop", "Big Chorus", { S (9, "m", 4), S (5, "M", 4), S (0, "M", 4), B (7, "M", 11, 4) } },
        { "Pop", "Sus Glow", { S (0, "sus2", 4), S (7, "sus4", 4), S (9, "m7", 4), S (5, "add9", 4) } },
        { "Afro House", "Dorian Path", { S (0, "m11", 8), S (5, "9", 8) } },
        { "Afro House", "Phrygian Sun", { S (0, "m7", 4), S (1, "M7", 4), S (0, "m7", 4), S (10, "m7", 4) } },
        { "Afro House", "Fire Circle", { S (0, "m9", 4), S (10, "M", 4), S (8, "M7", 4), S (10, "sus4", 4) } },
        { "Afro House", "Rain Drum", { S (0, "sus2", 4), S (3, "M9", 4), S (5, "sus2", 4), S (7, "m7", 4) } },
        { "Afro House", "Night Market", { S (0, "m7", 2), S (3, "69", 2), S (10, "9sus4", 4), S (8, "M9", 4), S (7, "7#9", 4) } },
        { "Amapiano", "Lamp Light", { S (5, "M7", 4), S (4, "m7", 4), S (9, "m7", 4), S (2, "m9", 2), S (7, "9sus4", 2) } },
        { "Amapiano", "Soft Life", { S (0, "M9", 4), S (4, "m7", 4), S (5, "M9", 4), S (5, "m9", 4) } },
        { "Amapiano", "Rooftop", { S (9, "m9", 8), S (7, "13", 4), S (5, "M9", 4) } },
        { "Amapiano", "Slow Whine", { S (0, "m11", 4), S (3, "M9", 4), S (8, "M9", 4), S (7, "m7", 4) } },
        { "Amapiano", "Taxi Rank", { S (10, "M9", 4), S (9, "m7", 4), S (8, "M7", 4), S (7, "m7", 4) } },
        { "New R&B", "Candle Room", { S (0, "M9", 4), S (0, "m9", 4), S (5, "M9", 4), S (5, "m9", 4) } },
        { "New R&B", "Late Text", { S (9, "m9", 4), S (8, "M9", 4), S (7, "m7", 4), S (6, "m7b5", 4) } },
        { "New R&B", "Ghost Note", { S (2, "m11", 8), S (1, "M7", 8) } },
        { "New R&B", "Satin", { S (4, "m7", 4), S (3, "dim7", 4), S (2, "m9", 4), S (7, "13", 4) } },
        { "New R&B", "Blue Hour", { S (5, "M7", 4), S (10, "9", 4), S (9, "m7", 4), S (8, "M7", 4) } },
        { "80s", "Synth Heart", { S (9, "m", 4), S (7, "M", 4), S (5, "M", 4), S (7, "M", 4) } },
        { "80s", "Arcade", { S (0, "m", 4), S (10, "M", 4), S (8, "M", 4), S (10, "M", 4) } },
        { "80s", "Neon Rain", { S (0, "sus2", 4), S (10, "sus2", 4), S (8, "sus2", 4), S (10, "sus2", 4) } },
        { "80s", "Mirror Ball", { S (2, "m7", 4), S (4, "m7", 4), S (5, "M7", 4), S (7, "sus4", 2), S (7, "M", 2) } },
        { "80s", "Highway Glow", { S (0, "M", 4), S (4, "m", 4), S (5, "M", 4), S (5, "m", 4) } },
        { "90s", "Bounce Back", { S (9, "m9", 8), S (4, "m7", 8) } },
        { "90s", "Velvet Jam", { S (5, "M9", 4), S (4, "m7", 4), S (2, "m7", 4), S (1, "M7", 4) } },
        { "90s", "Window Seat", { S (0, "M9", 4), S (10, "9", 4), S (9, "m7", 4), S (8, "M7", 4) } },
        { "90s", "Roller Rink", { S (2, "m7", 2), S (7, "9", 2), S (4, "m7", 2), S (9, "7", 2), S (2, "m9", 4), S (7, "13", 4) } },
        { "90s", "Corner Store", { S (0, "m9", 4), S (3, "M9", 4), S (10, "9sus4", 4), S (5, "m9", 4) } },
        { "2000s", "Flip Phone", { S (0, "m", 4), S (8, "M", 4), S (10, "M", 4), S (0, "m", 4) } },
        { "2000s", "Club Lights", { S (9, "m", 8), S (7, "M", 4), S (5, "M", 4) } },
        { "2000s", "Mixtape", { S (4, "m7", 4), S (5, "M7", 4), S (7, "M", 4), S (9, "m7", 4) } },
        { "2000s", "Video Set", { S (2, "m7", 4), S (9, "m7", 4), S (5, "M7", 4), S (4, "7#9", 4) } },
        { "2000s", "Snap Back", { S (0, "m7", 2), S (10, "M", 2), S (8, "M7", 4), S (7, "7", 8) } },
        { "Gospel", "Shout Chorus", { S (0, "M", 2), B (0, "7", 4, 2), S (5, "M", 2), S (6, "dim7", 2), B (0, "M", 7, 4), S (7, "7", 4) } },
        { "Gospel", "Altar Call", { S (5, "M9", 4), S (4, "m7", 2), S (9, "m7", 2), S (2, "m9", 4), S (7, "9sus4", 2), S (7, "13", 2) } },
        { "Gospel", "Morning Glory", { S (0, "69", 4), S (4, "7#9", 4), S (9, "m9", 4), S (7, "m7", 2), S (0, "9", 2) } },
        { "Gospel", "Testimony", { S (5, "M7", 4), B (5, "M", 7, 4), S (4, "m7", 4), S (9, "7", 4) } },
        { "Gospel", "Valley Low", { S (9, "m9", 4), S (2, "9", 4), S (7, "m9", 4), S (0, "9", 4) } },
        { "House", "Ten O Clock", { S (0, "m9", 8), S (10, "M7", 8) } },
        { "House", "Disco Floor", { S (2, "m7", 4), S (7, "9", 4), S (0, "M7", 4), S (9, "m7", 4) } },
        { "House", "Organ Lift", { S (0, "m7", 4), S (5, "m7", 4), S (10, "9", 4), S (3, "M7", 4) } },
        { "House", "Strobe", { S (9, "m7", 8), S (2, "9", 8) } },
        { "House", "Sunrise Set", { S (5, "M7", 4), S (7, "6", 4), S (4, "m7", 4), S (9, "m9", 4) } },
        { "Soulful", "Grace Notes", { S (0, "M9", 4), S (2, "m9", 2), S (4, "m7", 2), S (5, "M9", 4), S (7, "13", 4) } },
        { "Soulful", "Open Arms", { S (5, "M9", 4), S (0, "M9", 4), S (10, "9", 4), S (9, "m7", 4) } },
        { "Soulful", "Sweet Water", { S (9, "m9", 4), S (7, "13", 4), S (5, "M9", 4), S (4, "7#9", 4) } },
        { "Soulful", "Heaven Sent", { S (2, "m11", 8), S (7, "13", 8) } },
        { "Soulful", "Front Porch", { S (0, "69", 4), S (9, "m9", 4), S (5, "M7", 4), S (5, "m9", 4) } },
        { "Deep", "Fog Lights", { S (0, "m9", 8), S (2, "m7", 8) } },
        { "Deep", "Underground", { S (0, "m7", 4), S (3, "M7", 4), S (1, "M7", 4), S (0, "m7", 4) } },
        { "Deep", "Low Ceiling", { S (5, "m9", 4), S (3, "M9", 4), S (0, "m11", 8) } },
        { "Deep", "Cold Water", { S (0, "m9", 4), S (7, "m7", 4), S (8, "M9", 4), S (10, "9sus4", 4) } },
        { "Deep", "Slow Burn", { S (0, "sus2", 8), S (8, "sus2", 8) } },
        { "Old Skool", "Boogie Down", { S (4, "m7", 8), S (9, "9", 8) } },
        { "Old Skool", "Rollerskate", { S (0, "M7", 4), S (2, "m7", 4), S (4, "m7", 4), S (2, "m7", 4) } },
        { "Old Skool", "Sixties Step", { S (0, "M", 4), S (4, "m", 4), S (5, "M", 4), S (7, "7", 4) } },
        { "Old Skool", "Velvet Booth", { S (5, "M7", 4), S (4, "7", 4), S (9, "m7", 4), S (7, "9sus4", 4) } },
        { "Old Skool", "Two Chord Strut", { S (0, "7", 8), S (5, "7", 8) } },
    };

    // Filled from the table in one pass and returned whole, with one progression for each row.
    std::vector<Progression> list;
    // The number of rows is known, so one allocation holds all 133 progressions and none has to be
    // moved to a larger block while the list grows. The count follows the table by itself, so
    // adding or removing a row needs no change here.
    list.reserve (std::size (entries));
    // Takes the rows as they stand, without sorting, grouping or merging. Genres therefore come up
    // twice, once for each pass of the table, and code that wants one genre has to look through
    // the whole list instead of stopping at the first change of genre. Rows with equal steps are
    // kept too: Funk Vamp and Rare Groove both play 2 "m7" and 7 "9" for 8 beats each, and differ
    // only in genre and name.
    for (const auto& e : entries)
    {
        // A new object for every row, so nothing carries over from the row before, whose
        // progression has been moved from. Members not set below keep the defaults of Progression.
        Progression p;
        p.genre = e.genre;
        p.name = e.name;
        // The table is const, so this is a full copy of the steps and their notes. The progression
        // has to own them, because the rows are destroyed when the function returns.
        p.steps = e.steps;
        // Moving passes the freshly copied steps on to the list instead of copying them a second
        // time. The object is not read again after this, and the next pass starts with a new one.
        list.push_back (std::move (p));
    }
    return list;
}
} // namespace qv::chords::prog
