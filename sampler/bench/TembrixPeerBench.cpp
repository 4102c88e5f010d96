// Tembrix against a peer, the same sound with the same notes, side by side in one run: a looped
// four-second stereo sample at 48 kHz, held on N keys from one to N semitones above its root (so
// every voice reads through the windowed sinc), in blocks of 128 and 512.
// - TembrixNotes/N/block/chain/voice: the processor as a host runs it, chain 0 with every effect
//   at its off value, chain 1 with drive, chorus, tremolo, cuts, echo, room, EQ, band compressor
//   and sample-rate reduction all working; voice 1 plays the kit in Voice mode, where each voice
//   keeps the sound's length through a real-time stretcher (1 and 8 notes). The sampler sounds
//   at most 32 voices at once (its "Voices" parameter tops out there), so N = 64 plays 32 and the
//   rest fade; "voices" says how many sound.
// - TembrixStarterTone/N/block: the Starter program as it comes, N notes held on its looped tone
//   (N = 0: idle, nothing played, the progression player off).
// - TembrixVoices64Sinc and TembrixVoiceMode8 (VoiceBench.cpp): the voice render alone.
// - PeerSamplv1Notes/N and PeerSamplv1Tone/N: Debian's samplv1 (LV2) with the same sample file
//   put in through its state, looped the same way, the same notes; skipped when it is not
//   installed.
// "rt" is the fraction of one core; "rt_per_voice" divides it by the voices that sound.
// ./run bench --benchmark_filter='Tembrix(Notes|StarterTone|Voices64Sinc|VoiceMode8)|PeerSamplv1'
// gives every ratio of one run.

#include "bench/BenchSupport.h"
#include "sampler/dsp/StarterSounds.h"
#include "sampler/processor/TembrixProcessor.h"
#include "tools/vst3host/Plugin.h"

#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace qv::sampler
{
namespace
{
constexpr double rate = 48000.0;
constexpr int rootKey = 60;

SamplePtr benchSample()
{
    static const SamplePtr sample = []
    {
        auto s = std::make_shared<Sample>();
        s->sampleRate = rate;
        s->audio.setSize (2, 4 * (int) rate);
        juce::Random random (7);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < s->audio.getNumSamples(); ++i)
                s->audio.setSample (c, i, (float) (0.3 * std::sin (0.031 * i * (c + 1)) + 0.05 * (random.nextFloat() - 0.5f)));
        s->buildLevels();
        return s;
    }();
    return sample;
}

/** A sample as a WAV file for the peer. */
juce::File writeForPeer (const Sample& sample, const char* name)
{
    auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getChildFile ("tembrix-bench-" + juce::String (name) + "-" + juce::String ((int) getpid()) + ".wav");
    f.deleteFile();
    juce::WavAudioFormat wav;
    if (auto out = std::unique_ptr<juce::AudioFormatWriter> (
            wav.createWriterFor (f.createOutputStream().release(), sample.sampleRate, (unsigned) sample.getNumChannels(), 24, {}, 0)))
        out->writeFromAudioSampleBuffer (sample.audio, 0, sample.getNumFrames());
    return f;
}

/** The bench sample as a WAV file for the peer, written once per run. */
juce::File benchSampleFile()
{
    static const juce::File file = writeForPeer (*benchSample(), "noise");
    return file;
}

/** The Starter program's tone as the peer reads it, written once per run. */
juce::File starterToneFile()
{
    static const juce::File file = writeForPeer (*makeStarterSound ("tone"), "tone");
    return file;
}

void notesOn (juce::MidiBuffer& midi, int count)
{
    // Within the starter tone's keys (48..96) up to 32 notes; past that they wrap onto it again.
    for (int k = 0; k < count; ++k)
        midi.addEvent (juce::MidiMessage::noteOn (1, rootKey + 1 + k % 64, (juce::uint8) 100), 0);
}

// One second of blocks; the notes go on in the first block and are held.
template <typename Process>
void runSecond (juce::AudioBuffer<float>& io, int channels, int block, bool first, int notes, Process&& process)
{
    juce::MidiBuffer midi;
    for (int pos = 0; pos < (int) rate; pos += block)
    {
        const int n = std::min (block, (int) rate - pos);
        juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), channels, n);
        view.clear();
        midi.clear();
        if (first && pos == 0)
            notesOn (midi, notes);
        process (view, midi);
    }
}

/** Times the processor holding the notes (struck in a second before the timed ones). */
void timeProcessor (benchmark::State& state, TembrixProcessor& p, int notes, int block)
{
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
    juce::AudioBuffer<float> io (2, block);
    const juce::ScopedNoDenormals noDenormals;
    runSecond (io, 2, block, true, notes, [&] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { p.processBlock (b, m); });
    float loudest = 0.0f;
    for (auto _ : state)
    {
        runSecond (io, 2, block, false, notes, [&] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m)
        {
            p.processBlock (b, m);
            loudest = std::max (loudest, b.getMagnitude (0, 0, b.getNumSamples()));
        });
        benchmark::ClobberMemory();
    }
    qbench::reportRealTime (state, 1.0);
    const int voices = std::max (1, p.live().soundingVoices());
    state.counters["voices"] = p.live().soundingVoices();
    state.counters["peak"] = loudest;
    state.counters["asleep"] = p.isAsleep() ? 1 : 0;
    state.counters["rt_per_voice"] = benchmark::Counter (voices, benchmark::Counter::kIsIterationInvariantRate
                                                                     | benchmark::Counter::kInvert);
}

void TembrixNotes (benchmark::State& state)
{
    const int notes = (int) state.range (0);
    const int block = (int) state.range (1);
    const bool chain = state.range (2) != 0;
    const PlayMode mode = state.range (3) != 0 ? PlayMode::voice : PlayMode::melodic;
    TembrixProcessor p;
    p.setKitMode (mode);
    Zone z;
    z.sample = benchSample();
    z.root = rootKey;
    z.loop = true;
    z.ls = 0.1f;
    z.le = 0.9f;
    p.setZones ({ z });
    p.setPlain ("poly", 32.0f);
    p.setPlain ("release", 5000.0f);
    if (chain)
        for (const auto& [id, value] : { std::pair { "drive", 0.3f }, { "drivetype", 3.0f }, { "chorus", 0.4f },
                                         { "trem", 0.3f }, { "highcut", 12000.0f }, { "lowcut", 40.0f }, { "echo", 0.3f },
                                         { "room", 0.3f }, { "eqlow", 2.0f }, { "eqmid", -1.5f }, { "eqhigh", 1.0f },
                                         { "bands", 1.0f }, { "srate", 0.9f } })
            p.setPlain (id, value);
    timeProcessor (state, p, notes, block);
}

void TembrixStarterTone (benchmark::State& state)
{
    const int notes = (int) state.range (0);
    const int block = (int) state.range (1);
    TembrixProcessor p;
    p.setCurrentProgram (1);
    p.setPlain ("poly", 32.0f);
    p.setPlain ("release", 5000.0f);
    timeProcessor (state, p, notes, block);
}

/** The peer's state with the sample file set in it, as its own state keeps it. */
juce::MemoryBlock peerStateWithSample (host::Plugin& peer, const juce::File& file)
{
    juce::MemoryBlock block;
    peer.processor().getStateInformation (block);
    auto text = block.toString();
    const juce::String property = "<http://samplv1.sourceforge.net/lv2#P101_SAMPLE_FILE> <" + juce::URL (file).toString (false) + ">";
    const int opening = text.indexOf ("state:state [");
    if (opening >= 0)
    {
        const int at = opening + (int) std::strlen ("state:state [");
        text = text.substring (0, at) + "\n        " + property + " ;" + text.substring (at);
    }
    else
    {
        const int end = text.trimEnd().lastIndexOfChar ('.');
        text = text.substring (0, end) + ";\n    <http://lv2plug.in/ns/ext/state#state> [ " + property + " ] .\n";
    }
    juce::MemoryBlock out;
    out.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return out;
}

/** The peer with a sample looped from ls to le, holding notes on it (none: idle). */
void runPeer (benchmark::State& state, const juce::File& sample, double ls, double le)
{
    const int notes = (int) state.range (0);
    const int block = (int) state.range (1);
    // samplv1 starts Qt when it loads; without a display it would end the process.
    setenv ("QT_QPA_PLATFORM", "offscreen", 0);
    juce::String error;
    auto peer = host::Plugin::loadLv2 ("http://samplv1.sourceforge.net/lv2", error, { rate, block, true });
    if (peer == nullptr)
    {
        state.SkipWithError (("samplv1 not available: " + error).toRawUTF8());
        return;
    }
    const auto withSample = peerStateWithSample (*peer, sample);
    peer->processor().setStateInformation (withSample.getData(), (int) withSample.getSize());
    // Its root key is 60 as it comes; the loop and the held level as ours (normalised values).
    for (const auto& [name, value] : { std::pair { "GEN1 Loop", 1.0 }, { "GEN1 Loop Start", ls }, { "GEN1 Loop End", le },
                                       { "DCA1 Sustain", 1.0 } })
    {
        juce::String why;
        if (! peer->setParameter (name, value, host::ValueKind::normalised, why))
        {
            state.SkipWithError (("samplv1 has no " + juce::String (name) + ": " + why).toRawUTF8());
            return;
        }
    }
    peer->prepare (rate, block);

    const int channels = peer->bufferChannels();
    juce::AudioBuffer<float> io (std::max (2, channels), block);
    runSecond (io, channels, block, true, notes, [&] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { peer->process (b, m); });
    float loudest = 0.0f;
    for (auto _ : state)
    {
        runSecond (io, channels, block, false, notes, [&] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m)
        {
            peer->process (b, m);
            loudest = std::max (loudest, b.getMagnitude (0, 0, b.getNumSamples()));
        });
        benchmark::ClobberMemory();
    }
    qbench::reportRealTime (state, 1.0);
    state.counters["peak"] = loudest; // shows the sample loaded and the notes sound
    state.counters["rt_per_voice"] = benchmark::Counter (std::max (1, notes), benchmark::Counter::kIsIterationInvariantRate
                                                                                  | benchmark::Counter::kInvert);
}

void PeerSamplv1Notes (benchmark::State& state) { runPeer (state, benchSampleFile(), 0.1, 0.9); }
void PeerSamplv1Tone (benchmark::State& state) { runPeer (state, starterToneFile(), 0.25, 0.9); }
} // namespace

BENCHMARK (TembrixNotes)->ArgsProduct ({ { 16, 32, 64 }, { 128, 512 }, { 0, 1 }, { 0 } })->Unit (benchmark::kMillisecond);
// Voice mode: each voice keeps the sound's length through a real-time stretcher.
BENCHMARK (TembrixNotes)->Args ({ 1, 512, 0, 1 })->Args ({ 8, 512, 0, 1 })->Unit (benchmark::kMillisecond);
BENCHMARK (PeerSamplv1Notes)->ArgsProduct ({ { 16, 32, 64 }, { 128, 512 } })->Unit (benchmark::kMillisecond);
BENCHMARK (TembrixStarterTone)->ArgsProduct ({ { 0, 16, 32 }, { 128 } })->Unit (benchmark::kMillisecond);
BENCHMARK (PeerSamplv1Tone)->ArgsProduct ({ { 0, 16, 32 }, { 128 } })->Unit (benchmark::kMillisecond);
} // namespace qv::sampler
