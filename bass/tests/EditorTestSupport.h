#pragma once

// Fixtures of the bass window's tests: a prepared Gruntel with its editor (no window: the editor
// paints into images), notes played through the processor with the panel ticked in between, and
// pictures written under the test output's "bass" folder.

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
        processor->uiScale = scale;
        processor->keysOpen = keysOpen;
        processor->simpleView = simple;
        editor = std::make_unique<GruntelEditor> (*processor);
        editor->setVisible (true);
    }
    ~Rig() { editor.reset(); }

    GruntelPanel& panel() { return editor->panel; }
    float get (const juce::String& id) { return processor->parameters.getRawParameterValue (id)->load(); }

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
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, scale);
    const auto file = qtest::outputFolder ("bass").getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return image;
}

inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

inline int countNear (const juce::Image& image, juce::Rectangle<int> region, juce::Colour colour, int tolerance = 24)
{
    int n = 0;
    region = region.getIntersection (image.getBounds());
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            n += colourDistance (image.getPixelAt (x, y), colour) <= tolerance ? 1 : 0;
    return n;
}

inline const juce::Colour bassAccent { 0xFFF0913A };
} // namespace qv::bass::editortest
