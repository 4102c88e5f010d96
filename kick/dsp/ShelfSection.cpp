/*
 * Designs a low or high shelf and gives its squared magnitude at one frequency without filtering
 * any samples. design stores the coefficients and the sums made from them; powerAt reads only
 * those sums, the rate and the active flag, so a new corner, gain or rate needs another design
 * first.
 */
#include "kick/dsp/ShelfSection.h"

#include <algorithm>
#include <cmath>

namespace qv::kick
{
namespace
{
constexpr double pi = 3.14159265358979323846;
}

void ShelfSection::design (double sr, double freqHz, double gainDb, bool lowShelf) noexcept
{
    sampleRate = sr;
    active = std::abs (gainDb) > 0.01;

    // Dividing by 40 gives the square root of the amplitude gain: 12 dB makes A about 2 and the
    // shelf's amplitude about 4.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double w = 2.0 * pi * freqHz / sr;
    const double c = std::cos (w);
    const double alpha = std::sin (w) / 2.0 * std::sqrt (2.0);
    const double k = 2.0 * std::sqrt (A) * alpha;

    if (lowShelf)
    {
        b0 = A * ((A + 1.0) - (A - 1.0) * c + k);
        b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c);
        b2 = A * ((A + 1.0) - (A - 1.0) * c - k);
        a0 = (A + 1.0) + (A - 1.0) * c + k;
        a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c);
        a2 = (A + 1.0) + (A - 1.0) * c - k;
    }
    else
    {
        b0 = A * ((A + 1.0) + (A - 1.0) * c + k);
        b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c);
        b2 = A * ((A + 1.0) + (A - 1.0) * c - k);
        a0 = (A + 1.0) - (A - 1.0) * c + k;
        a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c);
        a2 = (A + 1.0) - (A - 1.0) * c - k;
    }

    // Squares and neighbour products suffice, and a0 need not be 1 because a common scale cancels
    // in the ratio.
    num0 = b0 * b0 + b1 * b1 + b2 * b2;
    num1 = 2.0 * (b0 * b1 + b1 * b2);
    num2 = 2.0 * b0 * b2;
    den0 = a0 * a0 + a1 * a1 + a2 * a2;
    den1 = 2.0 * (a0 * a1 + a1 * a2);
    den2 = 2.0 * a0 * a2;
}

float ShelfSection::powerAt (double freqHz) const noexcept
{
    if (! active)
        return 1.0f;
    const double w = 2.0 * pi * std::min (freqHz, 0.49 * sampleRate) / sampleRate;
    const double c = std::cos (w);
    // The double-angle identity gives cos 2w without a second cosine call.
    const double c2 = 2.0 * c * c - 1.0;
    return (float) ((num0 + num1 * c + num2 * c2) / (den0 + den1 * c + den2 * c2));
}
} // namespace qv::kick
