/*
 * Joins the four chord tabs, the settings controls and the progression player. Tabs reach the page
 * as their host, for parameters, status text, name prompts and sounding chords. While the page is
 * showing, a timer drains the player's catchers and refreshes the parts that have changed; hiding
 * or destroying the page stops the timer and ends a chord still sounding. Chords to be heard pass
 * to the player through atomics, with a version number that is raised last.
 */
#include "sampler/editor/chords/ChordsPage.h"

#include "sampler/editor/chords/ProgTimeline.h"
#include "sampler/processor/TembrixServices.h"

namespace qv::sampler
{
// The order in the body matters: buildSettings takes a button from the keys tab, and selectTab
// refreshes the library, catch and progression tabs, so all four must exist before those calls.
ChordsPage::ChordsPage (TembrixServices p, const juce::File& progressionsFile, const juce::File& folder)
    : player (p.progression()),
      processor (p),
      dragFolder (folder),
      userShelf (player, progressionsFile, [this] (const juce::String& problem) { status (problem); })
{
    // The tabs add their controls to the page after the tab row, in this order.
    buildTabRow();
    chordspage::TabHost& host = *this;
    keys = std::make_unique<chordspage::KeysTab> (host, player, processor.parameters(), processor.editing(),
                                                  processor.kitEdits(), processor.modes());
    progression = std::make_unique<chordspage::ProgressionTab> (host, userShelf, player, processor.parameters(),
                                                                processor.modes(), dragFolder);
    library = std::make_unique<chordspage::LibraryTab> (host, userShelf, player, processor.modes());
    catching = std::make_unique<chordspage::CatchTab> (host, userShelf, player, dragFolder);
    buildSettings();

    refreshLibrary();
    selectTab ("KEYS");
}

ChordsPage::~ChordsPage()
{
    // No tick may reach the tabs while the page is being taken down.
    stopTimer();
    // The chord held on a chip or heard from the menu must not outlive the page.
    if (auditionOn)
        audition ({}, false);
    player.ignoreNotes.clear();
}

void ChordsPage::buildTabRow()
{
    static const char* const tabs[][2] = {
        { "keys", "what each key plays: its note, a chord, chords in a key" },
        { "progression", "a progression: pick it, play it, change its chords" },
        { "library", "every progression: styles, favourites, yours, and MIDI brought in" },
        { "catch", "catch the chords you play, record a take, drag them out" },
    };
    for (const auto& t : tabs)
    {
        auto* b = tabButtons.add (new uikit::Button (t[0]));
        b->hint = t[1];
        b->fontHeight = 9.5f;
        b->framed = false;
        // The lambda keeps its own copy of the caption, which is the name selectTab receives.
        const juce::String caption (t[0]);
        b->onClick = [this, caption] { selectTab (caption); };
        addAndMakeVisible (b);
    }
}

void ChordsPage::buildSettings()
{
    // The order of the labels gives the mode's values, 0 for OFF up to 4 for PROGRESSION. The
    // button that ends a progression on the keys tests for that 4, so a new label must not shift
    // it.
    bindSwitch (modeSwitch, "chordmode", { "OFF", "ONE CHORD", "KEY CHORDS", "STAY IN KEY", "PROGRESSION" }, "chords",
                "each key: its note, a chord, its chord in the key, the progression");

    auto& tree = processor.parameters();
    // The last argument picks the form: true opens a menu of the values, false steps through them
    // with arrows.
    const auto make = [&] (const char* id, const char* name, const char* hint, bool menu) {
        auto c = std::make_unique<chordspage::QuietChoice> (tree, id, name, hint, menu);
        c->onChange = [this] {
            refreshControls();
            repaint();
        };
        return c;
    };
    keyChoice = make ("chordkey", "key", "the key the chords are in", false);
    scaleChoice = make ("chordscale", "scale", "the scale the key chords come from", true);
    chordChoice = make ("chordtype", "chord", "the chord ONE CHORD plays on every key", false);
    sizeChoice = make ("chordsize", "size", "how many notes in each key chord", true);
    splitChoice = make ("basssplit", "bass split", "keys under it play one note each (a bass under the chords)", true);
    transposeChoice = make ("transpose", "transpose", "everything up or down, in semitones", false);

    strumKnob = std::make_unique<uikit::Knob> (tree, "strum", "strum", "each chord's notes one after another, low to high");
    humanizeKnob = std::make_unique<uikit::Knob> (tree, "humanize", "humanize",
                                                "a little looser, like hands: notes not quite together");

    // The casts give the list a single element type. The find key button is owned by the keys tab
    // but sits in the settings view beside the key choice.
    for (juce::Component* c : { (juce::Component*) &modeSwitch, (juce::Component*) keyChoice.get(),
                                (juce::Component*) &keys->findKeyButton, (juce::Component*) scaleChoice.get(),
                                (juce::Component*) chordChoice.get(), (juce::Component*) sizeChoice.get(),
                                (juce::Component*) splitChoice.get(), (juce::Component*) transposeChoice.get(),
                                (juce::Component*) strumKnob.get(), (juce::Component*) humanizeKnob.get() })
        settings.addAndMakeVisible (c);
    // Set after the controls exist, so no resize can lay out a control that has not been made.
    settings.onLayout = [this] { layoutSettings(); };
}

void ChordsPage::selectTab (const juce::String& name)
{
    // Buttons pass "keys" and the constructor passes "KEYS"; upper case makes both match the names
    // the timer compares with.
    tab = name.toUpperCase();
    refreshLibrary();
    // The chips are brought up to date before resized() below, so the layout works with the
    // current ones.
    catching->refreshChips();
    refreshControls();
    resized();
    repaint();
}

void ChordsPage::setParameterIndex (const juce::String& id, int index)
{
    auto* param = processor.parameters().getParameter (id);
    if (param == nullptr)
        return;
    // The value is sent inside a gesture so the host sees one complete change.
    // setValueNotifyingHost takes 0 to 1, hence the conversion: index 2 on a linear range of 0 to
    // 4 is sent as 0.5.
    param->beginChangeGesture();
    param->setValueNotifyingHost (param->convertTo0to1 ((float) index));
    param->endChangeGesture();
}

int ChordsPage::parameterIndex (const juce::String& id) const
{
    const auto* raw = processor.parameters().getRawParameterValue (id);
    // An unknown id reads as 0, which callers cannot tell from a real 0.
    return raw != nullptr ? juce::roundToInt (raw->load()) : 0;
}

void ChordsPage::status (const juce::String& text) const
{
    if (onStatus)
        onStatus (text);
}

bool ChordsPage::promptForName (const juce::String& title, const juce::String& message, const juce::String& button,
                                const juce::String& initial, std::function<void (const juce::String&)> onOk)
{
    // False tells the caller that nobody was asked and onOk will not come. True means that the
    // request was passed on, not that a name was given.
    if (! onPromptName)
        return false;
    onPromptName (title, message, button, initial, std::move (onOk));
    return true;
}

void ChordsPage::refreshControls()
{
    // Remembered so that the timer can notice a mode changed elsewhere, by the host for example,
    // and refresh then.
    modeShown = parameterIndex ("chordmode");
    progression->refresh (modeShown);
    catching->refreshButtons();
    // The switch lives in the settings view, which this page's repaint does not reach.
    modeSwitch.repaint();
    repaint();
}

void ChordsPage::refreshLibrary() { library->refresh(); }

bool ChordsPage::isInterestedInFileDrag (const juce::StringArray& files)
{
    return chordspage::LibraryTab::wantsFiles (files);
}

void ChordsPage::filesDropped (const juce::StringArray& files, int, int)
{
    library->reportImport (library->importMidiFiles (files));
}

//==============================================================================
void ChordsPage::audition (const std::vector<int>& notes, bool on)
{
    auto& a = player.audition;
    // Eight notes at most are passed on; of a chord of ten, the last two are dropped.
    const int count = std::min<int> (8, (int) notes.size());
    for (int i = 0; i < count; ++i)
        a.notes[i].store (notes[(size_t) i]);
    a.count.store (on ? count : 0);
    a.on.store (on);
    // Raised after the notes, count and on flag are stored, so a reader that sees the new version
    // also finds the values that belong to it.
    a.version.fetch_add (1);
    auditionOn = on;
}

void ChordsPage::hearFor700ms (const std::vector<int>& notes)
{
    audition (notes, true);
    // The version identifies this chord. If it is 5 here and another chord raises it to 6 within
    // the 700 ms, this release finds 6 and leaves that chord alone.
    const auto serial = player.audition.version.load();
    // A page closed meanwhile has already ended the chord (its destructor and its hiding do), and
    // the release stops with the page; a later chord of the page is not cut short by it.
    release.call (700, [this, serial] {
        if (auditionOn && player.audition.version.load() == serial)
            audition ({}, false);
    });
}

//==============================================================================
void ChordsPage::setShowing (bool nowShowing)
{
    // A repeated call with the same state does nothing, so it neither restarts the timer nor cuts
    // off a chord.
    if (nowShowing == showing)
        return;
    showing = nowShowing;
    if (showing)
    {
        startTimer (50);
        return;
    }
    stopTimer();
    // Held chips are let go first; the test of auditionOn after that ends a chord that is still
    // on, such as one heard from the menu.
    keys->cancelPresses();
    catching->cancelPresses();
    if (auditionOn)
        audition ({}, false);
    player.ignoreNotes.clear();
}

void ChordsPage::timerCallback()
{
    // Polled before the test below, so a chord taken from the catchers here shows on its chip in
    // the same tick.
    player.pollCatchers();
    if (catching->caughtChanged())
        catching->refreshChips();
    // exchange reads and clears the signal in one step, so a stop that arrives in between is not
    // lost. It stands first in the condition so that it is cleared even when the mode has changed
    // as well.
    if (player.stoppedSignal.exchange (false) || parameterIndex ("chordmode") != modeShown)
        refreshControls();
    if (tab == "PROGRESSION" && progression->timeline != nullptr)
        progression->timeline->repaint();
    if (tab == "KEYS")
    {
        keys->refreshChips();
        const int w = getWidth(), h = getHeight();
        // Limits the repaint to a strip that starts 36 down and is at most 64 high. A page 80 high
        // gives 44; one 30 high gives -6, and the test below skips it.
        const int b = h < 100 ? h - 36 : 64;
        if (w > 0 && b > 0)
            repaint (0, 36, w, b);
    }
}
} // namespace qv::sampler
