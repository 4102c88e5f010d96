#pragma once

// tanh for the voice's and the clip stage's per-sample shaping. glibc's tanhf goes through
// expm1f and was most of the kick's cost; this form takes one expf and one division, within a
// few units in the last place of std::tanh over the whole range (a short series near zero,
// where 1 - 2 / (e^2x + 1) would lose digits).

#include <cmath>

namespace qv::kick
{
inline float tanhFast (float x) noexcept
{
    const float a = std::abs (x);
    if (a < 0.25f)
    {
        const float x2 = x * x;
        return x * (1.0f + x2 * (-1.0f / 3.0f + x2 * (2.0f / 15.0f + x2 * (-17.0f / 315.0f + x2 * (62.0f / 2835.0f)))));
    }
    if (a > 9.0f)
        return std::copysign (1.0f, x);
    const float t = 1.0f - 2.0f / (std::exp (2.0f * a) + 1.0f);
    return std::copysign (t, x);
}
} // namespace qv::kick
