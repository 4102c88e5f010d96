// Pictures of the chords page, each tab while a progression plays on the starter kit, in the dark
// and the light look, written under test-output/tembrix.

#include "sampler/tests/ChordsTestSupport.h"

#include "chords/Library.h"
#include "sampler/editor/chords/ProgTimeline.h"

namespace qv::sampler
{
TEST (TembrixChordsPictures, EveryTabWhileAProgressionPlaysInBothLooks)
{
    for (const bool dark : { true, false })
    {
        edtest::Rig rig;
        auto& p = *rig.processor;
        auto& panel = rig.panel();
        panel.setDarkMode (dark);
        panel.showPage (PageId ("CHORDS"));
        auto* page = panel.chordsPage();
        ASSERT_NE (page, nullptr);
        const auto& palette = panel.look.palette;

        page->progressionTab().pickProgression (chords::prog::factoryLibrary().front());
        page->progressionTab().togglePlay();
        ASSERT_TRUE (p.progression().uiPlay.load());
        p.progression().catchList.caught = { { 60, 64, 67 }, { 64, 67, 72 }, { 57, 60, 64 } };
        ++p.progression().catchChanges;
        chordstest::render (p, 0.7);

        for (const auto* tab : { "keys", "progression", "library", "catch" })
        {
            page->libraryTab().selectedGroup = "genre:Pop"; // a group with rows, the playing one among them
            page->selectTab (tab);
            page->timerCallback();
            panel.timerCallback();
            const auto name = juce::String ("chords-") + tab + (dark ? "-dark" : "-light");
            const auto image = edtest::savePicture (*rig.editor, name);
            const auto area = page->getScreenBounds() - rig.editor->getScreenPosition();
            const auto settings = page->settings.getScreenBounds() - rig.editor->getScreenPosition();
            EXPECT_FALSE (settings.isEmpty()) << name << ": the settings show under the page";
            EXPECT_GT (qtest::countNear (image, settings, palette.text, 40), 100) << name << ": the settings' values";
            const auto inPage = [&] (juce::Component& c) { return c.getBoundsInParent() + area.getPosition(); };
            const juce::String t (tab);
            if (t == "keys")
            {
                EXPECT_GT (qtest::countNear (image, inPage (*page->keysTab().chips[0]), palette.field, 30), 200)
                    << name << ": a key chip";
                // The band names the chord the progression sounds.
                EXPECT_TRUE (page->keysTab().playingChordName().isNotEmpty()) << name;
                EXPECT_GT (qtest::countNear (image, { area.getX() + 14, area.getY() + 58, 120, 36 }, palette.text, 40), 60)
                    << name << ": the playing chord";
            }
            else if (t == "progression")
                EXPECT_GT (qtest::countNear (image, inPage (*page->progressionTab().timeline), palette.accent, 40), 2000)
                    << name << ": the chords";
            else if (t == "library")
            {
                EXPECT_GT (qtest::countNear (image, inPage (page->libraryTab().groupList), palette.accent, 40), 500)
                    << name << ": the selected group";
                EXPECT_GT (qtest::countNear (image, inPage (page->libraryTab().progressionList), palette.accent, 40), 500)
                    << name << ": the playing progression's row";
            }
            else
                EXPECT_GT (qtest::countNear (image, inPage (*page->catchTab().chips[2]), palette.field, 30), 200)
                    << name << ": the third caught chord";
        }
    }
}
} // namespace qv::sampler
