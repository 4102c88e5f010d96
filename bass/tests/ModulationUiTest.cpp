// The panel's modulation editing on a real processor and knobs: arcs and rings follow the routes
// and links, a ring drag sets the depth (60 pixels up from 0 is +50 %), menus add and remove
// routes as single undo steps, the LFO target text repairs a lost target, and the hover pick finds
// the LFO a control belongs to.

#include "bass/editor/ModulationUi.h"
#include "bass/editor/LfoPage.h"
#include "GruntelTestSupport.h"

#include <gtest/gtest.h>

namespace qv::bass
{
using namespace bassui;

namespace
{
// Drives the modulation editing without a window: each test builds its own rig, changes routes
// through the processor, the menus or synthetic mouse events, then reads the result back from the
// processor's route list, the knobs' slider properties and the returned flashes. The processor
// holds the routes and links, while rings, arcs and the remembered depth target of each LFO are
// the editor's view of them. A route changed directly on the processor therefore needs a call into
// the editor before that view is checked. LFO and macro indices count from 0 in calls and from 1
// in texts.
struct Rig
{
    Rig()
    {
        // The set covers each case the tests need: plain targets, a macro knob and one of an LFO's
        // own controls. The map is filled after ui was built on it, so ui has to see later
        // entries.
        for (const char* id : { "cutoff", "drive", "tune", "macro1", "lfo2hz" })
        {
            auto k = std::make_unique<uikit::Knob> (proc->parameters(), id, id, "");
            k->place (100, 100, 19);
            parent.addAndMakeVisible (*k);
            knobs[id] = std::move (k);
        }
        parent.setSize (400, 400);
    }
    // Void when the knob has no arcs, otherwise an array with one entry for each arc.
    juce::var mods (const char* id) { return knobs[id]->slider.getProperties()["mods"]; }
    RingGrab* ringOn (const juce::String& id)
    {
        for (auto* r : ui.rings())
            if (r->target == id)
                return r;
        return nullptr;
    }

    // Declaration order matters: ui is built from proc and knobs, and the knobs from proc's
    // parameters, so reverse destruction takes ui down first and the processor last.
    std::unique_ptr<GruntelProcessor> proc = gtest::sineSynth();
    juce::Component parent;
    ModulationUi::KnobMap knobs;
    ModulationUi ui { *proc, knobs };
};

// Both positions are relative to c. The press point is passed separately because the event carries
// it as its mouse-down position, so a drag's distance is pos minus down.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::Point<float> down, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, pos, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), down,
                             juce::Time::getCurrentTime(), 1, false);
}
} // namespace

TEST (GruntelModulationUi, ArcsAndRingsFollowRoutesAndLinks)
{
    Rig rig;
    ASSERT_TRUE (rig.proc->addLfoRoute (0, "cutoff", 0.25f));
    ASSERT_TRUE (rig.proc->addLfoRoute (1, "cutoff", 0.5f));
    ASSERT_TRUE (rig.proc->toggleMacroLink (0, "drive"));
    EXPECT_TRUE (rig.ui.refreshModRings (true));

    // Two LFOs on one knob: two arcs, one ring for the last listed route.
    ASSERT_EQ (rig.mods ("cutoff").size(), 2);
    ASSERT_NE (rig.ringOn ("cutoff"), nullptr);
    EXPECT_EQ (rig.ringOn ("cutoff")->source, 1);
    const double v = rig.knobs["cutoff"]->param->getValue();
    // An arc entry is colour, start, end. The start is the knob's own normalised value and the end
    // is that value plus the depth, held at 1: a knob at 0.7 with depth 0.5 would end at 1, not
    // 1.2.
    EXPECT_NEAR ((double) rig.mods ("cutoff")[1][1], v, 1e-6);
    EXPECT_NEAR ((double) rig.mods ("cutoff")[1][2], std::min (1.0, v + 0.5), 1e-6);
    // Compared as 64-bit because an ARGB value with its top alpha bit set does not fit a signed
    // 32-bit int.
    EXPECT_EQ ((juce::int64) rig.mods ("cutoff")[0][0], (juce::int64) lfoColour (0).getARGB());
    EXPECT_EQ (rig.ringOn ("cutoff")->getProperties()["hintValue"].toString(), "+50 %");

    // A macro alone gives an arc without a ring; macro and LFO knobs get neither.
    EXPECT_EQ (rig.mods ("drive").size(), 1);
    EXPECT_EQ (rig.ringOn ("drive"), nullptr);
    EXPECT_TRUE (rig.mods ("macro1").isVoid());
    // Two routes and a link still make one ring in all, since both routes share the cutoff knob.
    EXPECT_EQ (rig.ui.rings().size(), 1);

    // The forced rebuild stored an empty key; the next plain call rebuilds once, then not again.
    EXPECT_TRUE (rig.ui.ringsKeyEmpty());
    EXPECT_TRUE (rig.ui.refreshModRings (false));
    EXPECT_FALSE (rig.ui.refreshModRings (false));
    rig.proc->setLfoDepth (1, "cutoff", -0.3f);
    EXPECT_TRUE (rig.ui.refreshModRings (false)) << "a new depth changes the key";
}

TEST (GruntelModulationUi, DraggingARingSetsTheDepthAsOneGesture)
{
    Rig rig;
    // A route of depth 0 must still get a ring, or there would be nothing to drag it up from zero
    // with.
    ASSERT_TRUE (rig.proc->addLfoRoute (2, "drive", 0.0f));
    rig.ui.refreshModRings (true);
    auto* ring = rig.ringOn ("drive");
    ASSERT_NE (ring, nullptr);
    std::vector<Flash> flashes;
    rig.ui.onFlash = [&] (const Flash& f) { flashes.push_back (f); };

    const juce::Point<float> down (20.0f, 80.0f);
    ring->mouseDown (mouseAt (*ring, down, down, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (ring->dragging);
    // Screen y grows downwards, so -60 is up. 60 pixels for 0.5 means 120 pixels for a full depth
    // of 1.
    ring->mouseDrag (mouseAt (*ring, down.translated (0.0f, -60.0f), down, juce::ModifierKeys::leftButtonModifier));
    ring->mouseUp (mouseAt (*ring, down.translated (0.0f, -60.0f), down, {}));
    EXPECT_FALSE (ring->dragging);
    ASSERT_EQ (rig.proc->lfoRoutes().size(), 1u);
    EXPECT_NEAR (rig.proc->lfoRoutes()[0].depth, 0.5f, 1e-6f);
    EXPECT_EQ (ring->getProperties()["hintValue"].toString(), "+50 %");
    ASSERT_FALSE (flashes.empty());
    EXPECT_EQ (flashes.back().name, "lfo 3");
    EXPECT_TRUE (flashes.back().text.endsWith (": +50 %")) << flashes.back().text;
    EXPECT_EQ (rig.ui.lfoDepthTargets[2], "drive");

    // Down past the start: negative depths keep their sign; a double click gives the default.
    ring->mouseDown (mouseAt (*ring, down, down, juce::ModifierKeys::leftButtonModifier));
    // The drag starts from the 0.5 left by the first one: 120 pixels down takes off 1.0 and lands
    // on -0.5.
    ring->mouseDrag (mouseAt (*ring, down.translated (0.0f, 120.0f), down, juce::ModifierKeys::leftButtonModifier));
    // The release is reported back at the press point, yet the depth must stay at -0.5: only the
    // drag sets it, not the release.
    ring->mouseUp (mouseAt (*ring, down, down, {}));
    EXPECT_NEAR (rig.proc->lfoRoutes()[0].depth, -0.5f, 1e-6f);
    EXPECT_EQ (ring->getProperties()["hintValue"].toString(), "-50 %");
    EXPECT_EQ (depthText (0.0f), "0 %");
    ring->mouseDoubleClick (mouseAt (*ring, down, down, {}));
    EXPECT_NEAR (rig.proc->lfoRoutes()[0].depth, GruntelProcessor::defaultRouteDepth ("drive"), 1e-6f);
}

TEST (GruntelModulationUi, TheKnobMenuAddsAndRemovesRoutesAndLinks)
{
    Rig rig;
    EXPECT_EQ (rig.ui.fillKnobModMenu ("macro1").getNumItems(), 0) << "a macro cannot be moved by an LFO";

    auto menu = rig.ui.fillKnobModMenu ("cutoff");
    std::map<int, juce::String> items;
    // Entries with id 0 cannot be chosen, such as separators and headers, so they are left out of
    // the map.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID != 0)
            items[it.getItem().itemID] = it.getItem().text;
    ASSERT_EQ (items.count (1), 1u);
    EXPECT_TRUE (items[2].startsWith ("move with lfo 2 (")) << items[2];
    // Ids 1 and up add an LFO's route, 11 and up stop it. With no route yet there is nothing to
    // stop; count() is used because operator[] would insert the id.
    EXPECT_EQ (items.count (11), 0u);

    auto flash = rig.ui.applyKnobModMenuItem ("cutoff", 2);
    EXPECT_EQ (flash.name, "lfo 2");
    EXPECT_TRUE (flash.text.startsWith ("moves ")) << flash.text;
    EXPECT_EQ (flash.ms, 3500);
    ASSERT_EQ (rig.proc->lfoRoutes().size(), 1u);
    EXPECT_FLOAT_EQ (rig.proc->lfoRoutes()[0].depth, GruntelProcessor::defaultRouteDepth ("cutoff"));
    EXPECT_EQ (rig.ui.lfoDepthTargets[1], "cutoff");

    // Again on a route that exists: the depth stays and the hint still shows.
    rig.proc->setLfoDepth (1, "cutoff", 0.8f);
    EXPECT_TRUE (rig.ui.applyKnobModMenuItem ("cutoff", 2).text.startsWith ("moves "));
    EXPECT_FLOAT_EQ (rig.proc->lfoRoutes()[0].depth, 0.8f);

    // The menu depends on the current routes, so it is built afresh, and old entries must not
    // linger in the map.
    items.clear();
    menu = rig.ui.fillKnobModMenu ("cutoff");
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID != 0)
            items[it.getItem().itemID] = it.getItem().text;
    EXPECT_EQ (items[12], "stop lfo 2 moving this");
    EXPECT_TRUE (rig.ui.applyKnobModMenuItem ("cutoff", 12).text.endsWith (" stays put now"));
    EXPECT_TRUE (rig.proc->lfoRoutes().empty());

    ASSERT_TRUE (rig.proc->toggleMacroLink (1, "cutoff"));
    // 22 stands for the second macro, index 1; choosing it while linked removes the link.
    flash = rig.ui.applyKnobModMenuItem ("cutoff", 22);
    EXPECT_EQ (flash.name, "macros");
    EXPECT_TRUE (rig.proc->modulation().copyMacroLinks().empty());
}

TEST (GruntelModulationUi, TheTargetTextRepairsALostTargetAndCountsTheOthers)
{
    Rig rig;
    EXPECT_EQ (rig.ui.summariseLfo (0).targetText, "drag the dot onto a knob");
    ASSERT_TRUE (rig.ui.assignLfo (0, "cutoff"));
    ASSERT_TRUE (rig.ui.assignLfo (0, "drive"));
    auto s = rig.ui.summariseLfo (0);
    EXPECT_EQ (s.count, 2);
    EXPECT_EQ (rig.ui.lfoDepthTargets[0], "drive");
    // The last assigned target is the one named, at its default depth; the suffix counts the
    // others, here 2 - 1.
    EXPECT_TRUE (s.targetText.startsWith ("moves: drive +50%")) << s.targetText;
    EXPECT_TRUE (s.targetText.endsWith ("  (+1)")) << s.targetText;

    // Removing the route on the processor leaves the editor's remembered target stale until the
    // next summary.
    rig.proc->removeLfoRoute (0, "drive");
    s = rig.ui.summariseLfo (0);
    EXPECT_EQ (rig.ui.lfoDepthTargets[0], "cutoff") << "the first remaining target takes over";
    rig.proc->removeLfoRoute (0, "cutoff");
    // Called only for its side effect: with no route left, the remembered target is cleared.
    rig.ui.summariseLfo (0);
    EXPECT_TRUE (rig.ui.lfoDepthTargets[0].isEmpty());

    juce::StringArray targets;
    EXPECT_EQ (rig.ui.makeLfoMenu (0, targets).getNumItems(), 1);
    ASSERT_TRUE (rig.ui.assignLfo (0, "cutoff"));
    ASSERT_TRUE (rig.ui.assignLfo (0, "tune"));
    rig.ui.makeLfoMenu (0, targets);
    EXPECT_EQ (targets, juce::StringArray ({ "cutoff", "tune" }));
    // Ids from 100 index into the list the menu filled, so 101 stops targets[1], "tune". The list
    // has to come from the same menu as the id.
    rig.ui.applyLfoMenuItem (0, targets, 101);
    ASSERT_EQ (rig.proc->lfoRoutes().size(), 1u);
    EXPECT_EQ (rig.proc->lfoRoutes()[0].target, "cutoff");
    // 99 stops what the LFO still moves, here just "cutoff".
    rig.ui.applyLfoMenuItem (0, targets, 99);
    EXPECT_TRUE (rig.proc->lfoRoutes().empty());
}

TEST (GruntelModulationUi, DroppingADotOnAKnobMakesItMove)
{
    Rig rig;
    struct Case
    {
        juce::String id, text;
        int ms;
        size_t routes;
    };
    // The cases share one rig, so order counts: the two refused drops must leave no route before
    // the last one adds its own. An empty id is a drop beside every knob.
    for (const auto& c : std::vector<Case> { { "", "drop it on a knob to make that knob move", 3000, 0 },
                                             { "macro1", "it can't move macro1: try a knob", 3000, 0 },
                                             { "cutoff", "moves cutoff: drag its ring for how far", 4000, 1 } })
    {
        const auto flash = rig.ui.dropLfo (1, c.id);
        EXPECT_EQ (flash.name, "lfo 2");
        EXPECT_EQ (flash.text, c.text);
        EXPECT_EQ (flash.ms, c.ms);
        EXPECT_EQ (rig.proc->lfoRoutes().size(), c.routes) << c.id;
    }
    EXPECT_EQ (rig.ui.lfoDepthTargets[1], "cutoff");
    // No refresh is called here, so the drop itself has to rebuild the rings.
    EXPECT_NE (rig.ringOn ("cutoff"), nullptr) << "the ring comes with the route";
}

TEST (GruntelModulationUi, TheShapeMenuSetsTheShapeAndNamesIt)
{
    Rig rig;
    rig.ui.applyLfoShapeItem (1, 7);
    EXPECT_EQ (lfoShapeName (*rig.proc, 1), "smooth random");
    EXPECT_EQ (lfoShapeName (2.9f), "saw up");
    // A value past the last shape gives the last name instead of reading beyond the list.
    EXPECT_EQ (lfoShapeName (12.0f), "smooth random");
    EXPECT_FALSE (lfoRateText (*rig.proc, 1).isEmpty());
    // Equal to its own lower case means no capitals; the check above is needed because an empty
    // text would pass this one.
    EXPECT_EQ (lfoRateText (*rig.proc, 1), lfoRateText (*rig.proc, 1).toLowerCase());
}

TEST (GruntelModulationUi, HoverFindsTheLfoOfAControl)
{
    Rig rig;
    EXPECT_EQ (rig.ui.lfoUnder (&rig.knobs["lfo2hz"]->slider, &rig.parent), 1) << "a knob on lfo2hz shows LFO 2";
    // -1 means no LFO; 0 cannot, as it is the first LFO's index.
    EXPECT_EQ (rig.ui.lfoUnder (&rig.knobs["cutoff"]->slider, &rig.parent), -1);
    ASSERT_TRUE (rig.proc->addLfoRoute (0, "cutoff", 0.3f));
    EXPECT_EQ (rig.ui.lfoUnder (&rig.knobs["cutoff"]->slider, &rig.parent), 0) << "a knob LFO 1 moves shows LFO 1";
    // Declared after the rig, so it is destroyed first and leaves the parent while that still
    // exists.
    LfoHandle dot (2);
    rig.parent.addAndMakeVisible (dot);
    EXPECT_EQ (rig.ui.lfoUnder (&dot, &rig.parent), 2);
}
} // namespace qv::bass
