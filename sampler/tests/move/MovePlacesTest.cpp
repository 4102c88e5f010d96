// Where the MOVE page puts things: each control of each tab at its place of the panel's layout (the
// page 14 pixels down with the rest of the lower column) and no control of another tab shown with
// them; nothing on top of anything, the page's painted words included; ink inside every control
// and every painted word's box and none in the gaps between them, in the dark and the light look;
// and the count under a macro that follows what is mapped to it.

#include "sampler/tests/MoveTestSupport.h"
#include "sampler/tests/PageTables.h"
#include "sampler/editor/move/ModSources.h"
#include "uikit/mod/StepFills.h"

#include <set>

namespace qv::sampler
{
namespace
{
using edtest::Rig;
using movetest::movePage;
using movetest::setPlain;

using pagetable::down;

juce::Rectangle<int> kitKnob (int cx, int cy, int r)
{
    return down ({ cx - 60, cy - r - 22, 120, 2 * r + 56 });
}

/** Every control a MOVE tab shows, where the layout table puts it. */
std::vector<pagetable::Place> placesOf (Rig& rig, const juce::String& tab) { return pagetable::movePlaces (rig, tab); }

/** What a control draws in the page: a knob by its dial's face and arcs, anything else whole. */
juce::Rectangle<int> drawnArea (juce::Component& c)
{
    if (auto* k = dynamic_cast<uikit::Knob*> (&c))
        return k->slider.getBounds().reduced (10) + k->getPosition();
    if (auto* d = dynamic_cast<uikit::DepthKnob*> (&c))
        return d->dial.getBounds().reduced (10) + d->getPosition();
    return c.getBounds();
}

/** The first column of the region holding ink, -1 when none does. */
int firstInkColumn (const juce::Image& image, juce::Rectangle<int> r, juce::Colour back)
{
    for (int x = r.getX(); x < r.getRight(); ++x)
        if (pagetable::inkIn (image, { x, r.getY(), 1, r.getHeight() }, back) > 0)
            return x;
    return -1;
}

const juce::StringArray moveTabs { "LFO1", "LFO2", "LFO3", "EXPR", "MACROS", "STEPS" };

/** Every lane with bars in it, so the lanes draw in their macros' colours, and every source moving
    the drive knob, so the depth knobs draw in full. */
void fillPage (Rig& rig)
{
    auto& model = rig.processor->modulation().model();
    juce::Random random (7);
    for (auto& lane : model.lanes())
        uikit::fillStepLane (lane, 1, random);
    model.publishLanes();
    for (int s = 0; s < 5; ++s)
        model.addLfoRoute (s, "drive", 0.5f);
    movePage (rig).refreshMovePage();
}

/** The picture checks of one tab in one look: ink in every control and word box, none in the gaps,
    each word in its own colour. */
void checkPicture (Rig& rig, const juce::String& tab, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    const auto name = "move-places-" + tab.toLowerCase() + (dark ? "-dark" : "-light") + where;
    const auto image = edtest::savePicture (panel, name);
    ASSERT_TRUE (image.isValid()) << name;
    const auto& palette = panel.look.palette;
    const auto table = pagetable::moveTable (rig, tab);
    pagetable::expectInkAndGaps (image, table, palette.back, name);
    for (size_t e = 0; e < table.words.size(); ++e)
    {
        const auto colour = tab == "STEPS" ? kitui::macroColour ((int) e) : palette.dim;
        EXPECT_GT (qtest::countNear (image, table.words[e], colour, 60), 4) << name << ": the words' colour in " << table.words[e].toString();
    }
}
} // namespace

//==============================================================================
TEST (TembrixMovePlaces, EachControlSitsAtItsPlaceAndNoOtherTabsControlShows)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = movePage (rig);
    ASSERT_EQ (page.getParentComponent(), &panel);
    for (const auto& tab : moveTabs)
    {
        if (tab.startsWith ("LFO"))
            setPlain (*rig.processor, "lfo" + tab.getLastCharacters (1) + "sync", 1.0f);
        panel.showPage (PageId (tab));
        ASSERT_EQ (panel.tab(), tab);
        const auto places = placesOf (rig, tab);
        std::set<juce::Component*> expected;
        for (const auto& place : places)
        {
            ASSERT_NE (place.control, nullptr) << tab << " " << place.what;
            expected.insert (place.control);
            EXPECT_TRUE (place.control->isVisible()) << tab << " " << place.what;
            EXPECT_EQ (place.control->getBounds() + page.getPosition(), place.bounds) << tab << " " << place.what;
        }
        for (auto* c : page.getChildren())
            if (c->isVisible())
                EXPECT_TRUE (expected.count (c) == 1) << tab << ": also shown " << c->getName() << " " << (c->getBounds() + page.getPosition()).toString();
    }
    // The lane buttons' captions are the small ones of the lanes.
    for (size_t a = 0; a < 3; ++a)
        for (auto* b : { &page.laneOnButtons[a], &page.laneRateButtons[a], &page.laneLengthButtons[a], &page.laneGlideButtons[a], &page.laneFillButtons[a] })
            EXPECT_FLOAT_EQ (b->fontHeight, 8.5f) << b->caption;

    // With "sync" off the rate in hz takes the rate's place, and the one in time goes.
    setPlain (*rig.processor, "lfo2sync", 0.0f);
    panel.showPage (PageId ("LFO2"));
    ASSERT_NE (page.knob ("lfo2hz"), nullptr);
    EXPECT_TRUE (page.knob ("lfo2hz")->isVisible());
    EXPECT_FALSE (page.knob ("lfo2div")->isVisible());
    EXPECT_EQ (page.knob ("lfo2hz")->getBounds() + page.getPosition(), kitKnob (300, 666, 16));
}

// Nothing on top of anything on any tab, each control inside the page: a knob by what it draws of
// its dial (its bounds keep room for a caption wider than its neighbours' gap), the painted words
// by their boxes.
TEST (TembrixMovePlaces, NoControlOrPaintedWordLiesOnAnotherOnAnyTab)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = movePage (rig);
    for (const auto& tab : moveTabs)
    {
        panel.showPage (PageId (tab));
        std::vector<std::pair<juce::String, juce::Rectangle<int>>> shown;
        for (auto* c : page.getChildren())
            if (c->isVisible())
                shown.push_back ({ c->getName(), drawnArea (*c) + page.getPosition() });
        for (const auto& box : pagetable::moveWords (tab))
            shown.push_back ({ "painted words", box });
        ASSERT_GE (shown.size(), 4u) << tab;
        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_TRUE (page.getBounds().contains (shown[i].second)) << tab << " " << shown[i].first << " " << shown[i].second.toString();
            for (size_t k = i + 1; k < shown.size(); ++k)
                EXPECT_FALSE (shown[i].second.intersects (shown[k].second))
                    << tab << ": " << shown[i].first << " " << shown[i].second.toString() << " and " << shown[k].first << " "
                    << shown[k].second.toString();
        }
    }
}

//==============================================================================
TEST (TembrixMovePictures, EveryTabInksItsPlacesAndWordsAndLeavesTheGapsBareInBothLooks)
{
    for (const bool dark : { true, false })
        for (const auto& tab : moveTabs)
        {
            Rig rig;
            fillPage (rig);
            rig.panel().setDarkMode (dark);
            rig.panel().showPage (PageId (tab));
            rig.panel().timerCallback();
            checkPicture (rig, tab, dark, {});
        }
}

// The same pictures of the window on the private display.
TEST (TembrixMovePageOnScreen, EveryTabInksItsPlacesAndWordsInAWindow)
{
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    fillPage (rig);
    for (const bool dark : { true, false })
    {
        rig.panel().setDarkMode (dark);
        for (const auto& tab : moveTabs)
        {
            rig.panel().showPage (PageId (tab));
            ASSERT_TRUE (qtest::pumpUntil ([&] { return movePage (rig).isShowing(); }, 10000)) << tab;
            ASSERT_TRUE (qtest::paintWindowNow (*rig.editor, 10000)) << tab;
            checkPicture (rig, tab, dark, "-window");
        }
    }
}

//==============================================================================
// Under each macro: "NOTHING MAPPED" until a control is mapped to it, then how many; the words are
// drawn, narrower and so starting further right once the count is shorter.
TEST (TembrixMovePlaces, TheCountUnderAMacroFollowsWhatIsMappedToIt)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = movePage (rig);
    auto& model = rig.processor->modulation().model();
    model.clearLinksAndNames();
    panel.timerCallback();
    panel.showPage (PageId ("MACROS"));
    const auto& back = panel.look.palette.back;
    const auto box = [] (int e) { return down ({ 280 + 150 * e, 740, 100, 12 }); };
    const auto startOf = [&] (int e, const juce::String& picture) {
        return firstInkColumn (edtest::savePicture (panel, picture), box (e), back);
    };
    for (int e = 0; e < 3; ++e)
        EXPECT_EQ (page.mappedText (e), "NOTHING MAPPED") << e;
    const int nothing = startOf (0, "move-mapped-nothing");
    ASSERT_GE (nothing, box (0).getX()) << "the words are drawn";

    // A click on a knob while macro 1 maps.
    page.edits.startMapping (0);
    ASSERT_TRUE (page.edits.mapClick ("drive"));
    page.edits.startMapping (-1);
    EXPECT_EQ (page.mappedText (0), "1 MAPPED");
    EXPECT_EQ (page.mappedText (1), "NOTHING MAPPED");
    const int one = startOf (0, "move-mapped-one");
    EXPECT_GT (one, nothing + 10) << "six characters fewer, centred";
    EXPECT_EQ (startOf (1, "move-mapped-one"), startOf (1, "move-mapped-nothing")) << "the other macros' words stay";

    // A link made elsewhere (a macro set, the host's undo) reaches the words with the panel's tick.
    model.toggleMacroLink (2, "cutoff");
    model.toggleMacroLink (2, "reso");
    panel.timerCallback();
    EXPECT_EQ (page.mappedText (2), "2 MAPPED");
    EXPECT_GT (startOf (2, "move-mapped-two"), nothing + 150 * 2 + 10);
}
} // namespace qv::sampler
