// The meters window: its layouts, the cog menu, the About overlay, the loudness advice and the
// all-tracks summary on the pup's card, the clipping bark and the break reminders.

#include "meters/editor/LumetraEditor.h"
#include "meters/processor/LumetraProcessor.h"

#include "testing/TestSupport.h"
#include "uikit/Fonts.h"
#include "uikit/ParamLookup.h"

#include <gtest/gtest.h>

#include <set>

namespace qv::meters
{
namespace
{
bool isTicked (juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().isTicked;
    return false;
}

/** Holds readings steady in an analyser, as a signal would. */
void hold (meters::MeterAnalyser& a, float shortTerm, float rms = -20.0f)
{
    a.shortTerm.store (shortTerm);
    a.momentary.store (shortTerm);
    a.rmsLeft.store (rms);
    a.rmsRight.store (rms);
}

/** Runs the panel's timer for a while at 30 ticks a second. */
void run (LumetraPanel& panel, float seconds)
{
    for (int i = 0; i < (int) (seconds * 30.0f + 0.5f); ++i)
        panel.tick (1.0f / 30.0f);
}

const meters::Card& card (LumetraPanel& panel) { return panel.pupPage().card; }
} // namespace

// The layouts by the window's shape: upright side by side with the trim at the right, across
// and stacked with the trim at the bottom.
TEST (LumetraPanel, LayoutFollowsTheWindowShape)
{
    LumetraProcessor p;
    p.view().shown = 1 + 2 + 32; // peak, true peak, short term
    p.view().pup = false;
    LumetraPanel panel (p);

    panel.setSize (300, 900);
    ASSERT_EQ (panel.meterStrips().size(), 3);
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_GT (panel.meterStrips()[i]->getX(), panel.meterStrips()[i - 1]->getX());
        EXPECT_EQ (panel.meterStrips()[i]->getY(), panel.meterStrips()[0]->getY());
        EXPECT_FALSE (panel.meterStrips()[i]->horizontal);
    }
    EXPECT_GE (panel.trims().getX(), panel.meterStrips()[2]->getRight());
    EXPECT_FALSE (panel.trims().horizontal);

    panel.setSize (900, 300);
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_GT (panel.meterStrips()[i]->getY(), panel.meterStrips()[i - 1]->getY());
        EXPECT_EQ (panel.meterStrips()[i]->getX(), panel.meterStrips()[0]->getX());
        EXPECT_TRUE (panel.meterStrips()[i]->horizontal);
    }
    EXPECT_GE (panel.trims().getY(), panel.meterStrips()[2]->getBottom());
    EXPECT_TRUE (panel.trims().horizontal);

    p.view().orientation = 1; // up and down, whatever the shape
    panel.resized();
    EXPECT_FALSE (panel.meterStrips()[0]->horizontal);
}

TEST (LumetraPanel, PupScreenTakesItsShare)
{
    LumetraProcessor p;
    LumetraPanel panel (p);
    panel.setSize (252, 940);
    EXPECT_TRUE (panel.pupPage().isVisible());
    EXPECT_EQ (panel.pupPage().getHeight(), 260);
    EXPECT_EQ (panel.pupPage().getBottom(), 934);
    panel.setSize (140, 940);
    EXPECT_FALSE (panel.pupPage().isVisible());
    panel.setSize (252, 940);
    panel.cogMenuChosen (850);
    EXPECT_FALSE (p.view().pup);
    EXPECT_FALSE (panel.pupPage().isVisible());
}

// Four upright bars in a body 180 wide: the narrow layout lists every shown meter in the readout
// column and makes the bars thin.
TEST (LumetraPanel, NarrowLayoutUsesTheReadoutList)
{
    LumetraProcessor p;
    p.view().shown = 1 + 2 + 4 + 8 + 64; // four bars and the integrated number
    p.view().pup = false;
    LumetraPanel panel (p);
    panel.setSize (192, 900);
    ASSERT_TRUE (panel.readoutList().isVisible());
    ASSERT_EQ (panel.readoutList().strips.size(), 5u);
    EXPECT_EQ (panel.readoutList().strips.back()->meter, 6);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (panel.meterStrips()[i]->compact);
        EXPECT_TRUE (panel.meterStrips()[i]->isVisible());
    }
    EXPECT_FALSE (panel.meterStrips()[4]->isVisible());
    EXPECT_EQ (panel.readoutList().getHeight(), 5 * juce::jlimit (16, 24, (900 - 12 - 28) / 18));
    EXPECT_EQ (panel.trims().getWidth(), 36);

    // Too low for bars as well: the list takes the rest.
    panel.setSize (192, 200);
    EXPECT_TRUE (panel.readoutList().isVisible());
    EXPECT_FALSE (panel.meterStrips()[0]->isVisible());
}

// Ten instances' bar strips lying across a body 100 pixels high fall back to a grid of four rows
// and three columns that tiles the body exactly.
TEST (LumetraPanel, BoardFallsBackToAGrid)
{
    std::vector<std::unique_ptr<LumetraProcessor>> others;
    LumetraProcessor p;
    p.view().board = true;
    for (int i = 0; i < 9; ++i)
        others.push_back (std::make_unique<LumetraProcessor>());
    LumetraPanel panel (p);
    panel.setSize (900, 170);
    ASSERT_EQ (panel.meterStrips().size(), 10);
    EXPECT_EQ (panel.metersArea().getHeight(), 100);
    std::set<int> xs, ys;
    int area = 0;
    for (auto* s : panel.meterStrips())
    {
        xs.insert (s->getX());
        ys.insert (s->getY());
        area += s->getWidth() * s->getHeight();
        EXPECT_TRUE (s->small);
    }
    EXPECT_EQ (xs.size(), 3u);
    EXPECT_EQ (ys.size(), 4u);
    // Four rows of three columns: ten of the twelve equal cells are used.
    EXPECT_EQ (area, 10 * (panel.metersArea().getWidth() / 3) * (panel.metersArea().getHeight() / 4));
}

TEST (LumetraPanel, CogMenuTicksAndChoices)
{
    LumetraProcessor p;
    LumetraPanel panel (p);
    panel.setSize (300, 900);

    p.vuRef() = -18.02f;
    auto menu = panel.buildCogMenu();
    EXPECT_TRUE (isTicked (menu, 618));
    p.vuRef() = -17.8f;
    menu = panel.buildCogMenu();
    for (const int id : { 612, 614, 616, 618, 620, 624 })
        EXPECT_FALSE (isTicked (menu, id)) << id;

    panel.cogMenuChosen (620);
    EXPECT_EQ (p.vuRef().load(), -20.0f);
    panel.cogMenuChosen (102); // rms on
    EXPECT_EQ (p.view().shown, 99 | 4);
    EXPECT_EQ (panel.meterStrips().size(), 5);
    panel.cogMenuChosen (205);
    EXPECT_EQ (p.view().afterTrim & 32, 0);
    panel.cogMenuChosen (305);
    EXPECT_EQ (p.view().afterTrim & 32, 32);
    panel.cogMenuChosen (503);
    EXPECT_EQ (p.view().target, 3);
    panel.cogMenuChosen (813);
    EXPECT_EQ (p.view().focus, 3);
    EXPECT_EQ (panel.meterStrips().size(), 1);
    EXPECT_TRUE (panel.meterStrips()[0]->focused);
    panel.cogMenuChosen (800);
    EXPECT_EQ (p.view().focus, -1);
    panel.cogMenuChosen (862 - 1);
    EXPECT_EQ (p.view().barkAt, 1);
    panel.cogMenuChosen (402);
    EXPECT_TRUE (panel.meterStrips()[0]->horizontal);
    panel.cogMenuChosen (701);
    EXPECT_FALSE (p.view().dark);
    EXPECT_FALSE (panel.meterLook().palette.dark);
    panel.cogMenuChosen (0); // dismissed: nothing
    EXPECT_EQ (p.view().target, 3);

    panel.cogMenuChosen (700);
    EXPECT_NE (p.analyserIn().resetRequest.load() & meters::MeterAnalyser::resetAll, 0);
    EXPECT_NE (p.analyserOut().resetRequest.load() & meters::MeterAnalyser::resetAll, 0);
}

// A state restored while the window is open shows at the next tick.
TEST (LumetraPanel, RestoredStateShowsAtTheNextTick)
{
    LumetraProcessor source;
    source.view().dark = false;
    source.view().shown = 1;
    juce::MemoryBlock state;
    source.getStateInformation (state);

    LumetraProcessor p;
    LumetraPanel panel (p);
    panel.setSize (300, 900);
    ASSERT_EQ (panel.meterStrips().size(), 4);
    p.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (panel.meterStrips().size(), 4);
    panel.tick (1.0f / 30.0f);
    EXPECT_EQ (panel.meterStrips().size(), 1);
    EXPECT_FALSE (panel.meterLook().palette.dark);
    EXPECT_FALSE (p.stateLoaded().load());
}

// The editor: free size within 90..1600, its size kept in the processor, a first size that
// needs no screen, and the About overlay that grows a small window and gives the size back.
// The window's tooltips are whole sentences: each shows all of its text, on as many lines as it
// needs within the kit's widest box (420), in a window as narrow as a strip too. A tip that fits
// one line keeps the kit's one-line box.
TEST (LumetraPanel, TooltipsShowTheirWholeText)
{
    LumetraProcessor p;
    LumetraEditor editor (p);
    auto& look = editor.panel.meterLook();
    juce::StringArray tips { editor.panel.trims().getTooltip(), editor.panel.cogButton().getTooltip() };
    for (int m = 0; m < numMeters; ++m)
        tips.add (MeterStrip (&p, m).getTooltip());
    const auto font = uikit::monoFont (10.0f, 0.06f);
    for (const auto& area : { juce::Rectangle<int> (0, 0, 1600, 1000), juce::Rectangle<int> (0, 0, 252, 940) })
        for (const auto& tip : tips)
        {
            SCOPED_TRACE (tip + " in " + area.toString());
            ASSERT_TRUE (tip.isNotEmpty());
            const auto box = look.getTooltipBounds (tip, { 10, 10 }, area);
            EXPECT_LE (box.getWidth(), juce::jmin (420, area.getWidth()));
            EXPECT_TRUE (area.contains (box));
            // The text area the box leaves (8 each side, 4 above and below) holds the tip wrapped.
            juce::GlyphArrangement wrapped;
            wrapped.addJustifiedText (font, tip.toUpperCase(), 0.0f, 0.0f, (float) box.getWidth() - 16.0f, juce::Justification::left, 4.0f);
            const auto needed = wrapped.getBoundingBox (0, -1, true);
            EXPECT_LE (needed.getHeight(), (float) box.getHeight() - 8.0f + 0.5f) << "box " << box.toString();
            if (uikit::textWidth (font, tip.toUpperCase()) + 20.0f <= (float) box.getWidth())
                EXPECT_EQ (box.getHeight(), 26) << "one line";
        }
    // A long tip wraps rather than run on: two lines at least for the peak meter's.
    const auto peak = look.getTooltipBounds (MeterStrip (&p, peakMeter).getTooltip(), { 10, 10 }, { 0, 0, 1600, 1000 });
    EXPECT_EQ (peak.getWidth(), 420);
    EXPECT_GE (peak.getHeight(), 40);
}

TEST (LumetraEditor, SizeAndAboutOverlay)
{
    LumetraProcessor p;
    {
        LumetraEditor editor (p);
        EXPECT_EQ (editor.getWidth(), 252);
        EXPECT_EQ (editor.getHeight(), 940);
        EXPECT_TRUE (editor.isResizable());
        auto* constrainer = editor.getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        EXPECT_EQ (constrainer->getMinimumWidth(), 90);
        EXPECT_EQ (constrainer->getMaximumHeight(), 1600);

        editor.panel.openAbout();
        ASSERT_NE (editor.panel.aboutHost().get(), nullptr);
        EXPECT_EQ (editor.getWidth(), 700);
        EXPECT_EQ (editor.getHeight(), 940);
        EXPECT_EQ (editor.panel.aboutHost().get()->getBounds(), editor.panel.getLocalBounds());
        editor.panel.leaveFocus(); // nothing while the overlay is open
        editor.panel.closeAbout();
        EXPECT_EQ (editor.panel.aboutHost().get(), nullptr);
        EXPECT_EQ (editor.getWidth(), 252);
        EXPECT_EQ (editor.getHeight(), 940);

        editor.setSize (400, 500);
        EXPECT_EQ (p.view().width, 400);
        EXPECT_EQ (p.view().height, 500);
        EXPECT_EQ (uikit::paramIndexOf (&editor.panel.trims(), p), 0);
    }
    p.view().width = 50;
    p.view().height = 5000;
    EXPECT_EQ (LumetraEditor::firstSize (p, nullptr), juce::Point<int> (90, 1600));
    juce::Displays::Display screen {};
    screen.userArea = { 0, 0, 1920, 1040 };
    EXPECT_EQ (LumetraEditor::firstSize (p, &screen), juce::Point<int> (90, 960));
    screen.userArea = { 0, 0, 800, 300 }; // too low to go by
    EXPECT_EQ (LumetraEditor::firstSize (p, &screen), juce::Point<int> (90, 1600));
    p.view().height = 40;
    EXPECT_EQ (LumetraEditor::firstSize (p, &screen), juce::Point<int> (90, 90));
}

//==============================================================================
// The advice on the pup's card.

struct LumetraAdvice : testing::Test
{
    void SetUp() override
    {
        panel = std::make_unique<LumetraPanel> (p);
        panel->setSize (400, 800);
        ASSERT_TRUE (panel->pupPage().isVisible());
    }
    void focusOn (int meter)
    {
        p.view().focus = meter;
        panel->rebuild();
    }
    LumetraProcessor p;
    std::unique_ptr<LumetraPanel> panel;
};

TEST_F (LumetraAdvice, OnTheTarget)
{
    p.view().target = 1;
    focusOn (meters::shortTermMeter);
    hold (p.analyserOut(), -13.9f);
    hold (p.analyserIn(), -13.9f);
    run (*panel, 1.0f);
    EXPECT_EQ (card (*panel).level, 1);
    EXPECT_EQ (card (*panel).headline, "ON SPOTIFY");
    EXPECT_EQ (card (*panel).message, "Spot on. Keep it there.");
    EXPECT_EQ (card (*panel).line1, "SPOTIFY  -14");
    EXPECT_EQ (card (*panel).unitText, "LUFS");
    EXPECT_EQ (card (*panel).titleText, "SHORT TERM");
    EXPECT_EQ (card (*panel).valueText, "-13.9");
    run (*panel, 3.5f);
    EXPECT_EQ (card (*panel).message, "");
    EXPECT_EQ (card (*panel).level, 1);
}

TEST_F (LumetraAdvice, NearTheTargetAndTheHysteresis)
{
    p.view().target = 1;
    focusOn (meters::shortTermMeter);
    hold (p.analyserOut(), -17.2f);
    run (*panel, 1.0f);
    EXPECT_EQ (card (*panel).level, 2);
    EXPECT_FLOAT_EQ (card (*panel).mood, 0.2f);
    EXPECT_EQ (card (*panel).headline, "3 LU UNDER SPOTIFY");
    EXPECT_EQ (card (*panel).message, "");
    run (*panel, 2.5f);
    EXPECT_EQ (card (*panel).message, "Nearly. Just 3 lu under. A touch more trim will do it.");

    // Once on the mark it holds to 2.5 LU off; coming back from 3 it needs 2.
    hold (p.analyserOut(), -14.0f);
    run (*panel, 10.0f);
    ASSERT_EQ (card (*panel).level, 1);
    hold (p.analyserOut(), -16.4f);
    run (*panel, 15.0f);
    EXPECT_EQ (card (*panel).level, 1);
    hold (p.analyserOut(), -16.6f);
    run (*panel, 15.0f);
    EXPECT_EQ (card (*panel).level, 2);
    hold (p.analyserOut(), -17.0f);
    run (*panel, 15.0f);
    hold (p.analyserOut(), -16.4f);
    run (*panel, 15.0f);
    EXPECT_EQ (card (*panel).level, 2);
}

// The quoted difference jumps at once for a move of more than 3, otherwise every 2 s.
TEST_F (LumetraAdvice, QuotedDifference)
{
    p.view().target = 1;
    focusOn (meters::shortTermMeter);
    hold (p.analyserOut(), -24.0f);
    run (*panel, 6.0f);
    ASSERT_EQ (card (*panel).headline, "10 LU UNDER SPOTIFY");
    hold (p.analyserOut(), -19.0f);
    // The smoothed value glides with 1.5 s; the quote follows in steps.
    std::set<juce::String> seen;
    for (int i = 0; i < 45; ++i)
    {
        panel->tick (1.0f / 30.0f);
        seen.insert (card (*panel).headline);
    }
    EXPECT_LE (seen.size(), 3u);
    run (*panel, 12.0f);
    EXPECT_EQ (card (*panel).headline, "5 LU UNDER SPOTIFY");
    EXPECT_TRUE (card (*panel).message.startsWith ("5 LU too quiet")) << card (*panel).message;
}

TEST_F (LumetraAdvice, MarkerOnTruePeak)
{
    p.view().markers[1] = { { -1.0f, "", 0 } };
    focusOn (meters::truePeakMeter);
    hold (p.analyserOut(), -20.0f);
    p.analyserOut().truePeakLeft.store (-8.0f);
    p.analyserOut().truePeakRight.store (-8.0f);
    run (*panel, 4.0f);
    EXPECT_EQ (card (*panel).level, 3);
    EXPECT_FLOAT_EQ (card (*panel).mood, -1.0f);
    EXPECT_EQ (card (*panel).headline, "7 DB UNDER THE MARK");
    EXPECT_EQ (card (*panel).line1, "THE MARK  -1");
    EXPECT_EQ (card (*panel).message, "The peaks are 7 dB under. Turn the trim up 7 dB.");
}

TEST_F (LumetraAdvice, CorrelationAndNoMarkers)
{
    focusOn (meters::correlationMeter);
    hold (p.analyserOut(), -20.0f);
    p.analyserOut().correlation.store (-0.8f);
    run (*panel, 1.0f);
    EXPECT_EQ (card (*panel).headline, "CANCELS IN MONO");
    EXPECT_EQ (card (*panel).level, 3);
    EXPECT_EQ (card (*panel).line1, "+1 MONO  0 WIDE");
    EXPECT_EQ (card (*panel).valueText, "-0.80");

    focusOn (meters::rmsMeter);
    run (*panel, 1.0f);
    EXPECT_EQ (card (*panel).headline, "NO MARKER YET");
    EXPECT_TRUE (card (*panel).message.startsWith ("Give me something to aim for"));
    run (*panel, 12.0f);
    EXPECT_EQ (card (*panel).message, "");

    focusOn (meters::integratedMeter);
    run (*panel, 1.0f);
    EXPECT_EQ (card (*panel).headline, "JUST LISTENING");
    EXPECT_EQ (card (*panel).line1, "NO TARGET YET");
}

TEST_F (LumetraAdvice, OverviewWithoutFocus)
{
    p.view().target = 5;
    hold (p.analyserOut(), -23.4f);
    p.analyserOut().integrated.store (-22.96f);
    run (*panel, 1.0f);
    EXPECT_TRUE (card (*panel).overview);
    EXPECT_EQ (card (*panel).headline, "JUST LISTENING");
    EXPECT_EQ (card (*panel).line1, "INTEGRATED  -23.0");
    EXPECT_EQ (card (*panel).line2, "TARGET  -23  BROADCAST");
    EXPECT_EQ (card (*panel).valueText, "-23.4");
}

TEST_F (LumetraAdvice, ClippingBarksAndSilenceWaits)
{
    p.view().barkAt = 1;
    hold (p.analyserOut(), -20.0f);
    hold (p.analyserIn(), -20.0f);
    p.analyserIn().samplePeakMax.store (0.2f);
    run (*panel, 0.1f);
    EXPECT_TRUE (card (*panel).bark);
    EXPECT_EQ (card (*panel).level, 3);
    EXPECT_EQ (card (*panel).headline, "CLIPPING COMING IN");
    EXPECT_EQ (card (*panel).message, "Woof! It's clipping on the way in. Turn down whatever comes before me.");
    EXPECT_EQ (p.analyserIn().samplePeakMax.load(), -200.0f); // taken
    run (*panel, 2.3f);
    EXPECT_TRUE (card (*panel).bark);
    run (*panel, 0.3f);
    EXPECT_FALSE (card (*panel).bark);

    p.view().barkAt = 0;
    p.analyserIn().samplePeakMax.store (0.2f);
    p.analyserOut().samplePeakMax.store (0.2f);
    run (*panel, 0.1f);
    EXPECT_FALSE (card (*panel).bark);

    // Silence: waiting, even with a mark, and no bark.
    p.view().barkAt = 3;
    p.view().target = 1;
    focusOn (meters::shortTermMeter);
    hold (p.analyserOut(), -14.0f, -90.0f);
    hold (p.analyserIn(), -14.0f, -90.0f);
    p.analyserOut().samplePeakMax.store (0.0f);
    run (*panel, 0.5f);
    EXPECT_EQ (card (*panel).headline, "WAITING FOR SOUND");
    EXPECT_FALSE (card (*panel).bark);
    EXPECT_FALSE (card (*panel).playing);
}

// Two marked tracks on the board, one 5 dB above its marker.
TEST_F (LumetraAdvice, BoardSummary)
{
    LumetraProcessor kick;
    juce::AudioProcessor::TrackProperties t;
    t.name = "kick";
    kick.updateTrackProperties (t);
    p.view().markers[0] = { { -10.0f, "", 0 } };
    kick.view().markers[0] = { { -12.0f, "", 0 } };
    p.view().board = true;
    panel->rebuild();
    ASSERT_EQ (panel->meterStrips().size(), 2);
    hold (p.analyserOut(), -20.0f);
    p.analyserOut().peakLeft.store (-10.5f);
    kick.analyserOut().peakLeft.store (-7.0f);
    kick.analyserOut().peakRight.store (-7.0f);
    run (*panel, 1.0f);
    EXPECT_EQ (card (*panel).headline, "1 OF 2 ON THEIR MARKS");
    EXPECT_EQ (card (*panel).line2, "1 OF 2 ON THEIR MARKS");
    EXPECT_EQ (card (*panel).line1, "ALL TRACKS  2");
    EXPECT_EQ (card (*panel).titleText, "THIS TRACK");
    EXPECT_EQ (card (*panel).level, 3);
    EXPECT_EQ (card (*panel).message, "");
    run (*panel, 3.0f);
    EXPECT_EQ (card (*panel).message, "KICK is 5 dB over its mark. Turn it down 5 dB.");

    kick.analyserOut().peakLeft.store (-12.5f);
    kick.analyserOut().peakRight.store (-12.5f);
    run (*panel, 12.0f);
    EXPECT_EQ (card (*panel).headline, "ALL 2 ON THEIR MARKS");
    EXPECT_EQ (card (*panel).level, 1);
    p.view().board = false;
    panel->rebuild();
}

// A break reminder after 35 to 50 minutes of showing the pup, food first, then water; none while
// one is pending; switching the reminders off takes the bowl away.
TEST_F (LumetraAdvice, BreakReminders)
{
    EXPECT_GE (panel->nextBreakSeconds(), 35.0f * 60.0f);
    EXPECT_LT (panel->nextBreakSeconds(), 50.0f * 60.0f);
    auto& pup = panel->pupPage().pup;
    panel->breakReminders (panel->nextBreakSeconds() - 1.0f);
    EXPECT_EQ (pup.need, 0);
    panel->breakReminders (1.0f);
    EXPECT_EQ (pup.need, 1);
    EXPECT_EQ (panel->breakClockSeconds(), 0.0f);
    panel->breakReminders (3600.0f); // a need is pending: the clock stands
    EXPECT_EQ (panel->breakClockSeconds(), 0.0f);
    panel->pupPage().give (1);
    EXPECT_EQ (pup.need, 0);
    panel->breakReminders (panel->nextBreakSeconds());
    EXPECT_EQ (pup.need, 2);
    panel->cogMenuChosen (880);
    EXPECT_FALSE (p.view().breaks);
    EXPECT_EQ (pup.need, 0);
    panel->breakReminders (100000.0f);
    EXPECT_EQ (pup.need, 0);
}
} // namespace qv::meters
