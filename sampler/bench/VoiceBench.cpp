// The voice render's cost per second of 48 kHz output:
// - TembrixVoices64Sinc: the voice render alone (no processor around it, and twice the 32 voices
//   the processor sounds), so no whole plug-in compares with it: 64 voices of a looped stereo
//   sample, each transposed up between 1 and 11 semitones so that every frame goes through the
//   windowed sinc (the cubic path is only taken at or below the sample's own rate), with the
//   filter on, in the engine's 256-sample chunks.
// - TembrixVoiceMode8/kind: eight Voice-mode notes of the same sample (a chord of keys 61 to 68
//   from root 60), each keeping its length through a real-time stretcher: our grain stretcher (0,
//   what the voices use), the library's faster engine (1, R2), its finer engine (2, R3) and the
//   finer one in its cheaper setting (3: the short window), side by side in one run.
// The "rt" counter is the fraction of one core.

#include "bench/BenchSupport.h"
#include "sampler/dsp/GrainStretcher.h"
#include "sampler/dsp/StretchAdapter.h"
#include "sampler/dsp/VoiceEngine.h"

#include <cmath>

namespace qv::sampler
{
namespace
{
constexpr double rate = 48000.0;
constexpr int chunk = 256;

SamplePtr loopedSample()
{
    auto sample = std::make_shared<Sample>();
    sample->sampleRate = rate;
    sample->audio.setSize (2, 4 * (int) rate);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < sample->audio.getNumSamples(); ++i)
            sample->audio.setSample (c, i, (float) (0.3 * std::sin (0.031 * i * (c + 1)) + 0.05 * (random.nextFloat() - 0.5f)));
    sample->buildLevels();
    return sample;
}

Zone loopedZone (SamplePtr sample)
{
    Zone z;
    z.id = 1;
    z.sample = std::move (sample);
    z.loop = true;
    z.loopStart = 0.1f;
    z.loopEnd = 0.9f;
    return z;
}

std::unique_ptr<VoiceStretcher> stretcherOfKind (int kind, int index)
{
    if (kind == 0)
        return std::make_unique<GrainStretcher> (rate);
    const auto engine = kind == 1 ? StretchAdapter::Engine::faster : StretchAdapter::Engine::finer;
    auto s = std::make_unique<StretchAdapter> (StretchAdapter::Mode::realTime, rate, 777 + index, engine);
    if (kind == 3)
        s->presetCheaper (2);
    else
        s->presetDefault (2);
    return s;
}

void TembrixVoiceMode8 (benchmark::State& state)
{
    const int kind = (int) state.range (0);
    state.SetLabel (kind == 0 ? "grain" : kind == 1 ? "R2" : kind == 2 ? "R3" : "R3 short window");
    auto z = loopedZone (loopedSample());
    z.mode = PlayMode::voice;
    auto snapshot = std::make_unique<ZoneSnapshot>();
    snapshot->zones.push_back (z);
    ZoneMailbox mailbox;
    mailbox.publish (std::move (snapshot));

    SamplerEngine engine;
    engine.prepare (rate);
    std::vector<std::unique_ptr<VoiceStretcher>> pool;
    for (int i = 0; i < SamplerEngine::maxStretchers; ++i)
        pool.push_back (stretcherOfKind (kind, i));
    engine.setStretchers (std::move (pool));
    engine.takeSnapshot (mailbox);
    EngineParams params;
    params.mode = PlayMode::voice;
    for (int k = 0; k < 8; ++k)
        engine.noteOn (params, 61 + k, 0.8f);

    std::vector<float> left (chunk), right (chunk);
    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (int pos = 0; pos < (int) rate; pos += chunk)
        {
            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
            engine.takeSnapshot (mailbox);
            engine.render (params, left.data(), right.data(), std::min (chunk, (int) rate - pos), {}, nullptr, nullptr);
            benchmark::DoNotOptimize (left.data());
        }
        benchmark::ClobberMemory();
    }
    qbench::reportRealTime (state, 1.0);
    state.counters["voices"] = engine.activeVoices();
    engine.letGo (mailbox);
    mailbox.freeRetired();
}

void TembrixVoices64Sinc (benchmark::State& state)
{
    // Not a processor: no block path, no effects, and twice the voices the processor sounds.
    state.SetLabel ("the voice render alone, 64 voices");
    auto sample = loopedSample();

    ZoneSnapshot snapshot;
    snapshot.zones.push_back (loopedZone (sample));

    SamplerEngine engine;
    engine.prepare (rate);
    EngineParams params;
    params.cutoff = 6000.0f;
    params.resonance = 0.3f;

    std::array<SamplerVoice, 64> voices;
    for (size_t i = 0; i < voices.size(); ++i)
    {
        auto& v = voices[i];
        v.active = true;
        v.snapshot = &snapshot;
        v.zone = &snapshot.zones[0];
        v.sample = sample.get();
        v.zoneId = 1;
        v.mode = PlayMode::melodic;
        v.note = 61 + (int) (i % 11);
        v.pitch = v.targetPitch = (float) v.note;
        v.envStage = 1;
        v.envLevel = 1.0f;
        v.velocityGain = 1.0f / 64.0f;
        v.position = (double) i * 1111.0;
    }

    std::vector<float> left (chunk), right (chunk);
    juce::ScopedNoDenormals noDenormals;
    int sounding = 0;
    for (auto _ : state)
    {
        for (int pos = 0; pos < (int) rate; pos += chunk)
        {
            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
            const int n = std::min (chunk, (int) rate - pos);
            for (auto& v : voices)
                engine.renderVoice (params, v, left.data(), right.data(), n, {}, nullptr);
            benchmark::DoNotOptimize (left.data());
        }
        benchmark::ClobberMemory();
        sounding = (int) std::count_if (voices.begin(), voices.end(), [] (const SamplerVoice& v) { return v.active; });
    }
    qbench::reportRealTime (state, 1.0);
    state.counters["voices"] = sounding;
    state.counters["rt_per_voice"] = benchmark::Counter (std::max (1, sounding), benchmark::Counter::kIsIterationInvariantRate
                                                                                 | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (TembrixVoices64Sinc)->Unit (benchmark::kMillisecond);
BENCHMARK (TembrixVoiceMode8)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
} // namespace qv::sampler
