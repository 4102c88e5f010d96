// Cost of the kick at 48 kHz with a hit on every beat at 174 bpm, as a fraction of one core
// (the "rt" counter: 0.01 = 1 %). Block sizes 128 and 512; the first program's sound, and the
// full chain (compressor, clip, both shelves, top and sub layers) for comparison.

#include "bench/BenchSupport.h"
#include "kick/processor/ThumporaProcessor.h"

#include <cmath>

namespace qv::kick
{
namespace
{
constexpr double rate = 48000.0;
constexpr double bpm = 174.0;
constexpr int beats = 8; // audio per iteration: eight beats, about 2.76 s

void setPlain (ThumporaProcessor& p, const char* id, float v)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

void runKick (benchmark::State& state, bool fullChain)
{
    const int block = (int) state.range (0);
    ThumporaProcessor p;
    if (fullChain)
    {
        for (const auto& [id, v] : { std::pair { "compamt", 0.6f }, { "clip", 0.5f }, { "lsgain", 4.0f }, { "hsgain", -3.0f },
                                     { "topmute", 0.0f }, { "sub", 0.6f } })
            setPlain (p, id, v);
    }
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);

    const int beatSamples = (int) std::lround (rate * 60.0 / bpm);
    const int total = beatSamples * beats;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    for (auto _ : state)
    {
        for (int start = 0; start < total; start += block)
        {
            const int n = std::min (block, total - start);
            buffer.setSize (2, n, false, false, true);
            midi.clear();
            const int nextBeat = ((start + beatSamples - 1) / beatSamples) * beatSamples;
            if (nextBeat < start + n)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 120), nextBeat - start);
            p.processBlock (buffer, midi);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    qbench::reportRealTime (state, total / rate);
}
} // namespace

static void BM_KickDefaultHitsAt174Bpm (benchmark::State& state) { runKick (state, false); }
static void BM_KickFullChainHitsAt174Bpm (benchmark::State& state) { runKick (state, true); }
BENCHMARK (BM_KickDefaultHitsAt174Bpm)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_KickFullChainHitsAt174Bpm)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond);
} // namespace qv::kick
