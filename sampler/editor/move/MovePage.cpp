/*
 * Builds every control of the page once, hidden, and from then on only shows, places and relabels
 * them. build fills the arrays, refreshMovePage copies the model's routes, shapes and lane
 * settings into captions and knobs, and layout shows what the current tab needs. Edits run the
 * other way: button callbacks write to the model or a parameter, or go through edits, which calls
 * back when routes change. The tick in refresh compares version counters with the ones last seen,
 * so changes made elsewhere also reach the page. Sources 0 to 2 are the LFOs and share their index
 * with the shape, sync and retrigger arrays.
 */
#include "sampler/editor/move/MovePage.h"

#include "framework/params/Parameters.h"
#include "framework/undo/History.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/move/MacroSets.h"
#include "sampler/editor/move/ModSources.h"
#include "sampler/editor/move/ModTargets.h"
#include "sampler/editor/widgets/WordRow.h"
#include "sampler/processor/ModulationService.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"
#include "uikit/menus/Menus.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler
{
namespace
{
constexpr float smallText = 9.5f, laneText = 8.5f;

// Repaints only when the text differs, so refreshMovePage can run often without redrawing every
// button.
void setCaption (uikit::Button& b, const juce::String& text)
{
    if (b.caption != text)
    {
        b.caption = text;
        b.repaint();
    }
}
} // namespace

MovePage::MovePage (TembrixFrame& p)
    : KitRoom (p, "move page", layout::pageArea.getPosition(), "MOVE page"), edits (p),
      macrosOn (p.services().parameters(), "macroson", "macros on", "off: everything mapped goes back to where it sits"), lanes (p),
      bigView (p.services(), 0)
{
    // The order matters: refreshMovePage indexes the button and knob arrays that build fills. It
    // lays out only while MOVE is the section, so layout is also called here to bring the controls
    // into a defined state on any section.
    build();
    refreshMovePage();
    layout();
}

MovePage::~MovePage()
{
    // edits is a member and dies with the page, so the frame must drop its pointer to it first.
    panel.frameComponent().removeMouseListener (&edits);
}

void MovePage::build()
{
    // Sources are added in ascending order, because the rest of the page finds a dot, button or
    // knob by its source number as array index.
    for (int s = 0; s < kitui::sourceCount; ++s)
        buildSource (s);
    for (int k = 0; k < 3; ++k)
        buildMacro (k);

    loadMacros.setName ("load macros");
    saveMacros.setName ("save macros");
    loadMacros.hint = "ready made sets and your own: three macros with their steps";
    // A loaded set can change both what the macros are mapped to and the lanes' steps, so the
    // marks and the texts are both refreshed.
    loadMacros.onClick = [this] { kitui::showLoadMacroSetMenu (panel, &loadMacros, [this] { edits.refreshMacroMapping(); refreshMovePage(); }); };
    saveMacros.hint = "keep these three macros and their steps, for any preset";
    saveMacros.onClick = [this] { kitui::askSaveMacroSet (panel); };
    for (auto* c : std::initializer_list<juce::Component*> { &loadMacros, &saveMacros, &macrosOn, &lanes })
        addChildComponent (c);
    panelui::markWordButton (loadMacros);
    panelui::markWordButton (saveMacros);
    lanes.onLanesChanged = [this] { refreshMovePage(); };

    bigView.showHeader = true;
    addChildComponent (bigView);

    // edits gets pointers to the buttons this page owns; the array never resizes, so they hold for
    // the page's life.
    edits.mapButtons = { &mapButtons[0], &mapButtons[1], &mapButtons[2] };
    edits.onRoutesChanged = [this] { refreshMovePage(); };
    edits.onMappingShown = [this] {
        if (isVisible())
            repaint();
    };
    // With true the listener also hears clicks on all nested children of the frame, so edits
    // receives clicks on knobs outside this page too.
    panel.frameComponent().addMouseListener (&edits, true);
}

void MovePage::buildSource (int s)
{
    auto* dot = lfoHandles.add (new uikit::SourceDot (s, kitui::modSourceColour (s), 2.0f));
    dot->getProperties().set ("hintName", kitui::modSourceName (s));
    dot->getProperties().set ("hint", "drag this dot onto a knob to make it move");
    // Read through a callback rather than stored, so the dot can ask for the current level
    // whenever it needs it.
    dot->level = [this, s] { return kitui::sourceLevel (panel.services(), s); };
    addChildComponent (dot);

    // Only the first three sources have a shape, sync, retrigger, rate, phase and fade. The others
    // get a dot, a "moves" button and a depth knob.
    const bool lfo = s < 3;
    const juce::String n ("lfo" + juce::String (s + 1));
    if (lfo)
    {
        auto* shape = lfoShapeButtons.add (new uikit::Button ("sine"));
        shape->fontHeight = smallText;
        shape->hint = "its shape: smooth, straight, stepped or random";
        shape->getProperties().set ("paramId", n + "shape");
        shape->onClick = [this, s] { showLfoShapeMenu (s); };
        panelui::markWordButton (*shape);
        addChildComponent (shape);
    }
    auto* moves = lfoMovesButtons.add (new uikit::Button ("moves: nothing yet"));
    moves->fontHeight = smallText;
    moves->hint = "what it moves: pick one to set its depth, or take it off";
    moves->onClick = [this, s, moves] { edits.showLfoMenu (s, moves); };
    panelui::markWordButton (*moves);
    addChildComponent (moves);
    if (lfo)
    {
        auto* sync = lfoSyncPills.add (new uikit::Pill (panel.services().parameters(), n + "sync", "sync", "in time with the song, or free in hz"));
        auto* retrig = lfoRetrigPills.add (
            new uikit::Pill (panel.services().parameters(), n + "retrig", "retrigger", "starts again with every note, or runs on its own"));
        addChildComponent (sync);
        addChildComponent (retrig);
        // Both rate knobs exist from the start under the same caption; layoutLfo places the one
        // that fits the sync switch and leaves the other hidden.
        makeKnob (n + "div", "rate", "how fast it goes round, in time with the song").setVisible (false);
        makeKnob (n + "hz", "rate", "how fast it goes round, in hz").setVisible (false);
        makeKnob (n + "phase", "phase", "where in its cycle it starts").setVisible (false);
        makeKnob (n + "fade", "fade in", "each note: it comes in slowly over this").setVisible (false);
    }
    auto* depth = lfoDepthKnobs.add (
        new uikit::DepthKnob ("depth", lfo ? "how far it moves what's picked above, up or down" : "how far it moves what's picked, up or down"));
    depth->dial.setRange (-1.0, 1.0, 0.01);
    // Set without notification, so the starting 0.5 is not taken for a user's edit; the hint is
    // then brought up to date by hand.
    depth->dial.setValue (0.5, juce::dontSendNotification);
    depth->refreshHint();
    depth->dial.getProperties().set ("bipolar", true);
    depth->onChange = [this, s] (double v) { edits.setPickedDepth (s, (float) v); };
    // Opens an undo edit when the drag starts and closes it when it ends, so the many values in
    // between become one step.
    depth->onGesture = [this] (bool starting) {
        if (starting)
            panel.services().history().beginEditOnMessageThread();
        else
            panel.services().history().endEdit();
    };
    addChildComponent (depth);
}

void MovePage::buildMacro (int k)
{
    makeKnob (params::macroId (k), "macro " + juce::String (k + 1), "turns everything mapped to it at once").setVisible (false);
    auto& map = mapButtons[(size_t) k];
    map.hint = "then click the knobs this macro should turn. Click again when done";
    // The button toggles: with macro 1 being mapped, a click on button 1 passes -1 and ends the
    // mapping, while a click on button 2 passes 2 and switches to that macro.
    map.onClick = [this, k] { edits.startMapping (edits.mappingMacro == k ? -1 : k); };
    auto& on = laneOnButtons[(size_t) k];
    on.hint = "the steps move the macro in time with the song";
    on.onClick = [this, k] {
        auto& lane = panel.services().modulation().model().lanes()[(size_t) k];
        {
            // The scope ends with the inner block, so the undo step covers the switch and its
            // publishing but not the redraw after it.
            const undo::EditScope step (&panel.services().history());
            lane.on.store (! lane.on.load());
            panel.services().modulation().model().publishLanes();
        }
        refreshMovePage();
        panel.frameComponent().repaint();
    };
    auto& glide = laneGlideButtons[(size_t) k];
    glide.hint = "each step slides into the next";
    glide.onClick = [this, k] {
        auto& lane = panel.services().modulation().model().lanes()[(size_t) k];
        {
            const undo::EditScope step (&panel.services().history());
            lane.glide.store (! lane.glide.load());
            panel.services().modulation().model().publishLanes();
        }
        refreshMovePage();
        panel.frameComponent().repaint();
    };
    auto& rate = laneRateButtons[(size_t) k];
    rate.hint = "how long each step is";
    // The second argument picks the menu: 0 for the step rate, 1 for the lane's length, 2 for the
    // fill patterns.
    rate.onClick = [this, k] { lanes.showStepsMenu (k, 0, &laneRateButtons[(size_t) k]); };
    auto& length = laneLengthButtons[(size_t) k];
    length.hint = "how many steps go round";
    length.onClick = [this, k] { lanes.showStepsMenu (k, 1, &laneLengthButtons[(size_t) k]); };
    auto& fill = laneFillButtons[(size_t) k];
    fill.hint = "a ready pattern for the steps";
    fill.onClick = [this, k] { lanes.showStepsMenu (k, 2, &laneFillButtons[(size_t) k]); };
    map.fontHeight = smallText;
    panelui::markWordButton (map);
    addChildComponent (map);
    for (auto* b : { &on, &glide, &rate, &length, &fill })
    {
        b->fontHeight = laneText;
        panelui::markWordButton (*b);
        addChildComponent (b);
    }
}

void MovePage::showLfoShapeMenu (int lfo)
{
    const int shape = (int) kitui::plainValue (panel.services(), "lfo" + juce::String (lfo + 1) + "shape");
    juce::PopupMenu menu;
    // Item ids start at 1 because a popup menu returns 0 when it is dismissed; shape i therefore
    // has id i + 1.
    for (int i = 0; i < kitui::shapeCount; ++i)
        menu.addItem (i + 1, kitui::lfoShapeName ((float) i), true, shape == i);
    // The menu answers later, when the page may already be gone; the safe pointer is then null and
    // the choice is dropped.
    juce::Component::SafePointer<MovePage> safe (this);
    uikit::showToggleMenu (menu, lfoShapeButtons[lfo], [safe, lfo] (int r) {
        if (safe != nullptr && r > 0)
            safe->applyLfoShape (lfo, r);
    });
}

void MovePage::applyLfoShape (int lfo, int r)
{
    // The cast gives null when there is no such parameter or it has no range; the choice then
    // changes nothing and the page is just refreshed.
    if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (panel.services().parameters().getParameter ("lfo" + juce::String (lfo + 1) + "shape")))
    {
        p->beginChangeGesture();
        // The id is turned back into a shape and then into the host's 0 to 1 range: id 3 becomes
        // shape 2, is snapped to a legal value and normalised. The gesture calls around it tell
        // the host that this is one complete user change.
        p->setValueNotifyingHost (p->convertTo0to1 (p->getNormalisableRange().snapToLegalValue ((float) (r - 1))));
        p->endChangeGesture();
    }
    refreshMovePage();
}

void MovePage::refreshMovePage()
{
    const auto p = panel.services();
    auto& model = p.modulation().model();
    // Noted before the work starts, so the tick does not run the same refresh again for this
    // version.
    seenRouteVersion = model.modChangeCount();
    // The dots live in another room that is linked only after construction, so there is nothing to
    // update on the first call.
    if (handles != nullptr)
        for (auto* c : handles->getChildren())
            if (auto* dot = dynamic_cast<uikit::SourceDot*> (c))
                dot->getProperties().set ("hint", kitui::modSourceSummary (p, dot->source) + ": drag onto a knob, or right-click any knob");

    const auto routes = model.copyLfoRoutes();
    for (int v = 0; v < kitui::sourceCount; ++v)
    {
        if (v < 3)
            setCaption (*lfoShapeButtons[v], kitui::lfoShapeName (kitui::plainValue (p, "lfo" + juce::String (v + 1) + "shape")));
        // A reference: the fallback below writes the new pick back into edits, so the depth knob
        // and the caption stay on the same target.
        auto& shown = edits.lfoTargets[(size_t) v];
        int n = 0;
        float depth = 0.0f;
        bool found = false;
        juce::String last;
        float lastDepth = 0.0f;
        // Counts the source's routes and looks for the picked target among them. If it is still
        // there, its first match gives the depth; otherwise the last route found becomes the pick.
        // With routes to A and B and a pick of C, the pick becomes B with B's depth. With no route
        // at all the pick ends up empty and the depth 0.
        for (const auto& r : routes)
            if (r.lfo == v)
            {
                ++n;
                last = r.target;
                lastDepth = r.depth;
                if (r.target == shown && ! found)
                {
                    found = true;
                    depth = r.depth;
                }
            }
        if (! found)
        {
            shown = last;
            depth = lastDepth;
        }
        juce::String text ("moves: nothing yet");
        // The caption names the picked target and counts the others: three routes with the cutoff
        // picked read "moves: cutoff +2".
        if (n >= 1)
            text = "moves: " + kitui::captionForParam (panel, shown) + (n >= 2 ? " +" + juce::String (n - 1) : juce::String());
        setCaption (*lfoMovesButtons[v], text);
        auto* knob = lfoDepthKnobs[v];
        knob->setValue (depth);
        // A source without routes only has its knob dimmed here; it is not disabled.
        knob->setAlpha (n == 0 ? 0.35f : 1.0f);
    }
    static const char* const rates[] = { "1/4", "1/8", "1/16", "1/32" };
    for (int k = 0; k < 3; ++k)
    {
        const auto& lane = model.lanes()[(size_t) k];
        // The rate is an index into the four names above, so it is clamped before use: a stored 7
        // would show "1/32".
        setCaption (laneRateButtons[(size_t) k], rates[juce::jlimit (0, 3, lane.rate.load())]);
        setCaption (laneLengthButtons[(size_t) k], juce::String (lane.length.load()) + " steps");
        panelui::setLit (laneOnButtons[(size_t) k], lane.on.load());
        panelui::setLit (laneGlideButtons[(size_t) k], lane.glide.load());
    }
    // The views read the shapes and rates at paint: a changed shape shows at once.
    bigView.repaint();
    if (panel.section() == "MOVE")
        layout();
}

//==============================================================================
// Layout: each tab's controls at the panel's design coordinates, under the tab row.

void MovePage::layout()
{
    // Everything is hidden first, so a tab only has to show its own controls and nothing stays
    // behind from the previous one. A tab name that matches no branch leaves the page empty.
    for (auto* c : getChildren())
        c->setVisible (false);
    const auto& tab = panel.tab();
    if (tab.startsWith ("LFO"))
        layoutLfo (juce::jlimit (0, 2, tab.getTrailingIntValue() - 1));
    else if (tab == "EXPR")
        layoutExpression();
    else if (tab == "MACROS")
        layoutMacros();
    else if (tab == "STEPS")
        layoutSteps();
}

void MovePage::layoutLfo (int i)
{
    const juce::String n ("lfo" + juce::String (i + 1));
    // The dot leaves room beside it for its invitation (paint).
    place (*lfoHandles[i], { 272, 584, 30, 30 });
    place (*lfoShapeButtons[i], { 456, 586, 150, 26 });
    place (*lfoSyncPills[i], { 614, 586, 108, 26 });
    place (*lfoRetrigPills[i], { 728, 586, 148, 26 });
    const bool synced = kitui::plainValue (panel.services(), n + "sync") > 0.5f;
    placeKnob (n + (synced ? "div" : "hz"), 300, 666, 16);
    placeKnob (n + "phase", 400, 666, 16);
    placeKnob (n + "fade", 500, 666, 16);
    // The depth knob is not one of the room's own knobs: it takes coordinates local to the room,
    // so the origin is subtracted, and it has to be made visible by hand.
    lfoDepthKnobs[i]->place (600 - origin.x, 666 - origin.y, 16);
    lfoDepthKnobs[i]->setVisible (true);
    // Besides choosing what the view draws, this tells refresh which source's level changes should
    // repaint it.
    bigView.lfo = i;
    place (bigView, { 680, 626, 196, 80 });
    place (*lfoMovesButtons[i], { 272, 722, 604, 26 });
}

void MovePage::layoutExpression()
{
    for (int s = 3; s < 5; ++s)
    {
        // Sources 3 and 4 sit in rows 80 apart, at 588 and 668.
        const int y0 = 588 + 80 * (s - 3);
        place (*lfoHandles[s], { 272, y0, 30, 30 });
        place (*lfoMovesButtons[s], { 456, y0 + 2, 300, 26 });
        lfoDepthKnobs[s]->place (820 - origin.x, y0 + 20 - origin.y, 14);
        lfoDepthKnobs[s]->setVisible (true);
    }
}

void MovePage::layoutMacros()
{
    for (int k = 0; k < 3; ++k)
    {
        // Columns are 150 apart: x is 330, 480 and 630. The map button below runs from 280 to 380,
        // so its middle is at the first knob's 330.
        placeKnob (params::macroId (k), 330 + 150 * k, 640, 22);
        // The count under it is painted (paint).
        place (mapButtons[(size_t) k], { 280 + 150 * k, 712, 100, 26 });
    }
    place (macrosOn, { 746, 590, 130, 28 });
    place (loadMacros, { 746, 630, 130, 28 });
    place (saveMacros, { 746, 670, 130, 28 });
}

void MovePage::layoutSteps()
{
    place (lanes, { StepLanes::left, StepLanes::top, StepLanes::width, StepLanes::height });
    for (int k = 0; k < 3; ++k)
    {
        // Each lane's macro name is painted above its "steps" switch (paint).
        const int y = laneCaptionTop + StepLanes::pitch * k;
        // Starts 24 below the caption's top, which clears the 20 pixel high name that paint draws
        // there.
        place (laneOnButtons[(size_t) k], { 272, y + 24, 104, 24 });
        place (laneRateButtons[(size_t) k], { 744, y, 63, 22 });
        place (laneLengthButtons[(size_t) k], { 813, y, 63, 22 });
        place (laneGlideButtons[(size_t) k], { 744, y + 28, 63, 22 });
        place (laneFillButtons[(size_t) k], { 813, y + 28, 63, 22 });
    }
}

//==============================================================================
// The page's own words, drawn in the room, which the panel's shift moves with the controls.

juce::String MovePage::mappedText (int macro) const
{
    // The index is clamped, so an out of range macro reads the nearest one's count.
    const int n = edits.mappedCounts[(size_t) juce::jlimit (0, 2, macro)];
    return n == 0 ? juce::String ("NOTHING MAPPED") : juce::String (n) + " MAPPED";
}

void MovePage::paintWords (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> panelBox, const juce::Font& font,
                           juce::Colour colour, juce::Justification justification)
{
    // Boxes are given in the same panel coordinates as the controls and moved into the room here.
    uikit::drawText (g, text, (panelBox - origin).toFloat(), font, colour, justification);
}

void MovePage::paint (juce::Graphics& g)
{
    // Colours come from the palette found for this component; without one, nothing is drawn.
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;
    // The branches follow layout's tabs, and the boxes are fitted to its controls, so both have to
    // change together. The invitation runs from 308 to 452, between the dot that ends at 302 and
    // the shape button at 456; the mapped count at 740 sits just under the map button, which ends
    // at 738.
    const auto& tab = panel.tab();
    if (tab.startsWith ("LFO"))
        paintWords (g, "DRAG ME ONTO A KNOB", { 308, 584, 144, 30 }, uikit::monoFont (8.0f, 0.06f), palette->dim,
                    juce::Justification::centredLeft);
    else if (tab == "STEPS")
    {
        const auto& model = panel.services().modulation().model();
        for (int k = 0; k < 3; ++k)
            paintWords (g, model.macroName (k).toUpperCase(), { 272, laneCaptionTop + StepLanes::pitch * k, 104, 20 },
                        uikit::monoFont (8.5f, 0.06f), kitui::macroColour (k), juce::Justification::centredLeft);
    }
    else if (tab == "MACROS")
        for (int k = 0; k < 3; ++k)
            paintWords (g, mappedText (k), { 280 + 150 * k, 740, 100, 12 }, uikit::monoFont (7.0f, 0.06f), palette->dim,
                        juce::Justification::centred);
}

//==============================================================================
void MovePage::pageShown (const Page& page)
{
    if (page.section != "MOVE")
    {
        // Cleared before the refresh, so that the refresh already finds no macro being mapped.
        edits.mappingMacro = -1;
        edits.refreshMacroMapping(); // the mapping ended with the page
        return;
    }
    refreshMovePage();
    edits.refreshMacroMapping();
}

void MovePage::kitChanged()
{
    edits.refreshMacroMapping();
}

void MovePage::refresh (const PanelTick& tick)
{
    ++ticks;
    auto& model = panel.services().modulation().model();
    // A route change refreshes the texts and the marks; a change to the links alone needs only the
    // marks. The staleness test runs on every sixth tick at most. All this comes before the
    // visibility test, so a hidden page keeps up with the model.
    if (model.modChangeCount() != seenRouteVersion)
    {
        refreshMovePage();
        edits.refreshMacroMapping();
    }
    else if (model.linksVersion() != edits.seenLinkVersion || (ticks % 6 == 0 && edits.ringsStale()))
        edits.refreshMacroMapping();
    if (! isVisible() || ! tick.animating()) // isShowing would ask the window system: locks
        return;
    lanes.refresh();
    for (int s = 0; s < kitui::sourceCount; ++s)
    {
        const float level = kitui::sourceLevel (panel.services(), s);
        // Compared with the level last drawn, not the last tick's, so slow drifts add up: at 0.004
        // per tick the third tick reaches 0.012 and repaints.
        if (std::abs (level - shownLevels[(size_t) s]) > 0.01f)
        {
            // Stored even when the dot is hidden, so the next comparison starts from this level.
            shownLevels[(size_t) s] = level;
            if (lfoHandles[s]->isVisible())
                lfoHandles[s]->repaint();
            if (s == bigView.lfo && bigView.isVisible())
                bigView.repaint();
        }
    }
}
} // namespace qv::sampler
