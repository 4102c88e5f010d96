// Once settled, the panel tick's work in these views allocates and locks nothing: feeding the fit
// view, the step lanes' and the LFO view's refresh and the unforced modulation-ring refresh, over many ticks of a
// processor that keeps rendering notes with a bass on the side chain.

#include "bass/editor/FitView.h"
#include "bass/editor/LfoPage.h"
#include "bass/editor/MacrosUi.h"
#include "bass/editor/ModulationUi.h"
#include "GruntelTestSupport.h"
#include "testing/RealtimeChecks.h"

#include <gtest/gtest.h>

namespace qv::bass
{
TEST (GruntelViewTicks, ASettledTickAllocatesNothing)
{
    auto proc = gtest::sineSynth();
    bassui::ModulationUi::KnobMap knobs;
    for (const char* id : { "cutoff", "drive", "macro1" })
    {
        knobs[id] = std::make_unique<uikit::Knob> (proc->parameters(), id, id, "");
        knobs[id]->place (100, 100, 19);
    }
    bassui::ModulationUi ui (*proc, knobs);
    ASSERT_TRUE (ui.assignLfo (0, "cutoff"));
    ASSERT_TRUE (proc->toggleMacroLink (1, "drive"));
    layer::View fit (proc->effects().fitUnit, [p = proc.get()] (const char* id) { return p->paramValue (id); });
    fit.setSize (592, 164);
    bassui::StepLanes lanes (*proc, false);
    lanes.setBounds (276, 396, 444, 200);
    bassui::LfoView shape (*proc, 0);
    shape.setSize (220, 54);

    const auto tick = [&] (juce::uint32 now)
    {
        fit.feed (now);
        lanes.tick();
        shape.tick();
        ui.refreshModRings (false);
    };
    // Warm up: the first unforced refresh builds the rings; later ones find nothing changed.
    gtest::play (*proc, 0.2, { gtest::on (0.0, 36) });
    for (int i = 0; i < 3; ++i)
        tick (1000 + (juce::uint32) i * 33);

    host::rt::Counts total;
    for (int i = 0; i < 60; ++i)
    {
        gtest::play (*proc, 0.02, {});
        total += host::rt::watch (nullptr, false, [&] { tick (2000 + (juce::uint32) i * 33); }).counts;
    }
    qtest::expectNoAllocationsOrLocks (total);
    EXPECT_EQ (ui.rings().size(), 1) << "the rings stand as built";
}
} // namespace qv::bass
