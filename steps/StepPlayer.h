#pragma once

// The step sequencer's store: eight patterns of 128 rows by 64 steps, the rows' binding to kit
// sounds and keys, mute, solo and swing, pattern lengths, the chain, the installed feel, the seed
// of the chance test and the transport flags, plus the scratch that playback carries from block
// to block. Held by value for its owner's lifetime and never reallocated.
//
// Threading contract:
//  - The message thread is the only writer of the model fields (steps, keys, flags, swing,
//    lengths, chain, feel, seed, play, withDaw, restart). Every one of them is a whole 32-bit or
//    8-bit atomic, stored in one access and followed by changeCount + 1, so the audio thread sees
//    each value old or new, never torn. The feel's 32 values are written before feelOn is set.
//  - The audio thread (process) reads the model once per block without a lock, copies the feel
//    at the start of each block, and alone writes playingPattern, playingStep and the scratch.
//    It clears play when the host stops and takes restart by an exchange with false.
//  - changeCount, rowSound, rowKeyCopy and the strings belong to the message thread alone.

#include "steps/Step.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace qv::steps
{
static_assert (std::atomic<std::uint32_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free
                   && std::atomic<float>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
               "the audio thread reads the store without locks");

class StepPlayer
{
public:
    static constexpr int numPatterns = 8, numRows = 128, numSteps = 64;
    static constexpr int maxEvents = 1024, maxPending = 512;
    static constexpr std::uint32_t defaultSeed = 0x5EED1234u;

    struct NoteEvent
    {
        int sample = 0;   // 0..numSamples-1
        int key = 0;      // 0..127
        int velocity = 0; // 0 for a note-off
        bool on = false;
    };

    struct Hit
    {
        double start = 0, end = 0;
        int velocity = 0;
    };

    struct PendingNote
    {
        double start = 0, end = 0;
        int velocity = 0, key = 0;
    };

    StepPlayer();
    ~StepPlayer() = default;
    StepPlayer (const StepPlayer&) = delete;
    StepPlayer& operator= (const StepPlayer&) = delete;

    //==========================================================================
    // Message thread.
    void clear();
    Step getStep (int pattern, int row, int step) const noexcept;
    void setStep (int pattern, int row, int step, const Step& value);
    void clearPattern (int pattern);
    /** Copies every word and the length of one pattern onto another. */
    void copyPattern (int from, int to);
    void refreshAnySteps() noexcept;
    int rowForSound (int soundId, int key);
    juce::String chainText() const;
    void setChainText (const juce::String& text);
    void setFeel (const Feel& feel);
    Feel getFeel() const;
    void clearFeel() noexcept;
    /** Binds the row's key for playback and for the saved state together (-1..127). */
    void setRowKey (int row, int key) noexcept;

    juce::ValueTree toValueTree() const;
    void fromValueTree (const juce::ValueTree& tree);
    /** The state as one line of XML, rebuilt only after a change. */
    const juce::String& stateXml();

    //==========================================================================
    // Any thread.
    bool anySolo() const noexcept;
    /** Where a sixteenth of the timeline falls: through the chain, or in the shown pattern. */
    bool locate (std::int64_t sixteenth, int& pattern, int& step) const noexcept;

    //==========================================================================
    // Audio thread.
    int process (bool hostPlaying, double hostBeat, double samplesPerBeat, int numSamples, NoteEvent* events) noexcept;

    static int hitsForStep (const Step& step, std::int64_t sixteenth, int key, double swing, std::uint32_t seed,
                            Hit* out, const float* feel) noexcept;
    static double stepTime (std::int64_t sixteenth, double swing, const float* feel) noexcept;
    /** The chance test's draw in 0..1 for one seed, key and sixteenth. */
    static double chanceDraw (std::uint32_t seed, int key, std::int64_t sixteenth) noexcept;

    //==========================================================================
    // The model.
    std::atomic<std::uint32_t> steps[numPatterns][numRows][numSteps];
    std::array<std::atomic<int>, numRows> rowKey;
    std::array<int, numRows> rowSound {};
    std::array<int, numRows> rowKeyCopy {};
    std::array<std::atomic<int>, numPatterns> lengths;
    std::atomic<float> swing { 0.5f };
    std::atomic<int> showing { 0 };
    std::array<std::atomic<int>, 32> chain;
    std::atomic<int> chainLength { 0 };
    std::array<std::atomic<bool>, numRows> mute, solo;
    std::array<std::atomic<float>, numRows> rowSwing;
    std::atomic<bool> feelOn { false };
    std::array<std::atomic<float>, 16> feelShift, feelVel;
    juce::String feelName;
    std::atomic<std::uint32_t> seed { defaultSeed };
    std::atomic<bool> play { false }, withDaw { true }, restart { false }, anySteps { false };
    std::atomic<int> playingPattern { -1 }, playingStep { -1 };
    int changeCount = 0;
    juce::String grooveName;

private:
    void allNotesOff (NoteEvent* events) noexcept;
    void releaseNotesUntil (double t, double blockStart, double samplesPerBeat, int numSamples, NoteEvent* events) noexcept;
    void releaseNotesInBlock (double blockStart, double samplesPerBeat, int numSamples, NoteEvent* events) noexcept;
    bool emit (NoteEvent* events, int sample, int key, int velocity, bool on) noexcept;
    void endNote (NoteEvent* events, int key, int sample) noexcept;
    bool rowHasSteps (int row) const noexcept;

    juce::String stateText;
    int stateTextCount = -1;

    // Playback scratch: the audio thread's alone.
    std::array<PendingNote, maxPending> pending {};
    std::array<double, numRows> noteEnd {};
    std::array<bool, numRows> sounding {};
    std::array<int, numRows> lastOnSample {};
    int numSounding = 0;
    double lastEnd = 0, freePosition = 0;
    bool active = false, lastHostPlaying = false;
    int eventCount = 0;
};
} // namespace qv::steps
