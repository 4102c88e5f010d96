// The panel's construction, layout and the actions its controls call.

#include "ducker/editor/NebbitPanel.h"

#include "ducker/processor/NebbitParameters.h"

namespace qv::ducker
{
namespace
{
// Stores the hint as component properties, for controls such as the pill and the pup button whose
// hint is not set through a member or constructor.
void setHint (juce::Component& c, const juce::String& name, const juce::String& text)
{
    c.getProperties().set ("hintName", name);
    c.getProperties().set ("hint", text);
}

const char* const tabCaptions[] = { "duck", "profile" };
} // namespace

// Creates a knob bound to the parameter id and leaves it hidden until resized() shows it. The
// knobs map owns it and the returned pointer is only borrowed: a second call with the same id
// would replace the entry and destroy the first knob.
uikit::Knob* NebbitPanel::addKnob (const juce::String& id, const juce::String& caption, const juce::String& hintText)
{
    auto knob = std::make_unique<uikit::Knob> (processor.parameters(), id, caption, hintText);
    addChildComponent (*knob);
    auto* raw = knob.get();
    knobs[id] = std::move (knob);
    return raw;
}

// Builds and wires every control first and calls resized() last, because the layout dereferences
// the knobs and lowsSwitch and would meet null pointers if it ran before they were made.
NebbitPanel::NebbitPanel (NebbitProcessor& p)
    : uikit::Shell ({ "duck", "Nebbit", juce::Colour (accent), {} }, { p.parameters(), ids::bypass, p.history(), p.darkMode() }),
      processor (p),
      library (p),
      waveView (p),
      quickTrim (p),
      duckSee (p),
      seeView (&p.bassInRing(), p.bassOutRing(), [&p] { return p.getPreparedSampleRate(); }),
      rootNotesZone ("root notes", "the lowest note of the kick and of the bass: tune them together"),
      dipZone ("dip", "how far the bass dips now, and the deepest. Click to reset max"),
      presets (library, browserTraits())
{
    addKnob (ids::depth, "duck", "how far the bass dips under each kick")->makeBig();
    auto* trim = addKnob (ids::trim, "trim", "the bass's level. Match to profile sets it for you");
    trim->makeBig();
    trim->slider.getProperties().set ("bipolar", true);
    addKnob (ids::delay, "delay", "slide the bass 0 to 20 ms after the kick so their lows add up");
    addKnob (ids::length, "length", "how long the bass stays down after each kick");
    addKnob (ids::split, "low end", "what counts as low end, for the duck, the view and the meters");

    lowsSwitch = std::make_unique<uikit::Seg> (processor.parameters(), ids::lowsonly, "duck",
                                             "lows: only the bass's low end dips. All: the whole bass pumps", "LOWS", "ALL", true);
    addAndMakeVisible (*lowsSwitch);
    addAndMakeVisible (quickTrim);
    addAndMakeVisible (waveView);

    for (size_t i = 0; i < tabButtons.size(); ++i)
    {
        auto& t = tabButtons[i];
        t.caption = tabCaptions[i];
        t.fontHeight = 13.0f;
        t.framed = false;
        // The lambda captures i by value, since the loop variable is gone by the time a click
        // arrives.
        t.onClick = [this, i] { showTab (tabCaptions[i]); };
        addAndMakeVisible (t);
    }

    matchButton.on = true;
    matchButton.filled = true;
    matchButton.hint = "play kick and bass: it sets trim and duck to fit the profile";
    matchButton.onClick = [this] {
        // One button both starts and stops: state 1 with kind 2 is a running match, so the click
        // stops it. In any other state, a running learn included, it requests a match. The learn
        // button below mirrors this with kind 1.
        if (listenCache.state == 1 && listenCache.kind == 2)
            processor.requestStop();
        else
            processor.requestMatch();
        // Refreshes at once, so the readouts need not wait for the next regular update after the
        // click.
        refreshReadouts();
    };
    learnButton.hint = "on a reference's bass, its kick on the side chain: press, play 10 s";
    learnButton.onClick = [this] {
        if (listenCache.state == 1 && listenCache.kind == 1)
            processor.requestStop();
        else
            processor.requestLearn();
        refreshReadouts();
    };
    saveButton.hint = "keep these targets as your own profile";
    saveButton.onClick = [this] { askSaveProfile(); };
    for (auto* b : { &matchButton, &learnButton, &saveButton })
    {
        b->fontHeight = 10.0f;
        addChildComponent (*b);
    }

    profilePill.onLeft = [this] { stepProfile (-1); };
    profilePill.onRight = [this] { stepProfile (1); };
    profilePill.onMiddle = [this] { showProfileMenu(); };
    setHint (profilePill, "profile", "the balance to aim for: a genre, or one you learned from a track");
    addChildComponent (profilePill);

    addChildComponent (duckSee);
    seeView.mode = live::View::Waterfall;
    seeView.title = "THE BASS'S FREQUENCIES AS THEY MOVE, LIVE";
    seeView.flowLowHz = 25.0;
    seeView.flowHighHz = 16000.0;
    addChildComponent (seeView);
    seeButton.hint = "show what the control you're on is doing to the bass, live";
    addAndMakeVisible (seeButton);

    dipZone.onClick = [this] { resetDipMax(); };
    addAndMakeVisible (rootNotesZone);
    addAndMakeVisible (dipZone);

    pupView.product = mascot::View::ducker;
    addChildComponent (pupView);
    pupButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setHint (pupButton, "the pup", "turn the display into the pup: it ducks down as far as the bass does");
    addAndMakeVisible (pupButton);
    display.fillWhenLit = true;
    // Runs when the display switches view. The three rings are enabled only while the live view is
    // up, so the flag has to follow every change; resized() then swaps which view is visible.
    display.onChange = [this] (bool opened) {
        for (auto* ring : { &processor.bassInRing(), &processor.bassOutRing(), &processor.kickRing() })
            ring->enabled.exchange (display.live());
        if (opened)
            seeView.clearTraces();
        seeModeShown = -1;
        resized();
    };

    presets.mountIn (*this);

    // The stored tab must be read before the first resized(), which writes tab back to the
    // processor and would otherwise overwrite the saved choice. An empty value, as with no tab
    // saved yet, falls back to "DUCK".
    const auto stored = processor.getUiTab();
    tab = stored.isNotEmpty() ? stored : juce::String ("DUCK");
    reloadProfiles();
    refreshReadouts();
    resized();
}

NebbitPanel::~NebbitPanel()
{
    // The timer stops first, so no callback runs while the page is unmounted. The rings belong to
    // the processor, which outlives this panel, so they are switched off here or they would stay
    // enabled with no view reading them.
    stopTimer();
    presets.unmountFrom (*this);
    for (auto* ring : { &processor.bassInRing(), &processor.bassOutRing(), &processor.kickRing() })
        ring->enabled.exchange (false);
    about.close();
}

//==============================================================================
std::vector<juce::Component*> NebbitPanel::mainPageComponents()
{
    // Everything resized() hides while the preset page covers the panel. A control added to the
    // main page belongs in this list, and resized() must also set its visibility again below the
    // early return, or it would stay hidden once the page closes.
    std::vector<juce::Component*> out { lowsSwitch.get(), &quickTrim, &waveView, &duckSee, &seeView, &pupView,
                                        &matchButton, &learnButton, &saveButton, &profilePill, &rootNotesZone,
                                        &dipZone, &seeButton, &pupButton };
    for (auto& [id, knob] : knobs)
        out.push_back (knob.get());
    for (auto& t : tabButtons)
        out.push_back (&t);
    return out;
}

// Places and shows everything for the current tab, display view and preset page. It doubles as the
// single refresh after a state change, so showTab() and display.onChange only set their state and
// call it. It also saves the tab in the processor.
void NebbitPanel::resized()
{
    processor.setUiTab (tab);
    layoutHeader();
    seeButton.setBounds (800, 45, 98, 30);
    pupButton.setBounds (904, 43, 34, 34);

    // The header and its two buttons are placed before this test, so they have their bounds even
    // when the preset page takes over and the rest of the layout is skipped.
    if (presets.layOver (*this))
    {
        for (auto* c : mainPageComponents())
            c->setVisible (false);
        repaint();
        return;
    }

    for (juce::Component* c : { (juce::Component*) lowsSwitch.get(), (juce::Component*) &quickTrim,
                                (juce::Component*) &rootNotesZone, (juce::Component*) &dipZone,
                                (juce::Component*) &seeButton, (juce::Component*) &pupButton })
        c->setVisible (true);
    rootNotesZone.setBounds (870, 392, 112, 196);
    dipZone.setBounds (dipArea);

    // Four views share one rectangle and visibility picks between them: the display's own wave
    // view, the pup, or, when live, either the levels or the spectrum depending on
    // seeShowsSpectrum.
    const bool see = display.live(), pup = display.pup();
    waveView.setVisible (display.own());
    duckSee.setVisible (see && ! seeShowsSpectrum);
    seeView.setVisible (see && seeShowsSpectrum);
    pupView.setVisible (pup);
    for (juce::Component* c : { (juce::Component*) &duckSee, (juce::Component*) &seeView, (juce::Component*) &pupView,
                                (juce::Component*) &waveView })
        c->setBounds (272, 140, 576, 166);

    // Indexing the map with an id that addKnob() never received would insert a null entry, and the
    // dereference would then fail.
    auto& depth = *knobs[ids::depth];
    auto& trim = *knobs[ids::trim];
    depth.makeBig();
    depth.setBounds (51, 142, 160, 172);
    trim.makeBig();
    trim.setBounds (909, 142, 160, 172);
    depth.setVisible (true);
    trim.setVisible (true);
    lowsSwitch->setBounds (43, 418, 176, 44);
    quickTrim.setBounds (43, 544, 176, 44);

    // The two tabs are centred on the 1120 wide panel: 100 + 10 + 140 is 250, so they run from 435
    // to 685 around 560. A changed width or gap needs a new start value.
    int x = 435;
    const int widths[] = { 100, 140 };
    for (size_t i = 0; i < tabButtons.size(); ++i)
    {
        auto& t = tabButtons[i];
        t.setBounds (x, 346, widths[i], 36);
        x += widths[i] + 10;
        // Captions are lower case while tab is kept in upper case, so the caption is converted
        // before comparing.
        t.on = t.caption.toUpperCase() == tab;
        t.setVisible (true);
        t.repaint();
    }

    // Any tab other than "DUCK" shows the profile controls, as the two groups are exact opposites.
    // The three small knobs sit 138 apart, with the middle one on the panel's centre at 560.
    const bool duck = tab == "DUCK";
    const std::pair<const char*, int> small[] = { { ids::delay, 422 }, { ids::length, 560 }, { ids::split, 698 } };
    for (const auto& [id, cx] : small)
    {
        auto& k = *knobs[id];
        k.setVisible (duck);
        if (duck)
            k.place (cx, 440, 24);
    }
    for (juce::Component* c : { (juce::Component*) &matchButton, (juce::Component*) &learnButton,
                                (juce::Component*) &saveButton, (juce::Component*) &profilePill })
        c->setVisible (! duck);
    profilePill.setBounds (300, 388, 520, 52);
    matchButton.setBounds (300, 574, 240, 30);
    learnButton.setBounds (556, 574, 128, 30);
    saveButton.setBounds (696, 574, 124, 30);
    repaint();
}

//==============================================================================
void NebbitPanel::showTab (const juce::String& name)
{
    // Stored in upper case because resized() compares against "DUCK" and the upper-cased captions.
    tab = name.toUpperCase();
    // An open preset page has to close first, since while it covers the panel resized() hides the
    // very controls this tab should show.
    if (presets.isOpen())
        presets.setOpen (false);
    resized();
    repaint();
}

void NebbitPanel::resetDipMax()
{
    // Clears both the engine's running maximum and the panel's copy. With only the copy cleared,
    // the old maximum could come back from the engine; the repaint is limited to the dip readout.
    processor.engine().deepestDip.exchange (0.0f);
    dipMax = 0.0f;
    repaint (dipArea);
}

//==============================================================================
uikit::Hint NebbitPanel::shownHint() const
{
    // With no control's hint to show, the line falls back to a general one, which asks for the
    // side chain to be connected until a kick has been heard. Either way the preset page gets the
    // hint last and decides what is returned.
    if (hint.name.isEmpty())
        return presets.hintOver ({ "nebbit", {}, balance.kickHeard ? defaultHintText : "put it on the bass, kick on the sidechain" });
    return presets.hintOver (hint);
}

bool NebbitPanel::isInterestedInFileDrag (const juce::StringArray& files) { return presets.actions().wantsFiles (files); }

void NebbitPanel::filesDropped (const juce::StringArray& files, int, int)
{
    presets.importDropped (files);
}
} // namespace qv::ducker
