// Ovlander's style synthesizer per second of 48 kHz stereo: sixteen notes held in each of the
// eight styles, then the whole effects chain (drive, EQ, tremolo, chorus, echo, room, crackle,
// rate reduction) and the output stage, in blocks of 128 and 512, beside a peer holding the same
// sixteen notes the common way: Debian's synthv1 (LV2), skipped when it is not installed. The
// "rt" counter is the fraction of one core (0.01 = 1 %); "rt_per_voice" divides it by the voices
// that really sounded, to set against the peer's cost per note; "OvlanderEffectsOnly" is the chain
// alone, the share of those figures that no voice accounts for. "OvlanderShortAgainstLongBlocks"
// is the whole processor holding a chord, in 32- against 512-sample blocks.

#include "bench/BenchSupport.h"
#include "styleplayer/dsp/OvlanderEngine.h"
#include "styleplayer/dsp/StyleEffects.h"
#include "styleplayer/processor/OvlanderProcessor.h"
#include "tools/vst3host/PlayHead.h"
#include "tools/vst3host/Plugin.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

namespace qv::styleplayer
{
namespace
{
constexpr double rate = 48000.0;
constexpr int notes[16] = { 36, 43, 48, 52, 55, 59, 60, 62, 64, 67, 69, 71, 72, 74, 76, 79 };

/** The chain's settings as a preset with its effects in use would give them. */
FxSettings busyEffects()
{
    const std::map<std::string, float> values {
        { "fxbypass", 0.0f }, { "drive", 0.2f }, { "lowcut", 40.0f }, { "eqlow", 1.5f }, { "eqmid", -1.0f },
        { "eqmidhz", 1000.0f }, { "eqhigh", 2.2f }, { "highcut", 16000.0f }, { "modtype", 0.0f },
        { "modrate", 4.0f }, { "modbypass", 0.0f }, { "moddepth", 0.21f }, { "chorus", 0.65f },
        { "echobypass", 0.0f }, { "echo", 0.12f }, { "echotime", 2.0f }, { "echofb", 0.42f },
        { "echolow", 250.0f }, { "echohigh", 4500.0f }, { "echomix", 0.5f }, { "echotype", 0.0f },
        { "echoaux", 0.0f }, { "verbbypass", 0.0f }, { "space", 0.25f }, { "size", 0.45f },
        { "predelay", 18.0f }, { "verblow", 160.0f }, { "verbhigh", 20000.0f }, { "verbmix", 0.37f },
        { "verbtype", 1.0f }, { "verbaux", 0.0f }, { "crackle", 0.2f }, { "rate", 0.9f }
    };
    return readFxSettings ([&values] (const char* id) { return values.at (id); }, 120.0, true);
}

void OvlanderSixteenNotes (benchmark::State& state)
{
    const int block = (int) state.range (0);
    const int style = (int) state.range (1);
    StyleSettings settings;
    settings.sampleRate = rate;
    settings.style = style;
    settings.width = 0.84f;
    settings.colour = 0.27f;
    settings.vibrato = 0.39f;
    settings.attack = 14.0f;
    settings.decay = 3500.0f;
    settings.sustain = 0.43f;
    settings.release = 640.0f;
    settings.frontlvl = 0.25f;

    OvlanderEngine engine;
    StyleEffects effects;
    OutputStage output;
    engine.prepare (rate);
    effects.prepare (rate, block);
    output.prepare (rate);
    const FxSettings fx = busyEffects();
    for (int note : notes)
        engine.noteOn (settings, note, 0.8f, 0);

    juce::AudioBuffer<float> io (2, block);
    int voices = 0;
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (int pos = 0; pos < (int) rate; pos += block)
        {
            const int n = std::min (block, (int) rate - pos);
            io.clear();
            float* l = io.getWritePointer (0);
            float* r = io.getWritePointer (1);
            engine.render (settings, l, r, n);
            effects.process (l, r, n, fx);
            output.process (l, r, n, -3.0f);
        }
        benchmark::DoNotOptimize (io.getReadPointer (0));
        benchmark::ClobberMemory();
        voices = 0;
        for (int v = 0; v < OvlanderEngine::maxVoices; ++v)
            voices += engine.voice (v).active;
    }
    qbench::reportRealTime (state, 1.0);
    state.counters["voices"] = voices; // shows all sixteen notes really sounded
    state.counters["rt_per_voice"] = benchmark::Counter (
        1.0 * std::max (voices, 1), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak"] = std::max (output.peakLeft, output.peakRight);
    state.SetLabel (juce::StringArray { "Keys", "Pad", "Bell", "Strings", "Brass", "Organ", "Lead", "Pluck" }[style].toStdString());
}

// The chain alone on a held chord's worth of signal, so the voices' share of the figures above
// can be told apart from the effects'.
void OvlanderEffectsOnly (benchmark::State& state)
{
    const int block = (int) state.range (0);
    StyleEffects effects;
    OutputStage output;
    effects.prepare (rate, block);
    output.prepare (rate);
    const FxSettings fx = busyEffects();
    juce::AudioBuffer<float> in (2, (int) rate);
    for (int i = 0; i < in.getNumSamples(); ++i)
    {
        const float x = 0.2f * std::sin (6.2831853f * 220.0f * (float) i / (float) rate);
        in.setSample (0, i, x);
        in.setSample (1, i, x);
    }
    qbench::runBlocks (state, in, rate, block, [&] (juce::AudioBuffer<float>& io)
    {
        effects.process (io.getWritePointer (0), io.getWritePointer (1), io.getNumSamples(), fx);
        output.process (io.getWritePointer (0), io.getWritePointer (1), io.getNumSamples(), -3.0f);
    });
}

void OvlanderPeerSynthv1 (benchmark::State& state)
{
    const int block = (int) state.range (0);
    // synthv1 starts Qt when it loads; without a display it would end the process.
    setenv ("QT_QPA_PLATFORM", "offscreen", 0);
    auto peer = qbench::loadLv2Peer (state, "http://synthv1.sourceforge.net/lv2", "synthv1", rate, block, {});
    if (peer == nullptr)
        return;
    juce::AudioBuffer<float> io (std::max (2, peer->bufferChannels()), block);
    juce::MidiBuffer midi;
    for (int note : notes)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    float loudest = 0.0f;
    for (auto _ : state)
    {
        for (int pos = 0; pos < (int) rate; pos += block)
        {
            const int n = std::min (block, (int) rate - pos);
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), peer->bufferChannels(), n);
            view.clear();
            peer->process (view, midi);
            midi.clear(); // the notes stay held after the first block
            loudest = std::max (loudest, view.getMagnitude (0, 0, n));
        }
        benchmark::DoNotOptimize (io.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    qbench::reportRealTime (state, 1.0);
    state.counters["voices"] = 16;
    state.counters["rt_per_voice"] = benchmark::Counter (
        16.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak"] = loudest; // shows the peer really played the notes
}
/** The processor as it comes, the host playing at 120 bpm: a C major chord is pressed in the
    first block and held, so the player's chord sounds through the style and its effects. */
struct HeldChord
{
    OvlanderProcessor p;
    host::ScriptedPlayHead head;
    juce::MidiBuffer midi;
    bool pressed = false;

    explicit HeldChord (int block)
    {
        head.set ({}, rate);
        p.setPlayHead (&head);
        p.setRateAndBufferSizeDetails (rate, block);
        p.prepareToPlay (rate, block);
    }
    ~HeldChord() { p.setPlayHead (nullptr); }

    void operator() (juce::AudioBuffer<float>& b)
    {
        midi.clear();
        if (! pressed)
            for (const int note : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        pressed = true;
        b.clear();
        p.processBlock (b, midi);
        head.advance (b.getNumSamples());
    }
};

// The held chord in 32- against 512-sample blocks, each instance prepared for the block it plays:
// what the short block spends on work done once a block (see runBlockSizes).
void OvlanderShortAgainstLongBlocks (benchmark::State& state)
{
    HeldChord shortSide (32), longSide (512);
    const juce::AudioBuffer<float> silence = []
    {
        juce::AudioBuffer<float> b (2, (int) rate);
        b.clear();
        return b;
    }();
    qbench::runBlockSizes (state, silence, rate, 32, 512, shortSide, longSide);
    state.counters["notes"] = shortSide.p.soundingNotes().load(); // shows the chord really sounded
}

/** The processor as it comes, the host playing at 120 bpm, a C major chord pressed where the
    input's first channel holds +1 and let go where it holds -1 (see chordClicks). */
struct ChordFromClicks
{
    OvlanderProcessor p;
    host::ScriptedPlayHead head;
    juce::MidiBuffer midi;

    explicit ChordFromClicks (int block)
    {
        head.set ({}, rate);
        p.setPlayHead (&head);
        p.setRateAndBufferSizeDetails (rate, block);
        p.prepareToPlay (rate, block);
    }
    ~ChordFromClicks() { p.setPlayHead (nullptr); }

    void operator() (juce::AudioBuffer<float>& b)
    {
        midi.clear();
        const float* clicks = b.getReadPointer (0);
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (clicks[i] != 0.0f)
                for (const int note : { 60, 64, 67 })
                    midi.addEvent (clicks[i] > 0.0f ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100)
                                                    : juce::MidiMessage::noteOff (1, note),
                                   i);
        b.clear();
        p.processBlock (b, midi);
        head.advance (b.getNumSamples());
    }
};

/** A second with the chord pressed at its start and let go at its end. */
juce::AudioBuffer<float> chordClicks()
{
    juce::AudioBuffer<float> b (2, (int) rate);
    b.clear();
    b.setSample (0, 0, 1.0f);
    b.setSample (0, b.getNumSamples() - 1, -1.0f);
    return b;
}

// After a second of the chord, the measured time from the last audible output to the first block
// that skips the voices (watched for twelve seconds), and idle's cost against playing (see
// runIdleAfterSound).
void OvlanderIdleAfterChord (benchmark::State& state)
{
    const int block = (int) state.range (0);
    ChordFromClicks play (block);
    qbench::runIdleAfterSound (state, chordClicks(), rate, block, play, [&] { return play.p.tailIsOver(); }, 12.0);
}
} // namespace

BENCHMARK (OvlanderShortAgainstLongBlocks)->Unit (benchmark::kMillisecond);
BENCHMARK (OvlanderIdleAfterChord)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);
BENCHMARK (OvlanderSixteenNotes)
    ->ArgsProduct ({ { 128, 512 }, { 0, 1, 2, 3, 4, 5, 6, 7 } })
    ->ArgNames ({ "block", "style" })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (OvlanderEffectsOnly)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);
BENCHMARK (OvlanderPeerSynthv1)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);
} // namespace qv::styleplayer
