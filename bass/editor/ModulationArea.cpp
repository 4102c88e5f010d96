// The modulation area: the LFO page's own parts, their menus, the knob modulation menu, the depth
// rings, dropped dots and the hover pick of the big LFO view. What the edits look like is
// ModulationUi's (ModulationUi.cpp).

#include "bass/editor/ModulationArea.h"

#include "bass/editor/MacrosUi.h"

#include <cmath>

namespace qv::bass::bassui
{
ModulationArea::ModulationArea (GruntelProcessor& p, juce::Component& f, const ModulationUi::KnobMap& k, Links l)
    : processor (p), frame (f), knobs (k), links (std::move (l))
{
}

ModulationArea::~ModulationArea() = default;

void ModulationArea::addLfoButtons (int l)
{
    const juce::String pre = "lfo" + juce::String (l + 1);
    auto* shape = lfoShapeButtons.add (new uikit::Button ("sine"));
    shape->hint = "its shape: smooth, straight, stepped or random";
    shape->fontHeight = 9.5f;
    shape->getProperties().set ("paramId", pre + "shape");
    auto* target = lfoTargetButtons.add (new uikit::Button ("drag the dot onto a knob"));
    target->hint = "or right-click a knob. Click: depth, or take it off";
    target->fontHeight = 9.0f;
    for (auto* c : { (juce::Component*) shape, (juce::Component*) target })
    {
        c->getProperties().set ("lfoIndex", l);
        frame.addChildComponent (c);
    }
}

void ModulationArea::build (LfoDock* dock, LfoView* bigView)
{
    modUi = std::make_unique<ModulationUi> (processor, knobs);
    modUi->onFlash = [this] (const Flash& f) { links.flash (f.name, f.text, f.ms); };
    modUi->onRingMenu = [this] (const juce::String& target, juce::Component* ring) { showKnobModMenu (target, ring); };

    for (int l = 0; l < 3; ++l)
    {
        const juce::String pre ("lfo" + juce::String (l + 1));
        lfoTimingRaw[(size_t) l * 4 + 0] = processor.parameters().getRawParameterValue (pre + "shape");
        lfoTimingRaw[(size_t) l * 4 + 1] = processor.parameters().getRawParameterValue (pre + "sync");
        lfoTimingRaw[(size_t) l * 4 + 2] = processor.parameters().getRawParameterValue (pre + "div");
        lfoTimingRaw[(size_t) l * 4 + 3] = processor.parameters().getRawParameterValue (pre + "hz");

        auto* handle = lfoHandles.add (new LfoHandle (l));
        handle->valueSource = [this, l] { return processor.lfoValue (l); };
        handle->getProperties().set ("hintName", "lfo " + juce::String (l + 1));
        handle->getProperties().set ("hint", "drag the dot onto any knob to make it move");
        frame.addChildComponent (handle);

        auto* depth = lfoDepthKnobs.add (new LfoDepthKnob ("depth", "how far it moves the knob in its list, up or down"));
        depth->getProperties().set ("lfoIndex", l);
        depth->dial.getProperties().set ("lfoIndex", l);
        depth->onChange = [this, l] (double v) {
            const auto& target = modUi->lfoDepthTargets[(size_t) l];
            if (target.isEmpty())
                return;
            processor.setLfoDepth (l, target, (float) v);
            modUi->refreshModRings (false);
        };
        depth->onGesture = [this] (bool starting) {
            if (starting)
                processor.history().beginEditOnMessageThread();
            else
                processor.history().endEdit();
        };
        frame.addChildComponent (depth);

        auto* shapeView = lfoViews.add (new LfoView (processor, l));
        frame.addChildComponent (shapeView);

        lfoShapeButtons[l]->onClick = [this, l] { showLfoShapeMenu (l); };
        lfoTargetButtons[l]->onClick = [this, l] { showLfoMenu (l); };
    }

    dockView = dock;
    bigLfoView = bigView;
    if (dock != nullptr)
        for (int i = 0; i < 3; ++i)
        {
            dock->handles[(size_t) i]->valueSource = [this, i] { return processor.lfoValue (i); };
            dock->handles[(size_t) i]->click = [this] { links.openLfoPage(); };
        }

    // What the layout was built from: a later change of sync lays the page out again.
    for (size_t i = 0; i < shownLfoTiming.size(); ++i)
        shownLfoTiming[i] = lfoTimingRaw[i] != nullptr ? lfoTimingRaw[i]->load() : 0.0f;

    refreshMovePage();
    refreshModRings (true);
    refreshLfoHints();
}

//==============================================================================
void ModulationArea::refreshModRings (bool force)
{
    if (modUi != nullptr)
        modUi->refreshModRings (force);
}

void ModulationArea::refreshMovePage()
{
    seenRouteVersion = processor.modulation().modChangeCount();
    for (int l = 0; l < 3; ++l)
    {
        auto* shape = lfoShapeButtons[l];
        const auto shapeName = lfoShapeName (processor, l);
        if (shape->caption != shapeName)
        {
            shape->caption = shapeName;
            shape->repaint();
        }

        const auto summary = modUi->summariseLfo (l);
        auto* target = lfoTargetButtons[l];
        if (target->getWidth() < 1)
        {
            target->caption = summary.targetText;
            target->fontHeight = 9.0f;
        }
        else
        {
            fitButtonText (*target, summary.targetText, 9.0f, 7.0f);
        }
        target->on = summary.count > 0;
        target->colour = summary.count > 0 ? lfoColour (l) : juce::Colour (0x00000000);
        target->repaint();

        auto* depth = lfoDepthKnobs[l];
        depth->setValue (summary.depth);
        const float alpha = summary.count > 0 ? 1.0f : 0.35f;
        if (std::abs (depth->getAlpha() - alpha) > 0.01f)
            depth->setAlpha (alpha);
        depth->dial.getProperties().set ("macroColour", (juce::int64) lfoColour (l).getARGB());
    }
}

void ModulationArea::refreshLfoHints()
{
    auto* dock = dockView;
    if (dock == nullptr)
        return;
    for (int l = 0; l < 3; ++l)
        dock->setHint (l, LfoDock::hintFor (lfoShapeName (processor, l), lfoRateText (processor, l)));
}

//==============================================================================
void ModulationArea::showKnobModMenu (const juce::String& paramId, juce::Component* target)
{
    auto menu = modUi->fillKnobModMenu (paramId);
    bool anyItem = false;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        anyItem = anyItem || ! it.getItem().isSeparator;
    if (! anyItem)
        return;

    links.showParamMenu (std::move (menu), paramId, target, [this, paramId] (int id) {
        const auto flash = modUi->applyKnobModMenuItem (paramId, id);
        if (! flash.isEmpty())
            links.flash (flash.name, flash.text, flash.ms);
        if (id >= 21 && id <= 23)
            links.macroLinksChanged();
        refreshMovePage();
        refreshModRings (true);
    });
}

void ModulationArea::showLfoMenu (int lfo)
{
    auto targets = std::make_shared<juce::StringArray>();
    auto menu = modUi->makeLfoMenu (lfo, *targets);
    links.showMenu (std::move (menu), lfoTargetButtons[juce::jlimit (0, 2, lfo)], [this, lfo, targets] (int id) {
        if (id <= 0)
            return;
        modUi->applyLfoMenuItem (lfo, *targets, id);
        refreshMovePage();
        refreshModRings (true);
    });
}

void ModulationArea::showLfoShapeMenu (int lfo)
{
    links.showMenu (modUi->makeLfoShapeMenu (lfo), lfoShapeButtons[juce::jlimit (0, 2, lfo)], [this, lfo] (int id) {
        if (id <= 0)
            return;
        modUi->applyLfoShapeItem (lfo, id);
        refreshMovePage();
    });
}

bool ModulationArea::assignLfo (int lfo, const juce::String& paramId)
{
    const bool added = modUi->assignLfo (lfo, paramId);
    if (added)
        refreshMovePage();
    return added;
}

bool ModulationArea::hasKnobModMenu (juce::Component& c)
{
    const auto id = paramIdUnder (&c);
    if (id.isEmpty())
        return false;
    auto menu = modUi->fillKnobModMenu (id);
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            return true;
    return false;
}

juce::String ModulationArea::paramIdUnder (juce::Component* c) const
{
    if (auto* k = knobAbove (c, &frame))
        return k->paramId;
    return {};
}

void ModulationArea::dropLfo (int lfo, juce::Point<int> framePoint)
{
    juce::String id;
    if (auto* under = frame.getComponentAt (framePoint))
        id = paramIdUnder (under);
    const auto flash = modUi->dropLfo (lfo, id);
    links.flash (flash.name, flash.text, flash.ms);
    refreshMovePage();
}

bool ModulationArea::isSynced (int lfo) const
{
    const auto* syncRaw = lfoTimingRaw[(size_t) juce::jlimit (0, 2, lfo) * 4 + 1];
    return syncRaw != nullptr && syncRaw->load() > 0.5f;
}

//==============================================================================
void ModulationArea::hideAll()
{
    for (auto* arr : { &lfoShapeButtons, &lfoTargetButtons })
        for (auto* b : *arr)
            b->setVisible (false);
    for (auto* h : lfoHandles)
        h->setVisible (false);
    for (auto* d : lfoDepthKnobs)
        d->setVisible (false);
    for (auto* v : lfoViews)
        v->setVisible (false);
}

void ModulationArea::layOut (bool allControlsPage)
{
    for (int l = 0; l < 3; ++l)
    {
        auto* handle = lfoHandles[l];
        auto* shape = lfoShapeButtons[l];
        auto* target = lfoTargetButtons[l];
        auto* depth = lfoDepthKnobs[l];
        if (allControlsPage)
        {
            // One column per LFO under its card's title: the dot and its shape, the shape drawn
            // (the card's caption sits just under it), the frame's three timing knobs, how far
            // with the timing switches beside it, then what it moves.
            const int x = 272 * l;
            handle->setBounds (x + 42, 246, 36, 36);
            shape->setBounds (x + 86, 250, 176, 28);
            lfoViews[l]->setBounds (x + 42, 290, 220, 54);
            lfoViews[l]->setVisible (true);
            depth->place (x + 94, 536, 19);
            depth->setBounds (x + 44, 489, 100, 94);
            target->setBounds (x + 42, 590, 220, 28);
        }
        else
        {
            const int x = 300 + 184 * l;
            handle->setBounds (x, 398, 28, 28);
            shape->setBounds (x + 32, 399, 64, 26);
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
void ModulationArea::tick (int silentTicks)
{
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
        for (size_t l = 0; l < 3; ++l)
            syncMoved = syncMoved || ((timing[l * 4 + 1] > 0.5f) != (shownLfoTiming[l * 4 + 1] > 0.5f));
        shownLfoTiming = timing;
        refreshLfoHints();
        refreshMovePage();
        if (syncMoved && links.lfoPageShown())
            frame.resized();
    }

    if (links.lfoPageShown())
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
        if (onPage->isVisible() && std::abs (v - shownHandleValues[(size_t) l]) > 0.04f)
        {
            shownHandleValues[(size_t) l] = v;
            onPage->repaint();
        }
        if (dock != nullptr && dock->isVisible() && silentTicks <= 150
            && std::abs (v - shownDockValues[(size_t) l]) > 0.04f)
        {
            shownDockValues[(size_t) l] = v;
            dock->handles[(size_t) l]->repaint();
        }
    }
}

void ModulationArea::followHover (bool picking)
{
    if (picking)
        pickViewForHover();
    else if (hoverView.isNotEmpty())
    {
        hoverView = {};
        frame.resized();
        frame.repaint();
    }
}

void ModulationArea::pickViewForHover()
{
    auto* c = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    int lfo = -1;
    if (c != nullptr && (c == &frame || frame.isParentOf (c)))
        lfo = modUi->lfoUnder (c, &frame);
    static const juce::String lfoView ("lfo"); // made once: this runs on every tick
    const juce::String name = lfo >= 0 ? lfoView : juce::String();
    if (lfo >= 0 && bigLfoView != nullptr && bigLfoView->getLfo() != lfo)
        bigLfoView->setLfo (lfo);
    if (name != hoverView)
    {
        hoverView = name;
        frame.resized();
        frame.repaint();
    }
}
} // namespace qv::bass::bassui
