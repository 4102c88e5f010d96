#pragma once

// The LFO shapes the products with LFOs share, the sampler's voices and block LFOs among them. A
// pure function with no state, GUI-free like the other units here, so that engines can call it.

namespace qv::fx
{
/** The wave at a phase in cycles (only its fractional part counts), -1..1: 0 sine, 1 triangle,
    2 saw up, 3 saw down, 4 square, 5 held random (`held`), any other shape smooth random
    (from `held` to `next` over the cycle). */
float lfoWave (int shape, double phase, float held, float next) noexcept;
} // namespace qv::fx
