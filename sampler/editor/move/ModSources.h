#pragma once

// The sampler's five modulation sources as the window names and colours them (LFO 1..3, the mod
// wheel, pressure), the macros' colours, the LFO shapes' names, and a source's one-line summary.
//
// Threading: message thread only; the summary reads parameter atomics.

#include <juce_graphics/juce_graphics.h>
#include "sampler/processor/TembrixServices.h"

namespace qv::sampler
{
namespace kitui
{
inline constexpr int sourceCount = 5;

/** "lfo 1" .. "lfo 3", "mod wheel" (3), "pressure" (4). */
juce::String modSourceName (int source);
/** Source clamped to 0..4. */
juce::Colour modSourceColour (int source);
/** Macro clamped to 0..2. */
juce::Colour macroColour (int macro);
/** "sine" .. "smooth random" for a shape value (truncated, clamped to 0..6). */
juce::String lfoShapeName (float shape);
inline constexpr int shapeCount = 7;

/** LFOs: the shape, ", " and the division while synced, else the free rate ("2.0 hz"); the
    wheel "the wheel, 0 to 100"; pressure "how hard, 0 to 100". */
juce::String modSourceSummary (TembrixServices processor, int source);

/** The source's output now, -1..1: an LFO's published value, or 2v - 1 of the wheel or pressure. */
float sourceLevel (TembrixServices processor, int source);

/** A parameter's plain value through its atomic; 0 when there is none. */
float plainValue (TembrixServices processor, const juce::String& id);
} // namespace kitui
} // namespace qv::sampler
