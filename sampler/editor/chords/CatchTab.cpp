/*
 * Lets the player's caught chords be heard, picked and dragged out as MIDI, and records a take
 * that can be dragged or turned into a progression. The chords, the take and the recording flags
 * live in the player and the progressions in the shelf; the tab itself keeps the picked index and
 * the change count it last drew. Actions alter that shared state first and then refresh the chips
 * or the host's controls. The controls are children of the host's page, where the layout places
 * and shows them.
 */
#include "sampler/editor/chords/CatchTab.h"

#include "chords/Naming.h"
#include "chords/player/MidiFiles.h"
#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler::chordspage
{
namespace
{
void show (juce::Component& c, int x, int y, int w, int h)
{
    c.setBounds (x, y, w, h);
    c.setVisible (true);
}
} // namespace

CatchTab::CatchTab (TabHost& h, ProgressionShelf& s, chords::ProgressionPlayer& p, const juce::File& folder)
    : host (h), shelf (s), player (p), dragFolder (folder)
{
    host.addButton (catchButton, "play chords: each one lands here to hear and drag", [this] { toggleCatching(); });
    host.addButton (clearButton, "the chord picked goes (none picked: all of them)", [this] { clearCaught(); });
    host.addButton (takeButton, "record what you play, as you play it, to drag onto a track", [this] { toggleTake(); });
    host.addButton (asProgressionButton, "the take's chords as a progression of yours", [this] { takeAsProgression(); });
    host.addButton (dragAllButton, "drag every chord caught onto a track, a bar each", {});
    host.addButton (dragTakeButton, "drag the take onto a track", {});
    // The file is built inside the callback, so it holds the chords or the take as they are when
    // it is asked for, not as they were at construction.
    dragAllButton.dragFile = [this] { return allCaughtFile(); };
    dragTakeButton.dragFile = [this] { return takeFile(); };

    takeGridChoice.words = { "AS PLAYED", "1/16", "1/8", "1/32" };
    takeGridChoice.title = "take";
    takeGridChoice.hint = "the take as played, or each note to the nearest step";
    takeGridChoice.getProperties().set ("hintName", "take");
    takeGridChoice.getProperties().set ("hint", takeGridChoice.hint);
    // The value is an index into the four words above, so 2 means "1/8". It is clamped on the way
    // in and out, and a stored 7 shows as 3.
    takeGridChoice.getter = [this] { return juce::jlimit (0, 3, player.takeGrid); };
    takeGridChoice.setter = [this] (int i) {
        player.takeGrid = juce::jlimit (0, 3, i);
        takeGridChoice.repaint();
    };
    host.page().addChildComponent (takeGridChoice);

    // The eight chips exist from the start and are bound to a position, not to a chord. Their
    // callbacks look the chord up when used and must check the index, since the list may be
    // shorter.
    for (int i = 0; i < 8; ++i)
    {
        auto* chip = chips.add (new ChordChip());
        chip->getProperties().set ("hintName", "caught");
        chip->getProperties().set ("hint", "click to hear it, drag it onto a track");
        chip->onPress = [this, i] (bool down) { chipPressed (i, down); };
        chip->makeDragFile = [this, i] { return caughtChordFile (i); };
        host.page().addChildComponent (chip);
    }
}

void CatchTab::refreshChips()
{
    // Records which state of the list is being drawn, so that a later change of the player's count
    // can be told apart.
    catchSeen = player.catchChanges;
    const int key = host.parameterIndex ("chordkey");
    const auto& caught = player.catchList.caught;
    for (int i = 0; i < chips.size(); ++i)
    {
        auto* chip = chips[i];
        chip->label = i < (int) caught.size() ? chords::spellForKey (chords::nameNotes (caught[(size_t) i]), key) : juce::String();
        chip->lit = i == pickedCaught;
        chip->repaint();
    }
    clearButton.caption = pickedCaught >= 0 && pickedCaught < (int) caught.size() ? "clear" : "clear all";
    clearButton.repaint();
    // The number of visible chips follows the list, so the page has to be laid out again, which
    // matters just while this tab shows.
    if (host.shownTab() == "CATCH")
        host.page().resized();
}

// A press sounds the chord and toggles its pick; the release ends the sound. Pressing the picked
// chip again unpicks it but still plays it.
void CatchTab::chipPressed (int index, bool down)
{
    if (! down)
    {
        // Ends the chord even when the list changed under the held chip (a state was loaded).
        player.ignoreNotes.clear();
        if (host.auditionSounding())
            host.audition ({}, false);
        return;
    }
    const auto& caught = player.catchList.caught;
    if (index < 0 || index >= (int) caught.size())
        return;
    // A copy, not a reference, so the notes survive if the list changes during the refresh or the
    // audition.
    const auto notes = caught[(size_t) index];
    pickedCaught = pickedCaught == index ? -1 : index;
    refreshChips();
    // The page's own chord is not caught again.
    player.ignoreNotes = notes;
    // Comes after ignoreNotes is set; the other way round, the chord could be caught before the
    // player knew to ignore it.
    host.audition (notes, true);
}

void CatchTab::cancelPresses()
{
    for (auto* chip : chips)
        chip->cancelPress();
}

juce::String CatchTab::caughtChordFile (int index)
{
    const auto& caught = player.catchList.caught;
    // An empty string stands for nothing to drag.
    if (index < 0 || index >= (int) caught.size())
        return {};
    const auto name = chords::nameNotes (caught[(size_t) index]);
    return midiDragFile (chords::chordsToMidiFile ({ caught[(size_t) index] }, player.tempo.load(), name), name, dragFolder);
}

juce::String CatchTab::allCaughtFile()
{
    const auto& caught = player.catchList.caught;
    if (caught.empty())
        return {};
    return midiDragFile (chords::chordsToMidiFile (caught, player.tempo.load(), "Chords"), "Chords", dragFolder);
}

juce::String CatchTab::takeFile()
{
    // Brings in the events still waiting in the player; without this the latest notes would be
    // missing from the file, or a fresh take would look empty.
    player.collectTakeEvents();
    if (player.take.notes.empty())
        return {};
    return midiDragFile (player.takeToMidiFile(), "Tembrix take", dragFolder);
}

void CatchTab::toggleCatching()
{
    player.catching = ! player.catching;
    host.refreshControls();
}

// Removes the picked chord, or all of them when the pick is absent or past the end.
void CatchTab::clearCaught()
{
    auto& caught = player.catchList.caught;
    if (pickedCaught >= 0 && pickedCaught < (int) caught.size())
        caught.erase (caught.begin() + pickedCaught);
    else
        caught.clear();
    // Counted before refreshChips, which notes the new count as already drawn.
    ++player.catchChanges;
    // The later chords move down one place, so a kept index would pick a neighbour: removing 1
    // from A, B, C leaves C at 1.
    pickedCaught = -1;
    refreshChips();
}

void CatchTab::toggleTake()
{
    if (player.recording.load())
    {
        const int notes = player.stopTake();
        host.status (juce::String (notes) + " notes in the take: drag it, or make it a progression");
    }
    else
    {
        player.clearTake(); // empties the take and its backlog, then records
        host.status ("recording what you play");
    }
    host.refreshControls();
}

void CatchTab::takeAsProgression()
{
    player.collectTakeEvents();
    int found = 0;
    // Groups the quantised notes, not the raw ones, and reports the number of chords through
    // found, which the closing status needs after steps has been moved away.
    auto steps = chords::prog::groupTimedNotes (player.quantizedTakeNotes(), host.parameterIndex ("chordkey"), &found);
    if (steps.empty())
    {
        host.status ("no chords in the take yet");
        return;
    }
    juce::String name = "My Take 1";
    // Takes the first free number: with "My Take 1" and "My Take 2" in use, the result is "My Take
    // 3".
    for (int n = 2; shelf.userNameTaken (name); ++n)
        name = "My Take " + juce::String (n);

    chords::prog::Progression p;
    p.genre = "Yours";
    p.name = name;
    p.steps = std::move (steps);
    p.source = "take";
    shelf.library.userProgressions.push_back (p);
    shelf.save();
    shelf.makeCurrent (p);
    // The index of the entry just appended, so it is valid only after the push_back: with three
    // progressions it is 2.
    shelf.currentUser = (int) shelf.library.userProgressions.size() - 1;
    host.refreshControls();
    host.status (name + ": " + juce::String (found) + " chords, in yours");
}

void CatchTab::refreshButtons()
{
    catchButton.on = catchButton.filled = player.catching;
    const bool recording = player.recording.load();
    takeButton.caption = recording ? "stop" : "take";
    takeButton.on = takeButton.filled = recording;
    // The same caption rule stands in refreshChips; change both together or the button's words
    // will depend on which ran last.
    clearButton.caption = pickedCaught >= 0 && pickedCaught < (int) player.catchList.caught.size() ? "clear" : "clear all";
    for (auto* b : { &catchButton, &takeButton, &clearButton })
        b->repaint();
}

void CatchTab::layout (int w, int h)
{
    // Integer division may leave a remainder, which the last button absorbs: width 301 gives 96,
    // 96 and 97 with gaps of 6.
    const int b = (w - 12) / 3;
    show (catchButton, 0, 40, b, 30);
    show (clearButton, b + 6, 40, b, 30);
    show (dragAllButton, 2 * b + 12, 40, w - 2 * b - 12, 30);
    const int e = (w - 18) / 4;
    int x = 0, y = 82;
    const int count = (int) player.catchList.caught.size();
    for (int i = 0; i < chips.size(); ++i)
    {
        chips[i]->setBounds (x, y, e, 36);
        chips[i]->setVisible (i < count);
        // Wraps when the next chip's right edge, x + 2e + 6, would pass the width by more than one
        // pixel. At width 300, e is 70 and the chips start at 0, 76, 152 and 228; after the fourth
        // the next would end at 374, so a new row begins 42 lower.
        if (w + 1 < x + 2 * e + 6)
        {
            x = 0;
            y += 42;
        }
        else
            x += e + 6;
    }
    show (takeButton, 0, h - 68, 150, 30);
    show (takeGridChoice, 156, h - 68, w - 156, 30);
    const int d = (w - 6) / 2;
    show (dragTakeButton, 0, h - 30, d, 30);
    show (asProgressionButton, d + 6, h - 30, w - d - 6, 30);
}

// The hint occupies the place of the first chips, so it is drawn only while nothing is caught. Its
// coordinates are those of the host's page.
void CatchTab::paint (juce::Graphics& g)
{
    if (! player.catchList.caught.empty())
        return;
    auto& page = host.page();
    const auto& palette = kitui::paletteOf (&page);
    uikit::drawText (g, player.catching ? "PLAY SOME CHORDS: EACH ONE LANDS HERE" : "CATCH CHORDS, THEN PLAY",
                   { 0.0f, 90.0f, (float) page.getWidth(), 30.0f }, uikit::monoFont (9.0f, 0.1f), palette.dim,
                   juce::Justification::centredLeft);
}
} // namespace qv::sampler::chordspage
