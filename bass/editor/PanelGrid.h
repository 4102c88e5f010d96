#pragma once

// The bass panel's grid, in design units of its 1120 x 690 canvas: the four columns of 256 units
// of the all-controls pages, the simple view's wide knob rows, and the frequency scale of the FX
// page's range strips. Shared by the frame's layout and the areas that paint on those columns.

#include <juce_core/juce_core.h>

#include <cmath>

namespace qv::bass::bassui
{
/** The centre x of knob i of a wide row of n knobs (the simple view). */
inline int wideKnobX (int i, int n) { return i * 138 - n * 69 + 628; }
/** The left edge of column c of the all-controls pages. */
inline int columnX (int c) { return 24 + 272 * c; }
/** Where a frequency sits on column c's 20 Hz .. 20 kHz strip. */
inline float fxFrequencyX (int c, float hz)
{
    return (float) columnX (c) + 24.0f + std::log10 (juce::jlimit (20.0f, 20000.0f, hz) / 20.0f) * 208.0f / 3.0f;
}
} // namespace qv::bass::bassui
