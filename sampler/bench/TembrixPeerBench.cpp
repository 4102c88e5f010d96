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
// - TembrixVoices64Sinc and TembrixVoiceMode8 (VoiceBench.cpp): the voice render alone, not a
//   processor: set against the peer's whole plug-in it leaves out everything but the voices.
// - PeerSamplv1Notes/N and PeerSamplv1Tone/N: Debian's samplv1 (LV2) with the same sample file
//   put in through its state, looped the same way, the same notes; skipped when it is not
//   installed. The peer plays like for like: its filter, LFO and limiter off (peerLikeForLike,
//   each read back after it is set), since our Starter program and plain kit run neither. At
//   N = 64 the peer sounds all 64 where ours sounds 32: that row sets a full peer against ours at
//   its voice limit, and only rt_per_voice compares the two.
// - TembrixAgainstPeer/N/block/sound: the whole processor and the whole peer plug-in timed by
//   turns in one loop (21 rounds of one second each, on this thread's CPU clock), the same notes
//   held on the same sound (sound 0: the Starter program's tone, 1: the plain kit of the looped
//   sample): "ratio" is the median of the per-round ratios, ours over the peer's.
// - TembrixHeldNotesShortAgainstLong/N and PeerSamplv1HeldNotesShortAgainstLong/N: the Starter tone
//   held in 32- against 512-sample blocks, an instance each prepared for the block it plays, by
//   turns: "block_ratio" is what the short blocks cost over the long ones (the peer's includes
//   what our host spends per block around it).
// "rt" is the fraction of one core; "rt_per_voice" divides it by the voices that sound.
// ./run bench --benchmark_filter='Tembrix(Notes|StarterTone|Voices64Sinc|VoiceMode8)|PeerSamplv1'
// gives every ratio of one run; --benchmark_filter='AgainstPeer|ShortAgainstLong' the same-run
// ratios alone.

#include "bench/BenchSupport.h"
#include "sampler/dsp/StarterSounds.h"
#include "sampler/processor/TembrixProcessor.h"
#include "tools/vst3host/Plugin.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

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
    if (voices < notes) // the 64-note rows: ours at its voice limit, not the peer's whole count
        state.SetLabel (std::to_string (voices) + " of " + std::to_string (notes) + " notes sound; compare rt_per_voice");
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
    p.modes().setKitMode (mode);
    Zone z;
    z.sample = benchSample();
    z.root = rootKey;
    z.loop = true;
    z.loopStart = 0.1f;
    z.loopEnd = 0.9f;
    p.editing().setZones ({ z });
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

/** One of the peer's settings: its parameter's name, its port symbol in the peer's state, and the
    value, normalised (the same as the plain one for every setting used here). */
struct PeerSwitch
{
    const char* name;
    const char* symbol;
    double value;
};

/** What the peer runs as it comes and ours does not for the sounds timed here: its filter (fully
    open, so it changes nothing heard), its LFO and its output limiter. */
constexpr PeerSwitch peerLikeForLike[] = { { "DCF1 Enabled", "DCF1_ENABLED", 0.0 },
                                           { "LFO1 Enabled", "LFO1_ENABLED", 0.0 },
                                           { "Dynamic Limiter", "DYN1_LIMITER", 0.0 } };

/** Every setting the peer plays with: the loop from ls to le and the held level as ours (its root
    key is 60 as it comes), and the like-for-like switches. */
std::vector<PeerSwitch> peerSettings (double ls, double le)
{
    std::vector<PeerSwitch> settings { { "GEN1 Loop", "GEN1_LOOP", 1.0 }, { "GEN1 Loop Start", "GEN1_LOOP_1", ls },
                                       { "GEN1 Loop End", "GEN1_LOOP_2", le }, { "DCA1 Sustain", "DCA1_SUSTAIN", 1.0 } };
    settings.insert (settings.end(), std::begin (peerLikeForLike), std::end (peerLikeForLike));
    return settings;
}

/** The peer's state with the sample file set in it, as its own state keeps it, and the settings
    put in its port values: the peer takes its state in after the parameters set around it, and
    would put back what they changed (the loop would end after the sample's length). */
juce::MemoryBlock peerStateWithSample (host::Plugin& peer, const juce::File& file, const std::vector<PeerSwitch>& settings)
{
    juce::MemoryBlock block;
    peer.processor().getStateInformation (block);
    auto text = block.toString();
    for (const auto& s : settings)
    {
        const juce::String port = "lv2:symbol \"" + juce::String (s.symbol) + "\" ;";
        const int at = text.indexOf (port);
        const int valueAt = at >= 0 ? text.indexOf (at, "pset:value") : -1;
        if (valueAt < 0)
            continue; // left to the parameter set afterwards, and read back
        const int from = valueAt + (int) std::strlen ("pset:value");
        int to = from;
        while (to < text.length() && (text[to] == ' ' || text[to] == '\t'))
            ++to;
        while (to < text.length() && (juce::CharacterFunctions::isDigit (text[to]) || text[to] == '.' || text[to] == '-'))
            ++to;
        text = text.substring (0, from) + " " + juce::String (s.value, 4) + text.substring (to);
    }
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

/** The peer prepared for `block` with a sample looped from ls to le and set up like for like;
    null, with the benchmark skipped, when it is missing or refuses a setting. */
std::unique_ptr<host::Plugin> loadPeer (benchmark::State& state, const juce::File& sample, double ls, double le, int block)
{
    // samplv1 starts Qt when it loads; without a display it would end the process.
    setenv ("QT_QPA_PLATFORM", "offscreen", 0);
    juce::String error;
    auto peer = host::Plugin::loadLv2 ("http://samplv1.sourceforge.net/lv2", error, { rate, block, true });
    if (peer == nullptr)
    {
        state.SkipWithError (("samplv1 not available: " + error).toRawUTF8());
        return nullptr;
    }
    const auto settings = peerSettings (ls, le);
    const auto withSample = peerStateWithSample (*peer, sample, settings);
    peer->processor().setStateInformation (withSample.getData(), (int) withSample.getSize());
    for (const auto& s : settings)
    {
        juce::String why;
        if (! peer->setParameter (s.name, s.value, host::ValueKind::normalised, why))
        {
            state.SkipWithError (("samplv1 has no " + juce::String (s.name) + ": " + why).toRawUTF8());
            return nullptr;
        }
    }
    peer->prepare (rate, block);
    return peer;
}

/** Whether the peer kept its settings, read back once it has played (the hosted values follow
    what it has taken in); the benchmark is skipped when not. */
bool keptSettings (benchmark::State& state, host::Plugin& peer, double ls, double le)
{
    for (const auto& [name, symbol, value] : peerSettings (ls, le))
    {
        const auto* parameter = peer.findParameter (name);
        if (parameter == nullptr || std::abs (parameter->getValue() - (float) value) > 1.0e-3f)
        {
            state.SkipWithError (("samplv1 did not keep " + juce::String (name) + " at " + juce::String (value) + ": it reads "
                                  + juce::String (parameter != nullptr ? parameter->getValue() : -1.0f)).toRawUTF8());
            return false;
        }
    }
    return true;
}

/** The peer with a sample looped from ls to le, holding notes on it (none: idle). */
void runPeer (benchmark::State& state, const juce::File& sample, double ls, double le)
{
    const int notes = (int) state.range (0);
    const int block = (int) state.range (1);
    auto peer = loadPeer (state, sample, ls, le, block);
    if (peer == nullptr)
        return;

    const int channels = peer->bufferChannels();
    juce::AudioBuffer<float> io (std::max (2, channels), block);
    runSecond (io, channels, block, true, notes, [&] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { peer->process (b, m); });
    if (! keptSettings (state, *peer, ls, le))
        return;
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
    if (notes > 32)
        state.SetLabel ("all " + std::to_string (notes) + " notes sound, past ours' 32; compare rt_per_voice");
    state.counters["peak"] = loudest; // shows the sample loaded and the notes sound
    state.counters["rt_per_voice"] = benchmark::Counter (std::max (1, notes), benchmark::Counter::kIsIterationInvariantRate
                                                                                  | benchmark::Counter::kInvert);
}

void PeerSamplv1Notes (benchmark::State& state) { runPeer (state, benchSampleFile(), 0.1, 0.9); }
void PeerSamplv1Tone (benchmark::State& state) { runPeer (state, starterToneFile(), 0.25, 0.9); }

/** One of the sounds timed against the peer: the Starter program's tone or the plain kit. */
void setUpOurs (TembrixProcessor& p, bool starter)
{
    if (starter)
        p.setCurrentProgram (1);
    else
    {
        Zone z;
        z.sample = benchSample();
        z.root = rootKey;
        z.loop = true;
        z.loopStart = 0.1f;
        z.loopEnd = 0.9f;
        p.editing().setZones ({ z });
    }
    p.setPlain ("poly", 32.0f);
    p.setPlain ("release", 5000.0f);
}

/** Something that plays one second in blocks (a processor or the hosted peer), its notes struck
    in a first second that is not timed: each call then times one more second of them held. */
struct HeldSecond
{
    template <typename Process>
    HeldSecond (int channelCount, int blockSize, int noteCount, Process&& process)
        : channels (channelCount), block (blockSize), notes (noteCount), io (std::max (2, channelCount), blockSize),
          play (std::forward<Process> (process))
    {
        runSecond (io, channels, block, true, notes, run);
    }

    double operator()()
    {
        level = 0.0f;
        const double start = qbench::threadSeconds();
        runSecond (io, channels, block, false, notes, run);
        benchmark::DoNotOptimize (io.getReadPointer (0));
        return qbench::threadSeconds() - start;
    }

    int channels, block, notes;
    juce::AudioBuffer<float> io;
    std::function<void (juce::AudioBuffer<float>&, juce::MidiBuffer&)> play;
    float level = 0.0f; // the last second's peak: both sides must sound
    std::function<void (juce::AudioBuffer<float>&, juce::MidiBuffer&)> run = [this] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m)
    {
        play (b, m);
        level = std::max (level, b.getMagnitude (0, 0, b.getNumSamples()));
    };
};

void TembrixAgainstPeer (benchmark::State& state)
{
    const int notes = (int) state.range (0);
    const int block = (int) state.range (1);
    const bool starter = state.range (2) == 0;
    TembrixProcessor p;
    setUpOurs (p, starter);
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
    auto peer = starter ? loadPeer (state, starterToneFile(), 0.25, 0.9, block) : loadPeer (state, benchSampleFile(), 0.1, 0.9, block);
    if (peer == nullptr)
        return;
    HeldSecond ours (2, block, notes, [&] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { p.processBlock (b, m); });
    HeldSecond theirs (peer->bufferChannels(), block, notes, [&] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { peer->process (b, m); });
    if (! (starter ? keptSettings (state, *peer, 0.25, 0.9) : keptSettings (state, *peer, 0.1, 0.9)))
        return;
    qbench::timeByTurns (state, ours, theirs, "ours_ms", "peer_ms", "ratio");
    state.counters["voices"] = p.live().soundingVoices();
    state.counters["ours_peak"] = ours.level;
    state.counters["peer_peak"] = theirs.level;
    if (ours.level <= 0.0f || theirs.level <= 0.0f)
        state.SkipWithError (("a side is silent: ours " + juce::String (ours.level) + ", the peer " + juce::String (theirs.level)).toRawUTF8());
}

/** Both sides of a block-size row: the same sound in short and in long blocks, by turns. */
void timeShortAgainstLong (benchmark::State& state, HeldSecond& shortSide, HeldSecond& longSide)
{
    qbench::timeByTurns (state, shortSide, longSide, "short_ms", "long_ms", "block_ratio");
    state.counters["short_peak"] = shortSide.level;
    state.counters["long_peak"] = longSide.level;
}

constexpr int shortBlock = 32, longBlock = 512;

void TembrixHeldNotesShortAgainstLong (benchmark::State& state)
{
    const int notes = (int) state.range (0);
    TembrixProcessor shortP, longP;
    for (auto [p, block] : { std::pair { &shortP, shortBlock }, std::pair { &longP, longBlock } })
    {
        setUpOurs (*p, true);
        p->setRateAndBufferSizeDetails (rate, block);
        p->prepareToPlay (rate, block);
    }
    const juce::ScopedNoDenormals noDenormals;
    HeldSecond shortSide (2, shortBlock, notes, [&] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { shortP.processBlock (b, m); });
    HeldSecond longSide (2, longBlock, notes, [&] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { longP.processBlock (b, m); });
    timeShortAgainstLong (state, shortSide, longSide);
}

void PeerSamplv1HeldNotesShortAgainstLong (benchmark::State& state)
{
    const int notes = (int) state.range (0);
    auto shortPeer = loadPeer (state, starterToneFile(), 0.25, 0.9, shortBlock);
    auto longPeer = shortPeer != nullptr ? loadPeer (state, starterToneFile(), 0.25, 0.9, longBlock) : nullptr;
    if (longPeer == nullptr)
        return;
    // The peer as a host runs it: its own floating-point mode, which flushing denormals to zero silences.
    HeldSecond shortSide (shortPeer->bufferChannels(), shortBlock, notes, [&] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { shortPeer->process (b, m); });
    HeldSecond longSide (longPeer->bufferChannels(), longBlock, notes, [&] (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { longPeer->process (b, m); });
    if (! keptSettings (state, *shortPeer, 0.25, 0.9) || ! keptSettings (state, *longPeer, 0.25, 0.9))
        return;
    timeShortAgainstLong (state, shortSide, longSide);
}
} // namespace

BENCHMARK (TembrixNotes)->ArgsProduct ({ { 16, 32, 64 }, { 128, 512 }, { 0, 1 }, { 0 } })->Unit (benchmark::kMillisecond);
// Voice mode: each voice keeps the sound's length through a real-time stretcher.
BENCHMARK (TembrixNotes)->Args ({ 1, 512, 0, 1 })->Args ({ 8, 512, 0, 1 })->Unit (benchmark::kMillisecond);
BENCHMARK (PeerSamplv1Notes)->ArgsProduct ({ { 16, 32, 64 }, { 128, 512 } })->Unit (benchmark::kMillisecond);
BENCHMARK (TembrixStarterTone)->ArgsProduct ({ { 0, 16, 32 }, { 128 } })->Unit (benchmark::kMillisecond);
BENCHMARK (PeerSamplv1Tone)->ArgsProduct ({ { 0, 16, 32 }, { 128 } })->Unit (benchmark::kMillisecond);
BENCHMARK (TembrixAgainstPeer)->ArgsProduct ({ { 16, 32 }, { 128, 512 }, { 0, 1 } })->ArgNames ({ "notes", "block", "sound" })->Iterations (21)->Unit (benchmark::kMillisecond);
BENCHMARK (TembrixHeldNotesShortAgainstLong)->Arg (1)->Arg (16)->ArgName ("notes")->Iterations (21)->Unit (benchmark::kMillisecond);
BENCHMARK (PeerSamplv1HeldNotesShortAgainstLong)->Arg (1)->Arg (16)->ArgName ("notes")->Iterations (21)->Unit (benchmark::kMillisecond);
} // namespace qv::sampler
