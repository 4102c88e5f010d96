// The wave view's waveform of a 5-minute stereo sound (48 kHz), rendered at three zoom levels:
// the whole sound (coarse overview), a tenth of it (fine overview) and a hundredth (the samples
// themselves, averaged over the channels), each drawn anew per iteration; and the kept image
// handed back unchanged, which is what every hover, handle and tick repaint costs.

#include "sampler/editor/keys/WaveImage.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace qv::sampler
{
namespace
{
const Sample& fiveMinutes()
{
    static const auto sample = [] {
        auto s = std::make_shared<Sample>();
        s->sampleRate = 48000.0;
        s->audio.setSize (2, 300 * 48000);
        for (int c = 0; c < 2; ++c)
        {
            auto* d = s->audio.getWritePointer (c);
            for (int i = 0; i < s->audio.getNumSamples(); ++i)
                d[i] = 0.5f * (float) std::sin (i * (c == 0 ? 0.0143 : 0.0291)) * (float) std::exp (-(i % 24000) / 9000.0);
        }
        s->buildOverviews();
        return s;
    }();
    return *sample;
}

constexpr double spans[3] = { 1.0, 0.1, 0.01 };

void WaveformRender (benchmark::State& state)
{
    const auto& s = fiveMinutes();
    const double span = spans[state.range (0)];
    const WaveLook look { true, juce::Colour (0xffe8b130), juce::Colour (0xff6c6c6c) };
    const juce::Rectangle<float> area (12.0f, 30.0f, 588.0f, 82.0f);
    WaveImage image;
    const bool kept = state.range (1) == 1;
    for (auto _ : state)
    {
        if (! kept)
            image.forget();
        benchmark::DoNotOptimize (image.get (s, 0.4, 0.4 + span, 0.0f, 1.0f, area, { 612, 134 }, look, 1.0f).getWidth());
    }
    state.counters["source"] = waveSourceFor (s, 0.4, 0.4 + span, 588);
    state.counters["renders"] = image.renders;
}
} // namespace

BENCHMARK (WaveformRender)->ArgNames ({ "zoom", "kept" })->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 2, 0 })->Args ({ 0, 1 })->Args ({ 2, 1 })
    ->Unit (benchmark::kMicrosecond);
} // namespace qv::sampler
