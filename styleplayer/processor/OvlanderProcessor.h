#pragma once

// OvlanderProcessor, the chord and style player: MIDI in and out, no audio input, one output
// "Output" (stereo, or mono as the average of both sides). Played notes go into the style
// synthesizer's voice pool, then through its effects chain and output stage; the notes it plays
// go out as MIDI on channel 1, with every incoming message that is not a note.
//
// Threading contract:
// - Audio thread: processBlock and everything it calls. Parameters are read through paramValue:
//   the lock-free id cache of ParamIndex plus the block's lane offsets (audio thread only).
//   Buffers (the stereo scratch lines, the MIDI out buffer) are sized in prepareToPlay; a longer
//   host block is rendered in slices. Nothing there allocates, locks or waits.
// - peakLeft, peakRight, soundingNotes and the tempo are atomics the audio thread publishes.
// - Programs follow the shell's contract (framework/shell/Processor.h). While one is applied the
//   modulation model only mirrors values (its load scope, an atomic count), so macros never
//   move parameters under the program; then every macro link and name is cleared (the model's
//   lock, never taken on the audio thread) and the lanes stay. The edit guard and the preset
//   name's remembered edit are message-thread data (the edit guard's step runs there); the
//   preset name itself is guarded by a spin lock for readers on other threads.

#include "framework/audio/ParamJoin.h"
#include "framework/editguard/EditGuard.h"
#include "framework/mod/Model.h"
#include "framework/params/ParamIndex.h"
#include "framework/shell/Processor.h"
#include "styleplayer/dsp/OvlanderEngine.h"
#include "styleplayer/dsp/StyleEffects.h"
#include "styleplayer/processor/OvlanderTexts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace qv::styleplayer
{
class OvlanderProcessor : public shell::Processor
{
public:
    OvlanderProcessor();
    ~OvlanderProcessor() override;

    const juce::String getName() const override { return "Ovlander"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** A parameter's plain value with the block's lane offsets. Pass id literals only. */
    float paramValue (const char* id) noexcept;

    /** The normalised values of the kept parameters, in their fixed order. */
    std::vector<float> keptValues() const;
    /** Sets kept parameter i to values[i] for as many as both lists hold (changes above 1e-6). */
    void restoreKeptValues (const std::vector<float>& values);

    /** How long the sound rings on after the last note: the echo's two repeats and a second, or
        4.5 s, whichever is longer. */
    double ringOutSeconds() const noexcept;

    juce::String getPresetName() const;
    mod::Model& macros() noexcept { return *model; }

    /** The engine's view of the parameters as the last block read them (audio thread; tests). */
    const StyleSettings& styleSettings() const noexcept { return settings; }

    EditGuard editGuard;
    std::atomic<float> peakLeft { 0.0f }, peakRight { 0.0f };
    std::atomic<int> soundingNotes { 0 };

private:
    explicit OvlanderProcessor (VerbTypeLink verbType);

    std::function<void()> programWillChange (int index) override;
    void programChanged (int index) override;
    void saveShared (juce::ValueTree& state) override;
    void restoreShared (const juce::ValueTree& restored) override;
    void parametersRestored() override;

    void setPresetName (const juce::String& name);
    juce::String undoLabel() const;
    void restoreUndoLabel (const juce::String& label);

    void readStyleSettings() noexcept;
    void readTempo() noexcept;
    void renderSlice (float* left, float* right, int n, const juce::MidiBuffer& midi, int from, int total) noexcept;
    void handleMidi (const juce::MidiMessage& m, int time) noexcept;
    void sendNoteOn (int note, float velocity, int time) noexcept;
    void sendNoteOff (int note, int time) noexcept;
    void releaseAllNotes (bool sendMidi, int time) noexcept;

    VerbTypeLink verbTypeValue;
    ParamJoin paramJoin { *this };
    ParamIndex paramIndex;
    std::unique_ptr<mod::Model> model;
    ModOffsets laneOffsets;

    mutable juce::SpinLock presetNameLock;
    juce::String presetName { "Slow Jam Keys" };

    // Engine (audio thread).
    OvlanderEngine engine;
    StyleEffects effects;
    OutputStage output;
    StyleSettings settings;
    std::vector<float> scratchLeft, scratchRight;
    int maxSlice = 512;
    double rate = 48000.0;
    std::atomic<double> tempoBpm { 90.0 }; // the audio thread writes it, ringOutSeconds reads it anywhere
    double ownBeats = 0.0;
    bool hostPlaying = false;

    // Notes sent out and the MIDI they make.
    juce::MidiBuffer midiOut;
    std::array<int, 128> sentCount {};

    // Bypass: the output fades over 5 ms, then the voices are silenced and stay so.
    float bypassMix = 0.0f;
    bool bypassSettled = false;
};
} // namespace qv::styleplayer
