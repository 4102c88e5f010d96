// Once settled, the window's ticks (the panel's and the keys drawer's) allocate and lock nothing,
// on every page, while the processor keeps rendering chords and a progression.

#include "EditorTestSupport.h"
#include "testing/OnScreen.h"
#include "testing/RealtimeChecks.h"

#include <functional>

namespace qv::styleplayer
{
using editortest::Rig;

namespace
{
// On every page, then with a progression playing: a held chord settled, then rest() (the
// on-screen run puts the pointer on a knob of the page shown), then forty watched ticks.
void expectSettledTicksAllocateNothing (Rig& rig, const std::function<void()>& rest)
{
    auto& panel = rig.panel();
    rig.drawer().setCatching (true);
    rig.set ("chordmode", 2.0f);
    panel.liveDisplay().setScopeShown (true);

    const auto holdAndTick = [&] (int ticks) {
        host::rt::Counts total {};
        rig.block ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
        for (int t = 0; t < 10; ++t) // settle: first names, first caches
            rig.block();
        rest();
        // Ticks and the window's drawing between them, as in a window in use: the first ticks
        // of a window grow the lists its marks are merged in, once.
        for (int t = 0; t < 20; ++t)
        {
            rig.block();
            qtest::paintNow (*rig.editor);
        }
        for (int t = 0; t < ticks; ++t)
        {
            juce::AudioBuffer<float> buffer (2, 1600);
            buffer.clear();
            juce::MidiBuffer midi;
            rig.processor->processBlock (buffer, midi);
            qtest::paintNow (*rig.editor);
            total += host::rt::watch (nullptr, false, [&] { panel.timerCallback(); }).counts;
            qtest::paintNow (*rig.editor);
            total += host::rt::watch (nullptr, false, [&] { rig.drawer().timerCallback(); }).counts;
        }
        rig.block ({ juce::MidiMessage::noteOff (1, 60) });
        for (int t = 0; t < 10; ++t)
            rig.block();
        return total;
    };
    for (const auto& page : { "sound", "env", "eq", "mod", "layers", "chords", "macros", "fx" })
    {
        SCOPED_TRACE (page);
        panel.showPage (page);
        qtest::expectNoAllocationsOrLocks (holdAndTick (40));
    }
    // A progression running on the PROGRESSIONS page, the playhead moving each tick.
    rig.set ("chordmode", 4.0f);
    panel.showPage ("progressions");
    panel.audition().button().mouseDown (editortest::mouseAt (panel.audition().button(), { 20.0f, 20.0f }));
    SCOPED_TRACE ("progressions");
    qtest::expectNoAllocationsOrLocks (holdAndTick (40));
}
} // namespace

TEST (OvlanderWindowTicks, ASettledTickAllocatesNothing)
{
    Rig rig (1.0f, true);
    expectSettledTicksAllocateNothing (rig, [] {});
}

// On a real display, with the pointer resting on a knob of each page: its hint shows on every
// tick, and no tick asks the window system where the pointer is.
TEST (OvlanderOnScreen, SettledTicksWithThePointerOnAKnobAllocateNothing)
{
    qtest::RigOnScreen<Rig> screen (1.0f, true);
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& panel = screen.rig->panel();
    expectSettledTicksAllocateNothing (*screen.rig, [&] {
        auto* knob = qtest::firstReachable<uikit::Knob> (panel);
        ASSERT_NE (knob, nullptr);
        ASSERT_TRUE (screen.restOn (*knob));
        panel.timerCallback();
        EXPECT_EQ (panel.hint.name, knob->label);
    });
}
} // namespace qv::styleplayer
