// Where the MOVE page puts things: each control of each tab at its place of the panel's layout (the
// page 14 pixels down with the rest of the lower column) and no control of another tab shown with
// them; nothing on top of anything, the page's painted words included; ink inside every control
// and every painted word's box and none in the gaps between them, in the dark and the light look;
// and the count under a macro that follows what is mapped to it.

#include "sampler/tests/MoveTestSupport.h"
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

// The lower column's downward shift with no guide open.
juce::Rectangle<int> down (juce::Rectangle<int> r)
{
    return r.translated (0, 14);
}
juce::Rectangle<int> kitKnob (int cx, int cy, int r)
{
    return down ({ cx - 60, cy - r - 22, 120, 2 * r + 56 });
}
juce::Rectangle<int> depthKnob (int cx, int cy, int r)
{
    return down ({ cx - 50, cy - r - 22, 100, 2 * r + 56 });
}

struct Place
{
    juce::String what;
    juce::Component* control;
    juce::Rectangle<int> bounds; // in the panel, after the shift
    juce::Rectangle<int> face;   // where it draws: its bounds, or a knob's dial face
};

Place kitKnobPlace (MovePage& page, const juce::String& id, int cx, int cy, int r)
{
    return { id, page.knob (id), kitKnob (cx, cy, r), down ({ cx - r, cy - r, 2 * r, 2 * r }) };
}
Place depthKnobPlace (MovePage& page, int source, int cx, int cy, int r)
{
    return { "depth " + juce::String (source), page.lfoDepthKnobs[source], depthKnob (cx, cy, r), down ({ cx - r, cy - r, 2 * r, 2 * r }) };
}
Place boxPlace (const juce::String& what, juce::Component& c, juce::Rectangle<int> r)
{
    return { what, &c, down (r), down (r) };
}

/** Every control a MOVE tab shows, where the layout table puts it (LFO tabs with "sync" on). */
std::vector<Place> placesOf (MovePage& page, const juce::String& tab)
{
    std::vector<Place> out;
    if (tab.startsWith ("LFO"))
    {
        const int n = tab.getTrailingIntValue() - 1;
        const juce::String p ("lfo" + juce::String (n + 1));
        out = { boxPlace ("dot", *page.lfoHandles[n], { 272, 584, 30, 30 }),
                boxPlace ("shape", *page.lfoShapeButtons[n], { 456, 586, 150, 26 }),
                boxPlace ("sync", *page.lfoSyncPills[n], { 614, 586, 108, 26 }),
                boxPlace ("retrigger", *page.lfoRetrigPills[n], { 728, 586, 148, 26 }),
                kitKnobPlace (page, p + "div", 300, 666, 16),
                kitKnobPlace (page, p + "phase", 400, 666, 16),
                kitKnobPlace (page, p + "fade", 500, 666, 16),
                depthKnobPlace (page, n, 600, 666, 16),
                boxPlace ("view", page.bigView, { 680, 626, 196, 80 }),
                boxPlace ("moves", *page.lfoMovesButtons[n], { 272, 722, 604, 26 }) };
    }
    else if (tab == "EXPR")
        for (int j = 3; j < 5; ++j)
        {
            const int y0 = 588 + 80 * (j - 3);
            out.push_back (boxPlace ("dot " + juce::String (j), *page.lfoHandles[j], { 272, y0, 30, 30 }));
            out.push_back (boxPlace ("moves " + juce::String (j), *page.lfoMovesButtons[j], { 456, y0 + 2, 300, 26 }));
            out.push_back (depthKnobPlace (page, j, 820, y0 + 20, 14));
        }
    else if (tab == "MACROS")
    {
        for (int j = 0; j < 3; ++j)
        {
            out.push_back (kitKnobPlace (page, "macro" + juce::String (j + 1), 330 + 150 * j, 640, 22));
            out.push_back (boxPlace ("map " + juce::String (j), page.mapButtons[(size_t) j], { 280 + 150 * j, 712, 100, 26 }));
        }
        out.push_back (boxPlace ("macros on", page.macrosOn, { 746, 590, 130, 28 }));
        out.push_back (boxPlace ("load set", page.loadMacros, { 746, 630, 130, 28 }));
        out.push_back (boxPlace ("save set", page.saveMacros, { 746, 670, 130, 28 }));
    }
    else if (tab == "STEPS")
    {
        out.push_back (boxPlace ("lanes", page.lanes, { 381, 579, 358, 172 }));
        for (int a = 0; a < 3; ++a)
        {
            const int y = 582 + 58 * a;
            const juce::String lane (" " + juce::String (a));
            out.push_back (boxPlace ("steps" + lane, page.laneOnButtons[(size_t) a], { 272, y + 24, 104, 24 }));
            out.push_back (boxPlace ("step length" + lane, page.laneRateButtons[(size_t) a], { 744, y, 63, 22 }));
            out.push_back (boxPlace ("step count" + lane, page.laneLengthButtons[(size_t) a], { 813, y, 63, 22 }));
            out.push_back (boxPlace ("glide" + lane, page.laneGlideButtons[(size_t) a], { 744, y + 28, 63, 22 }));
            out.push_back (boxPlace ("fill" + lane, page.laneFillButtons[(size_t) a], { 813, y + 28, 63, 22 }));
        }
    }
    return out;
}

/** The boxes of the words the page paints itself on the tab, after the shift. */
std::vector<juce::Rectangle<int>> wordBoxesOf (const juce::String& tab)
{
    std::vector<juce::Rectangle<int>> out;
    if (tab.startsWith ("LFO"))
        out.push_back (down ({ 308, 584, 144, 30 }));
    for (int e = 0; e < 3; ++e)
    {
        if (tab == "STEPS")
            out.push_back (down ({ 272, 582 + 58 * e, 104, 20 }));
        if (tab == "MACROS")
            out.push_back (down ({ 280 + 150 * e, 740, 100, 12 }));
    }
    return out;
}

/** Places in the table's gaps, after the shift, where the tab draws nothing at all. */
std::vector<juce::Rectangle<int>> gapsOf (const juce::String& tab)
{
    if (tab.startsWith ("LFO"))
        return { down ({ 608, 588, 4, 22 }),     // between the shape menu and "sync"
                 down ({ 724, 588, 2, 22 }),     // between "sync" and "retrigger"
                 down ({ 616, 615, 258, 9 }),    // under the pills, over the view
                 down ({ 640, 630, 36, 72 }),    // between the depth knob and the view
                 down ({ 456, 618, 140, 8 }) };  // under the shape menu, over the knobs' arcs
    if (tab == "EXPR")
        return { down ({ 306, 590, 146, 26 }),   // between the wheel's dot and its list
                 down ({ 760, 590, 28, 26 }),    // between the list and the depth knob's arcs
                 down ({ 280, 624, 160, 40 }),   // between the two rows
                 down ({ 456, 704, 300, 40 }) }; // under pressure's list
    if (tab == "MACROS")
        return { down ({ 700, 590, 40, 110 }),   // between the third macro and the set buttons
                 down ({ 748, 660, 126, 8 }),    // between "load set" and "save set"
                 down ({ 384, 714, 42, 22 }),    // between two map buttons
                 down ({ 280, 580, 90, 8 }) };   // over the first macro's arcs
    if (tab == "STEPS")
        return { down ({ 272, 632, 104, 6 }),    // under lane 0's "steps", over lane 1's name
                 down ({ 272, 690, 104, 6 }),    // the same between lanes 1 and 2
                 down ({ 744, 634, 132, 4 }),    // between lane 0's buttons and lane 1's
                 down ({ 272, 754, 604, 10 }) }; // under the last lane
    return {};
}

/** What a control draws in the page: a knob by its dial's face and arcs, anything else whole. */
juce::Rectangle<int> drawnArea (juce::Component& c)
{
    if (auto* k = dynamic_cast<uikit::Knob*> (&c))
        return k->slider.getBounds().reduced (10) + k->getPosition();
    if (auto* d = dynamic_cast<uikit::DepthKnob*> (&c))
        return d->dial.getBounds().reduced (10) + d->getPosition();
    return c.getBounds();
}

/** The pixels of the region that differ from the background by more than the flat fill's
    anti-aliasing could. */
int inkIn (const juce::Image& image, juce::Rectangle<int> r, juce::Colour back)
{
    int n = 0;
    r = r.getIntersection (image.getBounds());
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            n += qtest::colourDistance (image.getPixelAt (x, y), back) > 16 ? 1 : 0;
    return n;
}

/** The first column of the region holding ink, -1 when none does. */
int firstInkColumn (const juce::Image& image, juce::Rectangle<int> r, juce::Colour back)
{
    for (int x = r.getX(); x < r.getRight(); ++x)
        if (inkIn (image, { x, r.getY(), 1, r.getHeight() }, back) > 0)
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
    auto& page = movePage (rig);
    const auto name = "move-places-" + tab.toLowerCase() + (dark ? "-dark" : "-light") + where;
    const auto image = edtest::savePicture (panel, name);
    ASSERT_TRUE (image.isValid()) << name;
    const auto& palette = panel.look.palette;
    for (const auto& place : placesOf (page, tab))
        EXPECT_GT (inkIn (image, place.face, palette.back), 20) << name << ": " << place.what << " " << place.face.toString();
    const auto boxes = wordBoxesOf (tab);
    for (size_t e = 0; e < boxes.size(); ++e)
    {
        const auto colour = tab == "STEPS" ? kitui::macroColour ((int) e) : palette.dim;
        EXPECT_GT (inkIn (image, boxes[e], palette.back), 20) << name << ": the words in " << boxes[e].toString();
        EXPECT_GT (qtest::countNear (image, boxes[e], colour, 60), 4) << name << ": the words' colour in " << boxes[e].toString();
    }
    for (const auto& gap : gapsOf (tab))
        EXPECT_EQ (inkIn (image, gap, palette.back), 0) << name << ": the gap " << gap.toString();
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
        const auto places = placesOf (page, tab);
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
        for (const auto& box : wordBoxesOf (tab))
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
