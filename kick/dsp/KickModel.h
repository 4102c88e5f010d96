#pragma once

// The five body models of the kick ("model" parameter). A plain table: audio thread reads only.

namespace qv::kick
{
struct KickModel
{
    float shape;          // waveshaper drive on the body oscillator, 0 = pure sine
    float secondHarmonic; // level of the octave sine added before shaping
    float attackOffsetMs; // the body holds full level this long before it decays
    float curvePower;     // exponent of the decay curve: < 1 falls fast then lingers, > 1 holds then falls
    float dropTimeScale;  // multiplies "droptime"
};

/** The row of a model index; anything outside 0..3 plays the Round row. */
const KickModel& modelRow (int index) noexcept;
} // namespace qv::kick
