#include "bench/BenchSupport.h"
#include "framework/params/Parameters.h"
#include "framework/params/ParamIndex.h"
#include "testing/TestProcessor.h"

namespace qv
{
namespace
{
struct Processor
{
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        params::Layout l;
        for (int i = 0; i < 64; ++i)
            params::addFloat (l, "p" + juce::String (i), "P" + juce::String (i), { 0.0f, 1.0f }, 0.5f, {});
        return params::groupParameters (std::move (l), {});
    }
    qtest::ParamProcessor processor { layout() };
    ParamIndex index { processor, processor.tree };
};
} // namespace

// The audio code looks parameters up by literal every block; this is the cost of one look-up.
static void BM_ParamIndexLookUp (benchmark::State& state)
{
    Processor p;
    float sum = 0.0f;
    for (auto _ : state)
    {
        sum += p.index.raw ("p17");
        sum += p.index.raw ("p42");
        benchmark::DoNotOptimize (sum);
    }
    state.SetItemsProcessed (state.iterations() * 2);
}
BENCHMARK (BM_ParamIndexLookUp);
} // namespace qv
