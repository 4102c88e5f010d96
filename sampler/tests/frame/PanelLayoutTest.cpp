// The panel's layout: for every page and every open view, the rooms of the table and what the
// panel then shows lie inside the 1120 x 830 panel and on no one else's place, and each page's
// area gets the page.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/editor/kit/KitPage.h"

namespace qv::sampler
{
using edtest::Rig;

namespace
{
/** Every page the section and tab buttons reach, and one that is no page. */
std::vector<juce::String> everyPageId()
{
    std::vector<juce::String> ids { "MAIN", "CHORDS", "NOWHERE" };
    for (const auto& t : PageModel::tabButtons())
        ids.push_back (t.id);
    return ids;
}

struct Views
{
    const char* name;
    bool presets, record, outputs, steps;
};
constexpr Views everyView[] = {
    { "page", false, false, false, false },   { "presets", true, false, false, false },
    { "record", false, true, false, false },  { "outputs guide", false, false, true, false },
    { "steps", false, false, false, true },   { "steps under the record page", false, true, false, true },
};

juce::String describe (const juce::Component& c)
{
    const auto* b = dynamic_cast<const uikit::Button*> (&c);
    return (c.getName().isNotEmpty() ? c.getName() : juce::String (typeid (c).name()))
           + (b != nullptr ? " \"" + b->caption + "\"" : juce::String()) + " " + c.getBounds().toString();
}
/** What a component shows, in its parent's space: a room (which takes no clicks of its own) by
    its visible controls, each as far as the room shows it (a child placed at the panel's own
    coordinates reaches past its room, which clips it), anything else by its bounds. */
std::vector<juce::Rectangle<int>> shownAreas (const juce::Component& c)
{
    if (dynamic_cast<const Room*> (&c) == nullptr)
        return { c.getBounds() };
    std::vector<juce::Rectangle<int>> areas;
    for (auto* child : c.getChildren())
        if (child->isVisible())
            areas.push_back (child->getBounds().getIntersection (c.getLocalBounds()) + c.getPosition());
    return areas;
}

bool overlap (const juce::Component& a, const juce::Component& b)
{
    for (const auto& x : shownAreas (a))
        for (const auto& y : shownAreas (b))
            if (x.intersects (y))
                return true;
    return false;
}
} // namespace

TEST (TembrixLayout, TheTablesRoomsLieInsideThePanelAndApart)
{
    const juce::Rectangle<int> panel (0, 0, layout::width, layout::height);
    for (const auto& id : everyPageId())
        for (const auto& v : everyView)
        {
            FrameState state;
            PageModel model;
            state.page = model.go (id);
            state.presetsOpen = v.presets;
            state.recordOpen = v.record;
            state.outputsGuideOpen = v.outputs;
            state.stepsOpen = v.steps;
            const auto places = roomPlaces (state);
            const auto shift = downwardShift (state);
            std::vector<juce::Rectangle<int>> shifted;
            for (const auto& p : places)
            {
                auto r = p.bounds;
                if (! v.presets && r.getCentreX() >= 256 && r.getCentreX() <= 884 && r.getY() >= shift.line)
                    r.translate (0, shift.by);
                EXPECT_TRUE (panel.contains (r)) << p.room << " on " << id << " / " << v.name;
                EXPECT_FALSE (r.intersects (layout::hintBox)) << p.room << " on " << id << " / " << v.name;
                for (size_t k = 0; k < shifted.size(); ++k)
                    EXPECT_FALSE (r.intersects (shifted[k])) << p.room << " and " << places[k].room << " on " << id << " / " << v.name;
                shifted.push_back (r);
            }
        }
}

TEST (TembrixLayout, ThePanelShowsNothingOnTopOfAnythingElseOnAnyPage)
{
    Rig rig;
    auto& panel = rig.panel();
    const auto inside = panel.getLocalBounds();
    auto& own = dynamic_cast<KitPage&> (panel.room ("kit page")).own;
    ASSERT_TRUE (rig.processor->editing().list().isValidIndex (rig.processor->editing().picked()));
    // WHOLE KIT, then THIS SOUND: the picked sound's own knobs take the kit's places.
    for (const bool mine : { false, true })
        for (const auto& id : everyPageId())
            for (const auto& v : everyView)
            {
                own.shown = mine;
                panel.showPage (PageId (id));
                panel.setOpenViews ({ v.presets, v.record, false, v.outputs, v.steps });
                panel.resized();
                const auto shown = edtest::visibleChildren (panel);
                for (size_t i = 0; i < shown.size(); ++i)
                {
                    const auto a = shown[i]->getBounds();
                    EXPECT_TRUE (inside.contains (a)) << describe (*shown[i]) << " on " << id << " / " << v.name;
                    EXPECT_FALSE (a.intersects (panel.hintBox)) << describe (*shown[i]) << " on " << id << " / " << v.name;
                    for (size_t k = i + 1; k < shown.size(); ++k)
                        EXPECT_FALSE (overlap (*shown[i], *shown[k]))
                            << describe (*shown[i]) << " and " << describe (*shown[k]) << " on " << id << " / " << v.name
                            << (mine ? " (this sound)" : "");
                }
            }
}

TEST (TembrixLayout, EachPageGoesToTheAreaItIsAbout)
{
    Rig rig;
    auto& panel = rig.panel();
    struct Case
    {
        const char* id;
        const char* room;
    };
    for (const auto& c : { Case { "MAIN", "kit page" }, Case { "ENV", "kit page" }, Case { "PUNCH", "sound page" },
                           Case { "PLAYING", "kit page" }, Case { "RANGE", "sound page" }, Case { "CHOP", "sound page" },
                           Case { "TUNE", "sound page" }, Case { "TIME", "sound page" }, Case { "LFO2", "move page" },
                           Case { "STEPS", "move page" }, Case { "EQ", "kit page" }, Case { "CUTS", "kit page" },
                           Case { "CHORDS", "chords page" } })
    {
        panel.showPage (PageId (c.id));
        for (const char* pageRoom : { "kit page", "sound page", "move page", "chords page" })
            EXPECT_EQ (panel.room (pageRoom).isVisible(), juce::String (pageRoom) == c.room) << c.id << ": " << pageRoom;
    }

    // The page sits 14 lower than its row of the table; the section row does not move.
    panel.showPage (PageId ("TUNE"));
    EXPECT_EQ (panel.room ("sound page").getY(), layout::pageArea.getY() + 14);
    panel.showPage (PageId ("EQ"));
    EXPECT_EQ (panel.room ("kit page").getY(), layout::tablessPageArea.getY() + 14) << "from the tab row";
    EXPECT_EQ (panel.frameControls().sectionButtons[0]->getY(), 512);
    // Seven sections of (618 - 42) / 7 = 82 pixels, 6 apart.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (panel.frameControls().sectionButtons[i]->getBounds(), juce::Rectangle<int> (264 + 88 * i, 512, 82, 30));
    for (auto* t : panel.frameControls().tabButtons)
    {
        if (t->isVisible())
        {
            EXPECT_EQ (t->getY(), 548 + 14);
        }
    }

    // A page of no area shows only what every page shows.
    panel.showPage (PageId ("NOWHERE"));
    for (const char* pageRoom : { "kit page", "sound page", "move page", "chords page" })
        EXPECT_FALSE (panel.room (pageRoom).isVisible()) << pageRoom;
    for (auto* b : panel.frameControls().sectionButtons)
        EXPECT_NE (b->colour, panel.onColour()) << "no section lit";

    // The outputs guide moves everything from 505 down by 7; the record page moves nothing.
    panel.setOutputsGuideShown (true);
    panel.resized();
    EXPECT_EQ (panel.room ("outputs guide").getY(), 519);
    panel.setOutputsGuideShown (false);
    panel.showRecordView (true);
    EXPECT_EQ (panel.room ("record").getY(), 529);

    // The overlay hides the left column, the page and the right column, where its preset card
    // and "save as" stand.
    panel.showPresets (true);
    EXPECT_TRUE (panel.room ("presets").isVisible());
    EXPECT_FALSE (panel.room ("browse").isVisible());
    EXPECT_FALSE (panel.room ("record").isVisible());
    EXPECT_FALSE (panel.room ("kit column").isVisible());
}
} // namespace qv::sampler
