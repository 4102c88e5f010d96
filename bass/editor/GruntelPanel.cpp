// The bass panel's frame: it builds its areas and chrome, links the areas to each other, answers
// the mouse, menus and drops, switches views and pages, and lays itself out. The 33 ms refresh is
// in GruntelPanelTimer.cpp.

#include "bass/editor/GruntelPanel.h"

#include "bass/editor/BandSplitView.h"
#include "bass/editor/FitView.h"
#include "bass/editor/MacrosUi.h"
#include "bass/processor/FactoryPresets.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"
#include "uikit/menus/Menus.h"

namespace qv::bass
{
namespace
{
// One wave button. A value of zero or more is what a click writes to o1wave and o2wave; a negative
// one switches dxmode on and leaves both waves as they are.
struct Wave
{
    const char* name;
    int value;
};
// The buttons are made in this order, and refreshWaveButtons() pairs waveShapes[i] with
// waveButtons[i] by index. Both layouts step a fixed distance per entry, so a sixth one would run
// past the room of five.
const Wave waveShapes[] = { { "saw", 2 }, { "square", 3 }, { "shark", 1 }, { "sine", 6 }, { "fm", -1 } };
} // namespace

GruntelPanel::GruntelPanel (GruntelProcessor& p)
    : uikit::Shell ({ "bass", "Gruntel", juce::Colour (accent), {} },
                  { p.parameters(), "bypass", p.history(), p.darkMode() }),
      processor (p),
      controlsPart (p.parameters(), *this,
                    { [this] (const char* id) { return value (id); },
                      [this] (const juce::String& id, float v) { setParamPlain (id, v); },
                      [this] (int m) { macrosPart.addMacroButtons (m); },
                      [this] (int l) { modulationPart.addLfoButtons (l); } }),
      modulationPart (p, *this, controlsPart.knobs, modulationLinks()),
      stepsPart (p, *this,
                 { [this] (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> answer) {
                      showPanelMenu (std::move (menu), target, std::move (answer));
                  },
                   [this] { return view == allControls; } }),
      macrosPart (p, *this, controlsPart.knobs, macrosLinks()),
      face (p, [this] (const char* id) { return value (id); }, macrosPart)
{
    // The callbacks given to controlsPart reach into macrosPart and modulationPart, so its
    // controls are built in the body, once all members exist.
    controlsPart.build();
    buildButtons();

    mountPresets();

    octaveStepper = std::make_unique<uikit::Stepper> (p.parameters(), "octave", "octave",
                                                    "move everything up or down. Presets leave it alone");
    addAndMakeVisible (*octaveStepper);
    addChildComponent (meter);

    centrePart.mount();

    keysButton.fontHeight = 11.0f;
    bassui::setHint (keysButton, "keys", "slide out a keyboard: shows every note played, click to play");
    keysButton.onClick = [this] {
        if (onToggleKeys)
            onToggleKeys();
    };
    addAndMakeVisible (keysButton);

    centrePart.mountLayerButton();
    fitButton.on = fitButton.filled = true;
    bassui::setHint (fitButton, "fit to my bass", "listens to both through the loop, then sets under, align and level");
    fitButton.onClick = [this] { requestFit(); };
    addChildComponent (fitButton);

    fmMode = isFmMode();
    // Both start from the stored choice, which is simple or all controls, so the presets page has
    // a view to return to from the start.
    view = lastView = processor.window().simpleView.load() ? simple : allControls;

    midiLearn = uikit::MidiLearnUI::create (*this, processor, processor.midiLearner());
    // The macro knobs (rename, macro sets) and the knobs with modulation items keep their right
    // click for the panel's own menus, which carry the MIDI-learn items too.
    midiLearn->onRightClick = [this] (juce::Component* c) { return c != nullptr && macroKnobHook (*c); };

    // Comes before modulationPart.build(), which is handed the dock found by name and bigLfoView,
    // and before stepsPart.build(), since the step lanes are attached in here.
    buildViews();
    modulationPart.build (dynamic_cast<bassui::LfoDock*> (placedView ("lfodock")), bigLfoView);
    fitResultVersion = processor.effects().fitUnit.resultCount.load();
    stepsPart.build();
    refreshMacroMapping();
    refreshWaveButtons();
    // Last, because the first change of size calls resized(), which uses octaveStepper and the
    // slots filled by buildViews().
    setSize (designWidth, designHeight);
}

GruntelPanel::~GruntelPanel()
{
    presetsPart.unmount();
    // The flag lives in the processor, which goes on after the panel is gone, so it has to be
    // switched off by hand.
    processor.window().ring.enabled.store (false);
    midiLearn.reset();
    about.close();
    viewSlots.clear();
}

// Both Links types have members with these three names, and the template fills them by name, so a
// type without one of them fails to compile. The lambdas hold a bare this, so the areas must not
// call them after the panel is gone.
template <typename Links>
Links GruntelPanel::menuLinks()
{
    Links links;
    links.flash = [this] (const juce::String& name, const juce::String& text, int ms) { flashHint (name, text, ms); };
    links.showMenu = [this] (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> answer) {
        showPanelMenu (std::move (menu), target, std::move (answer));
    };
    links.showParamMenu = [this] (juce::PopupMenu menu, const juce::String& id, juce::Component* target,
                                  std::function<void (int)> answer) {
        showParamMenu (std::move (menu), id, target, std::move (answer));
    };
    return links;
}

bassui::ModulationArea::Links GruntelPanel::modulationLinks()
{
    auto links = menuLinks<bassui::ModulationArea::Links>();
    links.lfoPageShown = [this] { return isLfoPageShown(); };
    links.openLfoPage = [this] { openLfoPage(); };
    links.macroLinksChanged = [this] { refreshMacroMapping(); };
    return links;
}

bassui::MacrosArea::Links GruntelPanel::macrosLinks()
{
    auto links = menuLinks<bassui::MacrosArea::Links>();
    links.say = [this] (const juce::String& text, int ms) { flashHint (flashName, text, ms); };
    links.linksChanged = [this] { refreshMacroMapping(); };
    links.macrosChanged = [this] {
        refreshMacroMapping();
        stepsPart.refreshLaneButtons();
        resized();
        repaint();
    };
    return links;
}

void GruntelPanel::paint (juce::Graphics& g)
{
    const auto& p = look.palette;
    paintHeader (g);
    uikit::drawCaps (g, p, { 806.0f, 84.0f, 120.0f, 14.0f }, "octave", 9.0f, juce::Colour (0x00000000));
    if (view == simple)
    {
        paintFrame (g);
        face.paintSimpleView (g, p, { centrePart.seeItButton.on, centrePart.pupButton.on, centrePart.layerButton.on, isFmMode() });
    }
    else
    {
        face.paintAllControls (g, p, allPage);
    }
    paintHint (g);
}

void GruntelPanel::mountPresets()
{
    bassui::PresetsArea::Links links;
    links.openChanged = [this] (bool open) {
        // setView() writes view before it opens or closes the page, so the callback it causes
        // finds open and view in agreement and just lays out. When the page opens by itself, with
        // open true while view is still simple, the two differ and setView (presets) catches up.
        if (open != (view == presets))
            setView (open ? int (presets) : lastView);
        else
        {
            resized();
            repaint();
        }
    };
    links.presetLoaded = [this] { refreshMacroMapping(); };
    links.backgroundMenu = [this] (const juce::MouseEvent& e) { mouseUp (e); };
    links.statusChanged = [this] { repaint (hintBox); };
    presetsPart.mount (std::move (links));
}

void GruntelPanel::layoutPresets()
{
    // In the presets view neither layout function runs, so the meter is still hidden from
    // hideAllControls(). It is shown again here, in the place it has under all controls.
    if (presetsPart.layOver())
    {
        meter.setBounds (900, 652, 196, 34);
        meter.setVisible (true);
        meter.toFront (false);
    }
    presetsPart.layOverlay();
}

bool GruntelPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    return presetsPart.isInterestedInFileDrag (files);
}

void GruntelPanel::filesDropped (const juce::StringArray& files, int, int) { presetsPart.filesDropped (files); }

//==============================================================================
void GruntelPanel::buildButtons()
{
    for (const auto& w : waveShapes)
    {
        auto* b = waveButtons.add (new uikit::ShapeButton (w.name, w.name,
                                                         w.value < 0 ? "the fm engine: log drums, keys, bells"
                                                                     : "both oscillators play this shape"));
        const int v = w.value;
        b->onClick = [this, v] { pickWaveShape (v); };
        addChildComponent (b);
    }

    tabsPart.build();

    stepsButton.fontHeight = 11.0f;
    bassui::setHint (stepsButton, "steps", "a lane of steps under each macro, moving what it maps in time");
    stepsButton.onClick = [this] {
        stepsShown = ! stepsShown;
        resized();
        repaint();
    };
    addChildComponent (stepsButton);

    allControlsButton.hint = "every setting, on four pages";
    allFxButton.hint = "every effect setting, with each effect's own from and to";
    importButton.hint = "fm and 3x osc presets, fm banks. Shift-click: the plugin's own browser";
    saveAsButton.on = saveAsButton.filled = true;
    // The page is stored first because the switch lays out at once and reads allPage; an empty
    // name keeps the page used last. With an editor attached the switch goes through
    // onToggleSimpleView, which also stores the choice and sizes the window; a panel on its own
    // just changes its view.
    auto toggleView = [this] (const juce::String& page) {
        if (page.isNotEmpty())
            allPage = page;
        if (onToggleSimpleView)
            onToggleSimpleView();
        else
            setView (view == simple ? allControls : simple);
    };
    // From the simple MIX page this opens the full MIX page, and from the other pages whichever
    // full page was open last.
    allControlsButton.onClick = [this, toggleView] { toggleView (simplePage == "MIX" ? "MIX" : juce::String()); };
    allFxButton.onClick = [toggleView] { toggleView ("FX"); };
    simpleViewButton.onClick = [toggleView] { toggleView ({}); };
    backButton.onClick = [this] { setView (lastView); };
    for (auto* b : { &allControlsButton, &allFxButton, &simpleViewButton, &backButton, &saveAsButton, &renameButton,
                     &deleteButton, &showInFolderButton, &importButton })
        addChildComponent (b);
}

//==============================================================================
void GruntelPanel::showPanelMenu (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> answer)
{
    // The menu can answer after the panel has been destroyed, so the answer goes through a
    // SafePointer, which is null by then. An empty answer is dropped as well, which lets a caller
    // pass none.
    juce::Component::SafePointer<GruntelPanel> safe (this);
    auto guarded = [safe, answer] (int id) {
        if (safe != nullptr && answer != nullptr)
            answer (id);
    };
    if (menuSeam != nullptr)
    {
        menuSeam (menu, target, guarded);
        return;
    }
    uikit::useLookOf (menu, target != nullptr ? target : this);
    uikit::showMenu (std::move (menu), target, guarded);
}

void GruntelPanel::showParamMenu (juce::PopupMenu menu, const juce::String& paramId, juce::Component* target,
                                  std::function<void (int)> answer)
{
    int paramIndex = -1;
    if (auto* p = processor.parameters().getParameter (paramId))
        paramIndex = p->getParameterIndex();
    // An id with no parameter leaves the index at -1, and the menu then appears without MIDI-learn
    // items.
    if (midiLearn != nullptr && paramIndex >= 0)
    {
        menu.addSeparator();
        midiLearn->addMenuItems (menu, paramIndex);
    }
    // A result of zero means the menu was dismissed. MIDI learn is asked first and takes its own
    // items; the rest go to the caller's answer. The bare this is allowed because showPanelMenu()
    // drops the call when the panel is gone.
    showPanelMenu (std::move (menu), target, [this, paramIndex, answer] (int id) {
        if (id <= 0)
            return;
        if (midiLearn != nullptr && paramIndex >= 0 && midiLearn->handleMenuResult (id, paramIndex))
            return;
        answer (id);
    });
}

//==============================================================================
void GruntelPanel::mouseUp (const juce::MouseEvent& e)
{
    const bool right = e.mods.isPopupMenu();
    if (e.eventComponent == this)
    {
        // The release is offered to macrosPart first, for left and right buttons alike; the sound
        // menu opens just for a right click it did not take.
        if (! macrosPart.releaseOnFrame (e, view == allControls && allPage == "MACROS") && right)
            showStopAllSoundMenu();
        return;
    }

    if (right)
    {
        // Macro knobs are asked first because macroKnobHook() is true for them too, and they have
        // their own menu. A right click that neither menu takes falls through to releaseOnKnob(),
        // as a left one does.
        if (const int m = macrosPart.macroOfKnob (e.eventComponent); m >= 0)
        {
            macrosPart.showMacroMenu (m);
            return;
        }
        const auto id = modulationPart.paramIdUnder (e.eventComponent);
        if (id.isNotEmpty() && macroKnobHook (*e.eventComponent))
        {
            modulationPart.showKnobModMenu (id, e.eventComponent);
            return;
        }
    }
    macrosPart.releaseOnKnob (e);
}

void GruntelPanel::showStopAllSoundMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "stop all sound");
    showPanelMenu (std::move (menu), nullptr, [this] (int id) {
        if (id == 1)
            stopAllSound();
    });
}

void GruntelPanel::stopAllSound()
{
    // The flag leaves a request with the processor; the keyboard state is released here, where
    // channel 0 stands for all sixteen channels.
    processor.window().stopAllRequest.store (true);
    processor.window().keyboardState.allNotesOff (0);
}

//==============================================================================
bool GruntelPanel::isLfoPageShown() const
{
    return (view == allControls && allPage == "LFO") || (view == simple && simplePage == "LFO");
}

void GruntelPanel::openLfoPage()
{
    if (view == allControls)
    {
        allPage = "LFO";
    }
    else
    {
        // Set before setView(), which lays out at once. From the presets view this lands in the
        // simple view, even if the panel was showing all controls before.
        simplePage = "LFO";
        if (view == presets)
            setView (simple);
    }
    resized();
    repaint();
}

void GruntelPanel::springLoadButtonAt (juce::Point<int> p, juce::uint32 nowMs)
{
    // A null hit is passed on too, so the spring loader learns that the pointer is on no tab. It
    // also gets whether the tab is already open, and its answer decides when the tab is clicked.
    auto* hit = tabsPart.tabAt (view == allControls, p);
    if (springLoader.update (hit, hit != nullptr && hit->on, nowMs) && hit != nullptr && hit->onClick != nullptr)
        hit->onClick();
}

bool GruntelPanel::macroKnobHook (juce::Component& c)
{
    // True means the panel shows its own menu for this knob. The MIDI-learn hook and mouseUp()
    // both go by this answer, so they agree on which knobs those are.
    for (int m = 1; m <= 3; ++m)
        if (auto* k = knob ("macro" + juce::String (m)); k != nullptr && &c == &k->slider)
            return true;
    return modulationPart.hasKnobModMenu (c);
}

// An LFO dot dragged over the panel: the tabs under it open, a knob takes it.
bool GruntelPanel::isInterestedInDragSource (const SourceDetails& details)
{
    // Drags that carry no LFO give a negative index and are refused, so the panel takes no part in
    // them.
    return bassui::LfoHandle::lfoOfDrag (details.description) >= 0;
}

void GruntelPanel::itemDragMove (const SourceDetails& details)
{
    springLoadButtonAt (details.localPosition, juce::Time::getMillisecondCounter());
}

void GruntelPanel::itemDropped (const SourceDetails& details)
{
    const int lfo = bassui::LfoHandle::lfoOfDrag (details.description);
    if (lfo >= 0)
        modulationPart.dropLfo (lfo, details.localPosition);
}

//==============================================================================
uikit::Knob* GruntelPanel::knob (const juce::String& id) const { return controlsPart.knob (id); }
uikit::Pill* GruntelPanel::pill (const juce::String& id) const { return controlsPart.pill (id); }
uikit::Stepper* GruntelPanel::stepper (const juce::String& id) const { return controlsPart.stepper (id); }

juce::Colour GruntelPanel::macroColour (int macro) { return bassui::macroColour (macro); }

float GruntelPanel::value (const char* id) const
{
    // Looks the id up once and keeps the pointer, so repeated calls skip the search in the
    // parameter tree. An unknown id is kept as null and reads 0, which makes isFmMode() false if
    // dxmode does not exist.
    for (const auto& [key, raw] : rawValues)
        if (key == id)
            return raw != nullptr ? raw->load() : 0.0f;
    auto* raw = processor.parameters().getRawParameterValue (id);
    rawValues.emplace_back (id, raw);
    return raw != nullptr ? raw->load() : 0.0f;
}

bool GruntelPanel::isFmMode() const { return value ("dxmode") > 0.5f; }

void GruntelPanel::setParamPlain (const juce::String& id, float plainValue)
{
    if (auto* prm = processor.parameters().getParameter (id))
    {
        // The gesture marks the start and end of the change, so the host can record it as one
        // touch. The host takes values from 0 to 1, hence the conversion from the plain value.
        prm->beginChangeGesture();
        prm->setValueNotifyingHost (prm->convertTo0to1 (plainValue));
        prm->endChangeGesture();
    }
}

void GruntelPanel::pickWaveShape (int shape)
{
    if (view == simple)
        centrePart.arm();
    if (shape < 0)
    {
        setParamPlain ("dxmode", 1.0f);
    }
    else
    {
        setParamPlain ("dxmode", 0.0f);
        setParamPlain ("o1wave", (float) shape);
        setParamPlain ("o2wave", (float) shape);
    }
    refreshWaveButtons();
}

void GruntelPanel::refreshWaveButtons()
{
    const bool fm = isFmMode();
    const int wave = juce::roundToInt (value ("o1wave"));
    for (int i = 0; i < waveButtons.size(); ++i)
    {
        // In fm mode the fm button alone is lit. Otherwise o1wave decides: 3 lights square, and a
        // value missing from the table, such as 4, lights none. o2wave is not looked at, so the
        // two oscillators can differ while a button is lit.
        const bool selected = waveShapes[i].value < 0 ? fm : (! fm && waveShapes[i].value == wave);
        if (waveButtons[i]->selected != selected)
        {
            waveButtons[i]->selected = selected;
            waveButtons[i]->repaint();
        }
    }
}

void GruntelPanel::adoptView (const juce::String& name, std::unique_ptr<juce::Component> v)
{
    // viewSlots owns the view from here on. A caller that needs it later takes the raw pointer
    // before the move, and must not delete it or use it once the slots are cleared.
    viewSlots.adopt (name, std::move (v));
}

juce::Component* GruntelPanel::placedView (const juce::String& name) const { return viewSlots.view (name); }

juce::Rectangle<int> GruntelPanel::viewArea (const juce::String& name) const { return viewSlots.area (name); }

//==============================================================================
// The views and their slots.
void GruntelPanel::buildViews()
{
    // The view keeps a reference to the fit unit and a reader that holds the panel, so both must
    // outlive it; the destructor clears the slots while the panel is still whole.
    auto layer = std::make_unique<layer::View> (processor.effects().fitUnit, [this] (const char* id) { return value (id); });
    pages.fitView = fitView = layer.get();
    adoptView ("layer", std::move (layer));

    auto bands = std::make_unique<bassui::BandView> (processor.parameters());
    bandsView = bands.get();
    adoptView ("bands", std::move (bands));

    auto lfo = std::make_unique<bassui::LfoView> (processor, 0);
    lfo->detailed = true;
    bigLfoView = lfo.get();
    adoptView ("lfo", std::move (lfo));

    adoptView ("lfodock", std::make_unique<bassui::LfoDock>());

    auto lanes = std::make_unique<bassui::StepLanes> (processor, false);
    pages.stepLanes = stepLanes = lanes.get();
    stepsPart.attachLanes (stepLanes);
    adoptView ("lanes", std::move (lanes));
}


//==============================================================================
// Views, pages and the layout: resized() hides every managed control and then shows and places
// what the current view and page need, in design units of the 1120 x 690 canvas.

//==============================================================================
void GruntelPanel::hideAllControls()
{
    // A control that a layout shows must be hidden here as well, or it stays on screen after a
    // change of view or page.
    controlsPart.hideAll();
    for (auto* b : waveButtons)
        b->setVisible (false);
    tabsPart.hideAll();
    modulationPart.hideAll();
    macrosPart.hideAll();
    stepsPart.hideAll();
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &stepsButton, &meter, &allControlsButton, &allFxButton, &simpleViewButton, &backButton, &saveAsButton, &renameButton, &deleteButton, &showInFolderButton,
             &importButton, &fitButton })
        c->setVisible (false);
    centrePart.hideAll();
    viewSlots.hideAll();
}

void GruntelPanel::resized()
{
    hideAllControls();

    // The header, the same in every view.
    layoutHeader();
    presetPill.setBounds (340, 30, 440, 60);
    undoButtons.setBounds (232, 56, 64, 32);
    octaveStepper->setBounds (806, 40, 120, 38);
    power.setBounds (952, 40, 38, 38);
    darkSwitch.setBounds (1002, 40, 82, 38);

    if (view == simple)
        layoutSimpleView();
    else if (view == allControls)
        layoutAllControls();

    stepsPart.refreshLaneButtons();
    keysButton.setVisible (view != presets);
    keysButton.setBounds (view == allControls ? juce::Rectangle<int> (36, 650, 100, 28)
                                              : juce::Rectangle<int> (984, 650, 100, 28));
    keysButton.toFront (false);
    // hintArea was set by the layout above. In the presets view no layout ran, so the hint stays
    // where the last view had it.
    hintBox = hintArea;
    layoutPresets();
}

void GruntelPanel::setView (int v)
{
    view = juce::jlimit (0, 2, v);
    presetPill.lit = view == presets;
    // Presets are left out, so the back button and closing the page return to the view that was
    // open before.
    if (view != presets)
        lastView = view;
    if (presetsPart.presetPage.isOpen() != (view == presets))
        presetsPart.presetPage.setOpen (view == presets); // its own layout and repaint come back through setView
    resized();
    repaint();
}

void GruntelPanel::showSimplePage (const juce::String& page)
{
    simplePage = page;
    resized();
    repaint();
}

void GruntelPanel::showAllPage (const juce::String& page)
{
    // layoutAllControls() may replace the page: OSC asked for in fm mode becomes FM.
    allPage = page;
    resized();
    repaint();
}

//==============================================================================
juce::Array<int> GruntelPanel::simpleTabXs() const { return bassui::PageTabs::simpleTabXs (simplePage); }

void GruntelPanel::layoutSimpleView()
{
    fmMode = isFmMode();
    if (fmMode)
    {
        pages.placeBigKnob ("dxminit", "knock", 131);
        pages.placeBigKnob ("dxdec", "length", 989);
    }
    else
    {
        pages.placeBigKnob ("cutoff", "tone", 131);
        pages.placeBigKnob ("drive", "drive", 989);
    }

    const bool centreView = centrePart.showsCentre();
    for (int i = 0; i < waveButtons.size(); ++i)
    {
        // Five buttons of 104 with gaps of 14: the first starts at 272 and the last ends at 272 +
        // 472 + 104 = 848, the same span as the LFO display below.
        waveButtons[i]->setBounds (272 + 118 * i, 162, 104, 104);
        waveButtons[i]->setVisible (! centreView);
    }
    // While the pointer is on something an LFO moves, the display shows that LFO instead.
    const bool lfoInDisplay = centrePart.seeItButton.on && modulationPart.hoverView == "lfo";
    centrePart.layOut (lfoInDisplay);
    if (lfoInDisplay)
        viewSlots.place ("lfo", { 272, 128, 576, 152 });
    if (centrePart.layerButton.on)
        pages.layerSection (false);

    controlsPart.voiceSeg->setBounds (43, 418, 176, 44);
    controlsPart.tightSeg->setBounds (43, 544, 176, 44);
    controlsPart.voiceSeg->setVisible (true);
    controlsPart.tightSeg->setVisible (true);

    const bool mix = simplePage == "MIX";
    allControlsButton.caption = mix ? "all mix controls  >" : "all controls  >";
    allControlsButton.hint = mix ? "the 3 bands, live: drag where they split, and every band's own knobs"
                                 : "every setting, on four pages";
    allControlsButton.setBounds (43, 616, 176, 34);
    allControlsButton.setVisible (true);

    pages.placeKnob ("volume", "volume", 930, 440, 24);
    pages.placeKnob ("saturate", "clip", 930, 566, 24);
    // The one meter serves both views, so both layouts have to set its direction.
    meter.horizontal = false;
    meter.setBounds (1000, 402, 100, 224);
    meter.setVisible (true);

    const int right = tabsPart.layOutSimple (simplePage);

    pages.simpleSection (simplePage, right, fmMode, stepsShown);

    hintArea = { 265, 646, 590, 44 };
    viewSlots.place ("lfodock", { 870, 650, 106, 28 });
}

void GruntelPanel::layoutAllControls()
{
    fmMode = isFmMode();
    // OSC and SHAPE are not shown in fm mode, nor FM outside it, so the page is swapped before the
    // tabs and the page are laid out. Other pages, such as MIX, stay as they are. Leaving fm mode
    // from FM lands on OSC, even if SHAPE was open before.
    if (fmMode && (allPage == "OSC" || allPage == "SHAPE"))
        allPage = "FM";
    if (! fmMode && allPage == "FM")
        allPage = "OSC";

    simpleViewButton.setBounds (36, 131, 142, 34);
    simpleViewButton.setVisible (true);

    tabsPart.layOutAll (allPage, fmMode);

    for (int i = 0; i < waveButtons.size(); ++i)
    {
        // The last button ends at 600 + 200 + 46 = 846, which leaves 12 units before the voice
        // switch at 858.
        waveButtons[i]->setBounds (600 + 50 * i, 129, 46, 38);
        waveButtons[i]->setVisible (true);
    }
    controlsPart.voiceSeg->setBounds (858, 131, 132, 34);
    controlsPart.voiceSeg->setVisible (true);
    pages.placeControl ("tight", 998, 131, 88, 34);

    pages.allControlsPage (allPage);

    refreshSectionDimming();
    hintArea = { 258, 646, 622, 44 };
    meter.horizontal = true;
    meter.setBounds (900, 652, 196, 34);
    meter.setVisible (true);
    // The bottom row runs without overlap: the keys button 36 to 136, the dock 146 to 252, the
    // hint 258 to 880 and the meter from 900.
    viewSlots.place ("lfodock", { 146, 650, 106, 28 });
}
} // namespace qv::bass
