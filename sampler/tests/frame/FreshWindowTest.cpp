// A window as a host opens it: made and shown, no page asked for. Every room of the first page
// shows its controls laid out at once, exactly as a visit to that page lays them out, and the
// KEYS / RANGE page carries its six zone knobs.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/editor/sound/SoundPage.h"

#include <map>

namespace qv::sampler
{
using edtest::Kit;
using edtest::Rig;

namespace
{
juce::String describe (const juce::Component& c)
{
    return (c.getName().isNotEmpty() ? c.getName() : juce::String (typeid (c).name())) + " "
           + c.getBounds().toString();
}

/** Where a control takes the pointer: a zone knob's box is wider than its ring to hold a long
    caption, and neighbours' boxes may share that slack. */
juce::Rectangle<int> takenArea (juce::Component& c)
{
    if (auto* k = dynamic_cast<ZoneKnob*> (&c))
        return k->dial.getBounds().withSizeKeepingCentre (2 * k->radius, 2 * k->radius) + k->getPosition();
    return c.getBounds();
}

/** Every visible control of every visible room, by room and child index, in panel coordinates. */
std::map<juce::String, juce::Rectangle<int>> shownControls (TembrixPanel& panel)
{
    std::map<juce::String, juce::Rectangle<int>> out;
    for (auto* r : panel.allRooms())
        if (r->isVisible())
            for (int i = 0; i < r->getNumChildComponents(); ++i)
                if (auto* c = r->getChildComponent (i); c->isVisible())
                    out[r->getName() + " #" + juce::String (i) + " " + describe (*c)] = c->getBounds() + r->getPosition();
    return out;
}
} // namespace

TEST (TembrixFreshWindow, TheFirstPageShowsItsZoneKnobsWithoutAPageChange)
{
    for (const auto kit : { Kit::starter, Kit::empty })
    {
        Rig rig (kit);
        auto& panel = rig.panel();
        ASSERT_EQ (panel.section(), "KEYS");
        ASSERT_EQ (panel.tab(), "RANGE");
        auto& page = dynamic_cast<SoundPage&> (panel.room ("sound page"));
        ASSERT_TRUE (page.isVisible());
        if (kit == Kit::starter)
            edtest::savePicture (*rig.editor, "fresh window");
        std::vector<juce::Rectangle<int>> placed;
        for (const char* key : { "zroot", "zlo", "zhi", "zvlo", "zvhi", "zchoke" })
        {
            auto* k = page.knobs.knob (key);
            ASSERT_NE (k, nullptr) << key;
            EXPECT_TRUE (k->isVisible()) << key;
            const auto r = k->getBounds() + page.getPosition();
            EXPECT_FALSE (r.isEmpty()) << key;
            EXPECT_TRUE (panel.getLocalBounds().contains (r)) << key << " " << r.toString();
            const auto ring = takenArea (*k);
            EXPECT_TRUE (page.getLocalBounds().contains (ring)) << key << " " << ring.toString();
            for (const auto& other : placed)
                EXPECT_FALSE (ring.intersects (other)) << key << " " << ring.toString() << " on " << other.toString();
            placed.push_back (ring);
        }
    }
}

// Whatever any room shows on the first page, it shows without waiting for a page change: the
// fresh window and a visit to the same page agree control for control, and each shown control
// lies inside the window and on no sibling.
TEST (TembrixFreshWindow, EveryRoomOfTheFirstPageIsLaidOutAsAVisitWouldLayItOut)
{
    for (const auto kit : { Kit::starter, Kit::empty, Kit::full })
    {
        SCOPED_TRACE (kit == Kit::starter ? "starter kit" : kit == Kit::empty ? "empty kit" : "full kit");
        Rig rig (kit);
        auto& panel = rig.panel();
        const auto fresh = shownControls (panel);
        for (auto* r : panel.allRooms())
        {
            if (! r->isVisible())
                continue;
            std::vector<juce::Component*> shown;
            for (auto* c : r->getChildren())
                if (c->isVisible())
                    shown.push_back (c);
            for (size_t i = 0; i < shown.size(); ++i)
            {
                const auto a = shown[i]->getBounds() + r->getPosition();
                EXPECT_FALSE (a.isEmpty()) << r->getName() << ": " << describe (*shown[i]);
                EXPECT_TRUE (panel.getLocalBounds().contains (a)) << r->getName() << ": " << describe (*shown[i]);
                for (size_t k = i + 1; k < shown.size(); ++k)
                    EXPECT_FALSE (takenArea (*shown[i]).intersects (takenArea (*shown[k])))
                        << r->getName() << ": " << describe (*shown[i]) << " on " << describe (*shown[k]);
            }
        }

        panel.showPage (PageId ("RANGE"));
        const auto visited = shownControls (panel);
        for (const auto& [name, bounds] : visited)
            EXPECT_EQ (fresh.count (name), 1u) << "shown only after a visit: " << name;
        for (const auto& [name, bounds] : fresh)
            EXPECT_EQ (visited.count (name), 1u) << "shown only before a visit: " << name;
    }
}
} // namespace qv::sampler
