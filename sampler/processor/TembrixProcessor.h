#pragma once

// TembrixProcessor, the sampler as the host sees it: MIDI in, the stereo "Output" with fifteen
// more stereo outputs ("Output 2" ... "Output 16", off until the host turns them on) and a stereo
// "Side Chain" input (off by default), 130 parameters, ten factory programs, a 5 s tail and no
// latency. It owns these services, each with its own threading contract: the samples behind the
// kit (KitSamples.h: the loader and the renderer with their caches), the kit (KitService.h: the
// zone list with its mailbox, the picked sound, names, baselines, the previous kit and undo
// texts), the one editing road onto the kit that the window, the tests and the services take
// (KitEditing.h: the pick, edits as undo steps, installs, changes in place, the kit's names and
// baselines, queries), the kit edits and placing (KitEdits.h), the grooves and drum files
// (GrooveService.h), the preview, recorder and takes (PreviewService.h), the instrument imports
// (ImportService.h), kits on disk and the previous kit (KitFileService.h), sample loading
// (LoadingService.h), drops (DropService.h), the kit's modes and moves along the keys
// (KitModes.h), the host state, programs, fresh starts and undo texts (KitState.h), the
// modulation (ModulationService.h), what the audio side publishes for the window
// (dsp/LiveService.h) and the presets (the family's presets::Service over the edit guard, its hooks
// in TembrixPresets.cpp); and it owns the voices and the window's kept values (WindowValues.h:
// saved by the kit state, moved by the services that place sounds).
//
// The editing road alone is handed the kit to change; every service is handed it const, and
// asks the road for what it changes. The services take at construction exactly what they use:
// the services they call, the processor's narrow ServiceHost (ServiceHost.h: thread ids, undo
// history, status line, sound-used notices, parameters, output buses) and, for what only one of
// them asks of the processor, a small host of its own (KitState::Owner; KitFileService::Owner:
// the step rows and the parameters replaced); none of them sees this class (the kit state takes
// the shell's processor whose state it writes). Their dependencies run one way (each header
// says which), and the members are declared in that order, each after all it is handed; the
// one the loading needs back from the kit edits is the drop that waits for its files, handed in
// as LoadingService::WaitingDrop. An install takes its samples from the SampleResolver it was
// built with and asks the processor only for the step rows (KitEditing::Host). The
// message-thread members of the kit, the editing road, the pick, the zone list and every
// service, and the modulation's block members, check their thread at their entry
// (framework/shell/ThreadIds.h: in every build while a failure handler is set, as the tests set
// one).
//
// Threading contract:
// - The kit belongs to the message thread (KitService.h states the rule): only the message
//   thread changes it, through the editing road under kit().lock(), and the window reads it there without that lock. The
//   host's state and program calls reach the kit state (KitState.h states how a kit restored or
//   chosen on another thread waits for the message thread, and how long a program waits).
// - Message thread: status messages and the timer's housekeeping every 50 ms.
// - Audio thread: processBlock and what it calls: the road (sampler/dsp/Road.h; its processor
//   side in TembrixRoad.cpp, the block modulation it runs in TembrixModulation.cpp). The road's
//   parameters are read once a block into its snapshot through RoadParams (raw atomics found
//   once), with each pass's modulation offsets added while any exist; the zone list arrives
//   as a snapshot through the kit's mailbox and goes back through its retire queue, which the
//   timer drains. Nothing there allocates, locks or waits.
// - stopAllSound raises stopRequest, which the next block takes; the learned controllers are
//   atomics the timer writes and the audio thread reads.
// - Host state and programs follow the shell's contract (framework/shell/Processor.h); the
//   shell's hooks are the kit state's.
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
#include "sampler/processor/KitSamples.h"
#include "sampler/processor/KitService.h"
#include "sampler/processor/KitState.h"
#include "sampler/processor/LoadingService.h"
#include "sampler/processor/ModulationService.h"
#include "sampler/processor/PreviewService.h"
#include "sampler/processor/RoadParams.h"
#include "sampler/processor/SampleResolver.h"
#include "sampler/processor/ServiceHost.h"
#include "sampler/processor/WindowValues.h"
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
    /** Set by the editor's panel while it exists (empty: none); told the paths of the sound
        files added, those of one edit at once, in the order they were added. */
    void setSoundUsed (std::function<void (const juce::StringArray&)> handler) { soundUsedHandler = std::move (handler); }
    void notifySoundUsed (const juce::String& path) { notifySoundsUsed (juce::StringArray (path)); }
    void notifySoundsUsed (const juce::StringArray& paths);

    //==============================================================================
    // The owned services.
    /** The kit, to read: every change goes through editing(). */
    const KitService& kit() const noexcept { return kitService; }
    /** The samples behind the kit's sounds: the loader, the renderer and their caches. */
    KitSamples& samples() noexcept { return kitSamples; }
    const KitSamples& samples() const noexcept { return kitSamples; }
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
    /** The host state, programs, fresh starts and built-in kits, the undo texts, and the window's
        kept values it saves (kitState().window()). */
    KitState& kitState() noexcept { return kitStateService; }
    const KitState& kitState() const noexcept { return kitStateService; }

    //==============================================================================
    // The kit (message thread).
    /** The one road onto the kit: the pick, the edits of its sounds, its installs and queries. */
    KitEditing& editing() noexcept { return kitEditing; }
    const KitEditing& editing() const noexcept { return kitEditing; }
    /** Any thread: the progression stops at the next block. */
    void stopProgression();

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
    /** The settings as the user preset relName; false, with the status line saying why ("couldn't
        save the preset: a link has that name"), when it is refused or cannot be written. */
    bool savePreset (const juce::String& relName);
    juce::String copyPresetToFolder (int factoryIndex, const juce::String& userRelName, const juce::String& folder, bool move);
    bool swapPresetEdits();
    void restoreParamState (const juce::ValueTree& tree);
    /** A stored tree's parameters (checked: missing or damaged values at their defaults), macros
        and routes in place of the live ones. */
    void replaceParameters (const juce::ValueTree& stored);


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
    /** The parameters the edit guard leaves out of "edited". */
    static juce::StringArray guardExcludedIdList();
    // The shell's state and program hooks: the kit state's.
    void migrateState (juce::ValueTree& state) override { kitStateService.migrateState (state); }
    void saveShared (juce::ValueTree& state) override { kitStateService.saveShared (state); }
    void restoreShared (const juce::ValueTree& state) override { kitStateService.restoreShared (state); }
    void saveOwned (juce::ValueTree& state) override { kitStateService.saveOwned (state); }
    void restoreOwned (const juce::ValueTree& state) override { kitStateService.restoreOwned (state); }
    void parametersRestored() override { kitStateService.parametersRestored(); }
    void completeState (juce::ValueTree& state) override { kitStateService.completeState (state); }
    std::function<void()> programWillChange (int index) override { return kitStateService.programWillChange (index); }
    void programChanged (int index) override { kitStateService.programChanged (index); }

    // The presets (TembrixPresets.cpp): the service over the edit guard, and what a load hands
    // on from the file it installed to the kit that comes after the parameters.
    presets::Service::Settings presetSettings();
    presets::Service::Hooks presetHooks();
    EditGuard editGuard { guardExcludedIdList() };
    presets::Service presetService { *this, editGuard, factoryTable(), presetSettings(), presetHooks() };
    juce::String loadedPresetKit;
    bool presetInstalled = false;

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
    std::function<void (const juce::StringArray&)> soundUsedHandler;
    int rowChanges = 0;
    std::shared_ptr<Lifeline> lifeline = std::make_shared<Lifeline>();
    /** Raised around every replacement of the parameters by stored ones. */
    std::atomic<int> bulkChanges { 0 };
    /** Controllers bound by MIDI learn, 1 each: their messages move only their parameter. Written
        by the timer, read by the audio thread (an entry may be a tick late). */
    Road::LearnedControllers learnedControllers {};

    steps::StepPlayer stepPlayer;
    chords::ProgressionPlayer progressionPlayer;

    // The services, each declared after everything it is handed at construction (its header says
    // which way each dependency goes); their workers start in this order and stop in the reverse
    // order.
    LiveService liveService;
    /** The window's kept values: the kit state saves them, the services that place sounds move
        the keys and the chop offer. */
    WindowValues windowValues;
    /** What the services reach back for: the thread ids, the undo history, the status line, the
        sound-used notices, the parameters and their plain values, and the output buses. */
    struct ServicesHost final : ServiceHost
    {
        explicit ServicesHost (TembrixProcessor& p) noexcept : processor (p) {}
        const shell::ThreadIds& threads() const noexcept override { return processor.threads(); }
        undo::History& history() noexcept override { return processor.history(); }
        void setStatus (const juce::String& message) override { processor.setStatus (message); }
        void notifySoundUsed (const juce::String& path) override { processor.notifySoundUsed (path); }
        void notifySoundsUsed (const juce::StringArray& paths) override { processor.notifySoundsUsed (paths); }
        juce::AudioProcessorValueTreeState& parameters() noexcept override { return processor.parameters(); }
        void setPlain (const juce::String& id, float plainValue) override { processor.setPlain (id, plainValue); }
        bool isOutputOn (int bus) const override
        {
            const auto* b = bus >= 0 && bus < processor.getBusCount (false) ? processor.getBus (false, bus) : nullptr;
            return b != nullptr && b->getCurrentLayout().size() > 0;
        }
        TembrixProcessor& processor;
    } servicesHost { *this };
    /** The block rate, as prepareToPlay sets it (the takes are cut and written at it). */
    double sampleRate = 48000.0;
    /** The voices: the audio thread plays them; the editing road gives them compressor slots and
        the kit edits the audition of parts (VoiceEngine.h). */
    SamplerEngine engine;

    midilearn::Learner learner;
    ParamIndex paramIndex;
    ModulationService modService;

    // The kit: the samples behind it, the kit itself (which the editing road alone changes: every
    // service below is handed it const), and the road.
    KitSamples kitSamples;
    KitService kitService { &threads() };
    SampleResolver sampleResolver { servicesHost, kitSamples, liveService };
    KitEditing kitEditing { *this, sampleResolver, kitService, engine, history(), stepPlayer, &threads() };

    KitModes kitModeService { servicesHost, kitService, kitEditing, windowValues };
    PreviewService previewService { servicesHost, kitService, kitSamples, kitEditing, windowValues, kitModeService, sampleRate };
    /** What only the kit state reaches back for: the step rows and the shell's program. */
    struct StateOwner final : KitState::Owner
    {
        explicit StateOwner (TembrixProcessor& p) noexcept : processor (p) {}
        void syncStepRows() override { processor.syncStepRows(); }
        void stopProgression() override { processor.stopProgression(); }
        int program() const override { return processor.currentProgram.load(); }
        void setProgram (int index) override { processor.currentProgram.store (index); }
        TembrixProcessor& processor;
    } stateOwner { *this };
    KitState kitStateService { { *this, stateOwner, servicesHost, kitService, kitEditing, kitModeService, modService, presetService, editGuard, stepPlayer,
                                 progressionPlayer, windowValues, bulkChanges, lifeline } };
    KitEdits kitEditService { { servicesHost, kitService, kitSamples, kitEditing, engine, liveService, kitModeService, previewService,
                                windowValues, kitStateService } };
    /** What only the kit files reach back for: the step rows and the parameters replaced. */
    struct FilesOwner final : KitFileService::Owner
    {
        explicit FilesOwner (TembrixProcessor& p) noexcept : processor (p) {}
        void syncStepRows() override { processor.syncStepRows(); }
        void unbindStepRows() override { processor.unbindStepRows(); }
        void replaceParameters (const juce::ValueTree& stored) override { processor.replaceParameters (stored); }
        TembrixProcessor& processor;
    } filesOwner { *this };
    KitFileService kitFileService { { servicesHost, filesOwner, kitService, kitSamples, kitEditing, kitModeService, kitStateService,
                                      stepPlayer, modService, presetService } };
    GrooveService grooveService { servicesHost, kitService, kitEditing, stepPlayer,
                                  { kitEditService, kitFileService, kitStateService, kitModeService } };
    ImportService importService { servicesHost, kitService, kitEditing, kitStateService, lifeline };
    LoadingService loadingService { { servicesHost, kitService, kitSamples, kitEditing, liveService, kitModeService, windowValues,
                                      kitEditService } };
    DropService dropService { { servicesHost, kitService, kitSamples, kitEditing, loadingService, kitEditService, kitStateService,
                                importService, previewService, windowValues } };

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
    RoadParams roadParams { paramIndex };
    RoadValues roadValues;
    BlockModulation blockModulation { modService, roadParams };

    shell::InstrumentPath instrumentPath; // the bypass fade to silence and the stop-all fade
    std::atomic<bool> stopRequest { false };

    // Arms the road's click guard whenever a parameter changes.
    ParamJoin join { *this };
    Road road { { engine, kitService.mailbox(), liveService, previewService.player(), previewService.recorder(),
                  progressionPlayer, stepPlayer, blockModulation, learnedControllers, join.changed } };
};
} // namespace qv::sampler
