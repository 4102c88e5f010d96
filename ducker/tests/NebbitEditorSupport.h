#pragma once

// Fixtures of the ducker window's tests: a prepared ducker with its editor (painted into images,
// no window), rendering a bass and a kick through it with one panel tick per 33 ms of audio,
// pictures under the test output's "nebbit" folder and synthetic mouse events.

#include "testing/Pictures.h"
#include "NebbitTestSupport.h"
#include "ducker/editor/NebbitEditor.h"
#include "ducker/processor/Profiles.h"
#include "testing/StubOpener.h"

#include <gtest/gtest.h>

namespace qv::ducker::edtest
{
/** The user's profiles file and presets folder gone before and after a test. */
struct Fresh
{
    Fresh() { clear(); }
    ~Fresh() { clear(); }
    static void clear()
    {
        profilesFile().deleteFile();
        profilesFile().getSiblingFile ("Pelgrast Profiles.xml").deleteFile();
        presetsFolder().deleteRecursively();
    }
};

struct Rig
{
    explicit Rig (float scale = 1.0f)
    {
        audio.p->uiScale() = scale;
        editor = std::make_unique<NebbitEditor> (*audio.p);
        editor->setVisible (true);
    }
    ~Rig() { editor.reset(); }

    NebbitProcessor& processor() { return *audio.p; }
    NebbitPanel& panel() { return editor->panel; }

    /** Plays bass on the main bus and kick (may be empty) on the side chain, one panel tick per
        1600 samples (33 ms at 48 kHz), in blocks of 400. */
    void play (const std::vector<float>& bass, const std::vector<float>& kick = {})
    {
        constexpr int tickSamples = 1600;
        for (int pos = 0; pos + tickSamples <= (int) bass.size(); pos += tickSamples)
        {
            const std::vector<float> b (bass.begin() + pos, bass.begin() + pos + tickSamples);
            const std::vector<float> k = kick.empty() ? std::vector<float>() : std::vector<float> (kick.begin() + pos, kick.begin() + pos + tickSamples);
            audio.render (b, k);
            panel().timerCallback();
        }
    }

    ntest::Rig audio { 48000.0, 400 };
    std::unique_ptr<NebbitEditor> editor;
};

/** A steady 45 Hz bass. */
inline std::vector<float> bassLine (int n, float level = 0.3f) { return qtest::sine (45.0, 48000.0, n, level); }

/** A kick four times a second (120 bpm eighths): a sine body sweeping from 150 Hz down to 50 Hz
    in about 30 ms, dying away over 150 ms. */
inline std::vector<float> kicks (int n)
{
    std::vector<float> k ((size_t) n, 0.0f);
    constexpr double rate = 48000.0;
    for (int start = 0; start < n; start += 12000)
    {
        double phase = 0.0;
        for (int i = 0; i < 11000 && start + i < n; ++i)
        {
            const double t = i / rate;
            phase += juce::MathConstants<double>::twoPi * (50.0 + 100.0 * std::exp (-t / 0.03)) / rate;
            k[(size_t) (start + i)] = (float) (0.8 * std::exp (-t / 0.15) * std::sin (phase));
        }
    }
    return k;
}

inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false);
}

/** Writes the component's picture (children included) as PNG under test-output/nebbit. */
inline juce::Image savePicture (juce::Component& c, const juce::String& name)
{
    return qtest::savePicture (c, "nebbit", name);
}

inline int countNear (const juce::Image& image, juce::Rectangle<int> region, juce::Colour colour, int tolerance = 30)
{
    return qtest::countNear (image, region, colour, tolerance);
}

inline const juce::Colour accent { NebbitPanel::accent };
} // namespace qv::ducker::edtest
