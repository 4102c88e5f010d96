// Notes and keys that names carry, roots from detected pitches, key labels and typed-key fits.

#include "sampler/drops/SoundKeys.h"

#include <gtest/gtest.h>

namespace qv::sampler::soundinfo
{
// Reading the name gives a pitch class and maybe an octave; the detected pitch can only move the
// result by whole octaves, never change the letter. The expected note is -1 when the name holds no
// usable note.
TEST (DropKeys, NotesFromNamesMeetTheDetectedPitch)
{
    struct Case
    {
        const char* name;
        // A fractional note number, so 60.1 is ten cents above note 60; -1 stands for no detected
        // pitch.
        float pitch;
        int note;
    };
    // With an octave written, the note is 12 * (octave + 1) + pitch class: G9 gives 120 + 7 = 127,
    // the top of the range, and A9 gives 129 and is refused. The accidental wraps within the
    // written octave, so Cb4 is 60 + 11 = 71, not 59. At pitch 55 the C at 60 is five semitones
    // off, which is already too far to move to.
    const Case cases[] = {
        { "Piano C3", -1.0f, 48 },     // file names read C3 as 48
        { "Piano C3", 60.1f, 60 },     // ... moved up an octave to meet the pitch
        { "Piano C3", 36.2f, 36 },     // ... or down
        { "Piano C3", 48.4f, 48 },
        { "Piano C3", 55.0f, 48 },     // too far from either octave: as written
        { "Bass Am", 45.3f, 45 },      // a key word: the A nearest the pitch
        { "Bass Am", -1.0f, 57 },      // ... or nearest 60
        { "Pad F# minor", 66.0f, 66 },
        { "Pad in the key of D", -1.0f, 62 },
        { "Key Eb", 52.0f, 51 },
        { "Lead Bsharp2", -1.0f, 36 }, // B# wraps to the C of the same octave number
        { "Lead Cb4", -1.0f, 71 },
        { "Lead Cs3", -1.0f, 49 },
        { "Lead C-2", 0.0f, -1 },      // below note 0
        { "Lead C-1", 0.0f, 0 },
        { "Lead G9", -1.0f, 127 },
        { "Lead A9", -1.0f, -1 },
        { "Loop 120bpm", -1.0f, -1 },
        { "Loop Bbpm", -1.0f, -1 },    // no B flat: bpm
        { "Drums E", -1.0f, -1 },      // a bare letter only in context
        { "C3 Piano D4", -1.0f, 62 },  // the last note named counts
        { "", -1.0f, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (noteFromName (c.name, c.pitch), c.note) << c.name << " at " << c.pitch;
}

// The second number is how many characters the letter and its accidental took, which tells a
// caller where an octave number would start. An accidental counts only if what follows allows it:
// "Fs2" is F sharp, but "Fs" and "Ebpm" stop after one letter.
TEST (DropKeys, NoteLettersAndNearestOctaves)
{
    const std::tuple<const char*, int, int> letters[] = {
        { "C", 0, 1 }, { "C#", 1, 2 }, { "Cb", 11, 2 }, { "B#", 0, 2 }, { "Dsharp", 3, 6 }, { "Eflat", 3, 5 },
        { "Ebpm", 4, 1 }, { "Fs2", 6, 2 }, { "Fs", 5, 1 }, { "c", -1, 0 }, { "H", -1, 0 },
    };
    for (const auto& [word, pc, used] : letters)
    {
        // Starts at a value no case expects, so the check also proves that the count is set to 0
        // when no letter is found.
        int u = -9;
        EXPECT_EQ (parseNoteLetter (word, u), pc) << word;
        EXPECT_EQ (u, used) << word;
    }
    EXPECT_EQ (nearestOctave (45.3f, 9), 45);
    // Without a pitch the search centres on 60: 57 is three away and 69 is nine.
    EXPECT_EQ (nearestOctave (-1.0f, 9), 57);
    EXPECT_EQ (nearestOctave (63.0f, 9), 57); // 6 below and 6 above: the lower
    EXPECT_EQ (nearestOctave (200.0f, 7), 127);
}

// Cents are the root less the pitch, times 100, so they turn negative when the sound is sharp of
// its root: 69.6 rounds to 70 and gives +40. A deviation of two cents, as at 61.98, is expected to
// come out as exactly 0, while four cents are kept.
TEST (DropKeys, RootsAndCentsFromAPitch)
{
    const std::tuple<float, int, float> cases[] = {
        { 60.1f, 60, -10.0f }, { 45.3f, 45, -30.0f }, { 61.98f, 62, 0.0f }, { 62.04f, 62, -4.0f }, 
        { 69.6f, 70, 40.0f },
    };
    for (const auto& [pitch, root, cents] : cases)
    {
        Zone z;
        rootFromPitch (z, pitch);
        EXPECT_EQ (z.root, root) << pitch;
        EXPECT_NEAR (z.cents, cents, 0.01f) << pitch;
    }
}

// Case matters here: "CM" is major and "Cm" minor, and "am" is no key, since it is also a plain
// word. A lone letter needs the word "key" beside it, and of two keys the last one counts.
TEST (DropKeys, KeysFromNames)
{
    struct Case
    {
        const char* name;
        int pc;
        bool minor;
    };
    const Case cases[] = {
        { "Am", 9, true },         { "Bass Am 120", 9, true },   { "F# minor", 6, true },   { "in the key of D", 2, false },
        { "CM", 0, false },        { "Cm", 0, true },            { "Ebmaj", 3, false },     { "Bb min", 10, true },
        { "Loop Bbpm", -1, false }, { "Drums", -1, false },      { "C", -1, false },        { "key C", 0, false },
        { "Dmajor Em", 4, true },  { "am", -1, false },
    };
    for (const auto& c : cases)
    {
        const auto key = keyFromName (c.name);
        EXPECT_EQ (key.pitchClass, c.pc) << c.name;
        // The mode means nothing without a pitch class, so it is compared only where a key is
        // expected.
        if (c.pc >= 0)
        {
            EXPECT_EQ (key.minor, c.minor) << c.name;
            EXPECT_TRUE (key.named) << c.name;
        }
        else
            EXPECT_FALSE (key.named) << c.name;
    }
}

// The relative key lies three semitones up from a minor root and nine up from a major one, modulo
// 12: A minor, 9 + 3 = 12, gives C. The flag picks the long label with the relative or the short
// one.
TEST (DropKeys, LabelsAndTypedKeyFits)
{
    EXPECT_EQ (keyLabel ({}, true), "");
    EXPECT_EQ (keyLabel ({ 0, false, true }, true), "C MAJOR . REL A MINOR");
    EXPECT_EQ (keyLabel ({ 9, true, true }, true), "A MINOR . REL C MAJOR");
    EXPECT_EQ (keyLabel ({ 2, true, true }, false), "D MIN");
    EXPECT_EQ (keyLabel ({ 1, false, false }, false), "Db MAJ");
    EXPECT_EQ (keyLabel ({ 8, true, false }, false), "G# MIN");

    const SoundKey aMinor { 9, true, true };
    // A fit of 2 is the same key, 1 its relative and 0 anything else, including text that is not
    // wholly a key. Unlike names of files, typed keys may be in lower case.
    const std::pair<const char*, int> typed[] = { { "am", 2 }, { "Cmaj", 1 }, { "C", 0 }, { "em", 0 }, { "", 0 }, { "a minor", 2 }, { "aminorxx", 0 } };
    for (const auto& [word, fit] : typed)
        EXPECT_EQ (keyFit (aMinor, word), fit) << word;
    EXPECT_EQ (keyFit ({}, "am"), 0);
    EXPECT_EQ (keyFit ({ 0, false, true }, "am"), 1);
}

// The cache outlives this test, so the random file name keeps the first lookup from meeting an
// entry left by an earlier run in the same process. No files are made: the paths serve only as
// names and cache keys.
TEST (DropKeys, AFilesKeyFromItsNameElseFromTheCache)
{
    const juce::String named = "/keys-test/Pad Am.wav", plain = "/keys-test/pad-" + juce::String (juce::Random::getSystemRandom().nextInt()) + ".wav";
    EXPECT_EQ (keyOfFile (plain).pitchClass, -1);
    rememberKey (plain, { 4, false, false });
    rememberKey (plain, { 7, true, false }); // a newer analysis replaces the older
    EXPECT_EQ (keyOfFile (plain), (SoundKey { 7, true, false }));
    rememberKey (named, { 2, false, false });
    EXPECT_EQ (keyOfFile (named), (SoundKey { 9, true, true })); // the name wins
    EXPECT_EQ (keyCacheCopy().at (plain), (SoundKey { 7, true, false }));
}

// Labels sit an octave below the reading of file names: 60 is shown as C3 (60 / 12 - 2 = 3), while
// noteFromName reads C3 as 48. Notes outside 0 to 127 are clamped first, so 200 is labelled as
// 127.
TEST (DropKeys, NoteNamesOfTheSampler)
{
    EXPECT_EQ (noteNameOf (60), "C3");
    EXPECT_EQ (noteNameOf (0), "C-2");
    EXPECT_EQ (noteNameOf (61), "C#3");
    EXPECT_EQ (noteNameOf (200), "G8");
    EXPECT_EQ (noteNameOf (-5), "C-2");
}
} // namespace qv::sampler::soundinfo
