#pragma once

// Shared bits of the host's own tests: fixture bundles and loading them at a given rate and block.

#include "tools/vst3host/Plugin.h"

#include <gtest/gtest.h>

namespace qv::hosttest
{
inline juce::File fixture (const juce::String& product)
{
    return juce::File (QUORVEL_FIXTURE_VST3_DIR).getChildFile (product + ".vst3");
}

inline std::unique_ptr<host::Plugin> load (const juce::String& product, double rate = 48000.0, int block = 512)
{
    juce::String error;
    auto p = host::Plugin::loadVst3 (fixture (product), error, { rate, block, true });
    EXPECT_NE (p, nullptr) << error;
    return p;
}

inline std::vector<float> channelOf (const juce::AudioBuffer<float>& b, int c)
{
    return std::vector<float> (b.getReadPointer (c), b.getReadPointer (c) + b.getNumSamples());
}
} // namespace qv::hosttest
