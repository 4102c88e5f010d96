#pragma once

// A project whose kit is full: 512 sounds of the built-in kick over the keys, each with settings
// of its own, as a host hands the state over. For the tests and the benchmarks that need the
// largest kit the sampler takes.

#include "sampler/processor/TembrixProcessor.h"

namespace qv::sampler::fullkit
{
inline juce::MemoryBlock state()
{
    juce::String zones;
    for (int i = 0; i < maxZones; ++i)
        zones << "<ZONE path=\"starter:kick\" lo=\"" << i % 128 << "\" hi=\"" << i % 128
              << "\" start=\"0.125\" end=\"0.875\" tune=\"-3.5\" gain=\"-4.25\" pan=\"0.35\" label=\"sound "
              << i << "\" own_cutoff=\"0.5\" cuts=\"0.125 0.25 0.5\"/>";
    const auto xml = juce::parseXML ("<PARAMS><KIT>" + zones + "</KIT></PARAMS>");
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    return blob;
}

inline void load (TembrixProcessor& p)
{
    const auto blob = state();
    p.setStateInformation (blob.getData(), (int) blob.getSize());
}
} // namespace qv::sampler::fullkit
