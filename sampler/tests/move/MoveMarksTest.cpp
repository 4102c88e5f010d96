// The marks the MOVE page puts on knobs outside it: the arcs and depth ring on the picked sound's
// own knobs, which follow the sound picked and the knob's turns, and the way such a knob's menu
// leads back to the kit's value; with the real pointer, a dot dropped on a per-sound knob, MAP
// clicks and a ring drag, one undo step each.

#include "sampler/tests/MoveTestSupport.h"
#include "sampler/editor/move/ModHandles.h"
#include "sampler/editor/move/ModSources.h"
#include "sampler/editor/move/ModTargets.h"

namespace qv::sampler
{
namespace
{
using edtest::Rig;
using movetest::movePage;
using movetest::steps;
using movetest::visibleKnob;

/** The per-sound control with that key and its dial. */
kitui::ZoneDial zoneDial (TembrixPanel& panel, const juce::String& key)
{
    for (const auto& z : kitui::panelZoneDials (panel))
        if (z.control->getProperties()["zoneKey"].toString() == key)
            return z;
    return {};
}
} // namespace

//==============================================================================
// A per-sound knob's target is its key and the picked sound's id: the arc and the ring are that
// sound's, gone when another sound is picked and back with it; arcs start where a knob points,
// however it was turned.
TEST (TembrixMoveMarks, ThePickedSoundsKnobsShowTheirArcsAndRing)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        auto& p = *rig.processor;
        auto& panel = rig.panel();
        auto& page = movePage (rig);
        panel.setDarkMode (dark);
        p.editing().pick (0);
        panel.showPage (PageId ("TUNE"));
        panel.tick();
        const auto pan = zoneDial (panel, "zpan");
        ASSERT_NE (pan.dial, nullptr);
        ASSERT_TRUE (pan.control->isVisible());
        const auto target = "zpan@" + juce::String (p.editing().zones()[0].id);
        const auto sound = p.editing().zones()[0].getDisplayName().toLowerCase();
        p.history().clear();

        page.edits.dropSource (1, pan.dial);
        const auto routes = p.modulation().model().copyLfoRoutes();
        ASSERT_EQ (routes.size(), 1u);
        EXPECT_EQ (routes[0].target, target);
        EXPECT_FLOAT_EQ (routes[0].depth, 0.5f);
        EXPECT_EQ (steps (p), 1u);
        EXPECT_EQ (panel.statusLine().text(), "lfo 2 moves pan (" + sound + "): drag its ring for how far");

        const auto mods = pan.dial->getProperties()["mods"];
        ASSERT_EQ (mods.size(), 1);
        EXPECT_EQ ((juce::uint32) (int) mods[0][0], kitui::modSourceColour (1).getARGB());
        EXPECT_NEAR ((double) mods[0][1], 0.5, 1.0e-6) << "pan sits in the middle of its travel";
        EXPECT_NEAR ((double) mods[0][2], 0.75, 1.0e-6);
        ASSERT_EQ (page.edits.ringGrabs.size(), 1);
        auto* ring = page.edits.ringGrabs[0];
        EXPECT_EQ (ring->target, target);
        EXPECT_EQ (ring->getBounds().getCentre(), panel.getLocalArea (pan.control, pan.dial->getBounds()).getCentre());

        // In MAP mode a per-sound knob is never offered for linking.
        page.edits.startMapping (0);
        EXPECT_FALSE (pan.dial->getProperties().contains ("learn"));
        page.edits.startMapping (-1);

        // A turned knob takes its arc along: it starts where the knob points.
        pan.dial->setValue (0.5, juce::sendNotificationSync);
        EXPECT_NEAR ((double) pan.dial->getProperties()["mods"][0][1], 0.75, 1.0e-6);
        EXPECT_NEAR ((double) pan.dial->getProperties()["mods"][0][2], 1.0, 1.0e-6);

        const auto picture = edtest::savePicture (panel, juce::String ("move sound knob arc ") + (dark ? "dark" : "light"));
        const auto dialArea = panel.getLocalArea (pan.control, pan.dial->getBounds());
        EXPECT_GT (qtest::countNear (picture, dialArea, kitui::modSourceColour (1), 40), 40) << "the arc drawn on the knob";

        // Another sound picked: its pan is no target of the route.
        p.editing().pick (1);
        panel.tick();
        EXPECT_EQ (pan.dial->getProperties()["mods"].size(), 0);
        EXPECT_EQ (page.edits.ringGrabs.size(), 0);
        // No sound picked: no target at all.
        p.editing().pick (-1);
        panel.tick();
        EXPECT_EQ (kitui::paramIdUnder (panel, pan.dial), "");
        EXPECT_EQ (pan.dial->getProperties()["mods"].size(), 0);
        p.editing().pick (0);
        panel.tick();
        EXPECT_EQ (pan.dial->getProperties()["mods"].size(), 1);
        EXPECT_EQ (page.edits.ringGrabs.size(), 1);

        // On a page where the knob is hidden it keeps its marks but gets no ring.
        panel.showPage (PageId ("MAIN"));
        EXPECT_EQ (pan.dial->getProperties()["mods"].size(), 1);
        EXPECT_EQ (page.edits.ringGrabs.size(), 0);
        // Shown by other means than a page change, the knob gets its ring within six ticks.
        auto& soundRoom = panel.room ("sound page");
        const bool wasShown = pan.control->isVisible();
        soundRoom.setVisible (true);
        pan.control->setVisible (true);
        for (int i = 0; i < 6; ++i)
            panel.tick();
        EXPECT_EQ (page.edits.ringGrabs.size(), 1);
        soundRoom.setVisible (false);
        pan.control->setVisible (wasShown);
        for (int i = 0; i < 6; ++i)
            panel.tick();
        EXPECT_EQ (page.edits.ringGrabs.size(), 0);

        // The kit's knobs the same, moved by the host.
        page.edits.assignModulation (0, "drive");
        p.parameters().getParameter ("drive")->setValueNotifyingHost (0.6f);
        auto* drive = visibleKnob (panel, "drive");
        ASSERT_NE (drive, nullptr);
        EXPECT_NEAR ((double) drive->slider.getProperties()["mods"][0][1], 0.6, 1.0e-4);
    }
}

//==============================================================================
// The menu of a per-sound knob: the sources for the controls a source can move, and the way back
// to the kit's value (or flat, or off) for the values the picked sound has of its own.
TEST (TembrixMoveMarks, APerSoundKnobsMenuOffersTheWayBackToTheKit)
{
    Rig rig;
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    auto& page = movePage (rig);
    p.editing().pick (0);
    const OwnSetting own[] = { OwnSetting::attack, OwnSetting::cutoff, OwnSetting::eqLow, OwnSetting::compThreshold };
    p.editing().editZone (0, [&own] (Zone& z) {
        for (const auto s : own)
            z.setOwn (s, 0.5f);
    });
    const auto id = "@" + juce::String (p.editing().zones()[0].id);
    const auto textOf = [] (const juce::PopupMenu& menu, int itemId) {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == itemId)
                return it.getItem().text;
        return juce::String();
    };
    struct Case
    {
        const char* key;
        bool modulatable, sources;
        const char* back;
    };
    const std::vector<Case> cases { { "oattack", true, false, "back to the kit's" }, { "ocutoff", true, true, "back to the kit's" },
                                    { "oeqlow", true, true, "flat" },                { "ocompthresh", true, true, "off" },
                                    { "oreso", true, true, "" },                     { "odecay", false, false, "" } };
    for (const auto& c : cases)
    {
        const auto target = c.key + id;
        EXPECT_EQ (kitui::isModulatable (panel, target), c.modulatable) << c.key;
        if (! c.modulatable)
            continue;
        const auto made = page.edits.makeKnobModMenu (target);
        EXPECT_EQ (textOf (made.menu, 33).isNotEmpty(), c.sources) << c.key;
        EXPECT_EQ (textOf (made.menu, 20), c.back) << c.key;
    }

    p.history().clear();
    const auto made = page.edits.makeKnobModMenu ("ocutoff" + id);
    page.edits.applyKnobModChoice ("ocutoff" + id, made.macro, made.overrideSetting, made.paramIndex, 20);
    EXPECT_FALSE (p.editing().zones()[0].isOwn (OwnSetting::cutoff));
    EXPECT_TRUE (p.editing().zones()[0].isOwn (OwnSetting::attack)) << "only that value goes back";
    EXPECT_EQ (panel.statusLine().text(), "it follows the kit again");
    EXPECT_EQ (steps (p), 1u);
}

//==============================================================================
// With the real pointer: in MAP mode a click on the cutoff knob links it and a second click
// unlinks it; a drag of the cutoff's ring up by 36 pixels raises the depth by 0.3. Each is one
// undo step.
TEST (TembrixMovePageOnScreen, MapClicksAndARingDragAreOneUndoStepEach)
{
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    auto& page = movePage (rig);
    auto& model = p.modulation().model();
    panel.showPage (PageId ("MAIN"));
    auto* cutoff = visibleKnob (panel, "cutoff");
    ASSERT_NE (cutoff, nullptr);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return cutoff->isShowing(); }, 10000));
    p.history().clear();
    // Edits that follow each other within the history's pause become one step, as a user's
    // quick double move should: each click is waited for until its step is in.
    const auto settled = [&p] { return qtest::pumpUntil ([&p] { return ! p.history().isPending(); }, 10000); };

    page.edits.startMapping (0);
    const double before = cutoff->param->getValue();
    ASSERT_TRUE (screen.input.clickAt (screen.centreOf (cutoff->slider)));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return model.hasLink (0, "cutoff"); }, 10000));
    ASSERT_TRUE (settled());
    EXPECT_EQ (p.history().undoSteps().size(), 1u);
    EXPECT_EQ (panel.statusLine().text(), "cutoff follows macro 1");
    EXPECT_TRUE (cutoff->slider.getProperties().contains ("learn"));
    ASSERT_TRUE (screen.input.clickAt (screen.centreOf (cutoff->slider) + juce::Point<int> (1, 0)));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! model.hasLink (0, "cutoff"); }, 10000));
    ASSERT_TRUE (settled());
    EXPECT_EQ (panel.statusLine().text(), "cutoff no longer follows macro 1");
    EXPECT_EQ (p.history().undoSteps().size(), 2u);
    EXPECT_NEAR (cutoff->param->getValue(), before, 1.0e-6) << "a mapping click leaves the knob where it is";
    page.edits.startMapping (-1);

    page.edits.assignModulation (0, "cutoff");
    ASSERT_TRUE (settled());
    EXPECT_EQ (p.history().undoSteps().size(), 3u);
    ASSERT_EQ (page.edits.ringGrabs.size(), 1);
    auto* ring = page.edits.ringGrabs[0];
    const auto centre = screen.centreOf (*ring);
    const auto band = centre - juce::Point<int> (0, (int) ((ring->innerRadius + ring->outerRadius) / 2.0f));
    ASSERT_TRUE (screen.input.moveTo (band));
    ASSERT_TRUE (screen.input.press (true));
    for (int dy = 6; dy <= 36; dy += 6)
        ASSERT_TRUE (screen.input.dragTo (band - juce::Point<int> (0, dy)));
    const auto depth = [&] {
        for (const auto& r : model.copyLfoRoutes())
            if (r.lfo == 0 && r.target == "cutoff")
                return r.depth;
        return -2.0f;
    };
    ASSERT_TRUE (qtest::pumpUntil ([&] { return std::abs (depth() - 0.8f) < 1.0e-4f; }, 10000)) << depth();
    ASSERT_TRUE (screen.input.press (false));
    ASSERT_TRUE (settled());
    EXPECT_EQ (panel.statusLine().text(), "lfo 1 on cutoff: +80 %");
    ASSERT_TRUE (qtest::pumpUntil ([&] {
        const auto mods = cutoff->slider.getProperties()["mods"];
        return mods.size() == 1 && std::abs ((double) mods[0][2] - juce::jlimit (0.0, 1.0, before + 0.4)) < 1.0e-4;
    }, 10000)) << "the arc follows once the ring is let go";
    EXPECT_EQ (p.history().undoSteps().size(), 4u) << "the whole drag is one undo step";
}

//==============================================================================
// With the real pointer: LFO 3's dot from the row at the lower right dropped on the picked sound's
// pan knob gives that sound's pan a route, one undo step, with the arc and ring on the knob.
TEST (TembrixMovePageOnScreen, ADotDroppedOnThePickedSoundsKnobMovesThatSound)
{
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    auto& page = movePage (rig);
    p.editing().pick (0);
    panel.showPage (PageId ("TUNE"));
    panel.tick();
    const auto pan = zoneDial (panel, "zpan");
    ASSERT_NE (pan.dial, nullptr);
    auto& dot = *dynamic_cast<ModHandles*> (&panel.room ("mod handles"))->moveHandles[2];
    ASSERT_TRUE (qtest::pumpUntil ([&] { return dot.isShowing() && pan.dial->isShowing(); }, 10000));
    p.history().clear();

    ASSERT_TRUE (movetest::dragDotOnto (screen, dot, *pan.dial));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! p.modulation().model().copyLfoRoutes().empty(); }, 10000));
    const auto routes = p.modulation().model().copyLfoRoutes();
    ASSERT_EQ (routes.size(), 1u);
    EXPECT_EQ (routes[0].lfo, 2);
    EXPECT_EQ (routes[0].target, "zpan@" + juce::String (p.editing().zones()[0].id));
    EXPECT_EQ (steps (p), 1u);
    EXPECT_EQ (pan.dial->getProperties()["mods"].size(), 1);
    ASSERT_EQ (page.edits.ringGrabs.size(), 1);
    EXPECT_EQ (page.edits.ringGrabs[0]->getScreenBounds().getCentre(), pan.dial->getScreenBounds().getCentre());
}
} // namespace qv::sampler
