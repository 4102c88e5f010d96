#pragma once

// Fixtures of the kick editor's tests: a prepared kick with its editor, pictures written under
// the test output's "kick" folder, synthetic mouse events and a stand-in for the desktop opener.

#include "testing/Pictures.h"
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
        kick.processor->uiScale() = scale;
        kick.processor->keysOpen() = keysOpen;
        editor = std::make_unique<ThumporaEditor> (*kick.processor);
        editor->setVisible (true);
    }
    ~Rig() { editor.reset(); }

    ThumporaProcessor& processor() { return *kick.processor; }
    ThumporaPanel& panel() { return editor->panel; }
    presetbrowser::PresetPage& page() { return editor->panel.presetPage(); }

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
    return qtest::savePicture (c, "kick", name, 1.0f, area);
}

using qtest::StubOpener;

using qtest::colourDistance;

inline int countNear (const juce::Image& image, juce::Rectangle<int> region, juce::Colour colour, int tolerance = 24)
{
    return qtest::countNear (image, region, colour, tolerance);
}

inline const juce::Colour kickAccent { 0xff3d8fd1 };
} // namespace qv::kick::editortest
