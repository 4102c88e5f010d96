// Once settled, the window's ticks (the panel's and the keys drawer's) allocate and lock nothing,
// on every page, while the processor keeps rendering chords and a progression.

#include "EditorTestSupport.h"
#include "testing/RealtimeChecks.h"

namespace qv::styleplayer
{
using editortest::Rig;

TEST (OvlanderWindowTicks, ASettledTickAllocatesNothing)
{
    Rig rig (1.0f, true);
    auto& panel = rig.panel();
    rig.drawer().setCatching (true);
    rig.set ("chordmode", 2.0f);
    panel.setScopeShown (true);

    const auto holdAndTick = [&] (int ticks) {
        host::rt::Counts total {};
        rig.block ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
        for (int t = 0; t < 10; ++t) // settle: first names, first caches
            rig.block();
        for (int t = 0; t < ticks; ++t)
        {
            juce::AudioBuffer<float> buffer (2, 1600);
            buffer.clear();
            juce::MidiBuffer midi;
            rig.processor->processBlock (buffer, midi);
            total += host::rt::watch (nullptr, false, [&] { panel.timerCallback(); }).counts;
            total += host::rt::watch (nullptr, false, [&] { rig.drawer().timerCallback(); }).counts;
        }
        rig.block ({ juce::MidiMessage::noteOff (1, 60) });
        for (int t = 0; t < 10; ++t)
            rig.block();
        return total;
    };
    for (const auto& page : { "sound", "env", "eq", "mod", "layers", "chords", "macros", "fx" })
    {
        panel.showPage (page);
        qtest::expectNoAllocationsOrLocks (holdAndTick (40));
    }
    // A progression running on the PROGRESSIONS page, the playhead moving each tick.
    rig.set ("chordmode", 4.0f);
    panel.showPage ("progressions");
    panel.playButton.mouseDown (editortest::mouseAt (panel.playButton, { 20.0f, 20.0f }));
    qtest::expectNoAllocationsOrLocks (holdAndTick (40));
}
} // namespace qv::styleplayer
