// The right column's output meter: a played note lifts both bars and the held peak from the
// output peaks the panel's tick takes, and they fall back to rest once the sound has gone.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/editor/record/MeterRoom.h"

namespace qv::sampler
{
TEST (TembrixOutputMeter, ANoteLiftsTheBarsAndThePeakAndSilenceBringsThemBack)
{
    edtest::Rig rig;
    auto& panel = rig.panel();
    auto& meter = dynamic_cast<MeterRoom&> (panel.room ("output meter")).meter;
    panel.tick();
    EXPECT_EQ (meter.leftPos, 0.0f);
    EXPECT_EQ (meter.readout(), "-INF");

    const int key = rig.processor->editing().zones()[0].keyLow; // the tone
    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 110), 0);
    rig.play (on);
    panel.tick();
    for (int i = 0; i < 3; ++i)
    {
        rig.play();
        panel.tick();
    }
    EXPECT_GT (meter.leftPos, 0.4f);
    EXPECT_GT (meter.rightPos, 0.4f);
    EXPECT_GT (meter.peakDb, -30.0f);
    EXPECT_NE (meter.readout(), "-INF");

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, key), 0);
    rig.play (off);
    for (int i = 0; i < 400; ++i) // the release, then the bars' fall of 0.03 a tick
    {
        rig.play();
        panel.tick();
    }
    EXPECT_EQ (meter.leftPos, 0.0f);
    EXPECT_EQ (meter.rightPos, 0.0f);
    EXPECT_EQ (meter.readout(), "-INF");
}
} // namespace qv::sampler
