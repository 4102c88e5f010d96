#pragma once

// TembrixProcessor, the sampler as the host sees it: MIDI in, the stereo "Output" with fifteen
// more stereo outputs ("Output 2" ... "Output 16", off until the host turns them on) and a stereo
// "Side Chain" input (off by default), 130 parameters, ten factory programs, a 5 s tail and no
// latency. It owns the kit's zone list, the workers (preview, loader and stretch threads) and
// the voices.
//
// Threading contract:
// - The kit (zone list, sample cache, kit and preset names) belongs to the message thread, and
//   to the host's state and program calls made off the audio thread: every one of them works
//   under kitLock, which the audio thread never takes. So a host that restores a state or picks
//   a program on a thread of its own hears the kit in its next block. A program chosen on the
//   audio thread builds its kit on the message thread (the shell's owned step).
// - Message thread: status messages and the timer's housekeeping every 50 ms.
// - Audio thread: processBlock and what it calls. Parameters are read through ParamIndex (raw
//   atomics by id literal); the zone list arrives as a snapshot through the one-slot mailbox and
//   goes back through its retire queue, which the timer drains. Nothing there allocates, locks
//   or waits.
// - Host state and programs follow the shell's contract (framework/shell/Processor.h); a
//   program's kit is built by its owned step, on the message thread.
// - statusText is swapped whole as one atomic shared pointer, so a reader never sees half a
//   text; statusCount is written on the message thread only.
// - alive is shared with work posted to other threads and cleared first in the destructor.
//
// The processor side of loading (resolveSamples, collectLoadedSamples, addFileOnKey) lives in
// TembrixLoading.cpp.

#include "chords/player/ProgressionPlayer.h"
#include "framework/editguard/EditGuard.h"
#include "framework/midilearn/Learner.h"
#include "framework/params/ParamIndex.h"
#include "framework/shell/Bypass.h"
#include "framework/shell/Processor.h"
#include "sampler/dsp/Loader.h"
#include "sampler/dsp/Preview.h"
#include "sampler/dsp/Renderer.h"
#include "sampler/dsp/SimpleVoices.h"
#include "sampler/dsp/ZoneList.h"
#include "steps/StepPlayer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace qv::sampler
{
class TembrixProcessor : public shell::Processor, public juce::VST3ClientExtensions
{
public:
    TembrixProcessor();
    ~TembrixProcessor() override;

    static BusesProperties busLayout();

    const juce::String getName() const override { return "Tembrix"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 5.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool supportsMPE() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    /** The side chain is an auxiliary input: the sampler has no main input. */
    bool getPluginHasMainInput() const override { return false; }

    //==============================================================================
    // Status line and notices (message thread).
    void setStatus (const juce::String& message);
    juce::String statusText() const;
    int statusCount = 0;
    /** Set by the editor's panel while it exists; told the path of every sound file added. */
    std::function<void (const juce::String&)> soundUsed;
    void notifySoundUsed (const juce::String& path);

    //==============================================================================
    // The kit (message thread).
    std::vector<Zone>& zones() noexcept { return zoneList.zones(); }
    const ZoneList& getZoneList() const noexcept { return zoneList; }
    void setZones (std::vector<Zone>&& zones);
    void editZone (int index, const std::function<void (Zone&)>& edit);
    void removeZone (int index);
    void publishZones();
    int findZoneForKey (int key) const { return zoneList.findZoneForKey (key); }
    void buildStarterKit();
    /** "starter": the starter kit, mode Melodic; "drums": the starter drums, mode Beats; any
        other name: the starter tone alone. */
    void loadBuiltinKit (const juce::String& name);
    /** Every parameter but "bypass" back to its default, preset name "Init" and, unless the
        sounds are kept, an empty kit named "new kit". */
    void startFresh (bool keepSounds);
    /** The fresh start a program makes: as startFresh (false), but the parameters a program
        leaves alone (untouchedParamIds) keep their values too. */
    void startFreshForProgram();

    juce::String kitAsText() const;
    void setKitName (const juce::String& name);
    /** The kit or its steps changed since the kit was last named, loaded or saved. */
    bool isKitEdited();

    // Defined in TembrixLoading.cpp.
    /** Gives every zone of a list about to be installed its sample: from the cache, a built-in
        sound, or a request to the loader. */
    void resolveSamples (std::vector<Zone>& zones);
    /** Timer: takes the loader's results and gives them to the zones that wait for them. */
    void collectLoadedSamples();
    /** Makes one audio file a sound of the kit: on a key, or with key -1 on the last key in beats
        mode and as the kit's one sound across the keys otherwise. False, with nothing changed,
        for a path that cannot be a sound and for a full kit. */
    bool addFileOnKey (const juce::String& path, int key);

    //==============================================================================
    // Plain members the host state keeps (message thread).
    juce::String presetName { "Init" };
    juce::String kitName { "new kit" };
    juce::String kitBase, stepsBase;
    bool keysOpen = false, allControls = false;
    int lastKey = 60, nextSoundKey = 36;
    /** True only while the constructor selects program 0. */
    bool constructing = false;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);

    /** Guards the kit on the non-audio side (see the contract above); re-entrant. */
    juce::CriticalSection kitLock;

    /** The sample last made for each path (or "starter:" name), while anything holds it. */
    std::map<juce::String, std::weak_ptr<Sample>> sampleCache;

    /** Sounding voices, published by the audio thread for the editor. */
    std::atomic<int> soundingVoices { 0 };
    std::atomic<float> peakLeft { 0.0f }, peakRight { 0.0f };

    /** Whether the sound moved off the program or preset it came from (message thread). */
    EditGuard editGuard { guardExcludedIdList() };

    //==============================================================================
    // Sound modes (message thread; see SoundModes.h).
    /** The kit's mode parameter, snapped to its range; no gesture, no undo step. */
    void setMode (int mode);
    /** One undo step: the kit's mode (0..3) and every sound back to following it. */
    void setKitMode (int mode);
    /** One undo step: the sound's own mode (the kit's mode: follow it); an index outside the
        kit sets the kit's mode. */
    void setSoundMode (int zone, int mode);
    int kitMode() const;
    bool hasMelodicSound() const;
    /** The own mode for a sound about to join zones in mode; may switch the kit (see
        modes::forNewSound). The caller installs zones. */
    int modeForNewSound (int mode, std::vector<Zone>& zones, int exceptId);

    //==============================================================================
    // Moving the kit along the keys (message thread; see KitTranspose.h).
    int lowestKitKey() const;
    int findFreeKey (int key, const std::vector<Zone>* zones = nullptr) const;
    int nextFreeKey() const;
    /** One undo step when the kit moves; a refusal says why in the status line. */
    bool transposeKit (int semitones);
    bool moveKitTo (int key);

    //==============================================================================
    // Step rows bound to sounds by id (message thread; see StepRows.h).
    void syncStepRows();
    void unbindStepRows();
    int stepRowChanges = 0;

    //==============================================================================
    // Presets, kits, slices, parts and key placing on disk and in the kit (message thread; the
    // file and model work is sampler/kits, the processor side is TembrixKits.cpp). Each kit edit
    // is one undo step; none of them shows a message but through setStatus.
    bool loadPreset (const juce::String& relName);
    bool savePreset (const juce::String& relName);
    juce::String copyPresetToFolder (int factoryIndex, const juce::String& userRelName, const juce::String& folder, bool move);
    bool swapPresetEdits();
    void restoreParamState (const juce::ValueTree& tree);

    bool loadKit (const juce::File& folder, const juce::String& name);
    bool loadUserKit (const juce::String& relName);
    bool saveKit (const juce::File& parent, const juce::String& name, bool grooveKit);
    bool saveKitWithPreset (const juce::String& relName);
    void applyKitSettings (const juce::ValueTree& tree);
    void keepAsPreviousKit();
    bool swapToPreviousKit();

    int parentZoneIndex (int zone) const;
    std::vector<double> findSlices (const Zone& zone) const;
    int sliceOnKeys (int zone);
    juce::MidiFile slicesMidiFile (int zone) const;
    juce::String writeSlicesMidi (int zone) const;

    int makeSoundFromTake (int zone, double from, double to);
    int addPartAsSound (int zone, double from, double to, int key, bool replace);
    int moveSoundKeys (int zone, int fromKey, int toKey, bool copy);
    void setSoundTempo (int zone, float bars, float bpm);
    void setZoneOverride (int zone, int slot, float value);
    void clearZoneOverride (int zone, int slot);
    juce::String suggestKitName() const;
    void setZoneOutput (int zone, int output);

    int pickedZoneKey() const;
    juce::Array<int> zonesOnKey (int key) const;
    void setZoneKeys (int zone, int keyA, int keyB);
    void putSoundOnKey (int zone, int key);
    void spreadSound (int zone, int lowKey, int highKey, int root);
    void claimKeyRange (int keyA, int keyB, int keepId);
    int setPreviewZone (const juce::String& path);
    void dropPreviewZones();

    /** The song's tempo the kit edits measure loops against, 20..999 bpm. */
    double songTempo() const;
    /** Set while a preset loads its kit: the kit's stored settings are not applied over it. */
    bool kitFromPreset = false;
    /** The kit an install replaced while it was edited (empty name: none). */
    std::vector<Zone> previousZones;
    juce::String previousKitName, previousKitBase;
    /** A sound the panel may offer to chop once its sample is in (0: none). */
    int32_t chopQuestionId = 0;

    /** The undo history's hooks: the state that is not parameters as eight lines of text, and
        that text applied back (only what differs from the present state is touched). */
    juce::String undoLabel();
    void undoRestore (const juce::String& label);

    /** Raised around every replacement of the parameters by stored ones. */
    std::atomic<int> bulkChanges { 0 };

    steps::StepPlayer stepPlayer;
    chords::ProgressionPlayer progressionPlayer;

    // The workers, in the order they start; they stop in the reverse order.
    Preview preview;
    Loader loader;
    ZoneList zoneList;
    ZoneMailbox mailbox;
    Renderer renderer;

private:
    static juce::StringArray guardExcludedIdList();
    void migrateState (juce::ValueTree& state) override;
    void saveShared (juce::ValueTree& state) override;
    void restoreShared (const juce::ValueTree& state) override;
    void saveOwned (juce::ValueTree& state) override;
    void restoreOwned (const juce::ValueTree& state) override;
    void parametersRestored() override;
    void completeState (juce::ValueTree& state) override;
    bool callerIsAudioThread() const noexcept;
    std::function<void()> programWillChange (int index) override;
    void applyProgramKit (int index);
    void programChanged (int index) override;

    /** The kit texts the undo labels name by number, so a label never holds a kit itself. */
    struct KitVersions
    {
        int numberOf (const juce::String& text, int& last);
        const juce::String* find (int number) const;
        std::map<int, juce::String> texts;
        int next = 1;
    } kitVersions;
    int kitVersion = 0, baseVersion = 0;
    bool restoredSubSolid = true;
    bool kitDeferred = false;
    void housekeeping();
    void readVoiceParams() noexcept;
    void handleMidi (const juce::MidiMessage& m) noexcept;

    midilearn::Learner learner;
    ParamIndex paramIndex;
    std::shared_ptr<const juce::String> status = std::make_shared<const juce::String>();
    /** The last thread that ran processBlock: a program chosen there builds its kit on the
        message thread. */
    std::atomic<juce::Thread::ThreadID> audioThread { nullptr };

    struct Housekeeping : juce::Timer
    {
        explicit Housekeeping (TembrixProcessor& p) : owner (p) {}
        void timerCallback() override { owner.housekeeping(); }
        TembrixProcessor& owner;
    } timer { *this };

    // Audio thread.
    double rate = 48000.0;
    int maxBlock = 512;
    SimpleVoices voices;
    SimpleVoiceParams voiceParams;
    shell::Bypass bypassFade;
    bool bypassEngaged = false;
    float bend = 0.0f;
};

/** The steps text without the attributes that only say what the view shows ("showing", "seed",
    "withDaw"): the first occurrence of each goes. */
juce::String withoutViewAttributes (juce::String text);

/** The output stage's soft clipper: unchanged up to 0.9, then a tanh knee that reaches exactly 1. */
float softClip (float x) noexcept;
} // namespace qv::sampler
