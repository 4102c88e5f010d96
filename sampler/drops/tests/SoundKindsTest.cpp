// Drum kinds from the words of names and folders, from the sound itself, and the outputs by kind.

#include "sampler/drops/SoundKinds.h"
#include "sampler/kits/tests/KitsTestSupport.h"

#include <gtest/gtest.h>

namespace qv::sampler::soundinfo
{
// Words come out in lower case and in order, which lets later matching ignore case. A run of
// capitals stays whole, so "OH" is one word, and an extension is not stripped but becomes a word
// of its own.
TEST (DropKinds, WordsSplitAtCaseDigitsAndSigns)
{
    const std::pair<const char*, juce::StringArray> cases[] = {
        { "OpenHat_02", { "open", "hat", "02" } },
        { "808Kick", { "808", "kick" } },
        { "OH", { "oh" } },
        { "Kick-Hard (3).wav", { "kick", "hard", "3", "wav" } },
        { "snare2b", { "snare", "2", "b" } },
        { "", {} },
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ (splitWords (text), words) << text;
}

// The file name is searched first and the folders only when it names no kind. A hat is closed
// unless the name says open, and that word still counts when the hat itself comes from the folder.
// The result other means a word was recognised that is no drum, as in "Riser FX"; none means no
// word was, which leaves callers free to try something else.
TEST (DropKinds, KindsFromTheNameThenTheFolders)
{
    const std::pair<const char*, int> cases[] = {
        { "/kits/808/Kick 01.wav", kick },
        { "/kits/808/BD_hard.wav", kick },
        { "808Kick.wav", kick },
        { "/kits/808/Snare-tight.wav", snare },
        { "Clap 2.wav", snare },
        { "RimShot.wav", snare },
        { "/kits/808/Closed Hat.wav", closedHat },
        { "/kits/808/HH_03.wav", closedHat },
        { "CH.wav", closedHat },
        { "hatchback.wav", closedHat },                  // words are read by how they begin
        { "/kits/808/Open Hat 2.wav", openHat },
        { "OpenHat_02.wav", openHat },
        { "/kits/808/OHH.wav", openHat },
        { "OH.wav", openHat },
        { "Hi Open.wav", openHat },
        { "/kits/808/Crash.aif", cymbal },
        { "Ride.wav", cymbal },
        { "Open Ride.wav", cymbal },                     // cymbals come before hats
        { "/kits/808/Low Tom.wav", tom },
        { "/kits/808/Shaker.wav", percussion },
        { "Cowbell.wav", percussion },
        { "Riser FX.wav", other },
        { "/kits/Kicks/01.wav", kick },                  // only the folder tells
        { "C:\\Samples\\Hats\\open 1.wav", openHat },    // a folder of hats, "open" in the name
        { "Drums/Hats/o 2.wav", openHat },
        { "Drums/Hats/01.wav", closedHat },
        { "/kits/Hats/Snare.wav", snare },               // the name first
        { "/sounds/Pad Long.wav", none },
        { "", none },
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ (kindFromName (path), kind) << path;
}

// Two measures decide, length and zero-crossing rate. At 5000 Hz the length alone separates a
// closed hat (0.2 s), an open hat (0.8 s) and a cymbal (2 s); at 0.5 s, a rate of 100 Hz makes a
// kick and 800 Hz percussion.
TEST (DropKinds, KindsFromTheSound)
{
    struct Case
    {
        double seconds, zeroCrossHz;
        int kind;
    };
    const Case cases[] = {
        { 0.5, 100.0, kick },  { 3.0, 300.0, other },     { 0.2, 5000.0, closedHat }, { 0.8, 5000.0, openHat },
        { 2.0, 5000.0, cymbal }, { 0.3, 2000.0, snare },  { 0.8, 2000.0, percussion }, { 0.5, 800.0, percussion },
        { 1.2, 800.0, other },
    };
    for (const auto& c : cases)
    {
        auto s = kitstest::makeSample (c.seconds, 48000.0, [] (int, double) { return 0.1f; });
        // Set by hand once the sample exists, because a constant signal never crosses zero and
        // could not produce the rates in the table.
        s->zeroCrossHz = (float) c.zeroCrossHz;
        EXPECT_EQ (kindFromSound (*s), c.kind) << c.seconds << " s at " << c.zeroCrossHz << " Hz";
    }
}

// Out-of-range kinds are clamped to the nearest end, so -3 reads as the first name and 12 as the
// last. The flag asks for the plural.
TEST (DropKinds, NamesAndOutputsOfKinds)
{
    EXPECT_STREQ (kindName (-3, false), "kick");
    EXPECT_STREQ (kindName (3, true), "open hats");
    EXPECT_STREQ (kindName (6, true), "percussion");
    EXPECT_STREQ (kindName (12, true), "others");

    // Outputs are numbered from 1 and are fewer than the kinds: closed hats, open hats and cymbals
    // share 3. A path without a drum word, on a zone that has no sample either, lands on 6 with
    // the rest.
    const std::pair<const char*, int> byPath[] = {
        { "/d/Kick.wav", 1 }, { "/d/Snare.wav", 2 }, { "/d/Hat.wav", 3 }, { "/d/OH.wav", 3 }, { "/d/Ride.wav", 3 },
        { "/d/Tom.wav", 4 },  { "/d/Conga.wav", 5 }, { "/d/Vox.wav", 6 }, { "/d/Pad.wav", 6 },
    };
    for (const auto& [path, output] : byPath)
    {
        Zone z;
        z.path = path;
        EXPECT_EQ (outputForKind (z), output) << path;
    }
    // At 0.2 s and 6000 Hz the sound reads as a closed hat, hence output 3.
    Zone unnamed; // no drum word: the sound decides
    unnamed.path = "/d/take.wav";
    unnamed.sample = kitstest::makeSample (0.2, 48000.0, [] (int, double) { return 0.1f; });
    unnamed.sample->zeroCrossHz = 6000.0f;
    EXPECT_EQ (outputForKind (unnamed), 3);
}

// Each source is asked only when the ones before it say nothing: label, file name, folders, then
// the sound. Unlike kindFromName, the end of the chain is other and not none, so a zone always
// gets a kind.
TEST (DropKinds, AKitSoundsDrumKindComesFromItsNameThenItsPathThenItsSound)
{
    struct Case
    {
        const char *what, *path, *label;
        double zeroCrossHz; // 0: no sample
        int kind;
    };
    const Case cases[] = {
        { "the label wins over the path", "/d/Kick.wav", "Snare", 0, snare },
        { "the file name", "/d/Kick.wav", "", 0, kick },
        { "the folders when the name says nothing", "/d/Toms/01.wav", "", 0, tom },
        { "a built-in sound by its name", "starter:open hat", "", 0, openHat },
        { "the sound when no name says anything", "/d/take.wav", "", 6000.0, closedHat },
        { "nothing at all", "/d/take.wav", "", 0, other },
    };
    for (const auto& c : cases)
    {
        Zone z;
        z.path = c.path;
        z.label = c.label;
        // The remaining cases leave the zone without a sample, so they also check that a missing
        // one is tolerated.
        if (c.zeroCrossHz > 0)
        {
            z.sample = kitstest::makeSample (0.2, 48000.0, [] (int, double) { return 0.1f; });
            z.sample->zeroCrossHz = (float) c.zeroCrossHz;
        }
        EXPECT_EQ (zoneDrumKind (z), c.kind) << c.what;
    }
}
} // namespace qv::sampler::soundinfo
