// The kick's window: size and scale, the drawer's animation, every control bound to its
// parameter, sections, models, the mode switch, the browser page's effect on the face, the
// hint box, the About overlay.

#include "EditorTestSupport.h"

namespace qv::kick
{
using editortest::Rig;

// The window is unscaled design size times scale: 1120 by (690 for the panel + 132 for the open
// drawer) = 822, so at 1.5 it opens 1680 by 1233. Closing the drawer must shrink it step by step
// to the panel alone.
TEST (KickEditor, OpensAtTheStoredScaleAndAnimatesTheDrawer)
{
    Rig rig (1.5f, true);
    auto& editor = *rig.editor;
    EXPECT_EQ (editor.getWidth(), juce::roundToInt (1.5 * 1120));
    EXPECT_EQ (editor.getHeight(), juce::roundToInt (1.5 * 822));
    // Child bounds stay in unscaled units and the scale sits in the transform, so layout numbers
    // elsewhere in these tests hold at any window size.
    EXPECT_EQ (rig.panel().getBounds(), juce::Rectangle<int> (0, 0, 1120, 690));
    EXPECT_FLOAT_EQ (rig.panel().getTransform().mat00, 1.5f);
    EXPECT_EQ (editor.drawer.getBounds(), juce::Rectangle<int> (0, 690, 1120, 132));

    rig.panel().keysToggle().onClick(); // closes the drawer
    EXPECT_FALSE (rig.processor().keysOpen().load());
    std::vector<int> heights;
    // The steps are driven by hand, so no real time passes. The editor ends the animation by
    // stopping its own timer; the cap of 100 keeps the loop finite if it does not.
    for (int i = 0; i < 100 && editor.isTimerRunning(); ++i)
    {
        editor.timerCallback();
        heights.push_back (editor.getHeight());
    }
    ASSERT_GE (heights.size(), 5u);
    // Three quarters of the drawer is left after the first step: 690 + 99 = 789, times 1.5 gives
    // 1183.5 before rounding.
    EXPECT_EQ (heights.front(), juce::roundToInt ((690.0 + 132.0 * 0.75) * 1.5)); // a quarter of the way per step
    // Read backwards the heights must rise, so the window never grows while closing. Equal
    // neighbours are allowed, since small steps can round to the same pixel.
    EXPECT_TRUE (std::is_sorted (heights.rbegin(), heights.rend()));
    EXPECT_EQ (heights.back(), juce::roundToInt (1.5 * 690));
    ASSERT_NE (editor.getConstrainer(), nullptr);
    // The fixed ratio has to follow the drawer: about 1.623 for the panel alone against 1.363 with
    // the drawer. With the old one, the next resize would bring back the drawer's empty space.
    EXPECT_NEAR (editor.getConstrainer()->getFixedAspectRatio(), 1120.0 / 690.0, 1e-9);
}

// The width gives the scale, 2240 / 1120 = 2. It is kept in the processor because the editor is
// destroyed whenever its window closes.
TEST (KickEditor, AWiderWindowStoresItsScaleAndKeepsItsLimits)
{
    Rig rig;
    rig.editor->setSize (2240, 1380);
    EXPECT_FLOAT_EQ (rig.processor().uiScale().load(), 2.0f);
    auto* c = rig.editor->getConstrainer();
    ASSERT_NE (c, nullptr);
    // The limits are scales 0.6 and 2 of the 1120 by 690 face: 672 by 414 and 2240 by 1380. They
    // use 690 because the drawer is closed here.
    EXPECT_EQ (c->getMinimumWidth(), 672);
    EXPECT_EQ (c->getMaximumWidth(), 2240);
    EXPECT_EQ (c->getMinimumHeight(), 414);
    EXPECT_EQ (c->getMaximumHeight(), 1380);

    // A new editor comes back at that size.
    rig.editor.reset();
    rig.editor = std::make_unique<ThumporaEditor> (rig.processor());
    EXPECT_EQ (rig.editor->getWidth(), 2240);
}

// Gathers the id behind each control and compares the list with the processor's. A parameter
// without a control fails, and so does one bound twice, because duplicates stay in the list. The
// 34 are made up of 28 knobs, the model tiles, the mode switch, three pills and the power button.
TEST (KickEditor, EveryParameterHasItsControl)
{
    Rig rig;
    auto& panel = rig.panel();
    juce::StringArray bound;
    for (auto& [id, knob] : panel.allKnobs())
    {
        ASSERT_NE (knob->param, nullptr) << id;
        EXPECT_EQ (knob->param->getParameterID(), id);
        bound.add (id);
    }
    // The tiles share one choice parameter, so its id is added once after the loop and not per
    // tile.
    for (auto& tile : panel.modelTiles())
        EXPECT_EQ (tile->getProperties()["paramId"].toString(), "model");
    bound.add ("model");
    ASSERT_NE (panel.modeSeg().param, nullptr);
    bound.add (panel.modeSeg().paramId);
    for (auto* pill : { &panel.bodyMutePill(), &panel.topMutePill(), &panel.tightSwitch() })
        bound.add (pill->paramId);
    ASSERT_NE (panel.power.param, nullptr);
    bound.add (panel.power.param->getParameterID());

    juce::StringArray all;
    for (auto* p : rig.processor().getParameters())
        all.add (dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID());
    // Controls and parameters come in different orders; sorting both leaves only the contents to
    // compare.
    bound.sort (false);
    all.sort (false);
    EXPECT_EQ (bound, all);

    // A knob moves its parameter.
    auto* decay = panel.knob ("decay");
    // The synchronous notification reaches the parameter before setValue returns, so it can be
    // read on the next line. 50 ms is the low end of decay's range.
    decay->slider.setValue (decay->slider.getMinimum(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (rig.get ("decay"), 50.0f);
}

TEST (KickEditor, SectionsShowTheirOwnKnobs)
{
    Rig rig;
    auto& panel = rig.panel();
    struct Case { const char* section; juce::StringArray knobs; };
    const Case cases[] = {
        { "sound", { "drop", "droptime", "drive", "sub", "bodylevel", "round", "flat", "glide", "velsens" } },
        { "top", { "toptone", "topdecay", "topnoise", "toplevel" } },
        { "punch", { "compamt", "compatk", "comprel", "compratio" } },
        { "eq", { "lsfreq", "lsgain", "hsfreq", "hsgain" } },
        { "env", { "attack", "sustain", "release" } },
    };
    // These four show in every section and are filtered out below, so each case lists only the
    // knobs that belong to its section.
    const juce::StringArray always { "tune", "decay", "volume", "clip" };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.section);
        panel.pickSection (c.section);
        juce::StringArray shown;
        for (auto& [id, knob] : panel.allKnobs())
            if (knob->isVisible() && ! always.contains (id))
                shown.add (id);
        // The shown ids are not sorted here, so the comparison relies on allKnobs() yielding them
        // in id order; only the expected list needs sorting.
        auto expected = c.knobs;
        expected.sort (false);
        EXPECT_EQ (shown, expected);
        // Picking a section must also switch the previous button off. Buttons and sectionNames
        // share one index order.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (panel.sectionButtons()[(size_t) i].on, ThumporaPanel::sectionNames[i] == c.section);
    }
    // The row of four in the punch section sits at x 352, 490, 628, 766.
    panel.pickSection ("punch");
    // Neighbours lie 138 apart, so the outer two are at 352 and 352 + 3 * 138 = 766.
    EXPECT_EQ (panel.knob ("compamt")->getBounds().getCentreX(), 352);
    EXPECT_EQ (panel.knob ("compratio")->getBounds().getCentreX(), 766);
    EXPECT_TRUE (panel.bodyMutePill().isVisible() == false && panel.tightSwitch().isVisible());
}

TEST (KickEditor, ModelTilesAndTheModeSwitchSetTheirCompanions)
{
    Rig rig;
    auto& panel = rig.panel();
    // The mode is set before the click; round and decay are the values expected after it. An
    // expected 0.3 or 300 means the pick left that parameter alone, as no model writes those
    // numbers.
    struct Case { int model; float mode; float round, decay; };
    // decay before each pick: 300; round before: 0.3.
    const Case cases[] = {
        { 1, 1.0f, 0.0f, 300.0f },  // boom in bass mode: round only
        { 1, 0.0f, 0.0f, 125.0f },  // boom in kick mode: round and decay
        { 2, 0.0f, 0.3f, 300.0f },  // punch: only the model
        { 3, 0.0f, 0.3f, 300.0f },
        { 4, 0.0f, 1.0f, 175.0f },
        { 0, 0.0f, 0.5f, 147.0f },
    };
    // The cases share one rig, so their order counts. The second clicks a tile that is already
    // selected, and decay must still go from 300 to 125: the companions are written on every
    // click, not only when the model changes.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.model);
        rig.set ("mode", c.mode);
        rig.set ("decay", 300.0f);
        rig.set ("round", 0.3f);
        panel.modelTiles()[(size_t) c.model]->onClick();
        EXPECT_EQ ((int) rig.get ("model"), c.model);
        EXPECT_NEAR (rig.get ("round"), c.round, 1e-4);
        EXPECT_NEAR (rig.get ("decay"), c.decay, 0.01);
        EXPECT_TRUE (panel.displayBand().isFollowing());
    }

    rig.set ("mode", 0.0f);
    auto& seg = panel.modeSeg();
    // The switch acts on release, and the place of the release picks the side: 0.8 of the width is
    // Bass, 0.2 is Kick. Each side also brings its own decay, 1500 ms or 147 ms.
    seg.mouseUp (editortest::mouseAt (seg, { seg.getWidth() * 0.8f, 20.0f }));
    EXPECT_EQ (rig.get ("mode"), 1.0f);
    EXPECT_NEAR (rig.get ("decay"), 1500.0f, 0.01);
    seg.mouseUp (editortest::mouseAt (seg, { seg.getWidth() * 0.2f, 20.0f }));
    EXPECT_EQ (rig.get ("mode"), 0.0f);
    EXPECT_NEAR (rig.get ("decay"), 147.0f, 0.01);
}

TEST (KickEditor, TheBrowserPageHidesTheFaceAndASectionButtonBringsItBack)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.presetPill.onMiddle();
    ASSERT_TRUE (panel.presetPage().isOpen());
    EXPECT_TRUE (panel.presetPill.lit);
    // Unlike a change of section, the page hides the four permanent knobs as well.
    for (auto& [id, knob] : panel.allKnobs())
        EXPECT_FALSE (knob->isVisible()) << id;
    for (auto& tile : panel.modelTiles())
        EXPECT_FALSE (tile->isVisible());
    for (auto& s : panel.sectionButtons())
        EXPECT_FALSE (s.isVisible());
    for (auto* c : std::initializer_list<juce::Component*> { &panel.modeSeg(), &panel.hitPadButton(), &panel.outputMeter(),
                                                             &panel.tightSwitch() })
        EXPECT_FALSE (c->isVisible());
    // Both hint boxes are centred on x 560 and end at the panel's lower edge, 646 + 44 = 690; only
    // the width changes, 1072 with the page open and 590 without.
    EXPECT_EQ (panel.hintBox, juce::Rectangle<int> (24, 646, 1072, 44));
    EXPECT_EQ (panel.shownHint().name, "thumpora");
    EXPECT_EQ (panel.shownHint().text,
               "click: load | double-click: load and close | cmd click: pick several | drag to a folder | right-click: more");

    // One click has to do two things, close the page and pick the section; otherwise the knobs of
    // that section would stay hidden.
    panel.sectionButtons()[3].onClick(); // "eq"
    EXPECT_FALSE (panel.presetPage().isOpen());
    EXPECT_EQ (panel.shownSection(), "EQ");
    EXPECT_TRUE (panel.knob ("lsgain")->isVisible());
    EXPECT_EQ (panel.hintBox, juce::Rectangle<int> (265, 646, 590, 44));
    EXPECT_EQ (panel.shownHint().name, "thumpora");
    EXPECT_EQ (panel.shownHint().text, "hover any control to see what it does");
}

TEST (KickEditor, TheAboutOverlayCoversThePanelAndClosesLater)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.aboutButton.onClick();
    ASSERT_NE (panel.about.get(), nullptr);
    EXPECT_EQ (panel.about.get()->getBounds(), panel.getLocalBounds());
    EXPECT_EQ (panel.about.get()->tab, "ABOUT");
    EXPECT_EQ (panel.about.get()->info().id, "kick");

    // Over the preset page too.
    panel.presetPage().setOpen (true);
    panel.showAbout ("about");
    // A higher child index is nearer the front, so asking for the overlay again must leave it
    // above a page that was opened after it.
    EXPECT_GT (panel.getIndexOfChildComponent (panel.about.get()), panel.getIndexOfChildComponent (&panel.presetPage()));
    EXPECT_EQ (panel.about.get()->tab, "ABOUT");

    // The handler belongs to the overlay, so deleting the overlay during the call would destroy
    // the function that is still running. The panel drops it later from the message loop, which
    // the pump below runs.
    panel.about.get()->onClose();
    EXPECT_NE (panel.about.get(), nullptr); // not from inside its own handler
    EXPECT_TRUE (qtest::pumpUntil ([&] { return panel.about.get() == nullptr; }, 10000));
}

TEST (KickEditor, DarkAndLightFollowTheSwitchAndAreStored)
{
    Rig rig;
    auto& panel = rig.panel();
    // The choice goes to two places: the processor, which outlives the editor, and the palette of
    // the panel that is open now.
    panel.darkSwitch.onChange (false);
    EXPECT_FALSE (rig.processor().darkMode().load());
    EXPECT_FALSE (panel.look.palette.dark);
    EXPECT_EQ (panel.look.palette.accent, editortest::kickAccent);

    // A new editor opens in the stored choice.
    rig.editor.reset();
    rig.editor = std::make_unique<ThumporaEditor> (rig.processor());
    EXPECT_FALSE (rig.panel().look.palette.dark);
    // The switch must start from the stored choice as the palette does, or it would show dark over
    // a light face.
    EXPECT_FALSE (rig.panel().darkSwitch.dark);
}
} // namespace qv::kick
