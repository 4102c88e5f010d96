#pragma once

// OvlanderProcessor, the chord and style player: MIDI in and out, no audio input, one output
// "Output" (stereo, or mono as the average of both sides). Played notes go into the style
// synthesizer's voice pool, then through its effects chain and output stage; the notes it plays
// go out as MIDI, each note-off on the channel of its note-on, with every incoming message that is
// not a note.
//
// Threading contract:
// - Audio thread: processBlock and everything it calls. Parameters are read once per block (and
//   per lane sub-block) into typed settings by settingsReader, through atomic pointers found at
//   construction, plus the block's lane offsets (audio thread only).
//   Buffers (the stereo scratch lines, the MIDI out buffer) are sized in prepareToPlay; a longer
//   host block is rendered in slices. Nothing there allocates, locks or waits.
// - peakLeft, peakRight, soundingNotes and the tempo are atomics the audio thread publishes.
// - Programs follow the shell's contract (framework/shell/Processor.h). While one is applied the
//   modulation model only mirrors values (its load scope, an atomic count), so macros never
//   move parameters under the program; then every macro link and name is cleared (the model's
//   lock, never taken on the audio thread) and the lanes stay. The edit guard and the preset
//   name's remembered edit are message-thread data (the edit guard's step runs there); the
//   preset name itself is the preset service's, under its own spin lock for readers on other
//   threads.

#include "chords/player/ProgressionPlayer.h"
#include "chords/host/UserProgressions.h"
#include "framework/audio/ParamJoin.h"
#include "framework/audio/Ring.h"
#include "framework/keys/KeyboardState.h"
#include "framework/editguard/EditGuard.h"
#include "framework/fx/Declick.h"
#include "framework/midilearn/Learner.h"
#include "framework/mod/Model.h"
#include "framework/params/ParamIndex.h"
#include "framework/presets/service/Service.h"
#include "framework/shell/InstrumentPath.h"
#include "framework/shell/SilenceGate.h"
#include "framework/shell/Processor.h"
#include "styleplayer/dsp/OvlanderEngine.h"
#include "styleplayer/dsp/StyleEffects.h"
#include "styleplayer/processor/OvlanderPresets.h"
#include "styleplayer/processor/OvlanderSettings.h"
#include "styleplayer/processor/OvlanderTexts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <bitset>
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
    void processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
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
    /** The loaded preset's name as the preset page sets it (message thread). */
    void setPresetName (const juce::String& name);
    mod::Model& macros() noexcept { return *model; }

    /** The engine's view of the parameters as the last block read them (audio thread; tests). */
    const StyleSettings& styleSettings() const noexcept { return settings; }
    /** The output has been silent for the ring-out time with nothing to play, as the last block
        found it (audio thread; tests). */
    bool tailIsOver() const noexcept { return tailDone; }

    //==========================================================================
    // Host state, preset files and the progression library (OvlanderState.cpp,
    // OvlanderPresetFiles.cpp, OvlanderLibrary.cpp, OvlanderMidiFiles.cpp). Message thread,
    // except where a member says otherwise. The preset files are the preset service's; a name
    // given here that reaches no file is tried again cleaned, as a save would have cleaned it.

    /** Writes the sound, the macros and the current progression as a full preset; false, with
        nothing changed, when the cleaned name is empty or the file cannot be written. */
    bool savePreset (const juce::String& relativeName);
    /** One undo step; false, with nothing changed, for a missing file, text that is not XML or
        another root than "PARAMS". */
    bool loadPresetFile (const juce::String& relativeName);
    /** Swaps between the loaded preset and the remembered edit; false when none is remembered. */
    bool restoreEditBase();
    /** Renames (or moves, with "Folder/Name") a user preset to the cleaned new name; false, with
        nothing changed, when either name is unusable, the preset is missing or the name is taken.
        The current preset's name follows. */
    bool renamePreset (const juce::String& relativeName, const juce::String& newName);
    /** The preset's new relative name below the presets folder, or empty when nothing was written. */
    juce::String copyPresetToFolder (int factoryIndex, const juce::String& relativeName, const juce::String& folder, bool move);
    presets::Service& presetService() noexcept { return presetFiles; }

    void loadUserProgressions();
    /** Merges with the file and rewrites it; false, with libraryProblem set, when it could not be
        written (what this instance knew of the file then stays as it was). */
    bool saveUserProgressions();
    void rememberLibrary();
    /** Reloads the library when the file changed since this instance last read or wrote it. */
    bool reloadIfChanged();
    bool hasUserProgression (const juce::String& name) const;
    std::vector<chords::prog::Progression> allProgressions() const;
    /** Makes it the current progression; the chord player hands its step table to the audio thread. */
    void setProgression (const chords::prog::Progression& p);
    const chords::prog::Progression& currentProgression() const noexcept { return player.progression; }

    /** The progression as the playback renders it, with the current key, transpose, bass and feel. */
    juce::MidiFile progressionToMidiFile (const chords::prog::Progression& p) const;
    /** Writes the progression's MIDI file for a drag; an empty text, or the sentence to show. */
    juce::String writeProgressionMidiFile (const chords::prog::Progression& p, const juce::File& target) const;

    /** The user's progressions, favourites and folders. */
    chords::prog::UserProgressions& library() noexcept { return userLibrary; }
    const chords::prog::UserProgressions& library() const noexcept { return userLibrary; }
    /** The last failed load's or save's sentence. */
    juce::String& libraryProblem() noexcept { return lastLibraryProblem; }
    std::atomic<bool>& keysOpen() noexcept { return keysShown; }
    /** 0 as played, 1 quarter, 2 half, 3 eighth beat. */
    std::atomic<int>& takeGrid() noexcept { return grid; }
    EditGuard& editGuard() noexcept { return guard; }
    std::atomic<float>& peakLeft() noexcept { return leftPeak; }
    std::atomic<float>& peakRight() noexcept { return rightPeak; }
    std::atomic<int>& soundingNotes() noexcept { return notesSounding; }
    /** The on-screen keys and the chord pills: their notes join each block's MIDI input. */
    KeyboardState& keyboardState() noexcept { return keys; }
    /** The output for the live view, written while the view shows. */
    audio::Ring& ring() noexcept { return liveRing; }

private:
    chords::prog::UserProgressions userLibrary;
    juce::String lastLibraryProblem;
    juce::int64 libraryFileTime = 0;
    std::atomic<bool> keysShown { false };
    std::atomic<int> grid { 1 };
    EditGuard guard;
    std::atomic<float> leftPeak { 0.0f }, rightPeak { 0.0f };
    std::atomic<int> notesSounding { 0 };
    KeyboardState keys;
    audio::Ring liveRing;

public:
    //==========================================================================
    // The audio road (OvlanderRoad.cpp): keys become chords, the strum queue and the progression
    // play at their samples between spans of the voices, and every note the voices play goes out
    // as MIDI once, its note-off on the channel its note-on used.

    /** The editor's "stop all sound" (any thread): the output fades out over 3 ms, then every
        note ends with its note-off and the sound is reset. */
    void stopAllSound() noexcept { stopRequested.store (true); }
    /** Takes (message thread): a fresh take records from now; stopping closes every held note at
        the latest block's end and returns the take's note count. */
    void startTake();
    int stopTake();
    /** The take's notes snapped to takeGrid. */
    std::vector<chords::prog::TimedNote> quantizedTakeNotes();
    /** The quantised take as a one-track file at 960 ticks per quarter note. */
    juce::MidiFile takeToMidiFile();

    /** Chord expansion, strum and humanize, progression playback and the take's recording. Its
        own members are its threading contract; the processor drives it from processBlock. */
    chords::ProgressionPlayer& chordPlayer() noexcept { return player; }
    const chords::ProgressionPlayer& chordPlayer() const noexcept { return player; }
    /** An MPE configuration message arrived while "mpe" was off: MPE is in force until the switch
        catches up; the panel turns the switch on when it sees this. */
    std::atomic<bool>& mpeAutoNotice() noexcept { return mpeNotice; }
    /** Semitones the editor adds to the progression notes that start (its audition octave x 12
        while the library is open, else 0); each note keeps its shift for its note-off. */
    std::atomic<int>& auditionShift() noexcept { return player.auditionShift; }
    /** Controllers bound to parameters ("Ovlander MIDI.settings"); every block's controllers move
        them before anything else happens. */
    midilearn::Learner& midiLearner() noexcept { return learner; }

private:
    chords::ProgressionPlayer player { [this] (const juce::String& id) { return parameters().getRawParameterValue (id); } };
    std::atomic<bool> mpeNotice { false };
    midilearn::Learner learner;

private:
    explicit OvlanderProcessor (VerbTypeLink verbType);

    std::function<void()> programWillChange (int index) override;
    void programChanged (int index) override;
    void migrateState (juce::ValueTree& restored) override;
    void saveShared (juce::ValueTree& state) override;
    void saveOwned (juce::ValueTree& state) override;
    void restoreShared (const juce::ValueTree& restored) override;
    void parametersRebuilt (juce::ValueTree& rebuilt) override;
    void parametersRestored() override;
    void restoreOwned (const juce::ValueTree& restored) override;

    juce::String undoLabel() const;
    void restoreUndoLabel (const juce::String& label);

    /** The block's work on the host's MIDI, or on the merge buffer with the on-screen keys in it. */
    void processEvents (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    static constexpr int mergedCapacity = 32768;
    juce::MidiBuffer mergedMidi; // reserved in the constructor: the keys' events join the host's here

    void readStyleSettings() noexcept;
    void readTempo() noexcept;
    void renderSlice (float* left, float* right, int n, int from, int total) noexcept;

    VerbTypeLink verbTypeValue;
    ParamJoin paramJoin { *this };
    ParamIndex paramIndex;
    SettingsReader settingsReader { parameters() }; // the road's reads, found once here
    std::unique_ptr<mod::Model> model;
    ModOffsets laneOffsets;

    // The preset files, the preset's name and the swap with "your last edit"
    // (OvlanderPresetFiles.cpp); the edit guard above is its own.
    presets::Service::Settings presetSettings();
    presets::Service::Hooks presetHooks();
    /** The edit guard's apply step: the parameter tree replaced by a deep copy of state. */
    void replaceParameterState (const juce::ValueTree& state);
    /** A preset file's tree put in: the settings a load keeps, the progression a full one brings. */
    void installPreset (juce::ValueTree tree);
    presets::Service presetFiles { *this, guard, factoryTable(), presetSettings(), presetHooks() };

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

    // The block's MIDI out: the player's notes and every incoming message that is not a note.
    juce::MidiBuffer midiOut;
    std::array<std::bitset<128>, 16> passedNotes {}; // audio thread: host notes passed on while bypassed

    // Bypass: the output fades over 10 ms, then the voices are silenced and stay so; stop all
    // fades it over 3 ms. Both fold into the road's one gain per sample.
    shell::InstrumentPath instrumentPath;

    // The silent tail: once the output has stayed below 1e-5 for the ring-out time with nothing
    // to play, blocks skip the voices and only keep the effects' motion going.
    shell::SilenceGate sleepGate;
    bool tailDone = false;

    // While a macro's step lane runs, the block renders in sub-blocks of this many samples, each
    // with the lane values at its own beat.
    static constexpr int laneSubBlock = 32;
    int subBlockOffset = 0;

    // The click guard: a jump of the output where a parameter changed (at this block's first
    // sample and the next block's) is bent into the slope of the last two output samples and
    // decays over 3 ms.
    fx::Declick clickGuard;

    // The audio road's own state (audio thread, but for the atomics).
    void handleGenerated (const juce::MidiMessage& m) noexcept;
    void handleController (const juce::MidiMessage& m) noexcept;
    int engineChannel (int channel) const noexcept;
    void appendGenerated (int numSamples) noexcept;
    void sendOut (juce::MidiBuffer& midi) noexcept;
    /** Note-offs for the host's notes that passed through while bypassed and are still on. */
    void endPassedNotes() noexcept;
    std::atomic<bool> stopRequested { false }, resetRequested { false };
    bool mpeActive = false, mpeAuto = false;
    int mpeMasterChannel = 1, mpeZoneMaster = 1; // in force; the last configuration message's
    float mpeMemberBendRange = 48.0f, mpeMasterBendRange = 2.0f;
    juce::MidiRPNDetector rpnParser;

    // Holds the shell's callback guard, so that a destructor on a host's thread never frees the
    // player under it.
    struct TakeTimer final : juce::Timer
    {
        explicit TakeTimer (OvlanderProcessor& p) : owner (p) {}
        void timerCallback() override
        {
            if (const Callback running (owner); running)
                owner.player.collectTakeEvents();
        }
        OvlanderProcessor& owner;
    } takeTimer { *this };
};
} // namespace qv::styleplayer
