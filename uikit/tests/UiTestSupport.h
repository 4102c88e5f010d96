#pragma once

// Shared fixtures of the UI-kit tests: a processor with one parameter of each kind the widgets
// bind to, a holder that gives widgets a uikit::Look, snapshots, pictures, pixel checks, synthetic
// mouse events (so hover and click rules run without a display) and the display for the tests
// that need one.

#include "framework/params/Parameters.h"
#include "testing/Display.h"
#include "testing/TestProcessor.h"
#include "testing/TestSupport.h"
#include "uikit/Hint.h"
#include "uikit/Look.h"

#include <gtest/gtest.h>

namespace qv::uikit
{
inline void PrintTo (const Hint& h, std::ostream* os) { *os << "{" << h.name << " | " << h.value << " | " << h.text << "}"; }
} // namespace qv::uikit

namespace qv::uitest
{
inline juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("gain", 1), "Gain",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.25f));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID ("on", 1), "On", false));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID ("bypass", 1), "Bypass", false));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID ("wave", 1), "Wave",
                                                              juce::StringArray { "saw", "square", "tri" }, 0));
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID ("octave", 1), "Octave", -2, 2, 0));
    // A float of two legal values and one of five: the steppers' third rule.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("coarse", 1), "Coarse",
                                                             juce::NormalisableRange<float> (0.0f, 10.0f, 10.0f), 0.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("five", 1), "Five",
                                                             juce::NormalisableRange<float> (0.0f, 4.0f, 1.0f), 2.0f));
    return layout;
}

struct TestProcessor : qtest::ParamProcessor
{
    TestProcessor() : qtest::ParamProcessor (makeLayout()) {}

    float value (const juce::String& id) { return tree.getParameter (id)->getValue(); }
    void set (const juce::String& id, float normalised) { tree.getParameter (id)->setValueNotifyingHost (normalised); }
};

/** A bare editor, for the controls that look for the editor above them. */
struct TestEditor : juce::AudioProcessorEditor
{
    explicit TestEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (600, 400); }
};

/** A parent that carries a Look, so widgets placed in it find their palette. */
struct Holder : juce::Component
{
    explicit Holder (bool dark = true, juce::Colour accent = juce::Colour (0xFFF0913A))
    {
        look.setPalette (uikit::makePalette (dark, accent));
        setLookAndFeel (&look);
        setSize (400, 300);
        setVisible (true); // as an editor on screen is: the hint walk and hit tests need it
    }
    ~Holder() override { setLookAndFeel (nullptr); }
    void paint (juce::Graphics& g) override { g.fillAll (look.palette.back); }

    uikit::Look look;
};

/** Paints c (and its children) into an image at the given scale. */
inline juce::Image snapshot (juce::Component& c, float scale = 1.0f)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

/** Paints c's parent over c's bounds, so the picture shows c on its background. */
inline juce::Image shot (juce::Component& c)
{
    auto* parent = c.getParentComponent();
    return parent != nullptr ? parent->createComponentSnapshot (c.getBounds(), true, 1.0f) : snapshot (c);
}

/** Runs a paint routine into a fresh transparent image. */
template <typename Fn>
juce::Image render (int w, int h, Fn&& fn, juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    if (! background.isTransparent())
        g.fillAll (background);
    fn (g);
    return image;
}

/** True when the pixel is within tolerance of the colour in every channel. */
inline ::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 6)
{
    auto d = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b); };
    if (d (actual.getAlpha(), expected.getAlpha()) <= tolerance && d (actual.getRed(), expected.getRed()) <= tolerance
        && d (actual.getGreen(), expected.getGreen()) <= tolerance && d (actual.getBlue(), expected.getBlue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << actual.toDisplayString (true) << " expected "
                                         << expected.toDisplayString (true);
}

/** How many pixels of the region are within tolerance of the colour. */
inline int countNear (const juce::Image& image, juce::Rectangle<int> region, juce::Colour colour, int tolerance = 6)
{
    int n = 0;
    region = region.getIntersection (image.getBounds());
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
                ++n;
    return n;
}

inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

inline juce::MouseEvent mouseAt (juce::Component& c, float x, float y,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, { x, y },
                             now, 1, false);
}

/** Events with the left or the right button down at pos, for handlers called directly. */
inline juce::MouseEvent leftButtonEvent (juce::Component& c, juce::Point<float> pos)
{
    return mouseAt (c, pos.x, pos.y);
}

inline juce::MouseEvent rightButtonEvent (juce::Component& c, juce::Point<float> pos)
{
    return mouseAt (c, pos.x, pos.y, juce::ModifierKeys::rightButtonModifier);
}

inline void click (juce::Component& c, float x, float y)
{
    const auto e = mouseAt (c, x, y);
    c.mouseDown (e);
    c.mouseUp (e.withNewPosition (juce::Point<float> (x, y)));
}

inline void hover (juce::Component& c, float x, float y)
{
    const auto e = mouseAt (c, x, y, {});
    c.mouseEnter (e);
    c.mouseMove (e);
}

/** Pop-up menus, dialogs, windows and real clicks need a window system: see testing/Display.h. */
inline bool haveDisplay() { return qtest::needDisplay(); }

/** Writes the image as <name>.png under test-output/uikit and returns it. */
inline juce::Image save (const juce::Image& image, const juce::String& name)
{
    auto file = qtest::outputFolder ("uikit").getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk()) << file.getFullPathName();
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    return image;
}
} // namespace qv::uitest
