/*
 * Screens JSON text with two linear scans before JUCE's parser sees it. The byte overload checks
 * the bytes first and passes the string on to the text overload, which runs both scans and then
 * parses.
 */
#include "framework/xml/SafeJson.h"

namespace qv::xml
{
bool jsonNestingWithin (const juce::String& text, int maxDepth)
{
    int depth = 0;
    bool inString = false, escaped = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            // In "a\"[" the escaped quote leaves the string open, so the bracket is not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            // Raised before the test: with maxDepth 2, "[[1]]" passes and "[[[" stops at its third
            // bracket.
            if (++depth > maxDepth)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

bool jsonNumbersFit (const juce::String& text)
{
    // JUCE gathers a number's leading digits in a 64-bit integer before it looks for a point or an
    // exponent, and overflows it (undefined behaviour) from the nineteenth digit on.
    constexpr int mostDigits = 18;
    int run = 0;
    bool inString = false, escaped = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c >= '0' && c <= '9')
        {
            if (++run > mostDigits)
                return false;
            continue;
        }
        // A point ends the run too, so 18 digits on either side of one pass.
        run = 0;
        inString = c == '"';
    }
    return true;
}

juce::var parseJson (const juce::String& text, int maxDepth)
{
    if (! jsonNestingWithin (text, maxDepth) || ! jsonNumbersFit (text))
        return {};
    juce::var parsed;
    return juce::JSON::parse (text, parsed).wasOk() ? parsed : juce::var();
}

juce::var parseJson (const void* data, size_t size, const Limits& limits)
{
    const auto text = checkedText (data, size, limits);
    // Empty input gives an empty string, not nullopt, and so still reaches the text overload.
    return text ? parseJson (*text, limits.maxDepth) : juce::var();
}
} // namespace qv::xml
