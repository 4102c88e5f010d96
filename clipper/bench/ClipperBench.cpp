// Razzek's processBlock cost per second of stereo 48 kHz audio in each mode, next to
//  - the floor any 4x clipper pays: a plain juce::dsp::Oversampling with the same filters (two
//    half-band equiripple FIR stages, normal quality, integer latency) around a hard clip, and
//  - a peer peak limiter, x42's digital peak limiter with its 4x true-peak detection on, loaded
//    as LV2 through our host library (skipped when it is not installed).
// The "rt" counter is the fraction of one core (0.01 = 1 %). Blocks of 128 and 512 samples.

#include "bench/BenchSupport.h"
#include "clipper/processor/RazzekParameters.h"
#include "clipper/processor/RazzekProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace qv::clipper
{
namespace
{
constexpr double rate = 48000.0;

// One second of a hot, music-like signal: a chord, a low note and noise, peaking near full
// scale, so every mode has peaks to work on.
const juce::AudioBuffer<float>& hotSignal()
{
    static const juce::AudioBuffer<float> buffer = []
    {
        juce::AudioBuffer<float> b (2, (int) rate);
        juce::Random random (11);
        const double tau = juce::MathConstants<double>::twoPi;
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const double t = i / rate;
            const double v = 0.3 * std::sin (tau * 220.0 * t) + 0.25 * std::sin (tau * 277.2 * t)
                             + 0.2 * std::sin (tau * 329.6 * t) + 0.3 * std::sin (tau * 55.0 * t);
            for (int c = 0; c < 2; ++c)
                b.setSample (c, i, (float) v + 0.1f * (random.nextFloat() - 0.5f));
        }
        return b;
    }();
    return buffer;
}

enum Mode
{
    soft,
    hard,
    limit,
    softBand,
    limitDensity
};

// 6 dB into the clipper, 6 dB down after it, in the given mode.
void setUp (RazzekProcessor& p, Mode mode)
{
    p.setParameterValue (clipper::ids::link, 0.0f);
    p.setParameterValue (clipper::ids::drive, 6.0f);
    p.setParameterValue (clipper::ids::volume, -6.0f);
    p.setParameterValue (clipper::ids::hard, mode == hard ? 1.0f : 0.0f);
    p.setParameterValue (clipper::ids::limit, mode == limit || mode == limitDensity ? 1.0f : 0.0f);
    p.setParameterValue (clipper::ids::density, mode == limitDensity ? 50.0f : 0.0f);
    if (mode == softBand)
    {
        p.setParameterValue (clipper::ids::bandlo, 120.0f);
        p.setParameterValue (clipper::ids::bandhi, 4000.0f);
    }
}

void RazzekProcessBlock (benchmark::State& state)
{
    const int block = (int) state.range (0);
    RazzekProcessor p;
    setUp (p, (Mode) state.range (1));
    p.prepareToPlay (rate, block);
    juce::MidiBuffer midi;
    float loudest = 0.0f;
    qbench::runBlocks (state, hotSignal(), rate, block, [&] (juce::AudioBuffer<float>& b)
    {
        p.processBlock (b, midi);
        loudest = std::max (loudest, b.getMagnitude (0, 0, b.getNumSamples()));
    });
    state.counters["peak"] = loudest;
}

void RazzekBaselineJuceOversampledClip (benchmark::State& state)
{
    const int block = (int) state.range (0);
    juce::dsp::Oversampling<float> os (2, 2, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, false, true);
    os.initProcessing ((size_t) block);
    const float drive = juce::Decibels::decibelsToGain (6.0f), volume = juce::Decibels::decibelsToGain (-6.0f);
    qbench::runBlocks (state, hotSignal(), rate, block, [&] (juce::AudioBuffer<float>& b)
    {
        juce::dsp::AudioBlock<float> host (b);
        host.multiplyBy (drive);
        auto up = os.processSamplesUp (host);
        for (size_t c = 0; c < up.getNumChannels(); ++c)
        {
            auto* x = up.getChannelPointer (c);
            for (size_t i = 0; i < up.getNumSamples(); ++i)
                x[i] = juce::jlimit (-1.0f, 1.0f, x[i]);
        }
        os.processSamplesDown (host);
        host.multiplyBy (volume);
    });
}

void RazzekPeerX42PeakLimiter (benchmark::State& state)
{
    const int block = (int) state.range (0);
    // The same job: 6 dB into a ceiling at 0 dBFS, inter-sample peaks detected at 4x.
    auto peer = qbench::loadLv2Peer (state, "http://gareus.org/oss/lv2/dpl#stereo", "x42 peak limiter", rate, block,
                                     { { "Input Gain", 6.0 }, { "Threshold", 0.0 },
                                       { "True Peak", 1.0, host::ValueKind::normalised } });
    if (peer == nullptr)
        return;
    juce::MidiBuffer midi;
    float loudest = 0.0f;
    qbench::runBlocks (state, hotSignal(), rate, block, [&] (juce::AudioBuffer<float>& b)
    {
        midi.clear();
        peer->process (b, midi);
        loudest = std::max (loudest, b.getMagnitude (0, 0, b.getNumSamples()));
    });
    // What it did, so a run shows the peer was really limiting: 6 dB into 0 dBFS.
    state.counters["peak"] = loudest;
}
// The hot second in 32- against 512-sample blocks, each instance prepared for the block it
// plays, soft clip, hard clip and limit: what the short block spends on work done once a block
// (see runBlockSizes).
void RazzekShortAgainstLongBlocks (benchmark::State& state)
{
    RazzekProcessor shortSide, longSide;
    for (auto* p : { &shortSide, &longSide })
        setUp (*p, (Mode) state.range (0));
    shortSide.prepareToPlay (rate, 32);
    longSide.prepareToPlay (rate, 512);
    juce::MidiBuffer midi;
    qbench::runBlockSizes (
        state, hotSignal(), rate, 32, 512, [&] (juce::AudioBuffer<float>& b) { shortSide.processBlock (b, midi); },
        [&] (juce::AudioBuffer<float>& b) { longSide.processBlock (b, midi); });
}

// The same through the bundle as a host plays it, 32- against 512-sample blocks, net of what the
// host itself spends per block (see runHostedBlockSizes).
void RazzekHostedShortAgainstLongBlocks (benchmark::State& state)
{
    const auto mode = (Mode) state.range (0);
    qbench::runHostedBlockSizes (state, hotSignal(), rate, 32, 512, qbench::Kind::effect, nullptr, [&] (int block)
    {
        return qbench::loadBundle (state, qbench::productBundle ("Razzek"), rate, block,
                                   { { clipper::ids::link, 0.0, host::ValueKind::normalised },
                                     { clipper::ids::drive, 6.0 },
                                     { clipper::ids::volume, -6.0 },
                                     { clipper::ids::hard, mode == hard ? 1.0 : 0.0, host::ValueKind::normalised },
                                     { clipper::ids::limit, mode == limit ? 1.0 : 0.0, host::ValueKind::normalised } });
    });
}
} // namespace

BENCHMARK (RazzekShortAgainstLongBlocks)->Arg (soft)->Arg (hard)->Arg (limit)->ArgName ("mode")->Unit (benchmark::kMillisecond);
BENCHMARK (RazzekHostedShortAgainstLongBlocks)->Arg (soft)->Arg (hard)->Arg (limit)->ArgName ("mode")->Unit (benchmark::kMillisecond);
BENCHMARK (RazzekProcessBlock)->ArgsProduct ({ { 128, 512 }, { soft, hard, limit, softBand, limitDensity } })->ArgNames ({ "block", "mode" })->Unit (benchmark::kMillisecond);
BENCHMARK (RazzekBaselineJuceOversampledClip)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);
BENCHMARK (RazzekPeerX42PeakLimiter)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);
} // namespace qv::clipper
