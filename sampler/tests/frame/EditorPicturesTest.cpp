// Pictures of every page of the sampler's window at scale 1 and 1.5, with program 1's kit and
// with an empty kit, and with the kit at the window's smallest and largest sizes (which opens on the home list), in the dark and the light look, written under
// test-output/tembrix: each page's controls against the layout table, ink in every control's place
// and in every word the page paints, none in the gaps between them.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/PageTables.h"

namespace qv::sampler
{
using edtest::Kit;
using edtest::Rig;

namespace
{
/** Every page of the window at a scale, in one look: the window as big as the scale makes it, the
    rule, the hint line and the lit section drawn, every shown control inside the panel, and the
    page control by control against its table. */
void everyPage (Kit kit, float scale, bool dark)
{
    juce::StringArray pages { "MAIN", "CHORDS" };
    for (const auto& t : PageModel::tabButtons())
        pages.add (t.id);
    ASSERT_EQ (pages.size(), 26);
    Rig rig (kit, scale);
    auto& panel = rig.panel();
    EXPECT_EQ (panel.homeListShown(), kit == Kit::empty);
    panel.setDarkMode (dark);
    ASSERT_TRUE (rig.settled());
    const auto& p = panel.look.palette;
    for (const auto& id : pages)
    {
        panel.showPage (PageId (id));
        panel.timerCallback();
        const auto name = juce::String (kit == Kit::starter ? "kit" : "empty") + "-" + juce::String (scale, 1)
                          + (dark ? "-dark-" : "-light-") + panel.section().toLowerCase()
                          + (panel.tab().isEmpty() ? "" : "-" + panel.tab().toLowerCase());
        const auto image = edtest::savePicture (*rig.editor, name);
        ASSERT_EQ (image.getWidth(), juce::roundToInt (1120 * scale)) << name;
        ASSERT_EQ (image.getHeight(), juce::roundToInt (830 * scale)) << name;
        const auto at = [scale] (int x, int y) { return juce::Point<int> (juce::roundToInt (x * scale), juce::roundToInt (y * scale)); };
        EXPECT_LT (qtest::colourDistance (image.getPixelAt (at (600, 107).x, at (600, 107).y), p.accent), 8) << name;
        // The hint line and the lit section's button are drawn, scaled with the window (and the
        // ink asked for with its area).
        const auto scaled = [scale] (juce::Rectangle<int> r) { return (r.toFloat() * scale).toNearestInt(); };
        int inked = 0;
        const auto box = scaled (panel.hintBox);
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                inked += qtest::colourDistance (image.getPixelAt (x, y), p.back) > 80 ? 1 : 0;
        EXPECT_GT (inked, (int) (100.0f * juce::jmin (1.0f, scale * scale))) << name;
        for (auto* b : panel.frameControls().sectionButtons)
            if (b->getProperties()["tab"].toString() == panel.section())
            {
                EXPECT_GT (qtest::countNear (image, scaled (b->getBounds()), panel.onColour(), 24),
                           (int) (50.0f * juce::jmin (1.0f, scale * scale)))
                    << name;
            }
        // Nothing cut off at the window's edges: every control shown lies inside the panel.
        std::vector<juce::Component*> shown;
        edtest::collectControls (panel, shown);
        for (auto* c : shown)
            EXPECT_TRUE (panel.getLocalBounds().contains (pagetable::inPanel (panel, *c)))
                << name << ": " << pagetable::describe (*c) << " " << pagetable::inPanel (panel, *c).toString();

        // The page itself, control by control.
        pagetable::expectInkAndGaps (image, pagetable::shownTable (rig), p.back, name, scale);
    }
}
} // namespace

TEST (TembrixPictures, EveryPageAtBothScalesWithAKitAndWithout)
{
    for (const auto kit : { Kit::starter, Kit::empty })
        for (const float scale : { 1.0f, 1.5f })
            for (const bool dark : { true, false })
                everyPage (kit, scale, dark);
}

// The window at its smallest opening (560 x 415) and its largest size (2240 x 1660).
TEST (TembrixPictures, EveryPageAtTheSmallestAndTheLargestSize)
{
    for (const float scale : { 0.5f, 2.0f })
        for (const bool dark : { true, false })
            everyPage (Kit::starter, scale, dark);
}
} // namespace qv::sampler
