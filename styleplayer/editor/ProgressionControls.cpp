// The progression bar, its menu and drag pill, and the PROGRESSIONS page's switches: building,
// what they do, where they sit and how they are captioned.

#include "styleplayer/editor/ProgressionControls.h"

#include "styleplayer/editor/ChordText.h"
#include "styleplayer/editor/PanelHints.h"
#include "styleplayer/editor/ProgressionImports.h"
#include "styleplayer/editor/ProgressionLibrary.h"
#include "styleplayer/editor/ProgressionRows.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::styleplayer
{
// Turns clicks on the progression's controls into parameter changes and library calls, then
// redraws captions and lights from what the parameters say. The add methods make the controls
// hidden children of the host, wire gives them their actions, and placeBar and layoutPage position
// and show them. A switch's handler writes no caption itself: it sets the parameter and calls
// onSwitched or onPlayOnKeysSwitched, and refreshSwitches reads the values back. refreshCurrent
// does the same for the bar from the processor's current progression.
ProgressionControls::ProgressionControls (PanelFrame& f, OvlanderProcessor& p, StepRow& row)
    : frame (f), processor (p), stepRow (row)
{
}

void ProgressionControls::addBar (juce::Component& host)
{
    setHint (progBar, "progression", "arrows: the next one. The name: all of them. The heart: a favourite");
    host.addChildComponent (progBar);
    setHint (progMenuButton, "progression", "save chords or a take, import MIDI, rename or delete");
    host.addChildComponent (progMenuButton);
    pill.label = "drag";
    pill.dragStyle = true;
    setHint (pill, "drag", "drag the progression onto a track: in your key, a chord per its beats");
    host.addChildComponent (pill);
}

void ProgressionControls::addSwitches (juce::Component& host)
{
    const HintedButton table[] = {
        { &playOnKeysButton, "play on the keys", "on: C plays the first chord, D the second... Off: keys as before", 11.0f },
        { &progKeyButton, "key", "the key it plays and drags in (the same as KEY on CHORDS)", 11.0f },
        { &progBassButton, "bass", "adds each chord's root underneath: on PLAY, on the keys and in DRAG", 11.0f },
        { &progFeelButton, "feel", "how PLAY and DRAG play it: held chords, or highlife chops", 11.0f },
        { &progDawButton, "with daw", "with the progression on, it plays in time with the DAW", 11.0f },
        { &progOnceButton, "once", "plays it one time, then stops: to record it at the cursor", 11.0f },
    };
    for (const auto& e : table)
        addHintedButton (host, e);
}

void ProgressionControls::addImportButton (juce::Component& host)
{
    addHintedButton (host, { &importButton, "import midi", "MIDI files of chords into yours (or drop them on the plugin)", 11.0f });
}

// The handlers keep references to library and imports and a pointer to a button of rows, so all
// three have to outlive the clicks, drags and refreshes that use them.
void ProgressionControls::wire (ProgressionLibrary& library, ProgressionImports& imports, ProgressionRows& rows)
{
    // Looks onSwitched up at each click rather than now, so the frame may set it before or after
    // wire, or leave it empty.
    const auto switched = [this] {
        if (onSwitched)
            onSwitched();
    };
    pill.makeDragFile = [&library] { return library.writeProgressionDragFile(); };
    // A toggle that remembers where it came from: mode 4 has the keys play the progression, and
    // another mode is stored before switching to it. From mode 2 a click stores 2 and sets 4, and
    // the next click sets 2 again. If the mode is 4 from the start, nothing has been stored yet
    // and the first click goes to 0.
    playOnKeysButton.onClick = [this] {
        const int m = intParam ("chordmode");
        int next = 4;
        if (m == 4)
            next = chordModeBeforeProgression == 4 ? 0 : chordModeBeforeProgression;
        else
            chordModeBeforeProgression = m;
        frame.setParam ("chordmode", (float) next);
        if (onPlayOnKeysSwitched)
            onPlayOnKeysSwitched();
    };
    // Menu ids run from 1 to 12 because a dismissed popup answers 0; the key is the id minus one,
    // so picking id 3 sets chordkey to 2.
    progKeyButton.onClick = [this, switched] {
        juce::PopupMenu menu;
        for (int k = 0; k < 12; ++k)
            menu.addItem (k + 1, text::flatName (k), true, k == intParam ("chordkey"));
        frame.showPopupMenu (menu, &progKeyButton, [this, switched] (int r) {
            if (r < 1 || r > 12)
                return;
            frame.setParam ("chordkey", (float) (r - 1));
            switched();
            frame.frameComponent().repaint();
        });
    };
    // Steps 0, 1, 2 and back to 0. The value is clamped first, so one out of range, say 5, counts
    // as 2 and goes to 0.
    progBassButton.onClick = [this, switched] {
        frame.setParam ("progbass", (float) ((juce::jlimit (0, 2, intParam ("progbass")) + 1) % 3));
        switched();
    };
    progFeelButton.onClick = [this, switched] {
        const int f = intParam ("progfeel");
        frame.setParam ("progfeel", f == 0 ? 1.0f : 0.0f);
        // Going to chops also turns the bass from off to root, but leaves a bass that is already
        // on as it is. Going back to hold does not touch the bass.
        if (f == 0 && intParam ("progbass") == 0)
            frame.setParam ("progbass", 1.0f);
        switched();
    };
    libraryDawButton = &rows.libraryDawButton;
    progDawButton.onClick = rows.libraryDawButton.onClick = [this, switched] {
        frame.flipParam ("progsync");
        switched();
    };
    progOnceButton.onClick = [this, switched] {
        frame.flipParam ("progonce");
        switched();
    };

    progBar.onStep = [this] (int delta) {
        const auto all = processor.allProgressions();
        if (all.empty())
            return;
        const auto& current = processor.currentProgression();
        // If the current progression is not in the list, b stays 0 and the step is taken from the
        // first entry.
        int b = 0;
        for (int i = 0; i < (int) all.size(); ++i)
            if (all[(size_t) i].genre == current.genre && all[(size_t) i].name == current.name)
                b = i;
        const int n = (int) all.size();
        // Adding n keeps the index from going negative at the left end: with 10 entries, b 0 and
        // delta -1 give 9, and from 9 a step of 1 wraps to 0.
        processor.setProgression (all[(size_t) ((n + b + delta) % n)]);
        refreshCurrent();
        stepRow.refreshLabels();
        frame.frameComponent().repaint();
    };
    progBar.onFavourite = [this] {
        const auto& current = processor.currentProgression();
        // The same genre/name key that refreshCurrent looks up for the heart; if the two were
        // built differently, the heart would not follow the click.
        const auto key = current.genre + "/" + current.name;
        auto& favourites = processor.library().favouriteProgressions;
        if (favourites.contains (key))
            favourites.removeString (key);
        else
            favourites.add (key);
        processor.saveUserProgressions();
        refreshCurrent();
    };
    progMenuButton.onClick = [&library] (const juce::MouseEvent&) { library.showProgressionMenu(); };
    progBar.onPick = [&library] { library.showProgressionPicker(); };
    importButton.onClick = rows.importMidiButton.onClick = [&imports] { imports.chooseMidiImport(); };
}

void ProgressionControls::hideControls()
{
    for (juce::Component* c : { (juce::Component*) &progBar, (juce::Component*) &pill, (juce::Component*) &progMenuButton,
                                (juce::Component*) &playOnKeysButton, (juce::Component*) &progKeyButton,
                                (juce::Component*) &progBassButton, (juce::Component*) &progFeelButton,
                                (juce::Component*) &progDawButton, (juce::Component*) &progOnceButton,
                                (juce::Component*) &importButton })
        c->setVisible (false);
}

void ProgressionControls::placeBar (juce::Rectangle<int> barBounds, int menuWidth)
{
    progBar.setBounds (barBounds);
    // The menu button and the pill have fixed x positions and take only y from barBounds, so the
    // bar has to end before 688, and a menuWidth over 38 would run into the pill at 726.
    progMenuButton.setBounds (688, barBounds.getY(), menuWidth, 30);
    pill.setBounds (726, barBounds.getY(), 74, 30);
    progBar.setVisible (true);
    progMenuButton.setVisible (true);
    pill.setVisible (true);
}

void ProgressionControls::layoutPage (std::vector<SectionHeader>& headers, std::vector<juce::Rectangle<int>>& separators)
{
    placeBar ({ 300, 396, 382, 30 }, 30);
    stepRow.setTop (440);
    const char* names[] = { "key", "bass", "feel", "with daw", "once", "grid", "length" };
    uikit::Button* switches[] = { &progKeyButton, &progBassButton, &progFeelButton, &progDawButton, &progOnceButton,
                                &stepRow.gridButton, &stepRow.lengthButton };
    for (int i = 0; i < 7; ++i)
    {
        // Seven columns share 500 pixels: x goes 300, 371, 443 and so on to 729. The separator at
        // x + 69 falls between the switch's right edge at x + 67 and the next column. names and
        // switches are paired by index, so a new switch needs an entry in both and new counts
        // here.
        const int x = 300 + juce::roundToInt (500.0 * i / 7.0);
        headers.push_back ({ { (float) x, 538.0f, 67.0f, 12.0f }, names[i] });
        switches[i]->fontHeight = 10.0f;
        switches[i]->setBounds (x, 550, 67, 24);
        switches[i]->setVisible (true);
        if (i < 6)
            separators.push_back ({ x + 69, 542, 1, 28 });
    }
    playOnKeysButton.fontHeight = importButton.fontHeight = 10.0f;
    playOnKeysButton.setBounds (300, 588, 172, 30);
    importButton.setBounds (480, 588, 96, 30);
    playOnKeysButton.setVisible (true);
    importButton.setVisible (true);
    stepRow.refreshLabels();
}

void ProgressionControls::paintPage (juce::Graphics& g, const uikit::Palette& palette)
{
    stepRow.paint (g);
    const float y0 = (float) playOnKeysButton.getY();
    const auto font = uikit::monoFont (8.0f, 0.04f);
    uikit::drawText (g, "DRAG: MOVE . EDGES: STRETCH", { 590.0f, y0, 210.0f, 15.0f }, font, palette.dim, juce::Justification::centredRight);
    uikit::drawText (g, "DOUBLE-CLICK: ADD", { 590.0f, y0 + 15.0f, 210.0f, 15.0f }, font, palette.dim, juce::Justification::centredRight);
}

void ProgressionControls::refreshCurrent()
{
    const auto& p = processor.currentProgression();
    const auto key = p.genre + "/" + p.name;
    const bool favourite = processor.library().favouriteProgressions.contains (key);
    const auto detail = p.genre == "Yours" ? juce::String ("yours") : p.genre.toLowerCase();
    // Repaints only on a difference, so frequent calls with an unchanged progression cost no
    // drawing.
    if (progBar.title != p.name || progBar.detail != detail || progBar.favourite != favourite)
    {
        progBar.title = p.name;
        progBar.detail = detail;
        progBar.favourite = favourite;
        progBar.repaint();
    }
}

void ProgressionControls::refreshSwitches()
{
    // Packs what the switches show into one number, each value in its own digit so that different
    // settings do not collide: key 2, bass 1, chops, sync off, once on and mode 4 give 9, 19, 38,
    // 77 and then 77 * 8 + 4 = 620. The early return below rests on it, so a value newly shown
    // here has to be folded in too, with a multiplier no smaller than its number of states.
    const int stamp = (((((intParam ("chordkey") * 4 + juce::jlimit (0, 2, intParam ("progbass"))) * 2 + (intParam ("progfeel") > 0 ? 1 : 0)) * 2
                         + (frame.paramValue ("progsync") > 0.5f ? 1 : 0)) * 2 + (frame.paramValue ("progonce") > 0.5f ? 1 : 0)) * 8)
                      + juce::jlimit (0, 7, intParam ("chordmode"));
    if (stamp == shownStamp)
        return;
    shownStamp = stamp;
    progKeyButton.caption = "key: " + text::flatName (intParam ("chordkey")).toLowerCase();
    static const char* const bass[] = { "bass: off", "bass: root", "bass: low" };
    progBassButton.caption = bass[juce::jlimit (0, 2, intParam ("progbass"))];
    progFeelButton.caption = intParam ("progfeel") > 0 ? "feel: chops" : "feel: hold";
    const bool sync = frame.paramValue ("progsync") > 0.5f;
    progDawButton.caption = sync ? "with daw: on" : "with daw: off";
    if (libraryDawButton != nullptr)
        libraryDawButton->caption = progDawButton.caption;
    progOnceButton.caption = frame.paramValue ("progonce") > 0.5f ? "once: on" : "once: off";
    frame.setSwitchLit (progDawButton, sync, false, juce::Colour());
    frame.setSwitchLit (progOnceButton, frame.paramValue ("progonce") > 0.5f, false, juce::Colour());
    frame.setSwitchLit (playOnKeysButton, intParam ("chordmode") == 4, false, juce::Colour());
    for (auto* b : { &progKeyButton, &progBassButton, &progFeelButton, &progDawButton, &progOnceButton, libraryDawButton })
        if (b != nullptr)
            b->repaint();
    if (frame.libraryShown()) // the tempo line says whether it plays in time with the DAW
        frame.frameComponent().repaint (836, 412, 260, 220);
}
} // namespace qv::styleplayer
