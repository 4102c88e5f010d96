// Tembrix's processBlock cost per second of 48 kHz stereo with the starter kit: a chord of eight
// keys on the looped tone, struck again every 500 ms, with a drum pattern on the kick, snare and
// hats, in blocks of 128 and 512; and the time a program takes to build its kit (the starter
// sounds synthesised and analysed); and a host's save and restore of a project whose kit is full
// (512 sounds, every one with its own settings); and the same second of the starter kit's notes
// in 32- against 512-sample blocks. The "rt" counter is the fraction of one core.

#include "bench/BenchSupport.h"
#include "sampler/processor/TembrixProcessor.h"
#include "sampler/tests/FullKit.h"

#include <algorithm>
#include <utility>

namespace qv::sampler
{
namespace
{
constexpr double rate = 48000.0;
constexpr int chord[] = { 48, 52, 55, 59, 60, 64, 67, 71 };
constexpr int drums[] = { 36, 42, 38, 42, 36, 46, 38, 42 };

void notesFor (juce::MidiBuffer& midi, int pos, int n)
{
    midi.clear();
    auto add = [&] (double at, const juce::MidiMessage& m)
    {
        const int sample = (int) (at * rate);
        if (sample >= pos && sample < pos + n)
            midi.addEvent (m, sample - pos);
    };
    for (double at : { 0.0, 0.5 })
        for (int note : chord)
        {
            add (at, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100));
            add (at + 0.45, juce::MidiMessage::noteOff (1, note));
        }
    for (int i = 0; i < 8; ++i)
    {
        add (i * 0.125, juce::MidiMessage::noteOn (1, drums[i], (juce::uint8) 110));
        add (i * 0.125 + 0.1, juce::MidiMessage::noteOff (1, drums[i]));
    }
}

void TembrixStarterKit (benchmark::State& state)
{
    const int block = (int) state.range (0);
    TembrixProcessor p;
    p.setCurrentProgram (1);
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);

    juce::AudioBuffer<float> io (2, block);
    juce::MidiBuffer midi;
    int voicesSeen = 0;
    for (auto _ : state)
    {
        for (int pos = 0; pos < (int) rate; pos += block)
        {
            const int n = std::min (block, (int) rate - pos);
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), 2, n);
            notesFor (midi, pos, n);
            p.processBlock (view, midi);
            voicesSeen = std::max (voicesSeen, p.live().soundingVoices());
        }
        benchmark::DoNotOptimize (io.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    qbench::reportRealTime (state, 1.0);
    state.counters["voices"] = voicesSeen;
}

/** Plays the bench's second of notes through one processor, block by block, wrapping at the
    second's end as runBlockSizes starts each pass again. */
struct StarterNotes
{
    explicit StarterNotes (TembrixProcessor& t) : p (t) { midi.ensureSize (4096); }

    void operator() (juce::AudioBuffer<float>& block)
    {
        const int n = block.getNumSamples();
        notesFor (midi, pos, n);
        p.processBlock (block, midi);
        pos = (pos + n) % (int) rate;
    }

    TembrixProcessor& p;
    juce::MidiBuffer midi;
    int pos = 0;
};

// The starter kit's second of notes in 32- and in 512-sample blocks, one instance each prepared
// for the block it plays, as a host prepares an instance for its block size (see runBlockSizes).
void TembrixShortAgainstLongBlocks (benchmark::State& state)
{
    TembrixProcessor shortSide, longSide;
    for (auto [p, block] : { std::pair { &shortSide, 32 }, std::pair { &longSide, 512 } })
    {
        p->setCurrentProgram (1);
        p->setRateAndBufferSizeDetails (rate, block);
        p->prepareToPlay (rate, block);
    }
    StarterNotes playShort (shortSide), playLong (longSide);
    juce::AudioBuffer<float> second (2, (int) rate);
    second.clear();
    qbench::runBlockSizes (state, second, rate, 32, 512, playShort, playLong);
}

void TembrixProgramWithItsKit (benchmark::State& state)
{
    TembrixProcessor p;
    int program = 1;
    for (auto _ : state)
    {
        // Starter and Dusty both build the five starter sounds; the cache is empty each time
        // because the kit in between (Init) holds none of them.
        p.setCurrentProgram (0);
        p.setCurrentProgram (program);
        program = program == 1 ? 9 : 1;
    }
    state.counters["sounds"] = p.editing().list().size();
}

void TembrixSaveAndRestoreAFullKit (benchmark::State& state)
{
    // The kit goes in as a host would hand it over; from then on each round is one save of the
    // project and its restore, which writes and reads the whole kit several times over.
    auto blob = fullkit::state();

    TembrixProcessor p;
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    for (auto _ : state)
    {
        p.getStateInformation (blob);
        p.setStateInformation (blob.getData(), (int) blob.getSize());
    }
    state.counters["sounds"] = p.editing().list().size();
    state.counters["kB"] = (double) blob.getSize() / 1024.0;
}
} // namespace

BENCHMARK (TembrixStarterKit)->Arg (128)->Arg (512);
BENCHMARK (TembrixShortAgainstLongBlocks)->Unit (benchmark::kMillisecond);
BENCHMARK (TembrixProgramWithItsKit)->Unit (benchmark::kMillisecond);
BENCHMARK (TembrixSaveAndRestoreAFullKit)->Unit (benchmark::kMillisecond);
} // namespace qv::sampler
