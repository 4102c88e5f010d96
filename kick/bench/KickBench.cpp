// Cost of the kick at 48 kHz with a hit on every beat at 174 bpm, as a fraction of one core
// (the "rt" counter: 0.01 = 1 %). Block sizes 128 and 512; the first program's sound, and the
// full chain (compressor, clip, both shelves, top and sub layers) for comparison. The rows after
// them time a second of hits in one process beside what they compare with: idle silence after
// the hits, and 32-sample blocks against 512-sample ones.

#include "bench/BenchSupport.h"
#include "kick/processor/ThumporaProcessor.h"

#include <cmath>
#include <memory>

namespace qv::kick
{
namespace
{
constexpr double rate = 48000.0;
constexpr double bpm = 174.0;
constexpr int beats = 8; // audio per iteration: eight beats, about 2.76 s

void setPlain (ThumporaProcessor& p, const char* id, float v)
{
    auto* param = p.parameters().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

void prepare (ThumporaProcessor& p, bool fullChain, int block)
{
    if (fullChain)
        for (const auto& [id, v] : { std::pair { "compamt", 0.6f }, { "clip", 0.5f }, { "lsgain", 4.0f },
                                     { "hsgain", -3.0f }, { "topmute", 0.0f }, { "sub", 0.6f } })
            setPlain (p, id, v);
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
}

void runKick (benchmark::State& state, bool fullChain)
{
    const int block = (int) state.range (0);
    ThumporaProcessor p;
    prepare (p, fullChain, block);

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
/** A second of the score as a click track: 1 on the first channel where a hit starts. */
juce::AudioBuffer<float> clickTrack()
{
    juce::AudioBuffer<float> clicks (2, (int) rate);
    clicks.clear();
    const int beatSamples = (int) std::lround (rate * 60.0 / bpm);
    for (int at = 0; at < clicks.getNumSamples(); at += beatSamples)
        clicks.setSample (0, at, 1.0f);
    return clicks;
}

/** The kick playing the block's clicks (see clickTrack) as full-velocity notes. */
struct HitsFromClicks
{
    explicit HitsFromClicks (ThumporaProcessor& k) : kick (k) { midi.ensureSize (1024); }

    void operator() (juce::AudioBuffer<float>& block)
    {
        midi.clear();
        const float* clicks = block.getReadPointer (0);
        // Most blocks hold no click: one vector pass says so.
        if (juce::FloatVectorOperations::findMaximum (clicks, block.getNumSamples()) > 0.0f)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (clicks[i] != 0.0f)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 120), i);
        kick.processBlock (block, midi);
    }

    ThumporaProcessor& kick;
    juce::MidiBuffer midi;
};

// After a second of hits, the measured time from the last audible output to idle, and idle's
// cost against playing (see runIdleAfterSound), at the first program and with the full chain.
void ThumporaIdleAfterHits (benchmark::State& state)
{
    const int block = (int) state.range (0);
    ThumporaProcessor p;
    prepare (p, state.range (1) != 0, block);
    HitsFromClicks play (p);
    qbench::runIdleAfterSound (state, clickTrack(), rate, block, play, [&] { return p.skippedLastBlock(); });
}

// The same second of hits in 32- and in 512-sample blocks, one instance each, each prepared for
// the block it plays (see runBlockSizes).
void ThumporaShortAgainstLongBlocks (benchmark::State& state)
{
    const bool fullChain = state.range (0) != 0;
    ThumporaProcessor shortKick, longKick;
    prepare (shortKick, fullChain, 32);
    prepare (longKick, fullChain, 512);
    HitsFromClicks playShort (shortKick), playLong (longKick);
    qbench::runBlockSizes (state, clickTrack(), rate, 32, 512, playShort, playLong);
}

/** The block's clicks (see clickTrack) as full-velocity notes for a hosted kick. */
void clicksToNotes (const juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
{
    const float* clicks = block.getReadPointer (0);
    if (juce::FloatVectorOperations::findMaximum (clicks, block.getNumSamples()) > 0.0f)
        for (int i = 0; i < block.getNumSamples(); ++i)
            if (clicks[i] != 0.0f)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 120), i);
}

std::unique_ptr<host::Plugin> loadThumpora (benchmark::State& state, int block, bool fullChain)
{
    if (! fullChain)
        return qbench::loadBundle (state, qbench::productBundle ("Thumpora"), rate, block);
    return qbench::loadBundle (state, qbench::productBundle ("Thumpora"), rate, block,
                               // The 0..1 controls are linear, so their normalised values are the plain ones.
                               { { "compamt", 0.6, host::ValueKind::normalised }, { "clip", 0.5, host::ValueKind::normalised },
                                 { "lsgain", 4.0 }, { "hsgain", -3.0 }, { "topmute", 0.0, host::ValueKind::normalised },
                                 { "sub", 0.6, host::ValueKind::normalised } });
}

// The second of hits through the bundle as a host plays it, 32- against 512-sample blocks, net
// of what the host itself spends per block (see runHostedBlockSizes).
void ThumporaHostedShortAgainstLongBlocks (benchmark::State& state)
{
    const bool fullChain = state.range (0) != 0;
    qbench::runHostedBlockSizes (state, clickTrack(), rate, 32, 512, qbench::Kind::instrument, clicksToNotes,
                                 [&] (int block) { return loadThumpora (state, block, fullChain); });
}

// Asleep through the bundle: a second of hits, a second for the last one to ring out, then a
// second of silence against the second of hits (see runHostedIdle).
void ThumporaHostedIdle (benchmark::State& state)
{
    const bool fullChain = state.range (1) != 0;
    qbench::runHostedIdle (state, clickTrack(), rate, (int) state.range (0), 1.0, qbench::Kind::instrument, clicksToNotes,
                           [&] (int block) { return loadThumpora (state, block, fullChain); });
}
} // namespace

BENCHMARK (ThumporaIdleAfterHits)->ArgsProduct ({ { 128, 512 }, { 0, 1 } })->ArgNames ({ "block", "full" })->Unit (benchmark::kMillisecond);
BENCHMARK (ThumporaShortAgainstLongBlocks)->Arg (0)->Arg (1)->ArgName ("full")->Unit (benchmark::kMillisecond);
BENCHMARK (ThumporaHostedShortAgainstLongBlocks)->Arg (0)->Arg (1)->ArgName ("full")->Unit (benchmark::kMillisecond);
BENCHMARK (ThumporaHostedIdle)->ArgsProduct ({ { 128, 512 }, { 0, 1 } })->ArgNames ({ "block", "full" })->Unit (benchmark::kMillisecond);

static void BM_KickDefaultHitsAt174Bpm (benchmark::State& state) { runKick (state, false); }
static void BM_KickFullChainHitsAt174Bpm (benchmark::State& state) { runKick (state, true); }
BENCHMARK (BM_KickDefaultHitsAt174Bpm)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_KickFullChainHitsAt174Bpm)->Arg (128)->Arg (512)->Unit (benchmark::kMillisecond);
} // namespace qv::kick
