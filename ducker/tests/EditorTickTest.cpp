// Once settled, the window's tick allocates nothing, on both tabs: in silence and while a kick
// ducks a bass (the readouts, the dip meter, the duck shape and the see-it view move), headless
// and in a window on the private display with the pointer resting on a knob. The readouts are
// read on every tick, so a text made there from numbers that did not move allocates each time.

#include "NebbitEditorSupport.h"

#include "testing/OnScreen.h"
#include "tools/vst3host/RtWatch.h"

#include <functional>

namespace qv::ducker
{
using edtest::Rig;

namespace
{
constexpr int tickSamples = 1600; // 33 ms at 48 kHz

// On each tab, in silence and then with kick and bass: settled over 60 ticks, rest() (the
// on-screen run puts the pointer on a knob there), then forty watched ticks with the audio
// rendered between them.
void expectSettledTicksAllocateNothing (Rig& rig, const std::function<void()>& rest)
{
    ASSERT_TRUE (host::rt::available());
    // The watch sees what this program allocates on this thread, so a zero below means something.
    juce::String made;
    const auto control = host::rt::watch (nullptr, false, [&] { made = juce::String ("not a literal kept") + juce::String (7); });
    ASSERT_GE (control.counts.allocations, 1u);

    auto& panel = rig.panel();
    for (const bool playing : { false, true })
        for (const char* tab : { "DUCK", "PROFILE" })
        {
            SCOPED_TRACE (juce::String (tab) + (playing ? ", playing" : ", silent"));
            panel.showTab (tab);
            const auto bass = edtest::bassLine (tickSamples * 100, playing ? 0.3f : 0.0f);
            const auto kick = playing ? edtest::kicks (tickSamples * 100) : std::vector<float> (bass.size(), 0.0f);
            const auto slice = [&] (const std::vector<float>& v, int t) {
                return std::vector<float> (v.begin() + t * tickSamples, v.begin() + (t + 1) * tickSamples);
            };
            for (int t = 0; t < 60; ++t)
            {
                rig.audio.render (slice (bass, t), slice (kick, t));
                panel.timerCallback();
                qtest::paintNow (*rig.editor);
            }
            rest();
            host::rt::Counts total;
            for (int t = 60; t < 100; ++t)
            {
                rig.audio.render (slice (bass, t), slice (kick, t));
                qtest::paintNow (*rig.editor);
                total += host::rt::watch (nullptr, false, [&] { panel.timerCallback(); }).counts;
            }
            EXPECT_EQ (total.allocations, 0u) << "last size " << total.lastAllocationSize;
        }
}
} // namespace

TEST (NebbitPanelTimer, ASettledTickAllocatesNothing)
{
    edtest::Fresh fresh;
    Rig rig;
    expectSettledTicksAllocateNothing (rig, [] {});
}

// On a real display the pointer rests on a knob: the hint line shows its value on every tick,
// and the see-it view follows the knob under the pointer.
TEST (NebbitOnScreen, ASettledTickWithThePointerOnAKnobAllocatesNothing)
{
    edtest::Fresh fresh;
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& panel = screen.rig->panel();
    expectSettledTicksAllocateNothing (*screen.rig, [&] {
        auto* knob = qtest::firstReachable<uikit::Knob> (panel);
        ASSERT_NE (knob, nullptr);
        ASSERT_TRUE (screen.restOn (*knob));
        panel.timerCallback();
        EXPECT_EQ (panel.hint.name, knob->label);
        EXPECT_EQ (panel.hint.value, knob->valueText());
    });
}
} // namespace qv::ducker
