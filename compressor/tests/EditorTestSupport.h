#pragma once

// Fixtures of the compressor window's tests: a prepared compressor with its editor (painted into
// images, no window), rendering that hands each block's published values to the panel's tick,
// pictures under the test output's "squoval" folder and synthetic mouse events.

#include "testing/Pictures.h"
#include "SquovalTestSupport.h"
#include "compressor/editor/SquovalEditor.h"
#include "testing/StubOpener.h"

#include <gtest/gtest.h>

namespace qv::compressor::edtest
{
struct Rig
{
    explicit Rig (float scale = 1.0f, sqtest::Values values = {}) : audio (48000.0, 512, values, false)
    {
        audio.processor->uiScale() = scale;
        editor = std::make_unique<SquovalEditor> (*audio.processor);
        editor->setVisible (true);
    }
    ~Rig() { editor.reset(); }

    SquovalProcessor& processor() { return *audio.processor; }
    SquovalPanel& panel() { return editor->panel; }
    void set (sqtest::Values values) { audio.set (values); }

    /** Plays the signal through the processor, one panel tick per 1600 samples (33 ms). */
    void play (const std::vector<float>& left, const std::vector<float>& right)
    {
        const int tickSamples = 1600;
        juce::AudioBuffer<float> io (4, tickSamples);
        juce::MidiBuffer midi;
        for (int pos = 0; pos + tickSamples <= (int) left.size(); pos += tickSamples)
        {
            io.clear();
            io.copyFrom (0, 0, left.data() + pos, tickSamples);
            io.copyFrom (1, 0, right.data() + pos, tickSamples);
            for (int off = 0; off < tickSamples; off += 400)
            {
                juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), 4, off, 400);
                processor().processBlock (view, midi);
            }
            panel().timerCallback();
        }
    }
    void play (const std::vector<float>& mono) { play (mono, mono); }

    sqtest::Rig audio;
    std::unique_ptr<SquovalEditor> editor;
};

inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p, juce::Point<float> down = { -1.0f, -1.0f },
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    if (down.x < 0.0f)
        down = p;
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1,
                             false);
}

/** Writes the component's picture (children included) as PNG under test-output/squoval. */
inline juce::Image savePicture (juce::Component& c, const juce::String& name)
{
    return qtest::savePicture (c, "squoval", name);
}

using qtest::colourDistance;

inline int countNear (const juce::Image& image, juce::Rectangle<int> region, juce::Colour colour, int tolerance = 24)
{
    return qtest::countNear (image, region, colour, tolerance);
}

inline const juce::Colour accent { SquovalPanel::accent };

using qtest::StubOpener;
} // namespace qv::compressor::edtest
