// The bass window: its size from the stored scale and keys state, its limits and aspect ratio,
// the keys strip sliding out, the switch between the simple view and all controls, and editors
// made and destroyed while audio runs on another thread.

#include "EditorTestSupport.h"

#include <atomic>
#include <thread>

namespace qv::bass
{
using editortest::Rig;

namespace
{
void settleKeys (GruntelEditor& e)
{
    for (int i = 0; i < 200 && e.isTimerRunning(); ++i)
        e.timerCallback();
}
} // namespace

TEST (GruntelWindow, OpensAtTheStoredScaleWithTheStoredKeys)
{
    struct Case
    {
        float scale;
        bool keys;
        int width, height;
    };
    for (const auto& c : { Case { 1.0f, false, 1120, 690 }, Case { 1.0f, true, 1120, 822 }, Case { 1.5f, false, 1680, 1035 },
                           Case { 1.5f, true, 1680, 1233 }, Case { 0.6f, false, 672, 414 }, Case { 2.0f, true, 2240, 1644 } })
    {
        Rig rig (c.scale, c.keys);
        EXPECT_EQ (rig.editor->getWidth(), c.width) << c.scale << " " << c.keys;
        EXPECT_EQ (rig.editor->getHeight(), c.height) << c.scale << " " << c.keys;
        EXPECT_FLOAT_EQ (rig.processor->uiScale.load(), c.scale);
        EXPECT_EQ (rig.panel().keysButton.on, c.keys);
        // The panel and the strip are drawn at the window's scale.
        EXPECT_NEAR (rig.panel().getTransform().mat00, c.scale, 1e-4);
        EXPECT_EQ (rig.editor->drawer.getBounds(), juce::Rectangle<int> (0, 690, 1120, 132));
        EXPECT_NEAR (rig.editor->drawer.getTransform().mat00, c.scale, 1e-4);
    }
}

TEST (GruntelWindow, LimitsAndShapeFollowTheKeys)
{
    Rig rig;
    auto* constrainer = rig.editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 672);
    EXPECT_EQ (constrainer->getMinimumHeight(), 414);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2240);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1380);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1120.0 / 690.0, 1e-9);

    rig.panel().keysButton.onClick(); // the panel's keys button asks the editor
    EXPECT_TRUE (rig.processor->window().keysOpen.load());
    EXPECT_TRUE (rig.editor->isTimerRunning());
    int previous = rig.editor->getHeight(), steps = 0;
    while (rig.editor->isTimerRunning() && steps < 200)
    {
        rig.editor->timerCallback();
        ++steps;
        EXPECT_GE (rig.editor->getHeight(), previous); // grows, never back
        EXPECT_EQ (rig.editor->getWidth(), 1120);      // the height alone moves
        previous = rig.editor->getHeight();
    }
    EXPECT_LT (steps, 30);
    EXPECT_EQ (rig.editor->getHeight(), 822);
    EXPECT_EQ (constrainer->getMinimumHeight(), 493);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1644);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1120.0 / 822.0, 1e-9);
    EXPECT_TRUE (rig.panel().keysButton.on);

    rig.editor->toggleKeys();
    settleKeys (*rig.editor);
    EXPECT_EQ (rig.editor->getHeight(), 690);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1120.0 / 690.0, 1e-9);
    EXPECT_FALSE (rig.processor->window().keysOpen.load());
    EXPECT_FALSE (rig.panel().keysButton.on);
}

TEST (GruntelWindow, AHostResizeKeepsTheScaleStored)
{
    Rig rig (1.0f, true);
    rig.editor->setSize (1680, 1233);
    EXPECT_FLOAT_EQ (rig.processor->uiScale.load(), 1.5f);
    EXPECT_NEAR (rig.panel().getTransform().mat00, 1.5f, 1e-4);
    // A new editor on the same processor comes back at that size.
    rig.editor.reset();
    GruntelEditor again (*rig.processor);
    EXPECT_EQ (again.getWidth(), 1680);
    EXPECT_EQ (again.getHeight(), 1233);
}

TEST (GruntelWindow, TheViewButtonsSwitchAndStoreTheView)
{
    Rig rig (1.0f, false, true);
    auto& panel = rig.panel();
    EXPECT_EQ (panel.view, GruntelPanel::simple);
    ASSERT_TRUE (panel.allControlsButton.isVisible());
    panel.allControlsButton.onClick();
    EXPECT_EQ (panel.view, GruntelPanel::allControls);
    EXPECT_FALSE (rig.processor->window().simpleView.load());
    EXPECT_TRUE (panel.simpleViewButton.isVisible());
    EXPECT_EQ (panel.keysButton.getBounds(), juce::Rectangle<int> (36, 650, 100, 28));
    panel.simpleViewButton.onClick();
    EXPECT_EQ (panel.view, GruntelPanel::simple);
    EXPECT_TRUE (rig.processor->window().simpleView.load());
    EXPECT_EQ (panel.keysButton.getBounds(), juce::Rectangle<int> (984, 650, 100, 28));

    // "all fx" opens the effects page; the stored flag brings a new editor up in that view.
    panel.showSimplePage ("FX");
    panel.allFxButton.onClick();
    EXPECT_EQ (panel.allPage, "FX");
    rig.editor.reset();
    GruntelEditor again (*rig.processor);
    EXPECT_EQ (again.panel.view, GruntelPanel::allControls);
    EXPECT_EQ (again.panel.lastView, GruntelPanel::allControls);
    EXPECT_EQ (again.getHeight(), 690);
}

TEST (GruntelWindow, EditorsComeAndGoWhileAudioRuns)
{
    auto processor = gtest::sineSynth (256);
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        int t = 0;
        while (! stop.load())
        {
            juce::MidiBuffer midi;
            if (t % 40 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (t / 40) % 12, (juce::uint8) 100), 0);
            if (t % 40 == 30)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            buffer.clear();
            processor->processBlock (buffer, midi);
            for (int i = 0; i < 256; ++i)
                if (! std::isfinite (buffer.getSample (0, i)))
                    finite = false;
            ++t;
            ++blocks;
        }
    });
    for (int round = 0; round < 12; ++round)
    {
        const int before = blocks.load();
        processor->window().keysOpen = round % 2 == 1;
        processor->window().simpleView = round % 3 != 0;
        auto editor = std::make_unique<GruntelEditor> (*processor);
        // Play on the strip while the audio thread renders: the note goes through the queue.
        editor->drawer.mouseDown (editortest::mouseAt (editor->drawer, editor->drawer.keyRect (48).getCentre()));
        for (int tick = 0; tick < 5; ++tick)
        {
            editor->panel.timerCallback();
            editor->drawer.timerCallback();
        }
        editor->drawer.mouseUp (editortest::mouseAt (editor->drawer, {}));
        editor.reset();
        // Wait (generously) until the audio thread has run on past this editor.
        const auto until = juce::Time::getMillisecondCounter() + 20000;
        while (blocks.load() < before + 4 && juce::Time::getMillisecondCounter() < until)
            std::this_thread::yield();
        EXPECT_GE (blocks.load(), before + 4) << "the audio thread stalled in round " << round;
    }
    stop = true;
    audio.join();
    EXPECT_TRUE (finite.load());
}
} // namespace qv::bass
