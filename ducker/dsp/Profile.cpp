/*
 * Keeps the built-in styles in one function-local static table and finds them by a linear scan, so
 * a returned pointer stays valid until static objects are destroyed.
 */
#include "ducker/dsp/Profile.h"

namespace qv::ducker
{
const std::vector<Profile>& builtInStyles()
{
    // Filled by position, so the order must follow Profile's fields: name, gap, dip, length, then
    // both pitches.
    static const std::vector<Profile> styles {
        { "House / Techno", 8.0f, -6.0f, 150.0f, 0.0f, 0.0f },
        { "Deep / Minimal", 6.0f, -4.0f, 180.0f, 0.0f, 0.0f },
        { "Afro / Amapiano", 5.0f, -4.0f, 160.0f, 0.0f, 0.0f },
        { "Drum & Bass", 6.0f, -5.0f, 110.0f, 0.0f, 0.0f },
        { "Hip-hop / Trap Sub", 2.0f, -3.0f, 220.0f, 0.0f, 0.0f },
        { "Pop", 6.0f, -3.0f, 140.0f, 0.0f, 0.0f },
        { "R&B / Soul", 4.0f, -2.0f, 170.0f, 0.0f, 0.0f },
        { "Rock / Live", 5.0f, -2.0f, 120.0f, 0.0f, 0.0f },
    };
    return styles;
}

const Profile* findBuiltInStyle (const juce::String& name)
{
    for (const auto& s : builtInStyles())
        if (s.name == name)
            return &s;
    return nullptr;
}
} // namespace qv::ducker
