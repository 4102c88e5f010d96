// The envelope picture's labels: each of the three finds a place where the shape leaves room and
// none lies on the line, which runs flat along the top from the attack dot at a full sustain and
// flat again along the plateau just under it once the sustain is high and the decay short.

#include "sampler/editor/Palettes.h"
#include "sampler/editor/kit/EnvelopeView.h"
#include "sampler/processor/TembrixProcessor.h"
#include "testing/Pictures.h"
#include "uikit/Look.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
TEST (TembrixEnvelopeView, EveryLabelFindsAPlaceOffTheLine)
{
    struct Case
    {
        float attack, decay, sustain, release;
    };
    // Normalised attack, decay and release, sustain as a level.
    const Case cases[] = {
        { 0.4f, 0.05f, 0.85f, 0.3f }, { 0.5f, 0.1f, 0.8f, 0.3f }, { 0.3f, 0.0f, 0.9f, 0.3f }, { 0.6f, 0.3f, 0.5f, 0.3f },
        { 0.2f, 0.5f, 0.2f, 0.3f },
        // A full sustain: the decay runs flat along the top from the attack dot.
        { 0.2f, 0.5f, 1.0f, 0.3f }, { 0.05f, 0.5f, 1.0f, 0.3f }, { 0.6f, 0.3f, 1.0f, 0.3f }, { 0.0f, 0.0f, 1.0f, 0.3f },
        { 0.3f, 1.0f, 1.0f, 0.3f },
        // The longest release, after a short and after a long plateau.
        { 0.2f, 0.5f, 1.0f, 1.0f }, { 0.3f, 0.1f, 0.6f, 1.0f }, { 1.0f, 1.0f, 0.5f, 1.0f },
    };
    for (const auto& c : cases)
        for (const bool dark : { true, false })
        {
            TembrixProcessor p;
            auto set = [&p] (const char* id, float normalised) { p.parameters().getParameter (id)->setValueNotifyingHost (normalised); };
            set ("attack", c.attack);
            set ("decay", c.decay);
            set ("release", c.release);
            set ("sustain", p.parameters().getParameter ("sustain")->convertTo0to1 (c.sustain));

            // As the MAIN page places it, in the panel's look.
            juce::Component host;
            const auto palette = kitui::makePlainPalette (dark);
            uikit::Look look;
            look.setPalette (palette);
            host.setLookAndFeel (&look);
            EnvelopeView view (p.parameters());
            host.addAndMakeVisible (view);
            host.setSize (410, 96);
            view.setSize (410, 96);
            const auto where = juce::String (c.attack) + " " + juce::String (c.decay) + " " + juce::String (c.sustain) + " "
                               + juce::String (c.release) + (dark ? " dark" : " light");
            const float scale = 2.0f;
            const auto image = qtest::savePicture (view, "tembrix", "envelope-labels-" + where.replaceCharacter (' ', '-'), scale);
            host.setLookAndFeel (nullptr);

            ASSERT_EQ (view.labelBoxes.size(), 3u) << where << ": every label finds a place";
            for (size_t i = 0; i < view.labelBoxes.size(); ++i)
            {
                const auto& box = view.labelBoxes[i];
                EXPECT_TRUE (view.getLocalBounds().toFloat().contains (box)) << where << ": a label at " << box.toString();
                for (size_t k = i + 1; k < view.labelBoxes.size(); ++k)
                    EXPECT_FALSE (box.intersects (view.labelBoxes[k])) << where << ": two labels on each other";
                // The line and the dots are the only things in the accent at full strength: none
                // of it inside a label's box (the fill under the line is the accent at 15 %).
                const auto inPicture = (box * scale).getSmallestIntegerContainer();
                EXPECT_EQ (qtest::countNear (image, inPicture, palette.accent, 60), 0) << where << ": the line crosses a label at " << box.toString();
            }
        }
}
} // namespace qv::sampler
