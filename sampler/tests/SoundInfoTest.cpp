// What sound files' names tell: drum kinds by name and folder, and note names.

#include "sampler/import/SoundInfo.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
TEST (SoundInfo, DrumKindsFromTheNameThenTheFolders)
{
    using namespace soundinfo;
    // Separators, case and plurals vary on purpose: the backslash path must split into folders
    // like the slashed ones, and "Kicks" must count as kick. "Open Hat 2" has to come out as
    // openHat although it also holds the word "Hat".
    const std::pair<const char*, int> cases[] = {
        { "/kits/808/Kick 01.wav", kick },
        { "/kits/808/BD_hard.wav", kick },
        { "/kits/808/Snare-tight.wav", snare },
        { "/kits/808/Closed Hat.wav", closedHat },
        { "/kits/808/HH_03.wav", closedHat },
        { "/kits/808/Open Hat 2.wav", openHat },
        { "/kits/808/OHH.wav", openHat },
        { "/kits/808/Crash.aif", cymbal },
        { "/kits/808/Low Tom.wav", tom },
        { "/kits/808/Shaker.wav", percussion },
        { "/kits/Kicks/01.wav", kick },                 // only the folder tells
        { "C:\\Samples\\Hats\\open hat 1.wav", openHat }, // the name first
        { "/kits/Hats/Snare.wav", snare },
        { "/sounds/Pad Long.wav", none },
        { "/sounds/hatchback.wav", none },              // words, not letters inside words
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ (kindFromName (path), kind) << path;
}

TEST (SoundInfo, NoteNamesStandingAloneInTheFileName)
{
    // The expected numbers are 12 * (octave + 1) + semitone, with C4 at 60: F#1 is 24 + 6 = 30,
    // and A-1 is 0 + 9 = 9, its minus belonging to the octave. B#3 keeps its letter's octave, 48 +
    // 12 = 60. G9 is the top at 127; A9 would be 129, so it gives -1, as does a name with no note.
    const std::pair<const char*, int> cases[] = {
        { "/s/Piano C4.wav", 60 }, { "/s/bass_F#1.wav", 30 }, { "/s/Pad Eb3.aif", 51 }, { "/s/Lead A-1.wav", 9 },
        { "/s/Strings (G2).wav", 43 }, { "/s/Bell_B#3.wav", 60 }, { "/s/C4/Kick.wav", -1 }, { "/s/Cello.wav", -1 },
        { "/s/Take 4.wav", -1 }, { "/s/G9.wav", 127 }, { "/s/A9.wav", -1 }, { "/s/Abc3.wav", -1 },
    };
    for (const auto& [path, note] : cases)
        EXPECT_EQ (soundinfo::noteFromName (path), note) << path;
}
} // namespace qv::sampler
