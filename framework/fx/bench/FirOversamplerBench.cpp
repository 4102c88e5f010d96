// fx::FirOversampler next to juce::dsp::Oversampling<float> with the same half-band equiripple
// FIR stages (4x, integer latency), per second of stereo 48 kHz audio: up and down around nothing
// (the clipper's use, normal and maximum quality) and up alone at maximum quality (the true-peak
// meter's use). Blocks of 128 and 512 samples. The "rt" counter is the fraction of one core.

#include "bench/BenchSupport.h"
#include "framework/fx/FirOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace qv
{
namespace
{
constexpr double rate = 48000.0;

// Exactly one second long, since its size is the rate. The fixed seed repeats the same noise,
// within 0.1 either side of zero, so runs are comparable.
std::vector<float> tone (double hz, float amplitude, int seed)
{
    std::vector<float> x ((size_t) rate);
    juce::Random random (seed);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / rate)
               + 0.2f * (random.nextFloat() - 0.5f);
    return x;
}

// Built on first use and shared by the benchmarks here. The channel is not range-checked and has
// to be 0 or 1.
const std::vector<float>& oneSecond (int channel)
{
    static const std::vector<float> signals[2] = { tone (220.0, 0.5f, 3), tone (330.0, 0.4f, 4) };
    return signals[channel];
}

// Runs `process (channels, n)` over one second of stereo, block by block, on fresh copies.
template <typename F>
void run (benchmark::State& state, int block, F&& process)
{
    std::vector<float> l ((size_t) block), r ((size_t) block);
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (int pos = 0; pos < (int) rate; pos += block)
        {
            // The last block may be short: 512 goes into 48000 samples 93 times and leaves 384,
            // while 128 fits exactly 375 times.
            const int n = std::min (block, (int) rate - pos);
            // The units may write into these buffers, so they are refilled from the source before
            // each block. That copying is timed too, equally for both oversamplers.
            std::copy (oneSecond (0).begin() + pos, oneSecond (0).begin() + pos + n, l.begin());
            std::copy (oneSecond (1).begin() + pos, oneSecond (1).begin() + pos + n, r.begin());
            float* channels[] = { l.data(), r.data() };
            process (channels, n);
        }
        // Makes the output count as used, so the compiler can't drop the work being measured.
        benchmark::DoNotOptimize (l.data());
        benchmark::ClobberMemory();
    }
    qbench::reportRealTime (state, 1.0);
}

// range (0) is the block size and range (1) chooses normal (0) or maximum (1) quality.
void BM_fx_FirOversampler_UpDown (benchmark::State& state)
{
    const int block = (int) state.range (0);
    fx::FirOversampler os;
    os.prepare (2, block, state.range (1) != 0, true);
    run (state, block, [&] (float* const* x, int n)
    {
        os.processUp (x, 2, n);
        os.processDown (x, 2, n);
    });
}

void BM_fx_JuceOversampling_UpDown (benchmark::State& state)
{
    const int block = (int) state.range (0);
    // JUCE takes the factor as a power of two, so 2 means two doubling stages, or 4x. The last
    // argument asks for integer latency.
    juce::dsp::Oversampling<float> os (2, 2, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, state.range (1) != 0, true);
    // Allocates for the largest block before timing starts.
    os.initProcessing ((size_t) block);
    run (state, block, [&] (float* const* x, int n)
    {
        // The block only wraps the channel pointers, so the down pass writes back into the same
        // buffers.
        juce::dsp::AudioBlock<float> host (x, 2, (size_t) n);
        os.processSamplesUp (host);
        os.processSamplesDown (host);
    });
}

void BM_fx_FirOversampler_UpOnlyMaxQuality (benchmark::State& state)
{
    const int block = (int) state.range (0);
    fx::FirOversampler os;
    os.prepare (2, block, true, false);
    float loudest = 0.0f;
    run (state, block, [&] (float* const* x, int n)
    {
        os.processUp (x, 2, n);
        // Reads one oversampled value per block, not a true peak: just enough to give the result a
        // use at almost no cost.
        loudest = std::max (loudest, os.oversampled (0)[0]);
    });
    benchmark::DoNotOptimize (loudest);
}

void BM_fx_JuceOversampling_UpOnlyMaxQuality (benchmark::State& state)
{
    const int block = (int) state.range (0);
    // Maximum quality, but without the integer-latency compensation that the up and down benchmark
    // asks for.
    juce::dsp::Oversampling<float> os (2, 2, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    os.initProcessing ((size_t) block);
    float loudest = 0.0f;
    run (state, block, [&] (float* const* x, int n)
    {
        juce::dsp::AudioBlock<float> host (x, 2, (size_t) n);
        loudest = std::max (loudest, os.processSamplesUp (host).getSample (0, 0));
    });
    benchmark::DoNotOptimize (loudest);
}
} // namespace

// The product of both lists gives four runs. An iteration covers one second of audio, so 10 ms
// means 0.01 of a core.
BENCHMARK (BM_fx_FirOversampler_UpDown)->ArgsProduct ({ { 128, 512 }, { 0, 1 } })->ArgNames ({ "block", "maxQuality" })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_fx_JuceOversampling_UpDown)->ArgsProduct ({ { 128, 512 }, { 0, 1 } })->ArgNames ({ "block", "maxQuality" })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_fx_FirOversampler_UpOnlyMaxQuality)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);
BENCHMARK (BM_fx_JuceOversampling_UpOnlyMaxQuality)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);
} // namespace qv
