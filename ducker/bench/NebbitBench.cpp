// Nebbit's processBlock cost per second of stereo 48 kHz bass with a kick on the stereo side
// chain, lows only (the linear-phase split in use) and whole bass, in blocks of 128 and 512, and
// the time a host state takes to load, beside a peer doing the same job the common way: LSP's
// side-chain compressor fed the kick on its external side chain through a 120 Hz low-pass
// (skipped when it is not installed). The "rt" counter is the fraction of one core (0.01 = 1 %).

#include "bench/BenchSupport.h"
#include "ducker/processor/NebbitProcessor.h"
#include "tools/vst3host/Plugin.h"

#include <cmath>
#include <memory>

namespace qv::ducker
{
namespace
{
constexpr double rate = 48000.0;

// One second: a bass line around 50 Hz with some upper harmonics, and a kick every 500 ms.
const juce::AudioBuffer<float>& stems()
{
    static const juce::AudioBuffer<float> buffer = []
    {
        juce::AudioBuffer<float> b (4, (int) rate);
        const double tau = juce::MathConstants<double>::twoPi;
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const double t = i / rate;
            const float bass = (float) (0.4 * std::sin (tau * 49.0 * t) + 0.1 * std::sin (tau * 147.0 * t)
                                        + 0.05 * std::sin (tau * 490.0 * t));
            const int inBeat = i % 24000;
            const float kick = inBeat < 12000 ? (float) (0.8 * std::exp (-inBeat / (0.04 * rate)) * std::sin (tau * 55.0 * inBeat / rate)) : 0.0f;
            b.setSample (0, i, bass);
            b.setSample (1, i, bass);
            b.setSample (2, i, kick);
            b.setSample (3, i, kick);
        }
        return b;
    }();
    return buffer;
}

void NebbitProcessBlock (benchmark::State& state)
{
    const int block = (int) state.range (0);
    const bool lowsOnly = state.range (1) != 0;
    NebbitProcessor p;
    p.setParameterValue ("lowsonly", lowsOnly ? 1.0f : 0.0f);
    p.prepareToPlay (rate, block);

    const auto& in = stems();
    juce::AudioBuffer<float> io (4, block);
    juce::MidiBuffer midi;
    float deepest = 0.0f;
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (int pos = 0; pos < in.getNumSamples(); pos += block)
        {
            const int n = std::min (block, in.getNumSamples() - pos);
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), 4, n);
            for (int c = 0; c < 4; ++c)
                view.copyFrom (c, 0, in, c, pos, n);
            p.processBlock (view, midi);
        }
        deepest = std::min (deepest, p.engine().deepestDip.exchange (0.0f));
        benchmark::DoNotOptimize (io.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    qbench::reportRealTime (state, in.getNumSamples() / rate);
    state.counters["duck_db"] = deepest; // shows the kick really ducked the bass
}

/** The peer fed on its external side chain through a 120 Hz low-pass; null (the benchmark
    skipped with why) when it is not installed or refuses a setting. */
std::unique_ptr<host::Plugin> loadSidechainPeer (benchmark::State& state, int block)
{
    juce::String error;
    auto peer = host::Plugin::loadLv2 ("http://lsp-plug.in/plugins/lv2/sc_compressor_stereo", error, { rate, block, true });
    if (peer == nullptr)
    {
        state.SkipWithError (("LSP side-chain compressor not available: " + error).toRawUTF8());
        return nullptr;
    }
    const bool configured = peer->setParameter ("Sidechain type", 1.0, host::ValueKind::normalised, error)
                            && peer->setParameter ("Low-pass filter mode", 1.0, host::ValueKind::normalised, error)
                            && peer->setParameter ("Low-pass filter frequency", 120.0, host::ValueKind::plain, error);
    if (! configured || peer->sideChainChannels() < 1)
    {
        state.SkipWithError (("LSP side-chain compressor not configured: " + error).toRawUTF8());
        return nullptr;
    }
    return peer;
}

/** The peer fed the kick on its external side chain and detecting its peaks, unfiltered: the
    ducker's own detector follows the kick's peaks. Each setting is read back from the peer into
    the row's label, so a run shows what it was measured against. */
std::unique_ptr<host::Plugin> loadPeakModePeer (benchmark::State& state, int block)
{
    juce::String error;
    auto peer = host::Plugin::loadLv2 ("http://lsp-plug.in/plugins/lv2/sc_compressor_stereo", error, { rate, block, true });
    if (peer == nullptr)
    {
        state.SkipWithError (("LSP side-chain compressor not available: " + error).toRawUTF8());
        return nullptr;
    }
    struct Setting
    {
        const char* name;
        double value;
        const char* expect; // the peer's own text for it
    };
    // The side chain is the external input (the last of the type's choices), detected by peak
    // (the first of the mode's choices), with neither of its filters in.
    const Setting settings[] { { "Sidechain type", 1.0, "External" }, { "Sidechain mode", 0.0, "Peak" },
                               { "High-pass filter mode", 0.0, "off" }, { "Low-pass filter mode", 0.0, "off" } };
    juce::StringArray readBack;
    for (const auto& s : settings)
    {
        if (! peer->setParameter (s.name, s.value, host::ValueKind::normalised, error))
        {
            state.SkipWithError (("LSP side-chain compressor not configured: " + error).toRawUTF8());
            return nullptr;
        }
        const auto text = peer->findParameter (s.name)->getCurrentValueAsText();
        if (! text.containsIgnoreCase (s.expect))
        {
            state.SkipWithError (("LSP side-chain compressor: " + juce::String (s.name) + " reads " + text + ", not "
                                  + s.expect).toRawUTF8());
            return nullptr;
        }
        readBack.add (juce::String (s.name) + " " + text);
    }
    if (peer->sideChainChannels() < 1)
    {
        state.SkipWithError ("LSP side-chain compressor has no side chain");
        return nullptr;
    }
    state.SetLabel (readBack.joinIntoString (", ").toStdString());
    return peer;
}

// Side by side in one loop: ours at its defaults, the peer in peak mode as above.
void NebbitVersusLspPeakMode (benchmark::State& state)
{
    const int block = (int) state.range (0);
    NebbitProcessor p;
    p.prepareToPlay (rate, block);
    auto peer = loadPeakModePeer (state, block);
    if (peer == nullptr)
        return;
    juce::MidiBuffer midi;
    float deepest = 0.0f;
    qbench::runSideBySide (
        state, stems(), rate, block,
        [&] (juce::AudioBuffer<float>& b)
        {
            p.processBlock (b, midi);
            deepest = std::min (deepest, p.engine().deepestDip.exchange (0.0f));
        },
        [&] (juce::AudioBuffer<float>& b)
        {
            midi.clear();
            peer->process (b, midi);
        },
        peer->bufferChannels());
    state.counters["duck_db"] = deepest;
}

void NebbitPeerLspSidechainCompressor (benchmark::State& state)
{
    const int block = (int) state.range (0);
    auto peer = loadSidechainPeer (state, block);
    if (peer == nullptr)
        return;
    const auto& in = stems();
    juce::AudioBuffer<float> io (std::max (4, peer->bufferChannels()), block);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        for (int pos = 0; pos < in.getNumSamples(); pos += block)
        {
            const int n = std::min (block, in.getNumSamples() - pos);
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), peer->bufferChannels(), n);
            for (int c = 0; c < std::min (4, view.getNumChannels()); ++c)
                view.copyFrom (c, 0, in, c, pos, n);
            midi.clear();
            peer->process (view, midi);
        }
        benchmark::DoNotOptimize (io.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    qbench::reportRealTime (state, in.getNumSamples() / rate);
}

void NebbitStateLoad (benchmark::State& state)
{
    NebbitProcessor source;
    source.setCurrentProgram (4);
    source.setParameterValue ("split", 180.0f);
    source.setCurrentProgram (6); // with a remembered edit, as a real session has
    juce::MemoryBlock blob;
    source.getStateInformation (blob);
    NebbitProcessor p;
    for (auto _ : state)
        p.setStateInformation (blob.getData(), (int) blob.getSize());
}
// Side by side in one loop: ours at its defaults, the peer as above, the same kick on both side
// chains.
void NebbitVersusLspSidechainCompressor (benchmark::State& state)
{
    const int block = (int) state.range (0);
    NebbitProcessor p;
    p.prepareToPlay (rate, block);
    auto peer = loadSidechainPeer (state, block);
    if (peer == nullptr)
        return;
    juce::MidiBuffer midi;
    float deepest = 0.0f;
    qbench::runSideBySide (
        state, stems(), rate, block,
        [&] (juce::AudioBuffer<float>& b)
        {
            p.processBlock (b, midi);
            deepest = std::min (deepest, p.engine().deepestDip.exchange (0.0f));
        },
        [&] (juce::AudioBuffer<float>& b)
        {
            midi.clear();
            peer->process (b, midi);
        },
        peer->bufferChannels());
    state.counters["duck_db"] = deepest;
}
// After a second of the bass and kick at the defaults, the measured time from the last audible
// output to idle, and idle's cost against playing (see runIdleAfterSound).
void NebbitIdleAfterSound (benchmark::State& state)
{
    NebbitProcessor p;
    p.prepareToPlay (rate, 512);
    juce::MidiBuffer midi;
    qbench::runIdleAfterSound (
        state, stems(), rate, 512, [&] (juce::AudioBuffer<float>& b) { p.processBlock (b, midi); },
        [&] { return p.skippedLastBlock(); });
}
// The bass and kick at the defaults in 32- against 512-sample blocks, each instance prepared for
// the block it plays: what the short block spends on work done once a block (see runBlockSizes).
void NebbitShortAgainstLongBlocks (benchmark::State& state)
{
    NebbitProcessor shortSide, longSide;
    shortSide.prepareToPlay (rate, 32);
    longSide.prepareToPlay (rate, 512);
    juce::MidiBuffer midi;
    qbench::runBlockSizes (
        state, stems(), rate, 32, 512, [&] (juce::AudioBuffer<float>& b) { shortSide.processBlock (b, midi); },
        [&] (juce::AudioBuffer<float>& b) { longSide.processBlock (b, midi); });
}
} // namespace

BENCHMARK (NebbitShortAgainstLongBlocks)->Unit (benchmark::kMillisecond);
BENCHMARK (NebbitIdleAfterSound)->Unit (benchmark::kMillisecond);
BENCHMARK (NebbitVersusLspSidechainCompressor)->Arg (32)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);
BENCHMARK (NebbitVersusLspPeakMode)->Arg (32)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);
BENCHMARK (NebbitProcessBlock)->ArgsProduct ({ { 128, 512 }, { 1, 0 } })->ArgNames ({ "block", "lowsonly" })->Unit (benchmark::kMillisecond);
BENCHMARK (NebbitPeerLspSidechainCompressor)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);
BENCHMARK (NebbitStateLoad)->Unit (benchmark::kMicrosecond);
} // namespace qv::ducker
