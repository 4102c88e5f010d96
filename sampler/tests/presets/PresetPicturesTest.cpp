// Pictures of the preset overlay over the 830-high panel: the factory presets, the user's
// presets, a search and a folder, in the dark and the light look, written under
// test-output/tembrix. Each picture is checked where its content must show; the text on the
// accent's fills (the chosen folder's name and count, the playing row's name and "PLAYING") in
// each look's ink, off screen and in a window.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/editor/presets/PresetArea.h"
#include "presetbrowser/Rows.h"
#include "presetbrowser/tests/InkOnAccent.h"
#include "testing/OnScreen.h"

namespace qv::sampler
{
namespace
{
int near (const juce::Image& image, juce::Rectangle<int> area, juce::Colour c) { return qtest::countNear (image, area, c, 40); }
} // namespace

TEST (TembrixPresetPictures, FactoryYoursASearchAndAFolderInBothLooks)
{
    struct View
    {
        const char* name;
        const char* group;
        const char* search;
        size_t rows; // the rows the list must hold
    };
    const View views[] {
        { "factory", "f:all", "", 10 },
        { "yours", "u:all", "", 4 },
        { "search", "u:all", "pad", 2 }, // the factory pad and the user's pad
        { "folder", "u:Drums", "", 2 },
    };

    for (const bool dark : { true, false })
        for (const auto& v : views)
        {
            edtest::Rig rig;
            auto& panel = rig.panel();
            auto& p = *rig.processor;
            for (const auto* rel : { "Drums/Boom Bap", "Drums/Dusty Kit", "Keys/Night Pad" })
                ASSERT_TRUE (p.kitFiles().saveKitWithPreset (rel));
            ASSERT_TRUE (p.savePreset ("Sketch")); // settings only
            p.selectProgram (1);
            panel.setDarkMode (dark);
            panel.showPresets (true);
            auto& room = dynamic_cast<presetui::PresetRoom&> (panel.room ("presets"));
            auto& page = room.page;
            page.selectGroup (v.group);
            if (juce::String (v.search).isNotEmpty())
            {
                page.search.setText (v.search, juce::dontSendNotification);
                page.rebuildRows();
            }
            panel.timerCallback();

            const auto name = juce::String ("presets-") + v.name + (dark ? "-dark" : "-light");
            ASSERT_EQ (page.presetRows().size(), v.rows) << name;
            const auto image = edtest::savePicture (*rig.editor, name);
            const auto& palette = panel.look.palette;
            const auto offset = panel.getScreenPosition() - rig.editor->getScreenPosition();

            // The chosen folder row is filled with the accent, the list's rows are drawn, and the
            // hint line sits at the panel's foot.
            juce::Rectangle<int> chosen;
            for (const auto& row : page.folderRows())
                if (row.key == page.selectedGroup)
                    chosen = row.bounds;
            ASSERT_FALSE (chosen.isEmpty()) << name;
            EXPECT_GT (near (image, chosen.reduced (6) + offset, palette.accent), chosen.getWidth() * 8) << name;
            const auto list = page.list.getScreenBounds() - rig.editor->getScreenPosition();
            EXPECT_GT (near (image, list.withHeight (44 * (int) v.rows), palette.text), 200) << name << ": the rows' names";
            EXPECT_EQ (near (image, list.withTop (list.getY() + 44 * (int) v.rows + 10), palette.text), 0)
                << name << ": nothing below the last row";
            const auto hint = page.hintArea() + offset;
            EXPECT_GT (near (image, hint, palette.text) + near (image, hint, palette.dim), 100) << name << ": the hint line";
        }
}
} // namespace qv::sampler

namespace qv::sampler
{
// The page's prompts open over the page; on the taller panel the box must still lie inside what
// the overlay's room shows, under the header and above the hint line.
TEST (TembrixPresetPictures, ADeletePromptOverTheOverlay)
{
    edtest::Rig rig;
    auto& panel = rig.panel();
    ASSERT_TRUE (rig.processor->savePreset ("Sets/Old Idea"));
    auto& page = dynamic_cast<presetui::PresetRoom&> (panel.room ("presets")).page;
    page.library.setUserPreset (true);
    panel.showPresets (true);
    page.actions().askDeleteCurrent();
    auto* box = page.prompt.current();
    ASSERT_NE (box, nullptr);
    panel.timerCallback();
    const auto image = edtest::savePicture (*rig.editor, "presets-prompt-dark");
    const auto shownArea = panel.room ("presets").getBounds();
    const auto boxInPanel = panel.getLocalArea (box, box->getLocalBounds());
    EXPECT_TRUE (shownArea.contains (boxInPanel)) << boxInPanel.toString();
    const auto onImage = boxInPanel + (panel.getScreenPosition() - rig.editor->getScreenPosition());
    EXPECT_GT (qtest::countNear (image, onImage, panel.look.palette.text, 40), 200) << "the question is drawn";
    page.prompt.close();
}
} // namespace qv::sampler

namespace qv::sampler
{
// The chosen folder's row and the loaded preset's row are filled with the accent; what stands on
// them is written in the ink of text on the accent: the dark look's background, 0xFF2B2824 in the
// light look (its paper would be too pale there).
namespace
{
void inkOnTheAccent (edtest::Rig& rig, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    rig.processor->selectProgram (1);
    panel.setDarkMode (dark);
    panel.showPresets (true);
    auto& page = dynamic_cast<presetui::PresetRoom&> (panel.room ("presets")).page;
    panel.timerCallback();
    const auto name = juce::String ("presets-ink") + (dark ? "-dark" : "-light") + where;
    const auto image = edtest::picture (rig, name);
    const auto& palette = panel.look.palette;
    const auto ink = dark ? palette.back : juce::Colour (0xff2b2824);
    browsertest::expectInkOnTheAccent (image, panel, page, palette.accent, { ink, ink }, name);
    panel.showPresets (false);
}
} // namespace

TEST (TembrixPresetPictures, TextOnTheAccentIsEachLooksInk)
{
    for (const bool dark : { true, false })
    {
        edtest::Rig rig;
        inkOnTheAccent (rig, dark, {});
    }
}

TEST (TembrixPresetOverlayOnScreen, TextOnTheAccentInAWindow)
{
    qtest::RigOnScreen<edtest::Rig> screen;
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    for (const bool dark : { true, false })
        inkOnTheAccent (*screen.rig, dark, "-window");
}
} // namespace qv::sampler
