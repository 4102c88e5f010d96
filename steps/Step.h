#pragma once

// One step as editors and files see it, its packed 32-bit word (what the store holds and the
// audio thread reads whole), and a groove feel.
//
// Threading: plain values and pure functions, any thread.

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace qv::steps
{
struct Step
{
    int velocity = 0; // 0 = empty
    bool flam = false;
    int rolls = 1;     // 1..4
    int chance = 100;  // 1..100
    int swing = 0;     // 0 or one of swingChoices[1..7]
};

/** Step swing by its 3-bit code; code 0 = none. */
inline constexpr std::array<int, 8> swingChoices { 0, 50, 54, 58, 62, 66, 70, 75 };

/** 1..7 for the seven step swing values, 0 for any other value. */
int swingCode (int value) noexcept;

/** Bits 0..6 velocity, 7 flam, 8..9 rolls - 1, 10..16 100 - chance, 17..19 swing code; 0 = empty. */
std::uint32_t encodeStep (const Step& step) noexcept;
Step decodeStep (std::uint32_t word) noexcept;

/** "step:velocity", with ":flam:rolls:chance" when any of them (or a swing) differs from a plain
    hit, and ":swing" only when the step has a swing of its own. */
juce::String stepText (int stepNumber, const Step& step);

/** C atoi: optional white space, a sign, digits; anything else stops it, and no digits give 0. */
int atoiField (const juce::String& text) noexcept;

/** A saved whole number: C atoi rules on text (so no digit string can overflow), the fallback
    for a missing (void) value. */
int intValue (const juce::var& value, int fallback) noexcept;
/** A saved flag: a whole number other than 0, or the text "true". */
bool boolValue (const juce::var& value, bool fallback) noexcept;
/** Sign and digits read with 64-bit wrap-around, of which the low 32 bits are kept. */
std::uint32_t low32Value (const juce::String& text) noexcept;

struct Feel
{
    juce::String name; // empty = no feel
    std::array<float, 16> shift {};  // in sixteenths, -0.75..0.75
    std::array<float, 16> vel { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }; // 0..2

    void clampValues() noexcept;
};

/** A value with exactly four decimals, as feel texts hold them ("0.1600", never "-0.0000"). */
juce::String fourDecimals (float value);

/** Round to nearest with halves to even, whatever the thread's rounding mode. */
double roundHalfEven (double x) noexcept;
} // namespace qv::steps
