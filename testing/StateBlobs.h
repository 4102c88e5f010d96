#pragma once

// A processor's own state blob, saved and given back, and the "VC2!" wrapper written by hand, so
// that tests build the blobs a host stores without going through the code they test.

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::qtest
{
inline juce::MemoryBlock stateOf (juce::AudioProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

inline void restore (juce::AudioProcessor& p, const juce::MemoryBlock& m)
{
    p.setStateInformation (m.getData(), (int) m.getSize());
}

/** "VC2!", the text's length in UTF-8 bytes as a little-endian 32-bit word, the text, a zero. */
inline juce::MemoryBlock vc2Blob (const juce::String& xmlText)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    const auto utf8 = xmlText.toUTF8();
    const auto length = (juce::uint32) utf8.sizeInBytes() - 1;
    out.writeInt ((int) length); // MemoryOutputStream writes little-endian on every machine
    out.write (utf8.getAddress(), length);
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace qv::qtest
