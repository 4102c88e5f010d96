// The panel's side of the modulation: the LFO page's dots, depth knobs and shape views, the menus
// of its shape and target buttons, the knob modulation menu of a right click, the depth rings,
// an LFO dot dropped on a knob, the tabs a dragged dot opens, and the hover pick of the big LFO
// view. The model is edited here on the message thread only, each edit one undo step; what the
// edits look like is bassui::ModulationUi's (ModulationUi.cpp).

#include "bass/editor/GruntelPanel.h"
#include "bass/editor/MacrosUi.h"
#include "uikit/menus/Menus.h"

namespace qv::bass
{
// Connects the panel's LFO controls, menus and dragged dots to the modulation model, and keeps
// their captions, rings and dots in step with it. buildModulation has to run first, because most
// of the other methods use modUi, lfoTimingRaw and the per-LFO controls without creating them. A
// menu choice or a dropped dot goes to modUi, which makes the edit, and the refresh methods then
// read the result back. Changes made by another route are caught in tickModulation, which compares
// a route counter and twelve raw timing values with kept copies. LFO indices run from 0 to 2,
// while parameter ids count from 1, as in lfo1shape.
void GruntelPanel::buildModulation()
{
    modUi = std::make_unique<bassui::ModulationUi> (processor, knobs);
    modUi->onFlash = [this] (const bassui::Flash& f) { flashHint (f.name, f.text, f.ms); };
    modUi->onRingMenu = [this] (const juce::String& target, juce::Component* ring) { showKnobModMenu (target, ring); };

    for (int l = 0; l < 3; ++l)
    {
        const juce::String pre ("lfo" + juce::String (l + 1));
        // Four slots per LFO, in the order shape, sync, div, hz: the sync value of the second LFO
        // (l = 1) sits in slot 1 * 4 + 1 = 5. The readers below rely on this order and test each
        // pointer for null before loading.
        lfoTimingRaw[(size_t) l * 4 + 0] = processor.parameters.getRawParameterValue (pre + "shape");
        lfoTimingRaw[(size_t) l * 4 + 1] = processor.parameters.getRawParameterValue (pre + "sync");
        lfoTimingRaw[(size_t) l * 4 + 2] = processor.parameters.getRawParameterValue (pre + "div");
        lfoTimingRaw[(size_t) l * 4 + 3] = processor.parameters.getRawParameterValue (pre + "hz");

        auto* handle = lfoHandles.add (new bassui::LfoHandle (l));
        handle->valueSource = [this, l] { return processor.lfoValue (l); };
        handle->getProperties().set ("hintName", "lfo " + juce::String (l + 1));
        handle->getProperties().set ("hint", "drag the dot onto any knob to make it move");
        // addChildComponent leaves the control hidden; placeLfoColumns shows it once it has
        // bounds.
        addChildComponent (handle);

        auto* depth = lfoDepthKnobs.add (new bassui::LfoDepthKnob ("depth", "how far it moves the knob in its list, up or down"));
        depth->getProperties().set ("lfoIndex", l);
        depth->dial.getProperties().set ("lfoIndex", l);
        depth->onChange = [this, l] (double v) {
            // The target is looked up at each turn instead of being captured, so the knob writes
            // to whatever modUi names for this LFO at that moment. With no target the turn changes
            // nothing.
            const auto& target = modUi->lfoDepthTargets[(size_t) l];
            if (target.isEmpty())
                return;
            processor.setLfoDepth (l, target, (float) v);
            modUi->refreshModRings (false);
        };
        // The setLfoDepth calls of one drag fall between a single begin and a single end, which
        // makes the whole drag one undo step. Each begin needs its matching end.
        depth->onGesture = [this] (bool starting) {
            if (starting)
                processor.history.beginEditOnMessageThread();
            else
                processor.history.endEdit();
        };
        addChildComponent (depth);

        auto* shapeView = lfoViews.add (new bassui::LfoView (processor, l));
        addChildComponent (shapeView);

        // The shape and target buttons are not made here: all three of each must already exist
        // when this runs.
        lfoShapeButtons[l]->onClick = [this, l] { showLfoShapeMenu (l); };
        lfoTargetButtons[l]->onClick = [this, l] { showLfoMenu (l); };
    }

    // The cast gives null when the layout has no dock of this type, so code that uses dockView
    // checks it first.
    dockView = dynamic_cast<bassui::LfoDock*> (placedView ("lfodock"));
    if (auto* dock = dockView)
        for (int i = 0; i < 3; ++i)
        {
            dock->handles[(size_t) i]->valueSource = [this, i] { return processor.lfoValue (i); };
            dock->handles[(size_t) i]->click = [this] { openLfoPage(); };
        }

    // What the layout was built from: a later change of sync lays the page out again.
    for (size_t i = 0; i < shownLfoTiming.size(); ++i)
        shownLfoTiming[i] = lfoTimingRaw[i] != nullptr ? lfoTimingRaw[i]->load() : 0.0f;

    // The kept timing values were just set equal to the live ones, so the first tick sees no
    // change there. These calls are what fills the texts, rings and hints for the first time.
    refreshMovePage();
    refreshModRings (true);
    refreshLfoHints();
}

//==============================================================================
void GruntelPanel::refreshModRings (bool force)
{
    if (modUi != nullptr)
        modUi->refreshModRings (force);
}

// Rereads each LFO's shape and routes and writes them to its buttons and depth knob. It stores the
// route counter too, so after an edit that ends here the next tick does not take the same change
// for a new one.
void GruntelPanel::refreshMovePage()
{
    seenRouteVersion = processor.modulation().modChangeCount();
    for (int l = 0; l < 3; ++l)
    {
        auto* shape = lfoShapeButtons[l];
        const auto shapeName = bassui::lfoShapeName (processor, l);
        if (shape->caption != shapeName)
        {
            shape->caption = shapeName;
            shape->repaint();
        }

        const auto summary = modUi->summariseLfo (l);
        auto* target = lfoTargetButtons[l];
        // A button that has not been laid out has no width to fit a text into, so it takes the
        // plain caption at full size. placeLfoColumns calls this method again after setting the
        // bounds, and the text is fitted then.
        if (target->getWidth() < 1)
        {
            target->caption = summary.targetText;
            target->fontHeight = 9.0f;
        }
        else
        {
            bassui::fitButtonText (*target, summary.targetText, 9.0f, 7.0f);
        }
        target->on = summary.count > 0;
        target->colour = summary.count > 0 ? bassui::lfoColour (l) : juce::Colour (0x00000000);
        target->repaint();

        auto* depth = lfoDepthKnobs[l];
        depth->setValue (summary.depth);
        const float alpha = summary.count > 0 ? 1.0f : 0.35f;
        // JUCE keeps a component's alpha in eight bits, so 0.35 can read back slightly off. The
        // tolerance stops that rounding from counting as a change on each refresh.
        if (std::abs (depth->getAlpha() - alpha) > 0.01f)
            depth->setAlpha (alpha);
        // An opaque ARGB value is too large for a signed 32-bit int, so it is stored as 64 bits
        // and stays positive.
        depth->dial.getProperties().set ("macroColour", (juce::int64) bassui::lfoColour (l).getARGB());
    }
}

void GruntelPanel::refreshLfoHints()
{
    auto* dock = dockView;
    if (dock == nullptr)
        return;
    for (int l = 0; l < 3; ++l)
        dock->setHint (l, bassui::LfoDock::hintFor (bassui::lfoShapeName (processor, l), bassui::lfoRateText (processor, l)));
}

//==============================================================================
void GruntelPanel::showPanelMenu (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> answer)
{
    // The answer can arrive after the panel is gone. The safe pointer turns it into a no-op then,
    // and callers can capture this in their answers.
    juce::Component::SafePointer<GruntelPanel> safe (this);
    auto guarded = [safe, answer] (int id) {
        if (safe != nullptr && answer != nullptr)
            answer (id);
    };
    // When a seam is set it receives the menu and the guarded answer in place of the screen, so
    // choices made through it run the same code as a real click.
    if (menuSeam != nullptr)
    {
        menuSeam (menu, target, guarded);
        return;
    }
    sui::useLookOf (menu, target != nullptr ? target : this);
    sui::showMenu (std::move (menu), target, guarded);
}

// Takes the modulation items from modUi first and adds the MIDI learn items only when at least one
// of those is not a separator. A parameter without modulation items therefore opens no menu at
// all, even if MIDI learn is present.
void GruntelPanel::showKnobModMenu (const juce::String& paramId, juce::Component* target)
{
    auto menu = modUi->fillKnobModMenu (paramId);
    bool anyItem = false;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        anyItem = anyItem || ! it.getItem().isSeparator;
    if (! anyItem)
        return;

    // An index of -1 stands for an unknown parameter and keeps MIDI learn out both when the menu
    // is filled and when it is answered.
    int paramIndex = -1;
    if (auto* p = processor.parameters.getParameter (paramId))
        paramIndex = p->getParameterIndex();
    if (midiLearn != nullptr && paramIndex >= 0)
    {
        menu.addSeparator();
        midiLearn->addMenuItems (menu, paramIndex);
    }
    showPanelMenu (std::move (menu), target, [this, paramId, paramIndex] (int id) {
        if (id <= 0)
            return;
        // MIDI learn sees the id first, and an id it handles never reaches modUi. The ids of the
        // two item groups must therefore not overlap.
        if (midiLearn != nullptr && paramIndex >= 0 && midiLearn->handleMenuResult (id, paramIndex))
            return;
        const auto flash = modUi->applyKnobModMenuItem (paramId, id);
        if (! flash.isEmpty())
            flashHint (flash.name, flash.text, flash.ms);
        // These three ids also need the macro marks redone. refreshMacroMapping stores the links
        // version as well, so the panel's tick does not repeat the work.
        if (id >= 21 && id <= 23)
            refreshMacroMapping();
        refreshMovePage();
        refreshModRings (true);
    });
}

void GruntelPanel::showLfoMenu (int lfo)
{
    // makeLfoMenu fills this list and applyLfoMenuItem needs the same list to read the chosen id.
    // Shared ownership keeps it alive until the menu is answered, after this method has returned.
    auto targets = std::make_shared<juce::StringArray>();
    auto menu = modUi->makeLfoMenu (lfo, *targets);
    showPanelMenu (std::move (menu), lfoTargetButtons[juce::jlimit (0, 2, lfo)], [this, lfo, targets] (int id) {
        if (id <= 0)
            return;
        modUi->applyLfoMenuItem (lfo, *targets, id);
        refreshMovePage();
        refreshModRings (true);
    });
}

void GruntelPanel::showLfoShapeMenu (int lfo)
{
    showPanelMenu (modUi->makeLfoShapeMenu (lfo), lfoShapeButtons[juce::jlimit (0, 2, lfo)], [this, lfo] (int id) {
        if (id <= 0)
            return;
        modUi->applyLfoShapeItem (lfo, id);
        // The dock's hint is left to tickModulation, which rewrites it when it sees the shape's
        // raw value move.
        refreshMovePage();
    });
}

bool GruntelPanel::assignLfo (int lfo, const juce::String& paramId)
{
    const bool added = modUi->assignLfo (lfo, paramId);
    if (added)
        refreshMovePage();
    return added;
}

//==============================================================================
bool GruntelPanel::isLfoPageShown() const
{
    // Each view remembers its own page, so the page name counts only together with the view it
    // belongs to.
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
        // The page is set before the view changes, so a layout made by setView already finds LFO
        // selected. From the presets the simple view opens; from the simple view only the page
        // changes.
        simplePage = "LFO";
        if (view == presets)
            setView (simple);
    }
    resized();
    repaint();
}

void GruntelPanel::springLoadButtonAt (juce::Point<int> p, juce::uint32 nowMs)
{
    auto& tabs = view == allControls ? allTabs : simpleTabs;
    sui::Button* hit = nullptr;
    for (auto* t : tabs)
        if (t->isVisible() && t->getBounds().contains (p))
            hit = t;
    // update comes first in the chain so that it also runs with a null hit and learns that the
    // pointer has left the tabs. Putting the null test in front would hide that from it.
    if (springLoader.update (hit, hit != nullptr && hit->on, nowMs) && hit != nullptr && hit->onClick != nullptr)
        hit->onClick();
}

juce::String GruntelPanel::paramIdUnder (juce::Component* c) const
{
    if (auto* k = bassui::knobAbove (c, this))
        return k->paramId;
    return {};
}

bool GruntelPanel::macroKnobHook (juce::Component& c)
{
    // The macro knobs are recognised by comparing the slider itself, before any parameter id is
    // looked up.
    for (int m = 1; m <= 3; ++m)
        if (auto* k = knob ("macro" + juce::String (m)); k != nullptr && &c == &k->slider)
            return true;
    const auto id = paramIdUnder (&c);
    if (id.isEmpty())
        return false;
    // Builds the same menu and applies the same test as showKnobModMenu, so the hook says yes for
    // a parameter exactly when a menu would open for it.
    auto menu = modUi->fillKnobModMenu (id);
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            return true;
    return false;
}

void GruntelPanel::pickViewForHover()
{
    auto* c = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    int lfo = -1;
    // The component under the mouse may belong to another window, so only the panel and what it
    // contains count.
    if (c != nullptr && (c == this || isParentOf (c)))
        lfo = modUi->lfoUnder (c, this);
    static const juce::String lfoView ("lfo"); // made once: this runs on every tick
    const juce::String name = lfo >= 0 ? lfoView : juce::String();
    // Moving from one LFO's control to another's leaves the name at "lfo", so the test below sees
    // no change. The view is switched here instead, without laying the panel out again.
    if (lfo >= 0 && bigLfoView != nullptr && bigLfoView->getLfo() != lfo)
        bigLfoView->setLfo (lfo);
    if (name != hoverView)
    {
        hoverView = name;
        resized();
        repaint();
    }
}

//==============================================================================
// An LFO dot dragged over the panel: the tabs under it open, a knob takes it.
bool GruntelPanel::isInterestedInDragSource (const SourceDetails& details)
{
    // JUCE sends drag moves and drops only to a target that answers true here, so other kinds of
    // drag never reach the two methods below.
    return bassui::LfoHandle::lfoOfDrag (details.description) >= 0;
}

void GruntelPanel::itemDragMove (const SourceDetails& details)
{
    springLoadButtonAt (details.localPosition, juce::Time::getMillisecondCounter());
}

void GruntelPanel::itemDropped (const SourceDetails& details)
{
    const int lfo = bassui::LfoHandle::lfoOfDrag (details.description);
    if (lfo < 0)
        return;
    juce::String id;
    if (auto* under = getComponentAt (details.localPosition))
        id = paramIdUnder (under);
    // A drop beside the knobs arrives with an empty id and is passed on as well, so the hint line
    // shows dropLfo's answer in both cases.
    const auto flash = modUi->dropLfo (lfo, id);
    flashHint (flash.name, flash.text, flash.ms);
    refreshMovePage();
}

//==============================================================================
void GruntelPanel::placeLfoColumns (bool allControlsPage)
{
    for (int l = 0; l < 3; ++l)
    {
        const auto pre = "lfo" + juce::String (l + 1);
        const auto* syncRaw = lfoTimingRaw[(size_t) l * 4 + 1];
        const bool sync = syncRaw != nullptr && syncRaw->load() > 0.5f;
        // Two parameters share the one rate position: with sync on, the second LFO shows lfo2div,
        // otherwise lfo2hz. The choice is made only during layout, which is why tickModulation
        // calls resized when a sync switch flips.
        const auto rateId = sync ? pre + "div" : pre + "hz";
        auto* handle = lfoHandles[l];
        auto* shape = lfoShapeButtons[l];
        auto* target = lfoTargetButtons[l];
        auto* depth = lfoDepthKnobs[l];
        if (allControlsPage)
        {
            // One column per LFO under its card's title: the dot and its shape, the shape drawn
            // (the card's caption sits just under it), the three timing knobs, how far with the
            // timing switches beside it, then what it moves.
            const int x = 272 * l;
            // Columns step by 272, like the boxes painted at 24, 296 and 568. For the third LFO x
            // is 544 and the dot starts at 586, 18 pixels inside its box; the two sets of numbers
            // have to move together.
            handle->setBounds (x + 42, 246, 36, 36);
            shape->setBounds (x + 86, 250, 176, 28);
            lfoViews[l]->setBounds (x + 42, 290, 220, 54);
            lfoViews[l]->setVisible (true);
            placeKnob (rateId, "rate", x + 75, 418, 19);
            placeKnob (pre + "phase", "phase", x + 152, 418, 19);
            placeKnob (pre + "fade", "fade in", x + 229, 418, 19);
            depth->place (x + 94, 536, 19);
            // Set after place, so this area is the one that stays. The simple page below keeps the
            // bounds that place gives.
            depth->setBounds (x + 44, 489, 100, 94);
            placeControl (pre + "sync", x + 156, 496, 106, 28);
            placeControl (pre + "retrig", x + 156, 534, 106, 28);
            target->setBounds (x + 42, 590, 220, 28);
        }
        else
        {
            // Columns start at 300, 484 and 668, each 168 wide with a gap of 16. Phase, retrig and
            // the drawn shape get no place on this smaller page.
            const int x = 300 + 184 * l;
            handle->setBounds (x, 398, 28, 28);
            shape->setBounds (x + 32, 399, 64, 26);
            placeControl (pre + "sync", x + 100, 399, 68, 26);
            placeKnob (rateId, "rate", x + 24, 492, 17);
            placeKnob (pre + "fade", "fade in", x + 84, 492, 17);
            depth->place (x + 144, 492, 17);
            target->setBounds (x, 580, 168, 24);
        }
        for (juce::Component* c : { (juce::Component*) handle, (juce::Component*) shape, (juce::Component*) target,
                                    (juce::Component*) depth })
            c->setVisible (true);
    }
    refreshMovePage();
}

//==============================================================================
void GruntelPanel::tickModulation()
{
    // refreshMovePage stores the new counter, so one change of routes leads to one forced refresh
    // and later ticks take the lighter branch.
    if (processor.modulation().modChangeCount() != seenRouteVersion)
    {
        refreshMovePage();
        refreshModRings (true);
    }
    else
    {
        refreshModRings (false);
    }

    // The dock's hints and the page's texts follow the shapes, the sync switches and the rates;
    // their texts are made only when one of those moved, so a settled tick compares numbers.
    std::array<float, 12> timing {};
    for (size_t i = 0; i < timing.size(); ++i)
        timing[i] = lfoTimingRaw[i] != nullptr ? lfoTimingRaw[i]->load() : 0.0f;
    if (timing != shownLfoTiming)
    {
        bool syncMoved = false;
        // Only a sync value crossing 0.5 changes which rate knob is placed. The old values are
        // needed for this, so the kept copy is overwritten afterwards.
        for (size_t l = 0; l < 3; ++l)
            syncMoved = syncMoved || ((timing[l * 4 + 1] > 0.5f) != (shownLfoTiming[l * 4 + 1] > 0.5f));
        shownLfoTiming = timing;
        refreshLfoHints();
        refreshMovePage();
        if (syncMoved && isLfoPageShown())
            resized();
    }

    if (isLfoPageShown())
    {
        for (auto* v : lfoViews)
            if (v->isVisible())
                v->tick();
    }
    // A dot pulses with its LFO: repainted when its output moved visibly since it was drawn.
    auto* dock = dockView;
    for (int l = 0; l < 3; ++l)
    {
        const float v = processor.lfoValue (l);
        auto* onPage = lfoHandles[l];
        // The comparison is with the value last drawn, not with the last tick, so slow movement
        // adds up: at 0.03 a tick, the second tick reaches 0.06 and repaints. Page and dock keep
        // separate values because either can be hidden while the other shows.
        if (onPage->isVisible() && std::abs (v - shownHandleValues[(size_t) l]) > 0.04f)
        {
            shownHandleValues[(size_t) l] = v;
            onPage->repaint();
        }
        // The dock's dots stop pulsing after 150 silent ticks, about five seconds at 33 ms a tick.
        if (dock != nullptr && dock->isVisible() && silentTicks <= 150
            && std::abs (v - shownDockValues[(size_t) l]) > 0.04f)
        {
            shownDockValues[(size_t) l] = v;
            dock->handles[(size_t) l]->repaint();
        }
    }

    // Time has to go on counting while the dot rests on a tab and no drag move arrives. Without a
    // known pointer position, (-1, -1) lies outside the tabs and reads as having left them.
    if (isDragAndDropActive() && bassui::LfoHandle::lfoOfDrag (getCurrentDragDescription()) >= 0)
        springLoadButtonAt (pointer.position().value_or (juce::Point<int> (-1, -1)), juce::Time::getMillisecondCounter());

    // The test for a non-empty hoverView makes the clearing happen once, instead of laying the
    // panel out on each tick.
    if (view == simple && seeItButton.on)
        pickViewForHover();
    else if (hoverView.isNotEmpty())
    {
        hoverView = {};
        resized();
        repaint();
    }
}
} // namespace qv::bass
