#pragma once

// Names and payloads reach the drop readers from file systems and hosts; a file name on disk is
// bytes, and JUCE keeps such bytes as they are. Stepping through a string whose bytes are no
// UTF-8 can pass its end, so every reader takes its text through here first.

#include <juce_core/juce_core.h>

namespace qv::sampler::drops
{
/** text itself when its bytes are UTF-8; otherwise the characters getAndAdvance reads from it
    (which never passes the end), written afresh. */
inline juce::String wellFormed (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const auto size = (int) text.getNumBytesAsUTF8();
    if (juce::CharPointer_UTF8::isValidString (bytes, size))
        return text;
    juce::String out;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (const auto c = p.getAndAdvance(); juce::CharPointer_UTF8::canRepresent (c) && c != 0)
            out << juce::String::charToString (c);
    return out;
}
} // namespace qv::sampler::drops
