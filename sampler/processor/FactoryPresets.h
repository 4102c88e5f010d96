#pragma once

// The sampler's ten built-in programs as the family's factory table (also the host's programs),
// and the built-in kit each asks for: "empty" (no sounds), "starter" (the starter kit), "keys"
// (the starter tone alone) or "drums" (the starter drums). The kit is no property of the row: a
// factory preset written out as a file names no kit.
//
// Threading contract: built once on first use (thread-safe static initialisation), never changed;
// any thread may read it.

#include "framework/presets/Factory.h"

namespace qv::sampler
{
const presets::FactoryTable& factoryTable();

/** The built-in kit the factory preset at index asks for; empty outside the table. */
juce::String factoryKitOf (int index);
} // namespace qv::sampler
