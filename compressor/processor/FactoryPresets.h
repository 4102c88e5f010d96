#pragma once

// Squoval's ten factory presets, which the host also sees as its programs (program numbers are
// the table's rows).

#include "framework/presets/Factory.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace qv::compressor
{
/** A row as the table is written, in the parameters' own units. */
struct FactoryRow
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

const std::vector<FactoryRow>& factoryPresets();
/** The same rows as the preset service and the host's programs take them: name, category and
    presetValues. */
const presets::FactoryTable& factoryTable();

/** The 32 values a factory preset sets, in the parameters' own units; the band settings follow
    the main ones (threshold offset -12, the main ratio, attack and release, no makeup). The
    index is clamped into the table. */
std::vector<std::pair<juce::String, float>> presetValues (int index);
} // namespace qv::compressor
