// The bass window: its size from the stored scale and keys state, its limits and aspect ratio,
// the keys strip sliding out, the switch between the simple view and all controls, and editors
// made and destroyed while audio runs on another thread, and the envelope link under a host's
// automation from another thread while the window is open.

#include "EditorTestSupport.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <memory>
#include <mutex>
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
        EXPECT_FLOAT_EQ (rig.processor->uiScale().load(), c.scale);
        EXPECT_EQ (rig.panel().keysToggle().on, c.keys);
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

    rig.panel().keysToggle().onClick(); // the panel's keys button asks the editor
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
    EXPECT_TRUE (rig.panel().keysToggle().on);

    rig.editor->toggleKeys();
    settleKeys (*rig.editor);
    EXPECT_EQ (rig.editor->getHeight(), 690);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1120.0 / 690.0, 1e-9);
    EXPECT_FALSE (rig.processor->window().keysOpen.load());
    EXPECT_FALSE (rig.panel().keysToggle().on);
}

TEST (GruntelWindow, AHostResizeKeepsTheScaleStored)
{
    Rig rig (1.0f, true);
    rig.editor->setSize (1680, 1233);
    EXPECT_FLOAT_EQ (rig.processor->uiScale().load(), 1.5f);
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
    EXPECT_EQ (panel.shownView(), GruntelPanel::simple);
    ASSERT_TRUE (panel.toAllControls().isVisible());
    panel.toAllControls().onClick();
    EXPECT_EQ (panel.shownView(), GruntelPanel::allControls);
    EXPECT_FALSE (rig.processor->window().simpleView.load());
    EXPECT_TRUE (panel.toSimpleView().isVisible());
    EXPECT_EQ (panel.keysToggle().getBounds(), juce::Rectangle<int> (36, 650, 100, 28));
    panel.toSimpleView().onClick();
    EXPECT_EQ (panel.shownView(), GruntelPanel::simple);
    EXPECT_TRUE (rig.processor->window().simpleView.load());
    EXPECT_EQ (panel.keysToggle().getBounds(), juce::Rectangle<int> (984, 650, 100, 28));

    // "all fx" opens the effects page; the stored flag brings a new editor up in that view.
    panel.showSimplePage ("FX");
    panel.toAllFx().onClick();
    EXPECT_EQ (panel.shownAllPage(), "FX");
    rig.editor.reset();
    GruntelEditor again (*rig.processor);
    EXPECT_EQ (again.panel.shownView(), GruntelPanel::allControls);
    EXPECT_EQ (again.panel.lastShownView(), GruntelPanel::allControls);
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

namespace qv::bass
{
namespace
{
/** Counts every notice to the three layers' envelope parameters and keeps the last one heard. */
struct EnvelopeNotices : juce::AudioProcessorParameter::Listener
{
    explicit EnvelopeNotices (GruntelProcessor& p)
    {
        for (const char* stage : { "atk", "dec", "sus" })
            for (int layer = 1; layer <= 3; ++layer)
                watched.push_back (p.parameters().getParameter ("l" + juce::String (layer) + stage));
        for (size_t i = 0; i < watched.size(); ++i)
        {
            last[i].store (watched[i]->getValue());
            watched[i]->addListener (this);
        }
    }
    ~EnvelopeNotices() override
    {
        for (auto* w : watched)
            w->removeListener (this);
    }
    void parameterValueChanged (int index, float value) override
    {
        ++calls;
        for (size_t i = 0; i < watched.size(); ++i)
            if (watched[i]->getParameterIndex() == index)
                last[i].store (value);
    }
    void parameterGestureChanged (int, bool) override {}

    std::vector<juce::RangedAudioParameter*> watched;
    std::array<std::atomic<float>, 9> last;
    std::atomic<int> calls { 0 };
};

/** Breaks a message thread that never comes back from one dispatch (JUCE's queue handles every
    message it finds, so messages that post one another keep it there for good): after the
    time-out, switches the envelope link off from its own thread, and the test goes on to fail. */
struct LinkWatchdog
{
    LinkWatchdog (juce::RangedAudioParameter& linkParam, int timeoutMs)
        : watcher ([this, &linkParam, timeoutMs]
          {
              std::unique_lock<std::mutex> lock (mutex);
              if (! woken.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return finished; }))
              {
                  fired = true;
                  linkParam.setValueNotifyingHost (0.0f);
              }
          })
    {
    }
    ~LinkWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }
        woken.notify_all();
        watcher.join();
    }

    std::mutex mutex;
    std::condition_variable woken;
    bool finished = false;
    std::atomic<bool> fired { false };
    std::thread watcher;
};

/** Runs the message loop until a message posted now has been handled: everything queued before
    it has been too. False when it did not come round within the time-out. */
bool handleWhatIsQueued()
{
    auto handled = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([handled] { handled->store (true); });
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (! handled->load() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    return handled->load();
}
} // namespace

// A host automating every envelope stage from its own thread while the window is open: the link
// moves the other layers and tells their listeners later. What it tells must be taken for no
// move of its own, even where a value's trip through a skewed range lands one float step off,
// or the layers pass the step back and forth and the message thread never idles again.
TEST (GruntelWindow, LinkedEnvelopesSettleUnderAutomationFromAnotherThread)
{
    Rig rig;
    auto& p = *rig.processor;
    ASSERT_GT (rig.get ("adslink"), 0.5f);
    EnvelopeNotices notices (p);
    LinkWatchdog watchdog (*p.parameters().getParameter ("adslink"), 30000);

    std::atomic<bool> done { false }, stop { false };
    std::thread host ([&notices, &done, &stop]
    {
        juce::Random random (0x5eed);
        for (int round = 0; round < 1000 && ! stop.load(); ++round)
            for (auto* param : notices.watched)
                param->setValueNotifyingHost (random.nextFloat());
        done = true;
    });
    // The window keeps handling its messages while the host plays (a tenth of a second when the
    // link is quiet; a link answering itself slows the host's own calls down to a crawl).
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (! done.load() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    EXPECT_TRUE (done.load()) << "the host's thousand rounds did not end within 20 s";
    stop = true;
    while (! done.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    host.join();

    // Quiet: a whole pass of the queue without a single notice. Once the host has stopped, the
    // link's own notices need one pass to go out; a link that keeps answering itself never ends,
    // and a pass that does not come round at all means the thread is never free.
    const auto settles = [&notices]
    {
        for (int passes = 0; passes < 3; ++passes)
        {
            const int before = notices.calls.load();
            if (! handleWhatIsQueued())
                return false;
            if (notices.calls.load() == before)
                return true;
        }
        return false;
    };
    ASSERT_FALSE (watchdog.fired.load()) << "the message thread was kept busy until the link was switched off";
    ASSERT_TRUE (settles()) << "after the burst";

    // One value at a time, as a host's lane moves a single stage: each settles on its own.
    juce::Random random (0xfeed);
    for (int trial = 0; trial < 300; ++trial)
    {
        auto* param = notices.watched[(size_t) random.nextInt ((int) notices.watched.size())];
        const float value = random.nextFloat();
        std::thread lane ([param, value] { param->setValueNotifyingHost (value); });
        lane.join();
        ASSERT_TRUE (settles()) << param->getParameterID() << " set to " << value << " in trial " << trial;
        ASSERT_FALSE (watchdog.fired.load()) << "the message thread was kept busy until the link was switched off";
    }

    // Every listener was told, last, what its parameter holds, and the engine reads the same.
    for (size_t i = 0; i < notices.watched.size(); ++i)
    {
        auto* param = notices.watched[i];
        SCOPED_TRACE (param->getParameterID());
        const float held = param->getValue(), plain = param->convertFrom0to1 (held);
        EXPECT_NEAR (notices.last[i].load(), held, 1e-6f);
        EXPECT_NEAR (rig.get (param->getParameterID()), plain, 1e-5f * std::max (1.0f, std::abs (plain)));
    }
}
} // namespace qv::bass
