// Pictures of SHAPE / ENV and FILTER and of MAIN with THIS SOUND on, in the dark and the light look, written
// under test-output/tembrix: the switch lights THIS SOUND, and the picked sound's own knobs stand
// in the page, the one it has its own value for carrying its dot.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/SoundFixtures.h"
#include "sampler/editor/kit/KitPage.h"

namespace qv::sampler
{
namespace
{
Zone picked()
{
    auto z = soundfixtures::bell();
    z.setOwn (OwnSetting::attack, 40.0f);   // its own attack
    z.setOwn (OwnSetting::cutoff, 1800.0f); // its own cutoff
    z.setOwn (OwnSetting::filterType, 2.0f);    // its own high pass
    return z;
}
} // namespace

TEST (TembrixOwnPictures, TheShapePagesWithThisSoundInBothLooks)
{
    for (const auto* page : { "ENV", "FILTER", "MAIN" })
        for (const bool dark : { true, false })
        {
            edtest::Rig rig (edtest::Kit::empty);
            auto& panel = rig.panel();
            auto& p = *rig.processor;
            panel.setDarkMode (dark);
            p.editing().setZones ({ picked() });
            p.editing().pick (0);
            panel.showPage (PageId (page));
            auto& room = dynamic_cast<KitPage&> (panel.room ("kit page"));
            room.own.whose.setter (1);
            for (int i = 0; i < 3; ++i)
                panel.timerCallback();
            const auto name = juce::String (juce::String (page) == "MAIN" ? "" : "shape-") + juce::String (page).toLowerCase() + "-this-sound" + (dark ? "-dark" : "-light");
            const auto image = edtest::savePicture (*rig.editor, name);
            const auto& palette = panel.look.palette;
            const auto area = [&rig] (juce::Component& c) { return c.getScreenBounds() - rig.editor->getScreenPosition(); };

            // THIS SOUND carries the accent bar; WHOLE KIT does not.
            const auto whose = area (room.own.whose);
            const auto half = whose.getWidth() / 2;
            const juce::Rectangle<int> under (whose.getX(), whose.getCentreY() + 6, half, whose.getBottom() - whose.getCentreY() - 6);
            EXPECT_LT (qtest::countNear (image, under, palette.accent, 40), 5) << name << ": WHOLE KIT unlit";
            EXPECT_GT (qtest::countNear (image, under.translated (half, 0), palette.accent, 40), 20) << name << ": THIS SOUND lit";

            const bool env = juce::String (page) != "FILTER"; // MAIN shows the own attack and decay too
            auto& own = *room.own.knobs.knob (env ? "oattack" : "ocutoff");
            auto& plain = *room.own.knobs.knob (env ? "odecay" : "oreso");
            ASSERT_TRUE (own.isVisible() && plain.isVisible()) << name;
            EXPECT_FALSE (room.knob (env ? "attack" : "cutoff")->isVisible()) << name;
            const auto dot = [&area] (ZoneKnob& k) {
                const auto d = area (k.dial);
                return juce::Rectangle<int> (d.getCentreX() + k.radius + 2, d.getCentreY() - k.radius - 14, 9, 9);
            };
            EXPECT_GT (qtest::countNear (image, dot (own), palette.accent, 50), 12) << name << ": the own value's dot";
            EXPECT_LT (qtest::countNear (image, dot (plain), palette.accent, 50), 3) << name << ": no dot on the kit's value";
            const auto caption = area (own).withTrimmedTop (own.getHeight() - 30);
            EXPECT_GT (qtest::countNear (image, caption, palette.text, 40), 15) << name << ": the caption";
            if (! env)
            {
                EXPECT_TRUE (room.own.filterType.isVisible()) << name;
                EXPECT_EQ (room.own.filterType.selectedIndex(), 2) << name;
            }
        }
}
} // namespace qv::sampler
