/*
 * Packs a step into one 32-bit word and back, writes it as text, and reads saved numbers leniently
 * so that odd input still ends as a usable value. encodeStep and decodeStep mirror each other
 * through swingChoices, and a word of 0 stands for an empty step. The var readers lean on
 * atoiField for text, while the float helpers serve the feel values. No state is kept between
 * calls.
 */
#include "steps/Step.h"

#include <cmath>
#include <cstdio>

namespace qv::steps
{
int swingCode (int value) noexcept
{
    for (int code = 1; code < (int) swingChoices.size(); ++code)
        if (swingChoices[(size_t) code] == value)
            return code;
    return 0;
}

std::uint32_t encodeStep (const Step& step) noexcept
{
    // An empty step must be 0 in all its bits, because the store finds steps by comparing whole
    // words with 0; a leftover flam or roll count would otherwise pass for a hit.
    if (step.velocity <= 0)
        return 0;
    const auto velocity = (std::uint32_t) juce::jmin (step.velocity, 127);
    const auto rolls = (std::uint32_t) juce::jlimit (1, 4, step.rolls);
    const auto chance = (std::uint32_t) juce::jlimit (1, 100, step.chance);
    // Rolls and chance are stored as distances from a plain hit, so a plain velocity 100 is simply
    // 100. With rolls 2, chance 75 and swing 58 (code 3) the word is 100 + 256 + 25600 + 393216 =
    // 419172.
    return velocity | (step.flam ? 0x80u : 0u) | ((rolls - 1) << 8) | ((100 - chance) << 10)
           | ((std::uint32_t) swingCode (step.swing) << 17);
}

Step decodeStep (std::uint32_t word) noexcept
{
    Step s;
    if ((word & 0x7fu) == 0)
        return s;
    s.velocity = (int) (word & 0x7fu);
    s.flam = (word & 0x80u) != 0;
    s.rolls = (int) ((word >> 8) & 3u) + 1;
    // Seven bits hold up to 127; a word not made by encodeStep must still decode to 1..100.
    s.chance = juce::jlimit (1, 100, 100 - (int) ((word >> 10) & 0x7fu));
    s.swing = swingChoices[(word >> 17) & 7u];
    return s;
}

juce::String stepText (int stepNumber, const Step& step)
{
    juce::String t;
    t << stepNumber << ":" << step.velocity;
    const bool ownSwing = step.swing > 0;
    // A swing forces the middle fields out too, because the reader finds it by position: step 4
    // then gives 4:100:0:1:100:58.
    if (step.flam || step.rolls > 1 || step.chance < 100 || ownSwing)
        t << ":" << (step.flam ? 1 : 0) << ":" << step.rolls << ":" << step.chance;
    if (ownSwing)
        t << ":" << step.swing;
    return t;
}

int atoiField (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    std::int64_t value = 0;
    while (p.isDigit())
    {
        value = juce::jmin<std::int64_t> (value * 10 + (*p - '0'), (std::int64_t) 1 << 40); // no overflow on long digit runs
        ++p;
    }
    if (negative)
        value = -value;
    return (int) juce::jlimit<std::int64_t> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}

int intValue (const juce::var& value, int fallback) noexcept
{
    if (value.isVoid())
        return fallback;
    if (value.isString())
        return atoiField (value.toString());
    if (value.isBool() || value.isInt() || value.isInt64())
        return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), (juce::int64) value);
    if (value.isDouble())
    {
        const auto d = (double) value;
        // The limit comes before the cast, as converting an out-of-range double to int is
        // undefined. NaN and infinity give 0, not the fallback.
        return std::isfinite (d) ? (int) juce::jlimit (-2147483648.0, 2147483647.0, d) : 0;
    }
    return fallback;
}

bool boolValue (const juce::var& value, bool fallback) noexcept
{
    if (value.isVoid())
        return fallback;
    if (value.isString())
        return atoiField (value.toString()) != 0 || value.toString().trim().equalsIgnoreCase ("true");
    return intValue (value, fallback ? 1 : 0) != 0;
}

std::uint32_t low32Value (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t v = 0;
    while (p.isDigit())
    {
        v = v * 10u + (std::uint64_t) (*p - '0');
        ++p;
    }
    // Wrapping at 2^64 leaves the low 32 bits exact, so -1 gives 0xFFFFFFFF and 4294967296 gives
    // 0.
    return (std::uint32_t) (negative ? 0u - v : v);
}

void Feel::clampValues() noexcept
{
    // NaN would pass straight through jlimit, so values that are not finite become neutral first.
    for (auto& s : shift)
        s = std::isfinite (s) ? juce::jlimit (-0.75f, 0.75f, s) : 0.0f;
    for (auto& v : vel)
        v = std::isfinite (v) ? juce::jlimit (0.0f, 2.0f, v) : 1.0f;
}

juce::String fourDecimals (float value)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.4f", std::isfinite (value) ? (double) value : 0.0);
    juce::String result (text);
    return result == "-0.0000" ? juce::String ("0.0000") : result;
}

double roundHalfEven (double x) noexcept
{
    const auto floorX = std::floor (x);
    const auto diff = x - floorX;
    if (diff > 0.5)
        return floorX + 1.0;
    if (diff < 0.5)
        return floorX;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, odd)
    // gives -2.
    return std::fmod (floorX, 2.0) == 0.0 ? floorX : floorX + 1.0;
}
} // namespace qv::steps
