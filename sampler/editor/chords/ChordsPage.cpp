#include "sampler/editor/chords/ChordsPage.h"

#include "chords/Naming.h"
#include "chords/player/ProgressionPlayer.h"
#include "sampler/editor/chords/ProgTimeline.h"
#include "sampler/processor/TembrixServices.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler
{
namespace
{
void setHint (juce::Component& c, const juce::String& name, const juce::String& hint)
{
    c.getProperties().set ("hintName", name);
    c.getProperties().set ("hint", hint);
}
} // namespace

ChordsPage::ChordsPage (TembrixServices p, const juce::File& progressionsFile, const juce::File& folder)
    : processor (p), player (p.progression()), dragFolder (folder)
{
    library.file = progressionsFile;
    library.load();

    buildFrame();
    buildKeys();
    buildProgression();
    buildLibrary();
    buildCatch();

    refreshLibrary();
    selectTab ("KEYS");
}

ChordsPage::~ChordsPage()
{
    stopTimer();
    // The chord held on a chip or heard from the menu must not outlive the page.
    if (auditionOn)
        audition ({}, false);
    player.ignoreNotes.clear();
    groupList.setModel (nullptr);
    progressionList.setModel (nullptr);
}

void ChordsPage::buildFrame()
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
        const juce::String caption (t[0]);
        b->onClick = [this, caption] { selectTab (caption); };
        addAndMakeVisible (b);
    }

    bindSwitch (modeSwitch, "chordmode", { "OFF", "ONE CHORD", "KEY CHORDS", "STAY IN KEY", "PROGRESSION" }, "chords",
                "each key: its note, a chord, its chord in the key, the progression");

    auto& tree = processor.parameters();
    const auto make = [&] (const char* id, const char* name, const char* hint, bool menu) {
        auto c = std::make_unique<chordspage::QuietChoice> (tree, id, name, hint, menu);
        c->onChange = [this] {
            refreshProgressionControls();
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

    findKeyButton.fontHeight = 8.5f;
    findKeyButton.framed = false;
    findKeyButton.hint = "the key of the sound picked, or of what you've just played";
    findKeyButton.onClick = [this] { findKey(); };

    strumKnob = std::make_unique<uikit::Knob> (tree, "strum", "strum", "each chord's notes one after another, low to high");
    humanizeKnob = std::make_unique<uikit::Knob> (tree, "humanize", "humanize",
                                                "a little looser, like hands: notes not quite together");

    for (juce::Component* c : { (juce::Component*) &modeSwitch, (juce::Component*) keyChoice.get(), (juce::Component*) &findKeyButton,
                                (juce::Component*) scaleChoice.get(), (juce::Component*) chordChoice.get(),
                                (juce::Component*) sizeChoice.get(), (juce::Component*) splitChoice.get(),
                                (juce::Component*) transposeChoice.get(), (juce::Component*) strumKnob.get(),
                                (juce::Component*) humanizeKnob.get() })
        settings.addAndMakeVisible (c);
    settings.onLayout = [this] { layoutSettings(); };
}

void ChordsPage::bindSwitch (uikit::Choice& s, const juce::String& paramId, const juce::StringArray& words,
                             const juce::String& hintName, const juce::String& hint)
{
    s.words = words;
    s.title = hintName;
    s.hint = hint;
    s.getProperties().set ("paramId", paramId);
    setHint (s, hintName, hint);
    s.getter = [this, paramId] { return parameterIndex (paramId); };
    juce::Component::SafePointer<uikit::Choice> safe (&s);
    s.setter = [this, paramId, safe] (int i) {
        setParameterIndex (paramId, i);
        if (safe != nullptr)
            safe->repaint();
        refreshProgressionControls();
    };
}

void ChordsPage::addButton (uikit::Button& b, const juce::String& hint, std::function<void()> click)
{
    b.hint = hint;
    b.fontHeight = 9.5f;
    b.onClick = std::move (click);
    addChildComponent (b);
}

bool ChordsPage::userNameTaken (const juce::String& name) const
{
    return std::any_of (library.userProgressions.begin(), library.userProgressions.end(),
                        [&name] (const chords::prog::Progression& p) { return p.name == name; });
}

juce::String ChordsPage::freeUserName (const juce::String& base) const
{
    return chords::prog::freeProgressionName (library.userProgressions, base);
}

void ChordsPage::selectTab (const juce::String& name)
{
    tab = name.toUpperCase();
    refreshLibrary();
    refreshCaughtChips();
    refreshProgressionControls();
    resized();
    repaint();
}

void ChordsPage::setParameterIndex (const juce::String& id, int index)
{
    auto* param = processor.parameters().getParameter (id);
    if (param == nullptr)
        return;
    param->beginChangeGesture();
    param->setValueNotifyingHost (param->convertTo0to1 ((float) index));
    param->endChangeGesture();
}

int ChordsPage::parameterIndex (const juce::String& id) const
{
    const auto* raw = processor.parameters().getRawParameterValue (id);
    return raw != nullptr ? juce::roundToInt (raw->load()) : 0;
}

juce::String ChordsPage::playingChordName() const
{
    const auto notes = player.soundingNotes();
    if (notes.size() < 2)
        return {};
    return chords::spellChordInKey (chords::nameNotes (notes), parameterIndex ("chordkey"), parameterIndex ("chordscale"));
}

void ChordsPage::status (const juce::String& text) const
{
    if (onStatus)
        onStatus (text);
}

//==============================================================================
void ChordsPage::audition (const std::vector<int>& notes, bool on)
{
    auto& a = player.audition;
    const int count = std::min<int> (8, (int) notes.size());
    for (int i = 0; i < count; ++i)
        a.notes[i].store (notes[(size_t) i]);
    a.count.store (on ? count : 0);
    a.on.store (on);
    a.version.fetch_add (1);
    auditionOn = on;
}

void ChordsPage::hearFor700ms (const std::vector<int>& notes)
{
    audition (notes, true);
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
    if (nowShowing == showing)
        return;
    showing = nowShowing;
    if (showing)
    {
        startTimer (50);
        return;
    }
    stopTimer();
    for (auto* chip : keyChips)
        chip->cancelPress();
    for (auto* chip : caughtChips)
        chip->cancelPress();
    if (auditionOn)
        audition ({}, false);
    player.ignoreNotes.clear();
}

void ChordsPage::timerCallback()
{
    player.pollCatchers();
    if (player.catchChanges != catchSeen)
        refreshCaughtChips();
    if (player.stoppedSignal.exchange (false) || parameterIndex ("chordmode") != modeShown)
        refreshProgressionControls();
    if (tab == "PROGRESSION" && timeline != nullptr)
        timeline->repaint();
    if (tab == "KEYS")
    {
        refreshKeyChips();
        const int w = getWidth(), h = getHeight();
        const int b = h < 100 ? h - 36 : 64;
        if (w > 0 && b > 0)
            repaint (0, 36, w, b);
    }
}
} // namespace qv::sampler
