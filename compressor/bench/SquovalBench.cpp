// Squoval's processBlock cost per second of stereo 48 kHz audio, single band and three bands,
// with the character stages as the Init preset has them (warmth and soft clip at 2x) and without
// them, next to the peer compressors of LSP hosted as LV2 through our host library (skipped when
// they are not installed): the stereo compressor for the single band, and the multiband
// compressor in its classic (IIR crossover) mode with three bands for the three-band mode.
// The "rt" counter is the fraction of one core (0.01 = 1 %). Blocks of 128 and 512 samples.
// SquovalVersusLspCompressor runs ours and the peer in one loop and reports the ratio.

#include "bench/BenchSupport.h"
#include "compressor/processor/SquovalProcessor.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace qv::compressor
{
namespace
{
constexpr double rate = 48000.0;

// One second of a music-like signal around -12 dBFS rms: a chord, a low note and noise, so the
// compressor is working throughout.
const juce::AudioBuffer<float>& musicLike()
{
    static const juce::AudioBuffer<float> buffer = []
    {
        juce::AudioBuffer<float> b (2, (int) rate);
        juce::Random random (13);
        const double tau = juce::MathConstants<double>::twoPi;
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const double t = i / rate;
            const double beat = 0.6 + 0.4 * std::sin (tau * 2.0 * t);
            const double v = beat * (0.2 * std::sin (tau * 220.0 * t) + 0.15 * std::sin (tau * 329.6 * t)
                                     + 0.25 * std::sin (tau * 55.0 * t));
            for (int c = 0; c < 2; ++c)
                b.setSample (c, i, (float) v + 0.08f * (random.nextFloat() - 0.5f));
        }
        return b;
    }();
    return buffer;
}

enum Mode
{
    single,
    singlePlain,
    bands,
    bandsPlain
};

void SquovalProcessBlock (benchmark::State& state)
{
    const int block = (int) state.range (0);
    const auto mode = (Mode) state.range (1);
    SquovalProcessor p;
    const bool plain = mode == singlePlain || mode == bandsPlain;
    for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> {
             { "thresh", -20.0f }, { "ratio", 1.0f }, { "bands", mode == bands || mode == bandsPlain ? 1.0f : 0.0f },
             { "warmth", plain ? 0.0f : 35.0f }, { "softclip", plain ? 0.0f : 1.0f } })
        p.setParameterValue (id, value);
    p.prepareToPlay (rate, block);
    juce::MidiBuffer midi;
    qbench::runBlocks (state, musicLike(), rate, block, [&] (juce::AudioBuffer<float>& b) { p.processBlock (b, midi); });
    state.counters["gr_dB"] = p.published().grPeak.exchange (0.0f);
}

void SquovalPeerLspCompressorStereo (benchmark::State& state)
{
    const int block = (int) state.range (0);
    // RMS detection (its default), 4:1, threshold -20 dB (a gain of 0.1).
    auto peer = qbench::loadLv2Peer (state, "http://lsp-plug.in/plugins/lv2/compressor_stereo", "LSP compressor", rate, block,
                          { { "Ratio", 4.0 }, { "Attack threshold", 0.1 } });
    if (peer == nullptr)
        return;
    juce::MidiBuffer midi;
    qbench::runBlocks (state, musicLike(), rate, block, [&] (juce::AudioBuffer<float>& b)
    {
        midi.clear();
        peer->process (b, midi);
    });
}

void SquovalPeerLspMultibandThreeBands (benchmark::State& state)
{
    const int block = (int) state.range (0);
    // Classic mode (IIR crossovers); of its default four bands the one above the third split is
    // switched off, leaving three, each at 4:1 from -20 dB.
    auto peer = qbench::loadLv2Peer (state, "http://lsp-plug.in/plugins/lv2/mb_compressor_stereo", "LSP compressor", rate, block,
                          { { "Compressor mode", 0.0 }, { "Compression band enable 6", 0.0 }, { "Ratio 0", 4.0 },
                            { "Attack threshold 0", 0.1 }, { "Ratio 2", 4.0 }, { "Attack threshold 2", 0.1 },
                            { "Ratio 4", 4.0 }, { "Attack threshold 4", 0.1 } });
    if (peer == nullptr)
        return;
    juce::MidiBuffer midi;
    qbench::runBlocks (state, musicLike(), rate, block, [&] (juce::AudioBuffer<float>& b)
    {
        midi.clear();
        peer->process (b, midi);
    });
}
// Side by side, in one loop: -20 dB, 4:1, 10 ms, 0.1 s on both; ours as the Init preset has
// the character stages (warmth 35 %, soft clip on) or plain (both off).
void SquovalVersusLspCompressor (benchmark::State& state)
{
    const int block = (int) state.range (0);
    const bool plain = state.range (1) != 0;
    SquovalProcessor p;
    for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> {
             { "thresh", -20.0f }, { "ratio", 1.0f }, { "attack", 5.0f }, { "release", 0.0f },
             { "warmth", plain ? 0.0f : 35.0f }, { "softclip", plain ? 0.0f : 1.0f } })
        p.setParameterValue (id, value);
    p.prepareToPlay (rate, block);
    auto peer = qbench::loadLv2Peer (state, "http://lsp-plug.in/plugins/lv2/compressor_stereo", "LSP compressor", rate, block,
                                     { { "Ratio", 4.0 }, { "Attack threshold", 0.1 }, { "Attack time", 10.0 },
                                       { "Release time", 100.0 } });
    if (peer == nullptr)
        return;
    juce::MidiBuffer midi;
    qbench::runSideBySide (
        state, musicLike(), rate, block, [&] (juce::AudioBuffer<float>& b) { p.processBlock (b, midi); },
        [&] (juce::AudioBuffer<float>& b)
        {
            midi.clear();
            peer->process (b, midi);
        });
    state.counters["gr_dB"] = p.published().grPeak.exchange (0.0f);
}
// After a second of sound at the settings above (as it comes), the measured time from the last
// audible output to idle, and idle's cost against playing (see runIdleAfterSound).
void SquovalIdleAfterSound (benchmark::State& state)
{
    const int block = 512;
    SquovalProcessor p;
    for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> {
             { "thresh", -20.0f }, { "ratio", 1.0f }, { "attack", 5.0f }, { "release", 0.0f } })
        p.setParameterValue (id, value);
    p.prepareToPlay (rate, block);
    juce::MidiBuffer midi;
    qbench::runIdleAfterSound (
        state, musicLike(), rate, block, [&] (juce::AudioBuffer<float>& b) { p.processBlock (b, midi); },
        [&] { return p.skippedLastBlock(); });
}
// The same second at the settings above (as it comes), in 32- against 512-sample blocks, each
// instance prepared for the block it plays: what the short block spends on work done once a
// block (see runBlockSizes).
void SquovalShortAgainstLongBlocks (benchmark::State& state)
{
    SquovalProcessor shortSide, longSide;
    for (auto* p : { &shortSide, &longSide })
        for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> {
                 { "thresh", -20.0f }, { "ratio", 1.0f }, { "attack", 5.0f }, { "release", 0.0f } })
            p->setParameterValue (id, value);
    shortSide.prepareToPlay (rate, 32);
    longSide.prepareToPlay (rate, 512);
    juce::MidiBuffer midi;
    qbench::runBlockSizes (
        state, musicLike(), rate, 32, 512, [&] (juce::AudioBuffer<float>& b) { shortSide.processBlock (b, midi); },
        [&] (juce::AudioBuffer<float>& b) { longSide.processBlock (b, midi); });
}

/** The bundle as it comes but for the settings the rows above share, as a host loads it. */
std::unique_ptr<host::Plugin> loadSquoval (benchmark::State& state, int block)
{
    return qbench::loadBundle (state, qbench::productBundle ("Squoval"), rate, block,
                               { { "thresh", -20.0 }, { "ratio", 0.5, host::ValueKind::normalised },
                                 { "attack", 5.0 / 6.0, host::ValueKind::normalised },
                                 { "release", 0.0, host::ValueKind::normalised } });
}

// The same through the bundle as a host plays it, 32- against 512-sample blocks, net of what the
// host itself spends per block (see runHostedBlockSizes).
void SquovalHostedShortAgainstLongBlocks (benchmark::State& state)
{
    qbench::runHostedBlockSizes (state, musicLike(), rate, 32, 512, qbench::Kind::keyedEffect, nullptr,
                                 [&] (int block) { return loadSquoval (state, block); });
}

// Idle through the bundle: a second of sound, two seconds for the tail, then a second of silence
// against the second of sound (see runHostedIdle).
void SquovalHostedIdle (benchmark::State& state)
{
    qbench::runHostedIdle (state, musicLike(), rate, (int) state.range (0), 2.0, qbench::Kind::keyedEffect, nullptr,
                           [&] (int block) { return loadSquoval (state, block); });
}
} // namespace

BENCHMARK (SquovalShortAgainstLongBlocks)->Unit (benchmark::kMillisecond);
BENCHMARK (SquovalHostedShortAgainstLongBlocks)->Unit (benchmark::kMillisecond);
BENCHMARK (SquovalHostedIdle)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);
BENCHMARK (SquovalIdleAfterSound)->Unit (benchmark::kMillisecond);
BENCHMARK (SquovalVersusLspCompressor)->ArgsProduct ({ { 32, 128, 512 }, { 0, 1 } })->ArgNames ({ "block", "plain" })->Unit (benchmark::kMillisecond);
BENCHMARK (SquovalProcessBlock)->ArgsProduct ({ { 128, 512 }, { single, singlePlain, bands, bandsPlain } })->ArgNames ({ "block", "mode" })->Unit (benchmark::kMillisecond);
BENCHMARK (SquovalPeerLspCompressorStereo)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);
BENCHMARK (SquovalPeerLspMultibandThreeBands)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);
} // namespace qv::compressor
