// Pictures of every page of the sampler's window at scale 1 and 1.5, with program 1's kit and
// with an empty kit (which opens on the home list), in the dark and the light look, written under
// test-output/tembrix: each page's controls against the layout table, ink in every control's place
// and in every word the page paints, none in the gaps between them.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/PageTables.h"

namespace qv::sampler
{
using edtest::Kit;
using edtest::Rig;

TEST (TembrixPictures, EveryPageAtBothScalesWithAKitAndWithout)
{
    juce::StringArray pages { "MAIN", "CHORDS" };
    for (const auto& t : PageModel::tabButtons())
        pages.add (t.id);
    ASSERT_EQ (pages.size(), 26);
    for (const auto kit : { Kit::starter, Kit::empty })
        for (const float scale : { 1.0f, 1.5f })
            for (const bool dark : { true, false })
            {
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
                    // The hint line and the lit section's button are drawn, scaled with the window.
                    const auto scaled = [scale] (juce::Rectangle<int> r) { return (r.toFloat() * scale).toNearestInt(); };
                    int inked = 0;
                    const auto box = scaled (panel.hintBox);
                    for (int y = box.getY(); y < box.getBottom(); ++y)
                        for (int x = box.getX(); x < box.getRight(); ++x)
                            inked += qtest::colourDistance (image.getPixelAt (x, y), p.back) > 80 ? 1 : 0;
                    EXPECT_GT (inked, 100) << name;
                    for (auto* b : panel.frameControls().sectionButtons)
                        if (b->getProperties()["tab"].toString() == panel.section())
                        {
                            EXPECT_GT (qtest::countNear (image, scaled (b->getBounds()), panel.onColour(), 24), 50) << name;
                        }

                    // The page itself, control by control.
                    pagetable::expectInkAndGaps (image, pagetable::shownTable (rig), p.back, name, scale);
                }
            }
}
} // namespace qv::sampler
