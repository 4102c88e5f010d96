#pragma once

// The MIDI-generating chord and progression player: played keys become chords (with a bass
// split), the current progression plays locked to the host's bars or free, every generated note
// is strummed and humanized, and each output note is counted so that overlapping sources never
// cut each other off and every note-on gets its note-off on the channel it went out on.
//
// Threading: process, releaseAllNotes and everything they call run on the audio thread and work
// on fixed arrays only. setProgression, soundingNotes, pollCatchers, the take's routines and the
// members marked "message thread" are for the message thread; the step table crosses over under
// a spin lock that the audio thread only tries, never waits for. The audio thread writes two
// single-producer, single-consumer rings (the take records and the played notes), the message
// thread drains them.

#include "chords/ChordCatcher.h"
#include "chords/Progression.h"
#include "chords/Voicing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace qv::chords
{
namespace prog
{
/** A played note in beats; end is -1 while the note is held. */
struct TimedNote
{
    double start = 0.0, end = -1.0;
    int note = 0, velocity = 0;
};

struct StepTable
{
    struct Entry
    {
        int8_t notes[8] {};
        int32_t count = 0;
        double length = 4.0;
    };
    Entry steps[64];
    int32_t stepCount = 0;
    int32_t rhythm = 0;
    bool asPlayed = false;
};
} // namespace prog

class ProgressionPlayer
{
public:
    /** Finds a parameter's raw value by id; null when the processor has no such parameter. */
    using ParameterLookup = std::function<std::atomic<float>* (const juce::String& id)>;

    explicit ProgressionPlayer (const ParameterLookup& lookup);

    void process (const juce::MidiBuffer& input, int numSamples, juce::AudioPlayHead* playHead);
    void setProgression (const prog::Progression& p);
    void releaseAllNotes (bool sendOffs) noexcept;
    std::vector<int> soundingNotes() const;
    /** Whether the note sounds, from the same published masks (any thread, allocation-free). */
    bool isSounding (int note) const noexcept
    {
        if (note < 0 || note > 127)
            return false;
        const auto mask = note < 64 ? maskLow.load() : maskHigh.load();
        return ((mask >> (note & 63)) & 1) != 0;
    }

    /** Prepare, reset and bypass: forget every held, sounding and queued note and stop the
        progression; the notes that were sounding get their note-offs at the start of the next
        block, so a voice engine fed by this player never keeps a note hanging. */
    void prepare (double newSampleRate) noexcept;
    void reset() noexcept;
    /** A bypassed block: generated holds, at its first sample, a note-off for every note this
        player left on, and the player forgets them and stops its progression. */
    void bypass() noexcept;

    prog::Progression progression;
    double sampleRate = 48000.0;
    std::atomic<double> tempo { 120.0 };
    std::atomic<double> displayPosition { -1.0 };
    std::atomic<double> endPosition { 0.0 }, hostEndPosition { 0.0 };
    std::atomic<double> msClock { 0.0 };
    std::atomic<bool> uiPlay { false }, stoppedSignal { false }, recording { false };
    bool playing = false;
    int eventCount = 0;
    int beatsPerBar = 4;
    juce::MidiBuffer generated;

    struct Audition
    {
        std::atomic<int> notes[8] {};
        std::atomic<int> count { 0 };
        std::atomic<uint32_t> version { 0 };
        std::atomic<bool> on { false };
    } audition;
    /** Semitones added to the progression notes that start from now on (any thread writes it);
        each note keeps the shift it started with for its note-off. */
    std::atomic<int> auditionShift { 0 };

    /** Channels of the generated notes. Off (the default): every note goes out on channel 1. On:
        a key's notes go out on the channel the key came in on (progression notes on channel 1),
        and while mpe is set every member channel (any but mpeMasterChannel) counts its notes
        apart, so one note may sound on several member channels at once. Either way a note-off
        goes out on the channel its note-on used. Set keepChannels once; mpe and mpeMasterChannel
        only between blocks, after reset(), so no counted note changes its channel. */
    bool keepChannels = false;
    bool mpe = false;
    int mpeMasterChannel = 1;
    /** The track name of the take's MIDI file. */
    juce::String takeName { "Tembrix take" };

    /** Stops everything at once, as a "stop all sound" does: generated is emptied and then holds a
        note-off at sample for every note still on; every held, sounding and queued note is
        forgotten and the progression stops. While the host keeps playing, synced playback stays
        off until the transport stops. */
    void silence (int sample) noexcept;

    // The counted outputs and the played keys; public so a host processor can drive them.
    // Channels are 1..16 (0 for a message without one counts as 1).
    void noteOn (int key, float velocity, int channel = 1) noexcept;
    void noteOff (int key, int channel = 1) noexcept;
    void playChordNote (int note, float velocity, int tag, int channel = 1) noexcept;
    void sendNoteOn (int note, float velocity, int channel = 1) noexcept;
    void sendNoteOff (int note, int channel = 1) noexcept;

    /** The take: what was played while recording, gathered on the message thread. */
    struct Take
    {
        std::vector<prog::TimedNote> notes;
        bool synced = false;
        int beatsPerBar = 4;
        double startTime() const;
    } take;
    int takeGrid = 1; // 1 a quarter beat, 2 half a beat, 3 an eighth, else none

    void clearTake();
    void collectTakeEvents();
    /** Ends the take: drains the ring, stops recording, drains what came meanwhile and closes
        every note still held at the end of the latest block (host time for a synced take).
        Returns the number of notes in the take. */
    int stopTake();
    std::vector<prog::TimedNote> quantizedTakeNotes() const;
    juce::MidiFile takeToMidiFile() const;

    /** The catcher feed (message thread). The key listener hears every played note, the catch
        list only while catching is on; notes in ignoreNotes (a caught chord the page is sounding
        itself) reach neither. True when the catch list changed. */
    bool pollCatchers();
    ChordCatcher catchList, keyListener;
    bool catching = false;
    int listenerChanges = 0, catchChanges = 0;
    std::vector<int> ignoreNotes;

    /** The player's current settings as the MIDI writer reads them. */
    int transposeSemitones() const noexcept;
    int bassBase() const noexcept;
    int keyParam() const noexcept { return iparam (chordkey); }
    int feelParam() const noexcept { return iparam (progfeel); }

private:
    enum Param { chordmode, chordtype, chordkey, chordscale, chordsize, basssplit, humanize, strum,
                 transpose, progsync, progonce, progfeel, progbass, numParams };
    std::atomic<float>* params[numParams] {};

    float param (Param p) const noexcept { return params[p] != nullptr ? params[p]->load (std::memory_order_relaxed) : 0.0f; }
    int iparam (Param p) const noexcept { return (int) std::lround (param (p)); }
    void readTransport (juce::AudioPlayHead* playHead) noexcept;
    void trackJumps (int numSamples) noexcept;
    void playProgression (int numSamples) noexcept;
    void startStep (int index, double start) noexcept;
    void releaseStepEvents (int sample, int numSamples) noexcept;
    bool schedule (int sample, int note, float velocity, bool on) noexcept;
    /** A sounding step event ends: its note-off at sample, unless its note-on never went out. */
    void endEvent (int index, int sample) noexcept;
    void runScheduleUpTo (int a, int numSamples) noexcept;
    void serveAudition() noexcept;
    void publishMasks() noexcept;
    float draw() noexcept;
    void addEvent (uint8_t status, int note, int velocity, int channel = 1) noexcept;
    /** The row a channel's notes are counted in: the member channel under mpe, else 0. */
    int rowOf (int channel) const noexcept;
    int outChannelOf (int channel) const noexcept { return keepChannels ? juce::jlimit (1, 16, channel) : 1; }
    /** The channel a counted note of row r went out on. */
    int sentChannel (int row, int note) const noexcept { return row > 0 ? row : outChannel[note]; }
    /** Remembers every counted note for a note-off at the start of the next block. */
    void markFlush() noexcept;
    void emitFlush() noexcept;

    prog::StepTable pending, table;
    std::atomic<uint32_t> spin { 0 }, written { 0 };
    uint32_t taken = 0;

    bool newProgression = false, finished = false;
    int currentStep = -1, centre = 72;
    double stepStart = 0.0, freePosition = 0.0;
    prog::StepEvent events[256];
    uint8_t eventState[256] {};
    static constexpr int noNote = -1000;
    int eventSounding[256] {}; // the output note each started event went out as, noNote if dropped
    uint64_t flush[16][2] {}; // per output channel, the notes whose note-off the next block sends
    bool syncHeld = false;

    struct Scheduled { int sample; int note; float velocity; uint8_t on; };
    Scheduled scheduled[1024];
    int scheduledCount = 0, scheduledNext = 0;

    double samplesPerBeat = 24000.0;
    bool hostPlaying = false, wasPlaying = false, looping = false;
    double position = 0.0, freeBeats = 0.0, anchor = 0.0, loopStart = 0.0, loopEnd = 0.0;
    double lastNoteOnBeat = -1e9, phaseOffset = 0.0, expectedPosition = 0.0, lastTempo = 0.0;
    int lastBeatsPerBar = 0;
    bool trackingValid = false;
    int64_t samplesDone = 0;
    int currentSample = 0;

    static constexpr int rows = 17; // row 0 outside mpe, rows 1..16 the member channels
    struct KeyRecord { int8_t notes[8]; int32_t count; };
    KeyRecord keys[rows][128] {};
    int32_t sounding[rows][128] {}, heldByKeys[128] {};
    uint8_t outChannel[128] {}; // row 0: the channel each counted note's note-on went out on
    std::atomic<uint64_t> maskLow { 0 }, maskHigh { 0 };

    struct StrumItem { int64_t due; int note; float velocity; int channel; int tag; int64_t time; uint8_t offRequested; uint8_t isNoteOff; };
    StrumItem strumQueue[256];
    int strumCount = 0;
    int64_t lastInstant = -1;
    int chordIndex = 0;
    uint32_t rng = 0x1234567;

    struct TakeRecord { double beat; int note; int velocity; bool on; bool synced; int beatsPerBar; };
    juce::AbstractFifo takeFifo { 8192 };
    TakeRecord takeRecords[8192];
    int openTakeNote[128];
    void writeTake (int note, int velocity, bool on) noexcept;

    struct PlayedRecord { int32_t note; uint8_t on; double ms; };
    juce::AbstractFifo playedFifo { 4096 };
    PlayedRecord playedRecords[4096];
    void writePlayed (int note, bool on) noexcept;

    uint32_t auditionSeen = 0;
    int auditionSounding[8] {};
    int auditionCount = 0;
};
} // namespace qv::chords
