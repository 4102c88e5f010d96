#pragma once

// The KEYS tab: the band naming the chord that sounds and the key, the seven chords of the key
// as chips that sound while held, and the key finder behind "find the key" (the sound's own key,
// or the chords or the tune played, as the player's key listener heard them). The finder's
// button sits in the settings view, which the page places.
//
// Threading: message thread only.

#include "chords/player/ProgressionPlayer.h"
#include "sampler/drops/SoundKeys.h"
#include "sampler/editor/chords/DragControls.h"
#include "sampler/editor/chords/TabHost.h"
#include "uikit/Button.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace qv::sampler
{
class KitEditing;
class KitEdits;
class KitModes;
} // namespace qv::sampler

namespace qv::sampler::chordspage
{
class KeysTab
{
public:
    KeysTab (TabHost& host, chords::ProgressionPlayer& player, juce::AudioProcessorValueTreeState& parameters,
             const KitEditing& editing, KitEdits& edits, const KitModes& modes);

    struct KeyCandidate
    {
        int root = 0, scale = 0;
    };

    std::vector<int> notesOfDegree (int degree) const;
    /** Labels the chips again when the key, scale or size changed since they were labelled. */
    void refreshChips();
    void chipPressed (int degree, bool down);
    void findKey();
    void keyMenuChosen (int result, const std::vector<KeyCandidate>& candidates, soundinfo::SoundKey sound = {});
    /** The picked sound's musical key, else the first sound of the kit's that has one. */
    soundinfo::SoundKey soundKey();
    void setKey (int root, int scale);
    static juce::String keyName (int root, int scale);
    /** The chord the player sounds, spelled in the key; empty under two notes. */
    juce::String playingChordName() const;

    void layout (int width);
    void paint (juce::Graphics&);
    /** A chip held when the page goes out of sight lets go without a release. */
    void cancelPresses();

    juce::OwnedArray<ChordChip> chips;
    uikit::Button findKeyButton { "find the key" };

private:
    TabHost& host;
    chords::ProgressionPlayer& player;
    juce::AudioProcessorValueTreeState& parameters;
    const KitEditing& editing;
    KitEdits& edits;
    const KitModes& modes;
    int labelledKey = -1, labelledScale = -1, labelledSize = -1;

    JUCE_DECLARE_NON_COPYABLE (KeysTab)
};
} // namespace qv::sampler::chordspage
