// The sampler window's settled tick with a full kit of 512 sounds: the panel's 30 Hz timer
// callback once nothing changes, per tick, on the KEYS page and with the live view showing. The
// "of_tick" counter is the share of the tick's 1/30 s that the callback takes.

#include "sampler/editor/TembrixEditor.h"
#include "sampler/tests/FullKit.h"

#include <benchmark/benchmark.h>

namespace qv::sampler
{
namespace
{
void TembrixPanelSettledTick (benchmark::State& state)
{
    TembrixProcessor p;
    p.setRateAndBufferSizeDetails (48000.0, 512);
    p.prepareToPlay (48000.0, 512);
    fullkit::load (p);
    TembrixEditor editor (p);
    auto& panel = editor.panel;
    if (state.range (0) == 1)
        panel.frameControls().display.setLive (true);
    for (int t = 0; t < 200; ++t) // past the quiet time: settled
        panel.timerCallback();
    for (auto _ : state)
        panel.timerCallback();
    state.counters["sounds"] = p.editing().list().size();
    state.counters["of_tick"] = benchmark::Counter (1.0 / 30.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (TembrixPanelSettledTick)->ArgName ("live")->Arg (0)->Arg (1);
} // namespace qv::sampler
