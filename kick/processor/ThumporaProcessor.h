#pragma once

// The kick-drum synthesizer's processor: two alternating kick voices, a look-ahead compressor and
// clip stage, output volume, soft clip, high shelf; 34 parameters, 13 factory programs, the host
// state and the user's preset files.
//
// Threading contract:
// - Audio thread: processBlock only. It reads every parameter once per block into a typed
//   Settings, through atomic pointers found at construction (SettingsReader), takes no lock and
//   allocates nothing (the MIDI merge buffer is reserved up front; the on-screen keys reach it
//   through KeyboardState's wait-free FIFO).
// - Requests from the panel, consumed by the audio thread at the start of its next block by
//   exchange: hitRequested (play one full-velocity kick), resetRequested (3 ms fade, then every
//   voice and stage reset).
// - Published by the audio thread, taken by the panel's timer with exchange (value, 0), so every
//   maximum is seen once: outputPeak (linear), compReductionDb (dB, >= 0). The live-view ring is
//   written only while its `enabled` flag is set by the panel.
// - Editor state (uiScale, keysOpen, darkMode) is atomic: the panel writes it on the message
//   thread, the host may read it from its own thread in getStateInformation.
// - Programs and host state follow the shell's contract (framework/shell/Processor.h): the
//   preset name (under its own lock, never read by the audio thread), the editor state and the
//   program are the shared part, saved and restored on whichever thread the host calls from;
//   the edit guard is the owned part, touched on the message thread only (a program change or
//   restore made on another thread hands its edit-guard step to the message thread).
// - Message thread: preset files, undo, the edit guard. Parameter writes go through JUCE's
//   notifying setters, so the audio thread sees them as ordinary parameter changes; tree copies
//   and replacements are made under the tree's lock.

#include "framework/audio/ParamJoin.h"
#include "framework/audio/Ring.h"
#include "framework/editguard/EditGuard.h"
#include "framework/presets/service/Service.h"
#include "framework/fx/Declick.h"
#include "framework/midilearn/Learner.h"
#include "framework/params/ParamIndex.h"
#include "framework/shell/InstrumentPath.h"
#include "framework/shell/Processor.h"
#include "framework/shell/SilenceGate.h"
#include "kick/dsp/HighShelfFilter.h"
#include "kick/dsp/KickDynamics.h"
#include "kick/dsp/KickParams.h"
#include "kick/dsp/KickVoice.h"
#include "kick/processor/FactoryPresets.h"
#include "kick/processor/KeyboardState.h"
#include "kick/processor/ThumporaSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace qv::kick
{
class ThumporaProcessor : public shell::Processor
{
public:
    ThumporaProcessor();
    ~ThumporaProcessor() override;

    const juce::String getName() const override { return "Thumpora"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 3.0; }
    bool acceptsMidi() const override { return true; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Parameters.
    /** A parameter's raw value in its own units (choice = index, switch = 0 or 1). Any thread.
        Pass string literals: the look-up is keyed by the text's address. */
    float param (const char* id) noexcept { return paramIndex.raw (id); }

    /** The engine's parameter snapshot and dynamics settings from the block's settings (audio
        thread); derived again only when a value has moved since, or the rate has. */
    void refreshParams() noexcept;

    /** Whether the last block skipped the engine for silence (audio thread, or after it). */
    bool skippedLastBlock() const noexcept { return skipped; }

    //==============================================================================
    // Programs, presets and the edited sound (message thread).
    juce::String getPresetName() const;
    void setPresetName (const juce::String& name);

    /** The user's presets folder: "Thumpora Presets" in the documents folder. */
    static juce::File presetsFolder();

    /** Every user preset's relative name (path below the presets folder, "/" between folders, no
        extension), in natural order. */
    static juce::StringArray listUserPresets();

    /** Loads presets folder / relName + ".tppreset"; one undo step; keeps "volume" and "bypass".
        False (and nothing changed) for a missing or damaged file or a root other than PARAMS. */
    bool loadPresetFile (const juce::String& relName);

    /** Writes the current sound to the cleaned name; false for an empty name or a failed write. */
    bool savePreset (const juce::String& relName);

    /** Copies (or moves) a factory or user preset into folder under a free name: the new
        relative name, or empty on failure. A move onto its own folder answers its own name. */
    juce::String copyPresetToFolder (int factoryIndex, const juce::String& userRelName, const juce::String& folder,
                                     bool move);

    /** Swaps the current sound with "your last edit"; one undo step; false when none is kept.
        The restored sound's user-preset flag is stored through restoredUserFlag when given. */
    bool restoreLastEdit (bool* restoredUserFlag = nullptr);

    /** The parameter tree becomes a deep copy of tree (the edit guard's replace callback). */
    void replaceState (const juce::ValueTree& tree);
    presets::Service& presetService() noexcept { return presetFiles; }

    /** The hooks the undo history takes a label with and restores it by. */
    juce::String undoLabel() const;
    void restoreUndoLabel (const juce::String& label);

    //==============================================================================
    /** The MIDI learner, for the panel's learn overlay (message thread). */
    midilearn::Learner& midiLearner() noexcept { return learner; }
    EditGuard& editGuard() noexcept { return guard; }

    // The panel's requests and what the audio thread publishes for it (see the contract above).
    std::atomic<bool>& hitRequested() noexcept { return hitRequest; }
    std::atomic<bool>& resetRequested() noexcept { return resetRequest; }
    std::atomic<float>& outputPeak() noexcept { return peakOut; }
    std::atomic<float>& compReductionDb() noexcept { return reductionDb; }
    /** The output for the live view, written while its `enabled` flag is set. */
    audio::Ring& ring() noexcept { return liveRing; }
    std::atomic<bool>& keysOpen() noexcept { return keysShown; }
    /** The on-screen keys and the lit-key flags (lock-free; see KeyboardState.h). */
    kick::KeyboardState& keyboardState() noexcept { return keys; }

    /** The processor's sample rate as prepared (44100 before the first prepareToPlay). */
    double getPreparedSampleRate() const noexcept { return sampleRate.load(); }

    // For tests of the engine through the processor (audio thread or while not processing).
    const kick::KickVoiceBank& voiceBank() const noexcept { return voices; }
    const kick::KickParams& kickParams() const noexcept { return kp; }

private:
    midilearn::Learner learner;
    EditGuard guard;
    presets::Service::Settings presetSettings();
    presets::Service::Hooks presetHooks();
    presets::Service presetFiles { *this, guard, kick::factoryTable(), presetSettings(), presetHooks() };

    std::atomic<bool> hitRequest { false }, resetRequest { false };
    std::atomic<float> peakOut { 0.0f }, reductionDb { 0.0f };
    audio::Ring liveRing;
    std::atomic<bool> keysShown { false };
    kick::KeyboardState keys;

    // The shell's hooks (see the threading contract above).
    void saveShared (juce::ValueTree& state) override;
    void saveOwned (juce::ValueTree& state) override;
    void restoreShared (const juce::ValueTree& restored) override;
    void parametersRestored() override;
    void restoreOwned (const juce::ValueTree& restored) override;
    std::function<void()> programWillChange (int index) override;
    void programChanged (int index) override;

    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;
    void renderSamples (float* out, int count, float gain, float& maxReduction) noexcept;
    void handleEvent (const juce::MidiMessageMetadata& event) noexcept;
    void resetEngine() noexcept;
    void prepareDeclick (double sr) noexcept;
    void idleBlock (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept;

    juce::ValueTree copyState();
    /** The tree itself when its type is "PARAMS", else a "PARAMS" tree with its content (a root
        written as "params" is accepted ignoring case); entries whose value is not a finite
        number are dropped. */
    juce::ValueTree asParamsTree (const juce::ValueTree& tree) const;
    void setParameterPlain (const juce::String& id, float plainValue);

    ParamJoin paramJoin { *this };
    fx::Declick declicker;
    int declickSpacing = 0; // the look-ahead: a change reaches the output this much later

    std::atomic<double> sampleRate { 44100.0 };
    kick::KickVoiceBank voices;
    kick::KickParams kp;
    kick::KickDynamics dynamics;
    kick::HighShelfFilter highShelf;
    kick::DynamicsSettings dynamicsSettings;


    ParamIndex paramIndex;

    // Engine bookkeeping (audio thread, and prepareToPlay).
    float cachedLsFreq = -1.0f, cachedLsGain = -1.0e9f;
    SettingsReader settingsReader { parameters() };
    Settings settings;        // the block's values, read once at its start
    bool derivedStale = true; // a value or the rate moved since refreshParams last derived
    float volumeGain = 1.0f, shelfFreq = 6000.0f, shelfGain = 0.0f; // derived with the rest
    bool skipped = false;
    shell::SilenceGate silence;
    shell::InstrumentPath instrumentPath;
    juce::MidiBuffer mergedMidi; // reserved in the constructor: the keys' events join the host's here
    int mergedCapacity = 0;
    std::array<float, 256> scratch {}; // output of a block with no channels

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThumporaProcessor)
};
} // namespace qv::kick
