// The editor beside a running audio thread: editors opened and closed, their timers, the hit pad,
// the keys and the live view working while another thread renders. The audio thread must keep
// going (the editor never makes it wait) and stay finite.

#include "EditorTestSupport.h"

#include <atomic>
#include <thread>

namespace qv::kick
{
TEST (KickEditorThreads, EditorsComeAndGoWhileTheAudioThreadRenders)
{
    kicktest::Kick kick;
    auto& processor = *kick.processor;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (! stop.load())
        {
            buffer.clear();
            midi.clear();
            processor.processBlock (buffer, midi);
            if (! qtest::allFinite (buffer))
                finite = false;
            blocks.fetch_add (1);
        }
    });

    for (int round = 0; round < 12; ++round)
    {
        auto editor = std::make_unique<ThumporaEditor> (processor);
        auto& panel = editor->panel;
        if (round % 2 == 0)
            panel.seeItButton().onClick();
        else
            panel.displayBand().setPup (true);
        panel.hit();
        processor.keyboardState().noteOn (1, 36 + round, 0.8f);
        const int before = blocks.load();
        for (int t = 0; t < 6; ++t)
        {
            panel.timerCallback();
            editor->drawer.timerCallback();
            ASSERT_TRUE (qtest::settle (10000)); // what the ticks posted runs beside the audio thread
        }
        processor.keyboardState().noteOff (1, 36 + round, 0.0f);
        // The audio thread went on while this editor lived.
        EXPECT_TRUE (qtest::pumpUntil ([&] { return blocks.load() > before + 2; }, 10000)) << round;
        editor.reset();
        EXPECT_FALSE (processor.ring().enabled.load());
    }

    stop = true;
    audio.join();
    EXPECT_TRUE (finite.load());
}
} // namespace qv::kick
