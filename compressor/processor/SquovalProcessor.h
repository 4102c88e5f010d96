#pragma once

// SquovalProcessor, the compressor plug-in's audio processor: 36 parameters, the engine of
// compressor::Engine (single or three bands, warmth and soft clip at 2x, parallel mix), an
// optional stereo side chain as the key, latency-aligned bypass, a skip of the engine in long
// silence, ten factory programs, the host state and the user's preset files.
//
// Threading contract:
// - Audio thread: processBlock only. Parameters are read once per block through atomic pointers
//   cached in the constructor; nothing there allocates, locks or waits (every buffer is sized in
//   prepareToPlay, and a block longer than prepared runs in slices of the prepared length).
// - Published by the audio thread for the panel: published() (see compressor/dsp/Published.h:
//   maxima and sums taken with exchange) and the two scope rings, written together while the
//   panel has set either one's `enabled` flag, so that their write indices stay equal.
// - Programs and host state follow the shell's contract (framework/shell/Processor.h): the
//   preset name and user flag are shared (kept by the preset service under its own lock, never
//   read by the audio thread), the edit guard is owned (message thread). Preset files, the swap with the last edit
//   and undo run on the message thread. Tree copies and replacements are made under the tree's
//   own lock.

#include "compressor/dsp/Engine.h"
#include "compressor/dsp/Published.h"
#include "compressor/processor/FactoryPresets.h"
#include "framework/audio/Ring.h"
#include "framework/editguard/EditGuard.h"
#include "framework/presets/service/Service.h"
#include "framework/shell/Bypass.h"
#include "framework/shell/Processor.h"
#include "framework/shell/SilenceGate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

namespace qv::compressor
{
class SquovalProcessor : public shell::Processor
{
public:
    SquovalProcessor();
    ~SquovalProcessor() override;

    const juce::String getName() const override { return "Squoval"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParam; }
    juce::AudioProcessorEditor* createEditor() override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Preset files ".qvpreset" below the presets folder, named by relative path without the
    // extension ("Drums/My Glue"). Failures answer false or an empty string and change nothing.
    bool loadPresetFile (const juce::String& relPath);
    bool savePresetFile (const juce::String& relPath);
    juce::String copyPresetToFolder (int factoryIndex, const juce::String& relPath, const juce::String& folder, bool move);
    /** Swaps between the loaded preset and the remembered edited sound (one undo step). */
    bool restoreLastEdit();
    /** The parameter tree becomes a deep copy of tree (the edit guard's apply step). */
    void replaceState (const juce::ValueTree& tree);
    presets::Service& presetService() noexcept { return presetFiles; }

    juce::String getPresetName() const;
    bool isPresetUser() const;
    void setPresetIdentity (const juce::String& name, bool user);

    /** The undo hooks: the preset identity and baseline travel with every snapshot. */
    juce::String undoLabel() const;
    void restoreUndoLabel (const juce::String& label);

    //==============================================================================
    /** Snaps the plain value to the parameter's range and sets it with host notification. */
    void setParameterValue (const juce::String& id, float plainValue);
    /** A parameter's current plain value (dB, Hz, %, choice index, or 0/1). Any thread. */
    float plainValue (const juce::String& id) const noexcept;

    /** The engine at rest on the current parameters (the condition of the silence skip). */
    bool isSettled() const noexcept;
    /** Whether the last block skipped the engine for silence (audio thread, or after it). */
    bool skippedLastBlock() const noexcept { return skipped; }
    int getReportedLatency() const noexcept { return latency; }
    const Engine& engine() const noexcept { return core; }

    /** Whether the sound moved off its preset, and "your last edit" (message thread). */
    EditGuard& editGuard() noexcept { return guard; }
    /** What the audio thread publishes for the panel (compressor/dsp/Published.h). */
    Published& published() noexcept { return publishedValues; }
    /** The scope rings; `enabled`: the panel's "input read" and "see it" flags. */
    audio::Ring& inputScope() noexcept { return inputLive; }
    audio::Ring& outputScope() noexcept { return outputLive; }

private:
    EditGuard guard;
    presets::Service::Settings presetSettings();
    presets::Service::Hooks presetHooks();
    presets::Service presetFiles { *this, guard, factoryTable(), presetSettings(), presetHooks() };

    Published publishedValues;
    audio::Ring inputLive, outputLive;

    // The shell's hooks (see the threading contract above).
    void saveShared (juce::ValueTree& state) override;
    void saveOwned (juce::ValueTree& state) override;
    void restoreShared (const juce::ValueTree& restored) override;
    void restoreOwned (const juce::ValueTree& restored) override;
    std::function<void()> programWillChange (int index) override;
    void programChanged (int index) override;

    Settings readSettings() const noexcept;
    void processSlice (juce::AudioBuffer<float>& buffer, int start, int n, int mainChannels, bool bypassOn,
                       const Settings& s, const Key& key) noexcept;

    struct Raw
    {
        std::atomic<float>* thresh = nullptr, *ratio = nullptr, *attack = nullptr, *release = nullptr;
        std::atomic<float>* makeup = nullptr, *range = nullptr, *mix = nullptr, *hpf = nullptr, *warmth = nullptr;
        std::atomic<float>* autogain = nullptr, *softclip = nullptr, *bands = nullptr, *xlow = nullptr, *xhigh = nullptr;
        std::atomic<float>* band[3] {}, *bandThresh[3] {}, *bandRatio[3] {}, *bandAttack[3] {}, *bandRelease[3] {},
            *bandMakeup[3] {};
        std::atomic<float>* extkey = nullptr, *bandsolo = nullptr, *output = nullptr, *bypass = nullptr;
    } raw;
    juce::AudioProcessorParameter* bypassParam = nullptr;

    Engine core;
    double sampleRate = 44100.0;
    int blockSize = 512;
    int latency = 0;
    bool skipped = false;

    shell::Bypass bypassFade; // the input delayed by the latency, and the 10 ms crossfade to it
    shell::SilenceGate silence;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SquovalProcessor)
};
} // namespace qv::compressor
