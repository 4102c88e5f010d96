#pragma once

// Names and payloads reach the drop readers from file systems and hosts; a file name on disk is
// bytes, and JUCE keeps such bytes as they are. Stepping through a string whose bytes are no
// UTF-8 can pass its end, so every reader takes its text through here first.

#include <juce_core/juce_core.h>

#include <cstring>
#include <vector>

namespace qv::sampler::drops
{
/** Characters gathered one at a time into a string. A juce::String measures itself on every
    append, so growing one a character at a time costs the square of its length, which a hostile
    name of a few hundred kilobytes turns into seconds. */
class CharRun
{
public:
    void add (juce::juce_wchar c) { chars.push_back (c); }
    juce::String text() const
    {
        auto terminated = chars;
        terminated.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (terminated.data()));
    }

private:
    std::vector<juce::juce_wchar> chars;
};

/** text itself when its bytes are UTF-8; otherwise the characters getAndAdvance reads from it
    (which never passes the end), written afresh. */
inline juce::String wellFormed (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    // The bytes up to the string's end, counted as bytes: JUCE's own count decodes as it goes and
    // stops at the first byte that starts no character, which would pass what follows unchecked.
    const auto size = (int) std::strlen (bytes);
    if (juce::CharPointer_UTF8::isValidString (bytes, size))
        return text;
    CharRun out;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); juce::CharPointer_UTF8::canRepresent (c) && c != 0)
            out.add (c);
    return out.text();
}

/** The runs of text between any of breaks that hold more than white space, in order: what
    addTokens and removeEmptyStrings give, kept linear, since JUCE removes each empty run by
    shifting the rest and a hostile name of a few hundred kilobytes is mostly such runs. */
inline juce::StringArray wordsOf (const juce::String& text, juce::StringRef breaks)
{
    juce::StringArray tokens, words;
    tokens.addTokens (text, breaks, {});
    words.ensureStorageAllocated (tokens.size());
    for (auto& t : tokens)
        if (t.containsNonWhitespaceChars())
            words.add (std::move (t));
    return words;
}
} // namespace qv::sampler::drops
