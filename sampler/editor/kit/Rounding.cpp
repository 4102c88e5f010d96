#include "sampler/editor/kit/Rounding.h"

#include <cmath>

namespace qv::sampler::kitui
{
long roundHalfUp (double x) noexcept { return (long) std::floor (x + 0.5); }

long roundHalfEven (double x) noexcept
{
    const double below = std::floor (x);
    const double diff = x - below;
    if (diff < 0.5)
        return (long) below;
    if (diff > 0.5)
        return (long) below + 1;
    return std::fmod (below, 2.0) == 0.0 ? (long) below : (long) below + 1;
}

namespace
{
juce::String tenths (long n)
{
    const long whole = std::labs (n) / 10, frac = std::labs (n) % 10;
    return (n < 0 ? "-" : "") + juce::String (whole) + "." + juce::String (frac);
}
} // namespace

// Tenths are counted from x * 10, which is exact for the halves a user can set (0.25, 1.25 ...).
juce::String oneDecimalHalfUp (double x) { return tenths (roundHalfUp (x * 10.0)); }
juce::String oneDecimalHalfEven (double x) { return tenths (roundHalfEven (x * 10.0)); }
} // namespace qv::sampler::kitui
