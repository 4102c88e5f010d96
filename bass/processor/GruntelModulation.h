#pragma once

// Gruntel's macros and LFOs: the family's modulation model set up for the synth (macro links,
// step lanes, macro sets and LFO routes) and the audio side that plays them: the three LFO
// clocks, the offsets the whole-parameter routes and the lanes add to the settings, and the
// per-voice routes with each voice's own LFO phases.
//
// Threading contract:
// - Message thread: the model's edits (links, sets, routes), which the model publishes to the
//   audio thread itself (framework/mod/Model.h); its save and restore follow the model's own
//   locking and may come from any thread.
// - Audio thread: copyRoutes, tick and what the voices call (restartVoice, voiceControl). The
//   clocks, the offsets and the voices' route states are touched there only; copyRoutes takes
//   the published routes without waiting (a copy that clashes with a publish keeps the last).
// - lfoValue and laneStep are atomics any thread reads.

#include "bass/dsp/AnalogVoice.h"
#include "bass/processor/GruntelSettings.h"
#include "framework/mod/Model.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace qv::bass
{
class Modulation
{
public:
    Modulation (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree, const SettingsReader& reader,
                const shell::ThreadIds* threads = nullptr);

    mod::Model& model() noexcept { return modModel; }
    const mod::Model& model() const noexcept { return modModel; }
    /** A route's depth when none is given: pitched targets move less. */
    static float defaultRouteDepth (const juce::String& paramId);

    //==============================================================================
    // Audio thread.
    void prepare (double sampleRate) noexcept { rate = sampleRate; }
    /** The routes as last published. */
    void copyRoutes() noexcept { modModel.copyRoutes (audioRoutes); }
    /** Routes or running lanes move the sound within a block: the render takes shorter periods. */
    bool needsShortPeriods() const noexcept;

    /** The host's transport at the start of the block, and how far into it the tick starts. */
    struct Transport
    {
        double tempo = 120.0, ppq = 0.0;
        bool playing = false;
        int offset = 0;
    };
    /** One step of numSamples: the lanes' and routes' offsets for the settings, and the LFO
        clocks moved on. The LFOs' own settings are read into lfos; fmMode says whether the
        routes act per voice (the analogue voices) or on the whole parameters (FM). publish marks
        a block's first step: it hands the LFOs' values to the panel. */
    void tick (int numSamples, const Transport& transport, bool fmMode, LfoSettings (&lfos)[3], bool publish) noexcept;
    /** What the lanes and the whole-parameter routes add this period. */
    const ModOffsets& offsets() const noexcept { return modOffsets; }
    /** A route moves the volume: the output gain ramps across each period. */
    bool movesVolume() const noexcept { return volumeRouted; }
    /** Some route acts per voice. */
    bool routesVoices() const noexcept { return voiceRouteCount > 0; }

    /** A note began: the retriggered LFOs restart at the next tick. */
    void noteStarted() noexcept { noteRetrigger = true; }
    /** A voice took a note: its own LFO phases start again from the LFOs' start phases. */
    void restartVoice (int voice, const LfoSettings (&lfos)[3]) noexcept;
    /** The voice's parameters at a control update sampleOffset samples into the period: base
        with the voice's routes added (8 samples after its last update). */
    const VoiceParams& voiceControl (int voice, int sampleOffset, const VoiceParams& base) noexcept;
    /** The voice's parameters as its last control update left them. */
    VoiceParams& voiceParams (int voice) noexcept { return perVoice[(size_t) voice]; }

    /** The LFO's value at the last tick that published, -1..1 (any thread). */
    float lfoValue (int k) const noexcept { return k >= 0 && k < 3 ? lfoValues[(size_t) k].load() : 0.0f; }

private:
    static mod::Policy policy();

    struct LfoClock
    {
        double position = 0.0, freeClock = 0.0, retrigClock = 0.0, rate = 0.0, fadeSamples = 0.0;
        float held = 0.0f, next = 0.0f, retrigHeld = 0.0f, retrigNext = 0.0f;
        bool retrigger = false;
        int shape = 0;
        bool started = false;
    };
    // Routes to the 21 voice targets are evaluated per voice at its control updates, with the
    // voice's own LFO phases when the LFO retriggers (restarted at each of its notes).
    struct VoiceRoute
    {
        int lfo = 0, target = 0;
        float depth = 0.0f;
    };
    struct VoiceLfoState
    {
        double phase[3] {};
        float held[3] {}, next[3] {};
        std::uint32_t generator = 0;
        double sinceNote = 0.0;
    };
    static constexpr int voiceTargetCount = 21;

    void runLfos (double beats, bool playing, double tempo, int numSamples, bool fmMode, const LfoSettings (&lfos)[3],
                  bool publish) noexcept;

    mod::Model modModel;
    const SettingsReader& settings;
    double rate = 48000.0;

    std::array<LfoClock, 3> lfoClocks {};
    std::array<VoiceRoute, 32> voiceRoutes {};
    int voiceRouteCount = 0;
    std::array<float, voiceTargetCount> voiceTargetBase {};
    std::array<juce::RangedAudioParameter*, voiceTargetCount> voiceTargetParam {};
    std::array<VoiceLfoState, 8> voiceLfos {};
    std::array<VoiceParams, 8> perVoice {};
    std::uint32_t noteOnCounter = 0;
    juce::RangedAudioParameter* volumeParam = nullptr;
    bool volumeRouted = false;
    std::array<std::atomic<float>, 3> lfoValues {};
    mod::RouteTable audioRoutes;
    ModOffsets modOffsets;
    std::uint32_t lfoRandom = 0x12345678u;
    double beatPosition = 0.0, samplesSinceNote = 1e9;
    bool noteRetrigger = false, lanesRan = false;
};
} // namespace qv::bass
