// The tail Ovlander tells its host: endless through the built VST3, so a host never stops
// processing the chords it makes from the transport (in process it is fixed: ParametersTest).

#include "OvlanderTestSupport.h"

#include "tools/vst3host/Info.h"
#include "tools/vst3host/Plugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::styleplayer
{
TEST (OvlanderTail, EndlessThroughTheBundle)
{
    juce::String error;
    auto plugin = host::Plugin::loadVst3 (juce::File (QUORVEL_VST3_DIR).getChildFile ("Ovlander.vst3"), error, { 48000.0, 512, true });
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_TRUE (std::isinf (host::describe (*plugin).tailSeconds));
}
} // namespace qv::styleplayer
