#pragma once

// The keys drawer under the chord/style player's panel (1120 x 224 design units), the UI kit's keys
// drawer with the player's own controls above the keys: four octaves of keys (36 to 84) lit while
// their note sounds, whoever plays it (the host, a keyboard, the progression or the mouse), marked
// by chord mode (the bass zone, the scale's notes, the chord each white key plays), with the
// chord sounding last named above them; the chords caught
// while "catch chords" is on, as pills to hear and drag out; the take ("rec take", its quantize
// grid and its drag handle); and the chords of the take (or else the caught chords) named in the
// key that fits them best, with a click that sets the instrument's key and scale to it.
//
// Dragged MIDI files are written into the temporary folder's "Ovlander chords": caught chords
// under their names, the take as "Ovlander take.mid". A file that cannot be written is removed
// and reported through onProblem, so the host never gets a partial file.
//
// Threading: message thread only. The sounding notes come from the chord player's published
// masks (atomics); the caught chords, the catch switch and the take are message-thread data of
// the processor; the keys play into the processor's lock-free keyboard state. Once settled, a
// tick allocates nothing.

#include "styleplayer/editor/SmallButtons.h"
#include "styleplayer/processor/OvlanderProcessor.h"
#include "uikit/keys/KeysDrawer.h"

#include <array>
#include <functional>
#include <memory>

namespace qv::styleplayer
{
class KeysDrawer : public uikit::KeysDrawer
{
public:
    static constexpr int designHeight = 224;
    static constexpr uikit::KeyStrip strip { 36, 84, 108.0f, 104.0f, 62.4f };
    static constexpr int lowestNote = strip.lowestNote, highestNote = strip.highestNote;
    static constexpr float pillVelocity = 0.8f;
    static constexpr const char* folderName = "Ovlander chords";

    explicit KeysDrawer (OvlanderProcessor& processor);
    ~KeysDrawer() override;

    void resized() override;

    static juce::Rectangle<float> keyRect (int note) { return strip.keyRect (note); }
    /** Black keys first, then white, in note order; left/top inside, right/bottom outside; -1 none. */
    static int noteAt (juce::Point<float> p) { return strip.noteAt (p); }

    void refreshPills();
    void refreshTakeControls();
    void analyseChords();
    juce::String suggestedKeyName() const;
    void applySuggestedKey();
    void setCatching (bool on);
    void clearCaught();
    void auditionPill (int index, bool down);
    /** The caught chord at index (every caught chord for -1) as a MIDI file; its full path, or
        empty when there is nothing to write or the file could not be written. */
    juce::String writeChordsMidiFile (int index);
    /** The take as "Ovlander take.mid"; empty while recording, without notes or on failure. */
    juce::String writeTakeMidiFile();
    void recClicked();
    void quantizeClicked();

    /** A short sentence for the panel's hint line (a file that could not be written). */
    std::function<void (const juce::String&)> onProblem;

    OvlanderProcessor& processor;
    juce::String playedChordName;
    uikit::Button catchButton { "catch chords" }, clearButton { "clear" }, recButton { "rec take" },
        quantizeButton { "16ths" };
    ChordPill takePill;
    juce::OwnedArray<ChordPill> chordPills;
    ChordPill dragAllPill;
    juce::String heldChordName;
    juce::StringArray keyChips, keyChipDegrees;
    int suggestedKey = -1, suggestedScale = 0;
    juce::uint64 analysisStamp = 0;
    int seenCatchVersion = -1;
    juce::Rectangle<int> keyButtonArea;
    int selectedPill = -1;
    juce::int64 chordStamp = -1;
    std::vector<int> pillAudition;
    const std::array<bool, 128>& keyShown = shown;

    /** Where the drag folder lives: the system's temporary folder. */
    juce::File dragRoot;
    /** The folder the drag files go to, "Ovlander chords" in dragRoot (created when missing). */
    juce::File dragFolder() const;

private:
    static Settings settingsFor (KeysDrawer& drawer);
    void tick (bool keysChanged);
    void paintAbove (juce::Graphics&);
    void paintKeyMarks (juce::Graphics&, int note, juce::Rectangle<float> body, bool lit);
    int param (int which) const noexcept;
    juce::uint64 analysisInputs() const noexcept;
    bool writeMidi (const juce::MidiFile& midi, const juce::File& file);
    std::atomic<float>* raw[5] {};
    std::vector<int> sounding; // reused: the tick allocates nothing once it has grown

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeysDrawer)
};
} // namespace qv::styleplayer
