/*
 * Turns a phase into one LFO value from its fractional part and the shape number; the caller
 * advances the phase and supplies the held values.
 */
#include "framework/fx/LfoWave.h"

#include <cmath>

namespace qv::fx
{
float lfoWave (int shape, double phase, float held, float next) noexcept
{
    // floor keeps negative phases in range too: -0.25 gives 0.75.
    const double f = phase - std::floor (phase);
    switch (shape)
    {
        case 0: return (float) std::sin (2.0 * M_PI * f);
        case 1: return (float) (f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
        case 2: return (float) (2.0 * f - 1.0);
        case 3: return (float) (1.0 - 2.0 * f);
        case 4: return f < 0.5 ? 1.0f : -1.0f;
        case 5: return held;
        default: return held + (next - held) * (float) (0.5 - 0.5 * std::cos (M_PI * f));
    }
}
} // namespace qv::fx
