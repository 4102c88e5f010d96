#include "sampler/kits/FolderNames.h"

#include <gtest/gtest.h>

namespace qv::sampler::kits
{
namespace
{
TEST (FolderNames, TrailingSeparatorsGoButADriveRootKeepsItsOwn)
{
    struct Case { const char* path; const char* trimmed; const char* shown; };
    const Case cases[] = {
        { "/home/me/Drums//", "/home/me/Drums", "Drums" },
        { "C:\\Samples\\Kicks\\", "C:\\Samples\\Kicks", "Kicks" },
        { "C:\\", "C:\\", "C:" },
        { "D:/", "D:/", "D:" },
        { "D:", "D:", "D:" },
        { "/", "/", "/" },
        { "Loops", "Loops", "Loops" },
        { "a\\/", "a", "a" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (trimTrailingSeparators (c.path), juce::String (c.trimmed)) << c.path;
        EXPECT_EQ (folderDisplayName (c.path), juce::String (c.shown)) << c.path;
    }
}

// A stand-in for the panel's monospaced face: every character as wide as 0.6 of the size plus the
// kerning, so the widths are known exactly.
float monoWidth (const juce::String& text, float size, float kerning) { return (float) text.length() * size * (0.6f + kerning); }

TEST (FolderNames, AShortLabelKeepsItsTextAtTheLargestSizeThatFits)
{
    // Width 103: room for (103 - 3) * 0.76 = 76. "KICKS" (5 characters) fits at s when
    // 5 * s * (0.6 + k) <= 76: at 16 with k 0.2 it takes 64, so 16 is the size.
    float size = 0.0f;
    EXPECT_EQ (shortenToWidth ("kicks", 103.0f, size, 16.0f, 8.0f, monoWidth), "kicks");
    EXPECT_FLOAT_EQ (size, 16.0f);

    // Ten characters: down to 12 (kerning 0.2) they take 96 or more; from 11.5 on the kerning is
    // 0.13: 83.95 at 11.5, 80.3 at 11, 76.65 at 10.5 and 73 at 10, the first that fits.
    EXPECT_EQ (shortenToWidth ("breakbeats", 103.0f, size, 16.0f, 8.0f, monoWidth), "breakbeats");
    EXPECT_FLOAT_EQ (size, 10.0f);
}

TEST (FolderNames, ALongLabelKeepsItsStartAndEndAroundTwoDots)
{
    float size = 0.0f;
    const juce::String name = "Very Long Sample Pack Name 2024 Final.wav";
    // At the smallest size 8 (kerning 0.13) a character is 5.84 wide: 76 / 5.84 leaves room for 13.
    const auto shown = shortenToWidth (name, 103.0f, size, 12.0f, 8.0f, monoWidth);
    EXPECT_FLOAT_EQ (size, 8.0f);
    EXPECT_TRUE (shown.contains ("..")) << shown;
    EXPECT_LE (monoWidth (shown.toUpperCase(), 8.0f, 0.13f), 76.0f) << shown;
    EXPECT_TRUE (name.startsWith (shown.upToFirstOccurrenceOf ("..", false, false))) << shown;
    EXPECT_TRUE (name.endsWith (shown.fromFirstOccurrenceOf ("..", false, false))) << shown;
    EXPECT_GE (shown.length(), 11) << shown;

    // The halves shrink from the longer one, the left one when they are equal: "abcd" + "efgh"
    // loses d, then e, c, f, b, until five characters fit: "a" + ".." + "gh".
    const auto eight = shortenToWidth ("abcdefgh", 3.0f + 5.0f * 5.84f / 0.76f + 0.01f, size, 8.0f, 8.0f, monoWidth);
    EXPECT_EQ (eight, "a..gh");
}
} // namespace
} // namespace qv::sampler::kits
