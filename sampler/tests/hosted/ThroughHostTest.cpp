// The built Tembrix.vst3 in our headless host: its parameters as the processor has them (order,
// names, short names, groups, default texts), a new instance silent with its empty kit, and the
// Starter program's tone on key 60 measured at middle C. What every product shows a host (class
// info, buses, bypass, state, the stress checks) is in the products' table (testing/products).

#include "sampler/tests/TembrixTestSupport.h"

#include "testing/Measure.h"
#include "tools/vst3host/Info.h"
#include "tools/vst3host/Plugin.h"
#include "tools/vst3host/Render.h"
#include "testing/Bundle.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
std::unique_ptr<host::Plugin> loadTembrix()
{
    return qtest::loadBundle ("Tembrix", 48000.0, 512, false);
}

host::RenderJob middleC (int program)
{
    host::RenderJob job;
    job.program = program;
    job.seconds = 2.0;
    job.midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.1);
    job.midi.addEvent (juce::MidiMessage::noteOff (1, 60), 1.8);
    return job;
}
} // namespace

TEST (TembrixThroughHost, ParametersAreTheProcessorsOwn)
{
    auto plugin = loadTembrix();
    ASSERT_NE (plugin, nullptr);
    const auto info = host::describe (*plugin);
    TembrixProcessor reference;
    const auto& mine = reference.getParameters();
    ASSERT_EQ ((int) plugin->ownParameters().size(), 130);
    for (int i = 0; i < 130; ++i)
    {
        const auto& hosted = info.params[(size_t) i];
        auto* local = dynamic_cast<juce::RangedAudioParameter*> (mine[i]);
        SCOPED_TRACE (local->getParameterID());
        EXPECT_EQ (plugin->findParameter (local->getParameterID()), plugin->ownParameters()[(size_t) i]);
        EXPECT_EQ (hosted.name, local->getName (100));
        EXPECT_EQ (hosted.shortName, local->getName (8));
        EXPECT_EQ (hosted.group, reference.getParameterTree().getGroupsForParameter (local).getLast()->getName());
        EXPECT_EQ (hosted.defaultText, local->getText (local->getDefaultValue(), 64));
    }
    EXPECT_EQ (info.params[5].defaultText, "-6.0 dB");
    EXPECT_EQ (info.params[12].shortName, "Flt Dec");
}

TEST (TembrixThroughHost, ANewInstanceIsSilentAndTheStarterProgramPlaysMiddleC)
{
    auto plugin = loadTembrix();
    ASSERT_NE (plugin, nullptr);
    const auto empty = host::render (*plugin, middleC (-1));
    ASSERT_TRUE (empty.ok()) << empty.error;
    EXPECT_EQ (empty.output.getMagnitude (0, 0, empty.output.getNumSamples()), 0.0f) << "a new kit has no sounds";

    const auto starter = host::render (*plugin, middleC (1));
    ASSERT_TRUE (starter.ok()) << starter.error;
    const auto left = qtest::channel (starter.output, 0);
    EXPECT_NEAR (gtest::spectrumPeakHz (left, (int) (0.4 * 48000)), 261.63, 0.3);
    EXPECT_GT (qtest::rms (left, (int) (0.4 * 48000), (int) (1.7 * 48000)), 0.05);
    EXPECT_TRUE (starter.realtime.clean()) << host::realtimeProblem (starter.realtime);
}
} // namespace qv::sampler
