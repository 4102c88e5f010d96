#pragma once

// Squoval's ten factory presets, which the host also sees as its programs (program numbers are
// the table's rows).

#include "framework/shell/Program.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace qv::compressor
{
struct FactoryPreset
{
    const char* name;
    const char* category;
    float thresh;
    int ratio, attack, release; // choice indices
    float makeup, range, mix, hpf, warmth;
    bool autogain, softclip, bands;
    float xlow, xhigh;
    bool band1, band2, band3;
};

const std::vector<FactoryPreset>& factoryPresets();
juce::StringArray factoryNames();

/** The 32 values a factory preset sets, in the parameters' own units; the band settings follow
    the main ones (threshold offset -12, the main ratio, attack and release, no makeup). The
    index is clamped into the table. */
std::vector<std::pair<juce::String, float>> presetValues (int index);

/** The same ten as the shell applies them: name and presetValues. */
const std::vector<shell::Program>& factoryPrograms();
} // namespace qv::compressor
