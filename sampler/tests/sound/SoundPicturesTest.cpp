// Pictures of the window on the picked sound's pages (SOUND / TUNE & LEVEL, EDGES, LOOP & FREEZE
// and TIME, KEYS / RANGE and CHOP, SHAPE / EQ & PUNCH) in the dark and the light look, written
// under test-output/tembrix: each page's controls against the layout table, ink in every control's
// place and every word the page paints and none in the gaps, nothing shown that the table does not
// list (the switches and the chop buttons included); the knobs and switches are drawn in the page,
// and a setting the sound has of its own carries its dot.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/PageTables.h"
#include "sampler/tests/SoundFixtures.h"
#include "sampler/editor/sound/SoundPage.h"

#include <set>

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

using pagetable::describe;

TEST (TembrixSoundPictures, TheSoundAndShapePagesWithASoundPickedInBothLooks)
{
    for (const auto* page : { "TUNE", "EDGES", "HOLD", "TIME", "RANGE", "CHOP", "PUNCH" })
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

            // Every control at its place of the table, the words inked, the gaps bare.
            const auto table = pagetable::soundTable (rig, page);
            pagetable::expectInkAndGaps (image, table, palette.back, name);
            std::set<juce::Component*> listed;
            for (const auto& place : table.places)
            {
                ASSERT_NE (place.control, nullptr) << name << ": " << place.what;
                listed.insert (place.control);
                EXPECT_EQ (pagetable::inPanel (panel, *place.control).toString(), place.bounds.toString()) << name << ": " << place.what;
            }
            // Nothing else shows: no switch, chop button or knob of another page.
            std::vector<juce::Component*> shown;
            edtest::collectControls (room, shown);
            for (auto* c : shown)
                EXPECT_EQ (listed.count (c), 1u) << name << ": also shown " << describe (*c) << " " << pagetable::inPanel (panel, *c).toString();

            const auto area = [&rig] (juce::Component& c) { return c.getScreenBounds() - rig.editor->getScreenPosition(); };
            const juce::String shownPage (page);
            const char* key = shownPage == "TUNE" ? "ztune" : shownPage == "PUNCH" ? "oeqlow" : shownPage == "CHOP" ? "zsense"
                                                                                              : shownPage == "TIME" ? "zbpm" : nullptr;
            if (key == nullptr)
                continue;
            auto& knob = *room.knobs.knob (key);
            ASSERT_TRUE (knob.isVisible() && room.isVisible()) << name;
            // The caption under the dial, in the text colour.
            const auto caption = area (knob).withTrimmedTop (knob.getHeight() - 30);
            EXPECT_GT (qtest::countNear (image, caption, palette.text, 40), 15) << name << ": the caption";
            if (shownPage == "PUNCH")
            {
                EXPECT_TRUE (knob.isOwn()) << name;
                const auto d = area (knob.dial);
                const juce::Rectangle<int> dot (d.getCentreX() + knob.radius + 2, d.getCentreY() - knob.radius - 14, 9, 9);
                EXPECT_GT (qtest::countNear (image, dot, palette.accent, 50), 12) << name << ": the own setting's dot";
                EXPECT_FALSE (room.knobs.knob ("oeqmid")->isOwn()) << name;
            }
            else if (shownPage == "TUNE")
            {
                EXPECT_EQ (knob.valueText(), "+3 st");
            }
        }
}
} // namespace qv::sampler
