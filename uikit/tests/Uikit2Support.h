/*
 * Builds synthetic mouse events, renders components into images and supplies a processor with a
 * parameter tree, so that a test can call a component's mouse callbacks directly and look at the
 * result. The click helpers both go through mouseAt; savePng hands its image on, so it can wrap a
 * snapshot. indexOf turns a parameter's string ID into its place in the processor's list.
 */
#pragma once

// Small helpers shared by the tests of the overlays, menus, mascot and live view.

#include "testing/Display.h"
#include "testing/TestProcessor.h"
#include "testing/TestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>


namespace u2
{
/** A mouse event at pos (in c's coordinates) with the given buttons and modifiers. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods,
                                 juce::Component* originator = nullptr)
{
    // One timestamp and one position serve both the event and its press, so it reads as a single
    // click that has not been dragged.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c,
                             originator != nullptr ? originator : &c, now, pos, now, 1, false);
}

inline juce::MouseEvent leftClick (juce::Component& c, juce::Point<float> pos)
{
    return mouseAt (c, pos, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
}

// With the right button flag set, ModifierKeys::isPopupMenu() is true, which is how JUCE code
// usually recognises a request for a menu.
inline juce::MouseEvent rightClick (juce::Component& c, juce::Point<float> pos)
{
    return mouseAt (c, pos, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
}

/** Writes the image as <name>.png under test-output/uikit2 and returns it. */
inline juce::Image savePng (const juce::Image& image, const juce::String& name)
{
    auto file = qtest::outputFolder ("uikit2").getChildFile (name + ".png");
    // FileOutputStream appends to an existing file, so a PNG left by an earlier run would
    // otherwise stay in front of the new one.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return image;
}

// Paints c and its children into memory at c's own size times scale: 100 x 50 at scale 2 gives 200
// x 100 pixels.
inline juce::Image snapshot (juce::Component& c, float scale = 1.0f)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

/** Pop-up menus, dialogs and clicks need a window system: see testing/Display.h. */
inline bool haveDisplay() { return qtest::needDisplay(); }

/** A processor with a few float, bool and choice parameters (one not automatable). */
class TestProcessor : public qtest::StubProcessor
{
public:
    TestProcessor()
        : qtest::StubProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo())),
          state (*this, nullptr, "PARAMS", layout())
    {
    }

    // Static because it runs while state is still being constructed.
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "drive", 1 }, "Drive", 0.0f, 1.0f, 0.5f));
        l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "tone", 1 }, "Tone", 0.0f, 1.0f, 0.5f));
        l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "mix", 1 }, "Mix", 0.0f, 1.0f, 1.0f));
        l.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "punch", 1 }, "Punch", false));
        l.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "meter", 1 }, "Meter Readout", juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f,
            juce::AudioParameterFloatAttributes().withAutomatable (false)));
        l.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "long", 1 },
            "A Parameter Name That Is Far Too Long To Show In One Menu Header Line", 0.0f, 1.0f, 0.0f));
        return l;
    }

    const juce::String getName() const override { return "Test"; }
    bool acceptsMidi() const override { return true; }

    juce::AudioProcessorValueTreeState state;
};

// Gives the first match, comparing case-sensitively, or -1 when no parameter has that ID.
// Parameters without a string ID are skipped but still counted, so the result fits
// getParameters().
inline int indexOf (juce::AudioProcessor& p, const juce::String& id)
{
    const auto& params = p.getParameters();
    for (int i = 0; i < params.size(); ++i)
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]))
            if (withId->paramID == id)
                return i;
    return -1;
}
} // namespace u2
