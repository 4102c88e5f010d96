#pragma once

// Fixtures of the kick editor's tests: a prepared kick with its editor, pictures written under
// the test output's "kick" folder, synthetic mouse events and a stand-in for the desktop opener.

#include "kick/editor/ThumporaEditor.h"
#include "kick/tests/KickTestSupport.h"
#include "testing/StubOpener.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace juce
{
inline void PrintTo (const String& s, std::ostream* os) { *os << '"' << s << '"'; }
inline void PrintTo (const StringArray& a, std::ostream* os) { *os << "{" << a.joinIntoString (" | ") << "}"; }
} // namespace juce

namespace qv::kick::editortest
{
/** A kick, prepared, with its editor open (no window: the editor paints into images). */
struct Rig
{
    explicit Rig (float scale = 1.0f, bool keysOpen = false)
    {
        kick.processor->uiScale = scale;
        kick.processor->keysOpen = keysOpen;
        editor = std::make_unique<ThumporaEditor> (*kick.processor);
        editor->setVisible (true);
    }
    ~Rig() { editor.reset(); }

    ThumporaProcessor& processor() { return *kick.processor; }
    ThumporaPanel& panel() { return editor->panel; }
    presetbrowser::PresetPage& page() { return editor->panel.page; }

    /** The parameter's plain value. */
    float get (const juce::String& id) { return kick.get (id); }
    void set (const juce::String& id, float plain) { kick.set (id, plain); }

    kicktest::Kick kick;
    std::unique_ptr<ThumporaEditor> editor;
};

inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1,
                             false);
}

/** Writes the component's picture (children included) as PNG under test-output/kick. */
inline juce::Image savePicture (juce::Component& c, const juce::String& name, juce::Rectangle<int> area = {})
{
    const auto image = c.createComponentSnapshot (area.isEmpty() ? c.getLocalBounds() : area, true, 1.0f);
    const auto file = qtest::outputFolder ("kick").getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return image;
}

using qtest::StubOpener;

/** A colour's distance from another, channel by channel (the largest). */
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()), std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

/** How many pixels of the region are within tolerance of the colour. */
inline int countNear (const juce::Image& image, juce::Rectangle<int> region, juce::Colour colour, int tolerance = 24)
{
    int n = 0;
    region = region.getIntersection (image.getBounds());
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            n += colourDistance (image.getPixelAt (x, y), colour) <= tolerance ? 1 : 0;
    return n;
}

inline const juce::Colour kickAccent { 0xff3d8fd1 };
} // namespace qv::kick::editortest
