// Cost of the meters' analysis per second of stereo 48 kHz audio in 512-sample blocks, all
// measures on (peak, true peak, RMS, VU, momentary, short-term, integrated, range, correlation),
// next to libebur128 measuring momentary, short-term, integrated, loudness range and true peak
// on the same buffer in the same run. The "rt" counter is the fraction of one core.
//
// Our analyser publishes every reading as it goes (integrated and range every 100 ms), so the
// matching peer run asks libebur128 for all five every 100 ms as well, in its histogram mode
// (fixed-cost queries, like ours); a second peer run only feeds it and asks once at the end.

#include "bench/BenchSupport.h"
#include "meters/dsp/MeterAnalyser.h"
#include "meters/processor/LumetraProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <ebur128.h>

#include <cmath>
#include <vector>

namespace qv::meters
{
namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr int seconds = 10;

struct Programme
{
    std::vector<float> l, r, interleaved;
    Programme()
    {
        juce::Random random (11);
        const int n = (int) rate * seconds;
        l.resize ((size_t) n);
        r.resize ((size_t) n);
        interleaved.resize ((size_t) n * 2);
        for (int i = 0; i < n; ++i)
        {
            // A chord with a beat and some noise, moving in level so the gates have work to do.
            const double t = i / rate;
            const double env = 0.6 + 0.4 * std::sin (2 * juce::MathConstants<double>::pi * 0.25 * t);
            const double beat = std::exp (-30.0 * std::fmod (t, 0.5));
            const double tone = 0.12 * std::sin (2 * juce::MathConstants<double>::pi * 220.0 * t)
                              + 0.08 * std::sin (2 * juce::MathConstants<double>::pi * 277.2 * t)
                              + 0.3 * beat * std::sin (2 * juce::MathConstants<double>::pi * 55.0 * t);
            l[(size_t) i] = (float) (env * tone + 0.03 * (random.nextFloat() - 0.5f));
            r[(size_t) i] = (float) (env * tone * 0.9 + 0.03 * (random.nextFloat() - 0.5f));
            interleaved[2 * (size_t) i] = l[(size_t) i];
            interleaved[2 * (size_t) i + 1] = r[(size_t) i];
        }
    }
};

const Programme& programme()
{
    static const Programme p;
    return p;
}

void Lumetra_AllMeters (benchmark::State& state)
{
    const auto& p = programme();
    meters::MeterAnalyser analyser;
    analyser.prepare (rate, block);
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (size_t i = 0; i + block <= p.l.size(); i += block)
            analyser.process (p.l.data() + i, p.r.data() + i, block);
        benchmark::DoNotOptimize (analyser.integrated.load());
    }
    qbench::reportRealTime (state, seconds);
}
BENCHMARK (Lumetra_AllMeters)->Unit (benchmark::kMillisecond);

void runEbur128 (benchmark::State& state, bool queryEvery100ms)
{
    const auto& p = programme();
    const int mode = EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK
                   | EBUR128_MODE_HISTOGRAM;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* st = ebur128_init (2, (unsigned long) rate, mode);
        state.ResumeTiming();

        double m = 0, s = 0, in = 0, lra = 0, tp0 = 0, tp1 = 0;
        size_t sinceQuery = 0;
        const size_t frames = p.l.size();
        for (size_t i = 0; i + block <= frames; i += block)
        {
            ebur128_add_frames_float (st, p.interleaved.data() + 2 * i, block);
            sinceQuery += block;
            if (queryEvery100ms && sinceQuery >= 4800)
            {
                sinceQuery -= 4800;
                ebur128_loudness_momentary (st, &m);
                ebur128_loudness_shortterm (st, &s);
                ebur128_loudness_global (st, &in);
                ebur128_loudness_range (st, &lra);
                ebur128_true_peak (st, 0, &tp0);
                ebur128_true_peak (st, 1, &tp1);
            }
        }
        ebur128_loudness_momentary (st, &m);
        ebur128_loudness_shortterm (st, &s);
        ebur128_loudness_global (st, &in);
        ebur128_loudness_range (st, &lra);
        ebur128_true_peak (st, 0, &tp0);
        ebur128_true_peak (st, 1, &tp1);
        benchmark::DoNotOptimize (m + s + in + lra + tp0 + tp1);

        state.PauseTiming();
        ebur128_destroy (&st);
        state.ResumeTiming();
    }
    qbench::reportRealTime (state, seconds);
}

void Ebur128_QueriedEvery100ms (benchmark::State& state) { runEbur128 (state, true); }
BENCHMARK (Ebur128_QueriedEvery100ms)->Unit (benchmark::kMillisecond);

void Ebur128_FedOnly (benchmark::State& state) { runEbur128 (state, false); }
BENCHMARK (Ebur128_FedOnly)->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
// The whole processor: both analysers, the trim and the bypass mix, in host-sized blocks.
void Lumetra_ProcessBlock (benchmark::State& state)
{
    const auto& p = programme();
    const int blockSize = (int) state.range (0);
    LumetraProcessor processor;
    processor.prepareToPlay (rate, blockSize);
    auto* trim = processor.parameters().getParameter ("trim");
    trim->setValueNotifyingHost (trim->convertTo0to1 (-3.0f));
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        for (size_t i = 0; i + (size_t) blockSize <= p.l.size(); i += (size_t) blockSize)
        {
            buffer.copyFrom (0, 0, p.l.data() + i, blockSize);
            buffer.copyFrom (1, 0, p.r.data() + i, blockSize);
            processor.processBlock (buffer, midi);
        }
        benchmark::DoNotOptimize (buffer.getSample (0, 0));
    }
    qbench::reportRealTime (state, seconds);
}
BENCHMARK (Lumetra_ProcessBlock)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond);

/** The programme as a stereo buffer, for the rows that time ours beside something else. */
juce::AudioBuffer<float> programmeBuffer()
{
    const auto& p = programme();
    juce::AudioBuffer<float> b (2, (int) p.l.size());
    b.copyFrom (0, 0, p.l.data(), b.getNumSamples());
    b.copyFrom (1, 0, p.r.data(), b.getNumSamples());
    return b;
}

// The processor (both analysers, the trim) in 32- and in 512-sample blocks in one run, an
// instance each, prepared for the block it plays (see runBlockSizes).
void LumetraShortAgainstLongBlocks (benchmark::State& state)
{
    LumetraProcessor shortSide, longSide;
    juce::MidiBuffer midi;
    shortSide.prepareToPlay (rate, 32);
    longSide.prepareToPlay (rate, 512);
    qbench::runBlockSizes (
        state, programmeBuffer(), rate, 32, 512, [&] (juce::AudioBuffer<float>& b) { shortSide.processBlock (b, midi); },
        [&] (juce::AudioBuffer<float>& b) { longSide.processBlock (b, midi); });
}
BENCHMARK (LumetraShortAgainstLongBlocks)->Unit (benchmark::kMillisecond);

// The same through the bundle as a host plays it, 32- against 512-sample blocks, net of what the
// host itself spends per block (see runHostedBlockSizes).
void LumetraHostedShortAgainstLongBlocks (benchmark::State& state)
{
    qbench::runHostedBlockSizes (state, programmeBuffer(), rate, 32, 512, qbench::Kind::effect, nullptr, [&] (int hostBlock)
                                 { return qbench::loadBundle (state, qbench::productBundle ("Lumetra"), rate, hostBlock); });
}
BENCHMARK (LumetraHostedShortAgainstLongBlocks)->Unit (benchmark::kMillisecond);

// The processor beside libebur128 asked for all five readings every 100 ms, in one loop (see
// runSideBySide); the peer's frames are interleaved on its side of the clock. At the trim's 0 dB
// the output analyser takes the true peak from the input one; the trimmed row has both analysers
// up-sample.
void runVersusEbur128 (benchmark::State& state, float trimDb)
{
    const int blockSize = (int) state.range (0);
    LumetraProcessor processor;
    processor.prepareToPlay (rate, blockSize);
    auto* trim = processor.parameters().getParameter ("trim");
    trim->setValueNotifyingHost (trim->convertTo0to1 (trimDb));
    juce::MidiBuffer midi;
    const int mode = EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK
                   | EBUR128_MODE_HISTOGRAM;
    auto* st = ebur128_init (2, (unsigned long) rate, mode);
    std::vector<float> frames ((size_t) blockSize * 2);
    size_t sinceQuery = 0;
    double readings[6] {};
    qbench::runSideBySide (
        state, programmeBuffer(), rate, blockSize, [&] (juce::AudioBuffer<float>& b) { processor.processBlock (b, midi); },
        [&] (juce::AudioBuffer<float>& b)
        {
            const int n = b.getNumSamples();
            for (int i = 0; i < n; ++i)
            {
                frames[2 * (size_t) i] = b.getSample (0, i);
                frames[2 * (size_t) i + 1] = b.getSample (1, i);
            }
            ebur128_add_frames_float (st, frames.data(), (size_t) n);
            sinceQuery += (size_t) n;
            if (sinceQuery >= 4800)
            {
                sinceQuery -= 4800;
                ebur128_loudness_momentary (st, &readings[0]);
                ebur128_loudness_shortterm (st, &readings[1]);
                ebur128_loudness_global (st, &readings[2]);
                ebur128_loudness_range (st, &readings[3]);
                ebur128_true_peak (st, 0, &readings[4]);
                ebur128_true_peak (st, 1, &readings[5]);
            }
        });
    benchmark::DoNotOptimize (readings[2]);
    state.counters["integrated_LUFS"] = processor.analyserOut().integrated.load();
    ebur128_destroy (&st);
}

void LumetraVersusEbur128 (benchmark::State& state) { runVersusEbur128 (state, 0.0f); }
BENCHMARK (LumetraVersusEbur128)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);

void LumetraTrimmedVersusEbur128 (benchmark::State& state) { runVersusEbur128 (state, -3.0f); }
BENCHMARK (LumetraTrimmedVersusEbur128)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);
} // namespace
} // namespace qv::meters
