#pragma once

// The sampler's modulation: the model (macros, their links and lanes, the LFO routes, framework/
// mod/Model.h), the three block LFOs and what each block makes of them for the voices.
//
// Threading contract:
// - Message thread, and the host's state calls off the audio thread: model() is edited, saved
//   and restored there; the model guards its own data and publishes copies for the audio thread.
// - Audio thread only: copyForBlock and run, which copy what the model publishes without
//   waiting and fill the engine's LFO section, its per-voice routes and the whole-parameter
//   offsets (offsets()). Plain members, no allocation, no lock. Given the processor's thread
//   ids, they check the audio thread at their entry (ThreadIds.h: in every build while a failure
//   handler is set, as the tests set one).
// - Published, all atomics: the LFO values (written by run, read by the editor's views) and the
//   mod wheel and pressure (written by the audio thread from MIDI, read by anyone).

#include "framework/mod/Model.h"
#include "framework/params/ParamIndex.h"
#include "framework/shell/ThreadIds.h"
#include "sampler/dsp/Modulation.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace qv::sampler
{
class ModulationService
{
public:
    /** threads: the ids the audio-thread members are checked against (null: none). */
    ModulationService (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree,
                       const shell::ThreadIds* threads = nullptr);

    /** The modulation model as the sampler configures it. */
    static mod::Policy policy();

    mod::Model& model() noexcept { return modModel; }
    const mod::Model& model() const noexcept { return modModel; }
    int laneStep (int k) const noexcept { return modModel.laneStep (k); }

    //==============================================================================
    // Audio thread.
    /** Takes the model's lanes and routes for this block: true when any lane runs or any route
        exists, so the block moves them every 64 samples. */
    bool copyForBlock() noexcept;
    /** One block or 64-sample pass of n samples from beat: the lanes' offsets, the LFOs, the mod
        wheel and pressure as sources 3 and 4, and the routes split into whole-parameter offsets
        and per-voice routes. */
    void run (double beat, bool playing, int n, double tempo, double sampleRate, EngineParams& engineParams) noexcept;
    /** The whole-parameter offsets of the last run. */
    const ModOffsets& offsets() const noexcept { return modOffsets; }

    //==============================================================================
    // Any thread.
    float lfoValue (int lfo) const noexcept;
    void publishLfoValue (int lfo, float value) noexcept;
    float modWheel() const noexcept { return wheel.load (std::memory_order_relaxed); }
    void setModWheel (float value) noexcept { wheel.store (value, std::memory_order_relaxed); }
    float pressure() const noexcept { return touch.load (std::memory_order_relaxed); }
    void setPressure (float value) noexcept { touch.store (value, std::memory_order_relaxed); }

private:
    void readLfoSettings() noexcept;

    mod::Model modModel;
    const shell::ThreadIds* ids;

    // Audio thread.
    ModOffsets modOffsets;
    mod::RouteTable routes;
    mod::LaneSet lanes;
    mod::DoubleBuffer<mod::RouteTable>::ReadMark routesMark;
    mod::DoubleBuffer<mod::LaneSet>::ReadMark lanesMark;
    BlockLfos lfos;
    std::array<LfoSettings, BlockLfos::count> lfoSettings {};
    std::array<std::array<std::atomic<float>*, 7>, BlockLfos::count> lfoParams {};

    std::array<std::atomic<float>, BlockLfos::count> lfoValues {};
    std::atomic<float> wheel { 0.0f }, touch { 0.0f };
};
} // namespace qv::sampler
