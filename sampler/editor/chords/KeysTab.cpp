#include "sampler/editor/chords/KeysTab.h"

#include "chords/KeyFinding.h"
#include "chords/Naming.h"
#include "chords/Theory.h"
#include "chords/Vocabulary.h"
#include "sampler/editor/Palettes.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/KitModes.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"
#include "uikit/menus/Menus.h"

namespace qv::sampler::chordspage
{
KeysTab::KeysTab (TabHost& h, chords::ProgressionPlayer& p, juce::AudioProcessorValueTreeState& tree,
                  const KitEditing& kitEditing, KitEdits& kitEdits, const KitModes& kitModes)
    : host (h), player (p), parameters (tree), editing (kitEditing), edits (kitEdits), modes (kitModes)
{
    for (int j = 0; j < 7; ++j)
    {
        auto* chip = chips.add (new ChordChip());
        chip->getProperties().set ("hintName", "key chord");
        chip->getProperties().set ("hint", "a chord of the key: hold it to hear it");
        chip->onPress = [this, j] (bool down) { chipPressed (j, down); };
        host.page().addChildComponent (chip);
    }

    findKeyButton.fontHeight = 8.5f;
    findKeyButton.framed = false;
    findKeyButton.hint = "the key of the sound picked, or of what you've just played";
    findKeyButton.onClick = [this] { findKey(); };
}

std::vector<int> KeysTab::notesOfDegree (int degree) const
{
    const int key = host.parameterIndex ("chordkey"), scale = host.parameterIndex ("chordscale"),
              size = host.parameterIndex ("chordsize");
    const int c = juce::jlimit (0, 11, chords::scaleAt (scale).chordScale);
    const int note = chords::scaleAt (c).offsets[juce::jlimit (0, 6, degree)] + key + 60;
    return chords::keyChordNotes (key, scale, size, note);
}

void KeysTab::refreshChips()
{
    const int key = host.parameterIndex ("chordkey"), scale = host.parameterIndex ("chordscale"),
              size = host.parameterIndex ("chordsize");
    if (key == labelledKey && scale == labelledScale && size == labelledSize)
        return;
    labelledKey = key;
    labelledScale = scale;
    labelledSize = size;
    for (int j = 0; j < chips.size(); ++j)
    {
        chips[j]->label = chords::spellChordInKey (chords::nameNotes (notesOfDegree (j)), key, scale);
        chips[j]->repaint();
    }
}

void KeysTab::chipPressed (int degree, bool down)
{
    host.audition (notesOfDegree (degree), down);
    if (auto* chip = chips[degree])
    {
        chip->lit = down;
        chip->repaint();
    }
}

void KeysTab::cancelPresses()
{
    for (auto* chip : chips)
        chip->cancelPress();
}

juce::String KeysTab::keyName (int root, int scale)
{
    return chords::spellForKey (chords::flatNoteName (root), chords::pitchClass (root)) + (scale == 1 ? " minor" : " major");
}

soundinfo::SoundKey KeysTab::soundKey()
{
    // The picked sound's key, else the first sound of the kit that has one.
    const auto& list = editing.list();
    if (const auto key = edits.keyOfZone (editing.picked()); key.pitchClass >= 0)
        return key;
    for (int i = 0; i < list.size(); ++i)
        if (const auto key = edits.keyOfZone (i); key.pitchClass >= 0)
            return key;
    return {};
}

void KeysTab::findKey()
{
    const auto sound = soundKey();
    player.pollCatchers();
    std::vector<KeyCandidate> candidates;
    juce::StringArray labels;
    const auto& listener = player.keyListener;
    int root = 0, scale = 0;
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
    for (int n = 0; n < (int) candidates.size(); ++n)
        menu.addItem (10 + n, labels[n]);
    if (! listener.history.empty())
        menu.addItem (99, "listen again (start a new tune)");
    // The tab lives as long as its page, so a page still there answers for it.
    juce::Component::SafePointer<juce::Component> safe (&host.page());
    uikit::showMenu (menu, &findKeyButton, [this, safe, candidates, sound] (int result) {
        if (safe != nullptr)
            keyMenuChosen (result, candidates, sound);
    });
}

void KeysTab::keyMenuChosen (int result, const std::vector<KeyCandidate>& candidates, soundinfo::SoundKey sound)
{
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
        host.status ("listening: play your tune");
        return;
    }
    const int n = result - 10;
    if (n >= 0 && n < (int) candidates.size())
        setKey (candidates[(size_t) n].root, candidates[(size_t) n].scale);
}

void KeysTab::setKey (int root, int scale)
{
    host.setParameterIndex ("chordkey", root);
    host.setParameterIndex ("chordscale", scale);
    host.status ("the key: " + juce::String (chords::flatNoteName (root)) + (scale == 1 ? " minor" : " major"));
    host.page().repaint();
}

juce::String KeysTab::playingChordName() const
{
    const auto notes = player.soundingNotes();
    if (notes.size() < 2)
        return {};
    return chords::spellChordInKey (chords::nameNotes (notes), host.parameterIndex ("chordkey"),
                                    host.parameterIndex ("chordscale"));
}

void KeysTab::layout (int w)
{
    refreshChips();
    const int c = (w - 36) / 7;
    const bool melodic = modes.hasMelodicSound();
    for (int j = 0; j < chips.size(); ++j)
    {
        chips[j]->setBounds (j * (c + 6), 136, c, 36);
        chips[j]->setVisible (melodic);
    }
}

void KeysTab::paint (juce::Graphics& g)
{
    auto& page = host.page();
    const auto& palette = kitui::paletteOf (&page);
    const float w = (float) page.getWidth();
    g.setColour (palette.field.withAlpha ((juce::uint8) 0x59));
    g.fillRoundedRectangle (0.0f, 36.0f, w, 64.0f, 10.0f);
    uikit::drawText (g, "PLAYING", { 14.0f, 44.0f, 80.0f, 14.0f }, uikit::monoFont (7.5f, 0.14f), palette.dim,
                   juce::Justification::centredLeft);
    const auto name = playingChordName();
    if (name.isNotEmpty())
        uikit::drawText (g, name, { 14.0f, 58.0f, w / 2.0f, 36.0f }, uikit::sansFont (30.0f, 0.0f), palette.text,
                       juce::Justification::centredLeft);
    else
        uikit::drawText (g, "-", { 14.0f, 58.0f, 200.0f, 36.0f }, uikit::sansFont (30.0f, 0.0f), palette.dim,
                       juce::Justification::centredLeft);

    const int key = host.parameterIndex ("chordkey"), scale = host.parameterIndex ("chordscale");
    const auto* scaleParam = parameters.getParameter ("chordscale");
    const auto keyLine = "KEY " + juce::String (chords::flatNoteName (key)) + " "
                         + (scaleParam != nullptr ? scaleParam->getCurrentValueAsText().toUpperCase() : juce::String());
    uikit::drawText (g, keyLine, { w / 2.0f, 44.0f, w / 2.0f - 14.0f, 20.0f }, uikit::monoFont (9.0f, 0.1f), palette.text,
                   juce::Justification::centredRight);

    // A name holding spaces is a list of notes, not a chord: it has no degree.
    if (const auto degree = chords::degreeName (name, key, scale); degree.isNotEmpty())
        uikit::drawText (g, "IN THE KEY: " + degree, { w / 2.0f, 70.0f, w / 2.0f - 14.0f, 18.0f }, uikit::monoFont (8.0f, 0.1f),
                       palette.dim, juce::Justification::centredRight);

    if (! modes.hasMelodicSound())
    {
        uikit::drawText (g, needsMelodic, { 0.0f, 130.0f, w, 40.0f }, uikit::monoFont (8.5f, 0.06f), palette.accent,
                       juce::Justification::centredLeft);
        return;
    }
    const auto& chosen = chords::scaleAt (scale);
    const auto caption = chosen.count == 7
                             ? juce::String ("THE KEY'S CHORDS: HOLD ONE TO HEAR IT")
                             : "THE " + chords::scaleNames()[juce::jlimit (0, 11, chosen.chordScale)].toUpperCase()
                                   + " SCALE'S CHORDS (IT HAS NONE OF ITS OWN): HOLD ONE";
    uikit::drawText (g, caption, { 0.0f, 112.0f, w, 16.0f }, uikit::monoFont (8.0f, 0.1f), palette.dim,
                   juce::Justification::centredLeft);
    for (int j = 0; j < chips.size(); ++j)
    {
        const auto r = chips[j]->getBounds().toFloat();
        uikit::drawText (g, juce::String (j + 1), { r.getX(), r.getBottom() + 4.0f, r.getWidth(), 12.0f },
                       uikit::monoFont (8.0f, 0.0f), palette.dim, juce::Justification::centred);
    }
}
} // namespace qv::sampler::chordspage
