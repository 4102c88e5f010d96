// The chord/style player's window: its size from the stored scale and drawer state, its limits
// and aspect ratio, the drawer sliding (and reversing mid-slide), the About overlay, and editors
// made and destroyed while audio runs on another thread.

#include "EditorTestSupport.h"

#include <atomic>
#include <thread>

namespace qv::styleplayer
{
using editortest::Rig;

namespace
{
// Drives a slide by hand, calling the editor's timer callback until the editor stops its own
// timer, and returns how many ticks that took: 0 when nothing was sliding. The limit of 200 lets a
// slide that never ends come back as a count instead of hanging the test.
int settle (OvlanderEditor& e)
{
    int ticks = 0;
    while (e.isTimerRunning() && ticks < 200)
    {
        e.timerCallback();
        ++ticks;
    }
    return ticks;
}
} // namespace

TEST (OvlanderWindow, OpensAtTheStoredScaleWithTheStoredDrawer)
{
    // The expected size is 1120 by 690 for the closed window, plus 224 of height for an open
    // drawer, all times the scale: 1.5 with the drawer open gives 1680 by (690 + 224) * 1.5 =
    // 1371.
    struct Case
    {
        float scale;
        bool keys;
        int width, height;
    };
    for (const auto& c : { Case { 1.0f, false, 1120, 690 }, Case { 1.0f, true, 1120, 914 }, Case { 1.5f, true, 1680, 1371 },
                           Case { 1.5f, false, 1680, 1035 }, Case { 0.6f, false, 672, 414 }, Case { 2.0f, true, 2240, 1828 } })
    {
        Rig rig (c.scale, c.keys);
        EXPECT_EQ (rig.editor->getWidth(), c.width) << c.scale << " " << c.keys;
        EXPECT_EQ (rig.editor->getHeight(), c.height) << c.scale << " " << c.keys;
        EXPECT_FALSE (rig.editor->isTimerRunning()) << "no slide on opening";
        EXPECT_FLOAT_EQ (rig.processor->uiScale().load(), c.scale);
        EXPECT_EQ (rig.panel().keysToggle().on, c.keys);
        EXPECT_NEAR (rig.panel().getTransform().mat00, c.scale, 1e-4);
        // The drawer keeps its unscaled place right below the panel, whether open or closed; only
        // its transform carries the scale.
        EXPECT_EQ (rig.drawer().getBounds(), juce::Rectangle<int> (0, 690, 1120, 224));
        EXPECT_NEAR (rig.drawer().getTransform().mat00, c.scale, 1e-4);
        auto* constrainer = rig.editor->getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1120.0 / (c.keys ? 914.0 : 690.0), 1e-9);
        // The width limits are the scales 0.6 and 2.0 of 1120, and unlike the aspect ratio they do
        // not depend on the drawer.
        EXPECT_EQ (constrainer->getMinimumWidth(), 672);
        EXPECT_EQ (constrainer->getMaximumWidth(), 2240);
    }
}

TEST (OvlanderWindow, TheDrawerSlidesAndAToggleReversesItFromWhereItIs)
{
    Rig rig;
    auto* constrainer = rig.editor->getConstrainer();
    rig.panel().keysToggle().onClick();
    EXPECT_TRUE (rig.processor->keysOpen().load());
    EXPECT_TRUE (rig.panel().keysToggle().on) << "the button follows the target at once";
    // A whole slide takes 15 to 20 ticks, so after four the height must lie strictly between
    // closed and open.
    for (int i = 0; i < 4; ++i)
        rig.editor->timerCallback();
    const int midway = rig.editor->getHeight();
    EXPECT_GT (midway, 690);
    EXPECT_LT (midway, 914);
    EXPECT_EQ (rig.editor->getWidth(), 1120);
    EXPECT_EQ (constrainer->getFixedAspectRatio(), 0.0) << "the shape is free while it slides";

    rig.panel().keysToggle().onClick(); // back before it arrived
    EXPECT_FALSE (rig.processor->keysOpen().load());
    EXPECT_FALSE (rig.panel().keysToggle().on);
    // One tick is enough to tell a reversal from a restart: a slide that began again from the open
    // end would still be higher than midway.
    rig.editor->timerCallback();
    EXPECT_LT (rig.editor->getHeight(), midway) << "it turns back from where it was";
    settle (*rig.editor);
    EXPECT_EQ (rig.editor->getHeight(), 690);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1120.0 / 690.0, 1e-9);

    rig.editor->toggleKeys();
    // The upper bound also catches a slide that never stops, since settle would then return 200.
    const int ticks = settle (*rig.editor);
    EXPECT_GE (ticks, 15);
    EXPECT_LE (ticks, 20);
    EXPECT_EQ (rig.editor->getHeight(), 914);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1120.0 / 914.0, 1e-9);
    // The height limit moves with the drawer: 2.0 * 914 = 1828 once it is open.
    EXPECT_EQ (constrainer->getMaximumHeight(), 1828);
}

TEST (OvlanderWindow, AHostResizeKeepsTheShapeAndStoresTheScale)
{
    Rig rig (1.0f, true);
    // The integer division gives a height of 1142 where the exact one is 1142.5. The scale
    // expected below is 1400 / 1120 = 1.25, from the width; 1142 / 914 would miss it by more than
    // the tolerance.
    rig.editor->setBounds (0, 0, 1400, 1400 * 914 / 1120);
    EXPECT_NEAR (rig.processor->uiScale().load(), 1400.0f / 1120.0f, 1e-4);
    EXPECT_NEAR (rig.drawer().getTransform().mat00, 1400.0f / 1120.0f, 1e-4);

    // A fresh window comes back at that size.
    rig.editor.reset();
    // The new editor is given nothing but the processor, so the size can only come back through
    // what was stored there. The drag folder and menu hook that Rig set on the first editor are
    // not set on this one.
    rig.editor = std::make_unique<OvlanderEditor> (*rig.processor);
    EXPECT_EQ (rig.editor->getWidth(), 1400);
    EXPECT_EQ (rig.editor->getHeight(), juce::roundToInt (914.0f * 1400.0f / 1120.0f));
}

TEST (OvlanderWindow, TheAboutOverlayOpensAtItsPageAndIsReplaced)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.aboutButton.onClick();
    ASSERT_TRUE (panel.about.isOpen());
    // This pointer is used only until showAbout below puts another overlay in its place.
    auto* first = panel.about.get();
    EXPECT_EQ (first->getBounds(), panel.getLocalBounds());
    panel.showAbout ("credits");
    ASSERT_TRUE (panel.about.isOpen());
    EXPECT_EQ (panel.about.info.name, "Ovlander");
    panel.closeAbout();
    EXPECT_FALSE (panel.about.isOpen());

    // The update notice shows beside the "i" while a newer version is out.
    ASSERT_NE (panel.updates, nullptr);
    // The flag is restored at the end to the value found here, so the test leaves the update state
    // as it was. Each change is followed by a tick before the tag is looked at.
    const bool had = panel.updates->hasUpdate.load();
    panel.updates->hasUpdate = true;
    rig.ticks (1);
    EXPECT_TRUE (panel.updateTag.isVisible());
    EXPECT_EQ (panel.updateTag.getX(), panel.aboutButton.getRight() + 8);
    panel.updates->hasUpdate = false;
    rig.ticks (1);
    EXPECT_FALSE (panel.updateTag.isVisible());
    panel.updates->hasUpdate = had;
}

// The test's own thread plays the part of the window's thread while a second one renders without
// pause. The processor outlives every editor, and each round makes, uses and destroys one in the
// middle of rendering.
TEST (OvlanderWindow, EditorsComeAndGoWhileAudioRuns)
{
    auto processor = otest::prepared (256);
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    // Every 40 blocks a note starts, and 20 blocks later all notes are let go, so windows meet
    // both sounding and released notes. As n is a multiple of 40 at each start, the notes run 60,
    // 64, 68 and then 60 again.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        int n = 0;
        while (running.load())
        {
            midi.clear();
            if (n % 40 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + n % 12, (juce::uint8) 100), 0);
            if (n % 40 == 20)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            buffer.clear();
            processor->processBlock (buffer, midi);
            ++n;
            blocks.fetch_add (1);
        }
    });
    // Waits until the audio thread has finished that many more blocks, which proves it is not held
    // up by the window. After 20 seconds it gives up and returns false, so a blocked audio thread
    // fails the test rather than hanging it.
    const auto waitForBlocks = [&] (int more) {
        const int target = blocks.load() + more;
        const auto until = juce::Time::getMillisecondCounter() + 20000;
        while (blocks.load() < target && juce::Time::getMillisecondCounter() < until)
            std::this_thread::yield();
        return blocks.load() >= target;
    };
    for (int round = 0; round < 6; ++round)
    {
        // Odd rounds open with the drawer out. The scope is switched on in rounds 0 and 3, so it
        // is seen once with the drawer closed and once with it open.
        processor->keysOpen() = round % 2 == 1;
        auto editor = std::make_unique<OvlanderEditor> (*processor);
        // The on-screen keys and a pill press reach the audio thread from here.
        editor->drawer.mouseDown (editortest::mouseAt (editor->drawer, editor->drawer.keyRect (60).getCentre()));
        for (int t = 0; t < 5; ++t)
        {
            editor->panel.timerCallback();
            editor->drawer.timerCallback();
            ASSERT_TRUE (waitForBlocks (4)) << "the audio thread stopped";
        }
        editor->drawer.mouseUp (editortest::mouseAt (editor->drawer, editor->drawer.keyRect (60).getCentre()));
        editor->panel.liveDisplay().setScopeShown (round % 3 == 0);
        ASSERT_TRUE (waitForBlocks (4));
        // The editor goes while blocks are still being rendered; the ring must be switched off by
        // that alone, also in the rounds that left the scope shown.
        editor.reset();
        EXPECT_FALSE (processor->ring().enabled.load()) << "a closed window leaves no view fed";
    }
    // The flag has to fall before the join, or the loop would never end, and the join has to come
    // before the processor and the counters go, as the thread uses them by reference.
    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
}
} // namespace qv::styleplayer
