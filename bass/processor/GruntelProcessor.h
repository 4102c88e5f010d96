#pragma once

// GruntelProcessor, the bass synthesizer: MIDI in, one output "Output" and a side-chain input
// "Listen (your bass)" (no main input), eight analogue voices or eight FM voices, the output
// stage and the effects chain. It owns its services: the settings reader (GruntelSettings.h),
// the macros and LFOs (GruntelModulation.h), the effect units (GruntelEffects.h) and what it
// shares with its window (GruntelWindowShare.h); each states its own threading contract.
//
// Threading contract:
// - Audio thread: processBlock and everything it calls (the control periods, render,
//   renderVoices, the note handling). Once per control period the settings are read from the
//   parameters' atomic raw values with the modulation's offsets into a plain snapshot; nothing
//   there allocates, locks or waits, buffers are sized in prepareToPlay and every piece of a
//   block is at most one period long.
// - paramValue (for the window's views and tests) reads a parameter's raw value by id literal
//   with the offsets the audio thread made last: a lock-free cache (framework/params/ParamIndex.h).
// - Host state and programs follow the shell's contract (framework/shell/Processor.h): the
//   parameters are replaced under the tree's lock with their values mended in before they are
//   set, so the audio thread never sees a block at defaults during a restore. The preset name
//   (the preset service's own lock), the window's preferences (atomics), the program, the macros
//   and the LFO routes (the modulation model's own locking) are the shared part; the edit guard
//   and the routes baseline (lfoBase) are the owned part, touched on the message thread only.
// - Preset files (the family's preset service, GruntelPresets.cpp), macro-set files, undo and
//   the edit guard: message thread.
// - setParamValue may be called on any thread: it sets the value at once and leaves the listeners
//   to the message thread (tellDeferredValues), so a linked change made inside one parameter's
//   listener call never takes another parameter's listener lock.

#include "bass/dsp/AnalogVoice.h"
#include "bass/dsp/Chain.h"
#include "bass/dsp/FmVoice.h"
#include "bass/processor/FactoryPresets.h"
#include "bass/processor/GruntelEffects.h"
#include "bass/processor/GruntelModulation.h"
#include "bass/processor/GruntelSettings.h"
#include "bass/processor/GruntelWindowShare.h"
#include "framework/audio/ParamJoin.h"
#include "framework/editguard/EditGuard.h"
#include "framework/fx/Declick.h"
#include "framework/mod/Model.h"
#include "framework/midilearn/Learner.h"
#include "framework/params/ParamIndex.h"
#include "framework/presets/service/Service.h"
#include "framework/shell/InstrumentPath.h"
#include "framework/shell/Processor.h"
#include "framework/shell/SilenceGate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace qv::bass
{
struct FmRecord;
struct ThreeOscRecord;
struct ImportResult;

class GruntelProcessor : public shell::Processor,
                         public juce::VST3ClientExtensions,
                         private juce::AudioProcessorParameter::Listener
{
public:
    GruntelProcessor();
    ~GruntelProcessor() override;

    const juce::String getName() const override { return "Gruntel"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 4.0; }
    bool acceptsMidi() const override { return true; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    /** The side-chain input is an auxiliary bus: the plug-in has no main input. */
    bool getPluginHasMainInput() const override { return false; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The current plain value of a parameter with the block's modulation. Pass id literals only. */
    float paramValue (const char* id) noexcept;
    /** Sets a parameter (normalised) from any thread. */
    void setParamValue (int index, float normalisedValue);
    std::vector<float> keptValues() const;
    void restoreKeptValues (const std::vector<float>& values);

    /** The stages after the voices with units of their own; the editor reads and requests the
        fit and the band meters through it (see GruntelEffects.h). */
    GruntelEffects& effects() noexcept { return effectsUnit; }
    const GruntelEffects& effects() const noexcept { return effectsUnit; }
    /** The meters, the stop request, the keys, the live ring and the window's preferences (see
        GruntelWindowShare.h). */
    WindowShare& window() noexcept { return share; }
    const WindowShare& window() const noexcept { return share; }

    /** The analogue voices, for tests and the editor's views (audio thread owns them). */
    const AnalogVoice& voice (int i) const noexcept { return voices[(size_t) i]; }

    juce::String getPresetName() const { return presetFiles.name(); }
    void setPresetName (const juce::String& name) { presetFiles.setName (name); }

    //==============================================================================
    // Macros (message thread).
    bool toggleMacroLink (int macro, const juce::String& paramId);
    /** The name, or "macro " and index + 1 when unnamed; empty outside 0..2. */
    juce::String macroName (int index) const { return modModel.macroName (index); }
    bool applyMacroSet (const juce::ValueTree& set);
    bool applyFactoryMacroSet (int index);
    bool loadMacroSetFile (const juce::String& name) { return modModel.loadMacroFile (name); }
    bool saveMacroSetFile (const juce::String& name) { return modModel.saveMacroFile (name); }
    /** The step lane k plays now, -1 while it does not run (any thread). */
    int laneStep (int k) const noexcept { return modModel.laneStep (k); }
    mod::Model& modulation() noexcept { return modModel; }
    /** The macros' and LFOs' service (see GruntelModulation.h). */
    Modulation& modulator() noexcept { return modulationUnit; }

    //==============================================================================
    // LFO routes (message thread; each change is published to the audio thread).
    /** A depth below -1.5 asks for the target's default depth. */
    bool addLfoRoute (int lfo, const juce::String& paramId, float depth);
    bool isLfoTarget (const juce::String& paramId) const { return modModel.isRouteTarget (paramId); }
    void removeLfoRoute (int lfo, const juce::String& paramId) { modModel.removeLfoRoute (lfo, paramId); }
    void setLfoDepth (int lfo, const juce::String& paramId, float depth) { modModel.setLfoDepth (lfo, paramId, depth); }
    std::vector<mod::LfoRoute> lfoRoutes() const { return modModel.copyLfoRoutes(); }
    int lfoRoutedTo (const juce::String& target) const { return modModel.lfoRoutedTo (target); }
    /** "0:cutoff:0.5000;2:tune:-0.2500": lfo, target and depth with 4 decimals per route. */
    juce::String lfoRoutesToText() const { return modModel.lfoRoutesToText(); }
    /** Replaces the routes; malformed items and refused targets are skipped. */
    void lfoRoutesFromText (const juce::String& text) { modModel.lfoRoutesFromText (text); }
    void publishModRoutes() { modModel.publishLfoRoutes(); }
    static float defaultRouteDepth (const juce::String& paramId) { return Modulation::defaultRouteDepth (paramId); }
    /** The LFO's value at the first step of the last block, -1..1 (any thread). */
    float lfoValue (int k) const noexcept { return modulationUnit.lfoValue (k); }

    //==============================================================================
    // The edited sound (message thread).
    bool hasUnsavedEdits();
    void setEditBase();
    void noteRouteEdits();

    //==============================================================================
    // State trees, shared by the host state and the preset files (message thread).
    juce::ValueTree makeStateTree();
    void applyStateTree (juce::ValueTree tree);
    void resetParamsToDefaults();

    juce::String undoLabel() const;
    void undoRestore (const juce::String& label);
    void undoApplying (bool applying);

    //==============================================================================
    // User presets (message thread), on the preset service. Names are relative paths below the
    // presets folder.
    presets::Service& presetService() noexcept { return presetFiles; }
    const presets::Service& presetService() const noexcept { return presetFiles; }
    /** The LFO routes as the loaded or saved sound had them; routes that differ count as edits. */
    const juce::String& lfoBaseline() const noexcept { return lfoBase; }
    bool savePreset (const juce::String& name);
    bool loadPresetFile (const juce::String& relName);
    bool renamePreset (const juce::String& oldRelName, const juce::String& newName);
    /** A factory preset (factoryIndex >= 0) or the user preset sourceRelName into folder under
        a free name: the new relative name, or empty when nothing was done. */
    juce::String copyPresetToFolder (int factoryIndex, const juce::String& sourceRelName, const juce::String& folder,
                                     bool move);
    bool restoreLastEdit();

    /** Other instruments' presets in the files and folders given, made into user presets under
        "Imported/" (GruntelImport.h); the first one made is loaded. The number made; first gets
        the first one's relative name and is left as it was when none was made. */
    int importPresetFiles (const juce::Array<juce::File>& items, juce::String& first);
    /** The same, with the notes the panel shows (importStatusText). */
    ImportResult importPresets (const juce::Array<juce::File>& items);

    /** The MIDI learner, for the panel's learn overlay (message thread). */
    midilearn::Learner& midiLearner() noexcept { return learner; }

private:
    EditGuard editGuard;
    juce::String lfoBase; // message thread
    presets::Service::Settings presetSettings();
    presets::Service::Hooks presetHooks();
    /** A preset file's or a swapped-in sound's tree installed; a full file's performance
        settings too, else the session's stay. */
    void installSound (const juce::ValueTree& tree, bool full);
    presets::Service presetFiles { *this, editGuard, factoryTable(), presetSettings(), presetHooks() };

public:
    /** The fit unit's per-note lock as text (empty when nothing is locked). */
    juce::String layerLockText() const;
    void setLayerLockText (const juce::String& text);

private:
    static BusesProperties makeBuses();

    // The import sets a converted sound under the restore depth, as a program change does.
    friend void applyFmImport (GruntelProcessor&, const FmRecord&);
    friend void apply3OscImport (GruntelProcessor&, const ThreeOscRecord&);
    void storeLastValues() noexcept;

    // The shell's hooks. While a state or program is applied neither the envelope link nor the
    // macros react (restoreDepth > 0, the model loading).
    void migrateState (juce::ValueTree& restored) override;
    void saveShared (juce::ValueTree& state) override;
    void saveOwned (juce::ValueTree& state) override;
    void restoreShared (const juce::ValueTree& restored) override;
    void parametersRestored() override;
    void restoreOwned (const juce::ValueTree& restored) override;
    std::function<void()> programWillChange (int index) override;
    void programChanged (int index) override;

    void raiseRestore() noexcept;
    void lowerRestore() noexcept;
    struct RestoreScope
    {
        explicit RestoreScope (GruntelProcessor& p) : owner (p) { owner.raiseRestore(); }
        ~RestoreScope() { owner.lowerRestore(); }
        GruntelProcessor& owner;
    };

    void migrateEnvelopeIds (juce::ValueTree& tree) const;
    juce::ValueTree settledParamsTree (juce::ValueTree tree);
    /** Route-only edits mark the sound as edited: the baseline judged with valuesThen. */
    void noteRouteEdits (const std::vector<float>& valuesThen, const juce::String& routesThen);

    /** The modulation's step of numSamples from subBlockOffset into the block (audio thread). */
    void modulationTick (int numSamples) noexcept;

    void parameterValueChanged (int index, float value) override;
    void parameterGestureChanged (int, bool) override {}
    void tellDeferredValues();

    void processEvents (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    juce::MidiBuffer mergedMidi; // reserved in the constructor: the keys' events join the host's here
    static constexpr int mergedCapacity = 32768;
    /** A control period starting at sample start of the block: the modulation's step, the
        settings' snapshot and everything worked out from it. */
    void startPeriod (int start) noexcept;
    /** Samples [start, start + n) of the block, all inside the current period. */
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

    ParamIndex paramIndex;
    SettingsReader settingsReader { paramIndex };
    Modulation modulationUnit;
    // The model under the name the processor's files use for it.
    mod::Model& modModel = modulationUnit.model();

    // Between the modulation and the render (audio thread): whether the block's first step (the
    // one that shows the LFOs to the window) is still to come, where a step starts in the block,
    // and, while a route moves the volume, the output gain's ramp across a period (-1: none).
    bool publishLfos = true;
    int renderLength = 1;
    int subBlockOffset = 0;
    float rampStartGain = -1.0f, rampEndGain = -1.0f;

    GruntelEffects effectsUnit;
    WindowShare share;
    midilearn::Learner learner;
    ParamJoin outputJoin { *this }, renderJoin { *this };
    fx::Declick outputDeclick, renderDeclick;

    // The control periods (audio thread): the snapshot of the current one and where it stands.
    static constexpr int periodSamples = 64;
    int periodLength = periodSamples, periodLeft = 0, periodDone = 0;
    Settings current;
    TimeFxParams timeParams;
    float lockTarget = 1.0f;

    // The coefficients the settings give, worked out again only when their setting moves.
    struct Coefficients
    {
        Remembered filterAttack, filterDecay, release, attack[3], decay[3], glide, drop, log2Cutoff, volume, clipGain,
            clipRelease;
        void forget() noexcept
        {
            for (auto* r : { &filterAttack, &filterDecay, &release, &attack[0], &attack[1], &attack[2], &decay[0],
                             &decay[1], &decay[2], &glide, &drop, &log2Cutoff, &volume, &clipGain, &clipRelease })
                r->forget();
        }
    } coefficients;

    // What depends on the rate alone, worked out in prepareToPlay.
    struct RateConstants
    {
        float lockSmoothing = 0.0f, voiceFade = 0.0f, retriggerFadeStep = 0.0f, envSmoothing = 0.0f, cleanCoeff = 0.0f,
              peakDecay = 0.0f, masterCoeff = 0.0f, lockCoeff = 0.0f;
        int hold = 0;
        void prepare (double sr) noexcept;
    } constants;
    std::vector<juce::RangedAudioParameter*> params;
    std::unique_ptr<std::atomic<float>[]> lastValues;
    std::unique_ptr<std::atomic<bool>[]> changedFlags;
    std::atomic<int> restoreDepth { 0 };
    int envIndex[3][3] {};

    struct Async : juce::AsyncUpdater
    {
        explicit Async (GruntelProcessor& p) : owner (p) {}
        void handleAsyncUpdate() override { owner.tellDeferredValues(); }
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
    shell::InstrumentPath instrumentPath;
    shell::SilenceGate sleepGate;
};
} // namespace qv::bass
