#pragma once

// Fixtures of the bass window's tests: a prepared Gruntel with its editor (no window: the editor
// paints into images), notes played through the processor with the panel ticked in between, and
// pictures written under the test output's "bass" folder.

#include "testing/Pictures.h"
#include "bass/editor/GruntelEditor.h"
#include "bass/tests/GruntelTestSupport.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv::bass::editortest
{
struct Rig
{
    explicit Rig (float scale = 1.0f, bool keysOpen = false, bool simple = true)
        : processor (gtest::sineSynth())
    {
        processor->uiScale() = scale;
        processor->window().keysOpen = keysOpen;
        processor->window().simpleView = simple;
        editor = std::make_unique<GruntelEditor> (*processor);
        editor->setVisible (true);
    }
    ~Rig() { editor.reset(); }

    GruntelPanel& panel() { return editor->panel; }
    float get (const juce::String& id) { return processor->parameters().getRawParameterValue (id)->load(); }

    /** Renders blocks of 1600 samples (one panel tick's worth at 48 kHz), a note starting every
        fifteen ticks, and ticks the panel and the keys after each. */
    void playAndTick (int ticks, int note = 36)
    {
        for (int t = 0; t < ticks; ++t)
        {
            std::vector<gtest::Event> events;
            if (t % 15 == 0)
                events.push_back ({ 0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) });
            if (t % 15 == 12)
                events.push_back ({ 0, juce::MidiMessage::noteOff (1, note) });
            gtest::play (*processor, 1600.0 / gtest::rate, events, 1600);
            panel().timerCallback();
            editor->drawer.timerCallback();
        }
    }

    std::unique_ptr<GruntelProcessor> processor;
    std::unique_ptr<GruntelEditor> editor;
};

inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1,
                             false);
}

/** Writes the component's picture (children included) as PNG under test-output/bass. */
inline juce::Image savePicture (juce::Component& c, const juce::String& name, float scale = 1.0f)
{
    return qtest::savePicture (c, "bass", name, scale);
}

using qtest::colourDistance;

inline int countNear (const juce::Image& image, juce::Rectangle<int> region, juce::Colour colour, int tolerance = 24)
{
    return qtest::countNear (image, region, colour, tolerance);
}

inline const juce::Colour bassAccent { 0xFFF0913A };
} // namespace qv::bass::editortest
