// The kick panel: construction, layout and what its controls do. Painting is in
// ThumporaPanelPaint.cpp, the 33 ms timer in ThumporaPanelTimer.cpp.

#include "kick/editor/ThumporaPanel.h"

#include "kick/editor/KickDrawing.h"
#include "kick/processor/FactoryPresets.h"

namespace qv::kick
{
const juce::StringArray ThumporaPanel::sectionNames { "sound", "top", "punch", "eq", "env" };

namespace
{
struct KnobEntry
{
    const char* id;
    const char* label;
    const char* hint;
};

// In construction order; the model tiles come after "clip" and the section buttons after "release".
const KnobEntry knobEntries[] = {
    { "tune", "tune", "the kick's note: match it to the song's key" },
    { "decay", "decay", "how long the body rings" },
    { "drop", "drop", "how far the pitch falls on each hit" },
    { "droptime", "drop time", "how fast it falls. Short = punchy" },
    { "drive", "weight", "thicker and heavier, still round" },
    { "sub", "sub", "a clean sine sub under the kick" },
    { "round", "round", "how soft the front of every hit is" },
    { "flat", "flat", "clear note (left) or a flat thud (right)" },
    { "glide", "glide", "bass mode: each note slides in from the one still ringing" },
    { "velsens", "velocity", "softer playing = softer kick" },
    { "toplevel", "level", "the soft knock on top" },
    { "bodylevel", "level", "the body and sub on their own, against the top" },
    { "toptone", "tone", "pitch / brightness of the knock" },
    { "topdecay", "decay", "how long the knock lasts" },
    { "topnoise", "noise", "tone (left) or a puff of noise (right)" },
    { "compamt", "amount", "more punch and sustain, same level" },
    { "compatk", "attack", "fast = fatter body, slow = more front" },
    { "comprel", "release", "how fast it lets go" },
    { "compratio", "ratio", "how hard it squeezes" },
    { "lsfreq", "low freq", "where low starts: it works below this" },
    { "lsgain", "low", "cut or lift the lows. Cutting clears room for the bass" },
    { "hsfreq", "high freq", "where high starts: it works above this" },
    { "hsgain", "high", "soften or brighten the top" },
    { "volume", "volume", "output level (never past 0 dbfs)" },
    { "clip", "clip", "saturate: thicker, warmer body + tail. The peak stays put" },
    { "attack", "attack", "how it fades in. 0 = the kick's own quick, rounded start" },
    { "sustain", "sustain", "bass mode: the level held while the key is down" },
    { "release", "release", "bass mode: how long it rings on after you let go of the key" },
};

void setHint (juce::Component& c, const juce::String& name, const juce::String& text)
{
    c.getProperties().set ("hintName", name);
    c.getProperties().set ("hint", text);
}
} // namespace

ThumporaPanel::ThumporaPanel (ThumporaProcessor& p)
    : uikit::Shell ({ "kick", "Thumpora", juce::Colour (accent), {} }, { p.parameters(), "bypass", p.history(), p.darkMode() }),
      processor (p),
      library (p),
      liveView (nullptr, p.ring(), [&p] { return p.getPreparedSampleRate(); }),
      page (library, kick::browserTraits())
{
    // Knobs, tiles, section buttons, pills, the mode switch, the hit pad, the pill's callbacks.
    buildKnobs();

    bodyMute = std::make_unique<uikit::Pill> (processor.parameters(), "bodymute", "mute",
                                            "silence the sound (body + sub) to hear the top on its own");
    topMute = std::make_unique<uikit::Pill> (processor.parameters(), "topmute", "mute",
                                           "silence the top to hear the sound on its own");
    tightPill = std::make_unique<uikit::Pill> (processor.parameters(), "tight", "mono",
                                             "bass mode: each note hits fresh and stops the last one");
    for (auto* pill : { bodyMute.get(), topMute.get(), tightPill.get() })
        addChildComponent (*pill);

    modeSwitch = std::make_unique<uikit::Seg> (processor.parameters(), "mode", "mode",
                                             "kick: every note the same kick. bass: your notes play the pitch", "KICK", "BASS");
    modeSwitch->split = 0.4f;
    modeSwitch->onChange = [this] (bool bass) { setParamValue ("decay", bass ? 1500.0f : 147.0f); };
    addAndMakeVisible (*modeSwitch);

    hitPad.onClick = [this] { hit(); };
    addAndMakeVisible (hitPad);

    page.onBackgroundMenu = [this] (const juce::MouseEvent& e) { mouseUp (e.getEventRelativeTo (this)); };
    addAndMakeVisible (meter);

    // Which kind of preset is loaded, then the preset page (hidden, its own controls inside) and
    // the pill.
    const auto name = processor.getPresetName();
    library.setUserPreset (kick::factoryIndexOf (name) < 0 && ThumporaProcessor::listUserPresets().contains (name));
    page.mountIn (*this);

    // The display band's views and buttons.
    addChildComponent (liveView);
    setHint (seeIt, "see it", "the kick, live, in place of the models. Click again for the models");
    seeIt.hint = "the kick, live, in place of the models. Click again for the models";
    addAndMakeVisible (seeIt);
    keysButton.fontHeight = 11.0f;
    keysButton.hint = "slide out a keyboard: shows every note played, click to play";
    setHint (keysButton, "keys", keysButton.hint);
    keysButton.onClick = [this] {
        if (onToggleKeys)
            onToggleKeys();
    };
    addAndMakeVisible (keysButton);
    pup.product = mascot::View::kick;
    addChildComponent (pup);
    setHint (pupFace, "the pup", "turn the display into the pup: it hops on every hit");
    pupFace.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (pupFace);
    display.liveCaption = "models";
    display.onChange = [this] (bool opened) {
        processor.ring().enabled.exchange (display.live());
        if (opened)
            liveView.clearTraces();
        resized();
        repaint();
    };
    liveView.mode = live::View::Waterfall;
    liveView.title = "THE KICK'S FREQUENCIES AS THEY MOVE, LIVE";
    liveView.hitMs = 600.0f;
    liveView.spectrumLowHz = 20.0;
    liveView.spectrumHighHz = 20000.0;
    liveView.flowLowHz = 25.0;
    liveView.flowHighHz = 10000.0;

    resized();

    midiLearn = uikit::MidiLearnUI::create (*this, processor, processor.midiLearner());
}

ThumporaPanel::~ThumporaPanel()
{
    stopTimer();
    page.unmountFrom (*this);
    processor.ring().enabled.store (false);
    midiLearn.reset();
    about.close();
}

void ThumporaPanel::buildKnobs()
{
    for (const auto& entry : knobEntries)
    {
        addKnob (entry.id, entry.label, entry.hint);
        if (juce::String (entry.id) == "clip")
            buildTiles();
        if (juce::String (entry.id) == "release")
            buildSections();
    }
    for (auto* id : { "lsgain", "hsgain" })
    {
        knob (id)->getProperties().set ("bipolar", true);
        knob (id)->slider.getProperties().set ("bipolar", true);
    }
}

void ThumporaPanel::buildTiles()
{
    const auto& looks = kick::modelLooks();
    for (int i = 0; i < 5; ++i)
    {
        const auto& l = looks[(size_t) i];
        auto tile = std::make_unique<uikit::ShapeButton> (l.caption, juce::String(), l.hint);
        tile->path = kick::modelIcon (l.fall, l.sweep, l.click);
        tile->getProperties().set ("paramId", "model");
        tile->onClick = [this, i] { pickModel (i); };
        addChildComponent (*tile);
        tiles[(size_t) i] = std::move (tile);
    }
}

void ThumporaPanel::buildSections()
{
    for (int i = 0; i < 5; ++i)
    {
        auto& b = sections[(size_t) i];
        b.caption = sectionNames[i];
        b.fontHeight = 13.0f;
        b.framed = false;
        b.onClick = [this, i] { pickSection (sectionNames[i]); };
        addAndMakeVisible (b);
    }
}

uikit::Knob& ThumporaPanel::addKnob (const juce::String& id, const juce::String& label, const juce::String& hintText)
{
    auto made = std::make_unique<uikit::Knob> (processor.parameters(), id, label, hintText);
    auto& k = *made;
    addChildComponent (k);
    knobs[id] = std::move (made); // a second knob of one id replaces (and deletes) the first
    return k;
}

uikit::Knob* ThumporaPanel::knob (const juce::String& id) const
{
    const auto it = knobs.find (id);
    return it != knobs.end() ? it->second.get() : nullptr;
}

void ThumporaPanel::placeKnob (const juce::String& id, int cx, int cy)
{
    if (auto* k = knob (id))
    {
        k->place (cx, cy, 24);
        k->setVisible (true);
    }
}

void ThumporaPanel::placeBigKnob (const juce::String& id, int cx)
{
    if (auto* k = knob (id))
    {
        k->getProperties().set ("big", true);
        k->makeBig();
        k->setBounds (cx - 80, 142, 160, 172);
        k->setVisible (true);
    }
}

void ThumporaPanel::placeKnobRow (const juce::StringArray& ids)
{
    const int n = ids.size();
    for (int i = 0; i < n; ++i)
        placeKnob (ids[i], 628 + 69 * (2 * i - n), 440);
}

//==============================================================================
void ThumporaPanel::resized()
{
    layoutHeader();

    for (auto& [id, k] : knobs)
        k->setVisible (false);
    for (auto* pill : { bodyMute.get(), topMute.get(), tightPill.get() })
        pill->setVisible (false);

    const bool open = page.layOver (*this);
    modeSwitch->setVisible (! open);
    hitPad.setVisible (! open);
    meter.setVisible (! open);
    for (auto& t : tiles)
        t->setVisible (! open && display.own());
    liveView.setVisible (! open && display.live());
    pup.setVisible (! open && display.pup());
    for (auto* c : std::initializer_list<juce::Component*> { &seeIt, &pupFace, &keysButton })
        c->setVisible (! open);
    for (auto& s : sections)
        s.setVisible (! open);

    keysButton.setBounds (27, 640, 208, 30);
    liveView.setBounds (272, 136, 576, 170);
    pup.setBounds (272, 136, 576, 170);
    seeIt.setBounds (800, 45, 98, 30);
    pupFace.setBounds (904, 43, 34, 34);

    if (open)
        return;

    placeBigKnob ("tune", 131);
    placeBigKnob ("decay", 989);
    const int model = (int) value ("model");
    for (int i = 0; i < 5; ++i)
    {
        tiles[(size_t) i]->setBounds (272 + 118 * i, 172, 104, 104);
        tiles[(size_t) i]->selected = i == model;
    }
    modeSwitch->setBounds (27, 418, 208, 44);
    tightPill->setBounds (81, 474, 100, 30);
    tightPill->setVisible (true);
    hitPad.setBounds (27, 544, 208, 44);
    placeKnob ("volume", 930, 440);
    placeKnob ("clip", 930, 566);
    meter.setBounds (1000, 402, 100, 224);

    const int widths[] = { 112, 76, 112, 64, 74 };
    int x = 321;
    for (int i = 0; i < 5; ++i)
    {
        auto& b = sections[(size_t) i];
        b.setBounds (x, 346, widths[i], 36);
        b.on = b.caption.toUpperCase() == section;
        b.repaint();
        x += widths[i] + 10;
    }

    if (section == "SOUND")
    {
        const char* top[] = { "drop", "droptime", "drive", "sub", "bodylevel" };
        for (int i = 0; i < 5; ++i)
            placeKnob (top[i], knobColumnX (i), 440);
        const char* bottom[] = { "round", "flat", "glide", "velsens" };
        for (int i = 0; i < 4; ++i)
            placeKnob (bottom[i], knobColumnX (i), 566);
        bodyMute->setBounds (747, 552, 66, 28);
        bodyMute->setVisible (true);
    }
    else if (section == "TOP")
    {
        const char* ids[] = { "toptone", "topdecay", "topnoise", "toplevel" };
        for (int i = 0; i < 4; ++i)
            placeKnob (ids[i], knobColumnX (i), 440);
        topMute->setBounds (747, 426, 66, 28);
        topMute->setVisible (true);
    }
    else if (section == "PUNCH")
    {
        placeKnobRow ({ "compamt", "compatk", "comprel", "compratio" });
    }
    else if (section == "ENV")
    {
        placeKnobRow ({ "attack", "sustain", "release" });
    }
    else
    {
        placeKnobRow ({ "lsfreq", "lsgain", "hsfreq", "hsgain" });
    }
}

//==============================================================================
void ThumporaPanel::pickSection (const juce::String& name)
{
    section = name.toUpperCase();
    if (page.isOpen())
        page.setOpen (false); // relays out and repaints
    resized();
    repaint();
}

void ThumporaPanel::setParamValue (const juce::String& id, float plainValue)
{
    auto* param = processor.parameters().getParameter (id);
    if (param == nullptr)
        return;
    const auto& range = param->getNormalisableRange();
    param->beginChangeGesture();
    param->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
    param->endChangeGesture();
}

void ThumporaPanel::pickModel (int index)
{
    setParamValue ("model", (float) index);
    display.follow();

    struct Settings { float round, decay; };
    static const Settings settings[] = { { 0.5f, 147.0f }, { 0.0f, 125.0f }, { -1.0f, -1.0f }, { -1.0f, -1.0f }, { 1.0f, 175.0f } };
    const auto& s = settings[juce::jlimit (0, 4, index)];
    if (s.round >= 0.0f)
        setParamValue ("round", s.round);
    if (s.decay > 0.0f && value ("mode") < 0.5f)
        setParamValue ("decay", s.decay);
    resized();
}

void ThumporaPanel::hit()
{
    processor.hitRequested().exchange (true);
}

void ThumporaPanel::revealPresets()
{
    page.actions().revealCurrent();
}

void ThumporaPanel::stopAllSound()
{
    processor.resetRequested().exchange (true);
    processor.keyboardState().allNotesOff (0);
}

void ThumporaPanel::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu() || (e.eventComponent != this && e.eventComponent != &page))
        return;
    juce::PopupMenu menu;
    menu.addItem (1, "stop all sound");
    menu.setLookAndFeel (&look);
    juce::Component::SafePointer<ThumporaPanel> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), [safe] (int answer) {
        if (safe != nullptr && answer == 1)
            safe->stopAllSound();
    });
}

bool ThumporaPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    return page.actions().wantsFiles (files);
}

void ThumporaPanel::filesDropped (const juce::StringArray& files, int, int)
{
    page.importDropped (files);
    repaint (hintBox);
}

uikit::Hint ThumporaPanel::shownHint() const
{
    return page.hintOver (Shell::shownHint());
}

juce::String ThumporaPanel::pupText (float shownPeak)
{
    if (shownPeak <= 0.003f)
        return "PRESS HIT OR PLAY A NOTE";
    const float db = juce::jmax (-100.0f, 20.0f * std::log10 (shownPeak));
    return "THUMP  " + juce::String (db, 1) + " DB";
}
} // namespace qv::kick
