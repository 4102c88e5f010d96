#include "framework/editguard/ValueLists.h"
#include "framework/xml/SafeXml.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv::editguard
{
juce::String valuesToText (const std::vector<float>& values)
{
    juce::String text;
    text.preallocateBytes (values.size() * 10);
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (i > 0)
            text << ' ';
        text << juce::String (values[i], 6);
    }
    return text;
}

bool isOverlongList (const juce::String& text)
{
    const auto* raw = text.toRawUTF8();
    return (size_t) std::count (raw, raw + std::strlen (raw), ' ') >= maxValues;
}

std::vector<float> valuesFromText (const juce::String& text)
{
    if (isOverlongList (text))
        return {};

    // Text that is not UTF-8 (never from a checked state) reads as no values.
    const auto pieces = qv::xml::tokens (text, " ").value_or (juce::StringArray());

    std::vector<float> values;
    values.reserve ((size_t) pieces.size());
    for (const auto& piece : pieces)
    {
        // These lists come back from saved states: "nan", "inf" or a number beyond float range
        // would poison every comparison against them, so they read as 0 like any other junk.
        const auto v = (float) piece.getDoubleValue();
        values.push_back (std::isfinite (v) ? v : 0.0f);
    }
    return values;
}
} // namespace qv::editguard
