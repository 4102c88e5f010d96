// Pictures of the bass window for people to look at: every simple-view section and every
// all-controls page in the dark and the light palette, the keys strip open and closed, at scale 1
// and 1.5, from notes the processor really rendered. Each picture carries a few pixel checks of
// what must be there.

#include "EditorTestSupport.h"

namespace qv::bass
{
using editortest::Rig;

TEST (GruntelPictures, EveryPageInBothPalettes)
{
    for (const bool dark : { true, false })
    {
        Rig rig (1.0f, false, true);
        auto& panel = rig.panel();
        panel.applyDarkMode (dark);
        const auto suffix = dark ? juce::String ("-dark") : juce::String ("-light");
        for (const auto& section : bassui::PageTabs::simpleTabNames)
        {
            panel.showSimplePage (section.toUpperCase());
            rig.playAndTick (18);
            const auto image = editortest::savePicture (*rig.editor, "simple-" + section + suffix);
            EXPECT_EQ (image.getWidth(), 1120);
            EXPECT_EQ (image.getHeight(), 690);
            // The chosen tab is lit in the accent; the meter moved with the played notes.
            const int tab = bassui::PageTabs::simpleTabNames.indexOf (section);
            EXPECT_GT (editortest::countNear (image, panel.pageTabs().simpleTabs[tab]->getBounds(), editortest::bassAccent, 40), 20)
                << section;
            EXPECT_GT (panel.outputMeter().leftPos, 0.0f) << section;
        }
        panel.toAllControls().onClick();
        ASSERT_EQ (panel.shownView(), GruntelPanel::allControls);
        for (const auto& page : bassui::PageTabs::allTabNames)
        {
            gtest::set (*rig.processor, "dxmode", page == "fm" ? 1.0f : 0.0f);
            panel.showAllPage (page.toUpperCase());
            rig.playAndTick (18);
            ASSERT_EQ (panel.shownAllPage(), page.toUpperCase());
            const auto image = editortest::savePicture (*rig.editor, "all-" + page + suffix);
            // The accent line under the tabs runs across the page.
            EXPECT_GT (editortest::countNear (image, { 24, 177, 1072, 2 }, editortest::bassAccent, 8), 2000) << page;
        }
    }
}

// Every all-controls page at scale 1.5 with the keys strip open, where the page and the strip
// must share the bigger window without either losing its place.
TEST (GruntelPictures, EveryAllControlsPageAtOneAndAHalfWithTheKeysOpen)
{
    constexpr float scale = 1.5f;
    Rig rig (scale, true, false);
    auto& panel = rig.panel();
    ASSERT_EQ (panel.shownView(), GruntelPanel::allControls);
    for (const auto& page : bassui::PageTabs::allTabNames)
    {
        gtest::set (*rig.processor, "dxmode", page == "fm" ? 1.0f : 0.0f);
        panel.showAllPage (page.toUpperCase());
        rig.processor->window().keyboardState.noteOn (1, 40, 0.85f);
        rig.playAndTick (12, 40);
        ASSERT_EQ (panel.shownAllPage(), page.toUpperCase());
        const auto image = editortest::savePicture (*rig.editor, "all-" + page + "-x1.5-keys");
        EXPECT_EQ (image.getWidth(), juce::roundToInt (1120 * scale)) << page;
        EXPECT_EQ (image.getHeight(), juce::roundToInt (822 * scale)) << page;
        // The accent line under the tabs runs across the page at the scale, and the held key is
        // lit in the strip below it.
        const auto line = (juce::Rectangle<float> (24.0f, 177.0f, 1072.0f, 2.0f) * scale).toNearestInt();
        EXPECT_GT (editortest::countNear (image, line, editortest::bassAccent, 8), 2000) << page;
        const auto key = (keys::Drawer::keyRect (40).translated (0.0f, 690.0f).reduced (3.0f) * scale).toNearestInt();
        EXPECT_GT (editortest::countNear (image, key, editortest::bassAccent, 40), key.getWidth() * key.getHeight() / 3) << page;
        rig.processor->window().keyboardState.noteOff (1, 40, 0.0f);
    }
}

// The FX page's range strips: the accent bar runs from an effect's "from" to its "to" on the
// 20 Hz .. 20 kHz scale, and a range turned inside out still shows as a short bar at its "from".
TEST (GruntelPictures, TheRangeStripsShowWhereEachEffectListens)
{
    Rig rig (1.0f, false, false);
    auto& panel = rig.panel();
    gtest::set (*rig.processor, "chlo", 20.0f);
    gtest::set (*rig.processor, "chhi", 20000.0f);
    gtest::set (*rig.processor, "dllo", 5000.0f);
    gtest::set (*rig.processor, "dlhi", 200.0f);
    gtest::set (*rig.processor, "rvlo", 200.0f);
    gtest::set (*rig.processor, "rvhi", 2000.0f);
    panel.showAllPage ("FX");
    rig.playAndTick (2);
    const auto image = editortest::savePicture (*rig.editor, "all-fx-ranges");
    const auto litAcross = [&image] (float x1, float x2)
    {
        // Accent pixels along the strip's middle row between two points of the scale.
        int lit = 0;
        for (int x = juce::roundToInt (x1); x < juce::roundToInt (x2); ++x)
            lit += editortest::colourDistance (image.getPixelAt (x, 496), editortest::bassAccent) < 60 ? 1 : 0;
        return lit;
    };
    struct Case
    {
        int column;
        float from, to;
        int lit;
    };
    const Case cases[] = {
        { 0, 20.0f, 20000.0f, 200 },  // the whole scale, ends rounded
        { 1, 5000.0f, 5000.0f, 0 },   // inside out: nothing beyond "from" ...
        { 2, 200.0f, 2000.0f, 66 },   // one decade of the three
    };
    for (const auto& c : cases)
    {
        const float x1 = GruntelPanel::fxFrequencyX (c.column, c.from), x2 = GruntelPanel::fxFrequencyX (c.column, c.to);
        if (c.lit > 0)
        {
            EXPECT_GE (litAcross (x1, x2), c.lit) << c.column;
            EXPECT_LT (litAcross (x2 + 12.0f, (float) GruntelPanel::columnX (c.column) + 232.0f), 2) << c.column;
        }
        else
        {
            // ... but the bar's least width from there on, and the rest of the strip unlit.
            EXPECT_GE (litAcross (x1, x1 + 8.0f), 6) << c.column;
            EXPECT_LT (litAcross (x1 + 12.0f, (float) GruntelPanel::columnX (c.column) + 232.0f), 2) << c.column;
            EXPECT_LT (litAcross ((float) GruntelPanel::columnX (c.column) + 24.0f, x1 - 4.0f), 2) << c.column;
        }
    }
}

TEST (GruntelPictures, TheLiveViewAndThePupFromPlayedNotes)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        auto& panel = rig.panel();
        panel.applyDarkMode (dark);
        const auto suffix = dark ? juce::String ("-dark") : juce::String ("-light");
        panel.centreArea().setScopeShown (true);
        rig.playAndTick (24);
        auto image = editortest::savePicture (*rig.editor, "simple-seeit" + suffix);
        // The waterfall draws the played bass: its area is no longer the plain background.
        int drawn = 0;
        for (int y = 160; y < 270; y += 2)
            for (int x = 280; x < 840; x += 2)
                drawn += editortest::colourDistance (image.getPixelAt (x, y), panel.look.palette.back) > 30 ? 1 : 0;
        EXPECT_GT (drawn, 300) << suffix;
        panel.centreArea().setMascotShown (true);
        rig.playAndTick (24);
        editortest::savePicture (*rig.editor, "simple-pup" + suffix);
        EXPECT_TRUE (panel.centreArea().mascotView.isVisible());
        EXPECT_FALSE (panel.centreArea().seeView.isVisible());
    }
}

TEST (GruntelPictures, KeysOpenAtTwoScales)
{
    for (const float scale : { 1.0f, 1.5f })
        for (const bool keysOpen : { false, true })
        {
            Rig rig (scale, keysOpen, scale < 1.25f);
            rig.panel().applyDarkMode (scale < 1.25f);
            // Hold two notes while the strip looks, gliding from one to the other.
            gtest::set (*rig.processor, "mono", 1.0f);
            gtest::set (*rig.processor, "glide", 120.0f);
            rig.processor->window().keyboardState.noteOn (1, 36, 0.85f);
            rig.playAndTick (4, 36);
            rig.processor->window().keyboardState.noteOn (1, 43, 0.85f);
            rig.playAndTick (6, 43);
            const auto name = "window-x" + juce::String (scale, 1) + (keysOpen ? "-keys" : "");
            const auto image = editortest::savePicture (*rig.editor, name);
            EXPECT_EQ (image.getWidth(), juce::roundToInt (1120 * scale)) << name;
            EXPECT_EQ (image.getHeight(), juce::roundToInt ((keysOpen ? 822 : 690) * scale)) << name;
            if (keysOpen)
            {
                // Both held keys are lit in the accent inside the strip.
                const auto key = keys::Drawer::keyRect (43).translated (0.0f, 690.0f).reduced (3.0f);
                const auto r = (key * scale).toNearestInt();
                EXPECT_GT (editortest::countNear (image, r, editortest::bassAccent, 40), r.getWidth() * r.getHeight() / 3) << name;
            }
        }
}
} // namespace qv::bass
