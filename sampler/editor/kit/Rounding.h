#pragma once

// The two roundings the panel's value texts use. Most texts round halves to the even neighbour
// (the printing of the platform's libraries does the same); the band view's split labels round
// halves up, so a split at 1250 Hz reads "1.3 KHZ" as a user reading the dial expects. Each rule
// has its own helper, so a text never rounds by whatever its formatting call happens to do.
//
// Plain functions, any thread.

#include <juce_core/juce_core.h>

namespace qv::sampler::kitui
{
/** Nearest integer, a half away from zero's lower neighbour: 2.5 -> 3, -2.5 -> -2. */
long roundHalfUp (double x) noexcept;
/** Nearest integer, a half to the even neighbour: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2. */
long roundHalfEven (double x) noexcept;

/** x with one decimal, the last digit rounded by the given rule ("-0.0" never appears). */
juce::String oneDecimalHalfUp (double x);
juce::String oneDecimalHalfEven (double x);
} // namespace qv::sampler::kitui
