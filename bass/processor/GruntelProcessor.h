#pragma once

// GruntelProcessor, the bass synthesizer: processor and engine in one class. MIDI in, one
// output "Output" and a side-chain input "Listen (your bass)" (no main input), eight analogue
// voices or eight FM voices, the output stage and the effects chain.
//
// Threading contract:
// - Audio thread: processBlock and everything it calls (render, renderVoices, the note
//   handling). Parameters are read through paramValue: a lock-free cache from the address of an
//   id literal to the parameter's atomic raw value, plus the block's modulation offsets (written
//   and read on the audio thread only). Nothing there allocates, locks or waits; buffers are
//   sized in prepareToPlay and a longer host block is rendered in slices.
// - stopAllRequest, the meters, lastValues and changedFlags are atomics. The on-screen keys
//   join with the editor, through a lock-free key queue (juce::MidiKeyboardState merges under a
//   lock the audio thread would take every block).
// - Host state and programs follow the shell's contract (framework/shell/Processor.h): the
//   parameters are replaced under the tree's lock with their values mended in before they are
//   set, so the audio thread never sees a block at defaults during a restore.
// - setParamValue may be called on any thread: off the message thread it sets the value and
//   leaves the listeners to the message thread (handleAsyncUpdate).

#include "bass/dsp/AnalogVoice.h"
#include "bass/dsp/Chain.h"
#include "bass/dsp/Declick.h"
#include "bass/dsp/FmVoice.h"
#include "bass/processor/GruntelEffects.h"
#include "framework/audio/ParamJoin.h"
#include "framework/midilearn/Learner.h"
#include "framework/params/ParamIndex.h"
#include "framework/shell/Processor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace qv::bass
{
class GruntelProcessor : public shell::Processor,
                         public juce::VST3ClientExtensions,
                         private juce::AudioProcessorParameter::Listener
{
public:
    GruntelProcessor();
    ~GruntelProcessor() override;

    const juce::String getName() const override { return "Gruntel"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 4.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool supportsMPE() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    /** The side-chain input is an auxiliary bus: the plug-in has no main input. */
    bool getPluginHasMainInput() const override { return false; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The current plain value of a parameter with the block's modulation. Pass id literals only. */
    float paramValue (const char* id) noexcept;
    /** Sets a parameter (normalised) from any thread. */
    void setParamValue (int index, float normalisedValue);
    std::vector<float> keptValues() const;
    void restoreKeptValues (const std::vector<float>& values);

    std::atomic<bool> stopAllRequest { false };
    /** The stages after the voices with units of their own; the editor reads and requests the
        fit and the band meters through it (see GruntelEffects.h). */
    GruntelEffects effects;
    std::atomic<float> peakLeft { 0.0f }, peakRight { 0.0f }, clipAmount { 1.0f };

    /** The analogue voices, for tests and the editor's views (audio thread owns them). */
    const AnalogVoice& voice (int i) const noexcept { return voices[(size_t) i]; }
    juce::String presetName { "Init" };

private:
    static BusesProperties makeBuses();

    // While a state or program is applied the envelope link stays still (restoreDepth > 0).
    void restoreShared (const juce::ValueTree&) override { ++restoreDepth; }
    void parametersRestored() override { --restoreDepth; }
    std::function<void()> programWillChange (int) override
    {
        ++restoreDepth;
        return {};
    }
    void programChanged (int) override { --restoreDepth; }

    void parameterValueChanged (int index, float value) override;
    void parameterGestureChanged (int, bool) override {}
    void handleAsyncUpdate();

    void render (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int start, int n);
    void readVoiceParams() noexcept;
    void renderVoices (int start, int count) noexcept;
    void handleMidiEvent (const juce::MidiMessage& m) noexcept;
    void noteOn (int note) noexcept;
    void noteOff (int note) noexcept;
    void allNotesOff (bool hard) noexcept;
    void resetEngine() noexcept;
    bool scoopAllowed (bool legatoGlide, bool allSilent) noexcept;
    bool canSleep (const juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) const noexcept;
    void updateBend() noexcept;
    double hostTempo (double fallback, double lo, double hi) const noexcept;

    midilearn::Learner learner;
    ParamJoin outputJoin { *this }, renderJoin { *this };
    Declick outputDeclick, renderDeclick;
    ParamIndex paramIndex;
    ModOffsets modOffsets;
    std::vector<juce::RangedAudioParameter*> params;
    std::unique_ptr<std::atomic<float>[]> lastValues;
    std::unique_ptr<std::atomic<bool>[]> changedFlags;
    std::atomic<int> restoreDepth { 0 };
    std::atomic<bool> linkGuard { false };
    int envIndex[3][3] {};

    struct Async : juce::AsyncUpdater
    {
        explicit Async (GruntelProcessor& p) : owner (p) {}
        void handleAsyncUpdate() override { owner.handleAsyncUpdate(); }
        GruntelProcessor& owner;
    } async { *this };

    // Engine.
    double rate = 48000.0;
    VoiceParams vp;
    std::array<AnalogVoice, 8> voices;
    FmEngine fm;
    FmParams fmParams;
    OutputStage outputStage;
    CutFilters cuts;
    TimeFx timeFx;
    std::vector<float> dryBuffer, scratchRight, scratchCopy;
    float chorusFade = 1.0f, echoFade = 1.0f, reverbFade = 1.0f, masterFade = 1.0f, lockGain = 1.0f;
    int maxBlock = 16;

    // Notes.
    std::array<int, 128> noteMap {};
    std::array<bool, 128> keyDown {}, sustained {};
    bool pedal = false;
    std::array<int, 128> heldStack {};
    int heldCount = 0;
    float lastNotePlayed = 60.0f;
    int ageCounter = 0, velocity = 100;
    double samplesSinceNoteOn = 1e9;
    bool chordScoop = false;
    float modWheel = 0.0f, bend = 0.0f;
    bool lastMono = true, lastFmMode = false;
    float scoopDepthSt = 0.0f, scoopLengthSamples = 0.0f;
    int sampleCounter = 0;
    OutputStage::Settings stageSettings;

    // Block road.
    float bypassMix = 0.0f;
    bool bypassEngaged = false;
    int rampCounter = 0, rampLength = 1;
    juce::int64 silentSamples = 0;
};
} // namespace qv::bass
