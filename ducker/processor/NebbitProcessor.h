#pragma once

// NebbitProcessor, the ducker's audio processor: the bass on the main input, the kick on the
// side chain ("Sidechain (kick)"), the ducked bass out. Nine parameters, eight factory programs,
// the host state ("VC2!"), profiles and preset files, learning and matching, and the values the
// window shows live.
//
// Threading contract:
// - Audio thread: processBlock only. Parameters are read through cached atomic raw values;
//   nothing there allocates, locks or waits (buffers are sized in prepareToPlay; a block longer
//   than prepared runs in slices).
// - The engine publishes meters, history cells, measurements and the listening report as
//   atomics (ducker/dsp/DuckEngine.h); the rings are fed only while bassInRing().enabled is set by
//   the panel (it sets and clears all three together).
// - A match asks for "trim" and "depth" changes through the engine's edit slots; the audio thread
//   hands them to `edits` (framework/params/DeferredEdits.h), which sets the values at once and
//   tells the host from the message thread inside a gesture.
// - Programs and host state follow the shell's contract (framework/shell/Processor.h): the texts
//   (profile and page names, under textLock) and the preset's name and user flag (the preset
//   service's lock and atomic) are shared, taken only off the audio thread; the edit guard is owned by the message thread. Presets,
//   profiles and undo belong to the message thread.

#include "ducker/dsp/DuckEngine.h"
#include "ducker/dsp/Profile.h"
#include "ducker/processor/NebbitParameters.h"
#include "framework/audio/Ring.h"
#include "framework/editguard/EditGuard.h"
#include "framework/presets/service/Service.h"
#include "framework/params/DeferredEdits.h"
#include "framework/shell/Bypass.h"
#include "framework/shell/Processor.h"
#include "framework/shell/SilenceGate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

namespace qv::ducker
{
/** The live balance beside the targets, for the panel and the views. */
struct LiveBalance
{
    bool kickHeard = false, bassHeard = false, balanceKnown = false;
    float gap = 0.0f, dip = 0.0f, gapTarget = 8.0f, dipTarget = -6.0f;
    float kickHz = 0.0f, bassHz = 0.0f, duckNow = 0.0f;
};

/** A running or finished learn or match, as the panel reads it. */
struct ListenReport
{
    int kind = 0;  // 1 learn, 2 match, 0 none yet
    int state = 0; // 0 idle or stopped, 1 running, 2 finished, 3 failed
    float progress = 0.0f, seconds = 0.0f;
    juce::String text;
    // What the text says, as the engine gave it: a report whose numbers are those of an earlier
    // one takes that one's text instead of making it again.
    int status = 0;
    float statusGap = 0.0f, statusDip = 0.0f;
};

/** The user presets folder: "Nebbit Presets" in the documents folder (not created here). */
juce::File presetsFolder();
/** Moves the preset of that relative name to the system's trash. */
bool trashPresetFile (const juce::String& relName);

class NebbitProcessor : public shell::Processor
{
public:
    NebbitProcessor();
    ~NebbitProcessor() override;

    const juce::String getName() const override { return "Nebbit"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParam; }
    juce::AudioProcessorEditor* createEditor() override;

    /** Snaps the plain value to the parameter's range and sets it with host notification. */
    void setParameterValue (const juce::String& id, float plainValue);
    /** A parameter's current plain value. Any thread. */
    float plainValue (const char* id) const noexcept;

    // Profiles (message thread).
    void applyProfile (const Profile& profile);
    Profile profileFromTargets (const juce::String& name) const;
    LiveBalance liveBalance() const;

    // Learning and matching.
    void requestLearn();
    void requestMatch();
    void requestStop();
    ListenReport listenReport() const;
    /** The same, with shown's text when the status it reads is shown's: a panel that reads the
        report on every tick then makes a text only when the status moved. */
    ListenReport listenReport (const ListenReport& shown) const;
    /** The last learned reference (name empty). */
    Profile learnedReference() const;
    /** Takes a finished learn's result: true once per learn. */
    bool takeLearnedReference (Profile& result);
    /** Uses a learned reference: saved under name first when name is not blank (then the name
        becomes the current profile), else applied as "reference (not saved)". Returns the
        sentence to show when the save failed (the reference is applied all the same), else
        an empty text. */
    juce::String useLearnedReference (Profile reference, const juce::String& name);
    /** Tells the host of the changes a match made (a timer does it every 33 ms). */
    void applyPendingEdits() { edits.flush(); }

    // Preset files (message thread).
    bool savePresetFile (const juce::String& name);
    bool loadPresetFile (const juce::String& relName);
    bool renamePresetFile (const juce::String& oldRel, const juce::String& newName);
    juce::String copyPresetToFolder (int factoryIndex, const juce::String& userRelName, const juce::String& folder,
                                     bool move);
    bool swapWithYourEdits();
    juce::StringArray listUserPresets() const;
    juce::ValueTree stateWithProfile();
    void replaceState (const juce::ValueTree& tree);

    // Per-instance settings the window shows.
    juce::String getPresetName() const;
    void setPresetName (const juce::String& name);
    juce::String getProfileName() const;
    void setProfileName (const juce::String& name);
    juce::String getUiTab() const;
    void setUiTab (const juce::String& tab);

    /** Whether the sound moved off its preset, and "your last edit" (message thread). */
    EditGuard& editGuard() noexcept { return guard; }

private:
    EditGuard guard { juce::StringArray { "trim", "bypass" } };
    presets::Service::Settings presetSettings();
    presets::Service::Hooks presetHooks();
    presets::Service presetFiles { *this, guard, factoryTable(), presetSettings(), presetHooks() };
    audio::Ring bassInLive, bassOutLive, kickLive;

public:
    presets::Service& presetService() noexcept { return presetFiles; }
    /** The live view's rings: the bass in and out and the kick, fed while bassInRing().enabled. */
    audio::Ring& bassInRing() noexcept { return bassInLive; }
    audio::Ring& bassOutRing() noexcept { return bassOutLive; }
    audio::Ring& kickRing() noexcept { return kickLive; }
    /** The preset service's own user flag. */
    std::atomic<bool>& presetIsUser() noexcept { return presetFiles.userFlag(); }

    /** The engine's published values (and, for tests, its state between blocks). */
    DuckEngine& engine() noexcept { return duck; }
    const DuckEngine& engine() const noexcept { return duck; }

    double getPreparedSampleRate() const noexcept { return duck.sampleRate(); }
    float getBypassMix() const noexcept { return bypassFade.mixValue(); }

    /** Whether the last block skipped the engine for silence (audio thread, or after it). */
    bool skippedLastBlock() const noexcept { return skipped; }

private:
    // The shell's hooks (see the threading contract above).
    void saveShared (juce::ValueTree& state) override;
    void saveOwned (juce::ValueTree& state) override;
    void restoreShared (const juce::ValueTree& restored) override;
    void parametersRestored() override;
    void restoreOwned (const juce::ValueTree& restored) override;
    std::function<void()> programWillChange (int index) override;
    void programChanged (int index) override;

    void forwardEngineEdits() noexcept;
    EngineParams readParams() const noexcept;
    Transport readTransport() noexcept;
    void processSlice (juce::AudioBuffer<float>& buffer, int start, int length, int mainChannels, int sideFirst,
                       int sideChannels, bool bypass, const EngineParams& params, const Transport& transport) noexcept;
    juce::ValueTree asParamsTree (const juce::ValueTree& tree) const;

    params::DeferredEdits edits;
    int trimIndex = -1, depthIndex = -1;
    juce::AudioProcessorParameter* bypassParam = nullptr;
    std::atomic<float>* trimRaw = nullptr;
    std::atomic<float>* delayRaw = nullptr;
    std::atomic<float>* depthRaw = nullptr;
    std::atomic<float>* lengthRaw = nullptr;
    std::atomic<float>* lowsRaw = nullptr;
    std::atomic<float>* splitRaw = nullptr;
    std::atomic<float>* gapRaw = nullptr;
    std::atomic<float>* dipRaw = nullptr;
    std::atomic<float>* bypassRaw = nullptr;

    mutable juce::CriticalSection textLock;
    juce::String uiTab { "DUCK" }, profileName { "House / Techno" };

    DuckEngine duck;
    int blockSize = 512;

    // The main input delayed by the latency, for the bypass crossfade and the views.
    shell::Bypass bypassFade;
    shell::SilenceGate silence;
    bool skipped = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NebbitProcessor)
};
} // namespace qv::ducker
