// The KEYS tab: the seven chords of the key as chips that sound while held, and the key finder
// behind "find the key" (the chords or the tune played, as the player's key listener heard them).

#include "sampler/editor/chords/ChordsPage.h"

#include "sampler/drops/SoundKeys.h"

#include "chords/KeyFinding.h"
#include "chords/Naming.h"
#include "chords/Vocabulary.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "uikit/menus/Menus.h"

namespace qv::sampler
{
// Adds the seven chips hidden; resized() places them and decides whether they show.
void ChordsPage::buildKeys()
{
    for (int j = 0; j < 7; ++j)
    {
        auto* chip = keyChips.add (new chordspage::ChordChip());
        chip->getProperties().set ("hintName", "key chord");
        chip->getProperties().set ("hint", "a chord of the key: hold it to hear it");
        chip->onPress = [this, j] (bool down) { keyChipPressed (j, down); };
        addChildComponent (chip);
    }
}

// The notes of the key's chord on a degree counted from 0. The root is the degree's offset in the
// scale plus the key, above note 60: an offset of 7 in key 2 gives 7 + 2 + 60 = 69.
std::vector<int> ChordsPage::notesOfDegree (int degree) const
{
    const int key = parameterIndex ("chordkey"), scale = parameterIndex ("chordscale"), size = parameterIndex ("chordsize");
    // The scale's chordScale supplies the degrees, so a scale without seven notes still has seven
    // chords to show.
    const int c = juce::jlimit (0, 11, chords::scaleAt (scale).chordScale);
    const int note = chords::scaleAt (c).offsets[juce::jlimit (0, 6, degree)] + key + 60;
    return chords::keyChordNotes (key, scale, size, note);
}

void ChordsPage::refreshKeyChips()
{
    const int key = parameterIndex ("chordkey"), scale = parameterIndex ("chordscale"), size = parameterIndex ("chordsize");
    // The labels depend on these three values alone; anything else that comes to shape them must
    // join this comparison, or the chips would keep old names.
    if (key == labelledKey && scale == labelledScale && size == labelledSize)
        return;
    labelledKey = key;
    labelledScale = scale;
    labelledSize = size;
    for (int j = 0; j < keyChips.size(); ++j)
    {
        keyChips[j]->label = chords::spellChordInKey (chords::nameNotes (notesOfDegree (j)), key, scale);
        keyChips[j]->repaint();
    }
}

void ChordsPage::keyChipPressed (int degree, bool down)
{
    audition (notesOfDegree (degree), down);
    // An index outside the chips gives null, so only the lighting is skipped.
    if (auto* chip = keyChips[degree])
    {
        chip->lit = down;
        chip->repaint();
    }
}

juce::String ChordsPage::keyName (int root, int scale)
{
    return chords::spellForKey (chords::flatNoteName (root), chords::pitchClass (root)) + (scale == 1 ? " minor" : " major");
}

soundinfo::SoundKey ChordsPage::soundKey()
{
    // The picked sound's key, else the first sound of the kit that has one.
    const auto& list = processor.editing().list();
    // A negative pitchClass means that no key is known for the sound.
    if (const auto key = processor.kitEdits().keyOfZone (processor.editing().picked()); key.pitchClass >= 0)
        return key;
    for (int i = 0; i < list.size(); ++i)
        if (const auto key = processor.kitEdits().keyOfZone (i); key.pitchClass >= 0)
            return key;
    return {};
}

// Gathers candidates from what was played, offers them in a menu beside the sound's own key, and
// leaves the answer to keyMenuChosen.
void ChordsPage::findKey()
{
    const auto sound = soundKey();
    // Polled before the listener is read, so that what was played just now counts too.
    player.pollCatchers();
    std::vector<KeyCandidate> candidates;
    juce::StringArray labels;
    const auto& listener = player.keyListener;
    int root = 0, scale = 0;
    // Three chords or more that agree on a key give one candidate. Otherwise the notes heard are
    // ranked and the best three at most are offered, the first marked as most likely.
    if (listener.caught.size() >= 3 && chords::keyOfChords (listener.caught, root, scale))
    {
        candidates.push_back ({ root, scale });
        labels.add ("your chords: " + keyName (root, scale));
    }
    else
    {
        const auto guesses = chords::rankKeys (listener.history, player.msClock.load());
        for (size_t n = 0; n < guesses.size() && n < 3; ++n)
        {
            const auto& guess = guesses[n];
            candidates.push_back ({ guess.root, guess.scale });
            const auto name = keyName (guess.root, guess.scale);
            labels.add (n == 0 ? "your tune: " + name + "  (most likely)"
                               : "or " + name + (guess.relative ? "  (the same notes)" : ""));
        }
    }

    juce::PopupMenu menu;
    if (sound.pitchClass >= 0)
        menu.addItem (1, "the sound's key: " + soundinfo::keyLabel (sound, true).toLowerCase());
    else
        menu.addItem (1, "the sound's key: none clear", false);
    menu.addSeparator();
    if (candidates.empty())
        menu.addItem (2, "what you play: play a tune or a few chords first", false);
    // The ids are a contract with keyMenuChosen: 1 is the sound's key, 10 and up the candidates,
    // 99 listening again. With three candidates at most, 12 is the highest in use and 99 stays
    // clear. The labels run parallel to the candidates.
    for (int n = 0; n < (int) candidates.size(); ++n)
        menu.addItem (10 + n, labels[n]);
    if (! listener.history.empty())
        menu.addItem (99, "listen again (start a new tune)");
    juce::Component::SafePointer<ChordsPage> safe (this);
    // The menu answers later, when the page may be gone. Candidates and sound are copied, so the
    // choice means what the menu showed, whatever has been heard since.
    uikit::showMenu (menu, &findKeyButton, [safe, candidates, sound] (int result) {
        if (safe != nullptr)
            safe->keyMenuChosen (result, candidates, sound);
    });
}

void ChordsPage::keyMenuChosen (int result, const std::vector<KeyCandidate>& candidates, soundinfo::SoundKey sound)
{
    // Zero is a menu closed without a choice.
    if (result <= 0)
        return;
    if (result == 1 && sound.pitchClass >= 0)
    {
        setKey (sound.pitchClass, sound.minor ? 1 : 0);
        return;
    }
    if (result == 99)
    {
        player.keyListener.reset();
        status ("listening: play your tune");
        return;
    }
    // An id of 11 gives n = 1, the second candidate; ids below 10 turn negative and do nothing.
    const int n = result - 10;
    if (n >= 0 && n < (int) candidates.size())
        setKey (candidates[(size_t) n].root, candidates[(size_t) n].scale);
}

// Writes the key and scale parameters, where 1 is minor and 0 major.
void ChordsPage::setKey (int root, int scale)
{
    setParameterIndex ("chordkey", root);
    setParameterIndex ("chordscale", scale);
    status ("the key: " + juce::String (chords::flatNoteName (root)) + (scale == 1 ? " minor" : " major"));
    repaint();
}
} // namespace qv::sampler
