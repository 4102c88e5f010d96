#include "sampler/dsp/ChunkGuess.h"

#include <algorithm>
#include <cstring>

namespace qv::sampler
{
namespace
{
/** How likely a chunk starts at a position: 2 for a name the format's chunks have, 1 for a name
    of letters whose size fits the file, 0 for neither. */
int chunkLikelyAt (juce::InputStream& in, juce::int64 at, juce::int64 total, const ChunkForm& form)
{
    char raw[8];
    if (total - at < 8 || ! in.setPosition (at) || in.read (raw, 8) != 8)
        return 0;
    for (int b = 0; b < 4; ++b)
        if (const auto c = (unsigned char) raw[b]; c < 0x20 || c > 0x7e)
            return 0;
    const auto* end = form.known + form.knownCount;
    if (std::any_of (form.known, end, [&raw] (const char* k) { return std::memcmp (raw, k, 4) == 0; }))
        return 2;
    const auto size = form.bigEndian ? juce::ByteOrder::bigEndianInt (raw + 4) : juce::ByteOrder::littleEndianInt (raw + 4);
    return (juce::int64) size <= total - at - 8 ? 1 : 0;
}
} // namespace

juce::int64 nextAfterOdd (juce::InputStream& in, juce::int64 end, juce::int64 total, const ChunkForm& form)
{
    if (end + 1 >= total)
        return total;
    // A name is any four bytes to the formats: one outside the letters is no sign that the walk
    // has lost its way, so the pad byte is the rule, and the missing pad only the plainer answer.
    const int padded = chunkLikelyAt (in, end + 1, total, form), unpadded = chunkLikelyAt (in, end, total, form);
    return unpadded > padded ? end : end + 1;
}
} // namespace qv::sampler
