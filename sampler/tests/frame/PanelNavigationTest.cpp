// The panel's navigation buttons and view toggles: each reaches its page or view, clears what a
// page change clears, and the toggles keep their settings.

#include "sampler/tests/EditorTestSupport.h"

#include "sampler/editor/keys/WaveView.h"
#include "sampler/editor/move/MovePage.h"
#include "sampler/kits/SettingsFile.h"

namespace qv::sampler
{
using edtest::Rig;

namespace
{
// Returns the first button whose caption matches exactly, or null if there is none, so callers
// assert before use. The button still belongs to the array.
uikit::Button* buttonWith (const juce::OwnedArray<uikit::Button>& buttons, const juce::String& caption)
{
    for (auto* b : buttons)
        if (b->caption == caption)
            return b;
    return nullptr;
}
} // namespace

// Clicks each button by calling its onClick directly and reads the section and tab from the panel.
TEST (TembrixNavigation, EveryPageButtonReachesItsPage)
{
    Rig rig;
    auto& panel = rig.panel();
    // The row is part of the case because captions repeat: "sound", "keys" and "chords" each stand
    // in two rows, and a search by caption alone could find the wrong button.
    struct Case
    {
        const juce::OwnedArray<uikit::Button>* row;
        const char* caption;
        const char* section;
        const char* tab;
    };
    const Case cases[] = {
        // Section buttons (each section's first tab the first time).
        { &panel.frameControls().sectionButtons, "sound", "SOUND", "TUNE" }, { &panel.frameControls().sectionButtons, "main", "MAIN", "" },
        { &panel.frameControls().sectionButtons, "shape", "SHAPE", "ENV" },  { &panel.frameControls().sectionButtons, "move", "MOVE", "LFO1" },
        { &panel.frameControls().sectionButtons, "mix & fx", "MIXFX", "EQ" }, { &panel.frameControls().sectionButtons, "chords", "CHORDS", "" },
        { &panel.frameControls().sectionButtons, "keys", "KEYS", "RANGE" },
        // The sound area's shortcuts.
        { &panel.frameControls().soundTabButtons, "sound", "SOUND", "TUNE" }, { &panel.frameControls().soundTabButtons, "edges", "SOUND", "EDGES" },
        { &panel.frameControls().soundTabButtons, "hold", "SOUND", "HOLD" },   { &panel.frameControls().soundTabButtons, "keys", "KEYS", "RANGE" },
        { &panel.frameControls().soundTabButtons, "chop", "KEYS", "CHOP" },    { &panel.frameControls().soundTabButtons, "time", "SOUND", "TIME" },
        { &panel.frameControls().soundTabButtons, "env", "SHAPE", "ENV" },     { &panel.frameControls().soundTabButtons, "filter", "SHAPE", "FILTER" },
        { &panel.frameControls().soundTabButtons, "voicing", "SHAPE", "VOICING" },
        // The quick buttons but "rec".
        { &panel.frameControls().quickButtons, "lfo", "MOVE", "LFO1" },       { &panel.frameControls().quickButtons, "macros", "MOVE", "MACROS" },
        { &panel.frameControls().quickButtons, "mix", "MIXFX", "BANDS" },     { &panel.frameControls().quickButtons, "fx", "MIXFX", "ECHO" },
        { &panel.frameControls().quickButtons, "chords", "CHORDS", "" },
    };
    for (const auto& c : cases)
    {
        auto* b = buttonWith (*c.row, c.caption);
        ASSERT_NE (b, nullptr) << c.caption;
        panel.showPage (PageId ("KEYS")); // from a page that is not the target
        // Every view but steps is opened, so the check below has something to see closed. Steps is
        // passed back as it was, since these cases make no claim about it.
        panel.setOpenViews ({ true, true, true, true, panel.stepsShown() });
        // A section button returns to the tab last used in its section. Without forgetting, the
        // expected first tabs would depend on which cases ran earlier.
        panel.forgetTabs();
        b->onClick();
        EXPECT_EQ (panel.section(), c.section) << c.caption;
        EXPECT_EQ (panel.tab(), c.tab) << c.caption;
        EXPECT_FALSE (panel.recordShown() || panel.presetsShown() || panel.outputsGuideShown() || panel.sideChainGuideShown()) << c.caption;
    }

    // Every tab button goes to its own tab.
    for (auto* b : panel.frameControls().tabButtons)
    {
        b->onClick();
        EXPECT_EQ (panel.tab(), b->getProperties()["sub"].toString());
        // The tab must also be one of the current section's, which fails if a tab button changes
        // the tab but leaves the section behind.
        EXPECT_TRUE (PageModel::tabsOf (panel.section()).contains (panel.tab()));
    }

    // The single buttons that name a page.
    for (const auto& [button, section, tab] : { std::tuple { &panel.frameControls().chopButton, "KEYS", "CHOP" },
                                                std::tuple { &panel.frameControls().kitEqButton, "MIXFX", "EQ" },
                                                std::tuple { &panel.frameControls().kitSqueezeButton, "MIXFX", "BANDS" } })
    {
        // MAIN has no tab of its own, so both the section and the tab read below must come from
        // the click.
        panel.showPage (PageId ("MAIN"));
        button->onClick();
        EXPECT_EQ (panel.section(), section);
        EXPECT_EQ (panel.tab(), tab);
    }
}

// A mapping started on one MOVE tab lasts while the page stays in that section and ends on the
// first page outside it, when mappingMacro goes back to -1.
TEST (TembrixNavigation, LeavingMoveEndsAMappingButStayingInItDoesNot)
{
    Rig rig;
    auto& panel = rig.panel();
    // The cast to a reference throws if another kind of room stands under "move page". The
    // reference into it holds only while that room is not replaced.
    auto& edits = dynamic_cast<MovePage&> (panel.room ("move page")).edits;
    panel.showPage (PageId ("MACROS"));
    edits.startMapping (1);
    panel.showPage (PageId ("STEPS"));
    EXPECT_EQ (edits.mappingMacro, 1);
    panel.showPage (PageId ("EQ"));
    EXPECT_EQ (edits.mappingMacro, -1);
}

// Runs through the view buttons in one panel, each part starting from the state the one before it
// left.
TEST (TembrixNavigation, TheRecordStepsAndKeysButtonsOpenAndCloseTheirViews)
{
    Rig rig;
    auto& panel = rig.panel();
    auto* quickRec = buttonWith (panel.frameControls().quickButtons, "rec");
    ASSERT_NE (quickRec, nullptr);

    // "rec" over the wave toggles; the quick "rec" always opens, closing the overlay and steps.
    panel.frameControls().recButton.onClick();
    EXPECT_TRUE (panel.recordShown());
    panel.frameControls().recButton.onClick();
    EXPECT_FALSE (panel.recordShown());
    panel.showPresets (true);
    // openViews gives a copy. Changing one field and setting it back leaves the presets overlay
    // open, so the quick button has both the overlay and steps to close.
    auto views = panel.openViews();
    views.steps = true;
    panel.setOpenViews (views);
    quickRec->onClick();
    // The second click is the point: a toggle would be closed again after two.
    quickRec->onClick();
    EXPECT_TRUE (panel.recordShown());
    EXPECT_FALSE (panel.presetsShown());
    EXPECT_FALSE (panel.stepsShown());
    panel.openQuickPage ("");
    EXPECT_FALSE (panel.recordShown());

    panel.frameControls().stepsButton.onClick();
    // The steps view takes the key strip's place, so exactly one of the two rooms may be visible.
    EXPECT_TRUE (panel.stepsShown());
    EXPECT_TRUE (panel.room ("steps").isVisible());
    EXPECT_FALSE (panel.room ("key strip").isVisible());
    panel.frameControls().stepsButton.onClick();
    EXPECT_FALSE (panel.stepsShown());
    // With WITH DAW off the steps button dims and says why, from the next tick.
    EXPECT_EQ (panel.frameControls().stepsButton.getAlpha(), 1.0f);
    rig.processor->steps().withDaw = false;
    panel.timerCallback();
    // JUCE keeps a component's alpha in 8 bits, so 0.45 becomes 115 / 255, about 0.451. Hence the
    // tolerance here, while 1.0 comes back exactly.
    EXPECT_NEAR (panel.frameControls().stepsButton.getAlpha(), 0.45f, 0.01f);
    EXPECT_EQ (panel.frameControls().stepsButton.hint, "the step sequencer: it waits for its PLAY (WITH DAW is off)");
    rig.processor->steps().withDaw = true;
    panel.timerCallback();
    EXPECT_EQ (panel.frameControls().stepsButton.getAlpha(), 1.0f);

    // The keys button: out of steps and the record page, and out of CHOP to RANGE.
    panel.showPage (PageId ("CHOP"));
    // The views are read afresh. The earlier copy still has presets set, and handing that back
    // would open the overlay again.
    views = panel.openViews();
    views.steps = true;
    panel.setOpenViews (views);
    panel.showRecordView (true);
    panel.setSideChainGuideShown (true);
    panel.frameControls().keysButton.onClick();
    EXPECT_FALSE (panel.stepsShown() || panel.recordShown() || panel.sideChainGuideShown());
    EXPECT_EQ (panel.tab(), "RANGE");
    // This page is outside KEYS, so the tab must survive the click. Only CHOP is exchanged for
    // RANGE.
    panel.showPage (PageId ("ECHO"));
    panel.frameControls().keysButton.onClick();
    EXPECT_EQ (panel.tab(), "ECHO") << "on any other page it only closes the views";
}

// Covers the toggles over the wave and the one display band shared by the wave, the live view and
// the pup.
TEST (TembrixNavigation, TheTogglesKeepTheirSettingsAndTheDisplayBandSwaps)
{
    // Settings are kept outside the rig, so both are cleared before it is built. Otherwise a value
    // left by an earlier run would decide how the panel starts.
    kits::setSetting ("follow", "");
    kits::setSetting ("autoZoom", "");
    Rig rig;
    auto& panel = rig.panel();
    EXPECT_TRUE (panel.followsPlayed()) << "unset: on";
    EXPECT_TRUE (panel.autoZoomOn());
    panel.frameControls().followButton.onClick();
    panel.frameControls().autoZoomButton.onClick();
    // The button writes "0" and not an empty value, because an empty one counts as unset and would
    // read as on again.
    EXPECT_EQ (kits::getSetting ("follow"), "0");
    EXPECT_EQ (kits::getSetting ("autoZoom"), "0");
    EXPECT_FALSE (panel.followsPlayed());
    // Unlit is the default Colour and lit is the panel's on colour, so the button's colour can be
    // read as its state.
    EXPECT_EQ (panel.frameControls().followButton.colour, juce::Colour()) << "unlit";
    panel.frameControls().followButton.onClick();
    EXPECT_EQ (kits::getSetting ("follow"), "1");
    EXPECT_EQ (panel.frameControls().followButton.colour, panel.onColour());

    auto* wave = panel.waveView();
    ASSERT_NE (wave, nullptr);
    // The targets are fractions of the sound's length: 0.25 to 0.5 shows its second quarter, and 0
    // to 1 the whole.
    wave->targetStart = 0.25;
    wave->targetEnd = 0.5;
    panel.frameControls().zoomOutButton.onClick();
    EXPECT_EQ (wave->targetStart, 0.0) << "zoom out: the whole sound again";
    EXPECT_EQ (wave->targetEnd, 1.0);

    panel.frameControls().allControlsButton.onClick();
    EXPECT_TRUE (rig.processor->kitState().window().allControls());
    // The caption names what the next click brings, not what is showing: "main controls" while all
    // controls are open.
    EXPECT_EQ (panel.frameControls().allControlsButton.caption, "main controls");
    panel.frameControls().allControlsButton.onClick();
    EXPECT_FALSE (rig.processor->kitState().window().allControls());
    EXPECT_EQ (panel.frameControls().allControlsButton.caption, "all controls");

    // "see it": the live view in the wave's place, its caption "the wave" and the ring fed.
    panel.frameControls().seeIt.onClick();
    EXPECT_TRUE (panel.frameControls().liveView.isVisible());
    EXPECT_FALSE (panel.room ("wave view").isVisible());
    EXPECT_EQ (panel.frameControls().seeIt.caption, "the wave");
    // The output ring is enabled only while the live view shows, so leaving the view by any route
    // has to switch it off as well.
    EXPECT_TRUE (rig.processor->live().outputRing().enabled.load());
    // The pup turns the live view off.
    panel.frameControls().pupFace.onClick();
    EXPECT_TRUE (panel.frameControls().pup.isVisible());
    EXPECT_FALSE (panel.frameControls().liveView.isVisible());
    EXPECT_EQ (panel.frameControls().seeIt.caption, "see it");
    EXPECT_FALSE (rig.processor->live().outputRing().enabled.load());
    // The second click on the pup brings back the wave, not the live view that was showing before
    // the pup.
    panel.frameControls().pupFace.onClick();
    EXPECT_TRUE (panel.room ("wave view").isVisible());
    // Both views use the same rectangle, so swapping them leaves neither a gap nor an overlap. The
    // bounds must agree even while the live view is hidden.
    EXPECT_EQ (panel.frameControls().liveView.getBounds(), panel.room ("wave view").getBounds());
}
} // namespace qv::sampler
