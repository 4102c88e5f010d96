#pragma once

// The sampler's ten built-in programs: a name, a category, the values a program sets (plain, in
// each parameter's own unit, applied in this order) and the built-in kit it asks for: "empty"
// (no sounds), "starter" (the starter kit), "keys" (the starter tone alone) or "drums" (the
// starter drums).
//
// Threading contract: built once on first use (thread-safe static initialisation), never changed;
// any thread may read it.

#include "framework/shell/Program.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::sampler
{
struct FactoryPreset
{
    juce::String name;
    juce::String category;
    std::vector<std::pair<const char*, float>> values;
    juce::String kit;
};

const std::vector<FactoryPreset>& factoryPresets();

/** The same table as the shell applies it. */
const std::vector<shell::Program>& factoryPrograms();
} // namespace qv::sampler
