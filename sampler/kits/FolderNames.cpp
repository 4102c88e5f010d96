/*
 * Strips a folder path down to a short name, and separately fits a label by measuring it at
 * falling sizes before cutting it. The display name is taken from the trimmed path, so a trailing
 * separator doesn't leave it empty. Measuring is left to the caller's function, and the chosen
 * size goes out through a reference.
 */
#include "sampler/kits/FolderNames.h"

namespace qv::sampler::kits
{
namespace
{
bool isSeparator (juce::juce_wchar c) { return c == '/' || c == '\\'; }
} // namespace

juce::String trimTrailingSeparators (const juce::String& path)
{
    auto t = path;
    // The floor of two characters keeps a root: "//" becomes "/", not an empty text.
    while (t.length() >= 2 && isSeparator (t.getLastCharacter()))
    {
        if (t.length() == 3 && t[1] == ':')
            break;
        t = t.dropLastCharacters (1);
    }
    return t;
}

juce::String folderDisplayName (const juce::String& folderPath)
{
    const auto t = trimTrailingSeparators (folderPath);
    if ((t.length() == 2 || t.length() == 3) && t[1] == ':')
        return t.substring (0, 2);
    // A separator that is absent gives -1, so the later one wins: "a\b/c" is cut at 3 and gives
    // "c".
    const int cut = juce::jmax (t.lastIndexOfChar ('/'), t.lastIndexOfChar ('\\'));
    if (cut < 0 || cut == t.length() - 1)
        return t;
    return t.substring (cut + 1);
}

juce::String shortenToWidth (const juce::String& text, float width, float& size, float largest, float smallest,
                             const TextWidth& measure)
{
    const float room = (width - 3.0f) * 0.76f;
    auto fits = [&] (const juce::String& t, float s)
    {
        const float kerning = s > 11.5f ? 0.2f : 0.13f;
        return measure (t.toUpperCase(), s, kerning) <= room;
    };

    // Counted in steps rather than by subtraction, so a size never drifts off the half-point grid.
    for (int step = 0;; ++step)
    {
        const float s = largest - 0.5f * (float) step;
        if (s < smallest)
            break;
        if (fits (text, s))
        {
            size = s;
            return text;
        }
    }

    size = smallest;
    auto left = text.substring (0, text.length() / 2);
    auto right = text.substring (text.length() / 2);
    auto joined = [&] { return left.trimEnd() + ".." + right.trimStart(); };
    // "abcde" starts as "ab" and "cde", and the first cut gives "ab..de". Two characters stay even
    // when they are still too wide.
    while (left.length() + right.length() >= 3)
    {
        if (fits (joined(), smallest))
            break;
        if (left.length() < right.length())
            right = right.substring (1);
        else
            left = left.dropLastCharacters (1);
    }
    return joined();
}
} // namespace qv::sampler::kits
