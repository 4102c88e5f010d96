// The sampler's window: the host gets its own editor, which opens at the stored scale, resizes at
// the fixed ratio within its limits, stores what it keeps in the processor and can be destroyed
// and made again at any time.

#include "sampler/tests/EditorTestSupport.h"

#include <cmath>
#include <limits>

namespace qv::sampler
{
using edtest::Kit;
using edtest::Rig;

TEST (TembrixWindow, CreateEditorGivesTheSamplersOwnWindow)
{
    // The editor is owned here and destroyed before the processor, since it is declared after it.
    auto p = gtest::prepared();
    ASSERT_TRUE (p->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditor());
    auto* own = dynamic_cast<TembrixEditor*> (editor.get());
    ASSERT_NE (own, nullptr);
    EXPECT_EQ (own->panel.getWidth(), 1120);
    EXPECT_EQ (own->panel.getHeight(), 830);
    // Addresses are compared, so the window must draw with the panel's own look object and not
    // with an equal copy.
    EXPECT_EQ (&own->getLookAndFeel(), &own->panel.look);
}

// Each row sets a scale before the window is made, then checks the size, the panel's transform and
// the scale written back. A stored 3.0 opens at 2240 x 1660 and leaves 2.0 in the processor.
TEST (TembrixWindow, OpensAtTheStoredScaleAndStoresWhatItOpenedAt)
{
    struct Case
    {
        float stored;
        int width, height;
        float kept;
    };
    // NaN compares false with every number, so a range check by comparison alone can let it
    // through; its row expects the plain scale 1 instead.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& c : { Case { 1.0f, 1120, 830, 1.0f }, Case { 1.25f, 1400, 1038, 1.25f }, // 1037.5 to the even 1038
                           Case { 0.5f, 560, 415, 0.5f }, Case { 2.0f, 2240, 1660, 2.0f },
                           Case { 0.1f, 560, 415, 0.5f }, Case { 3.0f, 2240, 1660, 2.0f },  // out of range: held
                           Case { nan, 1120, 830, 1.0f }, Case { -1.0f, 560, 415, 0.5f } })
    {
        // A new processor for each row, so that no scale kept by the row before reaches the next.
        auto p = gtest::prepared();
        p->uiScale() = c.stored;
        TembrixEditor editor (*p);
        EXPECT_EQ (editor.getWidth(), c.width) << c.stored;
        EXPECT_EQ (editor.getHeight(), c.height) << c.stored;
        EXPECT_FLOAT_EQ (p->uiScale().load(), c.kept) << c.stored;
        EXPECT_FLOAT_EQ (editor.panel.getTransform().mat00, c.kept) << c.stored;
        EXPECT_FLOAT_EQ (editor.panel.getTransform().mat11, c.kept) << c.stored;
    }
}

TEST (TembrixWindow, ResizingKeepsTheRatioWithinItsLimitsAndComesBackAtItsSize)
{
    auto p = gtest::prepared();
    {
        TembrixEditor editor (*p);
        auto* limits = editor.getConstrainer();
        ASSERT_NE (limits, nullptr);
        EXPECT_TRUE (editor.isResizable());
        // 672 x 498 is 0.6 of the 1120 x 830 design and 2240 x 1660 is twice it. These bound a
        // resize; a stored 0.5 still opens at 560 x 415.
        EXPECT_EQ (limits->getMinimumWidth(), 672);
        EXPECT_EQ (limits->getMaximumWidth(), 2240);
        EXPECT_EQ (limits->getMinimumHeight(), 498);
        EXPECT_EQ (limits->getMaximumHeight(), 1660);
        EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), 1120.0 / 830.0);

        // What a user's drag asks for goes through the limits and the ratio.
        auto bounds = juce::Rectangle<int> (0, 0, 3000, 900);
        // The last four flags are top, left, bottom and right, so this is a drag of the bottom
        // right corner. The width 3000 is held to 2240, and the height then follows the ratio:
        // 2240 * 830 / 1120 = 1660, not the 900 asked for.
        limits->checkBounds (bounds, editor.getBounds(), { 0, 0, 4000, 4000 }, false, false, true, true);
        EXPECT_EQ (bounds.getWidth(), 2240);
        EXPECT_EQ (bounds.getHeight(), 1660);
        // The check above changed only the local rectangle; this call resizes the window, which
        // must store its new scale.
        editor.setSize (2240, 1660);
        EXPECT_FLOAT_EQ (p->uiScale().load(), 2.0f);
        EXPECT_FLOAT_EQ (editor.panel.getTransform().mat00, 2.0f);
    }
    // The first window is gone by now, so the size can only come from what outlived it.
    TembrixEditor again (*p);
    EXPECT_EQ (again.getWidth(), 2240);
    EXPECT_EQ (again.getHeight(), 1660);
}

TEST (TembrixWindow, AMadeAgainWindowKeepsWhatTheProcessorAndSettingsHold)
{
    auto p = gtest::prepared();
    p->setCurrentProgram (1);
    {
        TembrixEditor editor (*p);
        editor.panel.setAllControls (true);
        editor.panel.setDarkMode (false);
        editor.panel.setFollow (false);
        editor.panel.showPage (PageId ("ECHO"));
        editor.setSize (1400, 1038);
    }
    TembrixEditor editor (*p);
    auto& panel = editor.panel;
    // 1400 / 1120 gives the scale 1.25 that the first window left behind.
    EXPECT_EQ (editor.getWidth(), 1400);
    EXPECT_TRUE (panel.frameControls().allControlsButton.on);
    EXPECT_EQ (panel.frameControls().allControlsButton.caption, "main controls");
    EXPECT_FALSE (panel.look.palette.dark);
    EXPECT_FALSE (panel.darkSwitch.dark);
    EXPECT_FALSE (panel.followsPlayed());
    // The page is the window's own: a new window starts on KEYS / RANGE.
    EXPECT_EQ (panel.section(), "KEYS");
    EXPECT_EQ (panel.tab(), "RANGE");
    // Follow outlives the window that set it, so it is turned on again before the test ends.
    panel.setFollow (true);
}

TEST (TembrixWindow, TheHostAsksWhichParameterIsUnderTheMouse)
{
    Rig rig;
    EXPECT_EQ (rig.editor->getControlParameterIndex (rig.panel().power), rig.processor->getBypassParameter()->getParameterIndex());
    // By JUCE's convention -1 means that no parameter belongs to the control.
    EXPECT_EQ (rig.editor->getControlParameterIndex (rig.panel().frameControls().chopButton), -1);
}
} // namespace qv::sampler
