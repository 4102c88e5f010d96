// The chords page's frame, KEYS and CATCH tabs on the starter kit: what each tab shows, the
// settings view as the panel places it, the key chips, the key finder's choices, the caught
// chips with their drag files read back, and takes recorded through the processor.

#include "sampler/tests/ChordsTestSupport.h"

#include "chords/Vocabulary.h"
#include "chords/player/MidiFiles.h"
#include "sampler/editor/chords/ProgTimeline.h"

namespace qv::sampler
{
namespace
{
using edtest::Rig;

/** The notes of a MIDI file's note-ons, in time order. */
std::vector<int> notesIn (const juce::File& file)
{
    juce::MidiFile midi;
    juce::String problem;
    std::vector<int> notes;
    if (! chords::prog::readMidiFile (file, midi, problem))
        return notes;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
            if (e->message.isNoteOn())
                notes.push_back (e->message.getNoteNumber());
    return notes;
}

/** Plays notes through the processor: each chord held for a beat at 120 bpm, then let go. */
void playChords (TembrixProcessor& p, const std::vector<std::vector<int>>& chordsPlayed)
{
    juce::AudioBuffer<float> buffer (2, 256);
    for (const auto& chord : chordsPlayed)
        for (int k = 0; k < 94; ++k) // about half a second
        {
            juce::MidiBuffer midi;
            for (const int n : chord)
                if (k == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), 0);
                else if (k == 90)
                    midi.addEvent (juce::MidiMessage::noteOff (1, n), 0);
            buffer.clear();
            p.processBlock (buffer, midi);
        }
}

std::vector<juce::Component*> shownControls (ChordsPage& page)
{
    std::vector<juce::Component*> out;
    for (auto* c : page.getChildren())
        if (c->isVisible() && ! page.tabButtons.contains (dynamic_cast<uikit::Button*> (c)))
            out.push_back (c);
    return out;
}
} // namespace

TEST (TembrixChordsPage, ANewPageOpensOnKeysAndEachTabShowsOnlyItsOwnControls)
{
    Rig rig;
    chordstest::OwnPage own (*rig.processor);
    auto& page = own.page;
    EXPECT_EQ (page.shownTab(), "KEYS");

    struct Case
    {
        const char* tab;
        std::vector<juce::Component*> shown;
    };
    auto& keys = page.keysTab();
    auto& prog = page.progressionTab();
    auto& library = page.libraryTab();
    auto& caught = page.catchTab();
    std::vector<juce::Component*> chips (keys.chips.begin(), keys.chips.end());
    const Case cases[] = {
        { "keys", chips },
        { "progression", { &prog.previousButton, &prog.pickButton, &prog.nextButton, &prog.favouriteButton, &prog.playButton,
                           &prog.onKeysButton, &prog.lengthButton, &prog.gridButton, &prog.dragMidiButton, &prog.bassSwitch,
                           &prog.feelSwitch, prog.withDawPill.get(), prog.oncePill.get(), prog.timeline.get() } },
        { "library", { &library.groupList, &library.progressionList, &library.importButton, &library.newFolderButton,
                       &library.fromOvlanderButton } },
        { "catch", { &caught.catchButton, &caught.clearButton, &caught.dragAllButton, &caught.takeButton, &caught.takeGridChoice,
                     &caught.dragTakeButton, &caught.asProgressionButton } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tab);
        page.tabButtons[0]->onClick();
        for (auto* b : page.tabButtons)
            if (b->caption == c.tab)
                b->onClick();
        EXPECT_EQ (page.shownTab(), juce::String (c.tab).toUpperCase());
        auto expected = c.shown;
        auto shown = shownControls (page);
        std::sort (shown.begin(), shown.end());
        std::sort (expected.begin(), expected.end());
        EXPECT_EQ (shown, expected);
        for (auto* b : page.tabButtons)
            EXPECT_NEAR (b->getAlpha(), b->caption == c.tab ? 1.0f : 0.55f, 0.01) << b->caption;
    }

    // The tabs follow their captions, four pixels apart.
    const auto& t = page.tabButtons;
    EXPECT_GT (t[1]->getWidth(), t[0]->getWidth());
    for (int i = 1; i < t.size(); ++i)
        EXPECT_EQ (t[i]->getX(), t[i - 1]->getRight() + 4);

    // The settings view as the panel places it: bass split and transpose take what is left.
    page.settings.setSize (612, 204);
    EXPECT_EQ (page.splitChoice->getWidth(), 168);
    EXPECT_EQ (page.transposeChoice->getWidth(), 168);
    EXPECT_EQ (page.settings.captions.size(), 7u);
}

TEST (TembrixChordsPage, TheKeyChipsNameTheChordsOfTheKey)
{
    Rig rig;
    chordstest::OwnPage own (*rig.processor);
    auto& page = own.page;
    struct Case
    {
        int key, scale;
        juce::StringArray names;
    };
    const Case cases[] = {
        { 0, 0, { "C", "Dm", "Em", "F", "G", "Am", "Bdim" } },
        { 2, 0, { "D", "Em", "F#m", "G", "A", "Bm", "C#dim" } },
        { 9, 1, { "Am", "Bdim", "C", "Dm", "Em", "F", "G" } },
    };
    for (const auto& c : cases)
    {
        page.keyChoice->setIndex (c.key);
        page.setParameterIndex ("chordscale", c.scale);
        page.setParameterIndex ("chordsize", 0);
        page.timerCallback(); // one tick shows a change of key
        juce::StringArray shown;
        for (auto* chip : page.keysTab().chips)
            shown.add (chip->label);
        EXPECT_EQ (shown, c.names) << c.key << " " << c.scale;
    }
    EXPECT_EQ (chordspage::KeysTab::keyName (6, 0), "Gb major");
    EXPECT_EQ (chordspage::KeysTab::keyName (3, 1), "Eb minor");

    // A scale of fewer notes labels its chord scale's chords.
    const int pentatonic = chords::scaleNames().indexOf ("Pentatonic Major");
    ASSERT_GE (pentatonic, 0);
    page.setParameterIndex ("chordkey", 0);
    page.setParameterIndex ("chordscale", pentatonic);
    page.keysTab().refreshChips();
    EXPECT_EQ (page.keysTab().chips[1]->label, "Dm");
}

TEST (TembrixChordsPage, TheKeyMenuSetsTheKeyItShowsAndListensAgain)
{
    Rig rig;
    auto& p = *rig.processor;
    chordstest::OwnPage own (p);
    auto& page = own.page;
    playChords (p, { { 62, 66, 69 }, { 67, 71, 74 }, { 69, 73, 76 } });
    p.progression().pollCatchers();
    EXPECT_FALSE (p.progression().keyListener.history.empty());

    page.keysTab().keyMenuChosen (10, { { 2, 0 } });
    EXPECT_EQ (page.parameterIndex ("chordkey"), 2);
    EXPECT_EQ (page.parameterIndex ("chordscale"), 0);
    EXPECT_EQ (own.statuses[own.statuses.size() - 1], "the key: D major");
    page.keysTab().keyMenuChosen (11, { { 2, 0 } }); // not among the choices shown
    page.keysTab().keyMenuChosen (0, { { 9, 1 } });  // dismissed
    EXPECT_EQ (page.parameterIndex ("chordkey"), 2);

    page.keysTab().keyMenuChosen (99, {});
    EXPECT_TRUE (p.progression().keyListener.history.empty());
    EXPECT_EQ (own.statuses[own.statuses.size() - 1], "listening: play your tune");

    // The sound's own key: the picked sound's, else the first of the kit's that has one.
    const int picked = p.editing().picked();
    ASSERT_GE (picked, 0);
    p.editing().editZone (picked, [] (Zone& z) { z.label = "Plain"; });
    for (int i = 0; i < p.editing().list().size(); ++i)
        if (i != picked)
            p.editing().editZone (i, [i] (Zone& z) { z.label = i == 1 ? "Pad F#m" : "Plain"; });
    auto sound = page.keysTab().soundKey();
    if (picked != 1 && p.editing().list().size() > 1)
    {
        EXPECT_EQ (sound.pitchClass, 6) << "the first sound of the kit that has a key";
        EXPECT_TRUE (sound.minor);
    }
    p.editing().editZone (picked, [] (Zone& z) { z.label = "Keys Eb"; z.label = "Keys Ebmaj"; });
    sound = page.keysTab().soundKey();
    EXPECT_EQ (sound.pitchClass, 3) << "the picked sound's own";
    EXPECT_FALSE (sound.minor);
    page.keysTab().keyMenuChosen (1, {}, sound);
    EXPECT_EQ (page.parameterIndex ("chordkey"), 3);
    EXPECT_EQ (page.parameterIndex ("chordscale"), 0);
}

TEST (TembrixChordsPage, CaughtChipsPickClearAndDragOutAsMidiFilesReadBack)
{
    Rig rig;
    auto& p = *rig.processor;
    chordstest::OwnPage own (p);
    auto& page = own.page;
    page.selectTab ("catch");
    page.catchTab().catchButton.onClick();
    EXPECT_TRUE (p.progression().catching);
    EXPECT_TRUE (page.catchTab().catchButton.on);
    playChords (p, { { 60, 64, 67 }, { 64, 67, 72 }, { 65, 69, 72 } });
    page.timerCallback();
    ASSERT_EQ (p.progression().catchList.caught.size(), 3u);
    EXPECT_EQ (page.catchTab().chips[1]->label, "C/E");
    EXPECT_TRUE (page.catchTab().chips[2]->isVisible());
    EXPECT_FALSE (page.catchTab().chips[3]->isVisible());

    // Pulled past the drag distance, a chip silences its chord and drags its own file.
    juce::String dragged;
    auto& chip = *page.catchTab().chips[1];
    chip.startExternalDrag = [&dragged] (const juce::String& path) {
        dragged = path;
        return true;
    };
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto event = [&] (juce::Point<float> at, bool dragging) {
        return juce::MouseEvent (source, at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &chip, &chip, juce::Time::getCurrentTime(),
                                 { 10.0f, 10.0f }, juce::Time::getCurrentTime(), 1, dragging);
    };
    chip.mouseDown (event ({ 10.0f, 10.0f }, false));
    EXPECT_TRUE (page.auditionSounding());
    chip.mouseDrag (event ({ 15.0f, 10.0f }, true));
    EXPECT_TRUE (dragged.isEmpty()) << "5 pixels is still a press";
    chip.mouseDrag (event ({ 16.0f, 10.0f }, true));
    EXPECT_FALSE (page.auditionSounding());
    ASSERT_TRUE (dragged.isNotEmpty());
    const juce::File file (dragged);
    EXPECT_EQ (file.getFileName(), "C over E.mid");
    EXPECT_EQ (file.getParentDirectory(), own.folder / "drags");
    EXPECT_EQ (notesIn (file), (std::vector<int> { 64, 67, 72 }));
    chip.mouseUp (event ({ 16.0f, 10.0f }, true));

    // The pick toggles on each press; "clear" then takes only the picked chord.
    EXPECT_EQ (page.catchTab().pickedCaught, 1);
    EXPECT_EQ (page.catchTab().clearButton.caption, "clear");
    page.catchTab().chipPressed (1, true);
    page.catchTab().chipPressed (1, false);
    EXPECT_EQ (page.catchTab().pickedCaught, -1);
    EXPECT_EQ (page.catchTab().clearButton.caption, "clear all");
    page.catchTab().chipPressed (0, true);
    page.catchTab().chipPressed (0, false);
    const auto all = juce::File (page.catchTab().allCaughtFile());
    EXPECT_EQ (all.getFileName(), "Chords.mid");
    EXPECT_EQ (notesIn (all), (std::vector<int> { 60, 64, 67, 64, 67, 72, 65, 69, 72 }));
    page.catchTab().clearButton.onClick();
    EXPECT_EQ (p.progression().catchList.caught, (std::vector<std::vector<int>> { { 64, 67, 72 }, { 65, 69, 72 } }));
    page.catchTab().clearButton.onClick();
    EXPECT_TRUE (p.progression().catchList.caught.empty());
    EXPECT_TRUE (page.catchTab().allCaughtFile().isEmpty());
    EXPECT_TRUE (page.catchTab().caughtChordFile (0).isEmpty());
}

TEST (TembrixChordsPage, TakesRecordWhatIsPlayedDragOutAndBecomeMyTakesInTurn)
{
    Rig rig;
    auto& p = *rig.processor;
    chordstest::OwnPage own (p);
    auto& page = own.page;
    page.catchTab().takeAsProgression();
    EXPECT_EQ (own.statuses[own.statuses.size() - 1], "no chords in the take yet");
    EXPECT_TRUE (page.shelf().library.userProgressions.empty());
    EXPECT_TRUE (page.catchTab().takeFile().isEmpty());

    for (const auto* name : { "My Take 1", "My Take 2" })
    {
        page.catchTab().takeButton.onClick();
        EXPECT_EQ (page.catchTab().takeButton.caption, "stop");
        EXPECT_EQ (own.statuses[own.statuses.size() - 1], "recording what you play");
        playChords (p, { { 60, 64, 67 }, { 65, 69, 72 } });
        p.progression().collectTakeEvents();
        page.catchTab().takeButton.onClick();
        EXPECT_EQ (page.catchTab().takeButton.caption, "take");
        EXPECT_EQ (own.statuses[own.statuses.size() - 1], "6 notes in the take: drag it, or make it a progression");

        const juce::File take (page.catchTab().takeFile());
        EXPECT_EQ (take.getFileName(), "Tembrix take.mid");
        EXPECT_EQ (notesIn (take), (std::vector<int> { 60, 64, 67, 65, 69, 72 }));

        page.catchTab().asProgressionButton.onClick();
        EXPECT_EQ (own.statuses[own.statuses.size() - 1], juce::String (name) + ": 2 chords, in yours");
        EXPECT_EQ (p.progression().progression.name, name);
        EXPECT_EQ (p.progression().progression.source, "take");
        ASSERT_GE (p.progression().progression.steps.size(), 2u);
        EXPECT_EQ (p.progression().progression.steps[0].notes, (std::vector<int> { 0, 4, 7 }));
    }
    // Both were saved.
    std::vector<chords::prog::Progression> stored;
    juce::StringArray favourites, folders;
    ASSERT_TRUE (chords::prog::readUserProgressions (page.shelf().library.file, stored, favourites, folders));
    ASSERT_EQ (stored.size(), 2u);
    EXPECT_EQ (stored[1].name, "My Take 2");
}
} // namespace qv::sampler

namespace qv::sampler
{
TEST (TembrixChordsPage, TheChordModeButtonShowsWhileAProgressionIsOnTheKeysAndGivesThemBack)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& room = panel.room ("chords button");
    auto* button = dynamic_cast<uikit::Button*> (room.getChildComponent (0));
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->caption, "progression on keys x");
    panel.timerCallback();
    EXPECT_FALSE (button->isVisible());

    auto* page = panel.chordsPage();
    ASSERT_NE (page, nullptr);
    page->progressionTab().onKeysButton.onClick();
    rig.processor->history().commit();
    EXPECT_EQ (page->parameterIndex ("chordmode"), 4);
    EXPECT_TRUE (page->progressionTab().onKeysButton.on);
    panel.timerCallback();
    EXPECT_TRUE (button->isVisible());

    button->onClick();
    EXPECT_EQ (page->parameterIndex ("chordmode"), 0);
    EXPECT_FALSE (button->isVisible());
    EXPECT_EQ (panel.statusLine().text(), "the keys play notes again");
    rig.processor->history().commit();
    rig.processor->history().undo();
    EXPECT_EQ (page->parameterIndex ("chordmode"), 4) << "one undo step";
}
} // namespace qv::sampler

namespace qv::sampler
{
// The MODE switch sits in the settings view, out of the page's own repaints. Drawn through a
// cached image (which only a repaint renews), it must follow every change of the chord mode
// made elsewhere: "on the keys", the panel's stop button, the host.
TEST (TembrixChordsPage, TheModeSwitchFollowsTheChordModeWhereverItChanges)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.showPage (PageId ("CHORDS"));
    auto* page = panel.chordsPage();
    ASSERT_NE (page, nullptr);
    auto& modeSwitch = page->modeSwitch;
    modeSwitch.setBufferedToImage (true);
    auto* stopButton = dynamic_cast<uikit::Button*> (panel.room ("chords button").getChildComponent (0));
    ASSERT_NE (stopButton, nullptr);
    auto* mode = rig.processor->parameters().getParameter ("chordmode");

    const auto lit = [&] (int word) {
        const auto image = page->settings.createComponentSnapshot (page->settings.getLocalBounds());
        const auto area = modeSwitch.getBoundsInParent();
        const int cell = area.getWidth() / 5;
        // The middle of the word's cell, above and below its text.
        const juce::Rectangle<int> middle (area.getX() + word * cell + cell / 4, area.getY() + 5, cell / 2, 4);
        return qtest::countNear (image, middle, panel.look.palette.accent, 30) > middle.getWidth() * middle.getHeight() / 2;
    };
    ASSERT_TRUE (lit (0)) << "OFF to begin with";

    struct Change { const char* what; std::function<void()> make; int shows; };
    const Change changes[] = {
        { "on the keys", [&] { page->progressionTab().onKeysButton.onClick(); }, 4 },
        { "the panel's stop button", [&] { stopButton->onClick(); }, 0 },
        { "the host", [&] { mode->setValueNotifyingHost (mode->convertTo0to1 (2.0f)); }, 2 },
    };
    for (const auto& c : changes)
    {
        c.make();
        page->timerCallback();
        ASSERT_EQ (page->parameterIndex ("chordmode"), c.shows) << c.what;
        EXPECT_TRUE (lit (c.shows)) << c.what << ": the switch still shows the mode before";
        for (int other = 0; other < 5; ++other)
            if (other != c.shows)
                EXPECT_FALSE (lit (other)) << c.what << ": word " << other << " stays lit";
    }
}
} // namespace qv::sampler
