#pragma once

// What a product's processor does for its progression player, in one place: the thirteen
// parameters the player reads, the player built on the processor's parameter tree, the user
// progressions loaded at construction, the sample rate on prepare, the block's MIDI turned into
// the player's, the engine reset, the take drained on the processor's timer, and the player's
// part of the host state ("caught", "takeGrid", "progName", "progSteps").
//
// Threading: process, processBypassed and resetEngine run on the audio thread (reset also from prepare, while
// audio is stopped); prepare on the thread the host prepares on. Everything else is message
// thread: the product calls saveState and restoreState from the part of its state the message
// thread owns, because the catch list and the progression are message-thread data.

#include "chords/player/ProgressionPlayer.h"
#include "chords/host/UserProgressions.h"
#include "framework/params/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::chords
{
/** Declares "chordmode", "chordtype", "chordkey", "chordscale", "chordsize", "progsync",
    "progonce", "progfeel", "progbass", "basssplit", "strum", "humanize" and "transpose". */
void addPlayerParameters (params::Layout& layout);

/** The raw values of a parameter tree, by id; null for an id the tree does not have. */
ProgressionPlayer::ParameterLookup parameterLookup (juce::AudioProcessorValueTreeState& tree);

/** The player's part of a host state, for a product that holds a ProgressionPlayer of its own:
    "caught", "takeGrid", "progName" and "progSteps" (message thread, like PlayerHost's). */
void savePlayerState (const ProgressionPlayer& player, juce::ValueTree& state);
void restorePlayerState (ProgressionPlayer& player, const juce::ValueTree& state);

class PlayerHost
{
public:
    /** Builds the player on the tree and loads the user progressions from progressionsFile
        (an empty file: none, and saving says why). */
    PlayerHost (juce::AudioProcessorValueTreeState& tree, const juce::File& progressionsFile);

    void prepare (double sampleRate) noexcept;
    /** Runs the player over the block; the voice engine then plays what this returns: the
        player's MIDI, or the block's own when mpe is set (the player still hears the keys). */
    const juce::MidiBuffer& process (const juce::MidiBuffer& midi, int numSamples, juce::AudioPlayHead* playHead,
                                     bool mpe = false);
    /** The voice engine was reset: every held and sounding note forgotten, the progression stopped. */
    void resetEngine() noexcept;
    /** A bypassed block: what to send on instead of the player's MIDI (the note-offs of every
        note it left on, at the block's start), so nothing hangs downstream. */
    const juce::MidiBuffer& processBypassed() noexcept;
    /** The processor's timer, open page or not. */
    void timerTick();

    void saveState (juce::ValueTree& state) const;
    void restoreState (const juce::ValueTree& state);

    /** The factory library followed by the user's progressions. */
    std::vector<prog::Progression> allProgressions() const;
    /** Merges with what other instances saved and rewrites the file; empty, or a short sentence. */
    juce::String saveUserProgressions();
    /** The progressions of another product's list that are not here yet; saves. */
    int importProgressions (const juce::File& other, juce::String* problem = nullptr);

    ProgressionPlayer player;
    prog::UserProgressions user;

    JUCE_DECLARE_NON_COPYABLE (PlayerHost)
};
} // namespace qv::chords
