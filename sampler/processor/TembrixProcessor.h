#pragma once

// TembrixProcessor, the sampler as the host sees it: MIDI in, the stereo "Output" with fifteen
// more stereo outputs ("Output 2" ... "Output 16", off until the host turns them on) and a stereo
// "Side Chain" input (off by default), 130 parameters, ten factory programs, a 5 s tail and no
// latency. It owns these services, each with its own threading contract: the kit (KitService.h:
// the zone list, the picked sound, its loader and renderer, the caches, names, baselines and undo
// texts), the one editing road onto the kit that the window, the tests and the services take
// (KitEditing.h: the pick, edits as undo steps, installs, queries), the kit edits and placing
// (KitEdits.h), the grooves and drum files (GrooveService.h), the preview,
// recorder and takes (PreviewService.h), the instrument imports (ImportService.h), kits on disk
// and the previous kit (KitFileService.h), sample loading (LoadingService.h), drops
// (DropService.h), the kit's modes and moves along the keys (KitModes.h), the
// modulation (ModulationService.h), what the audio side publishes for the window
// (dsp/LiveService.h) and the presets (the family's presets::Service over the edit guard, its hooks
// in TembrixPresets.cpp); and it owns the voices. The services change the kit through the
// editing road and reach back to the processor for the rest (setStatus, the undo history, the
// keys); an install asks the processor only for samples and step rows
// (KitEditing::Host). The kit's, the editing road's, the pick's, the kit edits' and the zone
// list's message-thread members, and the modulation's
// block members, assert their thread in a debug build (framework/shell/ThreadIds.h).
//
// Threading contract:
// - The kit belongs to the message thread (KitService.h states the rule): only the message
//   thread changes it, under kit().lock(), and the window reads it there without that lock. The
//   host's state and program calls made on other threads take the lock to read the kit, and
//   leave the kit they bring (a restored one, a program's) waiting under the lock for their owned
//   step on the message thread to install; until then a save writes the waiting kit, and the
//   audio plays the one before. A program chosen on a host's thread asks the message thread for
//   its kit at once and waits up to half a second for it (outside the kit's lock), so the host's
//   next block plays the program's kit whenever the message thread is free. A program chosen on
//   the audio thread is applied whole on the message thread (the shell's queue).
// - Message thread: status messages, the window's kept values and the timer's housekeeping every
//   50 ms.
// - Audio thread: processBlock and what it calls: the road (sampler/dsp/Road.h; its processor
//   side in TembrixRoad.cpp, the block modulation it runs in TembrixModulation.cpp). The road's
//   parameters are read once a block into its snapshot through RoadParams (raw atomics found
//   once), with each pass's modulation offsets added while any exist; the zone list arrives
//   as a snapshot through the kit's mailbox and goes back through its retire queue, which the
//   timer drains. Nothing there allocates, locks or waits.
// - stopAllSound raises stopRequest, which the next block takes; the learned controllers are
//   atomics the timer writes and the audio thread reads.
// - Host state and programs follow the shell's contract (framework/shell/Processor.h); a
//   program's kit is installed on the message thread, by its owned step when it was chosen on
//   another thread.
// - statusText is swapped whole as one atomic shared pointer, so a reader never sees half a
//   text; statusCount is written on the message thread only.
// - lifeline is shared with work posted to the message thread: the destructor clears it under its
//   lock, so such work either runs before the processor goes or not at all.
// - The timer (TembrixTimer.cpp) hands render requests to the stretch thread and takes its copies
//   back; the audio thread sees a copy only in a published zone list.

#include "chords/player/ProgressionPlayer.h"
#include "framework/audio/ParamJoin.h"
#include "framework/editguard/EditGuard.h"
#include "framework/midilearn/Learner.h"
#include "framework/params/ParamIndex.h"
#include "framework/presets/service/Service.h"
#include "framework/shell/InstrumentPath.h"
#include "framework/shell/Processor.h"
#include "sampler/dsp/LiveService.h"
#include "sampler/dsp/Road.h"
#include "sampler/dsp/VoiceEngine.h"
#include "sampler/drops/Placement.h"
#include "sampler/drops/SampleNames.h"
#include "sampler/drops/SoundKeys.h"
#include "sampler/processor/DropService.h"
#include "sampler/processor/FactoryPresets.h"
#include "sampler/processor/GrooveService.h"
#include "sampler/processor/ImportService.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/KitFileService.h"
#include "sampler/processor/KitModes.h"
#include "sampler/processor/KitService.h"
#include "sampler/processor/LoadingService.h"
#include "sampler/processor/ModulationService.h"
#include "sampler/processor/PreviewService.h"
#include "sampler/processor/RoadParams.h"
#include "steps/Groove.h"
#include "steps/GrooveList.h"
#include "steps/StepPlayer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace qv::sampler
{
class TembrixProcessor : public shell::Processor, public juce::VST3ClientExtensions, private KitEditing::Host
{
public:
    TembrixProcessor();
    ~TembrixProcessor() override;

    /** Shared with work posted to the message thread: alive until the destructor clears it. */
    using Lifeline = MessageLifeline;

    static BusesProperties busLayout();

    const juce::String getName() const override { return "Tembrix"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 5.0; }
    bool acceptsMidi() const override { return true; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    /** The side chain is an auxiliary input: the sampler has no main input. */
    bool getPluginHasMainInput() const override { return false; }

    //==============================================================================
    // Status line and notices (message thread).
    void setStatus (const juce::String& message);
    juce::String statusText() const;
    /** How many status lines were set (a repeated one counts too). */
    int statusCount() const noexcept { return statusNumber; }
    /** Set by the editor's panel while it exists (empty: none); told the path of every sound
        file added. */
    void setSoundUsed (std::function<void (const juce::String&)> handler) { soundUsedHandler = std::move (handler); }
    void notifySoundUsed (const juce::String& path);

    //==============================================================================
    // The owned services.
    KitService& kit() noexcept { return kitService; }
    const KitService& kit() const noexcept { return kitService; }
    PreviewService& preview() noexcept { return previewService; }
    const PreviewService& preview() const noexcept { return previewService; }
    /** Macros, their links and lanes, and the LFO routes. */
    ModulationService& modulation() noexcept { return modService; }
    const ModulationService& modulation() const noexcept { return modService; }
    LiveService& live() noexcept { return liveService; }
    const LiveService& live() const noexcept { return liveService; }
    /** The loaded preset's name, the edit guard (whether the sound moved off the program or
        preset it came from, and "your last edit") and the user's preset files. */
    presets::Service& presets() noexcept { return presetService; }
    const presets::Service& presets() const noexcept { return presetService; }
    /** The edits of the kit's sounds and the placing of sounds on keys and outputs. */
    KitEdits& kitEdits() noexcept { return kitEditService; }
    const KitEdits& kitEdits() const noexcept { return kitEditService; }
    /** The grooves and drum files put into the steps, and the grooves saved. */
    GrooveService& grooves() noexcept { return grooveService; }
    const GrooveService& grooves() const noexcept { return grooveService; }
    /** The instrument imports and the preset offer of a file with several. */
    ImportService& imports() noexcept { return importService; }
    const ImportService& imports() const noexcept { return importService; }
    /** Kits on disk and the previous kit. */
    KitFileService& kitFiles() noexcept { return kitFileService; }
    const KitFileService& kitFiles() const noexcept { return kitFileService; }
    /** The kit's side of sample loading, and one file made a sound. */
    LoadingService& loading() noexcept { return loadingService; }
    const LoadingService& loading() const noexcept { return loadingService; }
    /** Files and folders dropped on the sampler (their placing is kitEdits()). */
    DropService& drops() noexcept { return dropService; }
    const DropService& drops() const noexcept { return dropService; }
    /** The kit's play modes and its moves along the keys. */
    KitModes& modes() noexcept { return kitModeService; }
    const KitModes& modes() const noexcept { return kitModeService; }

    //==============================================================================
    // The kit (message thread).
    /** The one road onto the kit: the pick, the edits of its sounds, its installs and queries. */
    KitEditing& editing() noexcept { return kitEditing; }
    const KitEditing& editing() const noexcept { return kitEditing; }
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
    /** Any thread: the progression stops at the next block. */
    void stopProgression();

    juce::String kitAsText() const;
    /** The kit's baseline a restored state keeps, in the text kitAsText would give for it. */
    juce::String restoredKitBase (const juce::ValueTree& state) const;
    /** The kit or its steps changed since the kit was last named, loaded or saved. The answer is
        kept until the zone list's version, the steps' change count or either baseline moves, so
        the panel can ask on every tick without writing the kit's text each time. */
    bool isKitEdited();

    //==============================================================================
    // What the host state keeps beside the kit, and the window's kept values (message thread).
    bool keysOpen() const noexcept { return keysShown; }
    void setKeysOpen (bool open) noexcept { keysShown = open; }
    bool allControls() const noexcept { return allControlsShown; }
    void setAllControls (bool on) noexcept { allControlsShown = on; }
    /** The key the kit edits place on and the next free key a new sound goes on. */
    int lastKey() const noexcept { return keptLastKey; }
    void setLastKey (int key) noexcept { keptLastKey = key; }
    int nextSoundKey() const noexcept { return keptNextSoundKey; }
    void setNextSoundKey (int key) noexcept { keptNextSoundKey = key; }
    /** The key under the mouse on the key strip (-1 none); the wave view shows its sounds. */
    int hoveredKey() const noexcept { return keptHoveredKey; }
    void setHoveredKey (int key) noexcept { keptHoveredKey = key; }

    //==============================================================================
    // The audio side's controls and what it publishes.
    /** Message thread: stops the preview, lets every on-screen key go and asks the next block to
        fade out in 3 ms and silence everything. */
    void stopAllSound();
    /** Whether the input bus used for recording is on: the second input bus when there are two. */
    bool hasRecordInput() const;

    const SamplerEngine& voiceEngine() const noexcept { return engine; }
    /** The last block was skipped: nothing to play and every effect's tail had died. */
    bool isAsleep() const noexcept { return road.isAsleep(); }
    /** The band compressor's gain reduction in one band since the last take (the band view's
        meter), and 0 from now on. */
    float takeBandReduction (int band) noexcept { return road.takeBandReduction (band); }
    /** The gain reduction of the sound's own compressor since the last take (SHAPE / PUNCH's
        meter), and 0 from now on; 0 for a sound that has none. */
    float takeSoundReduction (int32_t zoneId) noexcept { return engine.takeReduction (zoneId); }

    //==============================================================================
    // Step rows bound to sounds by id (message thread; see StepRows.h).
    void syncStepRows() override;
    void unbindStepRows();
    /** Raised whenever the step rows were bound or unbound again. */
    int stepRowChanges() const noexcept { return rowChanges; }

    //==============================================================================
    // Presets (message thread; TembrixPresets.cpp; kits on disk are kitFiles(), the edits of
    // single sounds kitEdits()).
    bool loadPreset (const juce::String& relName);
    bool savePreset (const juce::String& relName);
    juce::String copyPresetToFolder (int factoryIndex, const juce::String& userRelName, const juce::String& folder, bool move);
    bool swapPresetEdits();
    void restoreParamState (const juce::ValueTree& tree);
    /** A stored tree's parameters (checked: missing or damaged values at their defaults), macros
        and routes in place of the live ones. */
    void replaceParameters (const juce::ValueTree& stored);

    /** A sound the panel may offer to chop once its sample is in (0: none). */
    int32_t chopQuestionId() const noexcept { return chopOffer; }
    void setChopQuestionId (int32_t id) noexcept { chopOffer = id; }

    /** The undo history's hooks: the state that is not parameters as eight lines of text, and
        that text applied back (only what differs from the present state is touched). */
    juce::String undoLabel();
    void undoRestore (const juce::String& label);

    steps::StepPlayer& steps() noexcept { return stepPlayer; }
    const steps::StepPlayer& steps() const noexcept { return stepPlayer; }
    chords::ProgressionPlayer& progression() noexcept { return progressionPlayer; }

    //==============================================================================
    // The processor's timer and the stretched copies (TembrixTimer.cpp; message thread).
    midilearn::Learner& midiLearner() noexcept { return learner; }
    bool isLearnedController (int controller) const noexcept
    {
        return controller >= 0 && controller < 128 && learnedControllers[(size_t) controller].load (std::memory_order_relaxed) != 0;
    }
    /** Pairs every sound that follows the tempo with its stretched copy: finished renders into
        the cache, copies from the cache, requests for what is missing, copies no longer wanted
        dropped. True when it asked the renderer for a render. */
    bool syncStretchedSounds();


private:
    /** The editing road's install: every zone of a list about to go in gets its sample. */
    void resolveSamples (std::vector<Zone>& zones) override { loadingService.resolveSamples (zones); }
    static juce::StringArray guardExcludedIdList();
    void migrateState (juce::ValueTree& state) override;
    void saveShared (juce::ValueTree& state) override;
    void restoreShared (const juce::ValueTree& state) override;
    void saveOwned (juce::ValueTree& state) override;
    void restoreOwned (const juce::ValueTree& state) override;
    void parametersRestored() override;
    void completeState (juce::ValueTree& state) override;
    std::function<void()> programWillChange (int index) override;
    void applyProgramKit (int index);
    void forgetModulation();
    void programChanged (int index) override;

    // The presets (TembrixPresets.cpp): the service over the edit guard, and what a load hands
    // on from the file it installed to the kit that comes after the parameters.
    presets::Service::Settings presetSettings();
    presets::Service::Hooks presetHooks();
    EditGuard editGuard { guardExcludedIdList() };
    presets::Service presetService { *this, editGuard, factoryTable(), presetSettings(), presetHooks() };
    juce::String loadedPresetKit;
    bool presetInstalled = false;

    void dropUnnamedKitVersions();
    bool restoredSubSolid = true;
    /** The restored state's kit, name, baseline and pick, in place of the live ones. */
    void installRestoredKit (const juce::ValueTree& state);
    /** A program's kit in place of the live one, which is kept as the previous kit when edited:
        the first sound picked, the name given, the kit its own baseline. Message thread. */
    void installKit (std::vector<Zone>&& zones, const juce::String& name);
    /** A kit restored or chosen by a program off the message thread, waiting for an owned step
        to install it (waiting() false: none), with what a save meanwhile writes of it: a
        restore's is read from its state, a program's zones are kept as they were made. Under
        the kit's lock. */
    struct PendingKit
    {
        juce::ValueTree state, written;
        std::optional<std::vector<Zone>> programZones;
        juce::String name, base;
        int picked = 0;
        bool waiting() const noexcept { return state.isValid() || programZones.has_value(); }
    } pendingKit;
    /** The kit a program chose off the message thread, for its owned step to install. */
    void leaveKitForMessageThread (std::vector<Zone>&& zones, const juce::String& name);
    /** Message thread: installs the kit that waits, if one does. */
    void installPendingKit();
    /** Off the message thread, after a program: has the message thread install the kit the
        program left, waiting half a second at most for it. */
    void askForWaitingKit();
    /** isKitEdited's last answer and what it was given for (the baselines held, not copied). */
    struct EditedAnswer
    {
        int zonesVersion = -1, stepsChanges = -1;
        juce::String kitBase, stepsBase;
        bool edited = false;
    } editedAnswer;
    void housekeeping();
    // The timer's steps (TembrixTimer.cpp).
    void rebuildLearnedControllers();
    void cutWaitingTake();
    int learnedVersion = -1;

    // The processor's side of the audio road (TembrixRoad.cpp, TembrixModulation.cpp).
    /** Where this block's buffer holds the main pair, the record input and the extra outputs. */
    Road::Channels roadChannels() const noexcept;
    /** The block modulation as the road runs it: the service's pass, then the values it moves. */
    struct BlockModulation : Road::Modulation
    {
        BlockModulation (ModulationService& s, const RoadParams& p) : service (s), params (p) {}
        bool copyForBlock() noexcept override { return service.copyForBlock(); }
        void run (double beat, bool playing, int n, double tempo, double sampleRate, EngineParams& engine,
                  RoadValues& values) noexcept override;
        void setModWheel (float value) noexcept override { service.setModWheel (value); }
        void setPressure (float value) noexcept override { service.setPressure (value); }
        ModulationService& service;
        const RoadParams& params;
    };

    // Message thread (and the host's calls off the audio thread, under the kit's lock).
    int statusNumber = 0;
    std::function<void (const juce::String&)> soundUsedHandler;
    bool keysShown = false, allControlsShown = false;
    int keptLastKey = 60, keptNextSoundKey = 36, keptHoveredKey = -1;
    int rowChanges = 0;
    int32_t chopOffer = 0;
    /** True only while the constructor selects program 0. */
    bool constructing = false;
    std::shared_ptr<Lifeline> lifeline = std::make_shared<Lifeline>();
    /** Raised around every replacement of the parameters by stored ones. */
    std::atomic<int> bulkChanges { 0 };
    /** Controllers bound by MIDI learn, 1 each: their messages move only their parameter. Written
        by the timer, read by the audio thread (an entry may be a tick late). */
    Road::LearnedControllers learnedControllers {};

    steps::StepPlayer stepPlayer;
    chords::ProgressionPlayer progressionPlayer;

    // The services; their workers start in this order and stop in the reverse order.
    LiveService liveService;
    PreviewService previewService { *this, kitService, kitEditing, sampleRate };
    KitService kitService { &threads() };
    KitEditing kitEditing { *this, kitService, engine, history(), stepPlayer, &threads() };

    midilearn::Learner learner;
    ParamIndex paramIndex;
    ModulationService modService;
    KitEdits kitEditService { *this, kitService, kitEditing, engine };
    GrooveService grooveService { *this, kitService, kitEditing, stepPlayer };
    ImportService importService { *this, kitService, kitEditing, lifeline };
    KitModes kitModeService { *this, kitService };
    KitFileService kitFileService { *this, kitService, kitModeService };
    LoadingService loadingService { *this, kitService, kitEditService, kitModeService };
    DropService dropService { *this, kitService, loadingService, kitEditService, kitFileService, importService };
    std::shared_ptr<const juce::String> status = std::make_shared<const juce::String>();

    struct Housekeeping : juce::Timer
    {
        explicit Housekeeping (TembrixProcessor& p) : owner (p) {}
        void timerCallback() override
        {
            if (const Callback running (owner); running)
                owner.housekeeping();
        }
        TembrixProcessor& owner;
    } timer { *this };

    // Audio thread.
    SamplerEngine engine;
    RoadParams roadParams { paramIndex };
    RoadValues roadValues;
    BlockModulation blockModulation { modService, roadParams };

    double sampleRate = 48000.0;
    shell::InstrumentPath instrumentPath; // the bypass fade to silence and the stop-all fade
    std::atomic<bool> stopRequest { false };

    // Arms the road's click guard whenever a parameter changes.
    ParamJoin join { *this };
    Road road { { engine, kitService.mailbox(), liveService, previewService.player(), previewService.recorder(),
                  progressionPlayer, stepPlayer, blockModulation, learnedControllers, join.changed } };
};

/** The steps text without the attributes that only say what the view shows ("showing", "seed",
    "withDaw"): the first occurrence of each goes. */
juce::String withoutViewAttributes (juce::String text);
} // namespace qv::sampler
