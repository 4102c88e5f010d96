// Gruntel's processBlock cost per second of 48 kHz stereo with one or eight voices sounding (a
// chord of that many notes in poly mode, struck again every 500 ms), in blocks of 128 and 512:
// with fx 0 the stages a plain patch runs (drive, echo, low and high cut, de-click, level lock and
// safety clip), with fx 1 every effect as well (transient shaper, 8x oversampled distortion,
// chorus, echo, reverb, equaliser, three-band compressor and the fit layer with a bass on the side
// chain). The plain voices run the defaults in poly mode with the effects off, the patch a peer
// plays the common way: Debian's synthv1 (LV2) beside them plays the same notes, skipped when it
// is not installed. The fit unit alone is timed idle and listening (its audio-thread budget), and
// each of the other effect units alone on a 55 Hz saw, in blocks of 128. The plain voices also run
// in 32- against 512-sample blocks side by side.
// The "rt" counter is the fraction of one core (0.01 = 1 %).

#include "bass/dsp/Chain.h"
#include "bass/dsp/Distortion.h"
#include "bass/dsp/Eq.h"
#include "bass/dsp/FitUnit.h"
#include "bass/dsp/TransientShaper.h"
#include "bass/processor/GruntelProcessor.h"
#include "bench/BenchSupport.h"
#include "tools/vst3host/Plugin.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace qv::bass
{
namespace
{
constexpr double rate = 48000.0;
constexpr int chord[] = { 28, 33, 36, 40, 43, 45, 48, 52 };

// One second of MIDI: the first `voices` notes of the chord on at 0 and 0.5 s, off at 0.45 and
// 0.95 s, for the block at pos.
void notesFor (juce::MidiBuffer& midi, int pos, int n, int voices = 8)
{
    midi.clear();
    for (double at : { 0.0, 0.5 })
    {
        const int onAt = (int) (at * rate), offAt = (int) ((at + 0.45) * rate);
        for (int v = 0; v < voices; ++v)
        {
            const int note = chord[v];
            if (onAt >= pos && onAt < pos + n)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), onAt - pos);
            if (offAt >= pos && offAt < pos + n)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), offAt - pos);
        }
    }
}

/** Times p over one second of the chord's first `voices` notes; the side chain carries a 55 Hz
    bass when `withBass`. Reports how many voices were sounding a quarter second in. */
void timeVoices (benchmark::State& state, GruntelProcessor& p, int block, int voices, bool withBass)
{
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);

    juce::AudioBuffer<float> io (2, block);
    juce::MidiBuffer midi;
    int voicesSeen = 0;
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (int pos = 0; pos < (int) rate; pos += block)
        {
            const int n = std::min (block, (int) rate - pos);
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), 2, n);
            view.clear();
            if (withBass) // a 55 Hz bass on the side chain for the fit's meters
                for (int i = 0; i < n; ++i)
                    view.setSample (0, i, 0.3f * std::sin ((float) (2.0 * 3.14159265 * 55.0 * (pos + i) / rate)));
            notesFor (midi, pos, n, voices);
            p.processBlock (view, midi);
            if (pos == (int) (0.25 * rate) / block * block)
            {
                int active = 0;
                for (int v = 0; v < 8; ++v)
                    active += p.voice (v).active;
                voicesSeen = active;
            }
        }
        benchmark::DoNotOptimize (io.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    qbench::reportRealTime (state, 1.0);
    state.counters["voices"] = voicesSeen; // shows the analogue voices really played
}

void GruntelEightVoices (benchmark::State& state)
{
    const int block = (int) state.range (0);
    const bool fm = state.range (1) != 0;
    const bool allEffects = state.range (2) != 0;
    GruntelProcessor p;
    p.setPlain ("mono", 0.0f);
    p.setPlain ("dxmode", fm ? 1.0f : 0.0f);
    p.setPlain ("o3level", 0.5f);
    p.setPlain ("sub", 0.5f);
    p.setPlain ("noise", 0.1f);
    p.setPlain ("drive", 0.5f);
    p.setPlain ("dlmix", 0.3f);
    p.setPlain ("lowcut", 40.0f);
    p.setPlain ("highcut", 12000.0f);
    p.setPlain ("saturate", 0.3f);
    if (allEffects)
        for (const auto& [id, value] : { std::pair { "trnon", 1.0f }, { "tatk", 0.5f }, { "tsus", -0.3f }, { "dson", 1.0f },
                                         { "dsdrive", 0.6f }, { "chon", 1.0f }, { "chmix", 0.3f }, { "rvon", 1.0f },
                                         { "rvmix", 0.3f }, { "eqlow", 3.0f }, { "eqmid", -2.0f }, { "eqhigh", 2.0f },
                                         { "bands", 1.0f }, { "lyon", 1.0f }, { "lyunder", 100.0f } })
            p.setPlain (id, value);
    timeVoices (state, p, block, 8, allEffects);
    if (fm)
        state.counters["voices"] = 8; // FM voices are not counted as analogue ones
    if (allEffects) // shows the band compressor and the fit's meters really ran
    {
        state.counters["gr_db"] = p.effects().bandComp.takeReduction (0);
        state.counters["bass_db"] = p.effects().fitUnit.bassLowDb.load();
    }
}

// The analogue voices at their defaults in poly mode with the effects off and nothing on the side
// chain: what runs is the voices and the stages a switched-off chain cannot leave out (output
// stage, de-click, equaliser and band compressor idle tests, level lock, safety clip).
void GruntelPlainVoices (benchmark::State& state)
{
    GruntelProcessor p;
    p.setPlain ("mono", 0.0f);
    p.setPlain ("fxon", 0.0f);
    timeVoices (state, p, (int) state.range (0), (int) state.range (1), false);
    state.counters["fit_rests"] = p.effects().fitUnit.resting() ? 1 : 0;
}

/** The chord's notes (see notesFor) for whatever blocks a pass cuts one second into. */
struct ChordPlayer
{
    ChordPlayer (GruntelProcessor& synth, int chordVoices) : p (synth), voices (chordVoices) { midi.ensureSize (1024); }

    void operator() (juce::AudioBuffer<float>& block)
    {
        const int n = block.getNumSamples();
        notesFor (midi, pos, n, voices);
        p.processBlock (block, midi);
        pos = (pos + n) % (int) rate;
    }

    GruntelProcessor& p;
    int voices, pos = 0;
    juce::MidiBuffer midi;
};

// The plain voices' second in 32- and in 512-sample blocks, an instance each prepared for its own
// block (see runBlockSizes): what a short block spends on work done once a block.
void GruntelShortAgainstLongBlocks (benchmark::State& state)
{
    const int voices = (int) state.range (0);
    GruntelProcessor shortSynth, longSynth;
    // Each prepared for the block it plays, as a host prepares an instance for its block size.
    for (auto [p, block] : { std::pair { &shortSynth, 32 }, std::pair { &longSynth, 512 } })
    {
        p->setPlain ("mono", 0.0f);
        p->setPlain ("fxon", 0.0f);
        p->setRateAndBufferSizeDetails (rate, block);
        p->prepareToPlay (rate, block);
    }
    juce::AudioBuffer<float> silence (2, (int) rate);
    silence.clear();
    ChordPlayer playShort (shortSynth, voices), playLong (longSynth, voices);
    qbench::runBlockSizes (state, silence, rate, 32, 512, playShort, playLong);
}

/** The chord's notes (see notesFor) through the hosted peer, in whatever blocks a pass cuts. */
struct PeerChordPlayer
{
    PeerChordPlayer (host::Plugin& synth, int chordVoices) : peer (synth), voices (chordVoices) { midi.ensureSize (1024); }

    void operator() (juce::AudioBuffer<float>& block)
    {
        const int n = block.getNumSamples();
        notesFor (midi, pos, n, voices);
        peer.process (block, midi);
        pos = (pos + n) % (int) rate;
    }

    host::Plugin& peer;
    int voices, pos = 0;
    juce::MidiBuffer midi;
};

// The plain voices and the peer (as GruntelPeerSynthv1 plays it) over the same second of the
// chord, by turns in one loop: "ratio" is the median of the per-round ratios, ours over the
// peer's, on this thread's CPU clock.
void GruntelAgainstPeer (benchmark::State& state)
{
    const int block = (int) state.range (0);
    const int voices = (int) state.range (1);
    setenv ("QT_QPA_PLATFORM", "offscreen", 0);
    juce::String error;
    auto peer = host::Plugin::loadLv2 ("http://synthv1.sourceforge.net/lv2", error, { rate, block, true });
    if (peer == nullptr)
    {
        state.SkipWithError (("synthv1 not available: " + error).toRawUTF8());
        return;
    }
    GruntelProcessor p;
    p.setPlain ("mono", 0.0f);
    p.setPlain ("fxon", 0.0f);
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
    juce::AudioBuffer<float> silence (2, (int) rate);
    silence.clear();
    ChordPlayer ours (p, voices);
    PeerChordPlayer theirs (*peer, voices);
    qbench::runSideBySide (state, silence, rate, block, ours, theirs, peer->bufferChannels());
}

void GruntelPeerSynthv1 (benchmark::State& state)
{
    const int block = (int) state.range (0);
    const int voices = (int) state.range (1);
    // synthv1 starts Qt when it loads; without a display it would end the process.
    setenv ("QT_QPA_PLATFORM", "offscreen", 0);
    juce::String error;
    auto peer = host::Plugin::loadLv2 ("http://synthv1.sourceforge.net/lv2", error, { rate, block, true });
    if (peer == nullptr)
    {
        state.SkipWithError (("synthv1 not available: " + error).toRawUTF8());
        return;
    }
    juce::AudioBuffer<float> io (std::max (2, peer->bufferChannels()), block);
    juce::MidiBuffer midi;
    float loudest = 0.0f;
    for (auto _ : state)
    {
        for (int pos = 0; pos < (int) rate; pos += block)
        {
            const int n = std::min (block, (int) rate - pos);
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), peer->bufferChannels(), n);
            view.clear();
            notesFor (midi, pos, n, voices);
            peer->process (view, midi);
            loudest = std::max (loudest, view.getMagnitude (0, 0, n));
        }
        benchmark::DoNotOptimize (io.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    qbench::reportRealTime (state, 1.0);
    state.counters["peak"] = loudest; // shows the peer really played the notes
}
} // namespace

// The fit unit on its own for one second of stereo output and a side-chain bass: idle (the layer
// and meters only) or listening (the fit's measuring steps added).
void GruntelFitUnit (benchmark::State& state)
{
    const int block = (int) state.range (0);
    const bool listening = state.range (1) != 0;
    FitUnit fit;
    fit.prepare (rate);
    std::vector<float> l ((size_t) block), r ((size_t) block), side ((size_t) block);
    std::vector<int> notes ((size_t) block, 33);
    int status = 0;
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        if (listening && fit.status.load() != FitUnit::listeningToBass && fit.status.load() != FitUnit::listeningToBoth)
            fit.requestStart();
        for (int pos = 0; pos < (int) rate; pos += block)
        {
            for (int i = 0; i < block; ++i)
            {
                side[(size_t) i] = 0.3f * std::sin ((float) (2.0 * 3.14159265 * 55.0 * (pos + i) / rate));
                l[(size_t) i] = r[(size_t) i] = 0.8f * side[(size_t) i];
            }
            fit.process ({ true, 80.0f, 0.0f, 0.0f, false }, side.data(), l.data(), r.data(), block, notes.data());
        }
        status = std::max (status, fit.status.load());
        benchmark::DoNotOptimize (l.data());
        benchmark::ClobberMemory();
    }
    qbench::reportRealTime (state, 1.0);
    state.counters["listened"] = status; // 1 or 2 (or 3 once a fit ended) shows it really listened
}

// One effect unit alone per second of a 55 Hz saw: 0 transient shaper, 1 distortion (8x), 2
// chorus, 3 echo, 4 reverb, 5 equaliser.
void GruntelEffectUnit (benchmark::State& state)
{
    const int unit = (int) state.range (0);
    constexpr int block = 128;
    TransientShaper transient;
    Distortion distortion;
    TimeFx timeFx;
    Eq eq;
    transient.prepare (rate);
    distortion.prepare (rate, block);
    timeFx.prepare (rate, block);
    eq.prepare (rate);
    TimeFxParams fx;
    fx.chorusMix = unit == 2 ? 0.5f : 0.0f;
    fx.echoMix = unit == 3 ? 0.5f : 0.0f;
    fx.reverbMix = unit == 4 ? 0.5f : 0.0f;
    std::vector<float> x ((size_t) block), l ((size_t) block), r ((size_t) block);
    float loudest = 0.0f;
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (int pos = 0; pos < (int) rate; pos += block)
        {
            for (int i = 0; i < block; ++i)
                x[(size_t) i] = l[(size_t) i] = r[(size_t) i] = 0.5f * (2.0f * std::fmod (55.0f * (float) (pos + i) / (float) rate, 1.0f) - 1.0f);
            switch (unit)
            {
                case 0: transient.process (0.7f, -0.4f, x.data(), block); break;
                case 1: distortion.process (0.7f, Distortion::growl, 150.0f, 5000.0f, 0.7f, 1.0f, x.data(), block); break;
                case 5: eq.process (l.data(), r.data(), block, { 4.0f, -3.0f, 400.0f, 2.0f }); break;
                default: timeFx.process (fx, x.data(), l.data(), r.data(), block); break;
            }
            loudest = std::max (loudest, std::abs (unit == 0 || unit == 1 ? x.back() : l.back()));
        }
        benchmark::DoNotOptimize (x.data());
        benchmark::DoNotOptimize (l.data());
        benchmark::ClobberMemory();
    }
    qbench::reportRealTime (state, 1.0);
    state.counters["level"] = loudest;
}

BENCHMARK (GruntelEffectUnit)->DenseRange (0, 5)->ArgName ("unit")->Unit (benchmark::kMillisecond);
BENCHMARK (GruntelEightVoices)->ArgsProduct ({ { 128, 512 }, { 0, 1 }, { 0, 1 } })->ArgNames ({ "block", "fm", "fx" })->Unit (benchmark::kMillisecond);
BENCHMARK (GruntelPlainVoices)->ArgsProduct ({ { 128, 512 }, { 1, 8 } })->ArgNames ({ "block", "voices" })->Unit (benchmark::kMillisecond);
BENCHMARK (GruntelFitUnit)->ArgsProduct ({ { 128, 512 }, { 0, 1 } })->ArgNames ({ "block", "listening" })->Unit (benchmark::kMillisecond);
BENCHMARK (GruntelShortAgainstLongBlocks)->Arg (1)->Arg (8)->ArgName ("voices")->Unit (benchmark::kMillisecond);
BENCHMARK (GruntelAgainstPeer)->ArgsProduct ({ { 128, 512 }, { 1, 8 } })->ArgNames ({ "block", "voices" })->Iterations (21)->Unit (benchmark::kMillisecond);
BENCHMARK (GruntelPeerSynthv1)->ArgsProduct ({ { 128, 512 }, { 1, 8 } })->ArgNames ({ "block", "voices" })->Unit (benchmark::kMillisecond);
} // namespace qv::bass
