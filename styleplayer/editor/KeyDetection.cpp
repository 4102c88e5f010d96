// Finding the tune's key from what is played, its line in the key box and its menu.

#include "styleplayer/editor/KeyDetection.h"

#include "chords/Naming.h"
#include "chords/Theory.h"
#include "styleplayer/editor/ChordText.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::styleplayer
{
KeyDetection::KeyDetection (PanelFrame& f, OvlanderProcessor& p) : frame (f), processor (p) {}

void KeyDetection::update()
{
    auto& player = processor.chordPlayer();
    player.pollCatchers();
    // Both counters have to stand still for the work to be skipped. They start at -1 here, so
    // counters that start at 0 still get a first pass.
    if (player.listenerChanges == seenKeyListenerVersion && player.keyListener.changes == seenKeyListenerChanges)
        return;
    seenKeyListenerVersion = player.listenerChanges;
    seenKeyListenerChanges = player.keyListener.changes;

    const int oldKey = detectedKey, oldScale = detectedScale;
    const size_t oldGuesses = keyGuesses.size();
    keyGuesses.clear();
    const auto& caught = player.keyListener.caught;
    // Three caught chords are enough to ask for a definite key. The guesses stay empty on this
    // path, and the menu and the key line take an empty list to mean that the key is sure. If
    // keyOfChords finds none, the key detected before stays.
    if (caught.size() >= 3)
    {
        int root = -1, scale = 0;
        if (chords::keyOfChords (caught, root, scale))
        {
            detectedKey = root;
            detectedScale = scale;
        }
    }
    else
    {
        // With fewer chords the key is only ranked from the note history, and the front entry
        // stands as the detected key. No guesses leave it at -1, which means no key.
        detectedKey = -1;
        keyGuesses = chords::rankKeys (player.keyListener.history, player.msClock.load());
        if (! keyGuesses.empty())
        {
            detectedKey = keyGuesses.front().root;
            detectedScale = keyGuesses.front().scale;
        }
    }
    // The timer calls this often, so the line is repainted only when the key, the scale or the
    // number of guesses differs from before.
    if (detectedKey != oldKey || detectedScale != oldScale || keyGuesses.size() != oldGuesses)
        frame.frameComponent().repaint (lineArea().getIntersection (frame.frameComponent().getLocalBounds()));
}

void KeyDetection::showMenu()
{
    if (detectedKey < 0)
        return;
    if (keyGuesses.empty())
    {
        setKeyAndScale (detectedKey, detectedScale);
        return;
    }
    juce::PopupMenu menu;
    menu.addSectionHeader ("the key your tune is likely in");
    // Items are numbered from 1 because a JUCE menu reports 0 when it is dismissed;
    // applyMenuResult takes the 1 off again. 100 is kept for the restart item, so the guesses must
    // stay below it.
    for (int i = 0; i < (int) keyGuesses.size(); ++i)
    {
        const auto& guess = keyGuesses[(size_t) i];
        juce::String itemText = chords::spellForKey (text::flatName (guess.root), guess.root)
                                + (guess.scale == 1 ? " minor" : " major");
        if (i == 0)
            itemText << "  (most likely)";
        else if (guess.relative)
            itemText << "  (the same notes)";
        menu.addItem (i + 1, itemText, true, false);
    }
    menu.addSeparator();
    menu.addItem (100, "listen again (start a new tune)");
    // The result arrives later, when the window may be gone. The check covers the frame's
    // component, not this object, so this object must live at least as long as that component.
    juce::Component::SafePointer<juce::Component> safe (&frame.frameComponent());
    auto* keys = this;
    frame.showMenuAt (menu, nullptr, frame.frameComponent().localAreaToGlobal (lineArea()), [safe, keys] (int result) {
        if (safe != nullptr)
            keys->applyMenuResult (result);
    });
}

void KeyDetection::applyMenuResult (int result)
{
    if (result <= 0)
        return;
    if (result == 100)
    {
        processor.chordPlayer().keyListener.reset();
        detectedKey = -1;
        keyGuesses.clear();
        frame.frameComponent().repaint();
        return;
    }
    // The timer can rebuild the guesses while the menu is open, so the row is checked against the
    // list as it is now.
    if (result <= (int) keyGuesses.size())
        setKeyAndScale (keyGuesses[(size_t) result - 1].root, keyGuesses[(size_t) result - 1].scale);
}

void KeyDetection::setKeyAndScale (int keyNote, int scale)
{
    // t - 12 is the shift in semitones. If D (2) was found with transpose at 17, the shift is +5
    // and 2 - 5 = -3 wraps to 9, so the chord key becomes A and sounds as D.
    const int t = juce::jlimit (0, 24, intParam ("transpose"));
    frame.setParam ("chordkey", (float) chords::pitchClass (keyNote - (t - 12)));
    frame.setParam ("chordscale", (float) scale);
    frame.frameComponent().repaint();
}

void KeyDetection::paintKeyLine (juce::Graphics& g, const uikit::Palette& palette) const
{
    const int key = intParam ("chordkey"), scale = intParam ("chordscale"), s = text::transposeSemitones (frame.paramValue ("transpose"));
    juce::String caption, keyName, suffix;
    float size = 7.5f, kerning = 0.14f;
    juce::Colour colour = palette.dim;
    // The offer shows only when the found key differs from the one that sounds. The roots are
    // compared by pitch class, so octaves don't count: key 0 with a shift of 2 matches a found 2.
    // The scales are compared only as minor or not, since the setting has more scales than the two
    // the detection tells apart.
    if (detectedKey >= 0
        && (chords::pitchClass (detectedKey - (key + s)) != 0 || chords::isMinorScale (scale) != (detectedScale == 1)))
    {
        caption = keyGuesses.empty() ? "YOU'RE IN " : "LIKELY ";
        keyName = chords::spellForKey (chords::noteName (detectedKey), detectedKey).toUpperCase()
                  + (detectedScale == 1 ? " MINOR" : " MAJOR");
        suffix = keyGuesses.empty() ? ": CLICK TO SET KEY" : ": CLICK FOR MORE";
        size = 7.0f;
        kerning = 0.08f;
        colour = palette.accent;
    }
    else
    {
        caption = "CHORD  .  NUMBERS IN ";
        keyName = text::flatName (key + s).toUpperCase();
        if (scale == 1)
            keyName << " MINOR";
        else if (detectedKey >= 0)
            keyName << " MAJOR";
    }
    juce::AttributedString line;
    line.append (caption, uikit::monoFont (size, kerning), colour);
    line.append (keyName, uikit::sansFont (size + 4.5f, 0.02f), colour);
    line.append (suffix, uikit::monoFont (size, kerning), colour);
    line.setJustification (juce::Justification::centred);
    line.draw (g, { 27.0f, 439.0f, 208.0f, 18.0f });
}
} // namespace qv::styleplayer
