#pragma once

#include "tools/vst3host/Plugin.h"

#include <gtest/gtest.h>

// The built plug-ins as a host sees them: a product's bundle from the build's bundle folder,
// loaded through the headless host. For test programs only (they are given QUORVEL_VST3_DIR).

namespace qv::qtest
{
/** The bundle <name>.vst3 loaded for this rate and largest block, prepared for them when asked
    (a test that looks at the buses first prepares it itself). A bundle that does not load fails
    the calling test with the host's reason and gives null. */
inline std::unique_ptr<host::Plugin> loadBundle (const juce::String& name, double rate, int block, bool prepare = true)
{
    juce::String error;
    auto plugin = host::Plugin::loadVst3 (juce::File (QUORVEL_VST3_DIR).getChildFile (name + ".vst3"), error,
                                          { rate, block, true });
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin != nullptr && prepare)
        plugin->prepare (rate, block);
    return plugin;
}
} // namespace qv::qtest
