#pragma once

// Shared conventions for the benchmarks: costs are reported as a fraction of real time, that is
// seconds of processing per second of audio, in the counter "rt" (0.01 = 1 % of one core); a
// product is timed over a second of its own test signal, block by block, and peers from other
// vendors are hosted as LV2 through our host library, skipping the benchmark when not installed.

#include "tools/vst3host/Plugin.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace qv::qbench
{
/** Records the real-time fraction once the loop has processed `audioSeconds` per iteration. */
inline void reportRealTime (benchmark::State& state, double audioSecondsPerIteration)
{
    state.counters["rt"] = benchmark::Counter (audioSecondsPerIteration, benchmark::Counter::kIsIterationInvariantRate
                                                                             | benchmark::Counter::kInvert);
    state.counters["audio_s"] = audioSecondsPerIteration;
}

/** Each iteration hands all of `in` (stereo) to process in blocks of `block` samples, copied into
    one buffer made before the loop, and reports the real-time fraction at `rate`. */
template <typename F>
void runBlocks (benchmark::State& state, const juce::AudioBuffer<float>& in, double rate, int block, F&& process)
{
    juce::AudioBuffer<float> io (2, block);
    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (int pos = 0; pos < in.getNumSamples(); pos += block)
        {
            const int n = std::min (block, in.getNumSamples() - pos);
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), 2, n);
            for (int c = 0; c < 2; ++c)
                view.copyFrom (c, 0, in, c, pos, n);
            process (view);
        }
        benchmark::DoNotOptimize (io.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    reportRealTime (state, in.getNumSamples() / rate);
}

/** The calling thread's CPU time in seconds: other developers' builds load the machine, and
    wall time would charge their work to whichever side was running. */
inline double threadSeconds() noexcept
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

inline double medianOf (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 != 0 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

/** The mean level in dB of `energy` summed over `samples`. */
inline double energyDb (double energy, int samples)
{
    return 10.0 * std::log10 (std::max (energy / std::max (samples, 1), 1.0e-20));
}

/** One pass of all of `in` through `process` in blocks of `block`, on `width` channels of `io`
    (cleared first; every channel of `in` copied in): this thread's CPU seconds per second of
    audio. The first channel's output energy is left in `energy`. */
template <typename Process>
double timedPass (const juce::AudioBuffer<float>& in, juce::AudioBuffer<float>& io, double rate, int block, int width,
                  Process& process, double& energy)
{
    energy = 0.0;
    io.clear();
    const double start = threadSeconds();
    for (int pos = 0; pos < in.getNumSamples(); pos += block)
    {
        const int n = std::min (block, in.getNumSamples() - pos);
        juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), width, n);
        for (int c = 0; c < in.getNumChannels(); ++c)
            view.copyFrom (c, 0, in, c, pos, n);
        process (view);
        energy += (double) view.getRMSLevel (0, 0, n) * view.getRMSLevel (0, 0, n) * n;
    }
    benchmark::DoNotOptimize (io.getReadPointer (0));
    return (threadSeconds() - start) / (in.getNumSamples() / rate);
}

/** Two sides timed by turns, once each per round, so both see the same load: each side's median
    cost in ms of CPU per second of audio under its name, and the median of the per-round ratios
    (first over second) under ratioName. Each side answers its cost in seconds per second. */
template <typename First, typename Second>
void timeByTurns (benchmark::State& state, First&& first, Second&& second, const char* firstName,
                  const char* secondName, const char* ratioName)
{
    std::vector<double> firstCost, secondCost, ratios;
    for (auto _ : state)
    {
        const double a = first();
        const double b = second();
        firstCost.push_back (a);
        secondCost.push_back (b);
        ratios.push_back (b > 0.0 ? a / b : 0.0);
    }
    state.counters[firstName] = 1000.0 * medianOf (firstCost);
    state.counters[secondName] = 1000.0 * medianOf (secondCost);
    state.counters[ratioName] = medianOf (ratios);
}

/** Ours and a peer over the same signal in one loop: each round runs all of `in` through ours,
    then through the peer, each timed on this thread's CPU clock, so both see the same load.
    Reports each side's median cost in ms of CPU per second of audio ("ours_ms", "peer_ms"), the
    median of the per-round ratios ("ratio"), and each side's output level over the last round
    ("ours_dB", "peer_dB"), so a peer that was not working shows; a silent peer is an error. */
template <typename Ours, typename Peer>
void runSideBySide (benchmark::State& state, const juce::AudioBuffer<float>& in, double rate, int block, Ours&& ours,
                    Peer&& peer, int peerChannels = 0)
{
    // Every channel of `in` (a side chain after the main pair) goes to both; the peer's buffer
    // may need more channels than that, left silent.
    const int channels = in.getNumChannels();
    juce::AudioBuffer<float> io (std::max (channels, peerChannels), block);
    juce::ScopedNoDenormals noDenormals;
    double level[2] {};
    timeByTurns (
        state, [&] { return timedPass (in, io, rate, block, channels, ours, level[0]); },
        [&] { return timedPass (in, io, rate, block, std::max (channels, peerChannels), peer, level[1]); }, "ours_ms",
        "peer_ms", "ratio");
    const auto toDb = [&] (double energy) { return energyDb (energy, in.getNumSamples()); };
    state.counters["ours_dB"] = toDb (level[0]);
    state.counters["peer_dB"] = toDb (level[1]);
    if (toDb (level[1]) < -100.0)
        state.SkipWithError ("the peer's output is silent");
}

/** One product at a short and a long block in one loop, an instance each (each prepared for the
    block it plays, as a host prepares for the block it will play): each round times all of `in`
    through both, so both see the same load. Reports
    each one's median cost ("short_ms", "long_ms", ms of CPU per second of audio) and the median
    of the per-round ratios ("block_ratio"): what the short block spends on work it does once a
    block. Both outputs must carry the same level ("short_dB", "long_dB"). */
template <typename Short, typename Long>
void runBlockSizes (benchmark::State& state, const juce::AudioBuffer<float>& in, double rate, int shortBlock,
                    int longBlock, Short&& shortSide, Long&& longSide)
{
    juce::AudioBuffer<float> io (in.getNumChannels(), std::max (shortBlock, longBlock));
    juce::ScopedNoDenormals noDenormals;
    double level[2] {};
    timeByTurns (
        state, [&] { return timedPass (in, io, rate, shortBlock, in.getNumChannels(), shortSide, level[0]); },
        [&] { return timedPass (in, io, rate, longBlock, in.getNumChannels(), longSide, level[1]); }, "short_ms",
        "long_ms", "block_ratio");
    const auto toDb = [&] (double energy) { return energyDb (energy, in.getNumSamples()); };
    state.counters["short_dB"] = toDb (level[0]);
    state.counters["long_dB"] = toDb (level[1]);
}

/** After `sound`, how long the silence that follows runs from the last audible output (above
    -120 dBFS on any channel) to the first block that skips the engine ("idle_after_s", -1 when
    it never does within `watchSeconds`), and what idle silence costs against playing as long a
    stretch of `sound` ("idle_share"); skipped() says whether the last block skipped. */
template <typename Process, typename Skipped>
void runIdleAfterSound (benchmark::State& state, const juce::AudioBuffer<float>& sound, double rate, int block,
                        Process&& process, Skipped&& skipped, double watchSeconds = 2.0)
{
    const int channels = sound.getNumChannels();
    juce::AudioBuffer<float> silence (channels, (int) (watchSeconds * rate)), io (channels, block);
    silence.clear();
    juce::ScopedNoDenormals noDenormals;
    double idleAfter = -1.0, playing = 0.0, idle = 0.0;
    const auto run = [&] (const juce::AudioBuffer<float>& in, int length, bool watch)
    {
        int lastAudible = 0, firstSkip = -1;
        const double start = threadSeconds();
        for (int pos = 0; pos < length; pos += block)
        {
            const int n = std::min (block, length - pos);
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), channels, n);
            for (int c = 0; c < channels; ++c)
                view.copyFrom (c, 0, in, c, pos, n);
            process (view);
            if (watch && view.getMagnitude (0, n) > 1.0e-6f)
                lastAudible = pos + n;
            if (watch && firstSkip < 0 && skipped())
                firstSkip = pos;
        }
        if (watch)
            idleAfter = firstSkip < 0 ? -1.0 : (firstSkip - lastAudible) / rate;
        return threadSeconds() - start;
    };
    for (auto _ : state)
    {
        playing += run (sound, sound.getNumSamples(), false);
        run (silence, silence.getNumSamples(), true); // the tail, then idle
        idle += run (silence, sound.getNumSamples(), false);
    }
    state.counters["idle_after_s"] = idleAfter;
    state.counters["idle_share"] = playing > 0.0 ? idle / playing : 0.0;
}

struct PeerSetting
{
    const char* name;
    double value;
    host::ValueKind kind = host::ValueKind::plain;
};

/** The LV2 peer at uri, prepared for rate and block and set up; null (and the benchmark skipped
    with what went wrong, `what` naming the peer) when it is not installed or refuses a setting. */
inline std::unique_ptr<host::Plugin> loadLv2Peer (benchmark::State& state, const char* uri, const juce::String& what,
                                                  double rate, int block, std::initializer_list<PeerSetting> settings)
{
    juce::String error;
    auto peer = host::Plugin::loadLv2 (uri, error, { rate, block, true });
    if (peer == nullptr)
    {
        state.SkipWithError ((what + " not available: " + error).toRawUTF8());
        return nullptr;
    }
    for (const auto& s : settings)
        if (! peer->setParameter (s.name, s.value, s.kind, error))
        {
            state.SkipWithError ((what + " not configured: " + error).toRawUTF8());
            return nullptr;
        }
    return peer;
}

/** Where a product's bundle is collected, by its name ("Squoval"). */
inline juce::File productBundle (const char* name)
{
    return juce::File (QUORVEL_VST3_DIR).getChildFile (juce::String (name) + ".vst3");
}

/** The kinds of the benchmark's plug-in that does nothing (bench/null), one for each way the
    products are hosted. */
enum class Kind
{
    effect,      // stereo in and out
    keyedEffect, // and a stereo side chain in
    instrument   // MIDI in, stereo out
};

/** The benchmark's own plug-in that does nothing with its block, of the given kind: hosted, its
    cost is the host's and the wrapper's alone. */
inline juce::File nullBundle (Kind kind)
{
    const char* names[] { "QvBenchNullFx.vst3", "QvBenchNullKeyed.vst3", "QvBenchNullSynth.vst3" };
    return juce::File (QUORVEL_BENCH_VST3_DIR).getChildFile (names[(int) kind]);
}

/** A bundle loaded as a host loads it, prepared for `rate` and `block`, with `settings` (by
    id) applied; null and the benchmark skipped with why when it does not load or refuses one. */
inline std::unique_ptr<host::Plugin> loadBundle (benchmark::State& state, const juce::File& bundle, double rate,
                                                 int block, std::initializer_list<PeerSetting> settings = {})
{
    juce::String error;
    auto plugin = host::Plugin::loadVst3 (bundle, error, { rate, block, true });
    if (plugin == nullptr)
    {
        state.SkipWithError ((bundle.getFileName() + " did not load: " + error).toRawUTF8());
        return nullptr;
    }
    for (const auto& s : settings)
        if (! plugin->setParameter (s.name, s.value, s.kind, error))
        {
            state.SkipWithError ((bundle.getFileName() + " not configured: " + error).toRawUTF8());
            return nullptr;
        }
    return plugin;
}

/** A hosted instance played block by block: each block's MIDI is made afresh by the score
    (from the block's input, before it is processed; none without a score). */
struct Hosted
{
    using Score = void (*) (const juce::AudioBuffer<float>& block, juce::MidiBuffer& midi);

    std::unique_ptr<host::Plugin> plugin;
    Score score = nullptr;
    juce::MidiBuffer midi;

    Hosted (std::unique_ptr<host::Plugin> p, Score s) : plugin (std::move (p)), score (s) { midi.ensureSize (1024); }

    int channels() const { return plugin->bufferChannels(); }
    void operator() (juce::AudioBuffer<float>& block)
    {
        midi.clear();
        if (score != nullptr)
            score (block, midi);
        plugin->process (block, midi);
    }
};

/** A product's bundle hosted at a short and a long block, each instance prepared for the block
    it plays, beside the null plug-in of its kind (see Kind) at both blocks; each round times all of `in`
    through all four, so all see the same load. Reports each side's median cost ("short_ms",
    "long_ms", "host_short_ms", "host_long_ms", ms of CPU per second of audio), the median per-round
    growth of the product's own cost, net of the host's ("block_ratio": (short - host short) /
    (long - host long)), and the gross growth ("gross_ratio"). `load` answers a configured
    instance prepared for the block it is given, or null (the benchmark already skipped). */
template <typename Load>
void runHostedBlockSizes (benchmark::State& state, const juce::AudioBuffer<float>& in, double rate, int shortBlock,
                          int longBlock, Kind kind, Hosted::Score score, Load&& load)
{
    auto shortPlugin = load (shortBlock), longPlugin = load (longBlock);
    if (shortPlugin == nullptr || longPlugin == nullptr)
        return;
    auto nullShort = loadBundle (state, nullBundle (kind), rate, shortBlock);
    auto nullLong = loadBundle (state, nullBundle (kind), rate, longBlock);
    if (nullShort == nullptr || nullLong == nullptr)
        return;
    Hosted sides[4] { { std::move (shortPlugin), score }, { std::move (longPlugin), score },
                      { std::move (nullShort), score }, { std::move (nullLong), score } };
    const int blocks[4] { shortBlock, longBlock, shortBlock, longBlock };
    int width = in.getNumChannels();
    for (auto& side : sides)
        width = std::max (width, side.channels());
    juce::AudioBuffer<float> io (width, std::max (shortBlock, longBlock));
    juce::ScopedNoDenormals noDenormals;
    std::vector<double> cost[4], net, gross;
    double level[4] {};
    for (auto _ : state)
    {
        double c[4];
        for (int k = 0; k < 4; ++k)
        {
            c[k] = timedPass (in, io, rate, blocks[k], sides[k].channels(), sides[k], level[k]);
            cost[k].push_back (c[k]);
        }
        const double ownLong = c[1] - c[3];
        net.push_back (ownLong > 0.0 ? (c[0] - c[2]) / ownLong : 0.0);
        gross.push_back (c[1] > 0.0 ? c[0] / c[1] : 0.0);
    }
    const char* names[4] { "short_ms", "long_ms", "host_short_ms", "host_long_ms" };
    for (int k = 0; k < 4; ++k)
        state.counters[names[k]] = 1000.0 * medianOf (cost[k]);
    state.counters["block_ratio"] = medianOf (net);
    state.counters["gross_ratio"] = medianOf (gross);
    state.counters["short_dB"] = energyDb (level[0], in.getNumSamples());
    state.counters["long_dB"] = energyDb (level[1], in.getNumSamples());
}

/** A product's bundle hosted at `block` beside the null plug-in of its kind: each round plays
    all of `sound`, then `tailSeconds` of silence untimed (the tail dies, the product may fall
    asleep), then as long a stretch of silence as `sound`, timed. Reports idle's cost against
    playing, gross ("idle_share") and net of what the host spends on the same blocks
    ("idle_share_net"), and the product's playing and idle costs ("play_ms", "idle_ms", ms of
    CPU per second of audio). */
template <typename Load>
void runHostedIdle (benchmark::State& state, const juce::AudioBuffer<float>& sound, double rate, int block,
                    double tailSeconds, Kind kind, Hosted::Score score, Load&& load)
{
    auto ours = load (block);
    auto nothing = loadBundle (state, nullBundle (kind), rate, block);
    if (ours == nullptr || nothing == nullptr)
        return;
    Hosted sides[2] { { std::move (ours), score }, { std::move (nothing), score } };
    const int width = std::max ({ sound.getNumChannels(), sides[0].channels(), sides[1].channels() });
    juce::AudioBuffer<float> io (width, block), silence (sound.getNumChannels(), sound.getNumSamples()),
        tail (sound.getNumChannels(), (int) std::ceil (tailSeconds * rate));
    silence.clear();
    tail.clear();
    juce::ScopedNoDenormals noDenormals;
    std::vector<double> play[2], idle[2], gross, net;
    for (auto _ : state)
    {
        double p[2], q[2], energy = 0.0;
        for (int k = 0; k < 2; ++k)
        {
            p[k] = timedPass (sound, io, rate, block, sides[k].channels(), sides[k], energy);
            timedPass (tail, io, rate, block, sides[k].channels(), sides[k], energy);
            q[k] = timedPass (silence, io, rate, block, sides[k].channels(), sides[k], energy);
            play[k].push_back (p[k]);
            idle[k].push_back (q[k]);
        }
        gross.push_back (p[0] > 0.0 ? q[0] / p[0] : 0.0);
        net.push_back (p[0] - p[1] > 0.0 ? (q[0] - q[1]) / (p[0] - p[1]) : 0.0);
    }
    state.counters["play_ms"] = 1000.0 * medianOf (play[0]);
    state.counters["idle_ms"] = 1000.0 * medianOf (idle[0]);
    state.counters["host_ms"] = 1000.0 * medianOf (idle[1]);
    state.counters["idle_share"] = medianOf (gross);
    state.counters["idle_share_net"] = medianOf (net);
}
} // namespace qv::qbench
