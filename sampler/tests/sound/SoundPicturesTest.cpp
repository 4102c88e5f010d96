// Pictures of the window on the picked sound's pages (SOUND / TUNE & LEVEL and TIME, SHAPE / EQ &
// PUNCH, KEYS / CHOP) in the dark and the light look, written under test-output/tembrix: the knobs and
// switches are drawn in the page, and a setting the sound has of its own carries its dot.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/SoundFixtures.h"
#include "sampler/editor/sound/SoundPage.h"

namespace qv::sampler
{
namespace
{
Zone picked()
{
    auto z = soundfixtures::bell();
    z.tune = 3.0f;
    z.pan = -0.5f;
    z.setOwn (OwnSetting::eqLow, 4.5f); // its own low shelf
    z.sync = TempoSync::fitToBars; // fitted to bars: the tempo knobs are lit
    return z;
}
} // namespace

TEST (TembrixSoundPictures, TheSoundAndShapePagesWithASoundPickedInBothLooks)
{
    for (const auto* page : { "TUNE", "PUNCH", "CHOP", "TIME" })
        for (const bool dark : { true, false })
        {
            edtest::Rig rig (edtest::Kit::empty);
            auto& panel = rig.panel();
            auto& p = *rig.processor;
            panel.setDarkMode (dark);
            p.editing().setZones ({ picked() });
            p.editing().pick (0);
            panel.showPage (PageId (page));
            for (int i = 0; i < 3; ++i)
                panel.timerCallback();
            auto& room = dynamic_cast<SoundPage&> (panel.room ("sound page"));
            const auto name = juce::String ("sound-") + juce::String (page).toLowerCase() + (dark ? "-dark" : "-light");
            const auto image = edtest::savePicture (*rig.editor, name);
            const auto& palette = panel.look.palette;
            const auto area = [&rig] (juce::Component& c) { return c.getScreenBounds() - rig.editor->getScreenPosition(); };

            const juce::String shown (page);
            const char* key = shown == "TUNE" ? "ztune" : shown == "PUNCH" ? "oeqlow" : shown == "CHOP" ? "zsense" : "zbpm";
            auto& knob = *room.knobs.knob (key);
            ASSERT_TRUE (knob.isVisible() && room.isVisible()) << name;
            // The caption under the dial, in the text colour.
            const auto caption = area (knob).withTrimmedTop (knob.getHeight() - 30);
            EXPECT_GT (qtest::countNear (image, caption, palette.text, 40), 15) << name << ": the caption";
            if (juce::String (page) == "PUNCH")
            {
                EXPECT_TRUE (knob.isOwn()) << name;
                const auto d = area (knob.dial);
                const juce::Rectangle<int> dot (d.getCentreX() + knob.radius + 2, d.getCentreY() - knob.radius - 14, 9, 9);
                EXPECT_GT (qtest::countNear (image, dot, palette.accent, 50), 12)
                    << name << ": the own setting's dot";
                EXPECT_FALSE (room.knobs.knob ("oeqmid")->isOwn()) << name;
            }
            else if (shown == "TUNE")
                EXPECT_EQ (knob.valueText(), "+3 st");
        }
}
} // namespace qv::sampler
