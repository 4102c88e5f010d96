// The panel's navigation buttons and view toggles: each reaches its page or view, clears what a
// page change clears, and the toggles keep their settings.

#include "sampler/tests/EditorTestSupport.h"

#include "sampler/kits/SettingsFile.h"

namespace qv::sampler
{
using edtest::Rig;

namespace
{
uikit::Button* buttonWith (const juce::OwnedArray<uikit::Button>& buttons, const juce::String& caption)
{
    for (auto* b : buttons)
        if (b->caption == caption)
            return b;
    return nullptr;
}
} // namespace

TEST (TembrixNavigation, EveryPageButtonReachesItsPage)
{
    Rig rig;
    auto& panel = rig.panel();
    struct Case
    {
        const juce::OwnedArray<uikit::Button>* row;
        const char* caption;
        const char* section;
        const char* tab;
    };
    const Case cases[] = {
        // Section buttons (each section's first tab the first time).
        { &panel.sectionButtons, "sound", "SOUND", "TUNE" }, { &panel.sectionButtons, "main", "MAIN", "" },
        { &panel.sectionButtons, "shape", "SHAPE", "ENV" },  { &panel.sectionButtons, "move", "MOVE", "LFO1" },
        { &panel.sectionButtons, "mix & fx", "MIXFX", "EQ" }, { &panel.sectionButtons, "chords", "CHORDS", "" },
        { &panel.sectionButtons, "keys", "KEYS", "RANGE" },
        // The sound area's shortcuts.
        { &panel.soundTabButtons, "sound", "SOUND", "TUNE" }, { &panel.soundTabButtons, "edges", "SOUND", "EDGES" },
        { &panel.soundTabButtons, "hold", "SOUND", "HOLD" },   { &panel.soundTabButtons, "keys", "KEYS", "RANGE" },
        { &panel.soundTabButtons, "chop", "KEYS", "CHOP" },    { &panel.soundTabButtons, "time", "SOUND", "TIME" },
        { &panel.soundTabButtons, "env", "SHAPE", "ENV" },     { &panel.soundTabButtons, "filter", "SHAPE", "FILTER" },
        { &panel.soundTabButtons, "voicing", "SHAPE", "VOICING" },
        // The quick buttons but "rec".
        { &panel.quickButtons, "lfo", "MOVE", "LFO1" },       { &panel.quickButtons, "macros", "MOVE", "MACROS" },
        { &panel.quickButtons, "mix", "MIXFX", "BANDS" },     { &panel.quickButtons, "fx", "MIXFX", "ECHO" },
        { &panel.quickButtons, "chords", "CHORDS", "" },
    };
    for (const auto& c : cases)
    {
        auto* b = buttonWith (*c.row, c.caption);
        ASSERT_NE (b, nullptr) << c.caption;
        panel.showPage ("KEYS"); // from a page that is not the target
        panel.recordOpen = panel.presetsOpen = panel.outputsGuideOpen = panel.sideChainGuideOpen = true;
        panel.pages = PageModel(); // no tab remembered
        b->onClick();
        EXPECT_EQ (panel.section(), c.section) << c.caption;
        EXPECT_EQ (panel.tab(), c.tab) << c.caption;
        EXPECT_FALSE (panel.recordOpen || panel.presetsOpen || panel.outputsGuideOpen || panel.sideChainGuideOpen) << c.caption;
    }

    // Every tab button goes to its own tab.
    for (auto* b : panel.tabButtons)
    {
        b->onClick();
        EXPECT_EQ (panel.tab(), b->getProperties()["sub"].toString());
        EXPECT_TRUE (PageModel::tabsOf (panel.section()).contains (panel.tab()));
    }

    // The single buttons that name a page.
    for (const auto& [button, section, tab] : { std::tuple { &panel.chopButton, "KEYS", "CHOP" },
                                                std::tuple { &panel.kitEqButton, "MIXFX", "EQ" },
                                                std::tuple { &panel.kitSqueezeButton, "MIXFX", "BANDS" } })
    {
        panel.showPage ("MAIN");
        button->onClick();
        EXPECT_EQ (panel.section(), section);
        EXPECT_EQ (panel.tab(), tab);
    }
}

TEST (TembrixNavigation, LeavingMoveEndsAMappingButStayingInItDoesNot)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.showPage ("MACROS");
    panel.mappingMacro = 1;
    panel.showPage ("STEPS");
    EXPECT_EQ (panel.mappingMacro, 1);
    panel.showPage ("EQ");
    EXPECT_EQ (panel.mappingMacro, -1);
}

TEST (TembrixNavigation, TheRecordStepsAndKeysButtonsOpenAndCloseTheirViews)
{
    Rig rig;
    auto& panel = rig.panel();
    auto* quickRec = buttonWith (panel.quickButtons, "rec");
    ASSERT_NE (quickRec, nullptr);

    // "rec" over the wave toggles; the quick "rec" always opens, closing the overlay and steps.
    panel.recButton.onClick();
    EXPECT_TRUE (panel.recordOpen);
    panel.recButton.onClick();
    EXPECT_FALSE (panel.recordOpen);
    panel.showPresets (true);
    panel.stepsOpen = true;
    quickRec->onClick();
    quickRec->onClick();
    EXPECT_TRUE (panel.recordOpen);
    EXPECT_FALSE (panel.presetsOpen);
    EXPECT_FALSE (panel.stepsOpen);
    panel.openQuickPage ("");
    EXPECT_FALSE (panel.recordOpen);

    panel.stepsButton.onClick();
    EXPECT_TRUE (panel.stepsOpen);
    EXPECT_TRUE (panel.room ("steps").isVisible());
    EXPECT_FALSE (panel.room ("key strip").isVisible());
    panel.stepsButton.onClick();
    EXPECT_FALSE (panel.stepsOpen);
    // With WITH DAW off the steps button dims and says why, from the next tick.
    EXPECT_EQ (panel.stepsButton.getAlpha(), 1.0f);
    rig.processor->steps().withDaw = false;
    panel.timerCallback();
    EXPECT_NEAR (panel.stepsButton.getAlpha(), 0.45f, 0.01f);
    EXPECT_EQ (panel.stepsButton.hint, "the step sequencer: it waits for its PLAY (WITH DAW is off)");
    rig.processor->steps().withDaw = true;
    panel.timerCallback();
    EXPECT_EQ (panel.stepsButton.getAlpha(), 1.0f);

    // The keys button: out of steps and the record page, and out of CHOP to RANGE.
    panel.showPage ("CHOP");
    panel.stepsOpen = true;
    panel.showRecordView (true);
    panel.sideChainGuideOpen = true;
    panel.keysButton.onClick();
    EXPECT_FALSE (panel.stepsOpen || panel.recordOpen || panel.sideChainGuideOpen);
    EXPECT_EQ (panel.tab(), "RANGE");
    panel.showPage ("ECHO");
    panel.keysButton.onClick();
    EXPECT_EQ (panel.tab(), "ECHO") << "on any other page it only closes the views";
}

TEST (TembrixNavigation, TheTogglesKeepTheirSettingsAndTheDisplayBandSwaps)
{
    kits::setSetting ("follow", "");
    kits::setSetting ("autoZoom", "");
    Rig rig;
    auto& panel = rig.panel();
    EXPECT_TRUE (panel.followPlayed) << "unset: on";
    EXPECT_TRUE (panel.autoZoom);
    panel.followButton.onClick();
    panel.autoZoomButton.onClick();
    EXPECT_EQ (kits::getSetting ("follow"), "0");
    EXPECT_EQ (kits::getSetting ("autoZoom"), "0");
    EXPECT_FALSE (panel.followPlayed);
    EXPECT_EQ (panel.followButton.colour, juce::Colour()) << "unlit";
    panel.followButton.onClick();
    EXPECT_EQ (kits::getSetting ("follow"), "1");
    EXPECT_EQ (panel.followButton.colour, panel.onColour());

    bool zoomed = false;
    panel.onZoomOut = [&] { zoomed = true; };
    panel.zoomOutButton.onClick();
    EXPECT_TRUE (zoomed);

    panel.allControlsButton.onClick();
    EXPECT_TRUE (rig.processor->allControls());
    EXPECT_EQ (panel.allControlsButton.caption, "main controls");
    panel.allControlsButton.onClick();
    EXPECT_FALSE (rig.processor->allControls());
    EXPECT_EQ (panel.allControlsButton.caption, "all controls");

    // "see it": the live view in the wave's place, its caption "the wave" and the ring fed.
    panel.seeIt.onClick();
    EXPECT_TRUE (panel.liveView.isVisible());
    EXPECT_FALSE (panel.room ("wave view").isVisible());
    EXPECT_EQ (panel.seeIt.caption, "the wave");
    EXPECT_TRUE (rig.processor->live().outputRing().enabled.load());
    // The pup turns the live view off.
    panel.pupFace.onClick();
    EXPECT_TRUE (panel.pup.isVisible());
    EXPECT_FALSE (panel.liveView.isVisible());
    EXPECT_EQ (panel.seeIt.caption, "see it");
    EXPECT_FALSE (rig.processor->live().outputRing().enabled.load());
    panel.pupFace.onClick();
    EXPECT_TRUE (panel.room ("wave view").isVisible());
    EXPECT_EQ (panel.liveView.getBounds(), panel.room ("wave view").getBounds());
}
} // namespace qv::sampler
