#pragma once

// The sampler's audio road: what one block does between the host's MIDI and the host's buffer.
// The on-screen keys join the host's notes, the chord player and the step player add theirs, the
// host's transport sets the beat, the input recorder takes its input, the block modulation runs,
// the voices render in passes split at event times, drive and the effects chain follow, then the
// output stage, the preview player's audition, the click guard and the sleep once every tail has
// died. It reads the parameters only from the RoadValues snapshot it is given each block.
//
// What the plug-in shell does around it stays with the processor: MIDI learn, the bypass fade
// and the stop fade (shell::InstrumentPath) and the bus layout. So a block is called in phases:
//     beginBlock    the events and the transport;
//     holdSilence   instead of the rest, when the bypass holds the output silent;
//     render        the voices, effects and output (true when the block slept);
//     guardClicks   after the bypass fade, before the stop fade (reset() when that fade ends);
//     endBlock      what takes the final output: the recorder of the main output, the live ring.
//
// Threading contract: the audio thread, but for the constructor and prepare (while no audio
// runs). Nothing here allocates, locks or waits after prepare; the one virtual interface
// (Modulation) is called once a block or 64-sample pass, never per sample. The parts it is given
// keep their own contracts: the voices and the zone mailbox (VoiceEngine.h, ZoneList.h), what it
// publishes for the window (LiveService.h), the preview and recorder (Preview.h, Recorder.h),
// the chord and step players. isAsleep is an atomic any thread may read.

#include "chords/player/ProgressionPlayer.h"
#include "framework/fx/Declick.h"
#include "framework/shell/SilenceGate.h"
#include "sampler/dsp/Effects.h"
#include "sampler/dsp/LiveService.h"
#include "sampler/dsp/Preview.h"
#include "sampler/dsp/Recorder.h"
#include "sampler/dsp/RoadValues.h"
#include "sampler/dsp/VoiceEngine.h"
#include "steps/StepPlayer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace qv::sampler
{
class Road
{
public:
    /** Controllers bound by MIDI learn, 1 each: their messages move only their parameter. */
    using LearnedControllers = std::array<std::atomic<std::uint8_t>, 128>;

    /** The block modulation as the road runs it (the model behind it is the processor's). */
    class Modulation
    {
    public:
        virtual ~Modulation() = default;
        /** Takes the lanes and routes for this block: true when the block moves them every 64
            samples. */
        virtual bool copyForBlock() noexcept = 0;
        /** One pass of n samples from beat: the engine's LFOs and per-voice routes, and the
            values' modulated side and scales. */
        virtual void run (double beat, bool playing, int n, double tempo, double sampleRate, EngineParams& engine,
                          RoadValues& values) noexcept = 0;
        virtual void setModWheel (float value) noexcept = 0;
        virtual void setPressure (float value) noexcept = 0;
    };

    /** What the road plays and publishes through, owned by its owner. */
    struct Parts
    {
        SamplerEngine& voices;
        ZoneMailbox& zones;
        LiveService& live;
        Preview& preview;
        InputRecorder& recorder;
        chords::ProgressionPlayer& chordPlayer;
        steps::StepPlayer& stepPlayer;
        Modulation& modulation;
        const LearnedControllers& learned;
        /** Raised whenever a parameter changes; the click guard takes it. */
        std::atomic<bool>& parameterChanged;
    };

    /** Where the block's buffer holds what: the main output's channels (1 or 2), the record
        input (the side chain) and each extra stereo output that is on, by first channel. */
    struct Channels
    {
        int main = 2;
        int recordFirst = -1, recordCount = 0; // recordFirst -1: no record input
        std::array<int, 16> outputFirst;       // -1: that output is off; [0] is the main one
        Channels() { outputFirst.fill (-1); }
    };

    static constexpr int midiCapacity = 12296;

    explicit Road (const Parts& parts);

    /** Message thread, while no audio runs. */
    void prepare (double sampleRate);

    //==============================================================================
    // Audio thread, in this order each block.
    /** Takes the block's parameter values, joins the on-screen keys to midi, runs the chord
        player and reads the host's tempo and transport. */
    void beginBlock (const RoadValues& snapshot, juce::MidiBuffer& midi, int n, juce::AudioPlayHead* head) noexcept;
    /** A block the bypass holds silent: the voices stopped when stopVoices, everything reset when
        reset, the buffer and midi cleared and nothing sounding published. */
    void holdSilence (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool stopVoices, bool reset) noexcept;
    /** The rest of the block into buffer: true when it slept (all zeros, voices and effects
        skipped). */
    bool render (juce::AudioBuffer<float>& buffer, const Channels& channels) noexcept;
    /** silent: the block is all zeros (it slept and nothing fades). */
    void guardClicks (juce::AudioBuffer<float>& buffer, bool silent) noexcept;
    /** The voices, the chord player's notes, the effects and the click guard back at rest. */
    void reset() noexcept;
    /** The final output to the recorder (when it records the main output) and the live ring. */
    void endBlock (const juce::AudioBuffer<float>& buffer) noexcept;

    //==============================================================================
    /** Any thread: the last block slept. */
    bool isAsleep() const noexcept { return sleeping.load (std::memory_order_relaxed); }
    /** The band compressor's gain reduction in one band since the last take, and 0 from now on
        (the compressor's own contract). */
    float takeBandReduction (int band) noexcept { return effects.bandComp.takeReduction (band); }

private:
    bool isIdle (const juce::AudioBuffer<float>& buffer, const Channels& channels) const noexcept;
    void takeRecordInput (const juce::AudioBuffer<float>& buffer, const Channels& channels) noexcept;
    void runModulation (double beat, bool playing, int n) noexcept;
    void readEngineParams() noexcept;
    void readEffectSettings() noexcept;
    void renderPass (juce::AudioBuffer<float>& buffer, const Channels& channels, int offset, int n,
                     const juce::MidiBuffer& midi) noexcept;
    void dispatch (const juce::uint8* data, int size) noexcept;
    void outputStage (float* left, float* right, int n) noexcept;

    SamplerEngine& engine;
    ZoneMailbox& mailbox;
    LiveService& live;
    Preview& preview;
    InputRecorder& recorder;
    chords::ProgressionPlayer& chordPlayer;
    steps::StepPlayer& stepPlayer;
    Modulation& modulation;
    const LearnedControllers& learned;
    std::atomic<bool>& parameterChanged;

    RoadValues values;
    EngineParams engineParams;
    EffectSettings effectSettings;
    /** The drive and the effects chain. */
    EffectsChain effects;

    /** What beginBlock found, for the phases after it. */
    struct Block
    {
        int n = 0;
        const juce::MidiBuffer* hostMidi = nullptr; // the host's notes with the on-screen keys
        const juce::MidiBuffer* played = nullptr;   // what the voices play
        bool playing = false;
        double ppq = 0.0, beatsPerBar = 4.0;
        int barOffset = -1;
        double framesPerBar = 0.0;
        int recordFrom = 0;
        bool restoreZone = false;
        int savedZone = 0;
    } block;

    double sampleRate = 48000.0;
    double freeBeat = 0.0, renderBeat = 0.0, samplesPerBeat = 24000.0;
    float pitchBend = 0.0f;
    float outputGain = -1.0f;
    float lastRepeat = 0.0f;
    shell::SilenceGate sleepGate; // the sleep once the echo's tail has died
    std::atomic<bool> sleeping { false };
    std::array<steps::StepPlayer::NoteEvent, steps::StepPlayer::maxEvents> stepEvents {};
    juce::MidiBuffer keysMidi, mergedMidi, passMidi;

    // The click guard: a parameter change arms it; at the watched positions a jump in the output
    // that its recent slope cannot explain is taken out and the correction decays in 3 ms.
    fx::Declick declick;
};

/** The output stage's soft clipper: unchanged up to 0.9, then a tanh knee that reaches exactly 1. */
float softClip (float x) noexcept;
} // namespace qv::sampler
