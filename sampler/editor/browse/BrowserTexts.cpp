/*
 * Turns values into the browser's short captions and cuts paths as plain text; what counts as an
 * instrument is left to the importer.
 */
#include "sampler/editor/browse/BrowserTexts.h"

#include "sampler/import/Formats.h"
#include "sampler/kits/FolderNames.h"

namespace qv::sampler::browse
{
juce::String infoLine (double seconds, double rate, int channels)
{
    const auto length = seconds < 1.0 ? juce::String (juce::roundToInt (seconds * 1000.0)) + " MS"
                                      : juce::String (seconds, 2) + " S";
    const double k = rate / 1000.0;
    // 44100 prints as 44.1 and 48000 as 48; the tolerance absorbs rounding in the division.
    const auto kilo = std::abs (k - std::round (k)) < 1e-9 ? juce::String ((int) std::round (k)) : juce::String (k, 1);
    const auto ch = channels == 1 ? juce::String ("MONO") : channels == 2 ? juce::String ("STEREO") : juce::String (channels) + " CH";
    return length + "  .  " + kilo + "K  .  " + ch;
}

juce::String sizeText (juce::int64 bytes)
{
    if (bytes >= 1048576)
        return juce::String ((double) bytes / 1048576.0, 1) + " MB";
    // The division rounds down: 2047 bytes read "1 KB", as does an empty file.
    return juce::String (juce::jmax ((juce::int64) 1, bytes / 1024)) + " KB";
}

juce::String titleOf (const juce::String& name)
{
    auto text = "/" + name;
    const int dot = text.lastIndexOfChar ('.');
    // With the slash in front, ".wav" has its dot at 1 and becomes "/"; a name without a dot gives
    // -1 and stays whole.
    if (dot > 0)
        text = text.substring (0, dot);
    return text.toUpperCase();
}

juce::String parentFolder (const juce::String& path)
{
    const auto p = kits::trimTrailingSeparators (path);
    const int n = juce::jmax (p.lastIndexOfChar ('/'), p.lastIndexOfChar ('\\'));
    if (n < 0)
        return {};
    if (n == 0)
        return p.substring (0, 1);
    // In "C:\x" the separator is at 2, and three characters are kept because "C:" alone does not
    // name the root.
    if (n == 2 && p[1] == ':')
        return p.substring (0, 3);
    return p.substring (0, n);
}

bool isInstrumentFile (const juce::String& path) { return importer::isInstrumentFile (path); }

juce::String listingPatterns (const juce::String& formatWildcard)
{
    juce::StringArray patterns;
    for (const auto& p : juce::StringArray::fromTokens (formatWildcard, ";,", ""))
        if (p.trim().isNotEmpty())
            patterns.addIfNotAlreadyThere (p.trim());
    return patterns.joinIntoString (";") + ";" + importer::instrumentPatterns();
}
} // namespace qv::sampler::browse
