#include "sampler/import/Values.h"

#include "platform/Paths.h"
#include "sampler/import/Source.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace qv::sampler::importer
{
juce::String controllerDigits (const juce::String& name, const char* prefix)
{
    if (! name.startsWith (prefix))
        return {};
    const auto digits = name.substring ((int) std::strlen (prefix));
    return digits.isNotEmpty() && digits.length() <= 3 && digits.containsOnly ("0123456789") ? digits : juce::String();
}

int leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (*p++ == '-');
    juce::int64 value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min (value * 10 + (juce::int64) (*p - '0'), (juce::int64) std::numeric_limits<int>::max() + 1);
    value = negative ? -value : value;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), (juce::int64) std::numeric_limits<int>::max(), value);
}

double decimalOf (const juce::String& text)
{
    // JUCE reads an exponent's digits into an int with no bound, so a file's "1e3081111111"
    // overflows it. Past four digits an exponent is outside a double's range whatever follows,
    // so every run of digits after an "e" is cut to four (leading zeros aside) before reading.
    if (! text.containsAnyOf ("eE"))
    {
        const double v = text.getDoubleValue();
        return std::isfinite (v) ? v : 0.0;
    }
    std::string cut;
    for (const auto* p = text.toRawUTF8(); *p != 0;)
    {
        cut += *p;
        if (*p++ != 'e' && p[-1] != 'E')
            continue;
        if (*p == '+' || *p == '-')
            cut += *p++;
        const bool zeros = *p == '0';
        while (*p == '0')
            ++p;
        // An exponent of zeros alone keeps one: else a sign after it would read as the exponent's.
        if (zeros && ! (*p >= '0' && *p <= '9'))
            cut += '0';
        for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
            if (++digits <= 4)
                cut += *p;
    }
    const auto safe = juce::String::fromUTF8 (cut.data(), (int) cut.size());
    const double v = safe.getDoubleValue();
    return std::isfinite (v) ? v : 0.0;
}

juce::XmlElement* childNamed (const juce::XmlElement& parent, const juce::String& name)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (name))
            return child;
    return nullptr;
}

double gainToDb (double gain, double floorDb)
{
    return gain > 0.0 ? std::max (floorDb, 20.0 * std::log10 (gain)) : floorDb;
}

juce::String baseNameOf (const juce::String& path)
{
    const auto name = fileNameOf (path);
    const int dot = name.lastIndexOfChar ('.');
    return dot >= 0 ? name.substring (0, dot) : name;
}

void setVelocities (ImportedRegion& r, int lo, int hi)
{
    r.velLo = juce::jlimit (1, 127, lo);
    r.velHi = juce::jlimit (r.velLo, 127, hi);
}

void setKeys (ImportedRegion& r, int lo, int hi)
{
    r.keyLo = juce::jlimit (0, 127, lo);
    r.keyHi = juce::jlimit (r.keyLo, 127, hi);
}

juce::String samplePathFrom (const juce::File& folder, const juce::String& name)
{
    // A full local path is the file's own choice to make; anything else stays below the folder.
    if (const auto whole = name.replaceCharacter ('\\', '/'); platform::isLocalFullPath (whole))
        return juce::File (whole).getFullPathName();
    const auto file = sampleFileFrom (folder, name);
    return file == juce::File() ? juce::String() : file.getFullPathName();
}
} // namespace qv::sampler::importer
