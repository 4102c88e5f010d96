// The step view's geometry and refreshing: the swing setter and its text, the drop target a drag
// position gives, the header's regions and pages, the hover hints, the wheel, and the playing
// cursor that follows the audio thread's step only on the shown pattern and page.

#include "sampler/tests/StepsViewTestSupport.h"
#include "steps/Feels.h"
#include "sampler/editor/steps/StepsPaint.h"
#include "tools/vst3host/RtWatch.h"

namespace qv::sampler
{
namespace
{
using stepstest::StepsRig;

// The full kit has more rows than the fourteen the view shows at once, which the drop and wheel
// tests need in order to scroll.
struct FullRig : StepsRig
{
    FullRig() : StepsRig (edtest::Kit::full) {}
};

// Copies the table's first feel and changes only its name, so these tests depend on the text and
// not on which feel comes first. The table must not be empty, as front() needs an entry.
steps::Feel feelNamed (const juce::String& name)
{
    auto f = steps::feelTable().front();
    f.name = name;
    return f;
}
} // namespace

TEST (TembrixStepsView, TheSwingSetterRoundsKeepsItsRangeAndRemovesAFeel)
{
    StepsRig rig;
    auto& v = rig.view();
    // 62.5 shows that a half goes up to 63, 54.4 that less than a half goes down to 54, and 80
    // that the setter stops at 75.
    for (const auto& [percent, shown] : std::vector<std::pair<float, const char*>> { { 49.5f, "50 %" }, { 62.5f, "63 %" }, { 80.0f, "75 %" }, { 54.4f, "54 %" } })
    {
        // The setter removes the feel, so each round sets it again; without this, the feelOn check
        // would hold by itself from the second round on.
        rig.store().setFeel (feelNamed ("lazy"));
        ASSERT_TRUE (rig.store().feelOn.load());
        v.header.setSwingPercent (percent);
        EXPECT_FALSE (rig.store().feelOn.load()) << percent;
        EXPECT_EQ (v.header.swingText(), shown) << percent;
        // The view has already counted the setter's own edit as seen. The pages test below raises
        // the store's count by hand to get the opposite: a change that updatePlayState still has
        // to take in.
        EXPECT_EQ (v.changeCountSeen, rig.store().changeCount);
    }
}

TEST (TembrixStepsView, TheSwingTextNamesTheFeelInCapitalsCutToFit)
{
    StepsRig rig;
    auto& v = rig.view();
    // The store keeps the swing as a fraction and the header shows it as a percentage, so 0.5
    // reads "50 %".
    rig.store().swing.store (0.5f);
    EXPECT_EQ (v.header.swingText(), "50 %");
    rig.store().setFeel (feelNamed ("lazy"));
    EXPECT_EQ (v.header.swingText(), "LAZY");
    rig.store().setFeel (feelNamed ("a very long feel name indeed"));
    const auto cut = v.header.swingText();
    EXPECT_TRUE (cut.endsWith ("..")) << cut;
    // Where the name is cut depends on the font's measured widths, so no fixed text is expected:
    // what stands before the two dots must be the beginning of the name in capitals.
    EXPECT_TRUE (juce::String ("A VERY LONG FEEL NAME INDEED").startsWith (cut.dropLastCharacters (2))) << cut;
    // The 78 pixels limit the name alone; the dots' width is allowed on top of them.
    EXPECT_LE (uikit::textWidth (StepsView::valueFont(), cut), 78.0f + uikit::textWidth (StepsView::valueFont(), "..")) << cut;
    // The feel was set in the store directly, so the regions are laid out again before the swing
    // region is measured against the cut text.
    v.layoutRegions();
    EXPECT_GE (v.regionBounds ("swing").getWidth(), juce::roundToInt (uikit::textWidth (StepsView::valueFont(), cut))) << "the region fits the text";
}

TEST (TembrixStepsView, ADragPositionTargetsARowTheNewRowStripOrNothing)
{
    FullRig rig;
    auto& v = rig.view();
    ASSERT_GE (v.rows.size(), 20u);
    // Fourteen visible rows of 21 pixels make 294. They start at y = 56, so the last one ends at
    // 349, y = 350 is a line that takes no drop, and the strip accepts from 351.
    const int r = 21 * 14;
    struct Case
    {
        const char* what;
        std::optional<juce::Point<int>> at;
        int firstRow, want;
    };
    // A row index of 0 or more counts from the top of the whole list, -1 is the strip that makes a
    // new row, and -2 is no target. In the last case y = 98 gives (98 - 56) / 21 = 2, and the six
    // rows scrolled away make it row 8.
    const std::vector<Case> cases {
        { "no position", std::nullopt, 0, -2 },
        { "a negative x", juce::Point<int> (-1, 100), 0, -2 },
        { "the header", juce::Point<int> (300, 30), 0, -2 },
        { "the line under the last visible row", juce::Point<int> (300, 56 + r), 0, -2 },
        { "below the rows", juce::Point<int> (300, 57 + r), 0, -1 },
        { "the strip's left end", juce::Point<int> (2, r + 60), 0, -1 },
        { "the first row", juce::Point<int> (300, 56), 0, 0 },
        { "the last visible row", juce::Point<int> (300, 55 + r), 0, 13 },
        { "scrolled by six, the top", juce::Point<int> (300, 56), 6, 6 },
        { "scrolled by six, the third", juce::Point<int> (20, 56 + 42), 6, 8 },
    };
    for (const auto& c : cases)
    {
        v.firstRow = c.firstRow;
        v.dropRow = 5; // anything else, so a change shows
        v.updateDropRow (c.at);
        EXPECT_EQ (v.dropRow, c.want) << c.what;
    }

    StepsRig small;
    auto& sv = small.view();
    // This kit's five rows end before y = 56 + 21 * 5 = 161, and the strip is drawn four pixels
    // below that, at 165, instead of under fourteen rows.
    const int y0 = sv.dropStripTop();
    EXPECT_EQ (y0, 21 * 5 + 60);
    // One groove in the dragged list is enough to rule out a row: the same sound at the same
    // point, dragged alone, targets row 0 further down.
    const juce::StringArray groove { "/somewhere/Swing Thing.AGR", "/somewhere/kick.wav" };
    sv.fileDragMove (groove, 300, 60);
    EXPECT_EQ (sv.dropRow, -2) << "a groove file in capitals never targets a row";
    sv.fileDragMove ({ "/somewhere/kick.wav" }, 300, 60);
    EXPECT_EQ (sv.dropRow, 0);
    // Leaving the view clears the target, or the row would stay marked after the drag has gone
    // elsewhere.
    sv.fileDragExit ({});
    EXPECT_EQ (sv.dropRow, -2);
}

TEST (TembrixStepsView, PagesFollowTheLengthAndColumnsLeaveGaps)
{
    StepsRig rig;
    auto& v = rig.view();
    // Reads the regions as they were last laid out, so refreshRows has to come between a new
    // length and this call.
    const auto pages = [&] {
        juce::StringArray names;
        for (const auto& r : v.regions)
            if (r.name.startsWith ("page"))
                names.add (r.name);
        return names.joinIntoString (",");
    };
    rig.store().lengths[0].store (64);
    // A page holds 16 steps, so 64 steps give four. A pattern that fits on one page gets no page
    // regions at all.
    v.refreshRows();
    EXPECT_EQ (pages(), "page0,page1,page2,page3");
    EXPECT_EQ (v.regionAt (v.regionBounds ("page2").getCentre()), "page2");
    rig.store().lengths[0].store (16);
    v.refreshRows();
    EXPECT_EQ (pages(), "");

    // Columns: 141 + 25 s + 6 (s / 4); the six pixels after column 3 hold no step.
    EXPECT_EQ (v.stepAtX (141), 0);
    // Column 3 covers 141 + 75 = 216 up to 240; column 4 starts at 141 + 100 + 6 = 247, after the
    // gap.
    EXPECT_EQ (v.stepAtX (240), 3);
    for (int x = 241; x < 247; ++x)
        EXPECT_EQ (v.stepAtX (x), -1) << x;
    EXPECT_EQ (v.stepAtX (247), 4);
    rig.store().lengths[0].store (8);
    v.refreshRows();
    EXPECT_EQ (v.stepAtX (141 + 25 * 8 + 12), -1) << "past the pattern's length";

    // Shortening while page 3 shows moves the view to the last page at the next refresh.
    rig.store().lengths[0].store (64);
    v.refreshRows();
    v.shownPage = 2;
    rig.store().lengths[0].store (32);
    // Storing a length announces nothing, so the count is raised by hand for updatePlayState to
    // notice. 32 steps leave pages 0 and 1, so the shown page 2 falls back to 1.
    ++rig.store().changeCount;
    v.updatePlayState();
    EXPECT_EQ (v.shownPage, 1);
}

TEST (TembrixStepsView, HoverHintsNameWhatIsUnderThePointer)
{
    StepsRig rig;
    auto& v = rig.view();
    rig.setVelocity (0, 2, 90);
    // The view publishes its hint as three component properties. Joining them lets one comparison
    // check name, value and text, with an empty value showing as "||".
    const auto hintAt = [&] (int x, int y) {
        uitest::hover (v, (float) x, (float) y);
        const auto& p = v.getProperties();
        return p["hintName"].toString() + "|" + p["hintValue"].toString() + "|" + p["hint"].toString();
    };
    // The numbers used below are places in this table: a text inserted in the middle shifts the
    // ones after it, and these expectations with them.
    const auto& t = StepsView::hintTexts();
    const int top = v.rowTop (0);
    // Steps are counted from 0 in the code and from 1 in the hint, so cell 2 reads "step 3". The
    // value is the step's velocity, or "off" for an empty cell.
    EXPECT_EQ (hintAt (StepsView::cellBounds (0, 2).getCentreX(), top + 10), "step 3|90|" + t[0]);
    EXPECT_EQ (hintAt (StepsView::cellBounds (0, 1).getCentreX(), top + 10), "step 2|off|" + t[0]);
    EXPECT_EQ (v.hoverStep, 1);
    EXPECT_EQ (hintAt (243, top + 10), "steps||" + t[0]) << "the gap after the fourth column";
    EXPECT_EQ (v.hoverStep, -1);
    EXPECT_EQ (hintAt (113, top + 10), "mute||" + t[2]);
    EXPECT_EQ (hintAt (129, top + 10), "solo||" + t[3]);
    EXPECT_EQ (hintAt (595, top + 10), "output|main|" + t[15]);
    EXPECT_EQ (hintAt (v.regionBounds ("len").getCentreX(), 20), "steps|16|" + t[6]);
    EXPECT_EQ (hintAt (v.regionBounds ("pat3").getCentreX(), 20), "pattern D||" + t[4]);
    EXPECT_EQ (hintAt (v.regionBounds ("daw").getCentreX(), 5), "with daw|on|" + t[16]);
    EXPECT_EQ (hintAt (300, v.dropStripTop() + 10), "drop||" + t[13]);
    const auto& e = v.rows[0];
    EXPECT_EQ (hintAt (20, top + 10), e.name + "|" + kitui::noteName (e.homeKey) + "|" + t[1]);
}

TEST (TembrixStepsView, TheWheelScrollsOnlyPastFourteenRowsAndStopsAtTheEnd)
{
    FullRig rig;
    auto& v = rig.view();
    const int rows = (int) v.rows.size();
    ASSERT_GT (rows, 14);
    const auto wheel = [&v] (float dy) {
        juce::MouseWheelDetails w {};
        w.deltaY = dy;
        v.mouseWheelMove (uitest::mouseAt (v, 300, 100, {}), w);
    };
    wheel (-0.25f);
    EXPECT_EQ (v.firstRow, 2) << "8 rows a unit, downward";
    // At 8 rows a unit this is 0.8 of a row, which is kept; the next turn brings it to 1.6, which
    // moves one row.
    wheel (-0.1f);
    EXPECT_EQ (v.firstRow, 2) << "less than a row waits";
    wheel (-0.1f);
    EXPECT_EQ (v.firstRow, 3) << "and adds up";
    for (int i = 0; i < 20; ++i)
        wheel (-1.0f);
    // The scroll ends where the last fourteen rows fill the view, not where the last row reaches
    // the top.
    EXPECT_EQ (v.firstRow, rows - 14);
    wheel (10.0f);
    EXPECT_EQ (v.firstRow, 0);

    StepsRig small;
    juce::MouseWheelDetails w {};
    w.deltaY = -1.0f;
    small.view().mouseWheelMove (uitest::mouseAt (small.view(), 300, 100, {}), w);
    EXPECT_EQ (small.view().firstRow, 0);
}

TEST (TembrixStepsView, ThePlayingCursorShowsOnlyOnTheShownPatternAndPage)
{
    StepsRig rig;
    auto& v = rig.view();
    auto& s = rig.store();
    s.lengths[0].store (32);
    v.refreshRows();
    struct Case
    {
        int pattern, step, page, want;
    };
    // The store counts steps through the whole pattern and the cursor within a page: step 21 is
    // cell 21 - 16 = 5 on page 1 and has no cell on page 0. Another pattern, or no step at all,
    // also gives -1.
    for (const auto& c : { Case { 0, 5, 0, 5 }, Case { 0, 21, 0, -1 }, Case { 0, 21, 1, 5 }, Case { 1, 5, 0, -1 }, Case { 0, -1, 0, -1 } })
    {
        s.playingPattern.store (c.pattern);
        s.playingStep.store (c.step);
        v.shownPage = c.page;
        v.updatePlayState();
        EXPECT_EQ (v.playingCell, c.want) << c.pattern << " " << c.step << " " << c.page;
    }
}
} // namespace qv::sampler

namespace qv::sampler
{
// The panel's tick with the step view open, settled and while a pattern plays (the cursor moving
// from column to column): the view's share allocates and locks nothing.
TEST (TembrixStepsView, TicksWithTheViewOpenAllocateNothingEvenWhilePlaying)
{
    stepstest::StepsRig rig (edtest::Kit::full);
    auto& v = rig.view();
    for (int s = 0; s < 16; s += 2)
        rig.setVelocity (0, s, 100);
    v.refreshRows();
    // The audio block runs outside the watch, so only the panel's own tick is counted, summed over
    // n ticks.
    const auto ticks = [&rig] (int n) {
        host::rt::Counts total;
        for (int t = 0; t < n; ++t)
        {
            rig.play();
            total += host::rt::watch (nullptr, false, [&] { rig.panel().timerCallback(); }).counts;
        }
        return total;
    };
    // These ticks go uncounted, so that whatever the first ones set up is done before the
    // measuring starts.
    for (int t = 0; t < 160; ++t)
    {
        rig.play();
        rig.panel().timerCallback();
    }
    const auto settled = ticks (40);
    EXPECT_EQ (settled.allocations, 0u) << "last size " << settled.lastAllocationSize;
    EXPECT_EQ (settled.locks, 0u);

    rig.store().withDaw.store (false);
    v.header.headerClick ("play", {});
    // One block and one tick pass before counting, which keeps the work of starting the pattern
    // out of the totals.
    rig.play();
    rig.panel().timerCallback();
    const int before = rig.store().playingStep.load();
    const auto playing = ticks (45);
    // Without moving steps the two zeros below would say nothing about a moving cursor.
    EXPECT_NE (rig.store().playingStep.load(), before) << "the steps moved meanwhile";
    EXPECT_EQ (playing.allocations, 0u) << "last size " << playing.lastAllocationSize;
    EXPECT_EQ (playing.locks, 0u);
}
} // namespace qv::sampler

namespace qv::sampler
{
TEST (TembrixStepsView, AnEmptyKitHasNoRowsAndTheStripRightUnderTheHeader)
{
    stepstest::StepsRig rig (edtest::Kit::empty);
    auto& v = rig.view();
    EXPECT_TRUE (v.rows.empty());
    // With no rows the strip's top is 21 * 0 + 60, and y = 56 falls on the line above it.
    EXPECT_EQ (v.dropStripTop(), 60);
    for (int y : { 56, 60, 76, 200 })
        EXPECT_EQ (v.rowAtY (y), -1) << y;
    v.updateDropRow (juce::Point<int> (300, 70));
    EXPECT_EQ (v.dropRow, -1) << "the strip";
    v.updateDropRow (juce::Point<int> (300, 56));
    EXPECT_EQ (v.dropRow, -2) << "the line under no rows";
    // Here the row count less fourteen is -14, yet the scroll must stay at 0.
    juce::MouseWheelDetails w {};
    w.deltaY = -1.0f;
    v.mouseWheelMove (uitest::mouseAt (v, 300, 100, {}), w);
    EXPECT_EQ (v.firstRow, 0);
    // The header and the strip still draw: the strip's dashes are in the dim colour.
    const auto image = v.createComponentSnapshot (v.getLocalBounds());
    EXPECT_GT (qtest::countNear (image, { 0, 60, v.getWidth(), 20 }, stepColoursOf (v).dim.withAlpha (1.0f), 120), 0);
}
} // namespace qv::sampler
