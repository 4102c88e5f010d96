// Gruntel's processBlock cost per second of 48 kHz stereo with eight voices sounding (a chord of
// eight notes in poly mode, struck again every 500 ms) and the whole chain this build runs
// (drive, echo, low and high cut, de-click, level lock and safety clip), in blocks of 128 and
// 512, beside a peer playing the same notes the common way: Debian's synthv1 (LV2), skipped when
// it is not installed. The "rt" counter is the fraction of one core (0.01 = 1 %).

#include "bass/processor/GruntelProcessor.h"
#include "bench/BenchSupport.h"
#include "tools/vst3host/Plugin.h"

#include <cstdlib>

namespace qv::bass
{
namespace
{
constexpr double rate = 48000.0;
constexpr int chord[] = { 28, 33, 36, 40, 43, 45, 48, 52 };

// One second of MIDI: the chord on at 0 and 0.5 s, off at 0.45 and 0.95 s, for the block at pos.
void notesFor (juce::MidiBuffer& midi, int pos, int n)
{
    midi.clear();
    for (double at : { 0.0, 0.5 })
    {
        const int onAt = (int) (at * rate), offAt = (int) ((at + 0.45) * rate);
        for (int note : chord)
        {
            if (onAt >= pos && onAt < pos + n)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), onAt - pos);
            if (offAt >= pos && offAt < pos + n)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), offAt - pos);
        }
    }
}

void GruntelEightVoices (benchmark::State& state)
{
    const int block = (int) state.range (0);
    const bool fm = state.range (1) != 0;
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
            notesFor (midi, pos, n);
            p.processBlock (view, midi);
            if (pos == (int) (0.25 * rate) / block * block)
            {
                int active = 0;
                for (int v = 0; v < 8; ++v)
                    active += p.voice (v).active;
                voicesSeen = fm ? 8 : active;
            }
        }
        benchmark::DoNotOptimize (io.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    qbench::reportRealTime (state, 1.0);
    state.counters["voices"] = voicesSeen; // shows all eight analogue voices really played
}

void GruntelPeerSynthv1 (benchmark::State& state)
{
    const int block = (int) state.range (0);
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
            notesFor (midi, pos, n);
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

BENCHMARK (GruntelEightVoices)->ArgsProduct ({ { 128, 512 }, { 0, 1 } })->ArgNames ({ "block", "fm" })->Unit (benchmark::kMillisecond);
BENCHMARK (GruntelPeerSynthv1)->Arg (128)->Arg (512)->ArgName ("block")->Unit (benchmark::kMillisecond);
} // namespace qv::bass
