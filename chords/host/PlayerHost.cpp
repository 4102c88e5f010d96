/*
 * Joins a ProgressionPlayer and the user's progressions to an audio processor. The player reads
 * its settings through a lookup on the parameter tree, each block passes through it, and the
 * caller gets back a reference to the MIDI to play. savePlayerState and restorePlayerState carry
 * the caught chords, grid and current progression as properties of the state tree, and must agree
 * on ids and separators. The user's list lives in its own file, handled by UserProgressions, and
 * is not part of that state.
 */
#include "chords/host/PlayerHost.h"

#include "chords/Library.h"
#include "chords/Vocabulary.h"
#include "framework/params/ValueTexts.h"

namespace qv::chords
{
void addPlayerParameters (params::Layout& layout)
{
    params::addChoice (layout, "chordmode", "Chords", { "Off", "One Chord", "Key Chords", "Stay In Key", "Progression" }, 0);
    params::addChoice (layout, "chordtype", "Chord Type", chordTypeNames(), 3);
    params::addChoice (layout, "chordkey", "Key", { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" }, 0);
    params::addChoice (layout, "chordscale", "Scale", scaleNames(), 0);
    params::addChoice (layout, "chordsize", "Chord Size", { "Triad", "7th", "9th", "11th" }, 1);
    params::addBool (layout, "progsync", "Progression With DAW", true);
    params::addBool (layout, "progonce", "Progression Once", false);
    params::addChoice (layout, "progfeel", "Progression Feel", { "Hold", "Chops" }, 0);
    params::addChoice (layout, "progbass", "Progression Bass", { "Off", "Root", "Low Root" }, 0);
    params::addChoice (layout, "basssplit", "Bass Split", { "Off", "C0", "C1", "C2", "C3" }, 0);
    params::addFloat (layout, "strum", "Strum", { 0.0f, 1.0f }, 0.0f, params::percentText);
    params::addFloat (layout, "humanize", "Humanize", { 0.0f, 1.0f }, 0.0f, params::percentText);
    juce::StringArray semitones;
    // Index 12 is the entry "0", so the semitones are the index minus 12: index 0 is "-12" and
    // index 24 is "+12". juce::String writes the minus itself but no plus.
    for (int i = -12; i <= 12; ++i)
        semitones.add (i > 0 ? "+" + juce::String (i) : juce::String (i));
    params::addChoice (layout, "transpose", "Transpose", semitones, 12);
}

ProgressionPlayer::ParameterLookup parameterLookup (juce::AudioProcessorValueTreeState& tree)
{
    // The tree is captured by reference, so it must outlive the lookup and any player that holds
    // it.
    return [&tree] (const juce::String& id) { return tree.getRawParameterValue (id); };
}

PlayerHost::PlayerHost (juce::AudioProcessorValueTreeState& tree, const juce::File& progressionsFile)
    : player (parameterLookup (tree))
{
    user.file = progressionsFile;
    // A file that is refused does not stop construction: the lists stay empty and user.loadProblem
    // keeps the reason.
    user.load();
}

void PlayerHost::prepare (double sampleRate) noexcept
{
    player.prepare (sampleRate);
}

// The player runs in both cases, so its state keeps up while mpe is set. The result refers to the
// caller's buffer or to player.generated; nothing is copied.
const juce::MidiBuffer& PlayerHost::process (const juce::MidiBuffer& midi, int numSamples, juce::AudioPlayHead* playHead, bool mpe)
{
    player.process (midi, numSamples, playHead);
    return mpe ? midi : player.generated;
}

void PlayerHost::resetEngine() noexcept
{
    player.reset();
}

const juce::MidiBuffer& PlayerHost::processBypassed() noexcept
{
    player.bypass();
    return player.generated;
}

void PlayerHost::timerTick()
{
    player.collectTakeEvents();
}

void PlayerHost::saveState (juce::ValueTree& state) const { savePlayerState (player, state); }

void PlayerHost::restoreState (const juce::ValueTree& state) { restorePlayerState (player, state); }

void savePlayerState (const ProgressionPlayer& player, juce::ValueTree& state)
{
    juce::StringArray chords;
    // Notes are parted by spaces and chords by bars, as in "60 64 67|62 65 69".
    for (const auto& chord : player.catchList.caught)
    {
        juce::StringArray notes;
        for (int n : chord)
            notes.add (juce::String (n));
        chords.add (notes.joinIntoString (" "));
    }
    state.setProperty ("caught", chords.joinIntoString ("|"), nullptr);
    state.setProperty ("takeGrid", player.takeGrid, nullptr);
    state.setProperty ("progName", player.progression.genre + "/" + player.progression.name, nullptr);
    state.setProperty ("progSteps", prog::stepsToText (player.progression.steps), nullptr);
}

void restorePlayerState (ProgressionPlayer& player, const juce::ValueTree& state)
{
    auto& caught = player.catchList;
    // Cleared before anything is read, so a state without "caught" leaves an empty list instead of
    // the chords from before.
    caught.reset();
    juce::StringArray chords;
    chords.addTokens (state.getProperty ("caught").toString(), "|", "");
    for (const auto& text : chords)
    {
        juce::StringArray pieces;
        pieces.addTokens (text, " ", "");
        std::vector<int> chord;
        // Text that is no number reads as 0 and the rest is held to MIDI's range: "60 64 200"
        // becomes 60, 64, 127.
        for (const auto& p : pieces)
            if (p.isNotEmpty())
                chord.push_back (juce::jlimit (0, 127, p.getIntValue()));
        // Fewer than two notes make no chord, which also drops the empty pieces of a damaged or
        // blank text.
        if (chord.size() >= 2)
            caught.caught.push_back (std::move (chord));
    }
    // The catcher holds at most its last chords; a longer saved list keeps its newest.
    while (caught.caught.size() > (size_t) ChordCatcher::maxChords)
        caught.caught.erase (caught.caught.begin());

    // hasProperty tells a missing grid, which becomes 1, from a stored 0, which is kept.
    player.takeGrid = juce::jlimit (0, 3, state.hasProperty ("takeGrid") ? (int) state.getProperty ("takeGrid") : 1);

    const auto steps = prog::stepsFromText (state.getProperty ("progSteps").toString());
    // Without usable steps the player keeps the progression it has, unlike the catch list, which
    // has been replaced by now.
    if (! steps.empty())
    {
        const auto name = state.getProperty ("progName").toString();
        prog::Progression p;
        // Split at the first slash, so a name may hold slashes itself: "Pop/A/B" gives genre "Pop"
        // and name "A/B".
        p.genre = name.contains ("/") ? name.upToFirstOccurrenceOf ("/", false, false) : name;
        p.name = name.fromFirstOccurrenceOf ("/", false, false);
        p.steps = steps;
        player.setProgression (p);
    }
}

std::vector<prog::Progression> PlayerHost::allProgressions() const
{
    // A copy, so changes to the returned list reach neither the library nor the user's
    // progressions.
    auto all = prog::factoryLibrary();
    all.insert (all.end(), user.userProgressions.begin(), user.userProgressions.end());
    return all;
}

juce::String PlayerHost::saveUserProgressions()
{
    return user.save();
}

int PlayerHost::importProgressions (const juce::File& other, juce::String* problem)
{
    return user.importFrom (other, problem);
}
} // namespace qv::chords
